// The host's dispatch: handles, the timer queue on the host's clock, the nested loops of
// DoEvents and modal forms, and input turned into widget events (capture first, then hit
// test; Enter, Esc, Tab, Alt+key and Alt+F4 decided before a control sees the key).
#include "host/host.h"
#include "host/system/files.h"
#include "host/system/utf8.h"

namespace vl::host {

namespace {
// Longer than any sound a box plays; a larger file stays silent rather than fill the memory.
constexpr std::size_t kMaxSoundBytes = std::size_t(64) << 20;

std::vector<std::uint8_t> to_bytes(const std::string& s) { return {s.begin(), s.end()}; }
}  // namespace

Host::Host(std::unique_ptr<Backend> backend) : m_backend(std::move(backend)) {
  m_handles.push_back(nullptr);  // handle 0 is no window
  m_backend->attach(*this);
}
Host::~Host() {
  if (m_a11y) m_a11y->host_gone();
}

// ---------------------------------------------------------------- handles and registries

Handle Host::new_handle(Widget* w) {
  m_handles.push_back(w);
  return Handle(m_handles.size() - 1);
}

void Host::release_handle(Handle h) {
  if (h > 0 && std::size_t(h) < m_handles.size()) m_handles[std::size_t(h)] = nullptr;
}

Widget* Host::widget(Handle h) const {
  if (h <= 0 || std::size_t(h) >= m_handles.size()) return nullptr;
  return m_handles[std::size_t(h)];
}

void Host::register_form(Form* f) { m_forms.push_back(f); }

void Host::unregister_form(Form* f) {
  m_forms.erase(std::remove(m_forms.begin(), m_forms.end(), f), m_forms.end());
  m_modal_stack.erase(std::remove(m_modal_stack.begin(), m_modal_stack.end(), f),
                      m_modal_stack.end());
  if (m_active == f) m_active = nullptr;
}

Form* Host::find_form(std::string_view caption) const {
  for (Form* f : m_forms)
    if (f->loaded() && f->Caption() == caption) return f;
  return nullptr;
}

void Host::widget_destroyed(Widget& w) {
  if (m_capture == &w) m_capture = nullptr;
  if (m_pressed_on == &w) m_pressed_on = nullptr;
  if (m_hover == &w) m_hover = nullptr;
  accessible_changed(w, AccessibleChange::Destroyed);
}

void Host::widget_invalidated(Widget& w) {
  Form* f = w.form();
  if (f && f->is_shown()) m_backend->invalidated(*f);
  accessible_changed(w, AccessibleChange::Changed);
}

void Host::widget_areas_invalidated(Widget& w, const std::vector<Rect>& areas) {
  Form* f = w.form();
  if (f && f->is_shown() && !areas.empty()) {
    // The form's client coordinates.
    const Point at = client_origin(w), client = client_origin(*f);
    std::vector<Rect> moved;
    for (const Rect& r : areas) {
      const int dx = at.x - client.x, dy = at.y - client.y;
      moved.push_back({r.left + dx, r.top + dy, r.right + dx, r.bottom + dy});
    }
    m_backend->areas_invalidated(*f, moved);
  }
  accessible_changed(w, AccessibleChange::Changed);
}

void Host::focus_changed(Form&, Widget* old_focus, Widget* new_focus) {
  if (old_focus) old_focus->on_lost_focus();
  if (new_focus) new_focus->on_got_focus();
  const bool was_text = old_focus && old_focus->takes_text(),
             is_text = new_focus && new_focus->takes_text();
  if (was_text != is_text) m_backend->text_focus(is_text);
  if (new_focus) accessible_changed(*new_focus, AccessibleChange::Focus);
}

// ---------------------------------------------------------------- forms on screen

void Host::form_shown(Form& f) {
  m_backend->form_shown(f);
  activate(&f);
  if (!f.is_shown()) return;
  m_backend->form_revealed(f);
  start_accessibility();
  accessible_changed(f, AccessibleChange::Shown);
  // The bridge may have started just now, after the focus was set.
  if (m_active == &f && f.focused()) accessible_changed(*f.focused(), AccessibleChange::Focus);
}

void Host::form_hidden(Form& f) {
  m_backend->form_hidden(f);
  accessible_changed(f, AccessibleChange::Hidden);
  if (m_active == &f) {
    m_active = nullptr;
    // The form below takes over: the modal form that still waits, else the last one shown.
    Form* next = nullptr;
    for (Form* m : m_modal_stack)
      if (m != &f && m->is_shown()) next = m;
    if (!next)
      for (Form* o : m_forms)
        if (o != &f && o->is_shown()) next = o;
    if (next) {
      activate(next);
      m_backend->form_took_over(*next);
    }
  }
}

void Host::form_moved(Form& f) {
  if (f.is_shown()) m_backend->form_moved(f);
}

void Host::activate(Form* f) {
  if (m_active == f || !f) return;
  m_active = f;
  f->Form_Activate();
  accessible_changed(*f, AccessibleChange::Changed);  // active now
  if (m_active == f && f->focused()) accessible_changed(*f->focused(), AccessibleChange::Focus);
}

Form* Host::active_form() const { return m_active; }

Form* Host::modal_form() const {
  for (auto it = m_modal_stack.rbegin(); it != m_modal_stack.rend(); ++it)
    if ((*it)->loaded()) return *it;
  return nullptr;
}

Point Host::client_origin(const Widget& w) const {
  if (const Form* f = dynamic_cast<const Form*>(&w)) {
    Frame fr = frame();
    return {f->m_pos.x + fr.left, f->m_pos.y + fr.top};
  }
  if (!w.Parent()) return {w.rect().left, w.rect().top};
  Point p = client_origin(*w.Parent());
  return {p.x + w.rect().left, p.y + w.rect().top};
}

Rect Host::GetWindowRect(Handle h) const {
  Widget* w = widget(h);
  if (!w) raise(err::InvalidCall);
  if (const Form* f = dynamic_cast<const Form*>(w)) {
    Frame fr = frame();
    return {f->m_pos.x, f->m_pos.y, f->m_pos.x + fr.left + fr.right + f->client_width(),
            f->m_pos.y + fr.top + fr.bottom + f->client_height()};
  }
  Point o = client_origin(*w);
  return {o.x, o.y, o.x + w->rect().width(), o.y + w->rect().height()};
}

Widget* Host::hit_in(Widget& w, Point local) const {
  const auto& order = w.draw_order();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Widget* c = *it;
    if (!c->Visible() || !c->has_window() || !c->rect().contains(local.x, local.y)) continue;
    Widget* deeper = hit_in(*c, {local.x - c->rect().left, local.y - c->rect().top});
    return deeper ? deeper : c;
  }
  return nullptr;
}

