// The SDL2 back end: every shown form is a top-level window of the window system.
//
// Supports:
//  [x] one SDL window per shown form, made once the form's first activation has composed it:
//      created at its final size and place, its first frame drawn, then mapped, so the window
//      manager sees one window that neither moves nor resizes while the form composes itself;
//      destroyed when the form is hidden or unloaded
//  [x] a dialog for the window manager: window type dialog, the form's icon, transient for its
//      owner or the host program's parent window, no close button without a close command
//      (Motif hints, honoured by most window managers; the close stays refused elsewhere), and
//      a window that would lie exactly on another of the program's windows moves down and right
//  [x] centring over the parent window, else on the display that holds the pointer
//  [x] a scale factor 1 to 4 in quarters (VL_SCALE, GDK_SCALE, the X resource Xft.dpi): the
//      form lays out in box pixels and draws at the device scale too (drawing_surface.h), and
//      its device raster is presented; the library sees a screen of the physical size divided
//      by the scale, and input is mapped back to the box pixel under the pointer. On Wayland
//      the scale is the output's buffer scale (a whole number; the largest of the outputs when
//      the program starts): the window is sized in the compositor's logical pixels, one per box
//      pixel, and its buffer holds the device raster through a renderer, one buffer pixel per
//      device pixel. VL_SCALE on Wayland draws at that scale instead and lets the compositor
//      enlarge the window for its output as it likes. The fractional-scale protocol is not used:
//      SDL 2.26 does not take part in it (a compositor that scales by 1.5 asks for buffers of
//      scale 2 and shrinks them)
//  [x] the window manager's frame: frame() reports SDL's border sizes (0 without a window
//      manager), the form's outer position is the frame's, the window's the client area's
//  [x] caption as window title, updated when it changes; size and position follow the form;
//      a window moved by the user moves the form
//  [x] software presenting of form.render_device(false) into the window surface; only the bounding
//      box of changed pixels is sent, nothing when no pixel changed
//  [x] a window moved wholly off the desktop is neither composed nor sent until it moves back
//      into sight
//  [x] mouse moves and buttons (left, right, middle) in exact screen coordinates (window
//      position plus event position; SDL's global mouse state is stale under Xvfb)
//  [x] keys as the platform's virtual key codes (letters, digits, editing keys, arrows, F1 to
//      F12, the modifiers left and right), auto-repeat of modifiers dropped
//  [x] typed text through SDL's text input (dead keys, umlauts, input methods); dropped while
//      Ctrl or Alt is held, since then keys are commands. Text input is on only while a text
//      field has the focus (an input method composes nothing on a button row); its rectangle,
//      where the method puts its candidates, is the focused field's caret; the text the method
//      composes shows in the field at the caret, underlined, until it is committed
//  [x] a screen reader hears every key first (X keysym, key code and modifiers, as the
//      desktop's toolkits tell keys); a key it claims, with its release and its text, goes no
//      further
//  [x] the title bar's close button: the form's close command (refused when it was removed);
//      Alt+F4 reaches the host as keys
//  [x] modal forms: marked modal for their owner; focus on a blocked window raises the modal one
//  [x] real clock; the loop sleeps on the window system's connection until the next event or
//      due timer (no time limit when nothing is due, so an untouched idle window never wakes;
//      for a second after an event every kHeldBackPollMs, for what SDL holds back); timers fire at
//      most every kTimerResolutionMs, as the platform's timers do, so a 1 ms polling timer
//      costs 64 wake-ups a second, not a thousand; input wakes the loop at once
//  [x] screen size of the desktop, clipboard text and the primary selection (from SDL 2.26),
//      WAVE sounds through SDL audio (dummy driver when no device opens; silent on anything
//      that does not decode); a sound asked for while a form composes itself starts once its
//      first frame is on screen
//  [x] a program that already runs SDL's video: the library uses it as it is (no second
//      start, no hints changed, not stopped at exit); events for the program's windows stay
//      in SDL's queue for the program, while a modal box is open without their input (the
//      program's windows get no clicks or keys then, and none replay later); events for the
//      library's windows never reach the program (an event filter, chained to the program's)
//  [x] a parent window given by its X11 id: the box is transient for it and centred over it
//  [x] the event descriptor watches the window system's connection; events that the program's
//      own loop read off it for the library's windows make the descriptor readable at once
//  [x] mouse wheel
//  [ ] double clicks as such, cursor shapes, minimising
#include "host/sdl/sdl_host.h"
#include "host/system/environment.h"

#include "host/sdl/sdl_dyn.h"

#include <algorithm>
#include <atomic>
#include <bitset>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "host/audio/sdl_audio.h"
#include "host/scale.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/sdl_native.h"
#include "host/sdl/sdl_present.h"
#include "host/window_backend.h"
#include "host/x11/x11_hints.h"

namespace vl::host {

namespace {
// SDL's pump also does work of its own (focus changes it holds back, an input method's
// answers): with no input on the connection it still runs this often.
constexpr std::uint64_t kPumpAnywayMs = 50;
// How often the library moves a window that SDL made anew back where the form is, against a
// window manager that places it where the old one started.
constexpr int kReplaceTries = 5;
// How often the loop looks at the accessibility bus where it cannot sleep on it (Wayland).
constexpr int kBusPollMs = 20;
// How often the loop pumps while a key is held on Wayland, where SDL makes the key's repeats
// when it pumps (the compositor's rate is 25 per second and up).
constexpr int kKeyRepeatPollMs = 10;
// SDL holds some of its events back to deliver them in a later pump (a focus change comes
// 200 ms after the server's, when no other took it back): for a while after any event the
// loop wakes this often to let SDL hand them over, then sleeps until input.
constexpr int kHeldBackPollMs = 250;
constexpr std::uint64_t kHeldBackWhileMs = 1000;
// Where the loop cannot sleep on the connection (SDL's own wait, or the program's queue) it
// looks at least this often; while the audio device is open, so that it closes when quiet.
constexpr int kUnwatchedPollMs = 500;
constexpr int kAudioPollMs = 1000;
constexpr int kFallbackScreenW = 1024, kFallbackScreenH = 768;
// The size of the hidden window that asks SDL for Wayland's buffer scale (logical pixels).
constexpr int kScaleProbeSize = 16;
bool on_wayland() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "wayland") == 0;
}

