// The window host as the library sees it: forms, placed controls (user controls and the
// intrinsic label, button, text box, picture box, list box and timer), control arrays, the
// event loop with timers on the host's clock, and the platform services the library calls
// (screen, cursor, key state, clipboard, sound, the standard message box).
//
// Geometry: a widget's rectangle is kept in pixels of its parent's client area. The extender
// properties Left/Top/Width/Height speak the parent's scale unit (a form's ScaleMode; user
// controls count in twips unless they set pixels). Forms speak twips for their outer
// rectangle, frame included, and their ScaleMode for ScaleWidth/ScaleHeight.
//
// One Host object serves the process: host() finds it. Back ends (headless, sdl) derive from
// Host and provide the clock, the raw events and presenting; all dispatch happens here.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "host/drawing_surface.h"
#include "host/failure.h"

namespace vl::host {

using Handle = std::int32_t;

struct Point {
  int x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// A value for calls and properties by name and for the property bag.
class Variant {
 public:
  using Value = std::variant<std::monostate, bool, std::int32_t, double, std::string, FontRef, PictureRef>;
  Variant() = default;
  Variant(bool b) : m_v(b) {}
  Variant(int i) : m_v(std::int32_t(i)) {}
  Variant(std::int32_t i, int) : m_v(i) {}
  Variant(std::uint32_t u) : m_v(std::int32_t(u)) {}
  Variant(double d) : m_v(d) {}
  Variant(const char* s) : m_v(std::string(s)) {}
  Variant(std::string s) : m_v(std::move(s)) {}
  Variant(std::string_view s) : m_v(std::string(s)) {}
  Variant(FontRef f) : m_v(std::move(f)) {}
  Variant(PictureRef p) : m_v(std::move(p)) {}

  bool empty() const { return std::holds_alternative<std::monostate>(m_v); }
  const Value& value() const { return m_v; }
  // Conversions as the run time makes them; a value that cannot convert raises error 13.
  bool as_bool() const;
  std::int32_t as_long() const;
  double as_double() const;
  std::string as_string() const;
  FontRef as_font() const;
  PictureRef as_picture() const;
  friend bool operator==(const Variant&, const Variant&) = default;

 private:
  Value m_v;
};

// Mouse buttons as handlers receive them (bits), and shift states.
namespace mouse {
inline constexpr int None = 0, Left = 1, Right = 2, Middle = 4;
}
namespace shift {
inline constexpr int None = 0, Shift = 1, Ctrl = 2, Alt = 4;
}
// Virtual key codes the library uses (letters and digits are their upper-case ASCII codes).
namespace vk {
inline constexpr int LButton = 1, RButton = 2, MButton = 4, Back = 8, Tab = 9, Return = 13,
                     Shift = 16, Control = 17, Menu = 18, Escape = 27, Space = 32, End = 35,
                     Home = 36, Left = 37, Up = 38, Right = 39, Down = 40, Delete = 46, F4 = 115,
                     LShift = 160, LControl = 162, LMenu = 164, RMenu = 165;
}

enum class ScaleMode { Twips, Pixels };

class Form;
class Host;
class PropertyBag;

// Base of forms and controls: a window with a handle, a rectangle, a surface, visibility,
// enabled state, children in creation order and the event entry points.
class Widget {
 public:
  Widget();
  virtual ~Widget();
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  Handle hWnd() const { return m_handle; }
  // A short word for the kind of control, for tests and diagnostics ("Form", "TextBox", ...).
  virtual std::string_view kind() const = 0;

  // --- Extender ---
  std::string Name;
  std::string Tag;
  // Index inside a control array; raises error 343 for a control outside an array.
  std::int32_t Index() const;
  bool in_array() const { return m_index >= 0; }
  void set_array_index(std::int32_t i) { m_index = i; }

  // In the parent's scale unit.
  float Left() const;
  float Top() const;
  float Width() const;
  float Height() const;
  void SetLeft(float v);
  void SetTop(float v);
  virtual void SetWidth(float v);
  virtual void SetHeight(float v);
  void Move(float left, std::optional<float> top = {}, std::optional<float> width = {},
            std::optional<float> height = {});

