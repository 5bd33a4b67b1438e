// The host as the library sees it: the event loop with timers on the host's clock, dispatch,
// and the platform services the library calls (screen, cursor, key state, clipboard, sound,
// the standard message box).
//
// One Host object serves the process: host() finds it. It holds a back end (backend.h:
// headless or SDL) that provides the clock, the raw events and presenting; all dispatch
// happens here.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <utility>

#include "host/backend.h"
#include "host/control_array.h"
#include "host/form.h"
#include "host/intrinsics.h"
#include "host/system/app_info.h"

namespace vl::host {

// A standard message box request and its answer.
struct MsgBoxRecord {
  std::string text;
  std::string title;
  int flags = 0;
  int answer = 0;
};
// Flags of the standard message box.
namespace mb {
inline constexpr int OKOnly = 0, OKCancel = 1, Critical = 16, Question = 32, Exclamation = 48,
                     Information = 64;
inline constexpr int IDOK = 1, IDCANCEL = 2;
}  // namespace mb

// A sound the host was asked to play (recorded by the headless host only).
struct SoundRecord {
  std::string path;
  std::vector<std::uint8_t> bytes;  // what was read from the path when playing started
  bool played = false;              // false when the file could not be read or decoded
};

class Host {
 public:
  explicit Host(std::unique_ptr<Backend> backend);
  virtual ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  Backend& backend() const { return *m_backend; }

  // --- Clock and loop ---
  std::uint64_t now_ms() const { return m_backend->now_ms(); }
  // Runs pending events (input, timers that are due, paints) inside the caller.
  void DoEvents();
  // Waits in a nested loop until the form is unloaded (or, headless, until the input script
  // has run out: then it returns with the form still loaded).
  void run_modal(Form& form);
  // A form that closes itself after a while (a timeout) waits for it here: headless, a modal
  // loop whose input script has run out lets the virtual clock run on while `pending` says
  // true, as time would pass in front of a screen nobody answers. A real clock needs nothing.
  virtual void run_clock_while(std::function<bool()> /*pending*/) {}
  // The form shown modally most recently and still open (input goes only to it).
  Form* modal_form() const;
  // The active form: the one that got Form_Activate last and is still shown.
  Form* active_form() const;
  // Makes a form the active one; Form_Activate runs when it was not active before.
  void activate(Form* f);
  bool design_mode = false;  // Ambient.UserMode is the opposite

  // --- A program with a loop of its own ---
  // Called by every modal loop at least every kIdleIntervalMs while a modal form is open, so
  // that the program's own loop (its timers, its repaints) keeps running. Not re-entered.
  void set_idle_handler(std::function<void()> fn) { m_idle = std::move(fn); }
  bool has_idle_handler() const { return bool(m_idle); }
  // Events posted and not dispatched yet: the loop must not sleep on them.
  bool has_posted() const { return !m_posted.empty(); }
  // When the next timer that may fire now is due.
  std::optional<std::uint64_t> timers_due_next() const { return next_due(); }
  // The latest due time of the timers due from `first` on but before `first + window`: a loop
  // that wakes then fires them all in one round instead of one wake-up each (`first` itself
  // when none is).
  std::uint64_t last_due_within(std::uint64_t first, std::uint64_t window) const;
  // A descriptor that becomes readable when the library has work (input for its windows, a
  // due timer, posted events); -1 when none can be made. dispatch_events() does that work
  // without waiting and leaves the descriptor unreadable until there is more.
  int event_fd();
  void dispatch_events();
  // Makes the event descriptor readable at once (safe from any thread): the back end has work.
  void wake_event_fd();

  // --- Screen, pointer, keys ---
  int screen_width() const { return m_backend->screen_width(); }  // pixels
  int screen_height() const { return m_backend->screen_height(); }
  Point GetCursorPos() const { return m_cursor; }
  Handle WindowFromPoint(Point screen) const;
  // Screen rectangle of a window (a form's outer rectangle, a control's own), right/bottom
  // exclusive.
  Rect GetWindowRect(Handle h) const;
  // Non-zero while the key is down or after it was pressed since the last query.
  std::int16_t GetAsyncKeyState(int vkey);
  Widget* widget(Handle h) const;
  const std::vector<Form*>& forms() const { return m_forms; }
  Form* find_form(std::string_view caption) const;
  using Frame = WindowFrame;
  Frame frame() const { return m_backend->frame(); }
  // Where a new window is centred: over its parent window when it has one, else on the screen
  // that holds the pointer; screen pixels.
  Rect centring_area(const Form& f) const { return m_backend->centring_area(f); }
  Rect work_area() const { return m_backend->work_area(); }
  // Ctrl+C closed a box in the terminal since the last call (the box saw its title bar's close).
  bool take_interrupt() { return m_backend->take_interrupt(); }