Widget* Host::hit_test(Point screen) const {
  // Forms created later lie on top.
  for (auto it = m_forms.rbegin(); it != m_forms.rend(); ++it) {
    Form* f = *it;
    if (!f->is_shown()) continue;
    Rect outer = GetWindowRect(f->hWnd());
    if (!outer.contains(screen.x, screen.y)) continue;
    Point o = client_origin(*f);
    Point local{screen.x - o.x, screen.y - o.y};
    if (!f->rect().contains(local.x, local.y)) return f;  // the frame
    Widget* w = hit_in(*f, local);
    return w ? w : f;
  }
  return nullptr;
}

Handle Host::WindowFromPoint(Point screen) const {
  Widget* w = hit_test(screen);
  return w ? w->hWnd() : 0;
}

Point Host::to_local(const Widget& w, Point screen) const {
  Point o = client_origin(w);
  return {screen.x - o.x, screen.y - o.y};
}

// ---------------------------------------------------------------- keys

std::int16_t Host::GetAsyncKeyState(int vkey) {
  if (vkey < 0 || vkey > 255) return 0;
  std::int16_t r = 0;
  if (m_key_down[vkey]) r = std::int16_t(0x8000);
  if (m_key_pressed_since[vkey]) r = std::int16_t(r | 1);
  m_key_pressed_since[vkey] = false;
  return r;
}

