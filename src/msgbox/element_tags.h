// The element tags whose attributes go by name: password field, progress bar, list box,
// drop-down list and slider.
//
//   <Obj Password Name='pin' Value='' Width='150'>
//   <Obj Progress Name='p' Value='30' Width='200' Follow='t'>      Value='-1': a busy bar
//   <Obj List Name='l' Value='0' Width='220' Height='96' Items='Rot|Grün|Blau' Multi='0'
//        Columns='Name|Größe'>
//   <Obj Combo Name='c' Value='0' Width='120' Items='A|B|C' Edit='0'>
//   <Obj Slider Name='s' Value='50' Width='200' Min='0' Max='100' Step='1'>
//
// Attributes come in any order, blanks between them do not matter, and an attribute left out
// takes its default. An attribute that the kind does not know, a value that fails its check,
// a missing Name or a quote left open is a finding of the markup checker: the tag then stands
// in the message as the text it is, and no element is made for it.
//
// Items: rows separated by "|"; with Columns, each row's cells separated by ";". A backslash
// keeps the next "|", ";" or "\" as a character.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

// One finding of the markup checker about a tag.
struct MarkupDiagnostic {
  enum class What { UnknownAttribute, BadValue, MissingName, OpenQuote };
  What what = What::BadValue;
  std::size_t position = 0;  // code point of the tag's "<" in the message
  std::string attribute;     // as written; empty for a missing Name or an open quote
  std::string message;       // one English sentence, as the markup check words its findings
  friend bool operator==(const MarkupDiagnostic&, const MarkupDiagnostic&) = default;
};

// The kinds read by attribute name.
enum class NamedKind { Password, Progress, List, Combo, Slider };

// The kind named by the word after "<Obj" (any letter case, the whole word), if it is one of
// the named kinds.
std::optional<NamedKind> named_kind(std::u32string_view body_after_obj);

// The markup's word for a kind ("PASSWORD", "PROGRESS", "LIST", "COMBO", "SLIDER").
std::string_view named_kind_word(NamedKind kind);

// A named tag, read and checked.
struct NamedTag {
  NamedKind kind = NamedKind::Password;
  std::string Name;
  std::string Value;           // as written (after its default)
  bool written_value = false;  // Value was written in the tag
  double Width = 0;
  double Height = 0;  // the list's own Height; the other kinds are as tall as their look needs
  // Progress: 0 to 100, or -1 for busy. Slider: the value. List and Combo: the first chosen
  // row, -1 for none.
  double Number = 0;
  std::vector<int> Chosen;                     // List and Combo: the chosen rows, ascending
  std::vector<std::vector<std::string>> Rows;  // List and Combo: each row's cells
  std::vector<std::string> Columns;            // List: the header's cells; empty for none
  bool Multi = false;                          // List: a check box per row
  bool Edit = false;                           // Combo: the user may type a value
  double Min = 0, Max = 100, Step = 1;         // Slider
  std::string Follow;                          // Progress: the counter whose value it shows
  std::vector<MarkupDiagnostic> diagnostics;   // positions relative to the tag's "<"
  bool valid() const { return diagnostics.empty(); }
};

// Reads a named tag; `tag` starts at its "<" and ends with its first ">". Null when the tag
// names no named kind (an older element tag, or a kind nobody knows).
std::optional<NamedTag> parse_named_tag(std::u32string_view tag);
std::optional<NamedTag> parse_named_tag(std::string_view utf8_tag);

// Items='…' split into rows and cells (cells only when `cells` is true).
std::vector<std::vector<std::string>> split_items(std::string_view items, bool cells);

// The row texts of a list or combo as a value reads them: a row's cells joined by ";".
std::string row_text(const std::vector<std::string>& cells);

}  // namespace vl
