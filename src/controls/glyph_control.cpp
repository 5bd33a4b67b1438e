// Hover detection, mouse state, space bar, focus and size of the glyph controls. Every
// handler runs under the error trap with the name it is reported by.
#include "controls/glyph_control.h"

#include "host/host.h"
#include "services/error_trap.h"

namespace vl {

namespace {
constexpr std::int32_t kHoverInterval = 1;  // ms; as fast as the host's timer allows
}

bool over_on_mouse_move(float x, float y, int scale_width, int scale_height) {
  return x >= 0 && y >= 0 && x <= float(scale_width) && y <= float(scale_height);
}

bool over_on_tick(host::Handle under_cursor, host::Handle own, const Rect& window,
                  host::Point cursor) {
  return under_cursor == own && window.left < cursor.x && window.top < cursor.y &&
         window.right > cursor.x && window.bottom > cursor.y;
}

GlyphControl::GlyphControl(std::string_view object, int glyph_width, int glyph_height)
    : m_object(object),
      Timer1(add(std::make_unique<host::Timer>())),
      m_glyph_width(glyph_width),
      m_glyph_height(glyph_height) {
  // The glyph controls draw in pixels.
  m_scale = host::ScaleMode::Pixels;
  Timer1.Name = "Timer1";
  Timer1.SetInterval(kHoverInterval);
  Timer1.SetTimerEnabled(false);
  Timer1.Tick = [this](int) { Timer1_Timer(); };
}

GlyphControl::~GlyphControl() { Timer1.Tick = nullptr; }

void GlyphControl::on_click() { UserControl_Click(); }

bool GlyphControl::accessible_action(int index) {
  if (index != 0) return false;
  on_click();
  return true;
}

void GlyphControl::on_mouse_down(int, int, float, float) {
  Trap t{m_object, Kind::UserControl, "UserControl_MouseDown"};
  t([&] { m_input.mouse_state = GlyphInput::kMouseDown; });
}

void GlyphControl::on_mouse_up(int, int, float, float) {
  Trap t{m_object, Kind::UserControl, "UserControl_MouseUp"};
  t([&] { m_input.mouse_state.clear(); });
}

void GlyphControl::on_mouse_move(int, int, float x, float y) {
  Trap t{m_object, Kind::UserControl, "UserControl_MouseMove"};
  t([&] {
    m_input.hover = over_on_mouse_move(x, y, surface().ScaleWidth(), surface().ScaleHeight());
  });
  t([&] {
    if (!Timer1.TimerEnabled()) Timer1.SetTimerEnabled(true);
  });
  t([&] { Redraw(); });
}

void GlyphControl::Timer1_Timer() {
  // Asking the host for its mode must not stop the polling with a report.
  bool user_mode = true;
  Trap::ignore([&] { user_mode = Ambient_UserMode(); });
  Trap t{m_object, Kind::UserControl, "Timer1_Timer"};
  if (!user_mode) {
    t([&] { Timer1.SetTimerEnabled(false); });
    return;
  }
  t([&] {
    const host::Host& h = host::host();
    const Rect window = h.GetWindowRect(hWnd());
    const host::Point cursor = h.GetCursorPos();
    m_input.hover = over_on_tick(h.WindowFromPoint(cursor), hWnd(), window, cursor);
    if (!m_input.hover) Timer1.SetTimerEnabled(false);
  });
  t([&] { Redraw(); });
}

void GlyphControl::on_key_down(int key, int) {
  if (key != host::vk::Space) return;
  Trap t{m_object, Kind::UserControl, "UserControl_KeyDown"};
  t([&] { m_input.key_down = true; });
  t([&] { Redraw(); });
}

void GlyphControl::on_key_up(int key, int) {
  if (key != host::vk::Space) return;
  Trap t{m_object, Kind::UserControl, "UserControl_KeyUp"};
  // The hover flag goes too: the look stays normal until the next hover test finds the pointer.
  t([&] {
    m_input.key_down = false;
    m_input.hover = false;
  });
  t([&] { UserControl_Click(); });
  t([&] { Redraw(); });
}

void GlyphControl::on_got_focus() {
  Trap t{m_object, Kind::UserControl, "UserControl_GotFocus"};
  t([&] { Redraw(); });
}

void GlyphControl::on_lost_focus() {
  Trap t{m_object, Kind::UserControl, "UserControl_LostFocus"};
  t([&] { Redraw(); });
}

// Whatever size the container gives, the control takes the glyph's size back. The host keeps
// rectangles in pixels, so the glyph's 13 pixels (195 twips) are set as they are. Setting the
// size raises this handler once more, which then finds the size right and only repaints.
void GlyphControl::on_resize() {
  Trap t{m_object, Kind::UserControl, "UserControl_Resize"};
  t([&] {
    const Rect& r = rect();
    if (r.width() != m_glyph_width || r.height() != m_glyph_height)
      set_rect({r.left, r.top, r.left + m_glyph_width, r.top + m_glyph_height});
  });
  t([&] { Redraw(); });
}

}  // namespace vl