bool vl_scale_set() {
  const char* v = vl::host::caller_env("VL_SCALE");
  return v && *v;
}

// The buffer scale SDL gives a high-density window on Wayland: what a window made now would
// get, the largest scale of the outputs (a hidden window has no buffer yet and costs little).
int wayland_buffer_scale() {
  auto size_in_pixels = sdl_api().GetWindowSizeInPixels;
  if (!size_in_pixels) return 1;
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, kScaleProbeSize, kScaleProbeSize,
                                       SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!probe) return 1;
  int w = 0, h = 0;
  size_in_pixels(probe, &w, &h);
  SDL_DestroyWindow(probe);
  return std::clamp(w / kScaleProbeSize, 1, int(kMaxDisplayScale));
}

// The scale factor of the desktop, for the screen the program starts on. On Wayland only
// VL_SCALE counts here: without it the output's buffer scale holds (wayland_buffer_scale).
double desktop_scale() {
  if (on_wayland()) return vl_scale_set() ? std::max(1.0, scale_from_environment()) : 1;
  if (double s = scale_from_environment(); s >= 1) return s;
  if (auto dpi = x11::xft_dpi(x11::display_resources())) return x11::scale_for_dpi(*dpi);
  return 1;
}

// The picture as an SDL surface with alpha: the mask's black pixels are the opaque ones.
SDL_Surface* icon_surface(const Picture& icon, const Picture* mask) {
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormat(0, icon.Width(), icon.Height(), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  for (int y = 0; y < icon.Height(); ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                          std::size_t(y) * std::size_t(s->pitch));
    for (int x = 0; x < icon.Width(); ++x) {
      const Color c = icon.at(x, y);
      const bool opaque =
          !mask || (mask->Width() == icon.Width() && mask->Height() == icon.Height() &&
                    (mask->at(x, y) & 0xFFFFFF) == 0);
      row[x] = (opaque ? 0xFF000000u : 0u) | (Uint32(red_of(c)) << 16) |
               (Uint32(green_of(c)) << 8) | Uint32(blue_of(c));
    }
  }
  return s;
}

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
class SdlHost final : public WindowBackend {
 public:
  explicit SdlHost(bool shared);
  ~SdlHost() override;

  const char* name() const override { return "sdl"; }
  void attach(Host& host) override;

  std::uint64_t now_ms() const override { return SDL_GetTicks64() - m_start; }
  int screen_width() const override { return m_screen_w; }
  int screen_height() const override { return m_screen_h; }
  Rect centring_area(const Form& f) const override;

  void clipboard_clear() override { SDL_SetClipboardText(""); }
  void clipboard_set_text(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }
  void primary_set_text(const std::string& text) override;
  std::string primary_get_text() override;
  std::string clipboard_get_text() override;

  SDL_Window* sdl_window_of(Handle form) const;

  void form_hidden(Form& f) override;
  void pump() override;
  void play(SoundRecord& sound) override;
  int native_fd() override;

 private:
  // A shown form; its SDL window exists from the reveal on.
  struct SdlWindow : Window {
    SDL_Window* sdl = nullptr;
    Uint32 id = 0;
    bool exposed = false;       // the window system has shown it at least once
    std::uint64_t cover = 0;    // laid over the program's parent window while this box is modal
    std::uint64_t covered = 0;  // that parent window
    long listened = 0;          // what the library's connection listened for on it before
    std::uint64_t native = 0;   // the window system's window behind it
    int replacing = 0;          // moves the library still insists on after SDL made it anew
    // Wayland at a buffer scale above 1: the device pixels go to the window through a texture
    // (the window surface has the logical size there, and SDL would enlarge it).
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int texture_w = 0, texture_h = 0;
  };
  static SdlWindow& of(Window& w) { return static_cast<SdlWindow&>(w); }
  static const SdlWindow& of(const Window& w) { return static_cast<const SdlWindow&>(w); }

  // The window system's calls of the window policy.
  std::unique_ptr<Window> new_window() override { return std::make_unique<SdlWindow>(); }
  bool make(Window& w, Form& f) override;
  void map(Window& w, Form& f) override;
  void configure(Window& w, Form& f, bool move, bool resize) override;
  void set_title(Window& w) override;
  bool begin_frame(Window& w, Form& f) override;
  void put_pixels(Window& w, const Picture& pic, const Rect& box) override;
  void put_areas(Window& w, const Picture& pic, const std::vector<Rect>& boxes) override;
  void frame_sent(Window& w, Form& f) override;
  void unmake(Window& w) override;
  void raise(Window& w) override;
  std::vector<Point> other_boxes(Window& w) override;
  void revealed(Window& w, Form& f) override;
  bool events_waiting() override;
  bool events_ready() override;
  void sleep(int ms) override;
  void before_wait() override { m_audio.close_when_idle(now_ms()); }
  int longest_sleep() override;
  void after_present() override { follow_caret(); }
  void text_focus(bool on) override;
  void follow_caret();

