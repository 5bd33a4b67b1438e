// The check of a message's markup beside the box's own reading of it.
#include "msgbox/markup_check.h"

#include <cctype>
#include <cmath>
#include <map>
#include <optional>

#include "host/system/numbers.h"
#include "host/system/utf8.h"
#include "msgbox/frm_box.h"
#include "msgbox/markup.h"

namespace vl {

namespace {

// Checks a message's markup and lists, with line and column, what the box would read differently
// from what was written. A walk over the text takes its items from the same scan and tag reader
// that the box uses, so both agree on where a tag starts and of which kind it is. Each tag of a
// positional kind is then split again into NAME='VALUE' pairs, held against a table of expected
// attributes, and its values go through small check functions. Findings collect in text order; the
// state kept between tags is the current place, the tag count and the names seen so far.
constexpr char32_t kQuote = U'\'';
constexpr char32_t kBlank = U' ';
constexpr char32_t kTagClose = U'>';
constexpr std::size_t kElementKeywordLength = 4;  // "<Obj"
constexpr std::size_t kCounterKeywordLength = 6;  // "<Timer"

// The longest interval a counter's timer takes, in milliseconds.
constexpr double kMaxInterval = 65535;

// What is wrong with one attribute value, or nothing.
using ValueCheck = std::optional<std::string> (*)(const std::string& value);

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// Uses the range test of read_element in markup.cpp, so a finding appears just when the box falls
// back to "0". The two have to change together.
std::optional<std::string> state_check(const std::string& v) {
  const auto n = parse_number(v);
  if (n && *n >= 0 && *n <= 1) return std::nullopt;
  return "Value " + quoted(v) + " is not 0 or 1; the box starts it off";
}

// `least` is both the lower limit and the value named as the fallback, so it must match the limits
// in read_text_field: 50 for a width, 8 for a height. A width of '49' gives "Width '49' is less
// than 50; the box uses 50".
std::optional<std::string> size_check(const std::string& v, std::string_view what, double least,
                                      bool zero_asks_minimum) {
  // Compared as text, as the box does: only the exact "0" asks for the font's height. "0.0" goes
  // on as a number and is reported as less than 8.
  if (zero_asks_minimum && v == "0") return std::nullopt;
  const auto n = parse_number(v);
  const std::string head = std::string(what) + " " + quoted(v);
  const std::string fallback = "; the box uses " + format_number(least);
  if (!n) return head + " is no number" + fallback;
  if (*n < least) return head + " is less than " + format_number(least) + fallback;
  if (*n > kMaxElementSide)
    return head + " is more than " + format_number(kMaxElementSide) +
           " pixels: the box shows no field (error 380)";
  return std::nullopt;
}

std::optional<std::string> width_check(const std::string& v) {
  return size_check(v, "Width", 50, false);
}
std::optional<std::string> height_check(const std::string& v) {
  return size_check(v, "Height", 8, true);
}

// The range and the fallback to 0 (left) mirror the number_in_range call in read_text_field.
std::optional<std::string> align_check(const std::string& v) {
  const auto n = parse_number(v);
  if (n && *n >= 0 && *n <= 2) return std::nullopt;
  return "Align " + quoted(v) + " is not 0, 1 or 2; the box aligns the text left";
}

std::optional<std::string> start_check(const std::string& v) {
  if (is_number(v)) return std::nullopt;
  return "Start " + quoted(v) + " is no number; the counter starts at 0";
}

std::optional<std::string> interval_check(const std::string& v) {
  const auto n = parse_number(v);
  if (!n) return "Interval " + quoted(v) + " is no number: the counter never steps";
  if (*n == 0) return "Interval " + quoted(v) + " never steps the counter";
  // The magnitude counts, so '-70000' is reported like '70000', while '-500' passes. Zero has been
  // dealt with above, as it gets a message of its own.
  if (std::fabs(*n) > kMaxInterval)
    return "Interval " + quoted(v) + " is more than " + format_number(kMaxInterval) +
           " ms: the counter cannot run (error 380)";
  return std::nullopt;
}

std::optional<std::string> event_check(const std::string& v) {
  if (is_number(v)) return std::nullopt;
  return "Event " + quoted(v) + " is no number: the counter never steps (error 13)";
}

struct AttributeRule {
  std::string_view name;
  ValueCheck check;  // nullptr: any value
};

// The attributes of each kind, in the order the box reads them, and the name users know the
// kind by.
struct TagRule {
  std::string_view kind;  // the markup's upper-case word
  std::string_view noun;
  std::vector<AttributeRule> attributes;
};

// Built on the first call and never changed afterwards, so the pointers element_rule hands out
// stay valid. The order of the attributes is part of the rule: order_problem and check_attributes
// match them to the tag by index. The kind words must equal those kind_word returns.
const std::vector<TagRule>& element_rules() {
  static const std::vector<TagRule> rules = {
      {"CHECK", "check box", {{"Name", nullptr}, {"Value", state_check}}},
      {"OPTION", "option button", {{"Name", nullptr}, {"Value", state_check}}},
      {"TEXT",
       "text field",
       {{"Name", nullptr},
        {"Value", nullptr},
        {"Width", width_check},
        {"Height", height_check},
        {"Align", align_check}}},
  };
  return rules;
}

const TagRule& counter_rule() {
  static const TagRule rule = {"TIMER",
                               "counter",
                               {{"Name", nullptr},
                                {"Start", start_check},
                                {"Interval", interval_check},
                                {"Event", event_check}}};
  return rule;
}

const TagRule* element_rule(std::string_view kind) {
  for (const TagRule& r : element_rules())
    if (r.kind == kind) return &r;
  return nullptr;
}

char32_t upper(char32_t c) { return (c >= U'a' && c <= U'z') ? c - (U'a' - U'A') : c; }
bool is_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// Compares whole words without regard to ASCII letter case; a mere prefix does not match. The cast
// to unsigned char keeps bytes above 127 from turning into huge code points by sign extension.
bool same_word(std::u32string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(char32_t(static_cast<unsigned char>(b[i])))) return false;
  return true;
}

struct Attribute {
  std::string name;
  std::string value;
};

// The attributes of a tag body read as NAME='VALUE' pairs, or what breaks that form.
struct Attributes {
  std::vector<Attribute> list;
  std::optional<std::string> problem;
};

void skip_blanks(std::u32string_view s, std::size_t& i) {
  while (i < s.size() && s[i] == kBlank) ++i;
}

// Each turn of the loop takes one pair and leaves `i` just after its closing quote. Blanks may
// stand around the name and the "=". Reading stops at the first break of the form, because after a
// slipped quote the rest can no longer be divided reliably.
Attributes read_attributes(std::u32string_view body) {
  Attributes out;
  std::size_t i = 0;
  while (true) {
    skip_blanks(body, i);
    if (i >= body.size()) return out;
    const std::size_t name_start = i;
    while (i < body.size() && body[i] != U'=' && body[i] != kQuote && body[i] != kBlank) ++i;
    const std::string name = utf8::encode(body.substr(name_start, i - name_start));
    skip_blanks(body, i);
    // An empty name means that the text here starts with "=" or a quote, for instance a stray
    // quote after a finished value.
    if (name.empty() || i >= body.size() || body[i] != U'=') {
      const std::string rest = utf8::encode(body.substr(name_start));
      out.problem = "expected NAME='VALUE' at " + quoted(rest);
      if (!out.list.empty()) out.problem = *out.problem + " after " + out.list.back().name;
      return out;
    }
    ++i;
    skip_blanks(body, i);
    if (i >= body.size() || body[i] != kQuote) {
      out.problem = "the value of " + name + " has no opening quote";
      return out;
    }
    // The increment steps over the opening quote, so `i` is the first character of the value. For
    // Name='' the closing quote is found at `i` itself and the value is empty.
    const std::size_t close = body.find(kQuote, ++i);
    if (close == std::u32string_view::npos) {
      out.problem =
          "the value of " + name + " has no closing quote (a value cannot hold a quote or '>')";
      return out;
    }
    const std::string value = utf8::encode(body.substr(i, close - i));
    // A value that holds "Word=" swallowed the next attribute: its closing quote slipped.
    if (value.find('=') != std::string::npos) {
      // Example: in Name='a Value='1' the first value runs to the quote after "Value=" and reads
      // as "a Value=".
      out.problem =
          "the value of " + name + ", " + quoted(value) + ", holds '=': a closing quote is missing";
      return out;
    }
    out.list.push_back({name, value});
    i = close + 1;
  }
}

// Whether the attributes stand where the box reads them; the first departure, if any.
std::optional<std::string> order_problem(const std::vector<Attribute>& found,
                                         const std::vector<AttributeRule>& rules) {
  std::string order;
  for (const AttributeRule& r : rules) order += (order.empty() ? "" : ", ") + std::string(r.name);
  for (std::size_t k = 0; k < found.size(); ++k) {
    // Tested before rules[k] is read, since a tag can have more attributes than its rule.
    if (k >= rules.size())
      return "unexpected attribute " + quoted(found[k].name) + " after " +
             std::string(rules.back().name);
    if (!same_word(utf8::decode(found[k].name), rules[k].name))
      return "attribute " + quoted(found[k].name) + " stands where " + std::string(rules[k].name) +
             " belongs (the order is " + order + ")";
  }
  if (found.size() < rules.size())
    return std::string(rules[found.size()].name) + " is missing (the order is " + order + ")";
  return std::nullopt;
}

// Walks the text, keeping the line and column of the position it has reached.
class Checker {
 public:
  explicit Checker(std::string_view utf8_text) : m_text(utf8_text) {}

