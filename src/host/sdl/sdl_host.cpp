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
//  [ ] mouse wheel, double clicks as such, cursor shapes, high-DPI scaling, minimising
#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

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
  SdlHost();
  ~SdlHost() override;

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
  SdlAudio m_audio;
};

// ---------------------------------------------------------------- set-up

SdlHost::SdlHost() {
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
}

SdlHost::~SdlHost() {
  while (!m_windows.empty()) destroy(m_windows.size() - 1);
  SDL_StopTextInput();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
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
  if (f.modal())
    if (Form* active = owner().active_form(); active && active != &f)
      if (SDL_Window* o = sdl_window_of(active->hWnd())) SDL_SetWindowModalFor(sdl, o);
  m_windows.emplace_back(std::make_unique<Window>(Window{f.hWnd(), sdl, SDL_GetWindowID(sdl), {}, f.Caption()}));
}

void SdlHost::form_revealed(Form& f) {
  Window* w = window_for(f.hWnd());
  if (!w) return;
  sync_geometry(*w, f);  // where its first activation put it
  SDL_ShowWindow(w->sdl);
  update_frame(w->sdl);
  sync_geometry(*w, f);  // the frame may be known only now
  present(*w, f, now_ms());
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
  if (surface->w != w.shown.Width() || surface->h != w.shown.Height()) w.shown = Picture();
  auto box = changed_bounds(w.shown, pic);
  if (!box || box->width() <= 0 || box->height() <= 0) return;
  copy_to_surface(pic, *box, *surface);
  SDL_Rect r{box->left, box->top, box->width(), box->height()};
  SDL_UpdateWindowSurfaceRects(w.sdl, &r, 1);
  w.shown = std::move(pic);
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
  std::uint64_t limit = kMaxWaitMs;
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
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_FALSE && m_native_wait.wait(limit))
      m_pumped_at = 0;  // input: pump now
    pump();
  } else {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, limit)) handle(e);
  }
  if (next_due && *next_due <= now_ms()) m_timer_round_at = now_ms();
  return true;  // a window is open while anyone waits here: never give up the loop
}

void SdlHost::pump() {
  // One read of the connection, then the queue: SDL_PollEvent would read it again per event.
  // Reading costs several system calls even with nothing there, so a loop woken by a timer
  // only looks whether there is input.
  const std::uint64_t now = now_ms();
  if (m_native_wait.attached() && now < m_pumped_at + kPumpAnywayMs && !m_native_wait.pending()) {
    drain_events();
    return;
  }
  SDL_PumpEvents();
  m_pumped_at = now;
  drain_events();
}

void SdlHost::drain_events() {
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(e);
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

// ---------------------------------------------------------------- sound

void SdlHost::play(SoundRecord& sound) {
  // The record says what the user heard: nothing, when the sound did not decode or no
  // device opened.
  if (!m_audio.play(sound.bytes, now_ms())) sound.played = false;
}

// ---------------------------------------------------------------- entry points

std::unique_ptr<Host> make_sdl_host() {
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
  return std::make_unique<Host>(std::make_unique<SdlHost>());
}

std::uint64_t native_window_id(const Form& form) {
  auto* h = dynamic_cast<SdlHost*>(&host().backend());
  return h ? native_id_of(h->sdl_window_of(form.hWnd())) : 0;
}

}  // namespace vl::host