int Host::shift_state() const {
  int s = 0;
  if (m_key_down[vk::Shift]) s |= shift::Shift;
  if (m_key_down[vk::Control]) s |= shift::Ctrl;
  if (m_key_down[vk::Menu]) s |= shift::Alt;
  return s;
}

namespace {
// The generic key that a left or right modifier key also sets.
int generic_of(int vkey) {
  switch (vkey) {
    case vk::LShift:
    case 161: return vk::Shift;
    case vk::LControl:
    case 163: return vk::Control;
    case vk::LMenu:
    case vk::RMenu: return vk::Menu;
    default: return 0;
  }
}
}  // namespace

void Host::set_key(int vkey, bool down) {
  if (vkey < 0 || vkey > 255) return;
  m_key_down[vkey] = down;
  if (down) m_key_pressed_since[vkey] = true;
}

// ---------------------------------------------------------------- input dispatch

bool Host::blocked(Widget* w) const {
  Form* modal = modal_form();
  return modal && w && w->form() != modal;
}

void Host::input_mouse_move(Point screen) {
  m_cursor = screen;
  Widget* target = m_capture ? m_capture : hit_test(screen);
  m_hover = target;
  if (!target || blocked(target) || !target->effectively_enabled()) return;
  Point p = to_local(*target, screen);
  target->on_mouse_move(m_buttons, shift_state(), float(p.x), float(p.y));
}

void Host::input_mouse_button(int button, bool down, Point screen) {
  m_cursor = screen;
  int vkey = button == mouse::Left    ? vk::LButton
             : button == mouse::Right ? vk::RButton
                                      : vk::MButton;
  set_key(vkey, down);
  if (down) {
    m_buttons |= button;
    Widget* target = m_capture ? m_capture : hit_test(screen);
    if (!target || blocked(target) || !target->effectively_enabled()) return;
    if (Form* f = target->form()) activate(f);
    if (target->focus_on_click() && target->form()) target->form()->set_focus_to(target);
    if (!m_capture) {
      m_capture = target;
      m_pressed_on = target;
    }
    Point p = to_local(*target, screen);
    target->on_mouse_down(button, shift_state(), float(p.x), float(p.y));
    return;
  }
  m_buttons &= ~button;
  Widget* target = m_capture ? m_capture : hit_test(screen);
  Widget* pressed = m_pressed_on;
  if (m_buttons == 0) {
    m_capture = nullptr;
    m_pressed_on = nullptr;
  }
  if (!target || blocked(target)) return;
  Handle h = target->hWnd();
  Point p = to_local(*target, screen);
  target->on_mouse_up(button, shift_state(), float(p.x), float(p.y));
  // A click needs press and release over the same control.
  if (widget(h) == target && button == mouse::Left && pressed == target &&
      hit_test(screen) == target && target->effectively_enabled())
    target->on_click();
}

void Host::input_wheel(int steps) {
  if (steps == 0) return;
  Widget* target = hit_test(m_cursor);
  if (target && blocked(target)) return;
  for (Widget* w = target; w; w = w->Parent())
    if (w->effectively_enabled() && w->on_mouse_wheel(steps)) return;
}

Form* Host::keyboard_form() const {
  if (Form* m = modal_form()) return m;
  if (m_active && m_active->is_shown()) return m_active;
  return nullptr;
}

void Host::input_key(int vkey, bool down) {
  set_key(vkey, down);
  if (int g = generic_of(vkey)) set_key(g, down);
  if (generic_of(vkey) || vkey == vk::Shift || vkey == vk::Control || vkey == vk::Menu) return;
  Form* f = keyboard_form();
  if (!f) return;
  if (down && route_key(*f, vkey)) {
    m_consumed[vkey] = true;
    return;
  }
  if (!down && m_consumed[vkey]) {
    m_consumed[vkey] = false;
    return;
  }
  Widget* focus = f->focused();
  if (!focus) return;
  if (down) {
    focus->on_key_down(vkey, shift_state());
    if (widget(focus->hWnd()) == focus && (vkey == vk::Return || vkey == vk::Back))
      focus->on_key_press(vkey, vkey == vk::Return ? "\r" : "\b");
  } else {
    focus->on_key_up(vkey, shift_state());
  }
}