  SdlWindow* window_by_id(Uint32 id);
  void update_frame(SDL_Window* sdl);
  void set_dialog_hints(SdlWindow& w, Form& f);
  void set_icon(SdlWindow& w, Form& f);
  void render(SdlWindow& w, const Picture& pic, const std::vector<Rect>& boxes);
  void play_held_sound();

  void handle(const SDL_Event& e, const SDL_Event* next);
  void handle_window(const SDL_WindowEvent& e);
  void handle_key(const SDL_KeyboardEvent& e, const SDL_Event* next);
  bool screen_reader_claims(const SDL_KeyboardEvent& e, const SDL_Event* next);
  void adopt_window_position(SdlWindow& w, Form& f);
  Point to_screen(Uint32 window_id, int x, int y);

  // Box pixels to SDL's window coordinates and back. They are device pixels, except on a
  // Wayland output of a buffer scale above 1, where they are the compositor's logical pixels,
  // m_points device pixels each.
  int to_window(long long v) const { return to_device(v) / m_points; }
  int from_window(long long p) const { return to_box(p * m_points); }
  bool through_renderer() const { return m_points > 1; }
  int m_points = 1;

  std::uint64_t m_start = SDL_GetTicks64();
  int m_screen_w = kFallbackScreenW, m_screen_h = kFallbackScreenH;
  SDL_Keymod m_key_mods = KMOD_NONE;         // modifiers at the latest key event, for its text
  std::vector<SDL_Keycode> m_keys_down;      // held keys, whose repeats SDL makes as it pumps
  bool m_altgr = false;                      // the latest key typed the right Alt key's third level
  bool m_right_alt_sent = false;             // the form was told that right Alt is down (it is Alt)
  std::bitset<SDL_NUM_SCANCODES> m_claimed;  // keys whose press a screen reader claimed
  bool m_drop_text = false;                  // a claimed press's text is still to come
  bool m_text_input_on = false;              // turned on for a focused text field
  bool m_program_text_input = false;         // a program sharing SDL had it on before
  SDL_Rect m_input_rect{0, 0, 0, 0};         // the text input rectangle last given to SDL
  NativeWait m_native_wait;
  std::uint64_t m_pumped_at = 0;  // when SDL last read the connection
  std::uint64_t m_event_at = 0;   // when SDL last handed over an event
  void drain_events();
  bool repeating_keys() const;
  void cover_parent(SdlWindow& w, std::uint64_t parent);
  void window_made_anew(SdlWindow& w, Form& f, std::uint64_t native);
  SdlAudio m_audio;
  std::vector<std::uint8_t> m_held_sound;  // a WAVE file waiting for a form's first frame

  // The event filter: takes the library's events off SDL's queue (and, while a modal box is
  // open, the program's input), hands the rest to the filter the program had installed.
  static int SDLCALL filter(void* self, SDL_Event* e);
  static int SDLCALL drop_ours(void* self, SDL_Event* e);
  bool ours(const SDL_Event& e);
  void install_filter();
  const bool m_shared;  // the program started SDL's video before the library
  SDL_EventFilter m_prev_filter = nullptr;
  void* m_prev_filter_data = nullptr;
  std::mutex m_queue_lock;    // the filter runs on whichever thread pushes an event
  std::vector<Uint32> m_ids;  // the library's window ids, for the filter
  std::vector<std::uint64_t>
      m_covers;  // the input covers over the program's windows, and those windows
  Uint8 m_syswm_before = SDL_DISABLE;  // the program's choice of SDL_SYSWMEVENT
  std::vector<SDL_Event> m_taken;
  std::atomic<bool> m_blocking{false};  // a modal box is open
};

// ---------------------------------------------------------------- set-up

SdlHost::SdlHost(bool shared) : m_shared(shared) {
  if (on_wayland() && !vl_scale_set()) m_points = wayland_buffer_scale();
  set_scale(through_renderer() ? m_points : desktop_scale());
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
    m_screen_w = from_window(mode.w);
    m_screen_h = from_window(mode.h);
  }
  m_desktop = {0, 0, m_screen_w, m_screen_h};
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect b;
    if (SDL_GetDisplayBounds(i, &b) != 0) continue;
    m_desktop = {std::min(m_desktop.left, from_window(b.x)),
                 std::min(m_desktop.top, from_window(b.y)),
                 std::max(m_desktop.right, from_window(b.x + b.w)),
                 std::max(m_desktop.bottom, from_window(b.y + b.h))};
  }
}

void SdlHost::attach(Host& host) {
  Backend::attach(host);
  // Until the first mouse event: the pointer where the window system has it now.
  int x = 0, y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  owner().input_mouse_move({from_window(x), from_window(y)});
  // SDL starts text input with its video on a desktop: off until a text field has the focus.
  // A program's own choice stays.
  if (!m_shared) SDL_StopTextInput();
  install_filter();
}