  // Good for one call per object, as the findings are moved out at the end.
  std::vector<MarkupFinding> run() {
    std::size_t pos = 0;
    while (pos < m_text.size()) {
      const MarkupItem item = m_text.next_item(pos);
      if (item.length == 0) break;
      // The place has to be moved to the item before anything is reported: report takes line and
      // column from it, so each finding points at the tag's "<", not at the faulty attribute.
      advance_to(item.start);
      if (item.kind == ItemKind::ElementTag || item.kind == ItemKind::CounterTag) count_tag(item);
      if (item.kind == ItemKind::ElementTag) element_tag(item);
      else if (item.kind == ItemKind::CounterTag) counter_tag(item);
      else if (item.kind == ItemKind::Character && !named_findings(item)) unclosed_tag(item.start);
      pos = item.start + item.length;
    }
    return std::move(m_findings);
  }

 private:
  struct Place {
    int line = 1, column = 1;
  };

  void advance_to(std::size_t pos) {
    for (; m_pos < pos; ++m_pos) {
      const char32_t c = m_text[m_pos];
      const bool crlf = c == U'\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == U'\n';
      if (crlf) continue;  // the LF after it ends the line
      if (c == U'\n') {
        ++m_place.line;
        m_place.column = 1;
      } else {
        ++m_place.column;
      }
    }
  }

