// The SDL2 back end: every shown form is a top-level window of the window system.
//
// Supports:
//  [x] one SDL window per shown form: created hidden when the form is shown, placed at the
//      form's position, then shown; destroyed when the form is hidden or unloaded
//  [x] the window manager's frame: frame() reports SDL's border sizes (0 without a window
//      manager), the form's outer position is the frame's, the window's the client area's
//  [x] caption as window title, updated when it changes; size and position follow the form;
//      a window moved by the user moves the form
//  [x] software presenting of form.render(false) into the window surface; only the bounding
//      box of changed pixels is sent, nothing when no pixel changed
//  [x] a window wholly off the desktop (a box composing itself before it is centred) is
//      neither composed nor sent until it moves into sight
//  [x] mouse moves and buttons (left, right, middle) in exact screen coordinates (window
//      position plus event position; SDL's global mouse state is stale under Xvfb)
//  [x] keys as the platform's virtual key codes (letters, digits, editing keys, arrows, F1 to
//      F12, the modifiers left and right), auto-repeat of modifiers dropped
//  [x] typed text through SDL's text input (dead keys, umlauts, input methods); dropped while
//      Ctrl or Alt is held, since then keys are commands
//  [x] the title bar's close button: the form's close command (refused when it was removed);
//      Alt+F4 reaches the host as keys
//  [x] modal forms: marked modal for their owner; focus on a blocked window raises the modal one
//  [x] real clock; the loop sleeps on the window system's connection until the next event or
//      due timer (at most kMaxWaitMs), so an idle window costs next to no CPU; timers fire at
//      most every kTimerResolutionMs, as the platform's timers do, so a 1 ms polling timer
//      costs 64 wake-ups a second, not a thousand; input wakes the loop at once
//  [x] screen size of the desktop, clipboard text, WAVE sounds through SDL audio (dummy driver
//      when no device opens; silent on anything that does not decode)
//  [x] a program that already runs SDL's video: the library uses it as it is (no second
//      start, no hints changed, not stopped at exit); events for the program's windows stay
//      in SDL's queue for the program, while a modal box is open without their input (the
//      program's windows get no clicks or keys then, and none replay later); events for the
//      library's windows never reach the program (an event filter, chained to the program's)
//  [x] a parent window given by its X11 id: the box is transient for it
//  [x] the event descriptor watches the window system's connection; events that the program's
//      own loop read off it for the library's windows make the descriptor readable at once
//  [ ] mouse wheel, double clicks as such, cursor shapes, high-DPI scaling, minimising
#include "host/sdl/sdl_host.h"

#include "host/sdl/sdl_dyn.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/sdl_native.h"
#include "host/sdl/sdl_present.h"

namespace vl::host {

namespace {
// Longest sleep of the loop with nothing due: a safety net against a lost wake-up.
constexpr std::uint64_t kMaxWaitMs = 500;
// A window nobody invalidated is still composed again after activity at most this often,
// for controls that draw on their surfaces without saying so.
constexpr std::uint64_t kRecheckMs = 50;
// The platform's timers fire on its clock tick of 15.6 ms (64 a second): a shorter interval
// gives one tick per clock tick.
constexpr std::uint64_t kTimerResolutionMs = 16;
// SDL's pump also does work of its own (focus changes it holds back, an input method's
// answers): with no input on the connection it still runs this often.
constexpr std::uint64_t kPumpAnywayMs = 50;
// How often the library moves a window that SDL made anew back where the form is, against a
// window manager that places it where the old one started.
constexpr int kReplaceTries = 5;
// The box takes the keyboard back from its covered parent at most this often.
constexpr std::uint64_t kRefocusMs = 100;
// The longest sleep of a modal loop while the program has an idle handler.
constexpr std::uint64_t kIdleSleepMs = 4;
constexpr int kFallbackScreenW = 1024, kFallbackScreenH = 768;

int mouse_button_of(Uint8 sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return mouse::Left;
    case SDL_BUTTON_RIGHT: return mouse::Right;
    case SDL_BUTTON_MIDDLE: return mouse::Middle;
    default: return mouse::None;
  }
}
}  // namespace