SdlHost::~SdlHost() {
  if (x_connection_lost()) return;  // the process ends: SDL's teardown would wait for ever
  while (!m_windows.empty()) destroy(m_windows.size() - 1);
  SDL_EventFilter current = nullptr;
  void* data = nullptr;
  if (SDL_GetEventFilter(&current, &data) && current == &SdlHost::filter && data == this)
    SDL_SetEventFilter(m_prev_filter, m_prev_filter_data);
  if (m_shared) {  // the program's video: it stops it
    if (m_text_input_on && !m_program_text_input) SDL_StopTextInput();
    return;
  }
  SDL_StopTextInput();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// ---------------------------------------------------------------- the event filter

namespace {
Uint32 window_id_of(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTEDITING: return e.edit.windowID;
    case SDL_TEXTEDITING_EXT: return e.editExt.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPBEGIN:
    case SDL_DROPCOMPLETE: return e.drop.windowID;
    default: return 0;
  }
}

bool is_input(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTEDITING:
    case SDL_TEXTEDITING_EXT:
    case SDL_TEXTINPUT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: return true;
    default: return false;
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
  // Nobody else reads the queue, or the program's windows are blocked by a modal box. A long
  // composition's text is the receiver's to free.
  const bool dropped = !h->m_shared || (h->m_blocking.load() && is_input(*e));
  if (dropped && e->type == SDL_TEXTEDITING_EXT) SDL_free(e->editExt.text);
  if (dropped) return 0;
  if (e->type == SDL_SYSWMEVENT && h->m_syswm_before != SDL_ENABLE)
    return 0;  // turned on for the covers
  return h->m_prev_filter ? h->m_prev_filter(h->m_prev_filter_data, e) : 1;
}

std::string SdlHost::clipboard_get_text() {
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

void SdlHost::primary_set_text(const std::string& text) {
  if (auto set = sdl_api().SetPrimarySelectionText) set(text.c_str());
}

std::string SdlHost::primary_get_text() {
  auto get = sdl_api().GetPrimarySelectionText;
  char* text = get ? get() : nullptr;
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

Rect SdlHost::centring_area(const Form& f) const {
  void* display = nullptr;  // a window's connection, else a connection of its own for the question
  for (const auto& w : m_windows)
    if (of(*w).sdl && !display) display = native_display_of(of(*w).sdl);
  if (f.native_parent)
    if (auto r = x11::window_rect(display, f.native_parent))
      return {from_window(r->left), from_window(r->top), from_window(r->right),
              from_window(r->bottom)};
  // The display that holds the pointer (the pointer as the library last saw it).
  const Point p = owner().GetCursorPos();
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect b;
    if (SDL_GetDisplayBounds(i, &b) != 0) continue;
    const Rect r{from_window(b.x), from_window(b.y), from_window(b.x + b.w),
                 from_window(b.y + b.h)};
    if (r.contains(p.x, p.y)) return r;
  }
  return {0, 0, m_screen_w, m_screen_h};
}

// ---------------------------------------------------------------- text input

// Text input, and with it the input method, is on while a text field has the focus.
void SdlHost::text_focus(bool on) {
  if (on && !m_text_input_on) {
    m_program_text_input = m_shared && SDL_IsTextInputActive();
    SDL_StartTextInput();
    m_text_input_on = true;
    m_input_rect = {0, 0, 0, 0};
    follow_caret();
  } else if (!on && m_text_input_on) {
    if (!m_program_text_input) SDL_StopTextInput();
    m_text_input_on = false;
  }
}

// The input method places its candidates at the caret of the focused field (window pixels).
void SdlHost::follow_caret() {
  if (!m_text_input_on) return;
  Form* f = owner().modal_form();
  if (!f) f = owner().active_form();
  auto* box = f ? dynamic_cast<TextBox*>(f->focused()) : nullptr;
  if (!box || !window_for(f->hWnd())) return;
  const Point field = owner().client_origin(*box), client = owner().client_origin(*f);
  const Rect caret = box->caret_rect();
  const int left = field.x - client.x + caret.left, top = field.y - client.y + caret.top;
  const SDL_Rect r{to_window(left), to_window(top),
                   to_window(left + caret.width()) - to_window(left),
                   to_window(top + caret.height()) - to_window(top)};
  if (r.x == m_input_rect.x && r.y == m_input_rect.y && r.w == m_input_rect.w &&
      r.h == m_input_rect.h)
    return;
  m_input_rect = r;
  SDL_SetTextInputRect(&m_input_rect);
}

// ---------------------------------------------------------------- windows

SDL_Window* SdlHost::sdl_window_of(Handle form) const {
  const Window* w = window_for(form);
  return w ? of(*w).sdl : nullptr;
}

SdlHost::SdlWindow* SdlHost::window_by_id(Uint32 id) {
  if (id == 0) return nullptr;
  for (auto& w : m_windows)
    if (of(*w).id == id) return &of(*w);
  return nullptr;
}

void SdlHost::unmake(Window& window) {
  SdlWindow& w = of(window);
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
    m_ids.erase(std::remove(m_ids.begin(), m_ids.end(), w.id), m_ids.end());
  }
  if (w.texture) SDL_DestroyTexture(w.texture);
  if (w.renderer) SDL_DestroyRenderer(w.renderer);
  if (w.sdl) SDL_DestroyWindow(w.sdl);
}

void SdlHost::update_frame(SDL_Window* sdl) {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(sdl, &top, &left, &bottom, &right) == 0)
    m_frame = {from_window(left), from_window(top), from_window(right), from_window(bottom)};
}

bool SdlHost::make(Window& window, Form& f) {
  SdlWindow& w = of(window);
  const Point origin = owner().client_origin(f);
  // Every window of the library is a dialog: no minimise or maximise, kept above its owner.
  // SDL reads the hint when it makes a window; a program that shares SDL keeps its own type.
  const char* hint = SDL_GetHint(SDL_HINT_X11_WINDOW_TYPE);
  const std::string program_type = hint ? hint : "";
  SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, "_NET_WM_WINDOW_TYPE_DIALOG");
  w.sdl = SDL_CreateWindow(w.title.c_str(), to_window(origin.x), to_window(origin.y),
                           to_window(w.width), to_window(w.height),
                           SDL_WINDOW_HIDDEN | (through_renderer() ? SDL_WINDOW_ALLOW_HIGHDPI : 0));
  SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, hint ? program_type.c_str() : nullptr);
  if (!w.sdl) return false;
  w.id = SDL_GetWindowID(w.sdl);
  w.native = native_id_of(w.sdl);
  {
    std::lock_guard<std::mutex> g(m_queue_lock);
    m_ids.push_back(w.id);
  }
  set_dialog_hints(w, f);
  // SDL writes WM_NAME in the locale's encoding: under UTF-8 or C the bytes of UTF-8 typed
  // STRING, which X clients read as Latin-1.
  x11::set_window_title(native_display_of(w.sdl), w.native, w.title);
  return true;
}

