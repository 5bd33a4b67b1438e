// The push button's painter: draws the whole face of a ctlButton from a snapshot of its
// flags and properties. It keeps nothing between calls: every repaint draws every pixel.
#pragma once

#include <cstdint>
#include <string_view>

#include "controls/color_styles.h"
#include "host/drawing_surface.h"

namespace vl {

// What the painter needs to know about one button. The views and pointers refer to the
// button's own members and live only for the paint call.
struct ButtonPaintState {
  bool down = false;   // the mouse state is "down" (a mouse button or the space bar)
  bool hover = false;  // the pointer is over the button
  bool key = false;    // the space bar is held
  bool frame = false;  // the button shows its focus frame
  bool enabled = true;
  std::int16_t ColorStyle = cXPBlue;
  Color CornerColor = 0x8000000F;
  Color ForeColor = 0;
  const FontRef* Font = nullptr;
  std::string_view Caption;
  const vl::Picture* Picture = nullptr;
  bool MoveCaptionAtDown = false;
  int image_width = 0;  // the picture's size as Image1 holds it
  int image_height = 0;

  bool pressed() const { return (down || key) && (hover || key); }
  bool shadow_rows() const { return (down && hover) || key; }
  bool light_rows() const { return !hover && !key; }
  bool gradient() const { return !(down && (hover || key)); }
  // Caption and picture move only for a press of the mouse with the pointer over the button.
  bool content_moves() const { return MoveCaptionAtDown && down && hover; }
};

// Words of drawMLine: the hover frame, the focus/default frame, and no frame.
inline constexpr std::string_view kFrameOrange = "orange";
inline constexpr std::string_view kFrameBlue = "blue";
inline constexpr std::string_view kFrameNone = "";

// The frame that a repaint puts on the face for these flags.
std::string_view frame_for(const ButtonPaintState& state);

// The whole face: background, rows and gradients of the scheme, corner pixels, caption,
// picture, frame and outline. Reports its failures as "Redraw" of "ctlButton".
void Redraw(Surface& surface, const ButtonPaintState& state);
// The two-pixel frame inside the outline for "orange" or "blue"; any other word draws nothing.
void drawMLine(Surface& surface, const ButtonPaintState& state, std::string_view word);
void WriteCaption(Surface& surface, const ButtonPaintState& state);
void DrawImage(Surface& surface, const ButtonPaintState& state);
// Makes the font the surface's font unless it is none.
void SetUCFont(Surface& surface, const FontRef& font);

}  // namespace vl
