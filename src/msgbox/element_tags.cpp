// Reading and checking the element tags whose attributes go by name.
#include "msgbox/element_tags.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "host/system/numbers.h"
#include "host/system/utf8.h"

namespace vl {

namespace {

constexpr char32_t kQuote = U'\'';
constexpr char32_t kBlank = U' ';
constexpr char32_t kTagClose = U'>';
// parse_named_tag drops this many characters without comparing them, so its caller must already
// have found the keyword.
constexpr std::size_t kKeywordLength = 4;  // "<Obj"

// The widest and tallest element, in pixels: wider than any screen.
constexpr double kMaxSide = 4096;
// check_values writes the limits 50, 24 and 4096 into its messages as text, so a changed limit
// needs its wording changed too.
constexpr double kMinWidth = 50;
constexpr double kMinListHeight = 24;

struct KindWord {
  std::u32string_view word;  // upper case
  NamedKind kind;
  std::string_view name;
};
// Rows stand in NamedKind order because named_kind_word indexes this table with the enumerator.
constexpr KindWord kKinds[] = {
    {U"PASSWORD", NamedKind::Password, "PASSWORD"},
    {U"PROGRESS", NamedKind::Progress, "PROGRESS"},
    {U"LIST", NamedKind::List, "LIST"},
    {U"COMBO", NamedKind::Combo, "COMBO"},
    {U"SLIDER", NamedKind::Slider, "SLIDER"},
};

// Which kinds know an attribute: one bit per kind, in NamedKind order.
constexpr unsigned bit(NamedKind k) { return 1u << unsigned(k); }
// Five set bits, one per kind. A sixth kind needs a wider mask here, a further column in defaults
// and a noun in kind_noun.
constexpr unsigned kAll = 0x1F;
constexpr unsigned kRows = bit(NamedKind::List) | bit(NamedKind::Combo);

// The attributes, their defaults per kind and the kinds that know them.
struct AttributeRule {
  std::string_view name;
  // An attribute written for a kind whose bit is not set is reported as unknown, and its value is
  // dropped.
  unsigned kinds;
  // Default per kind, in NamedKind order (Password, Progress, List, Combo, Slider).
  std::string_view defaults[5];
};
// Defaults pass through the same checks as written values. Columns must stay empty for a combo:
// check_rows reads it there too, and a text would make ";" split the combo's rows.
constexpr AttributeRule kAttributes[] = {
    {"Name", kAll, {"", "", "", "", ""}},
    {"Value", kAll, {"", "0", "0", "0", "50"}},
    {"Width", kAll, {"150", "200", "220", "120", "200"}},
    {"Height", bit(NamedKind::List), {"", "", "96", "", ""}},
    {"Items", kRows, {"", "", "", "", ""}},
    {"Columns", bit(NamedKind::List), {"", "", "", "", ""}},
    {"Multi", bit(NamedKind::List), {"", "", "0", "", ""}},
    {"Edit", bit(NamedKind::Combo), {"", "", "", "0", ""}},
    {"Min", bit(NamedKind::Slider), {"", "", "", "", "0"}},
    {"Max", bit(NamedKind::Slider), {"", "", "", "", "100"}},
    {"Step", bit(NamedKind::Slider), {"", "", "", "", "1"}},
    {"Follow", bit(NamedKind::Progress), {"", "", "", "", ""}},
};
constexpr std::size_t kAttributeCount = std::size(kAttributes);

char32_t upper_ascii(char32_t c) { return (c >= U'a' && c <= U'z') ? c - (U'a' - U'A') : c; }

// Compares code points with bytes, so b has to be plain ASCII, as the words in the tables are.
// Case is ignored for a to z only.
bool same_word(std::u32string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper_ascii(a[i]) != upper_ascii(char32_t(b[i]))) return false;
  return true;
}

bool is_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// One attribute as written: its name and its value between quotes.
struct Written {
  // A view into the tag's text, valid only as long as that text lives; the value beside it is a
  // copy of its own.
  std::u32string_view name;
  std::string value;
};

// The tag's attributes as written, with the findings about its syntax.
struct Tokens {
  // Reading stops at the first syntax error, so these are the pairs before it, and at most one of
  // the two findings below is set.
  std::vector<Written> attributes;
  bool open_quote = false;
  std::string stray;  // text that is no attribute, as written
};

// Only the space character counts as blank, not a tab or line break. Returns s.size() when nothing
// else follows.
std::size_t skip_blanks(std::u32string_view s, std::size_t i) {
  while (i < s.size() && s[i] == kBlank) ++i;
  return i;
}

// Reads name='value' pairs until the ">" (blanks around "=" are allowed).
Tokens tokenize(std::u32string_view body) {
  Tokens out;
  std::size_t i = 0;
  while ((i = skip_blanks(body, i)) < body.size() && body[i] != kTagClose) {
    // Kept so that a failed attribute is reported from its first character, even after i has moved
    // past the name and "=".
    const std::size_t name_start = i;
    while (i < body.size() && is_letter(body[i])) ++i;
    const std::u32string_view name = body.substr(name_start, i - name_start);
    i = skip_blanks(body, i);
    const bool has_eq = i < body.size() && body[i] == U'=';
    if (has_eq) i = skip_blanks(body, i + 1);
    if (name.empty() || !has_eq || i >= body.size() || body[i] != kQuote) {
      // Not an attribute: the word up to the next blank is reported as it stands.
      std::size_t end = name_start + 1;
      while (end < body.size() && body[end] != kBlank && body[end] != kTagClose) ++end;
      // With Width=150 the name and "=" are read, but "1" is no quote, so stray becomes
      // "Width=150" and the rest of the tag is left unread.
      out.stray = utf8::encode(body.substr(name_start, end - name_start));
      return out;
    }
    // There is no escape for a quote: the next one ends the value. Since the tag was cut at its
    // first ">", a value holding that character loses its closing quote and ends up as open_quote.
    const std::size_t close = body.find(kQuote, i + 1);
    if (close == std::u32string_view::npos) {
      out.open_quote = true;
      return out;
    }
    out.attributes.push_back({name, utf8::encode(body.substr(i + 1, close - i - 1))});
    // Continues right behind the quote, so two attributes need no blank between them.
    i = close + 1;
  }
  return out;
}

// The result points into kAttributes; parse_named_tag subtracts the table's start from it to get
// the attribute's index.
const AttributeRule* find_rule(std::u32string_view name) {
  for (const AttributeRule& r : kAttributes)
    if (same_word(name, r.name)) return &r;
  return nullptr;
}

std::string_view kind_noun(NamedKind k) {
  constexpr std::string_view kNouns[] = {"a password field", "a progress bar", "a list",
                                         "a drop-down list", "a slider"};
  return kNouns[std::size_t(k)];
}

// Every finding ends the same way: the box does not guess at a tag it cannot read.
constexpr const char kShown[] = ": the tag shows as text";

// Collects the findings about one tag.
class Checker {
 public:
  // Keeps a reference, so the tag has to outlive the checker. Each report makes the tag's valid()
  // false.
  explicit Checker(NamedTag& tag) : m_tag(tag) {}
  void report(MarkupDiagnostic::What what, std::string attribute, std::string message) {
    // Position 0 is the tag's own opening character, as positions here are relative to it.
    m_tag.diagnostics.push_back({what, 0, std::move(attribute), std::move(message)});
  }
  void bad_value(std::string_view attribute, const std::string& value, std::string_view expected) {
    // Width='20' gives "Width '20' is not a width from 50 to 4096 pixels: the tag shows as text".
    report(MarkupDiagnostic::What::BadValue, std::string(attribute),
           std::string(attribute) + " '" + value + "' is not " + std::string(expected) + kShown);
  }
  // A number in [low, high], or the finding.
  std::optional<double> number(std::string_view attribute, const std::string& value, double low,
                               double high, std::string_view expected) {
    const auto n = parse_number(value);
    if (n && std::isfinite(*n) && *n >= low && *n <= high) return n;
    bad_value(attribute, value, expected);
    return std::nullopt;
  }
  // Compares the text exactly, so "01" or "true" is a finding and reads as false.
  bool flag(std::string_view attribute, const std::string& value) {
    if (value != "0" && value != "1") bad_value(attribute, value, "0 or 1");
    return value == "1";
  }