  std::u32string_view tag_of(const MarkupItem& item) const {
    return std::u32string_view(m_text.code_points()).substr(item.start, item.length);
  }

  void report(std::u32string_view tag, std::string message) {
    m_findings.push_back({m_place.line, m_place.column, utf8::encode(tag), std::move(message)});
  }

  void count_tag(const MarkupItem& item) {
    // The equality holds once, at the first tag beyond the limit, so the message comes a single
    // time; later tags are still checked for their own findings.
    if (++m_tags == kMaxTags + 1)
      report(tag_of(item), "more than " + std::to_string(kMaxTags) +
                               " tags: this one and the ones after it are not shown");
  }

  // The tag's head as written: "<Timer", or "<Obj" and the word after it ("<Obj Knopf").
  static std::u32string_view head(std::u32string_view tag, bool element) {
    if (!element) return tag.substr(0, kCounterKeywordLength);
    std::size_t i = kElementKeywordLength;
    skip_blanks(tag, i);
    while (i < tag.size() && is_letter(tag[i])) ++i;
    return tag.substr(0, i);
  }

  void element_tag(const MarkupItem& item) {
    const std::u32string_view tag = tag_of(item);
    const std::string head_text = quoted(utf8::encode(head(tag, true)));
    // The box's own reader decides the kind. The empty height function is enough here, because the
    // computed height is not used.
    const BoxElement read = parse_element_tag(tag, {});
    if (read.Kind == ElementKind::None) return report(tag, "unknown tag " + head_text);
    if (read.named) return named_tag(tag, read);
    const std::string_view word = kind_word(read.Kind);
    // The kind's word, then the attributes; "CheckName=" (no blank) reads as well.
    std::size_t i = kElementKeywordLength;
    skip_blanks(tag, i);
    const std::size_t kind_start = i;
    while (i < tag.size() && is_letter(tag[i])) ++i;
    std::size_t after = i;
    skip_blanks(tag, after);
    // In "<Obj CheckName='n'" the letters run on to "CheckName" (9 characters) with "=" next, so
    // the word is cut back to the 5 of "Check" and "Name" is left for the attributes. In "<Obj
    // Checkbox Name='n'" no "=" follows, the word stays whole and the test below reports it.
    if (after < tag.size() && tag[after] == U'=' && i - kind_start > word.size())
      i = kind_start + word.size();
    if (!same_word(tag.substr(kind_start, i - kind_start), word)) {
      const std::string as_read =
          "'<Obj " + utf8::encode(tag.substr(kind_start, word.size())) + "'";
      return report(tag, head_text + " is read as " + as_read +
                             " with its attributes from the wrong place: write " + as_read);
    }
    const TagRule* rule = element_rule(word);
    check_attributes(tag, tag.substr(i, body_end(tag) - i), head_text, rule, m_element_names);
  }