// Keys the form decides before a control sees them. Returns true when the key was used.
bool Host::route_key(Form& f, int vkey) {
  int s = shift_state();
  Widget* focus = f.focused();
  if ((s & shift::Alt) && vkey == vk::F4) {
    f.request_close();
    return true;
  }
  if ((s & shift::Alt) && vkey >= '0' && vkey <= 'Z') {
    for (Widget* w : f.Controls()) {
      if (!w->effectively_visible() || !w->effectively_enabled()) continue;
      std::string keys = w->access_keys();
      for (char& c : keys) c = char(std::toupper(static_cast<unsigned char>(c)));
      if (keys.find(char(vkey)) != std::string::npos) {
        w->on_access_key_press(vkey);
        return true;
      }
    }
    return false;
  }
  if (vkey == vk::Tab && !(s & (shift::Alt | shift::Ctrl))) {
    move_focus(f, (s & shift::Shift) ? -1 : 1);
    return true;
  }
  if (vkey == vk::Return || vkey == vk::Escape) {
    if (vkey == vk::Return && focus && focus->wants_return()) return false;
    if (vkey == vk::Escape && focus && focus->wants_escape()) return false;
    Widget* b = vkey == vk::Escape                 ? f.cancel_button()
                : focus && focus->is_push_button() ? focus
                                                   : f.default_button();
    if (!b) return vkey == vk::Escape;
    b->on_access_key_press(vkey);
    return true;
  }
  return f.form_key(vkey, s);
}

void Host::move_focus(Form& f, int step) {
  auto order = f.tab_order();
  if (order.empty()) return;
  auto it = std::find(order.begin(), order.end(), f.focused());
  std::ptrdiff_t i = it == order.end() ? (step > 0 ? -1 : 0) : it - order.begin();
  std::ptrdiff_t n = std::ptrdiff_t(order.size());
  f.set_focus_to(order[std::size_t(((i + step) % n + n) % n)]);
}

void Host::input_text(std::string_view utf8) {
  Form* f = keyboard_form();
  if (!f || !f->focused()) return;
  for (std::size_t i = 0; i < utf8.size();) {
    Widget* focus = f->focused();
    if (!focus) return;
    // The character code is the code point (the ANSI code for Latin-1 letters); an ill-formed
    // sequence arrives as U+FFFD with its bytes.
    const std::size_t start = i;
    const char32_t code = utf8::next(utf8, i);
    focus->on_key_press(int(code), utf8.substr(start, i - start));
  }
}

void Host::input_composition(std::string_view utf8, int cursor) {
  Form* f = keyboard_form();
  if (auto* box = f ? dynamic_cast<TextBox*>(f->focused()) : nullptr)
    box->SetComposition(std::string(utf8), cursor);
}

void Host::post(std::function<void()> event) {
  m_posted.push_back(std::move(event));
  wake_event_fd();
}

void Host::run_posted() {
  while (!m_posted.empty()) {
    auto ev = std::move(m_posted.front());
    m_posted.erase(m_posted.begin());
    ev();
  }
}

// ---------------------------------------------------------------- timers and loops

void Host::schedule(Timer& t, std::uint64_t due) {
  if (t.m_queued) m_timers.erase({t.m_due, t.m_order, &t});
  else t.m_order = ++m_timer_order;
  t.m_due = due;
  t.m_queued = true;
  m_timers.insert({due, t.m_order, &t});
}

void Host::unschedule(Timer& t) {
  if (!t.m_queued) return;
  m_timers.erase({t.m_due, t.m_order, &t});
  t.m_queued = false;
}

// Timers that cannot fire now (their tick runs, or ticks nest as deep as they may) are not
// waited for: a loop inside a tick would otherwise spin on them.
std::optional<std::uint64_t> Host::next_due() const {
  if (m_ticking.size() >= kMaxTickNesting) return std::nullopt;
  for (const TimerKey& k : m_timers)  // past the few whose tick runs
    if (!ticking(k.timer->hWnd())) return k.due;
  return std::nullopt;
}