void SdlHost::set_title(Window& window) {
  const SdlWindow& w = of(window);
  SDL_SetWindowTitle(w.sdl, w.title.c_str());
  x11::set_window_title(native_display_of(w.sdl), w.native, w.title);
}

// The icon follows the first frame that reached the screen (the one after the window system
// first exposed the window): a window manager that gets it while it takes the window on
// scales it for its title bar first, and the box appears some milliseconds later.
void SdlHost::set_icon(SdlWindow& w, Form& f) {
  if (!f.window_icon) return;
  if (SDL_Surface* icon = icon_surface(*f.window_icon, f.window_icon_mask.get())) {
    SDL_SetWindowIcon(w.sdl, icon);
    SDL_FreeSurface(icon);
  }
}

void SdlHost::set_dialog_hints(SdlWindow& w, Form& f) {
  SDL_Window* owner = w.owner ? sdl_window_of(w.owner) : nullptr;
  if (owner) SDL_SetWindowModalFor(w.sdl, owner);
  x11::DialogHints hints;
  hints.allow_close = f.has_close_command();
  hints.transient_for = owner ? native_id_of(owner) : 0;
  x11::set_dialog_hints(native_display_of(w.sdl), native_id_of(w.sdl), hints);
  if (f.native_parent) set_transient_for(w.sdl, f.native_parent);
}

// On X11 the boxes of any process of the program (its window class); nothing elsewhere.
std::vector<Point> SdlHost::other_boxes(Window& w) {
  std::vector<Point> out;
  for (Point p : x11::same_class_corners(native_display_of(of(w).sdl), native_id_of(of(w).sdl)))
    out.push_back({from_window(p.x), from_window(p.y)});
  return out;
}

void SdlHost::map(Window& window, Form& f) {
  SdlWindow& w = of(window);
  // With an OpenGL-backed surface SDL makes the window anew at its first surface: that happens
  // here, while it is still hidden and has its size, so nobody sees the first one. (Pixels sent
  // to a window before it is mapped are lost: the first frame follows the mapping.)
  if (through_renderer()) w.renderer = SDL_CreateRenderer(w.sdl, -1, 0);
  else if (SDL_GetWindowSurface(w.sdl))
    if (const std::uint64_t native = native_id_of(w.sdl); native != w.native)
      window_made_anew(w, f, native);
  SDL_ShowWindow(w.sdl);
  update_frame(w.sdl);  // the window manager put the frame where the form's outer corner is
}

void SdlHost::revealed(Window& window, Form& f) {
  SdlWindow& w = of(window);
  if (f.modal() && f.native_parent && !w.cover) cover_parent(w, f.native_parent);
  play_held_sound();
}