// The SDL back end: one SDL window per shown form.
class SdlHost final : public Backend {
 public:
  explicit SdlHost(bool shared);
  ~SdlHost() override;

  const char* name() const override { return "sdl"; }
  void attach(Host& host) override;

  std::uint64_t now_ms() const override { return SDL_GetTicks64() - m_start; }
  int screen_width() const override { return m_screen_w; }
  int screen_height() const override { return m_screen_h; }
  WindowFrame frame() const override { return m_frame; }

  void clipboard_clear() override { SDL_SetClipboardText(""); }
  void clipboard_set_text(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }
  std::string clipboard_get_text() override;

  SDL_Window* sdl_window_of(Handle form) const;

  void form_shown(Form& f) override;
  void form_revealed(Form& f) override;
  void form_took_over(Form& f) override;
  void form_hidden(Form& f) override;
  void form_moved(Form& f) override;
  void invalidated(Form& f) override;
  bool wait(std::optional<std::uint64_t> next_due) override;
  void pump() override;
  void present() override;
  void play(SoundRecord& sound) override;
  int native_fd() override;
  int work_in_ms(std::optional<std::uint64_t> next_due) override;
  std::uint64_t timer_tick_ms() const override { return kTimerResolutionMs; }

 private:
  struct Window {
    Handle form = 0;
    SDL_Window* sdl = nullptr;
    Uint32 id = 0;
    Picture shown;               // the pixels on screen; empty: nothing presented yet
    std::string title;
    bool dirty = true;           // invalidated since the last composition
    bool recheck = false;        // a composition was skipped for being too soon
    bool off_desktop = false;    // not composed: nothing of it could be seen
    std::uint64_t composed_at = 0;
    std::uint64_t cover = 0;     // laid over the program's parent window while this box is modal
    std::uint64_t covered = 0;   // that parent window
    long listened = 0;           // what the library's connection listened for on it before
    std::uint64_t native = 0;    // the window system's window behind it
    int replacing = 0;           // moves the library still insists on after SDL made it anew
  };

  Window* window_for(Handle form);
  Window* window_by_id(Uint32 id);
  Form* form_of(const Window& w) const;
  void destroy(std::size_t index);
  void update_frame(SDL_Window* sdl);
  void sync_geometry(Window& w, Form& f);
  void present(Window& w, Form& f, std::uint64_t now);
  bool off_desktop(Form& f) const;
  int wait_limit(std::optional<std::uint64_t> next_due);

  void handle(const SDL_Event& e);
  void handle_window(const SDL_WindowEvent& e);
  void handle_key(const SDL_KeyboardEvent& e);
  void adopt_position(Window& w, Form& f);
  Point to_screen(Uint32 window_id, int x, int y);

  std::uint64_t m_start = SDL_GetTicks64();
  int m_screen_w = kFallbackScreenW, m_screen_h = kFallbackScreenH;
  WindowFrame m_frame{0, 0, 0, 0};
  Rect m_desktop{0, 0, kFallbackScreenW, kFallbackScreenH};  // all displays together
  std::vector<std::unique_ptr<Window>> m_windows;  // stable addresses across handlers
  SDL_Keymod m_key_mods = KMOD_NONE;  // modifiers at the latest key event, for its text
  bool m_adopting = false;  // the form follows its window: no move back
  NativeWait m_native_wait;
  std::uint64_t m_timer_round_at = 0;  // when the loop last woke for a due timer
  std::uint64_t m_pumped_at = 0;       // when SDL last read the connection
  void drain_events();
  void cover_parent(Window& w, std::uint64_t parent);
  void window_made_anew(Window& w, Form& f, std::uint64_t native);
  SdlAudio m_audio;

