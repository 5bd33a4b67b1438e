// Library-wide state of the message box.
#include "msgbox/library_state.h"

#include "host/system/library_context.h"
#include "host/system/numbers.h"

namespace vl {

namespace {

// A count of zero or less leaves both the list and its flag as they were, so old entries go only
// if the caller has cleared them first.
void size_list(std::vector<ElementValue>& list, bool& exists, std::int32_t count) {
  if (count <= 0) return;
  // Replaces the whole list: values from an earlier sizing are dropped, not carried over.
  list.assign(static_cast<std::size_t>(count), ElementValue{});
  exists = true;
}

}  // namespace

BoxLibraryState& box_state() { return library().part<BoxLibraryState>(); }

bool ElementValue::as_bool() const {
  struct ToBool {
    bool operator()(std::monostate) const { return false; }
    bool operator()(bool b) const { return b; }
    bool operator()(std::int32_t i) const { return i != 0; }
    bool operator()(double d) const { return d != 0.0; }
    // Text counts as true only if it parses as a number other than zero; text that does not parse
    // is false.
    bool operator()(const std::string& s) const {
      const auto n = parse_number(s);
      return n && *n != 0.0;
    }
    // Only emptiness counts: a list holding the single row 0 is true.
    bool operator()(const std::vector<std::int32_t>& rows) const { return !rows.empty(); }
  };
  return std::visit(ToBool{}, Value);
}

// Differs from value_text in its booleans, which are words here and "1" or "0" there; row lists go
// through value_text so that both write them alike.
std::string ElementValue::as_text() const {
  struct ToText {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(bool b) const { return b ? "Wahr" : "Falsch"; }
    std::string operator()(std::int32_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return format_number(d); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const std::vector<std::int32_t>& rows) const {
      return value_text(vorlane::Value(rows));
    }
  };
  return std::visit(ToText{}, Value);
}

// The first entry of that name wins. The result points into the list, so it must not be kept
// across a sizing or reset of that list.
const ElementValue* find_element_value(const std::vector<ElementValue>& list, bool exists,
                                       std::string_view name) {
  if (!exists) return nullptr;
  for (const ElementValue& entry : list) {
    if (entry.Name == name) return &entry;
  }
  return nullptr;
}

std::string value_text(const vorlane::Value& value) {
  struct ToText {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(bool b) const { return b ? "1" : "0"; }
    std::string operator()(std::int32_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return format_number(d); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const std::vector<std::int32_t>& rows) const {
      std::string out;
      // The comma goes before each row but the first: rows 2, 5, 7 give "2,5,7", and an empty list
      // gives empty text.
      for (std::size_t i = 0; i < rows.size(); ++i) out += (i ? "," : "") + std::to_string(rows[i]);
      return out;
    }
  };
  return std::visit(ToText{}, value);
}

namespace {
// A secret's bytes do not stay behind in freed memory.
void wipe(std::vector<ElementValue>& list) {
  for (ElementValue& v : list)
    if (auto* text = std::get_if<std::string>(&v.Value)) {
      // Through volatile the zeros are really written; as plain stores just before the clear, the
      // compiler could drop them.
      volatile char* p = text->data();
      for (std::size_t i = 0; i < text->size(); ++i) p[i] = 0;
    }
  list.clear();
}
}  // namespace

// Lists and flags are reset together, so find_element_value returns null for each kind until its
// flag is set again.
void BoxLibraryState::reset_on_box_load() {
  wipe(PasswordValues);
  ProgressValues.clear();
  SliderValues.clear();
  ListValues.clear();
  ComboValues.clear();
  PasswordValuesExist = ProgressValuesExist = SliderValuesExist = ListValuesExist = false;
  ComboValuesExist = false;
  CheckValues.clear();
  OptionValues.clear();
  TextValues.clear();
  CheckValuesExist = OptionValuesExist = TextValuesExist = false;
  reset_counts();
}

void BoxLibraryState::reset_counts() {
  CheckCount = 0;
  OptionCount = 0;
  TextCount = 0;
}

// Takes the counts as they stand. After a reset, with CheckCount 2 and OptionCount 0, there are
// two empty check entries while option lookups still return null.
void BoxLibraryState::size_value_lists() {
  size_list(CheckValues, CheckValuesExist, CheckCount);
  size_list(OptionValues, OptionValuesExist, OptionCount);
  size_list(TextValues, TextValuesExist, TextCount);
}

}  // namespace vl