// While the box is modal the program's window gets no clicks: its toolkit would deliver them
// at once from the idle handler's loop, or all together once the box has closed. A press on
// the cover brings the box to the front instead.
void SdlHost::cover_parent(SdlWindow& w, std::uint64_t parent) {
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

void SdlHost::raise(Window& w) {
  SDL_RaiseWindow(of(w).sdl);
  SDL_SetWindowInputFocus(of(w).sdl);
}

void SdlHost::form_hidden(Form& f) {
  WindowBackend::form_hidden(f);
  play_held_sound();  // its form went away before it was seen: the sound is still due
}

void SdlHost::configure(Window& w, Form& f, bool move, bool resize) {
  if (move) {
    const Point origin = owner().client_origin(f);
    SDL_SetWindowPosition(of(w).sdl, to_window(origin.x), to_window(origin.y));
  }
  if (resize) SDL_SetWindowSize(of(w).sdl, to_window(w.width), to_window(w.height));
}

// The form follows a window the user (or the window manager) moved. SDL's current position
// is the latest one even while older move events are still queued.
void SdlHost::adopt_window_position(SdlWindow& w, Form& f) {
  update_frame(w.sdl);
  int x = 0, y = 0;
  SDL_GetWindowPosition(w.sdl, &x, &y);
  adopt_position(w, f, {x * m_points, y * m_points});
}

// ---------------------------------------------------------------- presenting

bool SdlHost::begin_frame(Window& window, Form& f) {
  SdlWindow& w = of(window);
  if (through_renderer()) return w.renderer != nullptr;
  SDL_Surface* surface = SDL_GetWindowSurface(w.sdl);
  if (!surface) return false;
  if (const std::uint64_t native = native_id_of(w.sdl); native != w.native)
    window_made_anew(w, f, native);
  if (surface->w != w.shown.Width() || surface->h != w.shown.Height()) {
    w.shown = Picture();
    // An OpenGL-backed window surface draws through a renderer that learns of a new size
    // only from a resize SDL did not start itself: its viewport would stay at the first size.
    if (SDL_Renderer* r = SDL_GetRenderer(w.sdl)) SDL_RenderSetViewport(r, nullptr);
  }
  return true;
}

void SdlHost::put_pixels(Window& w, const Picture& pic, const Rect& box) {
  if (through_renderer()) return render(of(w), pic, {box});
  SDL_Surface* surface = SDL_GetWindowSurface(of(w).sdl);
  if (!surface) return;
  copy_to_surface(pic, box, *surface, 1);
  SDL_Rect r{box.left, box.top, box.width(), box.height()};
  SDL_UpdateWindowSurfaceRects(of(w).sdl, &r, 1);
}

// One update of the window for all rectangles (counter steps): on X11 sent without waiting for
// the server, elsewhere through SDL, which waits for it after each update.
void SdlHost::put_areas(Window& w, const Picture& pic, const std::vector<Rect>& boxes) {
  if (through_renderer()) return render(of(w), pic, boxes);
  SDL_Surface* surface = SDL_GetWindowSurface(of(w).sdl);
  if (!surface) return;
  std::vector<SDL_Rect> rects;
  for (const Rect& box : boxes) {
    copy_to_surface(pic, box, *surface, 1);
    rects.push_back({box.left, box.top, box.width(), box.height()});
  }
  if (!put_surface_areas(of(w).sdl, *surface, rects))
    SDL_UpdateWindowSurfaceRects(of(w).sdl, rects.data(), int(rects.size()));
}

// The rectangles into the texture, then the whole texture to the window: a renderer's frame
// is drawn whole. The texture holds the device pixels one to one (the window's buffer has
// their size); a new size of the picture gets a new texture, filled whole.
void SdlHost::render(SdlWindow& w, const Picture& pic, const std::vector<Rect>& boxes) {
  if (!w.renderer || pic.Width() <= 0 || pic.Height() <= 0) return;
  const int pitch = pic.Width() * int(sizeof(Color));
  if (!w.texture || w.texture_w != pic.Width() || w.texture_h != pic.Height()) {
    if (w.texture) SDL_DestroyTexture(w.texture);
    // &H00BBGGRR is SDL's XBGR8888 in a 32-bit word.
    w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_XBGR8888, SDL_TEXTUREACCESS_STREAMING,
                                  pic.Width(), pic.Height());
    w.texture_w = w.texture ? pic.Width() : 0;
    w.texture_h = w.texture ? pic.Height() : 0;
    if (!w.texture) return;
    SDL_UpdateTexture(w.texture, nullptr, pic.pixels().data(), pitch);
  } else {
    for (const Rect& box : boxes) {
      const Rect r{std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, pic.Width()),
                   std::min(box.bottom, pic.Height())};
      if (r.width() <= 0 || r.height() <= 0) continue;
      const SDL_Rect area{r.left, r.top, r.width(), r.height()};
      SDL_UpdateTexture(
          w.texture, &area,
          pic.pixels().data() + std::size_t(r.top) * std::size_t(pic.Width()) + std::size_t(r.left),
          pitch);
    }
  }
  SDL_RenderCopy(w.renderer, w.texture, nullptr, nullptr);
  SDL_RenderPresent(w.renderer);
}

void SdlHost::frame_sent(Window& window, Form& f) {
  SdlWindow& w = of(window);
  if (w.exposed && w.icon_due) {
    w.icon_due = false;
    set_icon(w, f);
  }
}

// With an OpenGL-backed window surface (SDL's choice, or a program's, made once per process)
// SDL makes the window anew at its first surface: the new one starts where SDL last heard the
// old one was, which may be off the desktop still, and has lost its transient hint.
void SdlHost::window_made_anew(SdlWindow& w, Form& f, std::uint64_t native) {
  w.native = native;
  const Point origin = owner().client_origin(f);
  SDL_SetWindowPosition(w.sdl, to_window(origin.x), to_window(origin.y));
  // The window manager may still put the new window where the old one started and tell
  // SDL so: that move is the manager's, not the user's, and the form does not follow it.
  w.replacing = kReplaceTries;
  set_dialog_hints(w, f);
  w.shown = Picture();
}

// ---------------------------------------------------------------- loop

bool SdlHost::events_waiting() {
  std::lock_guard<std::mutex> g(m_queue_lock);
  return !m_taken.empty();
}

// Input already read off the connection (by SDL or by the program's own loop) waits in
// Xlib's queue, where the descriptor cannot see it.
bool SdlHost::events_ready() {
  return events_waiting() || (m_native_wait.attached() && m_native_wait.wait(0));
}

void SdlHost::sleep(int limit) {
  if (!m_native_wait.attached())
    for (const auto& w : m_windows)
      if (of(*w).sdl && m_native_wait.attach(of(*w).sdl)) break;
  if (m_native_wait.attached()) {
    const int ms =
        repeating_keys() && (limit < 0 || limit > kKeyRepeatPollMs) ? kKeyRepeatPollMs : limit;
    // The queue itself holds only the program's events: the filter takes the library's.
    if (m_native_wait.wait(ms, watched_fds())) m_pumped_at = 0;  // input: pump now
  } else if (m_shared) {
    SDL_Delay(Uint32(
        limit < 0 ? kIdleIntervalMs
                  : std::min(limit, kIdleIntervalMs)));  // the queue holds the program's events
  } else {
    SDL_WaitEventTimeout(nullptr, limit);  // the filter took the library's events off the queue
    pump();
    // SDL's own wait cannot watch the accessibility bus: with one, it sleeps in short steps.
    SDL_Event e;
    const int bus_limit = limit < 0 ? kBusPollMs : std::min(limit, kBusPollMs);
    if (SDL_WaitEventTimeout(&e, watched_fds().empty() ? limit : bus_limit)) handle(e, nullptr);
  }
}