  // The event filter: takes the library's events off SDL's queue (and, while a modal box is
  // open, the program's input), hands the rest to the filter the program had installed.
  static int SDLCALL filter(void* self, SDL_Event* e);
  static int SDLCALL drop_ours(void* self, SDL_Event* e);
  bool ours(const SDL_Event& e);
  void install_filter();
  const bool m_shared;           // the program started SDL's video before the library
  SDL_EventFilter m_prev_filter = nullptr;
  void* m_prev_filter_data = nullptr;
  std::mutex m_queue_lock;       // the filter runs on whichever thread pushes an event
  std::vector<Uint32> m_ids;     // the library's window ids, for the filter
  std::vector<std::uint64_t> m_covers;  // the input covers over the program's windows, and those windows
  Uint8 m_syswm_before = SDL_DISABLE;   // the program's choice of SDL_SYSWMEVENT
  std::uint64_t m_refocused_at = 0;
  std::vector<SDL_Event> m_taken;
  std::atomic<bool> m_blocking{false};  // a modal box is open
};

// ---------------------------------------------------------------- set-up

SdlHost::SdlHost(bool shared) : m_shared(shared) {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
    m_screen_w = mode.w;
    m_screen_h = mode.h;
  }
  m_desktop = {0, 0, m_screen_w, m_screen_h};
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect b;
    if (SDL_GetDisplayBounds(i, &b) != 0) continue;
    m_desktop = {std::min(m_desktop.left, b.x), std::min(m_desktop.top, b.y), std::max(m_desktop.right, b.x + b.w),
                 std::max(m_desktop.bottom, b.y + b.h)};
  }
  SDL_StartTextInput();
}

void SdlHost::attach(Host& host) {
  Backend::attach(host);
  // Until the first mouse event: the pointer where the window system has it now.
  int x = 0, y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  owner().input_mouse_move({x, y});
  if (!m_shared) SDL_StartTextInput();  // a program's own choice stays
  install_filter();
}

SdlHost::~SdlHost() {
  while (!m_windows.empty()) destroy(m_windows.size() - 1);
  SDL_EventFilter current = nullptr;
  void* data = nullptr;
  if (SDL_GetEventFilter(&current, &data) && current == &SdlHost::filter && data == this)
    SDL_SetEventFilter(m_prev_filter, m_prev_filter_data);
  if (m_shared) return;  // the program's video: it stops it
  SDL_StopTextInput();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// ---------------------------------------------------------------- the event filter

namespace {
Uint32 window_id_of(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN: case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTEDITING: return e.edit.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    case SDL_DROPFILE: case SDL_DROPTEXT: case SDL_DROPBEGIN: case SDL_DROPCOMPLETE: return e.drop.windowID;
    default: return 0;
  }
}

bool is_input(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN: case SDL_KEYUP: case SDL_TEXTEDITING: case SDL_TEXTINPUT:
    case SDL_MOUSEMOTION: case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN: case SDL_FINGERUP: case SDL_FINGERMOTION:
      return true;
    default:
      return false;
  }
}
}  // namespace

void SdlHost::install_filter() {
  SDL_EventFilter current = nullptr;
  void* data = nullptr;
  if (!SDL_GetEventFilter(&current, &data)) current = nullptr, data = nullptr;
  if (current == &SdlHost::filter && data == this) return;
  // The program set a filter of its own since: it runs after ours from now on.
  m_prev_filter = current;
  m_prev_filter_data = data;
  SDL_SetEventFilter(&SdlHost::filter, this);
}

bool SdlHost::ours(const SDL_Event& e) {
  const Uint32 id = window_id_of(e);
  const std::uint64_t pressed = cover_event_window(e);
  std::lock_guard<std::mutex> g(m_queue_lock);
  if (pressed) return std::find(m_covers.begin(), m_covers.end(), pressed) != m_covers.end();
  return id != 0 && std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end();
}