  // A tag of a kind read by name that the reading refused (it shows as text): its findings.
  bool named_findings(const MarkupItem& item) {
    bool any = false;
    for (const MarkupDiagnostic& d : m_text.diagnostics()) {
      if (d.position != item.start) continue;
      // The item is only the "<" here, so the extent of the tag is looked up again.
      const std::size_t end = m_text.tag_end(item.start);
      const std::u32string_view tag =
          std::u32string_view(m_text.code_points()).substr(item.start, end - item.start);
      report(tag, quoted(utf8::encode(head(tag, true))) + ": " + d.message);
      any = true;
    }
    return any;
  }

  // The kinds read by name have been checked by their reading; only a name used twice is
  // left to find.
  void named_tag(std::u32string_view tag, const BoxElement& read) {
    // try_emplace leaves an existing entry alone, so a third use also cites the first tag. The map
    // is shared with the positional kinds: a slider named like a check box is reported. Names
    // differing in letter case are distinct.
    if (auto [it, fresh] = m_element_names.try_emplace(read.Name, m_place); !fresh)
      report(tag, quoted(utf8::encode(head(tag, true))) + " " + quoted(read.Name) +
                      ": the name is used by an earlier tag, at line " +
                      std::to_string(it->second.line) + ", column " +
                      std::to_string(it->second.column));
  }

  void counter_tag(const MarkupItem& item) {
    const std::u32string_view tag = tag_of(item);
    const std::string head_text = quoted(utf8::encode(head(tag, false)));
    // The box drops every blank of a counter tag, inside quotes as well.
    std::u32string body;
    // The subtraction cannot wrap: a counter item holds at least "<Timer" and its ">".
    for (char32_t c : tag.substr(kCounterKeywordLength, body_end(tag) - kCounterKeywordLength))
      if (c != kBlank) body.push_back(c);
    check_attributes(tag, body, head_text, &counter_rule(), m_counter_names);
  }

