// The host as the library sees it: the event loop with timers on the host's clock, dispatch,
// and the platform services the library calls (screen, cursor, key state, clipboard, sound,
// the standard message box).
//
// One Host object serves the process: host() finds it. Back ends (headless, sdl) derive from
// Host and provide the clock, the raw events and presenting; all dispatch happens here.
#pragma once

#include "host/control_array.h"
#include "host/form.h"
#include "host/intrinsics.h"
#include "vorlane/version.h"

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

// A sound the host was asked to play (recorded by every back end).
struct SoundRecord {
  std::string path;
  std::vector<std::uint8_t> bytes;  // what was read from the path when playing started
  bool played = false;              // false when the file could not be read or decoded
};

// The application object: the library's own file and version.
struct AppInfo {
  std::string EXEName;  // the library's file name without extension
  std::string Path;     // the folder that holds the library file
  int Major = VORLANE_VERSION_MAJOR, Minor = VORLANE_VERSION_MINOR, Revision = VORLANE_VERSION_PATCH;
};
const AppInfo& App();

class Host {
 public:
  Host();
  virtual ~Host();

  // --- Clock and loop ---
  virtual std::uint64_t now_ms() const = 0;
  // Runs pending events (input, timers that are due, paints) inside the caller.
  void DoEvents();
  // Waits in a nested loop until the form is unloaded (or, headless, until the input script
  // has run out: then it returns with the form still loaded).
  void run_modal(Form& form);
  // The form shown modally most recently and still open (input goes only to it).
  Form* modal_form() const;
  // The active form: the one that got Form_Activate last and is still shown.
  Form* active_form() const;
  // Makes a form the active one; Form_Activate runs when it was not active before.
  void activate(Form* f);
  bool design_mode = false;  // Ambient.UserMode is the opposite

  // --- Screen, pointer, keys ---
  virtual int screen_width() const = 0;  // pixels
  virtual int screen_height() const = 0;
  Point GetCursorPos() const { return m_cursor; }
  Handle WindowFromPoint(Point screen) const;
  // Screen rectangle of a window (a form's outer rectangle, a control's own), right/bottom exclusive.
  Rect GetWindowRect(Handle h) const;
  // Non-zero while the key is down or after it was pressed since the last query.
  std::int16_t GetAsyncKeyState(int vkey);
  Widget* widget(Handle h) const;
  const std::vector<Form*>& forms() const { return m_forms; }
  Form* find_form(std::string_view caption) const;
  // Frame sizes of a fixed dialog border, in pixels.
  struct Frame { int left = 3, top = 29, right = 3, bottom = 3; };
  virtual Frame frame() const { return {}; }

  // --- Services ---
  virtual void clipboard_clear() { m_clipboard.clear(); }
  virtual void clipboard_set_text(const std::string& text) { m_clipboard = text; }
  virtual std::string clipboard_get_text() { return m_clipboard; }
  // The standard message box: waits for the user; returns the button pressed (mb::IDOK ...).
  virtual int MsgBox(const std::string& text, int flags, const std::string& title);
  // Plays a wave file asynchronously; a new sound cuts the current one off; a file that
  // cannot be played stays silent. The file is read whole before the call returns.
  void play_sound(const std::string& path);
  const std::vector<SoundRecord>& sounds() const { return m_sounds; }
  const std::vector<MsgBoxRecord>& message_boxes() const { return m_msgboxes; }

  // --- Input from the back end, in screen pixels; dispatched at once ---
  void input_mouse_move(Point screen);
  void input_mouse_button(int button, bool down, Point screen);
  void input_key(int vkey, bool down);  // modifiers are tracked from their own key events
  void input_text(std::string_view utf8);
  // Queues the same events without dispatching; DoEvents or the loop dispatches them.
  void post(std::function<void()> event);
  int shift_state() const;

  // --- For widgets ---
  Handle new_handle(Widget* w);
  void release_handle(Handle h);
  void schedule(Timer& t);
  void unschedule(Timer& t);
  void register_form(Form* f);
  void unregister_form(Form* f);
  void focus_changed(Form& form, Widget* old_focus, Widget* new_focus);
  void widget_invalidated(Widget& w);
  void widget_destroyed(Widget& w);
  // Screen position of a widget's client origin.
  Point client_origin(const Widget& w) const;
  void form_shown(Form& f);
  void form_hidden(Form& f);
  void form_moved(Form& f);

 protected:
  // Back-end hooks.
  // A shown form gets its window here, still unseen; it appears once its first activation has
  // composed it (backend_form_revealed), so nobody sees it at a passing size.
  virtual void backend_form_shown(Form&) {}
  virtual void backend_form_revealed(Form&) {}
  virtual void backend_form_hidden(Form&) {}
  // The form that takes over when the active one goes away (the owner of a closed dialog).
  virtual void backend_form_took_over(Form&) {}
  virtual void backend_form_moved(Form&) {}
  virtual void backend_invalidated(Form&) {}
  // Waits for raw events or the next due timer; returns false when nothing can happen anymore
  // (headless: the input script has run out).
  virtual bool backend_wait(std::optional<std::uint64_t> next_due) = 0;
  // Pumps raw events into the input_* calls without waiting.
  virtual void backend_pump() {}
  // Presents the windows whose pixels changed.
  virtual void backend_present() {}
  virtual void backend_play(const SoundRecord& sound) = 0;
  void fire_due_timers();
  std::optional<std::uint64_t> next_due() const;
  std::vector<MsgBoxRecord> m_msgboxes;
  std::vector<SoundRecord> m_sounds;

 private:
  Widget* hit_test(Point screen) const;
  Widget* hit_in(Widget& w, Point local) const;
  Point to_local(const Widget& w, Point screen) const;
  void run_posted();
  void set_key(int vkey, bool down);
  bool blocked(Widget* w) const;
  Form* keyboard_form() const;
  bool route_key(Form& f, int vkey);
  void move_focus(Form& f, int step);

  std::vector<Widget*> m_handles;  // index = handle
  std::vector<Form*> m_forms;      // in creation order
  std::vector<Form*> m_modal_stack;
  std::vector<Timer*> m_timers;
  std::vector<std::function<void()>> m_posted;
  std::string m_clipboard;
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
};

// The host of this process. The first call chooses the back end: VL_BACKEND=headless, sdl or
// tty, else SDL when a display is there, the terminal when the process has a controlling
// terminal, and headless otherwise.
Host& host();
// Replaces the host (tests start a fresh headless host for every test).
void set_host(std::unique_ptr<Host> h);
// A display (X11 or Wayland) is named in the environment.
bool display_present();
// The host of this process is the terminal back end.
bool on_terminal();
// Chooses the back end before the first use: "headless", "sdl", "tty" or "auto".
void choose_backend(std::string_view name);

}  // namespace vl::host