int SDLCALL SdlHost::filter(void* self, SDL_Event* e) {
  auto* h = static_cast<SdlHost*>(self);
  if (h->ours(*e)) {
    {
      std::lock_guard<std::mutex> g(h->m_queue_lock);
      h->m_taken.push_back(*e);
    }
    h->owner().wake_event_fd();
    // SDL's own watchers (the renderer behind an OpenGL-backed window surface follows the
    // window's size through them) see only what passes: window events pass, and their queued
    // copies are taken off again when the library drains its events. A close request never
    // reaches the program, which might take it for its own.
    return e->type == SDL_WINDOWEVENT && e->window.event != SDL_WINDOWEVENT_CLOSE ? 1 : 0;
  }
  // Nobody else reads the queue, or the program's windows are blocked by a modal box.
  if (!h->m_shared) return 0;
  if (h->m_blocking.load() && is_input(*e)) return 0;
  if (e->type == SDL_SYSWMEVENT && h->m_syswm_before != SDL_ENABLE) return 0;  // turned on for the covers
  return h->m_prev_filter ? h->m_prev_filter(h->m_prev_filter_data, e) : 1;
}

std::string SdlHost::clipboard_get_text() {
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

// ---------------------------------------------------------------- windows

SdlHost::Window* SdlHost::window_for(Handle form) {
  for (auto& w : m_windows)
    if (w->form == form) return w.get();
  return nullptr;
}

SDL_Window* SdlHost::sdl_window_of(Handle form) const {
  for (const auto& w : m_windows)
    if (w->form == form) return w->sdl;
  return nullptr;
}

SdlHost::Window* SdlHost::window_by_id(Uint32 id) {
  for (auto& w : m_windows)
    if (w->id == id) return w.get();
  return nullptr;
}

Form* SdlHost::form_of(const Window& w) const { return dynamic_cast<Form*>(owner().widget(w.form)); }

void SdlHost::destroy(std::size_t index) {
  Window& w = *m_windows[index];
  if (w.cover) {
    uncover_window(w.sdl, w.cover, w.covered, w.listened);
    std::lock_guard<std::mutex> g(m_queue_lock);
    for (const std::uint64_t id : {w.cover, w.covered}) {
      const auto it = std::find(m_covers.begin(), m_covers.end(), id);
      if (it != m_covers.end()) m_covers.erase(it);
    }
    if (m_covers.empty()) SDL_EventState(SDL_SYSWMEVENT, m_syswm_before);
  }
  {
    std::lock_guard<std::mutex> g(m_queue_lock);
    m_ids.erase(std::remove(m_ids.begin(), m_ids.end(), m_windows[index]->id), m_ids.end());
  }
  SDL_DestroyWindow(m_windows[index]->sdl);
  m_windows.erase(m_windows.begin() + std::ptrdiff_t(index));
}

void SdlHost::update_frame(SDL_Window* sdl) {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(sdl, &top, &left, &bottom, &right) == 0) m_frame = {left, top, right, bottom};
}

void SdlHost::form_shown(Form& f) {
  if (window_for(f.hWnd())) return;
  const Point origin = owner().client_origin(f);
  SDL_Window* sdl = SDL_CreateWindow(f.Caption().c_str(), origin.x, origin.y, std::max(1, f.client_width()),
                                     std::max(1, f.client_height()), SDL_WINDOW_HIDDEN);
  if (!sdl) return;  // the form stays without a window: it still works, unseen
  if (f.native_parent) set_transient_for(sdl, f.native_parent);
  if (f.modal())
    if (Form* active = owner().active_form(); active && active != &f)
      if (SDL_Window* o = sdl_window_of(active->hWnd())) SDL_SetWindowModalFor(sdl, o);
  m_windows.emplace_back(std::make_unique<Window>(Window{f.hWnd(), sdl, SDL_GetWindowID(sdl), {}, f.Caption()}));
  m_windows.back()->native = native_id_of(sdl);
  std::lock_guard<std::mutex> g(m_queue_lock);
  m_ids.push_back(m_windows.back()->id);
}