int SdlHost::longest_sleep() {
  int ms = -1;
  auto at_most = [&ms](int limit) { ms = ms < 0 ? limit : std::min(ms, limit); };
  if (!m_native_wait.attached()) at_most(kUnwatchedPollMs);
  if (m_event_at && now_ms() < m_event_at + kHeldBackWhileMs) at_most(kHeldBackPollMs);
  if (!m_audio.closed()) at_most(kAudioPollMs);
  return ms;
}

void SdlHost::pump() {
  // One read of the connection, then the queue: SDL_PollEvent would read it again per event.
  // Reading costs several system calls even with nothing there, so a loop woken by a timer
  // only looks whether there is input.
  const std::uint64_t now = now_ms();
  m_blocking = owner().modal_form() != nullptr;
  install_filter();
  if (m_native_wait.attached() && now < m_pumped_at + kPumpAnywayMs && !repeating_keys() &&
      !m_native_wait.pending()) {
    drain_events();
    return;
  }
  SDL_PumpEvents();
  m_pumped_at = now;
  // A configure of the compositor takes effect with the surface's next commit, and so does
  // the title bar that the decoration library draws anew for it (it lets go of the old
  // pictures at once). A box whose pixels did not change would never commit again: a box
  // shown before the compositor activated it kept no title bar at all.
  if (m_native_wait.wayland())
    for (const auto& w : m_windows)
      if (of(*w).sdl && w->shown.Width() > 0) commit_surface(of(*w).sdl);
  drain_events();
}

bool SdlHost::repeating_keys() const { return m_native_wait.wayland() && !m_keys_down.empty(); }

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
  for (std::size_t i = 0; i < batch.size(); ++i)
    handle(batch[i], i + 1 < batch.size() ? &batch[i + 1] : nullptr);
}

// Screen pixels of the library: the box pixel of the window's form under the pointer.
Point SdlHost::to_screen(Uint32 window_id, int x, int y) {
  SdlWindow* w = window_by_id(window_id);
  if (!w) return {from_window(x), from_window(y)};
  return pointer_point(*w, x * m_points, y * m_points);
}

void SdlHost::handle(const SDL_Event& e, const SDL_Event* next) {
  m_event_at = now_ms();
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (window_by_id(e.motion.windowID))
        owner().input_mouse_move(to_screen(e.motion.windowID, e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (int b = mouse_button_of(e.button.button); b && window_by_id(e.button.windowID))
        owner().input_mouse_button(b, e.type == SDL_MOUSEBUTTONDOWN,
                                   to_screen(e.button.windowID, e.button.x, e.button.y));
      break;
    case SDL_MOUSEWHEEL:
      if (window_by_id(e.wheel.windowID))
        owner().input_wheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: handle_key(e.key, next); break;
    case SDL_TEXTINPUT:
      if (std::exchange(m_drop_text, false)) break;
      if (!text_suppressed_by(m_key_mods, m_altgr)) owner().input_text(e.text.text);
      break;
    case SDL_TEXTEDITING: owner().input_composition(e.edit.text, e.edit.start); break;
    case SDL_TEXTEDITING_EXT:
      owner().input_composition(e.editExt.text ? e.editExt.text : "", e.editExt.start);
      SDL_free(e.editExt.text);
      break;
    case SDL_WINDOWEVENT: handle_window(e.window); break;
    case SDL_SYSWMEVENT:  // a press on the cover, or the covered window got the keyboard
      bring_modal_forward();
      break;
    default: break;  // SDL_QUIT among them: only the forms decide when the program ends
  }
}

void SdlHost::handle_key(const SDL_KeyboardEvent& e, const SDL_Event* next) {
  // The text of a key follows its key event; SDL's own modifier state may be ahead by then.
  m_key_mods = SDL_Keymod(e.keysym.mod);
  const auto held = std::find(m_keys_down.begin(), m_keys_down.end(), e.keysym.sym);
  if (e.state == SDL_PRESSED && held == m_keys_down.end()) m_keys_down.push_back(e.keysym.sym);
  if (e.state == SDL_RELEASED && held != m_keys_down.end()) m_keys_down.erase(held);
  if (e.repeat && is_modifier_key(e.keysym.sym)) return;
  if (screen_reader_claims(e, next)) return;
  const bool down = e.state == SDL_PRESSED;
  // Right Alt reaches the form only once a key pressed with it shows that it is Alt, so that
  // AltGr+Q types "@" instead of pressing the button whose access letter is Q.
  if (e.keysym.sym == SDLK_RALT) {
    if (!down && m_right_alt_sent) owner().input_key(vk::RMenu, false);
    m_right_alt_sent = false;
    return;
  }
  if (down && !is_modifier_key(e.keysym.sym)) {
    const char* text = next && next->type == SDL_TEXTINPUT ? next->text.text : nullptr;
    m_altgr = (m_key_mods & KMOD_RALT) && altgr_types(e.keysym.sym, text);
    if ((m_key_mods & KMOD_RALT) && !m_altgr && !m_right_alt_sent) {
      owner().input_key(vk::RMenu, true);
      m_right_alt_sent = true;
    }
  }
  if (int vkey = virtual_key_of(e.keysym.sym)) owner().input_key(vkey, e.state == SDL_PRESSED);
}

// A screen reader hears every key first; the release of a key it claimed is its own too, and
// so is the text the key typed.
bool SdlHost::screen_reader_claims(const SDL_KeyboardEvent& e, const SDL_Event* next) {
  if (!owner().accessibility() || !window_by_id(e.windowID)) return false;
  const bool down = e.state == SDL_PRESSED;
  const char* text = down && next && next->type == SDL_TEXTINPUT ? next->text.text : nullptr;
  const bool now =
      owner().screen_reader_key(screen_reader_key_of(e.keysym, down, e.timestamp, text));
  const std::size_t place = std::size_t(e.keysym.scancode) % m_claimed.size();
  const bool was_claimed = m_claimed[place];
  m_claimed[place] = down && now;
  // The text of a claimed press comes next, in this batch of events or the one after.
  if (down) m_drop_text = now;
  return now || (!down && was_claimed);
}

void SdlHost::handle_window(const SDL_WindowEvent& e) {
  SdlWindow* w = window_by_id(e.windowID);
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
        owner().input_focus_arrived(*f);
      }
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST: owner().input_focus_left(*f); break;
    case SDL_WINDOWEVENT_MOVED:
      if (w->replacing > 0) {
        const Point origin = owner().client_origin(*f);
        const int x = to_window(origin.x), y = to_window(origin.y);
        if (e.data1 == x && e.data2 == y) w->replacing = 0;
        else if (--w->replacing >= 0) SDL_SetWindowPosition(w->sdl, x, y);
        break;
      }
      adopt_window_position(*w, *f);
      break;
    case SDL_WINDOWEVENT_EXPOSED: w->exposed = true; [[fallthrough]];
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      w->shown = Picture();  // the window system lost the pixels or the surface is new
      w->dirty = true;
      break;
    default: break;
  }
}

