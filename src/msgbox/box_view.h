// A composed box as a driver sees it (the tool's scripts and answers on standard input, its
// report): the buttons by position, the elements by kind and name, the counters by name, the
// focus, and the few things a driver does besides a user's input. It holds nothing of its own:
// every answer reads the box as it is now. Valid while the box object lives (for a modal box:
// during Show); open() tells whether it is still shown.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/drawing_surface.h"
#include "msgbox/element_kinds.h"
#include "msgbox/layout.h"
#include "msgbox/library_state.h"

namespace vl {

class frmBox;
struct BoxLayout;

namespace host {
class Widget;
}

class BoxView {
 public:
  explicit BoxView(frmBox& box) : m_box(&box) {}

  // Still shown and not finished.
  bool open() const;
  // Client size, text left and the window's place, as the last composition pass left them.
  const BoxLayout& layout() const;

  // --- Buttons, by position 1 to 3.
  struct Button {
    std::string name;  // "CB1" to "CB3"
    std::string caption;
    Rect rect;  // in client pixels
    bool shown = false, is_default = false, cancel = false;
  };
  Button button(int position) const;
  // `before` runs at the start of every click of a button, however it comes (pointer, key,
  // press_button), before the box answers it.
  void on_button_click(const std::function<void(int position)>& before);
  // Whether the pointer rests on the button now.
  bool pointer_over_button(int position) const;
  void set_button_caption(int position, const std::string& caption);
  // Clicks the button as a user would.
  void press_button(int position);
  // A disabled button takes no click, key or focus: Enter and Esc pass it by.
  void set_button_enabled(int position, bool enabled);
  // The button becomes the one Enter presses, and takes the keyboard focus.
  void make_default_button(int position);

  // --- Elements: those made from the text's tags, in tag order.
  struct Element {
    const ElementKindRow* kind;
    std::string name;    // as the tag names it
    ElementValue value;  // the control's name and its value now
    Rect rect;           // in client pixels
  };
  std::vector<Element> elements() const;
  // The first element of that name takes the text as a user's input would (an option button
  // chosen clears the others of its group). Null when there is no such element; otherwise its
  // kind, with `taken` false when the text is none it takes.
  struct SetResult {
    const ElementKindRow* kind = nullptr;
    bool taken = false;
  };
  SetResult set_element(const std::string& name, std::string_view text);

  // --- The message: replaced while the box is open, with the same tags in the same order
  // (its elements and counters stay as they are); false when the tags differ.
  bool set_text(const std::string& text, std::vector<FaceSpan> faces = {});

  // --- Counters, in tag order.
  struct Counter {
    std::string name;
    double value = 0;
  };
  std::vector<Counter> counters() const;
  // Their values alone: what a caller that follows every step reads (no names copied).
  std::vector<double> counter_values() const;
  // Sets the first counter of that name and shows the box with it; its index, or nothing when
  // there is none.
  std::optional<std::size_t> set_counter(const std::string& name, double value);

  // --- Focus: on a button, on an element (or a part of one), or on neither.
  struct Focus {
    enum class On { Neither, Button, Element } on = On::Neither;
    std::size_t index = 0;  // button position, or index into elements()
    friend bool operator==(const Focus&, const Focus&) = default;
  };
  Focus focus() const;
  // The first element of that name takes the keyboard focus, a text field with its whole text
  // selected (typing replaces it); false when there is no such element.
  bool focus_element(const std::string& name);
  // `moved` runs each time the keyboard focus has moved to another control of the box (a key,
  // a click, focus_element), after it moved.
  void on_focus_moved(std::function<void()> moved);

  // --- What a driver does besides a user's input.
  // What a click on the button or on the n-th (1-based) element of a kind and name reaches,
  // for the headless host's pointer; null when there is none (a hidden button).
  const host::Widget* button_target(int position) const;
  const host::Widget* element_target(ElementKind kind, const std::string& name, int nth) const;
  // The box window, for client points of the headless host.
  const host::Widget& window() const;
  // A timer of the driver's own that ticks in the box's loop while the box is open.
  void add_timer(int interval_ms, std::function<void()> tick);
  // The box as it looks now, frame included.
  Picture picture() const;
  // The same at the device scale the box was made at (a HiDPI screen's picture).
  Picture device_picture() const;
  // The title bar's close command.
  void close_from_title_bar();

 private:
  frmBox* m_box;
};

}  // namespace vl
