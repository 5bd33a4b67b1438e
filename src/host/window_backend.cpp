// The policy of a back end with real top-level windows (window_backend.h).
#include "host/window_backend.h"

#include <algorithm>
#include <limits>

#include "host/damage.h"
#include "host/host.h"
#include "host/system/library_context.h"

namespace vl::host {

using namespace window_loop;

int cascade_offset(Point outer, const std::vector<Point>& taken) {
  int step = 0;
  auto occupied = [&](int k) {
    const Point p{outer.x + k * kCascadeStep, outer.y + k * kCascadeStep};
    return std::find(taken.begin(), taken.end(), p) != taken.end();
  };
  while (step < kMaxCascade && occupied(step)) ++step;
  return step * kCascadeStep;
}

void WindowBackend::set_scale(double scale) { m_quarters = quarters_of(scale); }

Point WindowBackend::pointer_point(const Window& w, int x, int y) const {
  const Form* f = form_of(w);
  const Point origin = f ? owner().client_origin(*f) : Point{0, 0};
  return {origin.x + to_box(x), origin.y + to_box(y)};
}

// ---------------------------------------------------------------- records

WindowBackend::Window* WindowBackend::window_for(Handle form) const {
  for (const auto& w : m_windows)
    if (w->form == form) return w.get();
  return nullptr;
}

Form* WindowBackend::form_of(const Window& w) const {
  return dynamic_cast<Form*>(owner().widget(w.form));
}

Point WindowBackend::outer_of(const Form& f) const {
  const Point origin = owner().client_origin(f);
  return {origin.x - m_frame.left, origin.y - m_frame.top};
}

void WindowBackend::destroy(std::size_t index) {
  unmake(*m_windows[index]);
  m_windows.erase(m_windows.begin() + std::ptrdiff_t(index));
}

// ---------------------------------------------------------------- the form's life

// The form's window is made when the form is revealed, at its final size and place: the window
// manager sees no move or resize of it while the form composes itself.
void WindowBackend::form_shown(Form& f) {
  if (window_for(f.hWnd())) return;
  auto w = new_window();
  w->form = f.hWnd();
  if (f.modal())
    if (Form* active = owner().active_form(); active && active != &f) w->owner = active->hWnd();
  m_windows.push_back(std::move(w));
}

void WindowBackend::form_revealed(Form& f) {
  Window* w = window_for(f.hWnd());
  if (!w || w->made) return;
  w->width = std::max(1, f.client_width());
  w->height = std::max(1, f.client_height());
  w->outer = outer_of(f);
  w->title = f.Caption();
  if (!make(*w, f)) return;
  w->made = true;
  cascade(*w, f);  // still unmapped: it is mapped where it stays
  map(*w, f);
  w->outer = outer_of(f);  // the window manager's frame may be known now: no move for it
  w->icon_due = true;
  // Pixels sent before the window system maps the window may be lost: the first frame goes out
  // now and again when the window is exposed.
  present(*w, f, now_ms());
  revealed(*w, f);
}

// A second box at the same place as another one (of this program or of another) moves right
// and down until it stands free. All corners are asked for once: one round of questions to the
// window system instead of one per step.
void WindowBackend::cascade(Window& w, Form& f) {
  std::vector<Point> taken;
  for (const auto& o : m_windows)
    if (o.get() != &w && o->made) taken.push_back(o->outer);
  for (Point p : other_boxes(w)) taken.push_back(p);
  const Point outer = outer_of(f);
  const int d = cascade_offset(outer, taken);
  if (d == 0) return;
  m_adopting = true;
  f.SetFormLeft(float((outer.x + d) * TwipsPerPixel));
  f.SetFormTop(float((outer.y + d) * TwipsPerPixel));
  m_adopting = false;
  sync_geometry(w, f);
}

void WindowBackend::form_took_over(Form& f) {
  // Without a window manager nobody hands the keyboard back to the owner of a closed dialog.
  if (Window* w = window_for(f.hWnd()); w && w->made) raise(*w);
}

void WindowBackend::form_hidden(Form& f) {
  for (std::size_t i = 0; i < m_windows.size(); ++i)
    if (m_windows[i]->form == f.hWnd()) return destroy(i);
}

void WindowBackend::form_moved(Form& f) {
  if (m_adopting) return;
  Window* w = window_for(f.hWnd());
  if (!w || !w->made) return;  // not yet revealed: the window is made where the form ends up
  sync_geometry(*w, f);
  if (w->off_desktop) w->dirty = true;  // it may have come into sight
}

void WindowBackend::invalidated(Form& f) {
  if (Window* w = window_for(f.hWnd())) w->dirty = true;
}

void WindowBackend::areas_invalidated(Form& f, const std::vector<Rect>& areas) {
  Window* w = window_for(f.hWnd());
  if (!w || w->dirty) return;  // all of it goes anyway
  const Rect client{0, 0, f.client_width(), f.client_height()};
  for (const Rect& a : areas) {
    const Rect r{std::max(a.left, client.left), std::max(a.top, client.top),
                 std::min(a.right, client.right), std::min(a.bottom, client.bottom)};
    if (r.width() > 0 && r.height() > 0) w->areas.push_back(r);
  }
  if (w->areas.size() > kMaxAreas) {
    w->areas.clear();
    w->dirty = true;
  }
}

// Moves and sizes the window when the form's outer position or client size changed since the
// window was last placed; the window manager's frame does not count as a move.
void WindowBackend::sync_geometry(Window& w, Form& f) {
  if (!w.made) return;
  const Point outer = outer_of(f);
  const bool move = outer != w.outer;
  w.outer = outer;
  const int cw = std::max(1, f.client_width()), ch = std::max(1, f.client_height());
  const bool resize = cw != w.width || ch != w.height;
  if (resize) {
    w.width = cw;
    w.height = ch;
    w.shown = Picture();  // a new surface: everything again
    w.dirty = true;
  }
  if (move || resize) configure(w, f, move, resize);
}

void WindowBackend::adopt_position(Window& w, Form& f, Point client) {
  const Point outer{to_box(client.x) - m_frame.left, to_box(client.y) - m_frame.top};
  w.outer = outer;
  if (outer == outer_of(f)) return;
  // The form follows the window: no move back in between (the left edge set, the top not yet).
  m_adopting = true;
  f.SetFormLeft(float(outer.x * TwipsPerPixel));
  f.SetFormTop(float(outer.y * TwipsPerPixel));
  m_adopting = false;
  w.outer = outer_of(f);
}

void WindowBackend::bring_modal_forward() {
  Form* modal = owner().modal_form();
  Window* m = modal ? window_for(modal->hWnd()) : nullptr;
  if (!m || !m->made || now_ms() < m_refocused_at + kRefocusMs) return;
  m_refocused_at = now_ms();
  raise(*m);
}

// ---------------------------------------------------------------- presenting

void WindowBackend::present() {
  const std::uint64_t now = now_ms();
  for (std::size_t i = 0; i < m_windows.size();) {
    Window& w = *m_windows[i];
    Form* f = form_of(w);
    if (!f || !f->is_shown()) {  // the form went away without being hidden
      destroy(i);
      continue;
    }
    present(w, *f, now);
    ++i;
  }
  after_present();
}

void WindowBackend::present(Window& w, Form& f, std::uint64_t now) {
  if (!w.made) return;  // still composing: not revealed yet
  if (f.Caption() != w.title) {
    w.title = f.Caption();
    set_title(w);
  }
  sync_geometry(w, f);
  // A form moved wholly off the desktop: composing and sending the pixels of a window nobody
  // can see is wasted.
  if (off_desktop(f)) {
    w.off_desktop = true;
    w.dirty = w.recheck = false;
    w.shown = Picture();
    return;
  }
  if (w.off_desktop) {
    w.off_desktop = false;
    w.dirty = true;
  }
  if (!w.dirty && !w.areas.empty() && present_areas(w, f, now)) return;
  if (!w.dirty && now < recheck_at(w)) {
    w.recheck = true;
    return;
  }
  w.dirty = false;
  w.recheck = false;
  w.areas.clear();
  w.area_frames = false;
  w.composed_at = w.whole_at = now;
  Picture pic = f.render_device(false);
  if (!begin_frame(w, f)) return;
  auto box = changed_bounds(w.shown, pic);
  if (!box || box->width() <= 0 || box->height() <= 0) return;
  put_pixels(w, pic, *box);
  w.shown = std::move(pic);
  frame_sent(w, f);
}

// Rectangles that overlap, or lie side by side on the same rows with a small gap (the counters
// of one line), become one: a request each costs more than the few pixels between them.
std::vector<Rect> merge_neighbours(std::vector<Rect> areas) {
  std::sort(areas.begin(), areas.end(), [](const Rect& a, const Rect& b) {
    return std::pair{a.top, a.left} < std::pair{b.top, b.left};
  });
  std::vector<Rect> out;
  for (const Rect& r : areas) {
    auto joins = [&r](const Rect& o) {
      const bool same_rows = r.top < o.bottom && o.top < r.bottom;
      const bool near = r.left <= o.right + kMergeGap && o.left <= r.right + kMergeGap;
      const bool overlap = same_rows && r.left < o.right && o.left < r.right;
      const bool one_band = r.top == o.top && r.bottom == o.bottom;
      return overlap || (one_band && near);
    };
    auto it = std::find_if(out.begin(), out.end(), joins);
    if (it == out.end()) {
      out.push_back(r);
      continue;
    }
    *it = {std::min(it->left, r.left), std::min(it->top, r.top), std::max(it->right, r.right),
           std::max(it->bottom, r.bottom)};
  }
  return out;
}

// Composes and sends only the changed rectangles, each that differs from the screen apart (two
// counters far apart cost their own pixels, not the box between them). False when the window
// must be composed whole instead: nothing on screen yet, a whole recheck is due, or the display
// scale is not 1.
bool WindowBackend::present_areas(Window& w, Form& f, std::uint64_t now) {
  // At another display scale the screen holds device pixels of other coordinates: the whole
  // window is composed then.
  if (m_quarters != kDeviceQuarters || w.shown.Width() != f.client_width() ||
      w.shown.Height() != f.client_height() || now >= recheck_at(w))
    return false;
  if (!begin_frame(w, f)) {
    w.areas.clear();
    return true;
  }
  if (w.shown.pixels().empty()) return false;  // the window system forgot what is on screen
  std::vector<Rect> changed;
  for (const Rect& r : merge_neighbours(std::move(w.areas))) {
    const Picture part = f.render_area(r);
    bool differs = false;
    for (int y = 0; y < r.height(); ++y) {
      const Color* from = part.pixels().data() + std::size_t(y) * std::size_t(r.width());
      Color* to = w.shown.pixels().data() + std::size_t(r.top + y) * std::size_t(w.shown.Width()) +
                  std::size_t(r.left);
      if (std::equal(from, from + r.width(), to)) continue;
      std::copy(from, from + r.width(), to);
      differs = true;
    }
    if (differs) changed.push_back(r);
  }
  w.areas.clear();
  w.composed_at = now;
  w.area_frames = true;
  if (changed.empty()) return true;
  put_areas(w, w.shown, changed);
  frame_sent(w, f);
  return true;
}

std::uint64_t WindowBackend::recheck_at(const Window& w) const {
  return w.area_frames ? w.whole_at + kAreaRecheckMs : w.composed_at + kRecheckMs;
}

bool WindowBackend::off_desktop(const Form& f) const {
  const Point origin = owner().client_origin(f);
  const Rect r{origin.x, origin.y, origin.x + f.client_width(), origin.y + f.client_height()};
  return r.right <= m_desktop.left || r.left >= m_desktop.right || r.bottom <= m_desktop.top ||
         r.top >= m_desktop.bottom;
}

// ---------------------------------------------------------------- loop

// -1: nothing is due, the loop sleeps until input.
int WindowBackend::wait_limit(std::optional<std::uint64_t> next_due) {
  if (events_waiting() || owner().has_posted()) return 0;
  const std::uint64_t now = now_ms();
  std::optional<std::uint64_t> limit;
  auto until = [&](std::uint64_t at) {
    const std::uint64_t ms = at > now ? at - now : 0;
    limit = limit ? std::min(*limit, ms) : ms;
  };
  if (owner().has_idle_handler()) until(now + kIdleSleepMs);
  if (const int ms = longest_sleep(); ms >= 0) until(now + std::uint64_t(ms));
  if (next_due) {
    std::uint64_t due = std::max(*next_due, m_timer_round_at + kTimerResolutionMs);
    // Timers due within one clock tick of each other fire in one round, as on the platform.
    if (*next_due == owner().timers_due_next())
      due = owner().last_due_within(due, kTimerResolutionMs);
    until(due);
  }
  for (const auto& w : m_windows) {
    if (!w->made) continue;
    if (w->dirty) return 0;
    if (w->recheck) until(recheck_at(*w));
  }
  return limit ? int(std::min<std::uint64_t>(*limit, std::numeric_limits<int>::max())) : -1;
}

bool WindowBackend::wait(std::optional<std::uint64_t> next_due) {
  if (m_display_gone) return false;
  before_wait();
  if (const int limit = wait_limit(next_due); limit != 0) sleep(limit);
  pump();
  if (next_due && *next_due <= now_ms()) m_timer_round_at = now_ms();
  // A window is open while anyone waits here: the loop goes on while the display is there.
  return !m_display_gone;
}

int WindowBackend::work_in_ms(std::optional<std::uint64_t> next_due) {
  if (m_display_gone) return -1;
  if (events_ready()) return 0;
  return wait_limit(next_due);
}

void WindowBackend::lose_display(const std::string& why) {
  if (m_display_gone) return;
  m_display_gone = true;
  library().display_lost(why);
}

}  // namespace vl::host