  static std::size_t body_end(std::u32string_view tag) {
    return (!tag.empty() && tag.back() == kTagClose) ? tag.size() - 1 : tag.size();
  }

  // Goes from form to order to values, and the first two end the check when they fail, since
  // values in the wrong place would only yield misleading messages. Past them, one tag can give
  // several findings.
  void check_attributes(std::u32string_view tag, std::u32string_view body,
                        const std::string& head_text, const TagRule* rule,
                        std::map<std::string, Place>& names) {
    const Attributes found = read_attributes(body);
    if (found.problem) return report(tag, head_text + ": " + *found.problem);
    if (rule) {
      if (auto problem = order_problem(found.list, rule->attributes))
        return report(tag, head_text + ": " + *problem);
    } else if (found.list.empty() || !same_word(utf8::decode(found.list[0].name), "Name")) {
      return report(tag, head_text + ": Name is missing (it comes first)");
    }
    const std::string& name = found.list[0].value;
    const std::string noun = rule ? std::string(rule->noun) : lower_word(head_text);
    const std::string who = noun + " " + quoted(name);
    // An empty name is not entered in `names`, so two nameless tags are not reported as duplicates
    // of each other.
    if (name.empty()) report(tag, head_text + ": Name is empty, so its value cannot be read back");
    else if (auto [it, fresh] = names.try_emplace(name, m_place); !fresh)
      report(tag, who + ": the name is used by an earlier tag, at line " +
                      std::to_string(it->second.line) + ", column " +
                      std::to_string(it->second.column));
    if (!rule) return;
    for (std::size_t k = 0; k < found.list.size(); ++k)
      if (ValueCheck check = rule->attributes[k].check)
        if (auto problem = check(found.list[k].value)) report(tag, who + ": " + *problem);
  }

  static std::string lower_word(const std::string& head_text) {
    std::string out;
    const std::size_t blank = head_text.find(' ');
    for (std::size_t i = blank == std::string::npos ? 1 : blank + 1; i < head_text.size(); ++i)
      if (head_text[i] != '\'') out += char(std::tolower(static_cast<unsigned char>(head_text[i])));
    return out;
  }

  // A "<Obj" or "<Timer" with no ">" after it shows as text.
  void unclosed_tag(std::size_t pos) {
    // Called for ordinary characters of all sorts. A "<" that opens a keyword and still arrives
    // here has no ">" after it, or the scan would have made it a tag.
    if (m_text[pos] != U'<') return;
    const std::u32string_view rest = std::u32string_view(m_text.code_points()).substr(pos);
    const bool element = rest.size() >= 4 && same_word(rest.substr(0, 4), "<OBJ");
    const bool counter = rest.size() >= 6 && same_word(rest.substr(0, 6), "<TIMER");
    if (!element && !counter) return;
    // Without a ">" the tag has no end of its own, so the excerpt stops at the line's end, or at
    // the text's end on the last line.
    const std::size_t line_end = rest.find_first_of(U"\r\n");
    const std::u32string_view tag = rest.substr(0, line_end);
    report(tag, quoted(utf8::encode(head(tag, element))) + " has no closing '>': it shows as text");
  }

  MarkupText m_text;
  // m_pos and m_place belong together: m_place is the line and column of the character at m_pos.
  std::size_t m_pos = 0;
  Place m_place;
  int m_tags = 0;
  std::map<std::string, Place> m_element_names;
  // Kept apart from the element names, so a counter and an element may share a name without a
  // finding.
  std::map<std::string, Place> m_counter_names;
  std::vector<MarkupFinding> m_findings;
};

}  // namespace

// The result is empty when there is nothing to report, also for an empty text.
std::vector<MarkupFinding> check_markup(std::string_view utf8_text) {
  return Checker(utf8_text).run();
}

std::string finding_text(const MarkupFinding& f) {
  return "line " + std::to_string(f.line) + ", column " + std::to_string(f.column) + ": " +
         f.message;
}

}  // namespace vl
