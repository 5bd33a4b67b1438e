// ctlProgress: the bar's state, its busy timer and its painter.
#include "controls/ctl_progress.h"

#include <algorithm>
#include <cmath>

#include "controls/color_styles.h"
#include "controls/gradient.h"
#include "services/error_trap.h"

namespace vl {

namespace {
constexpr std::string_view kObject = "ctlProgress";

// The palette by scheme (cXPBlue, cXPSilver, cXPOlive), &HBBGGRR.
struct ProgressPalette {
  Color frame;        // the rounded outline
  Color trough;       // the white inside
  Color block_edge;   // the top and bottom rows of a block
  Color block_core;   // its middle row
  Color block_light;  // the rows between, towards the edge
};
constexpr ProgressPalette kPalettes[kSchemeCount] = {
    {0x686868, 0xFFFFFF, 0x3AB52F, 0x51D83C, 0xB4F0A8},  // blue: (47,181,58) (60,216,81)
    {0x968F8C, 0xFFFFFF, 0xD29A6C, 0xF0C496, 0xFAE6D2},  // silver: blue-grey blocks
    {0x5E8A82, 0xFFFFFF, 0x2A9E4E, 0x3CC86A, 0xB4EAC8},  // olive: (78,158,42) (106,200,60)
};
constexpr Color kDisabledBlock = 0xC0C0C0;  // (192,192,192)

const ProgressPalette& palette(std::int16_t scheme) {
  const int i = scheme_index(scheme);
  return kPalettes[i < 0 ? 0 : i];
}

// The frame: one pixel, its corners cut, so that it reads as rounded.
void paint_frame(Surface& s, int w, int h, Color c) {
  s.fill_rect({1, 0, w - 1, 1}, c);
  s.fill_rect({1, h - 1, w - 1, h}, c);
  s.fill_rect({0, 1, 1, h - 1}, c);
  s.fill_rect({w - 1, 1, w, h - 1}, c);
}

// A block from x to x + width in the trough's rows top..bottom: light towards its top and
// bottom edges, its core in the middle.
void paint_block(Surface& s, int x, int width, int top, int bottom, const ProgressPalette& p,
                 bool enabled) {
  if (width <= 0 || bottom <= top) return;
  if (!enabled) {
    s.fill_rect({x, top, x + width, bottom}, kDisabledBlock);
    return;
  }
  const int middle = (top + bottom) / 2;
  if (middle > top) DrawGradient(s, {x, top, x + width, middle}, p.block_core, p.block_light, 1);
  if (bottom > middle)
    DrawGradient(s, {x, middle, x + width, bottom}, p.block_light, p.block_core, 1);
  s.fill_rect({x, top, x + width, top + 1}, p.block_edge);
  s.fill_rect({x, bottom - 1, x + width, bottom}, p.block_edge);
}
}  // namespace

int progress_blocks(double value, int trough_width) {
  if (!(value > 0) || trough_width <= 0) return 0;
  const int pitch = kProgressBlockWidth + kProgressBlockGap;
  const int all = (trough_width + kProgressBlockGap + pitch - 1) / pitch;
  const double filled = std::min(value, 100.0) / 100.0 * trough_width;
  return std::clamp(int(std::ceil(filled / pitch)), 0, all);
}

void paint_progress(Surface& s, const ProgressState& st) {
  const int w = s.ScaleWidth(), h = s.ScaleHeight();
  const ProgressPalette& p = palette(st.scheme);
  s.fill_rect({0, 0, w, h}, p.trough);
  paint_frame(s, w, h, p.frame);
  const int left = kProgressInset, right = w - kProgressInset;
  const int top = kProgressInset, bottom = h - kProgressInset;
  const int pitch = kProgressBlockWidth + kProgressBlockGap;
  const Rect trough{left, top, right, bottom};
  auto block = [&](int x) {
    const int from = std::max(x, left), to = std::min(x + kProgressBlockWidth, right);
    paint_block(s, from, to - from, top, bottom, p, st.enabled);
  };
  if (st.busy()) {
    for (int i = 0; i < kProgressBusyBlocks; ++i) block(left + st.busy_position + i * pitch);
    return;
  }
  const int n = progress_blocks(st.value, trough.width());
  for (int i = 0; i < n; ++i) block(left + i * pitch);
}

ctlProgress::ctlProgress() : m_busy_timer(add(std::make_unique<host::Timer>())) {
  m_scale = host::ScaleMode::Pixels;
  TabStop = false;
  m_busy_timer.Name = "tmrBusy";
  m_busy_timer.SetInterval(kProgressBusyInterval);
  m_busy_timer.Tick = [this](int) { busy_tick(); };
}

void ctlProgress::SetValue(double value) {
  Trap t{kObject, Kind::UserControl, "Value"};
  if (std::isnan(value)) return;
  const double v = value < 0 ? -1 : std::min(value, 100.0);
  if (v == m_state.value) return;
  const bool was_busy = m_state.busy();
  m_state.value = v;
  if (m_state.busy() && !was_busy) m_state.busy_position = 0;
  t([&] { m_busy_timer.SetTimerEnabled(m_state.busy()); });
  Redraw();
}

void ctlProgress::SetColorStyle(std::int16_t style) {
  if (style == m_state.scheme) return;
  m_state.scheme = style;
  Redraw();
}

void ctlProgress::SetEnabled(bool e) {
  UserControl::SetEnabled(e);
  m_state.enabled = e;
  Redraw();
}

// The moving row starts left of the trough and comes back there once it has left on the right.
void ctlProgress::busy_tick() {
  if (!m_state.busy()) return;
  const int trough = std::max(0, rect().width() - 2 * kProgressInset);
  m_state.busy_position += kProgressBusyStep;
  if (m_state.busy_position > trough) {
    const int row = kProgressBusyBlocks * (kProgressBlockWidth + kProgressBlockGap);
    m_state.busy_position = -row;
  }
  Redraw();
}

void ctlProgress::Redraw() {
  Trap t{kObject, Kind::UserControl, "Redraw"};
  t([&] {
    paint_progress(surface(), m_state);
    invalidate();
  });
}

void ctlProgress::describe(host::AccessibleInfo& info) const {
  info.role = host::AccessibleRole::ProgressBar;
  info.name = Tag;
  // A busy bar has no value to tell: it says that it is busy.
  if (m_state.busy()) {
    info.states |= host::astate::Indeterminate;
    return;
  }
  info.has_value = true;
  info.value = m_state.value;
  info.min_value = 0;
  info.max_value = 100;
}

host::Variant ctlProgress::get(std::string_view property) {
  if (property == "Value") return host::Variant(m_state.value);
  if (property == "ColorStyle") return host::Variant(int(m_state.scheme));
  return UserControl::get(property);
}

void ctlProgress::set(std::string_view property, const host::Variant& value) {
  if (property == "Value") SetValue(value.as_double());
  else if (property == "ColorStyle") SetColorStyle(std::int16_t(value.as_long()));
  else UserControl::set(property, value);
}

}  // namespace vl