 private:
  NamedTag& m_tag;
};

// The values by attribute, defaults filled in, written ones over them.
using Values = std::array<std::string, kAttributeCount>;

// Compares case too, and an unknown name yields 0, the slot of Name. Callers must therefore pass
// the table's exact spelling.
std::size_t index_of(std::string_view name) {
  for (std::size_t i = 0; i < kAttributeCount; ++i)
    if (kAttributes[i].name == name) return i;
  return 0;
}

const std::string& value_of(const Values& v, std::string_view name) { return v[index_of(name)]; }

// Rows chosen by Value: "0", "0,2", or empty / "-1" for none.
std::optional<std::vector<int>> chosen_rows(const std::string& value, std::size_t rows,
                                            bool several) {
  std::vector<int> out;
  // An empty vector means no row is chosen and is a valid answer; nullopt means the text could not
  // be accepted.
  if (value.empty() || value == "-1") return out;
  std::size_t start = 0;
  // The "<=" lets a trailing comma produce one more, empty part: "0," reads 0, then an empty part
  // that leaves n at -1 and is refused.
  while (start <= value.size()) {
    const std::size_t comma = std::min(value.find(',', start), value.size());
    const std::string part = value.substr(start, comma - start);
    int n = -1;
    for (char c : part) {
      // At most six digits, so n stays below 1000000 and cannot overflow. Signs and blanks are
      // refused as well.
      if (c < '0' || c > '9' || part.size() > 6) return std::nullopt;
      n = (n < 0 ? 0 : n * 10) + (c - '0');
    }
    if (n < 0 || std::size_t(n) >= rows) return std::nullopt;
    out.push_back(n);
    start = comma + 1;
  }
  std::sort(out.begin(), out.end());
  // Duplicates go before the count is checked, so "2,2" is one row even where only one is allowed.
  // With three rows and several allowed, "2,0,2" gives 0 and 2.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  if (!several && out.size() > 1) return std::nullopt;
  return out;
}

void check_rows(NamedTag& tag, const Values& v, Checker& c) {
  // The kind is tested first because the other kinds have an empty default here, which flag would
  // report.
  tag.Multi = tag.kind == NamedKind::List && c.flag("Multi", value_of(v, "Multi"));
  tag.Edit = tag.kind == NamedKind::Combo && c.flag("Edit", value_of(v, "Edit"));
  const bool cells = !value_of(v, "Columns").empty();
  tag.Rows = split_items(value_of(v, "Items"), cells);
  if (cells) {
    // Without cells each row has exactly one element, so row[0] exists.
    for (auto& row : split_items(value_of(v, "Columns"), false)) tag.Columns.push_back(row[0]);
  }
  // A multi list left without a Value ticks nothing; the others choose their first row.
  std::string value = tag.Value;
  if (tag.Multi && !tag.written_value) value.clear();
  // The default "0" would be out of range in a list without Items; here it means no choice
  // instead.
  if (tag.Rows.empty() && value == "0") value.clear();
  const auto rows = chosen_rows(value, tag.Rows.size(), tag.Multi);
  if (!rows) {
    // Quotes the tag's own Value, not the local copy that may have been cleared above.
    c.bad_value("Value", tag.Value,
                tag.Multi ? "row numbers from 0 of the Items, separated by commas"
                          : "one row number from 0 of the Items");
    return;
  }
  tag.Chosen = *rows;
  // The rows are sorted, so this is the lowest chosen one, not the first written: "2,0" gives 0.
  tag.Number = tag.Chosen.empty() ? -1 : tag.Chosen.front();
}

// Needs kind, Name, Value and written_value set beforehand. It goes on after most findings, so one
// tag can collect several.
void check_values(NamedTag& tag, const Values& v, Checker& c) {
  if (tag.Name.empty())
    c.report(MarkupDiagnostic::What::MissingName, "", std::string("Name is missing") + kShown);
  tag.Width =
      c.number("Width", value_of(v, "Width"), kMinWidth, kMaxSide, "a width from 50 to 4096 pixels")
          .value_or(0);
  switch (tag.kind) {
    case NamedKind::Password: break;
    case NamedKind::Progress: {
      const auto n = parse_number(tag.Value);
      // Nothing between -1 and 0 is accepted: -1 alone stands for busy.
      if (n && (*n == -1 || (*n >= 0 && *n <= 100))) tag.Number = *n;
      else c.bad_value("Value", tag.Value, "a number from 0 to 100, or -1");
      tag.Follow = value_of(v, "Follow");
      break;
    }
    case NamedKind::List:
      tag.Height = c.number("Height", value_of(v, "Height"), kMinListHeight, kMaxSide,
                            "a height from 24 to 4096 pixels")
                       .value_or(0);
      check_rows(tag, v, c);
      break;
    case NamedKind::Combo: check_rows(tag, v, c); break;
    case NamedKind::Slider: {
      const double lowest = -1e9, highest = 1e9;
      const auto lo = c.number("Min", value_of(v, "Min"), lowest, highest, "a number");
      const auto hi = c.number("Max", value_of(v, "Max"), lowest, highest, "a number");
      const auto step = c.number("Step", value_of(v, "Step"), 1e-9, highest, "a number above 0");
      // All three are read before this test so that each bad one gets its own finding. Value is
      // not checked then, as there is no range to hold it against.
      if (!lo || !hi || !step) break;
      if (*hi <= *lo) {
        c.bad_value("Max", value_of(v, "Max"), "a number above Min");
        break;
      }
      tag.Min = *lo, tag.Max = *hi, tag.Step = *step;
      // The default of 50 is held to the range too, so a slider from 60 to 90 has to write its
      // Value. A Value need not fall on a Step.
      tag.Number = c.number("Value", tag.Value, *lo, *hi, "a number from Min to Max").value_or(*lo);
      break;
    }
  }
}

}  // namespace

