// One push button rendered on its own in a chosen scheme, look and size: for the tool's
// render command and for comparing looks by eye.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "controls/color_styles.h"
#include "host/drawing_surface.h"

namespace vl {

enum class ButtonLook {
  Normal,       // the pointer elsewhere, nothing pressed
  Hot,          // the pointer over the button
  Pressed,      // a mouse button held with the pointer over the button
  PressedAway,  // a mouse button held, the pointer moved off the button
  Space,        // the space bar held
  Disabled,
};

// "normal", "hot", "pressed", "pressed-away", "space", "disabled".
std::string_view look_name(ButtonLook look);
std::optional<ButtonLook> parse_button_look(std::string_view name);

struct ButtonSample {
  std::int16_t scheme =
      cXPBlue;  // any value: those outside the three schemes draw as the button does
  ButtonLook look = ButtonLook::Normal;
  bool focus = false;       // the button has the keyboard focus
  bool is_default = false;  // the container marks it as its default button
  std::string caption = "OK";
  int width = 101;  // pixels: the box's design size of a button
  int height = 41;
  Color fore_color = 0;             // caption, (0,0,0)
  Color corner_color = 0x8000000F;  // the box's default background
  FontRef font;                     // none: Tahoma 8.25 pt, the box's default font
  PictureRef picture;
  bool move_caption_at_down = false;
};

// Renders the button as a picture of width × height pixels. The flags of the look are set
// directly on a button with no container, exactly as the event handlers leave them (the
// tests drive the real events and compare), and the button then repaints once. Made while a
// device scale above 1 holds, the picture is the button's device raster, that much larger.
Picture render_button_sample(const ButtonSample& sample);

}  // namespace vl
