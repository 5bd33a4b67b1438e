// The scroll bar: geometry and value steps (its state machine), then its XP-look painter.
#include "controls/ctl_scroll_bar.h"

#include <algorithm>

#include "controls/gradient.h"

namespace vl {

namespace {

// Colours of the XP look's blue theme (&HBBGGRR; RGB in the comment).
struct ScrollColors {
  Color track = RGB(244, 243, 238);  // the track, a light warm grey
  Color track_edge = RGB(238, 237, 229);
  Color face_left = RGB(202, 216, 252);  // buttons and thumb, gradient left to right
  Color face_right = RGB(184, 202, 246);
  Color pressed_left = RGB(163, 187, 245);
  Color pressed_right = RGB(148, 174, 240);
  Color border = RGB(164, 186, 237);     // the rounded outline of buttons and thumb
  Color highlight = RGB(255, 255, 255);  // the inner line at their top left
  Color glyph = RGB(77, 97, 133);        // the arrows
  Color grip_light = RGB(238, 244, 254);
  Color grip_dark = RGB(140, 176, 248);
  Color focus = RGB(0, 0, 0);
};
constexpr ScrollColors kColors{};

// Parts that step the value while pressed, with the direction of their step.
int part_direction(ScrollPart p) {
  return (p == ScrollPart::UpArrow || p == ScrollPart::PageUp) ? -1 : 1;
}

void paint_face(Surface& s, const Rect& r, bool pressed) {
  // The outline takes one pixel on either side, so a face under 3 pixels wide or high has nothing
  // left between for the gradient.
  if (r.width() < 3 || r.height() < 3) return;
  DrawGradient(s, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1},
               pressed ? kColors.pressed_left : kColors.face_left,
               pressed ? kColors.pressed_right : kColors.face_right, kGradientHorizontal);
  s.Line(r.left + 1, r.top + 1, r.right - 2, r.top + 1, kColors.highlight);
  s.Line(r.left + 1, r.top + 1, r.left + 1, r.bottom - 2, kColors.highlight);
  // The outline with its corners cut, as the theme rounds them.
  s.Line(r.left + 1, r.top, r.right - 1, r.top, kColors.border);
  s.Line(r.left + 1, r.bottom - 1, r.right - 1, r.bottom - 1, kColors.border);
  s.Line(r.left, r.top + 1, r.left, r.bottom - 1, kColors.border);
  s.Line(r.right - 1, r.top + 1, r.right - 1, r.bottom - 1, kColors.border);
}

// A chevron of three rows, pointing up or down, in the middle of the button.
void paint_arrow(Surface& s, const Rect& r, bool up) {
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // Each row is two short strokes that end half pixels out from the centre, with half growing from
  // 1 to 4. At half 1 both cover the same place and form the tip. The down arrow runs from its tip
  // at cy + 1 up to cy - 2.
  for (int row = 0; row < 4; ++row) {
    const int y = up ? cy - 2 + row : cy + 1 - row;
    const int half = row + 1;
    s.Line(cx - half, y, cx - half + 2, y, kColors.glyph);
    s.Line(cx + half - 2, y, cx + half, y, kColors.glyph);
  }
}

void paint_grip(Surface& s, const Rect& thumb) {
  if (thumb.height() < 14) return;
  const int cx = (thumb.left + thumb.right) / 2, cy = (thumb.top + thumb.bottom) / 2;
  for (int k = -2; k <= 2; k += 2) {
    s.Line(cx - 3, cy + k, cx + 3, cy + k, kColors.grip_light);
    s.Line(cx - 2, cy + k + 1, cx + 4, cy + k + 1, kColors.grip_dark);
  }
}

}  // namespace

// The tests run from the ends inwards and the spans are half-open, so a y on a border belongs to
// one part only. With height 200, arrow 17 and a thumb of 41 at 79, y 78 is PageUp, 79 to 119
// Thumb, 120 PageDown and 183 DownArrow.
ScrollPart ScrollGeometry::part_at(int y) const {
  if (y < 0 || y >= height) return ScrollPart::None;
  if (y < arrow) return ScrollPart::UpArrow;
  if (y >= height - arrow) return ScrollPart::DownArrow;
  if (y < thumb_top) return ScrollPart::PageUp;
  if (y < thumb_top + thumb_height) return ScrollPart::Thumb;
  return ScrollPart::PageDown;
}

// A bar 17 wide and 200 high with max 300, page 100 and value 150 gets arrows of 17, a track of
// 166, a thumb of 166 * 100 / 400 = 41 and 125 pixels of room, which puts the thumb at 17 + 62 =
// 79.
ScrollGeometry scroll_geometry(int width, int height, int value, int max, int page,
                               int least_thumb) {
  ScrollGeometry g;
  g.width = width;
  g.height = height;
  g.arrow = std::min(width, height / 2);
  const int track = std::max(0, height - 2 * g.arrow);
  const int whole = std::max(1, max + std::max(1, page));
  // The product is taken in 64 bits because track times page can pass the int range. The track
  // caps even the least thumb, which keeps it off the arrows.
  g.thumb_height = std::min(track, std::max(least_thumb, int(std::int64_t(track) * page / whole)));
  const int room = track - g.thumb_height;
  g.thumb_top = g.arrow + (max > 0 ? int(std::int64_t(room) * std::clamp(value, 0, max) / max) : 0);
  return g;
}