  // In pixels of the parent's client area.
  const Rect& rect() const { return m_rect; }
  void set_rect(const Rect& r);

  bool Visible() const { return m_visible; }
  virtual void SetVisible(bool v);
  bool Enabled() const { return m_enabled; }
  virtual void SetEnabled(bool e);
  // Visible and enabled, with every ancestor.
  bool effectively_visible() const;
  bool effectively_enabled() const;

  bool Default() const { return m_default; }
  void SetDefault(bool d);
  bool Cancel() const { return m_cancel; }
  void SetCancel(bool c) { m_cancel = c; }
  bool TabStop = true;
  void SetFocus();
  bool has_focus() const;
  // 0 brings the widget to the front of its siblings' drawing order, 1 sends it to the back.
  void ZOrder(int position = 0);
  const std::vector<Widget*>& draw_order() const { return m_draw_order; }

  Widget* Parent() const { return m_parent; }
  Form* form();  // the top-level form holding this widget (itself for a form)
  const std::vector<Widget*>& children() const { return m_children; }

  // Adds a child that this widget owns, at the end of the creation and tab order.
  template <class T>
  T& add(std::unique_ptr<T> child) {
    T& ref = *child;
    adopt(std::move(child));
    return ref;
  }
  void remove_child(Widget& child);  // destroys it

  // --- Drawing ---
  Surface& surface() { return m_surface; }
  const Surface& surface() const { return m_surface; }
  // Marks the widget as changed so the back end presents it again.
  void invalidate();

  // --- Calls and properties by name; each raises error 438 when the name is unknown. ---
  virtual Variant call(std::string_view method, const std::vector<Variant>& args);
  virtual Variant get(std::string_view property);
  virtual void set(std::string_view property, const Variant& value);

