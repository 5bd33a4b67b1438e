// The message markup: how a box's text divides into characters, line breaks, element tags and
// counter tags, and how the two kinds of tag are read into records.
//
// Positions and lengths count characters (code points) from 0; the text arrives as UTF-8.
//
// Element tag, as the tag builder writes it (blanks outside quotes do not matter):
//   <Obj Check Name='n' Value='1'>      <Obj Option Name='n' Value='0'>
//   <Obj Text Name='n' Value='text' Width='120' Height='0' Align='0'>
// Counter tag (all blanks are dropped, inside quotes as well):
//   <Timer Name='n' Start='10' Interval='1000' Event='-1'>
// Attributes are read by position, not by name: a value ends before the next single quote, and
// the next one begins as many characters later as the closing quote plus the next attribute's
// name, "=" and opening quote take.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "msgbox/element_tags.h"

namespace vl::host {
class Widget;
class Timer;
}  // namespace vl::host

namespace vl {

// The kind of an element tag. The kinds after Text read their attributes by name
// (msgbox/element_tags.h).
enum class ElementKind { None, Check, Option, Text, Password, Progress, List, Combo, Slider };

// The element kind of a named tag's kind.
ElementKind element_kind_of(NamedKind kind);

// The upper-case word of a kind as the markup names it: "CHECK", "OPTION", "TEXT",
// "PASSWORD", ...; empty for None.
std::string_view kind_word(ElementKind kind);

// One element tag, read once: numbers as numbers, after the checks and defaults.
struct BoxElement {
  ElementKind Kind = ElementKind::None;  // None for a tag of no known kind
  std::string Name;
  // Text fields: the initial text. Check boxes and option buttons: the state as written, after
  // its check ("0" when it is no number from 0 to 1).
  std::string Value;
  double State = 0;   // check boxes and option buttons: Value as a number, 0 to 1
  double Width = 0;   // text fields only: at least 50
  double Height = 0;  // text fields only: at least 8; "0" asks for the text height of "A" + 4
  double Align = 0;   // text fields only: 0 left, 1 right, 2 centred (as written, 0 to 2)
  host::Widget* Control = nullptr;  // the element made from the record; owned by the box window
  // The kinds read by name: the tag as read (Width and Height above are filled from it).
  std::optional<NamedTag> named;
};

// One counter tag.
struct BoxTimer {
  std::string Name;                // blanks removed
  double Start = 0;                // 0 when the tag's start value is no number
  double Interval = 0;             // milliseconds; 0 when it is no number (the counter never steps)
  host::Timer* Control = nullptr;  // the timer that drives the counter; owned by the box window
  double Value = 0;                // current value, starts at Start
  double Step = 0;                 // added at every step
  // False when the Event attribute is no number. The failure has been reported once while the
  // tag was read; such a counter never steps (its start value is still shown).
  bool step_valid = true;
};

enum class ItemKind { ElementTag, CounterTag, LineBreak, Character };

struct MarkupItem {
  ItemKind kind;
  std::size_t start;   // 0-based code point index
  std::size_t length;  // code points; at least 1 inside the text
};

// A message text as code points, with the scan of its items.
//
// At each position exactly one item begins, tested in this order: an element tag ("<OBJ" in any
// letter case), a counter tag ("<TIMER" in any letter case), a line break (CR LF; a lone CR or
// LF is an ordinary character), an ordinary character. A tag runs to the first ">" after its
// "<", inclusive. Letter case is folded for ASCII letters only.
//
// A "<OBJ" or "<TIMER" with no ">" anywhere after it is no tag: its "<" is an ordinary
// character and the scan goes on with the next one, so the rest of the text shows as it is
// written. The scan thus always advances and ends.
class MarkupText {
 public:
  MarkupText() = default;
  // Bytes that are not UTF-8 become U+FFFD (see host/utf8.h).
  explicit MarkupText(std::string_view utf8_text);

  std::size_t size() const { return m_text.size(); }
  bool empty() const { return m_text.empty(); }
  char32_t operator[](std::size_t pos) const { return m_text[pos]; }
  const std::u32string& code_points() const { return m_text; }

  // The item that begins at `pos`; an item of length 0 at or past the end of the text.
  MarkupItem next_item(std::size_t pos) const;

  // One past the first ">" at or after `pos`, or size() when there is none.
  std::size_t tag_end(std::size_t pos) const;

  // The code points start .. start + length - 1 as UTF-8, clipped to the text.
  std::string utf8(std::size_t start, std::size_t length) const;

  // What the markup checker found in the named tags of the text, in text order. A named tag
  // with a finding is no element tag: the scan reads it as ordinary characters.
  const std::vector<MarkupDiagnostic>& diagnostics() const { return m_diagnostics; }

 private:
  void check_named_tags();
  bool reads_as_text(std::size_t pos) const;

  bool starts_with_keyword(std::size_t pos, std::u32string_view upper_keyword) const;

  std::u32string m_text;
  std::vector<std::size_t> m_closers;  // positions of every ">", ascending
  std::vector<std::size_t> m_as_text;  // "<" of each named tag with a finding, ascending
  std::vector<MarkupDiagnostic> m_diagnostics;
};

// Reads one element tag: `tag` starts at its "<" and is cut after its first ">" (without one it
// runs to its end). A tag of no known kind gives a record of kind None with every field empty.
// `text_height_of_A` gives the text height of "A" in the box font, asked only for the height
// "0" of a text field; an empty function counts as 0.
BoxElement parse_element_tag(std::u32string_view tag, const std::function<int()>& text_height_of_A);
BoxElement parse_element_tag(std::string_view utf8_tag,
                             const std::function<int()>& text_height_of_A);

// Reads one counter tag the same way. A non-numeric Event gives step_valid false, Step 0, and
// no report (SplitTimer reports it).
BoxTimer parse_counter_tag(std::u32string_view tag);
BoxTimer parse_counter_tag(std::string_view utf8_tag);

// The counter's value as the box shows it: the shortest form, with no more decimal places than
// its start value and its step carry, so that the rounding errors of adding a step such as 0.1
// many times never show (after 60 such steps from 0 it shows "6", not "5,99999999999999").
std::string counter_text(const BoxTimer& timer);

// The parsed records of one box window, kept from its first composition pass until it unloads.
// The n-th element tag of the text is entry n - 1 of Objs, the n-th counter tag entry n - 1 of
// Timers.
class BoxMarkup {
 public:
  std::vector<BoxElement> Objs;
  std::vector<BoxTimer> Timers;
  // Indexes into Objs and Timers of the tag the composition pass is at.
  std::size_t current_element = 0;
  std::size_t current_timer = 0;

  // Whether the list has been created by its first tag.
  bool ObjsDim() const { return !Objs.empty(); }
  bool TimersDim() const { return !Timers.empty(); }

  // The element tag at 0-based position `start` of `text`. Every pass adds one to the per-kind
  // count of the tag's kind (box_state()); the first pass also appends the record and makes it
  // the current element. A tag of no known kind counts for no kind, and its record's Kind None
  // tells the composition to create no element for it.
  void SplitObj(const MarkupText& text, std::size_t start, bool first_pass,
                const std::function<int()>& text_height_of_A);

  // The counter tag at 0-based position `start`; first pass only. Appends the record and makes
  // it the current counter. An Event that is no number is reported through the error handler
  // (error 13, procedure "SplitTimer" of "frmBox"), once, while the record is kept complete.
  void SplitTimer(const MarkupText& text, std::size_t start);

  // Discards the records (the box unloads). The controls they name are not touched.
  void clear();
};

}  // namespace vl