std::uint64_t Host::last_due_within(std::uint64_t first, std::uint64_t window) const {
  std::uint64_t last = first;
  for (auto it = m_timers.lower_bound({first, 0, nullptr});
       it != m_timers.end() && it->due < first + window; ++it)
    if (!ticking(it->timer->hWnd())) last = it->due;
  return last;
}

// A timer never fires while its own tick runs, ticks nest through DoEvents at most
// kMaxTickNesting deep (deeper loops still run input and paints), and a timer fires at most
// once per platform tick, however short its interval.
void Host::fire_due_timers() {
  if (m_ticking.size() >= kMaxTickNesting) return;
  const std::uint64_t now = now_ms();
  // Timers created or re-armed during this round wait for the next one.
  std::vector<Handle> due;
  for (auto it = m_timers.begin(); it != m_timers.end() && it->due <= now; ++it)
    if (!ticking(it->timer->hWnd())) due.push_back(it->timer->hWnd());
  for (Handle h : due) {
    auto* t = dynamic_cast<Timer*>(widget(h));
    if (!t || !t->m_queued || t->m_due > now || ticking(h)) continue;
    // Like the platform: overdue ticks do not pile up, and none comes before the next clock
    // tick; the next tick counts from the clock tick of this round, not from when the ticks
    // before it in the round ended: timers of one round stay in one round (fifty counters
    // whose ticks each let events run would otherwise drift apart into two rounds a step).
    const std::uint64_t step =
        std::max<std::uint64_t>(std::uint64_t(t->m_interval), m_backend->timer_tick_ms());
    schedule(*t, now + step);
    if (!t->Tick) continue;
    m_ticking.push_back(h);
    try {
      t->Tick(t->in_array() ? t->Index() : 0);
    } catch (...) {
      m_ticking.pop_back();
      throw;
    }
    m_ticking.pop_back();
  }
  while (m_ticking.empty() && !m_after_ticks.empty()) {
    auto work = std::move(m_after_ticks);
    m_after_ticks.clear();
    for (auto& w : work) w();
  }
}

void Host::after_ticks(std::function<void()> work) {
  if (m_ticking.empty()) work();
  else m_after_ticks.push_back(std::move(work));
}

bool Host::ticking(Handle h) const {
  return std::find(m_ticking.begin(), m_ticking.end(), h) != m_ticking.end();
}

void Host::DoEvents() {
  ++m_loop_depth;
  m_backend->pump();
  dispatch_accessibility();
  run_posted();
  fire_due_timers();
  run_posted();
  m_backend->present();
  --m_loop_depth;
}

void Host::run_modal(Form& form) {
  m_modal_stack.push_back(&form);
  while (form.loaded() && form.is_shown()) {
    m_backend->pump();
    dispatch_accessibility();
    run_posted();
    fire_due_timers();
    if (!form.loaded()) break;
    m_backend->present();
    run_idle();
    if (!form.loaded() || !form.is_shown()) break;
    if (!m_backend->wait(before_wait(next_due()))) break;
  }
  m_modal_stack.erase(std::remove(m_modal_stack.begin(), m_modal_stack.end(), &form),
                      m_modal_stack.end());
}

// ---------------------------------------------------------------- services

bool Host::play_sound(const std::string& path) {
  SoundRecord rec;
  rec.path = path;
  try {
    rec.bytes = to_bytes(files::read(path, kMaxSoundBytes));
  } catch (const Failure&) {
    rec.bytes.clear();  // missing, unreadable, no regular file or too large: stays silent
  }
  // A playable sound is a RIFF WAVE file; anything else stays silent.
  rec.played = rec.bytes.size() > 44 &&
               std::equal(rec.bytes.begin(), rec.bytes.begin() + 4, "RIFF") &&
               std::equal(rec.bytes.begin() + 8, rec.bytes.begin() + 12, "WAVE");
  if (rec.played) m_backend->play(rec);
  sound_requested(rec);
  if (on_sound) on_sound(rec);
  return rec.played;
}

}  // namespace vl::host