  // --- Services ---
  void clipboard_clear() { m_backend->clipboard_clear(); }
  void clipboard_set_text(const std::string& text) { m_backend->clipboard_set_text(text); }
  std::string clipboard_get_text() { return m_backend->clipboard_get_text(); }
  void primary_set_text(const std::string& text) { m_backend->primary_set_text(text); }
  std::string primary_get_text() { return m_backend->primary_get_text(); }
  // The standard message box: waits for the user; returns the button pressed (mb::IDOK ...).
  int MsgBox(const std::string& text, int flags, const std::string& title);
  // The figure the standard message box draws for an icon flag (mb::Critical ...): the mask
  // with MergePaint, then the picture with SrcAnd, as the library's own box draws its icons.
  // A flag without a figure keeps the icon's room empty. `at_size` draws the picture and its
  // mask at a device raster's size (square), so a HiDPI screen gets the figure drawn from its
  // shapes rather than the 32 pixels enlarged; without it they are enlarged.
  struct MsgBoxIcon {
    PictureRef picture, mask;
    std::function<std::pair<const Picture*, const Picture*>(int size)> at_size;
  };
  void set_msgbox_icon(int icon_flag, MsgBoxIcon icon) {
    m_msgbox_icons[icon_flag] = std::move(icon);
  }
  const MsgBoxIcon* msgbox_icon(int icon_flag) const {
    auto it = m_msgbox_icons.find(icon_flag);
    return it == m_msgbox_icons.end() ? nullptr : &it->second;
  }
  // Plays a wave file asynchronously; a new sound cuts the current one off; a file that
  // cannot be played stays silent. The file is read whole before the call returns. Returns
  // whether the sound plays.
  bool play_sound(const std::string& path);
  // Told of every standard message box (with its answer) and every sound asked for, for a
  // caller that reports them; the host itself keeps none of them.
  std::function<void(const MsgBoxRecord&)> on_msgbox;
  std::function<void(const SoundRecord&)> on_sound;

  // --- Input from the back end, in screen pixels; dispatched at once ---
  void input_mouse_move(Point screen);
  void input_mouse_button(int button, bool down, Point screen);
  void input_key(int vkey, bool down);  // modifiers are tracked from their own key events
  // The wheel turned by `steps` notches (positive up) with the pointer where it last moved.
  void input_wheel(int steps);
  void input_text(std::string_view utf8);
  // An input method's composing text for the focused text field, its cursor in characters;
  // empty when the composition ended (committed as input_text, or given up).
  void input_composition(std::string_view utf8, int cursor);
  // Queues the same events without dispatching; DoEvents or the loop dispatches them.
  void post(std::function<void()> event);
  // Runs `work` once the timer ticks running now (and those they let run) have all returned;
  // at once when no tick runs. Work that sums up many ticks (composing a box anew after its
  // counters stepped) so runs once per round instead of once per tick.
  void after_ticks(std::function<void()> work);
  int shift_state() const;

  // --- Accessibility (host/accessible.h) ---
  // The bridge to the desktop's accessibility bus: started when the first form is shown on a
  // desktop whose bus answers; null otherwise (and then nothing of it is loaded).
  AccessibilityBridge* accessibility() const { return m_a11y; }
  // From back ends: the window system gave a form's window the keyboard; a screen reader now
  // hears the window activated and its focused control.
  void input_focus_arrived(Form& f);
  // From back ends: the window system took the keyboard from a form's window (another program's
  // window has it); the screen reader hears the window deactivated.
  void input_focus_left(Form& f);
  // From back ends, before they hand a key to input_key or input_text: true when a screen
  // reader claimed it, and then the back end drops it.
  bool screen_reader_key(const AccessibleKey& key);