void SdlHost::form_revealed(Form& f) {
  Window* w = window_for(f.hWnd());
  if (!w) return;
  sync_geometry(*w, f);  // where its first activation put it
  // With an OpenGL-backed surface SDL makes the window anew at its first surface: that happens
  // here, while it is still hidden and has its size, so nobody sees the first one.
  if (SDL_GetWindowSurface(w->sdl))
    if (const std::uint64_t native = native_id_of(w->sdl); native != w->native) window_made_anew(*w, f, native);
  SDL_ShowWindow(w->sdl);
  update_frame(w->sdl);
  sync_geometry(*w, f);  // the frame may be known only now
  present(*w, f, now_ms());
  if (f.modal() && f.native_parent && !w->cover) cover_parent(*w, f.native_parent);
}

// While the box is modal the program's window gets no clicks: its toolkit would deliver them
// at once from the idle handler's loop, or all together once the box has closed. A press on
// the cover brings the box to the front instead.
void SdlHost::cover_parent(Window& w, std::uint64_t parent) {
  const Uint8 before = SDL_EventState(SDL_SYSWMEVENT, SDL_QUERY);
  w.cover = cover_window(w.sdl, parent, w.listened);
  if (!w.cover) return;
  w.covered = parent;
  std::lock_guard<std::mutex> g(m_queue_lock);
  if (m_covers.empty()) m_syswm_before = before;
  m_covers.push_back(w.cover);
  m_covers.push_back(parent);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void SdlHost::form_took_over(Form& f) {
  // Without a window manager nobody hands the keyboard back to the owner of a closed dialog.
  if (Window* w = window_for(f.hWnd())) {
    SDL_RaiseWindow(w->sdl);
    SDL_SetWindowInputFocus(w->sdl);
  }
}

void SdlHost::form_hidden(Form& f) {
  for (std::size_t i = 0; i < m_windows.size(); ++i)
    if (m_windows[i]->form == f.hWnd()) return destroy(i);
}

void SdlHost::form_moved(Form& f) {
  if (m_adopting) return;
  Window* w = window_for(f.hWnd());
  if (!w) return;
  sync_geometry(*w, f);
  if (w->off_desktop) w->dirty = true;  // it may have come into sight
}

void SdlHost::invalidated(Form& f) {
  if (Window* w = window_for(f.hWnd())) w->dirty = true;
}

void SdlHost::sync_geometry(Window& w, Form& f) {
  const Point origin = owner().client_origin(f);
  int x = 0, y = 0;
  SDL_GetWindowPosition(w.sdl, &x, &y);
  if (x != origin.x || y != origin.y) SDL_SetWindowPosition(w.sdl, origin.x, origin.y);
  const int cw = std::max(1, f.client_width()), ch = std::max(1, f.client_height());
  int ww = 0, wh = 0;
  SDL_GetWindowSize(w.sdl, &ww, &wh);
  if (ww != cw || wh != ch) {
    SDL_SetWindowSize(w.sdl, cw, ch);
    w.shown = Picture();  // a new surface: everything again
    w.dirty = true;
  }
}

// The form follows a window the user (or the window manager) moved. SDL's current position
// is the latest one even while older move events are still queued.
void SdlHost::adopt_position(Window& w, Form& f) {
  int x = 0, y = 0;
  SDL_GetWindowPosition(w.sdl, &x, &y);
  const Point origin = owner().client_origin(f);
  if (x == origin.x && y == origin.y) return;
  m_adopting = true;
  f.SetFormLeft(float((x - m_frame.left) * TwipsPerPixel));
  f.SetFormTop(float((y - m_frame.top) * TwipsPerPixel));
  m_adopting = false;
}

// ---------------------------------------------------------------- presenting

void SdlHost::present() {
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
}

void SdlHost::present(Window& w, Form& f, std::uint64_t now) {
  if (f.Caption() != w.title) {
    w.title = f.Caption();
    SDL_SetWindowTitle(w.sdl, w.title.c_str());
  }
  sync_geometry(w, f);
  // A box composes itself off the desktop before it is centred: composing and sending the
  // pixels of a window nobody can see (often as large as the screen then) is wasted.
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
  if (!w.dirty && now < w.composed_at + kRecheckMs) {
    w.recheck = true;
    return;
  }
  w.dirty = false;
  w.recheck = false;
  w.composed_at = now;
  Picture pic = f.render(false);
  SDL_Surface* surface = SDL_GetWindowSurface(w.sdl);
  if (!surface) return;
  if (const std::uint64_t native = native_id_of(w.sdl); native != w.native) window_made_anew(w, f, native);
  if (surface->w != w.shown.Width() || surface->h != w.shown.Height()) {
    w.shown = Picture();
    // An OpenGL-backed window surface draws through a renderer that learns of a new size
    // only from a resize SDL did not start itself: its viewport would stay at the first size.
    if (SDL_Renderer* r = SDL_GetRenderer(w.sdl)) SDL_RenderSetViewport(r, nullptr);
  }
  auto box = changed_bounds(w.shown, pic);
  if (!box || box->width() <= 0 || box->height() <= 0) return;
  copy_to_surface(pic, *box, *surface);
  SDL_Rect r{box->left, box->top, box->width(), box->height()};
  SDL_UpdateWindowSurfaceRects(w.sdl, &r, 1);
  w.shown = std::move(pic);
}

// With an OpenGL-backed window surface (SDL's choice, or a program's, made once per process)
// SDL makes the window anew at its first surface: the new one starts where SDL last heard the
// old one was, which may be off the desktop still, and has lost its transient hint.
void SdlHost::window_made_anew(Window& w, Form& f, std::uint64_t native) {
  w.native = native;
  const Point origin = owner().client_origin(f);
  SDL_SetWindowPosition(w.sdl, origin.x, origin.y);
  // The window manager may still put the new window where the old one started and tell
  // SDL so: that move is the manager's, not the user's, and the form does not follow it.
  w.replacing = kReplaceTries;
  if (f.native_parent) set_transient_for(w.sdl, f.native_parent);
  w.shown = Picture();
}

bool SdlHost::off_desktop(Form& f) const {
  const Point origin = owner().client_origin(f);
  const Rect r{origin.x, origin.y, origin.x + f.client_width(), origin.y + f.client_height()};
  return r.right <= m_desktop.left || r.left >= m_desktop.right || r.bottom <= m_desktop.top ||
         r.top >= m_desktop.bottom;
}

// ---------------------------------------------------------------- loop

int SdlHost::wait_limit(std::optional<std::uint64_t> next_due) {
  const std::uint64_t now = now_ms();
  // The program's idle handler runs once per round. Its loop's timers fire late by as much
  // as the library sleeps, and GLib's timeouts count from when they last ran, so lateness adds
  // up: a short sleep keeps a program's 50 ms ticker within a few per cent.
  std::uint64_t limit = owner().has_idle_handler() ? kIdleSleepMs : kMaxWaitMs;
  {
    std::lock_guard<std::mutex> g(m_queue_lock);
    if (!m_taken.empty()) return 0;
  }
  if (next_due) {
    const std::uint64_t due = std::max(*next_due, m_timer_round_at + kTimerResolutionMs);
    limit = due > now ? std::min(limit, due - now) : 0;
  }
  for (const auto& w : m_windows) {
    if (w->dirty) return 0;
    const std::uint64_t recheck_at = w->composed_at + kRecheckMs;
    if (w->recheck) limit = std::min(limit, recheck_at > now ? recheck_at - now : 0);
  }
  return int(limit);
}

bool SdlHost::wait(std::optional<std::uint64_t> next_due) {
  m_audio.close_when_idle(now_ms());
  const int limit = wait_limit(next_due);
  if (limit <= 0) {
    if (next_due && *next_due <= now_ms()) m_timer_round_at = now_ms();
    return true;
  }
  if (!m_native_wait.attached() && !m_windows.empty()) m_native_wait.attach(m_windows.front()->sdl);
  if (m_native_wait.attached()) {
    // The queue itself holds only the program's events: the filter takes the library's.
    if (m_native_wait.wait(limit))
      m_pumped_at = 0;  // input: pump now
    pump();
  } else if (m_shared) {
    SDL_Delay(Uint32(std::min(limit, kIdleIntervalMs)));  // the queue holds the program's events
    pump();
  } else {
    SDL_WaitEventTimeout(nullptr, limit);  // the filter took the library's events off the queue
    pump();
  }
  if (next_due && *next_due <= now_ms()) m_timer_round_at = now_ms();
  return true;  // a window is open while anyone waits here: never give up the loop
}

void SdlHost::pump() {
  // One read of the connection, then the queue: SDL_PollEvent would read it again per event.
  // Reading costs several system calls even with nothing there, so a loop woken by a timer
  // only looks whether there is input.
  const std::uint64_t now = now_ms();
  m_blocking = owner().modal_form() != nullptr;
  install_filter();
  if (m_native_wait.attached() && now < m_pumped_at + kPumpAnywayMs && !m_native_wait.pending()) {
    drain_events();
    return;
  }
  SDL_PumpEvents();
  m_pumped_at = now;
  drain_events();
}

int SDLCALL SdlHost::drop_ours(void* self, SDL_Event* e) {
  auto* h = static_cast<SdlHost*>(self);
  return h->m_shared && !h->ours(*e) ? 1 : 0;
}

void SdlHost::drain_events() {
  SDL_FilterEvents(&SdlHost::drop_ours, this);  // the copies that passed for SDL's watchers
  std::vector<SDL_Event> batch;
  {
    std::lock_guard<std::mutex> g(m_queue_lock);
    batch.swap(m_taken);
  }
  for (const SDL_Event& e : batch) handle(e);
}

Point SdlHost::to_screen(Uint32 window_id, int x, int y) {
  Window* w = window_by_id(window_id);
  if (!w) return {x, y};
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(w->sdl, &wx, &wy);
  return {wx + x, wy + y};
}

void SdlHost::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (window_by_id(e.motion.windowID)) owner().input_mouse_move(to_screen(e.motion.windowID, e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (int b = mouse_button_of(e.button.button); b && window_by_id(e.button.windowID))
        owner().input_mouse_button(b, e.type == SDL_MOUSEBUTTONDOWN, to_screen(e.button.windowID, e.button.x, e.button.y));
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      handle_key(e.key);
      break;
    case SDL_TEXTINPUT:
      if (!text_suppressed_by(m_key_mods)) owner().input_text(e.text.text);
      break;
    case SDL_WINDOWEVENT:
      handle_window(e.window);
      break;
    case SDL_SYSWMEVENT:  // a press on the cover, or the covered window got the keyboard
      if (Form* modal = owner().modal_form())
        if (SDL_Window* m = sdl_window_of(modal->hWnd()); m && now_ms() >= m_refocused_at + kRefocusMs) {
          m_refocused_at = now_ms();  // a manager that insists on the parent is not fought
          SDL_RaiseWindow(m);
          SDL_SetWindowInputFocus(m);
        }
      break;
    default:
      break;  // SDL_QUIT among them: only the forms decide when the program ends
  }
}

void SdlHost::handle_key(const SDL_KeyboardEvent& e) {
  // The text of a key follows its key event; SDL's own modifier state may be ahead by then.
  m_key_mods = SDL_Keymod(e.keysym.mod);
  if (e.repeat && is_modifier_key(e.keysym.sym)) return;
  if (int vkey = virtual_key_of(e.keysym.sym)) owner().input_key(vkey, e.state == SDL_PRESSED);
}

void SdlHost::handle_window(const SDL_WindowEvent& e) {
  Window* w = window_by_id(e.windowID);
  Form* f = w ? form_of(*w) : nullptr;
  if (!f) return;
  Form* modal = owner().modal_form();
  const bool blocked_form = modal && modal != f;
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (blocked_form) {
        if (SDL_Window* m = sdl_window_of(modal->hWnd())) SDL_RaiseWindow(m);
      } else if (e.event == SDL_WINDOWEVENT_CLOSE) {
        f->request_close();  // may destroy the window: w is not used after this
      } else {
        owner().activate(f);
      }
      break;
    case SDL_WINDOWEVENT_MOVED:
      if (w->replacing > 0) {
        const Point origin = owner().client_origin(*f);
        if (e.data1 == origin.x && e.data2 == origin.y) w->replacing = 0;
        else if (--w->replacing >= 0) SDL_SetWindowPosition(w->sdl, origin.x, origin.y);
        break;
      }
      adopt_position(*w, *f);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      w->shown = Picture();  // the window system lost the pixels or the surface is new
      w->dirty = true;
      break;
    default:
      break;
  }
}