std::optional<NamedKind> named_kind(std::u32string_view body) {
  const std::size_t start = skip_blanks(body, 0);
  std::size_t end = start;
  while (end < body.size() && is_letter(body[end])) ++end;
  // The whole run of letters is compared, so "Lists" names no kind.
  const std::u32string_view word = body.substr(start, end - start);
  for (const KindWord& k : kKinds)
    if (same_word(word, std::string(k.name))) return k.kind;
  return std::nullopt;
}

std::string_view named_kind_word(NamedKind kind) { return kKinds[std::size_t(kind)].name; }

std::optional<NamedTag> parse_named_tag(std::u32string_view tag) {
  const std::size_t close = tag.find(kTagClose);
  if (close != std::u32string_view::npos) tag = tag.substr(0, close + 1);
  // The min keeps substr from throwing on a tag shorter than the keyword.
  std::u32string_view body = tag.substr(std::min(kKeywordLength, tag.size()));
  const auto kind = named_kind(body);
  if (!kind) return std::nullopt;
  NamedTag out;
  out.kind = *kind;
  Checker check(out);
  std::size_t word_end = skip_blanks(body, 0);
  while (word_end < body.size() && is_letter(body[word_end])) ++word_end;
  const Tokens tokens = tokenize(body.substr(word_end));

  Values values;
  for (std::size_t i = 0; i < kAttributeCount; ++i)
    values[i] = std::string(kAttributes[i].defaults[std::size_t(*kind)]);
  // Written values replace the defaults in order, so the last of a repeated attribute wins. An
  // unknown one is reported and skipped, while the others are still checked.
  for (const Written& w : tokens.attributes) {
    const AttributeRule* rule = find_rule(w.name);
    if (!rule || !(rule->kinds & bit(*kind))) {
      check.report(MarkupDiagnostic::What::UnknownAttribute, utf8::encode(w.name),
                   "attribute '" + utf8::encode(w.name) + "' is unknown to " +
                       std::string(kind_noun(*kind)) + kShown);
      continue;
    }
    // The text alone cannot tell a written "0" from the default: a multi list with Value='0' ticks
    // its first row, one without Value ticks none.
    if (rule->name == "Value") out.written_value = true;
    values[std::size_t(rule - kAttributes)] = w.value;
  }
  if (tokens.open_quote)
    check.report(MarkupDiagnostic::What::OpenQuote, "",
                 std::string("a value has no closing quote") + kShown);
  if (!tokens.stray.empty())
    check.report(MarkupDiagnostic::What::UnknownAttribute, tokens.stray,
                 "expected NAME='VALUE' at '" + tokens.stray + "'" + kShown);
  out.Name = value_of(values, "Name");
  out.Value = value_of(values, "Value");
  check_values(out, values, check);
  return out;
}