  // --- For widgets ---
  Handle new_handle(Widget* w);
  void release_handle(Handle h);
  // Queues the timer (again) for `due`; a timer queued already keeps its place among those
  // due at the same time.
  void schedule(Timer& t, std::uint64_t due);
  void unschedule(Timer& t);
  void register_form(Form* f);
  void unregister_form(Form* f);
  void focus_changed(Form& form, Widget* old_focus, Widget* new_focus);
  void widget_invalidated(Widget& w);
  void widget_areas_invalidated(Widget& w, const std::vector<Rect>& areas);
  void widget_destroyed(Widget& w);
  // Screen position of a widget's client origin.
  Point client_origin(const Widget& w) const;
  void form_shown(Form& f);
  void form_hidden(Form& f);
  void form_moved(Form& f);

 protected:
  void fire_due_timers();
  std::optional<std::uint64_t> next_due() const;
  // Every sound asked for, after the back end started it (or not); a host for tests keeps it.
  virtual void sound_requested(const SoundRecord&) {}
  std::map<int, MsgBoxIcon> m_msgbox_icons;

 private:
  Widget* hit_test(Point screen) const;
  Widget* hit_in(Widget& w, Point local) const;
  Point to_local(const Widget& w, Point screen) const;
  void run_posted();
  void start_accessibility();
  void accessible_changed(const Widget& w, AccessibleChange change);
  std::optional<std::uint64_t> before_wait(std::optional<std::uint64_t> due);
  void dispatch_accessibility();
  void set_key(int vkey, bool down);
  bool blocked(Widget* w) const;
  Form* keyboard_form() const;
  bool route_key(Form& f, int vkey);
  void move_focus(Form& f, int step);
  bool ticking(Handle h) const;

  // How deep timer ticks may nest through DoEvents inside them.
  static constexpr std::size_t kMaxTickNesting = 8;

  std::unique_ptr<Backend> m_backend;
  std::vector<Widget*> m_handles;  // index = handle
  std::vector<Form*> m_forms;      // in creation order
  std::vector<Form*> m_modal_stack;
  // The enabled timers by due time, then by the order they were first queued in: a round finds
  // the due ones at the front, the loop the next due time at once.
  struct TimerKey {
    std::uint64_t due;
    std::uint64_t order;
    Timer* timer;
    friend bool operator<(const TimerKey& a, const TimerKey& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    }
  };
  std::set<TimerKey> m_timers;
  std::uint64_t m_timer_order = 0;
  std::vector<Handle> m_ticking;  // timers whose tick runs now, outermost first
  std::vector<std::function<void()>> m_after_ticks;
  std::vector<std::function<void()>> m_posted;
  Point m_cursor;
  Widget* m_capture = nullptr;
  Widget* m_pressed_on = nullptr;
  Widget* m_hover = nullptr;
  Form* m_active = nullptr;
  int m_buttons = 0;
  bool m_key_down[256] = {};
  bool m_key_pressed_since[256] = {};
  bool m_consumed[256] = {};
  int m_loop_depth = 0;
  std::function<void()> m_idle;
  bool m_in_idle = false;
  int m_epoll_fd = -1;  // the event descriptor: the timer below and the back end's connection
  int m_timer_fd = -1;
  void run_idle();
  void arm_event_fd();
  std::unique_ptr<AccessibleTree> m_a11y_tree;
  AccessibilityBridge* m_a11y = nullptr;  // the module's; lives as long as the process
  bool m_a11y_probed = false;
};

// The longest a modal loop goes without calling the idle handler.
inline constexpr int kIdleIntervalMs = 16;

// The host of this process. The first call chooses the back end: VL_BACKEND=headless, xcb,
// sdl or tty, else XCB when DISPLAY is set, SDL on Wayland (or when the program runs SDL's
// video itself), the terminal when the process has a controlling terminal, and headless
// otherwise.
Host& host();
// Replaces the host (tests start a fresh headless host for every test).
void set_host(std::unique_ptr<Host> h);
// The X11 id of a program's SDL window (an SDL_Window*), 0 on other window systems.
std::uint64_t parent_from_sdl(void* window);
// The X11 id of the window that shows the form (for tools and tests that drive it from
// outside), or 0 when it has none or the back end has no X11 windows.
std::uint64_t native_window_id(const Form& form);
// A display (X11 or Wayland) is named in the environment.
bool display_present();
// The host of this process is the terminal back end.
bool on_terminal();
// Chooses the back end before the first use: one of backend_names(); any other name makes
// the first use fail with a message that lists them.
void choose_backend(std::string_view name);
// The names a back end can be chosen by, "auto" first, ended by a null pointer.
const char* const* backend_names();

}  // namespace vl::host
