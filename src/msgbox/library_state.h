// Library-wide state of the message box, shared by all boxes (one box is open at a time):
// the last box result, the per-kind counts of element tags of the current box, and the value
// lists that hand the element values of the last finished box to the host.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vorlane/types.h"

namespace vl {

// One entry of a value list: the element's name (its Tag) and its value at the end of the box.
struct ElementValue {
  // Check box and option button values are stored as the control gives them (a whole number
  // or a Boolean), text-field values as text; an entry that no element filled is empty.
  // A list's chosen rows are an index (a single list, -1 for none) or the ticked rows.
  using Variant = std::variant<std::monostate, bool, std::int32_t, double, std::string,
                               std::vector<std::int32_t>>;

  std::string Name;
  Variant Value;
  // A list's or drop-down list's chosen rows as they read (a row's cells joined by ";").
  std::vector<std::string> Texts;

  // Conversions as the value queries make them: True and non-zero numbers are true, a text is
  // true when it reads as a non-zero number, empty is false.
  bool as_bool() const;
  // Numbers in the form the box shows them, Booleans as the German words "Wahr" and "Falsch".
  std::string as_text() const;
};

// The first entry of `list` whose name equals `name` exactly (letter case and blanks count);
// null when the list does not exist or holds no such name.
const ElementValue* find_element_value(const std::vector<ElementValue>& list, bool exists,
                                       std::string_view name);

struct BoxLibraryState {
  std::int32_t BoxResult = 0;

  std::int32_t CheckCount = 0;
  std::int32_t OptionCount = 0;
  std::int32_t TextCount = 0;

  // The value lists, 0-based. A list that does not exist (before the first box, after a box
  // load) differs from one that was sized to its box's elements.
  std::vector<ElementValue> CheckValues;
  std::vector<ElementValue> OptionValues;
  std::vector<ElementValue> TextValues;
  bool CheckValuesExist = false;
  bool OptionValuesExist = false;
  bool TextValuesExist = false;
  // The kinds read by name. A password's text is wiped before its list is cleared.
  std::vector<ElementValue> PasswordValues;
  std::vector<ElementValue> ProgressValues;
  std::vector<ElementValue> SliderValues;
  std::vector<ElementValue> ListValues;
  std::vector<ElementValue> ComboValues;
  bool PasswordValuesExist = false;
  bool ProgressValuesExist = false;
  bool SliderValuesExist = false;
  bool ListValuesExist = false;
  bool ComboValuesExist = false;

  // A box window loads: the value lists are gone and the counts start at 0. BoxResult stays.
  void reset_on_box_load();
  // The start of every composition pass.
  void reset_counts();
  // The end of the first composition pass: each kind with a count above 0 gets a list of
  // exactly count empty entries (indexes 0 .. count - 1); the other lists stay as they are.
  void size_value_lists();
};

// The value as text: a number in the box's shortest form, rows as "0,2", a Boolean as 1 or 0.
std::string value_text(const vorlane::Value& v);

// The one state object of the library.
BoxLibraryState& box_state();

}  // namespace vl