std::optional<NamedTag> parse_named_tag(std::string_view utf8_tag) {
  // The decoded text lives until the call returns, which is enough because NamedTag owns all its
  // strings.
  return parse_named_tag(std::u32string_view(utf8::decode(utf8_tag)));
}

std::vector<std::vector<std::string>> split_items(std::string_view items, bool cells) {
  std::vector<std::vector<std::string>> rows;
  if (items.empty()) return rows;
  // A new row starts with one empty cell, so back().back() below has something to append to.
  // "A||B" thus gives three rows, the middle one empty.
  rows.emplace_back(1);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const char c = items[i];
    // A backslash before any other character, or at the very end, stays as text. "a\|b|c" gives
    // the rows "a|b" and "c".
    if (c == '\\' && i + 1 < items.size() &&
        (items[i + 1] == '|' || items[i + 1] == ';' || items[i + 1] == '\\')) {
      rows.back().back() += items[++i];
    } else if (c == '|') {
      rows.emplace_back(1);
    } else if (c == ';' && cells) {
      // Cells are not counted against Columns, so rows may differ in length.
      rows.back().emplace_back();
    } else {
      rows.back().back() += c;
    }
  }
  return rows;
}

std::string row_text(const std::vector<std::string>& cells) {
  std::string out;
  // Cells are joined without escaping, so a ";" inside a cell looks the same as a separator in the
  // result.
  for (std::size_t i = 0; i < cells.size(); ++i) out += (i ? ";" : "") + cells[i];
  return out;
}

}  // namespace vl
