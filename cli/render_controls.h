// One control of the library rendered on its own, in a chosen scheme and look, without a
// window around it: the push button through its painter, the check box and the option button
// through their own repaint with the pointer, mouse and keys held as the look asks, and the
// text field composed with its border pieces and inner text box.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "controls/button_sample.h"
#include "host/drawing_surface.h"
#include "render_args.h"

namespace vlcli {

enum class ControlKind { Button, Check, Option, Text };

// "button", "check", "option", "text".
std::optional<ControlKind> parse_kind(std::string_view name);
std::string_view kind_name(ControlKind kind);
// The looks a kind can show: all six for the button, check box and option button; the text
// field has no looks of its own beyond normal and disabled.
bool kind_has_look(ControlKind kind, vl::ButtonLook look);

struct ControlSample {
  ControlKind kind = ControlKind::Button;
  std::int16_t scheme = 0;  // the button and the text field; the glyphs have one look only
  vl::ButtonLook look = vl::ButtonLook::Normal;
  bool focus = false;       // the button's focus frame; the text field's selected text
  bool is_default = false;  // the button only
  // --value: the check box's 0/1/2, the option button's 0/1, the text field's text.
  std::int32_t check_value = 0;
  bool option_value = false;
  std::string text = "Text";
  std::string caption = "OK";             // the button only
  std::optional<int> width, height;       // pixels; none: the kind's own size
  std::optional<vl::Color> fore_color;    // caption or text colour; none: black
  std::optional<vl::Color> back_color;    // the background where the control shows it
  std::optional<vl::Color> corner_color;  // the button's corners; none: back_color
};

// The size a button has in a box with the box's default font (Tahoma 8.25 pt): the width of
// "Wiederholen" + 12 by the text height + 9 pixels.
PixelSize default_button_size();
// A text field 100 pixels wide at the minimum height a box gives one: the text height of "A"
// + 4 pixels.
PixelSize default_text_size();
// The size a kind renders at when no size is asked for (the glyphs are always 13 x 13).
PixelSize default_size(ControlKind kind);

// Renders the control as a picture of its own size. Failures that a control reports while it
// paints go to the library's error handler as always (the headless host records them).
vl::Picture render_control(const ControlSample& sample);

}  // namespace vlcli
