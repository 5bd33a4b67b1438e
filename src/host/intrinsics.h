// The controls the host itself provides: timer, label, command button, picture box, text
// box and list box.
#pragma once

#include "host/widget.h"

namespace vl::host {

// A timer: no window; ticks on the host's clock while enabled with a non-zero interval.
class Timer : public Widget {
 public:
  Timer();
  ~Timer() override;
  std::string_view kind() const override { return "Timer"; }
  bool has_window() const override { return false; }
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
  std::uint64_t m_order = 0;  // its place among the timers due at the same time
  bool m_queued = false;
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
  void describe(AccessibleInfo& info) const override;
  void on_paint() override;
  bool paints_on_render() const override { return true; }
  Variant get(std::string_view property) override;
  void set(std::string_view property, const Variant& value) override;
};

// A command button of the host toolkit (captioned, or a picture button with a tooltip).
class CommandButton : public Widget {
 public:
  std::string_view kind() const override { return "CommandButton"; }
  // A focused button takes Enter itself: it clicks instead of the default button.
  bool wants_return() const override { return true; }
  std::string Caption;
  PictureRef Picture;
  // The Picture drawn at a device raster's size (width and height in device pixels), for a
  // HiDPI screen; without it the Picture is enlarged there.
  std::function<vl::Picture(int width, int height)> DevicePicture;
  std::string ToolTipText;
  FontRef Font;
  std::function<void()> Click;
  bool accepts_focus() const override {
    return TabStop && effectively_visible() && effectively_enabled();
  }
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
  // A push button named by its caption (or tooltip); its action "click".
  void describe(AccessibleInfo& info) const override;
  bool accessible_action(int index) override;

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
  // Where the caret stands: at one end of the selection.
  std::int32_t caret() const { return m_caret; }
  // The foot of the caret in the box's own pixels, as the last paint placed it: where an input
  // method puts its composing text and candidates.
  Point caret_point() const;
  // The caret's rectangle (one pixel wide, a line high) in the box's own pixels.
  Rect caret_rect() const;
  // The text an input method is composing (its pre-edit), with the method's cursor in it in
  // characters: shown underlined at the caret in place of the selection, which it replaces once
  // committed (as typed text); not part of Text until then. Empty: nothing is composed. Given
  // up with the focus.
  void SetComposition(std::string utf8, std::int32_t cursor);
  const std::string& Composition() const { return m_composition; }
  void SetSelStart(std::int32_t s);
  void SetSelLength(std::int32_t n);
  std::string SelText() const;
  void SetSelText(std::string_view t);  // replaces the selection, caret after it
  bool MultiLine = false;
  bool ScrollBars = false;     // both scroll bars (multi-line)
  bool BorderStyle = true;     // a sunken one-pixel border
  std::int16_t Alignment = 0;  // 0 left, 1 right, 2 centred
  Color ForeColor = 0x80000008;
  Color BackColor = 0x80000005;
  FontRef Font;
  bool Locked = false;
  // A secret's field: every character shows as this one (0: the text itself). The text is
  // then never copied to the clipboard nor told to assistive technology, and its bytes are
  // wiped when the text is replaced or the box goes away.
  char32_t PasswordChar = 0;
  ~TextBox() override;
  std::function<void()> Change;
  // Called before the typed character is inserted; setting ascii to 0 cancels it.
  std::function<void(int& ascii)> KeyPress;

  bool accepts_focus() const override {
    return TabStop && effectively_visible() && effectively_enabled();
  }
  bool takes_text() const override { return true; }
  bool wants_return() const override { return MultiLine; }
  // Editable text with its caret and selection, named by its Tag (or its container's).
  void describe(AccessibleInfo& info) const override;
  void on_mouse_down(int button, int shift, float x, float y) override;
  void on_mouse_move(int button, int shift, float x, float y) override;
  void on_mouse_up(int button, int shift, float x, float y) override;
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
  void set_selection(std::int32_t anchor, std::int32_t caret);
  void select_to(std::int32_t pos, bool extend);
  void offer_selection();
  int line_offset(int row) const;
  int alignment() const;  // Alignment as it shows for the current text
  std::int32_t line_start(std::int32_t pos) const;
  std::int32_t line_end(std::int32_t pos) const;
  void move_line(int dir, bool extend);
  void keep_caret_visible(int w, int h);
  void paint_scroll_bars(int w, int h, int sb);
  std::int32_t cluster_before(std::int32_t pos) const;
  std::int32_t cluster_after(std::int32_t pos) const;
  // What the field shows: the text as shown() with the composition in place of the selection,
  // where the caret and the selection stand in it and which characters are composed.
  struct View {
    std::string text;
    std::int32_t caret = 0, sel_from = 0, sel_to = 0, composed_from = 0, composed_to = 0;
  };
  View view() const;
  void paint_shaped_line(const View& v, int row, int x, int y, int lh, Color fore);
  // The text as it shows: the text itself, or a PasswordChar per character.
  std::string shown() const;
  void wipe_text();
  std::string m_text;
  std::int32_t m_sel_start = 0, m_sel_length = 0, m_anchor = 0, m_caret = 0;
  std::int32_t m_length = 0;  // characters (code points) of m_text
  // A character index and the byte where it starts, from the last edit or lookup.
  struct Position {
    std::int32_t index = 0;
    std::size_t byte = 0;
  };
  mutable Position m_cached;
  std::size_t byte_at(std::int32_t index) const;
  int m_scroll_x = 0, m_scroll_y = 0;
  std::string m_composition;
  std::int32_t m_composition_cursor = 0;
};

// A list box holding text items; answers ListCount, List and AddItem by name.
class ListBox : public Widget {
 public:
  std::string_view kind() const override { return "ListBox"; }
  std::vector<std::string> items;
  std::int32_t ListCount() const { return static_cast<std::int32_t>(items.size()); }
  std::string List(std::int32_t index) const;
  void AddItem(std::string item) {
    items.push_back(std::move(item));
    invalidate();
  }
  void Clear() {
    items.clear();
    invalidate();
  }
  void on_paint() override;
  bool paints_on_render() const override { return true; }
  void describe(AccessibleInfo& info) const override;
  Variant call(std::string_view method, const std::vector<Variant>& args) override;
  Variant get(std::string_view property) override;
};

}  // namespace vl::host
