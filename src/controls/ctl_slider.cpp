// ctlSlider: the value's rules, the geometry, the painter and the input.
#include "controls/ctl_slider.h"

#include <algorithm>
#include <cmath>

#include "controls/color_styles.h"
#include "controls/gradient.h"
#include "host/system/numbers.h"
#include "msgbox/bas_msg_input.h"
#include "services/error_trap.h"

namespace vl {

namespace {
constexpr std::string_view kObject = "ctlSlider";
constexpr int kPageUp = 33, kPageDown = 34;
constexpr double kPageFraction = 0.1;

// The palette by scheme (cXPBlue, cXPSilver, cXPOlive), &HBBGGRR.
struct SliderPalette {
  Color channel_dark;   // the channel's top and left edge
  Color channel_light;  // its bottom and right edge
  Color channel_face;
  Color thumb_outline;
  Color thumb_top;     // the thumb's face, top of its gradient
  Color thumb_bottom;  // and bottom
  Color accent;        // the thumb's lower rows in the normal look
  Color accent_hot;    // hot and pressed
};
constexpr SliderPalette kPalettes[kSchemeCount] = {
    {0x999C9D, 0xFFFFFF, 0xE3E2DE, 0x743C00, 0xFFFFFF, 0xE0E5E6, 0x3CB521, 0x31B2F8},
    {0x999C9D, 0xFFFFFF, 0xE3E2DE, 0x8C8C8C, 0xFFFFFF, 0xE2E0E0, 0xC8A07A, 0x31B2F8},
    {0x8FA4A5, 0xFFFFFF, 0xDCE8E6, 0x066237, 0xFFFFFF, 0xD8E6E2, 0x2E8E5C, 0x4A9CE0},
};
constexpr Color kDisabledThumb = 0xC0C0C0;
constexpr int kAccentRows = 2;

const SliderPalette& palette(std::int16_t scheme) {
  const int i = scheme_index(scheme);
  return kPalettes[i < 0 ? 0 : i];
}

FontRef default_font() { return make_font("Tahoma", 8.25); }

std::string value_text(double v) { return format_number(v); }
}  // namespace

// With 0 to 10 in steps of 4 the places are 0, 4, 8 and 10: 8.5 goes to 8, 9.5 to 10, and 9, as
// far from both, to 8.
double slider_snap(double value, const SliderRange& r) {
  // An empty range and a value that is no number both give min, so a NaN passed to SetValue does
  // not reach m_value or the geometry.
  if (!(r.max > r.min) || std::isnan(value)) return r.min;
  value = std::clamp(value, r.min, r.max);
  if (value == r.max) return r.max;
  const double steps = std::round((value - r.min) / r.step);
  const double on_step = std::min(r.max, r.min + steps * r.step);
  // Max is a place of its own when the range is no whole number of steps.
  return (r.max - value < std::fabs(value - on_step)) ? r.max : on_step;
}

double slider_page(const SliderRange& r) {
  // A page is about a tenth of the range in whole steps, and at least one step. 0 to 100 by 3
  // gives round(3.33) = 3 steps, so 9; 0 to 4 by 1 gives 0 steps, raised to 1.
  const double steps = std::max(1.0, std::round((r.max - r.min) * kPageFraction / r.step));
  return steps * r.step;
}

// The steps go through slider_snap, which clamps at the ends and brings a value from an uneven max
// back onto a step: with 0 to 10 by 4, Left from 10 asks for 6 and gets 8. Other keys return the
// value as it is.
double slider_key(double value, int key, const SliderRange& r) {
  switch (key) {
    case host::vk::Left:
    case host::vk::Down: return slider_snap(value - r.step, r);
    case host::vk::Right:
    case host::vk::Up: return slider_snap(value + r.step, r);
    case kPageDown: return slider_snap(value - slider_page(r), r);
    case kPageUp: return slider_snap(value + slider_page(r), r);
    case host::vk::Home: return r.min;
    case host::vk::End: return r.max;
    default: return value;
  }
}

SliderLook slider_look(bool enabled, bool dragging, bool hover) {
  // The order sets the rank: a disabled slider shows neither drag nor hover, and a drag looks
  // pressed even with the pointer off the thumb.
  if (!enabled) return SliderLook::Disabled;
  if (dragging) return SliderLook::Pressed;
  if (hover) return SliderLook::Hot;
  return SliderLook::Normal;
}

SliderGeometry slider_geometry(int w, int h, int text_width, double value, const SliderRange& r) {
  SliderGeometry g;
  g.text_left = std::max(kSliderThumbWidth, w - text_width);
  const int track_right = std::max(kSliderThumbWidth, g.text_left - kSliderTextGap);
  // The travel is where the thumb's centre may go. It starts half a thumb in and ends half a thumb
  // before the channel does, so the thumb stays inside at min and max. On a narrow control it
  // shrinks to a single point.
  g.travel_left = kSliderThumbWidth / 2;
  g.travel_right = std::max(g.travel_left, track_right - 1 - kSliderThumbWidth / 2);
  const int mid = h / 2;
  g.channel = {0, mid - kSliderChannelHeight / 2, track_right, mid + kSliderChannelHeight / 2};
  const double share = r.max > r.min ? (value - r.min) / (r.max - r.min) : 0;
  const int centre = g.travel_left + int(std::lround(share * (g.travel_right - g.travel_left)));
  g.thumb = {centre - kSliderThumbWidth / 2, 2, centre + kSliderThumbWidth / 2 + 1, h - 2};
  return g;
}

// The reverse of slider_geometry for the thumb's centre. With a travel of 5 to 105 and a range of
// 0 to 50 by 5, x 47 is a share of 0.42, so 21, which snaps to 20. An x beyond either end counts
// as that end.
double slider_value_at(int x, const SliderGeometry& g, const SliderRange& r) {
  const int span = std::max(1, g.travel_right - g.travel_left);
  const double share = double(std::clamp(x, g.travel_left, g.travel_right) - g.travel_left) / span;
  return slider_snap(r.min + share * (r.max - r.min), r);
}

namespace {
void paint_channel(Surface& s, const Rect& c, const SliderPalette& p) {
  s.fill_rect(c, p.channel_face);
  s.fill_rect({c.left, c.top, c.right, c.top + 1}, p.channel_dark);
  s.fill_rect({c.left, c.top, c.left + 1, c.bottom}, p.channel_dark);
  s.fill_rect({c.left, c.bottom - 1, c.right, c.bottom}, p.channel_light);
  s.fill_rect({c.right - 1, c.top, c.right, c.bottom}, p.channel_light);
}

// The thumb: a face with a light-to-grey gradient, its corners cut, its lowest rows in the
// accent colour of its look.
void paint_thumb(Surface& s, const Rect& t, const SliderPalette& p, SliderLook look) {
  if (t.height() <= 2) return;
  if (look == SliderLook::Disabled) {
    s.fill_rect(t, kDisabledThumb);
    return;
  }
  DrawGradient(s, {t.left + 1, t.top + 1, t.right - 1, t.bottom - 1}, p.thumb_bottom, p.thumb_top,
               1);
  s.fill_rect({t.left + 1, t.top, t.right - 1, t.top + 1}, p.thumb_outline);
  s.fill_rect({t.left + 1, t.bottom - 1, t.right - 1, t.bottom}, p.thumb_outline);
  s.fill_rect({t.left, t.top + 1, t.left + 1, t.bottom - 1}, p.thumb_outline);
  s.fill_rect({t.right - 1, t.top + 1, t.right, t.bottom - 1}, p.thumb_outline);
  const Color accent = look == SliderLook::Normal ? p.accent : p.accent_hot;
  // Painted over the gradient's last rows, just above the outline. Hot and pressed share one
  // accent, so these two looks come out the same.
  s.fill_rect({t.left + 1, t.bottom - 1 - kAccentRows, t.right - 1, t.bottom - 1}, accent);
}
}  // namespace

void paint_slider(Surface& s, const SliderState& st, const Font& font, Color fore) {
  const std::string text = value_text(st.value);
  // The text column is as wide as the wider of the range's two ends, whatever the current value,
  // so the channel keeps its length while the thumb moves. value_text_width must measure the same
  // way, or presses would be tested against a thumb other than the one drawn.
  const int tw = std::max(text_width(font, value_text(st.range.min)),
                          text_width(font, value_text(st.range.max)));
  const SliderGeometry g = slider_geometry(s.ScaleWidth(), s.ScaleHeight(), tw, st.value, st.range);
  const SliderPalette& p = palette(st.scheme);
  s.Cls();
  paint_channel(s, g.channel, p);
  paint_thumb(s, g.thumb, p, st.look);
  const int y = (s.ScaleHeight() - text_height(font)) / 2;
  s.draw_text(g.text_left, y, text, font, st.look == SliderLook::Disabled ? 0x808080 : fore);
  if (st.focused) {
    // The focus shows as a dotted line around the channel's row, as the XP track bar draws it.
    const int top = 0, bottom = s.ScaleHeight() - 1;
    for (int x = 0; x < g.channel.right; x += 2) {
      s.set_pixel(x, top, 0);
      s.set_pixel(x, bottom, 0);
    }
  }
}

ctlSlider::ctlSlider() : m_font(default_font()) { m_scale = host::ScaleMode::Pixels; }

int ctlSlider::value_text_width() const {
  return std::max(text_width(*m_font, value_text(m_range.min)),
                  text_width(*m_font, value_text(m_range.max)));
}

SliderGeometry ctlSlider::geometry() const {
  return slider_geometry(rect().width(), rect().height(), value_text_width(), m_value, m_range);
}

void ctlSlider::SetValue(double value) {
  const double v = slider_snap(value, m_range);
  if (v == m_value) return;
  m_value = v;
  Redraw();
}

void ctlSlider::SetRange(const SliderRange& range) {
  m_range = range;
  // The old value may lie outside the new range or between its steps. The repaint is unconditional
  // because new ends can move the thumb under an unchanged value.
  m_value = slider_snap(m_value, m_range);
  Redraw();
}

void ctlSlider::SetColorStyle(std::int16_t style) {
  m_scheme = style;
  Redraw();
}

void ctlSlider::SetFont(FontRef font) {
  // A null font leaves the current one in place, because Redraw and value_text_width dereference
  // m_font without a test.
  if (font) m_font = CloneFont(font);
  Redraw();
}

void ctlSlider::SetForeColor(Color c) {
  m_fore = c;
  Redraw();
}

void ctlSlider::SetEnabled(bool e) {
  UserControl::SetEnabled(e);
  Redraw();
}

// Pressing the thumb takes it; pressing the channel beside it moves a page towards the press.
void ctlSlider::on_mouse_down(int button, int, float x, float) {
  if (button != host::mouse::Left || !effectively_enabled()) return;
  const SliderGeometry g = geometry();
  const int at = int(x);
  if (at >= g.thumb.left && at < g.thumb.right) {
    m_dragging = true;
    // slider_value_at takes the thumb's centre, so the offset is measured from there: taken 3
    // pixels right of it, the thumb keeps that distance and does not jump on the first move.
    m_grab_offset = at - (g.thumb.left + kSliderThumbWidth / 2);
  } else if (at < g.channel.right) {
    const double page = slider_page(m_range);
    // A press moves one page however far away it lands, so the thumb may stop short of the pointer
    // or pass it.
    SetValue(at < g.thumb.left ? m_value - page : m_value + page);
  }
  Redraw();
}

void ctlSlider::on_mouse_move(int, int, float x, float y) {
  const SliderGeometry g = geometry();
  if (m_dragging) {
    SetValue(slider_value_at(int(x) - m_grab_offset, g, m_range));
    return;
  }
  const bool over = x >= float(g.thumb.left) && x < float(g.thumb.right) &&
                    y >= float(g.thumb.top) && y < float(g.thumb.bottom);
  if (over == m_hover) return;
  m_hover = over;
  Redraw();
}

void ctlSlider::on_mouse_up(int button, int, float, float) {
  if (button != host::mouse::Left || !m_dragging) return;
  m_dragging = false;
  Redraw();
}

void ctlSlider::on_key_down(int key, int) {
  if (!effectively_enabled()) return;
  SetValue(slider_key(m_value, key, m_range));
}

bool ctlSlider::on_mouse_wheel(int steps) {
  if (!effectively_enabled()) return false;
  SetValue(m_value + steps * m_range.step);
  return true;
}

void ctlSlider::on_lost_focus() {
  // Without this, a drag cut short by a loss of focus would keep following the pointer until a
  // left release arrives.
  m_dragging = false;
  m_hover = false;
  Redraw();
}

void ctlSlider::Redraw() {
  Trap t{kObject, Kind::UserControl, "Redraw"};
  t([&] {
    // The look is worked out from the flags at each paint and not stored, so the handlers need
    // only change a flag and call Redraw.
    const SliderState st{m_value, m_range, slider_look(effectively_enabled(), m_dragging, m_hover),
                         has_focus(), m_scheme};
    paint_slider(surface(), st, *m_font, m_fore);
    invalidate();
  });
}

void ctlSlider::describe(host::AccessibleInfo& info) const {
  info.role = host::AccessibleRole::Slider;
  info.name = Tag;
  info.has_value = true;
  info.value = m_value;
  info.min_value = m_range.min;
  info.max_value = m_range.max;
}

}  // namespace vl