  // --- Events, in the widget's own pixels ---
  virtual void on_mouse_down(int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {}
  virtual void on_mouse_move(int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {}
  virtual void on_mouse_up(int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {}
  virtual void on_click() {}
  virtual void on_key_down(int /*key*/, int /*shift*/) {}
  virtual void on_key_up(int /*key*/, int /*shift*/) {}
  // A typed character (UTF-8, one code point); code 13 for Enter, 8 for Backspace.
  virtual void on_key_press(int /*ascii*/, std::string_view /*utf8*/) {}
  virtual void on_got_focus() {}
  virtual void on_lost_focus() {}
  // Alt plus one of the AccessKeys, or 13 / 27 when Enter / Esc reaches the default or cancel button.
  virtual void on_access_key_press(int /*key*/) {}
  virtual void on_ambient_changed(std::string_view /*name*/) {}
  virtual void on_resize() {}
  virtual void on_paint() {}
  // Intrinsic controls paint themselves from their state whenever the window is composed;
  // user controls paint when they decide to and keep their pixels.
  virtual bool paints_on_render() const { return false; }

  // Whether the widget takes the keyboard focus (visible, enabled, TabStop and focusable kind).
  virtual bool accepts_focus() const { return false; }
  // Letters (upper case) that Alt presses on this widget.
  virtual std::string access_keys() const { return {}; }
  // Whether Enter and Esc go to this widget instead of the default and cancel buttons.
  virtual bool wants_return() const { return false; }
  // A mouse click on this widget sends the focus to it.
  virtual bool focus_on_click() const { return accepts_focus(); }

 protected:
  // The scale unit of this widget's client area, for its children's extender properties.
  virtual ScaleMode child_scale() const { return ScaleMode::Pixels; }
  virtual void on_rect_changed(const Rect& old_rect);
  void adopt(std::unique_ptr<Widget> child);

 private:
  friend class Host;
  Handle m_handle;
  std::int32_t m_index = -1;
  Rect m_rect;
  bool m_visible = true;
  bool m_enabled = true;
  bool m_default = false;
  bool m_cancel = false;
  Widget* m_parent = nullptr;
  std::vector<Widget*> m_children;                 // creation order
  std::vector<Widget*> m_draw_order;               // back to front
  std::vector<std::unique_ptr<Widget>> m_owned;
  Surface m_surface;
};

// A user control: a widget that paints itself on its own surface and keeps properties in the
// host's property bag.
class UserControl : public Widget {
 public:
  std::string_view kind() const override { return "UserControl"; }
  // Ambient.UserMode: False while a designer shows the control.
  bool Ambient_UserMode() const;
  std::string AccessKeys;
  std::string access_keys() const override { return AccessKeys; }
  bool accepts_focus() const override { return TabStop && effectively_visible() && effectively_enabled(); }
  // Reports a changed property to the host (a designer marks the form as changed).
  void PropertyChanged(std::string_view name);
  // Number of PropertyChanged reports so far (tests and designers read it).
  int property_changes() const { return m_property_changes; }

  virtual void InitProperties() {}
  virtual void ReadProperties(PropertyBag& /*bag*/) {}
  virtual void WriteProperties(PropertyBag& /*bag*/) {}

 protected:
  ScaleMode child_scale() const override { return m_scale; }
  ScaleMode m_scale = ScaleMode::Twips;

 private:
  int m_property_changes = 0;
};

// A timer: no window; ticks on the host's clock while enabled with a non-zero interval.
class Timer : public Widget {
 public:
  Timer();
  ~Timer() override;
  std::string_view kind() const override { return "Timer"; }
  std::int32_t Interval() const { return m_interval; }
  // 0 to 65535 ms; anything else raises error 380. 0 never ticks.
  void SetInterval(std::int32_t ms);
  bool TimerEnabled() const { return m_timer_enabled; }
  void SetTimerEnabled(bool on);
  // Called with the instance index (0 outside an array) at every tick.
  std::function<void(int)> Tick;
  std::uint64_t due() const { return m_due; }

 private:
  friend class Host;
  void reschedule();
  std::int32_t m_interval = 0;
  bool m_timer_enabled = false;
  std::uint64_t m_due = 0;
};

// --- Intrinsic controls ---

class Label : public Widget {
 public:
  std::string_view kind() const override { return "Label"; }
  std::string Caption;
  bool AutoSize = false;
  bool WordWrap = false;
  Color ForeColor = 0x80000012;
  Color BackColor = 0x8000000F;
  bool BackStyleTransparent = true;
  FontRef Font;
  void SetCaption(std::string c);
  void on_paint() override;
  bool paints_on_render() const override { return true; }
  Variant get(std::string_view property) override;
  void set(std::string_view property, const Variant& value) override;
};

// A command button of the host toolkit (captioned, or a picture button with a tooltip).
class CommandButton : public Widget {
 public:
  std::string_view kind() const override { return "CommandButton"; }
  std::string Caption;
  PictureRef Picture;
  std::string ToolTipText;
  FontRef Font;
  std::function<void()> Click;
  bool accepts_focus() const override { return TabStop && effectively_visible() && effectively_enabled(); }
  std::string access_keys() const override;
  void on_mouse_down(int button, int shift, float x, float y) override;
  void on_mouse_up(int button, int shift, float x, float y) override;
  void on_click() override;
  void on_key_down(int key, int shift) override;
  void on_key_up(int key, int shift) override;
  void on_access_key_press(int key) override;
  void on_got_focus() override { on_paint(); }
  void on_lost_focus() override { on_paint(); }
  void on_paint() override;
  bool paints_on_render() const override { return true; }

 private:
  bool m_pressed = false;
};

// A plain rectangle in its BackColor (a borderless picture box).
class PictureBox : public Widget {
 public:
  std::string_view kind() const override { return "PictureBox"; }
  Color BackColor = 0x8000000F;
  void SetBackColor(Color c);
  void on_paint() override;
  bool paints_on_render() const override { return true; }
};

// A text box: single-line or multi-line with scroll bars; caret, selection, typing, editing
// keys and the clipboard keys.
class TextBox : public Widget {
 public:
  TextBox();
  std::string_view kind() const override { return "TextBox"; }
  const std::string& Text() const { return m_text; }
  void SetText(std::string t);  // raises Change
  // Selection in characters (code points).
  std::int32_t SelStart() const { return m_sel_start; }
  std::int32_t SelLength() const { return m_sel_length; }
  void SetSelStart(std::int32_t s);
  void SetSelLength(std::int32_t n);
  std::string SelText() const;
  void SetSelText(std::string_view t);  // replaces the selection, caret after it
  bool MultiLine = false;
  bool ScrollBars = false;  // both scroll bars (multi-line)
  bool BorderStyle = true;  // a sunken one-pixel border
  std::int16_t Alignment = 0;  // 0 left, 1 right, 2 centred
  Color ForeColor = 0x80000008;
  Color BackColor = 0x80000005;
  FontRef Font;
  bool Locked = false;
  std::function<void()> Change;
  // Called before the typed character is inserted; setting ascii to 0 cancels it.
  std::function<void(int& ascii)> KeyPress;

  bool accepts_focus() const override { return TabStop && effectively_visible() && effectively_enabled(); }
  bool wants_return() const override { return MultiLine; }
  void on_mouse_down(int button, int shift, float x, float y) override;
  void on_mouse_move(int button, int shift, float x, float y) override;
  void on_key_down(int key, int shift) override;
  void on_key_press(int ascii, std::string_view utf8) override;
  void on_got_focus() override;
  void on_lost_focus() override;
  void on_paint() override;
  bool paints_on_render() const override { return true; }
  Variant get(std::string_view property) override;
  void set(std::string_view property, const Variant& value) override;

 private:
  std::int32_t char_at(float x, float y) const;
  void select_to(std::int32_t pos, bool extend);
  int line_offset(int row) const;
  std::int32_t line_start(std::int32_t pos) const;
  std::int32_t line_end(std::int32_t pos) const;
  void move_line(int dir, bool extend);
  void keep_caret_visible(int w, int h);
  void paint_scroll_bars(int w, int h, int sb);
  std::string m_text;
  std::int32_t m_sel_start = 0, m_sel_length = 0, m_anchor = 0, m_caret = 0;
  int m_scroll_x = 0, m_scroll_y = 0;
};

// A list box holding text items; answers ListCount, List and AddItem by name.
class ListBox : public Widget {
 public:
  std::string_view kind() const override { return "ListBox"; }
  std::vector<std::string> items;
  std::int32_t ListCount() const { return static_cast<std::int32_t>(items.size()); }
  std::string List(std::int32_t index) const;
  void AddItem(std::string item) { items.push_back(std::move(item)); invalidate(); }
  void Clear() { items.clear(); invalidate(); }
  void on_paint() override;
  bool paints_on_render() const override { return true; }
  Variant call(std::string_view method, const std::vector<Variant>& args) override;
  Variant get(std::string_view property) override;
};

// A form: a top-level window with a dialog frame, a caption, a system menu and controls.
class Form : public Widget {
 public:
  Form();
  ~Form() override;
  std::string_view kind() const override { return "Form"; }

  // The form loads on first use: every public operation below loads it first (Form_Load).
  void ensure_loaded();
  bool loaded() const { return m_loaded; }

  const std::string& Caption();
  void SetCaption(std::string c);
  Color BackColor();
  void SetBackColor(Color c);  // fills the client area, as Cls does
  Color ForeColor();
  void SetForeColor(Color c);
  FontRef Font();
  void SetFont(FontRef f);
  ScaleMode scale_mode = ScaleMode::Pixels;
  float ScaleWidth();
  float ScaleHeight();
  // Outer rectangle in twips, frame included.
  float FormLeft();
  float FormTop();
  float FormWidth();
  float FormHeight();
  void SetFormLeft(float twips);
  void SetFormTop(float twips);
  void SetFormWidth(float twips);
  void SetFormHeight(float twips);
  // Client size in pixels.
  int client_width() const { return rect().width(); }
  int client_height() const { return rect().height(); }

  // The system menu's close command; without it the close button and Alt+F4 do nothing.
  int system_menu_items() const { return m_menu_items; }
  void remove_system_menu_items_from(int position);  // RemoveMenu by position, count down
  bool has_close_command() const { return m_menu_items >= 7; }

  // Shows the form; modal waits in a nested event loop until the form is unloaded.
  void Show(bool modal = false);
  void Hide();
  // Unloads the form: Form_QueryUnload(mode), then Form_Unload and removal of all controls'
  // windows. Mode 0 is the title bar's close command, 1 code.
  void Unload(int unload_mode = 1);
  // The close command of the title bar or Alt+F4: ignored when the close command was removed.
  void request_close();
  bool modal() const { return m_modal; }
  bool is_shown() const { return m_shown; }

  // Every control on the form in creation order (not those inside user controls).
  std::vector<Widget*> Controls();
  Widget* find_control(std::string_view name, int index = -1);

  Widget* focused() const { return m_focus; }
  void set_focus_to(Widget* w);
  // The first visible, enabled widget marked Default / Cancel.
  Widget* default_button();
  Widget* cancel_button();
  // Tab order: focusable widgets, depth first in creation order.
  std::vector<Widget*> tab_order();

  // Form events.
  virtual void Form_Load() {}
  virtual void Form_Activate() {}
  virtual void Form_QueryUnload(int& /*cancel*/, int /*unload_mode*/) {}
  virtual void Form_Unload() {}
  virtual void Form_Paint() {}

  // Composes the whole window (frame, client area, controls) into one picture.
  Picture render(bool with_frame = true);
  // The owner whose input this modal form blocks (a form shown modally blocks all others).
  bool fixed_border = true;

 protected:
  ScaleMode child_scale() const override { return scale_mode; }

 private:
  friend class Host;
  bool m_loaded = false;
  bool m_loading = false;
  bool m_shown = false;
  bool m_modal = false;
  bool m_unloading = false;
  std::string m_caption;
  Color m_fore = 0x80000012;
  FontRef m_font;
  Widget* m_focus = nullptr;
  int m_menu_items = 7;  // Restore, Move, Size, Minimize, Maximize, separator, Close
  Point m_pos;           // outer top-left on the screen, pixels
};

// A control array over instance 0 and the instances loaded from it.
template <class T>
class ControlArray {
 public:
  ControlArray() = default;
  // Instance 0 lives on `container`; `make` creates a fresh instance of the same kind.
  void init(Widget& container, T& instance0, std::function<std::unique_ptr<T>()> make) {
    m_container = &container;
    m_make = std::move(make);
    m_items.clear();
    instance0.set_array_index(0);
    m_items.push_back(&instance0);
  }
  T& Item(int index) const {
    for (T* t : m_items)
      if (t && t->Index() == index) return *t;
    raise(err::SubscriptOutOfRange, "Index außerhalb des gültigen Bereichs");
  }
  T& operator()(int index) const { return Item(index); }
  int UBound() const {
    int u = -1;
    for (T* t : m_items) u = std::max(u, t->Index());
    return u;
  }
  int count() const { return static_cast<int>(m_items.size()); }
  // Loads a new, hidden instance with the given index, a copy of instance 0's properties,
  // appended to the tab order.
  T& Load(int index);
  void Unload(int index);
  const std::vector<T*>& items() const { return m_items; }

 private:
  Widget* m_container = nullptr;
  std::function<std::unique_ptr<T>()> m_make;
  std::vector<T*> m_items;
};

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
  int Major = 2, Minor = 8, Revision = 0;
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

// The host of this process. The first call chooses the back end: VL_BACKEND=headless or sdl,
// else SDL when a display is there and headless otherwise.
Host& host();
// Replaces the host (tests start a fresh headless host for every test).
void set_host(std::unique_ptr<Host> h);
// Chooses the back end before the first use: "headless", "sdl" or "auto".
void choose_backend(std::string_view name);

}  // namespace vl::host

#include "host/control_array_impl.h"