int SdlHost::native_fd() {
  if (!m_native_wait.attached()) {
    if (!m_windows.empty()) {
      m_native_wait.attach(m_windows.front()->sdl);
    } else if (SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN)) {
      m_native_wait.attach(probe);  // the connection outlives the window
      SDL_DestroyWindow(probe);
    }
  }
  return m_native_wait.fd();
}

int SdlHost::work_in_ms(std::optional<std::uint64_t> next_due) {
  // Input already read off the connection (by SDL or by the program's own loop) waits in
  // Xlib's queue, where the descriptor cannot see it.
  if (m_native_wait.attached() && m_native_wait.wait(0)) return 0;
  return wait_limit(next_due);
}

// ---------------------------------------------------------------- sound

void SdlHost::play(SoundRecord& sound) {
  // The record says what the user heard: nothing, when the sound did not decode or no
  // device opened.
  if (!m_audio.play(sound.bytes, now_ms())) sound.played = false;
}

// ---------------------------------------------------------------- entry points

// A process without libSDL2 loaded runs no SDL video: asking would load it.
bool sdl_video_in_use() { return sdl_loaded_already() && sdl_available() && SDL_WasInit(SDL_INIT_VIDEO) != 0; }

std::unique_ptr<Host> make_sdl_host() {
  if (!sdl_available()) return nullptr;
  if (sdl_video_in_use()) {
    // The program's own SDL: used as it is set up, its hints and its text input untouched.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) return nullptr;
    return std::make_unique<Host>(std::make_unique<SdlHost>(true));
  }
  // The X shared-memory framebuffer instead of an OpenGL-backed one: the first frame appears
  // about 50 ms sooner and nothing waits for a GPU.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Ctrl+C and kill end the program as usual instead of becoming an SDL_QUIT nobody reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A click on an inactive window acts at once, as on the platform; a dialog box does not
  // keep the screen saver away.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (std::getenv("DISPLAY")) filter_stale_wakeup_errors();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::make_unique<Host>(std::make_unique<SdlHost>(false));
}

std::uint64_t parent_from_sdl(void* window) {
  if (!window || !sdl_available()) return 0;
  return native_id_of(static_cast<SDL_Window*>(window)); }

std::uint64_t sdl_native_window_id(const Form& form) {
  auto* h = dynamic_cast<SdlHost*>(&host().backend());
  return h ? native_id_of(h->sdl_window_of(form.hWnd())) : 0;
}

}  // namespace vl::host
