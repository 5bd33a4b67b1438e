// XP-look frame of a fixed dialog: title bar gradient, caption in bold Tahoma, close button.
#include "host/frame_painter.h"

namespace vl::host {

namespace {
// Title bar colours, top to bottom, of the active and inactive frame.
constexpr Color kActiveTop = 0xFF8A3D;       // (61,138,255)
// Also fills the side and bottom borders, which therefore continue the last row of the gradient
// without a seam.
constexpr Color kActiveBottom = 0xE35400;    // (0,84,227)
constexpr Color kInactiveTop = 0xEBB99D;     // (157,185,235)
constexpr Color kInactiveBottom = 0xDF967A;  // (122,150,223)
constexpr Color kCloseFace = 0x3A56E0;       // (224,86,58)
constexpr Color kCloseDisabled = 0xD0A898;   // greyed close button
constexpr Color kWhite = 0xFFFFFF;

// Blends each 8-bit channel on its own: num = 0 gives a, num = den gives b. Half way from 0xE35400
// to black, 227 becomes 114 and 84 becomes 42, so the result is 0x722A00. A den of 0, from a title
// bar one pixel high, counts as 1.
Color mix(Color a, Color b, int num, int den) {
  auto ch = [&](int s) {
    int ca = (a >> s) & 0xFF, cb = (b >> s) & 0xFF;
    return ((ca + (cb - ca) * num / std::max(1, den)) & 0xFF) << s;
  };
  return Color(ch(0) | ch(8) | ch(16));
}

void paint_close_button(Surface& out, int right, int top, int size, bool enabled) {
  Rect r{right - size, top, right, top + size};
  out.fill_rect(r, enabled ? kCloseFace : kCloseDisabled);
  out.SetForeColor(kWhite);
  out.RoundRect(r.left, r.top, r.right, r.bottom, 5, 5);
  // Both strokes keep 5 pixels away from the top and bottom: a size of 21 gives rows 5 to 15, and
  // a size of 10 or less gives no cross.
  for (int i = 5; i < size - 5; ++i) {  // the cross, two pixels thick
    out.set_pixel(r.left + i, r.top + i, kWhite);
    out.set_pixel(r.left + i + 1, r.top + i, kWhite);
    out.set_pixel(r.right - 1 - i, r.top + i, kWhite);
    out.set_pixel(r.right - 2 - i, r.top + i, kWhite);
  }
}
}  // namespace

void paint_frame(Surface& out, const Host::Frame& frame, const std::string& caption, bool active,
                 bool close_enabled) {
  const int w = out.ScaleWidth(), h = out.ScaleHeight();
  Color top = active ? kActiveTop : kInactiveTop;
  Color bottom = active ? kActiveBottom : kInactiveBottom;
  for (int y = 0; y < frame.top; ++y)
    out.fill_rect({0, y, w, y + 1}, mix(top, bottom, y, frame.top - 1));
  out.fill_rect({0, frame.top, frame.left, h}, bottom);
  out.fill_rect({w - frame.right, frame.top, w, h}, bottom);
  out.fill_rect({0, h - frame.bottom, w, h}, bottom);
  if (frame.top <= frame.left) return;  // no title bar to draw into
  auto font = make_font("Tahoma", 8.25, 700);
  int text_y = (frame.top - text_height(*font)) / 2 + 1;
  // A shadow in half the bottom colour's brightness, one pixel right and down; it has to come
  // before the white text that covers it.
  out.draw_text(frame.left + 5 + 1, text_y + 1, caption, *font, mix(bottom, 0, 1, 2));
  out.draw_text(frame.left + 5, text_y, caption, *font, kWhite);
  // A title bar 29 pixels high gives a button of 21, starting at row 5. The size stops at 0 for
  // bars of 8 or less.
  int size = std::max(0, frame.top - 8);
  paint_close_button(out, w - frame.right - 2, (frame.top - size) / 2 + 1, size, close_enabled);
}

}  // namespace vl::host