int SdlHost::native_fd() {
  if (!m_native_wait.attached()) {
    for (const auto& w : m_windows)
      if (of(*w).sdl && m_native_wait.attach(of(*w).sdl)) break;
    if (m_native_wait.attached()) {
    } else if (SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN)) {
      m_native_wait.attach(probe);  // the connection outlives the window
      SDL_DestroyWindow(probe);
    }
  }
  return m_native_wait.fd();
}

// ---------------------------------------------------------------- sound

void SdlHost::play(SoundRecord& sound) {
  // The record says what the user heard: nothing, when the sound does not decode. A sound asked
  // for while a form composes itself (a box's sound, in its first pass) waits until the form's
  // first frame is on screen; a newer sound cuts off an older one, also while it is held.
  const bool readable = SdlAudio::readable(sound.bytes);
  if (!readable) sound.played = false;
  m_held_sound = readable ? sound.bytes : std::vector<std::uint8_t>();
  const bool composing =
      std::any_of(m_windows.begin(), m_windows.end(), [](const auto& w) { return !w->made; });
  if (!composing) play_held_sound();
}

void SdlHost::play_held_sound() {
  if (m_held_sound.empty()) return;
  m_audio.play(std::move(m_held_sound), now_ms());
  m_held_sound.clear();
}

// ---------------------------------------------------------------- entry points

// A process without libSDL2 loaded runs no SDL video: asking would load it.
bool sdl_video_in_use() {
  return sdl_loaded_already() && sdl_available() && SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

namespace {
// SDL tries its drivers in turn and reports only the last failure: a program with only one
// kind of display asks for that one, so the failure names it (and a broken X display does
// not end in a complaint about Wayland's runtime folder).
void choose_video_driver(bool x11, bool wayland) {
  if (SDL_GetHint(SDL_HINT_VIDEODRIVER)) return;  // the user's choice (SDL_VIDEODRIVER)
  if (x11 && !wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (wayland && !x11) SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
}

std::string no_display_reason(const char* display, const char* wayland) {
  if (display && *display) return "cannot open display '" + std::string(display) + "'";
  if (wayland && *wayland)
    return "cannot connect to the Wayland display '" + std::string(wayland) + "'";
  return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
}
}  // namespace

std::unique_ptr<Host> make_sdl_host(std::string* why) {
  const char* display = vl::host::caller_env("DISPLAY");
  const char* wayland = vl::host::caller_env("WAYLAND_DISPLAY");
  const bool has_x11 = display && *display, has_wayland = wayland && *wayland;
  auto fail = [&] {
    if (why) *why = no_display_reason(display, wayland);
    return nullptr;
  };
  if (!sdl_available()) {
    if (why) *why = "the SDL back end needs libSDL2 (libsdl2-2.0-0), which cannot be loaded";
    return nullptr;
  }
  if (sdl_video_in_use()) {
    // The program's own SDL: used as it is set up, its hints and its text input untouched.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)
      return fail();
    return std::make_unique<Host>(std::make_unique<SdlHost>(true));
  }
  if (!has_x11 && !has_wayland) return fail();
  // The X shared-memory framebuffer instead of an OpenGL-backed one: the first frame appears
  // about 50 ms sooner and nothing waits for a GPU. (Wayland has no framebuffer of its own
  // in SDL: a window surface there is always backed by a renderer.)
  if (has_x11) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Ctrl+C and kill end the program as usual instead of becoming an SDL_QUIT nobody reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A click on an inactive window acts at once, as on the platform; a dialog box does not
  // keep the screen saver away.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // A composition longer than a short event's 32 bytes arrives whole (pinyin is 3 bytes a
  // character).
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  choose_video_driver(has_x11, has_wayland);
  if (has_x11) filter_stale_wakeup_errors();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail();
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail();
  }
  return std::make_unique<Host>(std::make_unique<SdlHost>(false));
}

std::uint64_t parent_from_sdl(void* window) {
  if (!window || !sdl_available()) return 0;
  return native_id_of(static_cast<SDL_Window*>(window));
}

std::uint64_t sdl_native_window_id(const Form& form) {
  auto* h = dynamic_cast<SdlHost*>(&host().backend());
  return h ? native_id_of(h->sdl_window_of(form.hWnd())) : 0;
}

}  // namespace vl::host