int scroll_step(int value, int max, int delta) {
  // The sum is made in 64 bits, so a large step is clamped rather than wrapped. With max 300, 290
  // + 100 gives 300 and 40 - 100 gives 0.
  return std::clamp(int(std::clamp<std::int64_t>(std::int64_t(value) + delta, 0, max)), 0, max);
}

ScrollGeometry ctlScrollBar::geometry() const {
  return scroll_geometry(rect().width(), rect().height(), m_value, m_max, m_page);
}

void ctlScrollBar::SetRange(int max, int page, int small) {
  m_max = std::max(0, max);
  m_page = std::max(1, page);
  m_small = std::max(1, small);
  // Setting the value again clamps it to the new max and calls Change if that moved it. The Redraw
  // below is still needed: SetValue returns early for an unchanged value, although the thumb's
  // size may differ.
  SetValue(m_value);
  Redraw();
}

void ctlScrollBar::SetValue(int v) {
  const int clamped = std::clamp(v, 0, m_max);
  if (clamped == m_value) return;
  m_value = clamped;
  Redraw();
  // Change comes last, with the value stored and painted, so a handler that asks Value() gets the
  // new one.
  if (Change) Change(m_value);
}

void ctlScrollBar::on_mouse_down(int button, int, float, float y) {
  if (button != host::mouse::Left) return;
  const ScrollGeometry g = geometry();
  m_pressed = g.part_at(int(y));
  switch (m_pressed) {
    case ScrollPart::UpArrow:
    case ScrollPart::DownArrow:
      SetValue(scroll_step(m_value, m_max, part_direction(m_pressed) * m_small));
      break;
    case ScrollPart::PageUp:
    case ScrollPart::PageDown:
      SetValue(scroll_step(m_value, m_max, part_direction(m_pressed) * m_page));
      break;
    // The drag keeps this distance from the thumb's top, so the thumb does not jump to the pointer
    // on the first move.
    case ScrollPart::Thumb: m_grab = int(y) - g.thumb_top; break;
    case ScrollPart::None: break;
  }
  Redraw();
}

void ctlScrollBar::on_mouse_move(int, int, float, float y) {
  if (m_pressed != ScrollPart::Thumb) return;
  const ScrollGeometry g = geometry();
  const int room = g.height - 2 * g.arrow - g.thumb_height;
  // A thumb that fills the track cannot be dragged, and the division below needs a room above 0.
  if (room <= 0) return;
  const int top = std::clamp(int(y) - m_grab - g.arrow, 0, room);
  // The reverse of the thumb_top formula; adding half the room rounds to the nearest value. With
  // room 125 and max 300, top 63 gives (18900 + 62) / 125 = 151.
  SetValue(int((std::int64_t(top) * m_max + room / 2) / room));
}

void ctlScrollBar::on_mouse_up(int, int, float, float) {
  m_pressed = ScrollPart::None;
  Redraw();
}

void ctlScrollBar::on_key_down(int key, int) {
  switch (key) {
    case host::vk::Up: SetValue(scroll_step(m_value, m_max, -m_small)); break;
    case host::vk::Down: SetValue(scroll_step(m_value, m_max, m_small)); break;
    case host::vk::Prior: SetValue(scroll_step(m_value, m_max, -m_page)); break;
    case host::vk::Next: SetValue(scroll_step(m_value, m_max, m_page)); break;
    case host::vk::Home: SetValue(0); break;
    case host::vk::End: SetValue(m_max); break;
    default: break;
  }
}

bool ctlScrollBar::on_mouse_wheel(int steps) {
  // Three lines a notch, as desktops scroll.
  SetValue(scroll_step(m_value, m_max, -steps * 3 * m_small));
  return true;
}

void ctlScrollBar::Redraw() {
  Surface& s = surface();
  if (s.ScaleWidth() <= 0 || s.ScaleHeight() <= 0) return;
  paint_scroll_bar(s, geometry(), m_pressed, has_focus());
  invalidate();
}

void paint_scroll_bar(Surface& s, const ScrollGeometry& g, ScrollPart pressed, bool focused) {
  s.fill_rect({0, 0, g.width, g.height}, kColors.track);
  s.Line(0, 0, 0, g.height, kColors.track_edge);
  const Rect up{0, 0, g.width, g.arrow}, down{0, g.height - g.arrow, g.width, g.height};
  const Rect thumb{1, g.thumb_top, g.width - 1, g.thumb_top + g.thumb_height};
  paint_face(s, up, pressed == ScrollPart::UpArrow);
  paint_face(s, down, pressed == ScrollPart::DownArrow);
  paint_arrow(s, up, true);
  paint_arrow(s, down, false);
  if (thumb.height() > 0) {
    paint_face(s, thumb, pressed == ScrollPart::Thumb);
    paint_grip(s, thumb);
  }
  // The dots start 2 pixels below the thumb's top and stop 2 short of its bottom, so a thumb of 4
  // pixels or less has no row for them.
  if (focused && thumb.height() > 4)
    for (int y = thumb.top + 2; y < thumb.bottom - 2; y += 2) {
      s.set_pixel(thumb.left + 2, y, kColors.focus);
      s.set_pixel(thumb.right - 3, y, kColors.focus);
    }
}

}  // namespace vl
