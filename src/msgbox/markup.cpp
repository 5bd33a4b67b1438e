// The scan of a message text into items and the reading of element and counter tags.
#include "msgbox/markup.h"

#include <algorithm>

#include "host/system/numbers.h"
#include "host/system/utf8.h"
#include "msgbox/library_state.h"
#include "services/error_trap.h"

namespace vl {

namespace {

constexpr char32_t kQuote = U'\'';
constexpr char32_t kBlank = U' ';
constexpr char32_t kTagClose = U'>';

constexpr std::u32string_view kElementKeyword = U"<OBJ";
constexpr std::u32string_view kCounterKeyword = U"<TIMER";

// How far the next value begins after the closing quote of the previous one: the quote itself
// plus the next attribute's name, "=" and opening quote ("'Value='" is 8 characters).
constexpr std::size_t kAfterName = 6;    // "Name='"
constexpr std::size_t kToValue = 8;      // "'Value='"
constexpr std::size_t kToWidth = 8;      // "'Width='"
constexpr std::size_t kToHeight = 9;     // "'Height='"
constexpr std::size_t kToAlign = 8;      // "'Align='"
constexpr std::size_t kToStart = 8;      // "'Start='"
constexpr std::size_t kToInterval = 11;  // "'Interval='"
constexpr std::size_t kToEvent = 8;      // "'Event='"

// The element kinds, tested on the first letters of the tag body; the name begins after the
// kind's word (upper-case ASCII) and "Name='". Each tag counts for its kind's count.
struct ElementKindRule {
  std::string_view word;
  ElementKind kind;
  std::int32_t BoxLibraryState::*count;
};
constexpr ElementKindRule kElementKinds[] = {
    {"CHECK", ElementKind::Check, &BoxLibraryState::CheckCount},
    {"OPTION", ElementKind::Option, &BoxLibraryState::OptionCount},
    {"TEXT", ElementKind::Text, &BoxLibraryState::TextCount},
};

// The state of a check box or option button whose Value is no number from 0 to 1.
constexpr std::string_view kNoState = "0";

// Text-field height "0" asks for the text height of "A" plus this.
constexpr int kMinimumHeightAllowance = 4;

char32_t upper_ascii(char32_t c) { return (c >= U'a' && c <= U'z') ? c - (U'a' - U'A') : c; }

template <class Word>
bool starts_with_upper(std::u32string_view text, Word upper_word) {
  if (text.size() < upper_word.size()) return false;
  for (std::size_t i = 0; i < upper_word.size(); ++i) {
    if (upper_ascii(text[i]) != char32_t(upper_word[i])) return false;
  }
  return true;
}

// The tag from its "<" through its first ">", without the keyword of `keyword_length` characters.
std::u32string_view tag_body(std::u32string_view tag, std::size_t keyword_length) {
  const std::size_t close = tag.find(kTagClose);
  if (close != std::u32string_view::npos) tag = tag.substr(0, close + 1);
  return tag.substr(std::min(keyword_length, tag.size()));
}

// Element tags lose the blanks outside single quotes; blanks inside belong to the value.
std::u32string without_outer_blanks(std::u32string_view body) {
  std::u32string out;
  out.reserve(body.size());
  bool quoted = false;
  for (char32_t c : body) {
    if (c == kQuote) quoted = !quoted;
    if (c != kBlank || quoted) out.push_back(c);
  }
  return out;
}

// Counter tags lose every blank.
std::u32string without_blanks(std::u32string_view body) {
  std::u32string out;
  out.reserve(body.size());
  std::copy_if(body.begin(), body.end(), std::back_inserter(out),
               [](char32_t c) { return c != kBlank; });
  return out;
}

// One attribute value read by position: it begins at `pos` of the body and ends before the next
// single quote (whose position is `end`). Without a quote it runs to the tag's ">", so a tag
// with missing quotes reads as far as it goes instead of failing.
struct Field {
  std::string text;
  std::size_t end;
};

Field read_field(std::u32string_view body, std::size_t pos) {
  const std::size_t limit =
      (!body.empty() && body.back() == kTagClose) ? body.size() - 1 : body.size();
  if (pos >= limit) return {std::string{}, pos};
  std::size_t end = body.find(kQuote, pos);
  if (end == std::u32string_view::npos || end > limit) end = limit;
  return {utf8::encode(body.substr(pos, end - pos)), end};
}

// A number checked against its range; the fallback when it is none or out of range.
double number_in_range(const std::string& text, double low, double high, double fallback) {
  const auto n = parse_number(text);
  return (n && *n >= low && *n <= high) ? *n : fallback;
}

double number_at_least(const std::string& text, double low, double fallback) {
  const auto n = parse_number(text);
  return (n && *n >= low) ? *n : fallback;
}

const ElementKindRule* element_kind(std::u32string_view body) {
  for (const ElementKindRule& rule : kElementKinds) {
    if (starts_with_upper(body, rule.word)) return &rule;
  }
  return nullptr;
}

void read_text_field(BoxElement& e, std::u32string_view body, std::size_t value_end,
                     const std::function<int()>& text_height_of_A) {
  const Field width = read_field(body, value_end + kToWidth);
  const Field height = read_field(body, width.end + kToHeight);
  const Field align = read_field(body, height.end + kToAlign);
  e.Width = number_at_least(width.text, 50, 50);
  if (height.text == "0")
    e.Height = (text_height_of_A ? text_height_of_A() : 0) + kMinimumHeightAllowance;
  else e.Height = parse_number(height.text).value_or(0);
  if (!(e.Height >= 8)) e.Height = 8;
  e.Align = number_in_range(align.text, 0, 2, 0);
}

// How tall the named kinds stand on their line, from the text height of "A": a password field
// as a text field of height "0", a progress bar as tall, a drop-down list a little taller for
// its button, a slider for its thumb. A list is as tall as its Height.
constexpr int kComboAllowance = 8;
constexpr int kSliderHeight = 22;

double named_height(const NamedTag& tag, int height_of_A) {
  switch (tag.kind) {
    case NamedKind::Password:
    case NamedKind::Progress: return height_of_A + kMinimumHeightAllowance;
    case NamedKind::Combo: return height_of_A + kComboAllowance;
    case NamedKind::Slider: return std::max(kSliderHeight, height_of_A + kMinimumHeightAllowance);
    case NamedKind::List: return tag.Height;
  }
  return 8;
}

BoxElement read_named_element(NamedTag tag, const std::function<int()>& text_height_of_A) {
  BoxElement e;
  if (!tag.valid()) return e;  // shown as text; the scan does not call it an element tag
  e.Kind = element_kind_of(tag.kind);
  e.Name = tag.Name;
  e.Value = tag.Value;
  e.State = tag.Number;
  e.Width = tag.Width;
  e.Height = named_height(tag, text_height_of_A ? text_height_of_A() : 0);
  e.named = std::move(tag);
  return e;
}

BoxElement read_element(std::u32string_view body, const std::function<int()>& text_height_of_A) {
  BoxElement e;
  const ElementKindRule* rule = element_kind(body);
  if (rule == nullptr) return e;  // no known kind: nothing to read, nothing to create
  e.Kind = rule->kind;
  const Field name = read_field(body, rule->word.size() + kAfterName);
  const Field value = read_field(body, name.end + kToValue);
  e.Name = name.text;
  if (e.Kind == ElementKind::Text) {
    e.Value = value.text;
    read_text_field(e, body, value.end, text_height_of_A);
  } else {
    const auto state = parse_number(value.text);
    const bool valid = state && *state >= 0 && *state <= 1;
    e.State = valid ? *state : 0;
    e.Value = valid ? value.text : std::string(kNoState);
  }
  return e;
}

void count_element(const ElementKindRule* rule) {
  if (rule != nullptr) ++(box_state().*rule->count);
}

// The tag that begins at `start` of the text, through its ">".
std::u32string_view tag_at(const MarkupText& text, std::size_t start) {
  const std::u32string_view all = text.code_points();
  if (start >= all.size()) return {};
  return all.substr(start, text.tag_end(start) - start);
}

}  // namespace

ElementKind element_kind_of(NamedKind kind) {
  switch (kind) {
    case NamedKind::Password: return ElementKind::Password;
    case NamedKind::Progress: return ElementKind::Progress;
    case NamedKind::List: return ElementKind::List;
    case NamedKind::Combo: return ElementKind::Combo;
    case NamedKind::Slider: return ElementKind::Slider;
  }
  return ElementKind::None;
}

std::string_view kind_word(ElementKind kind) {
  for (const ElementKindRule& rule : kElementKinds)
    if (rule.kind == kind) return rule.word;
  for (NamedKind k : {NamedKind::Password, NamedKind::Progress, NamedKind::List, NamedKind::Combo,
                      NamedKind::Slider})
    if (element_kind_of(k) == kind) return named_kind_word(k);
  return {};
}

MarkupText::MarkupText(std::string_view utf8_text) : m_text(utf8::decode(utf8_text)) {
  for (std::size_t i = 0; i < m_text.size(); ++i) {
    if (m_text[i] == kTagClose) m_closers.push_back(i);
  }
  check_named_tags();
}

// Every named tag is checked once, when the text is scanned first; the scan then reads the
// ones with findings as text, for the window, the terminal and the screen reader alike.
void MarkupText::check_named_tags() {
  for (std::size_t pos = 0; pos < m_text.size(); ++pos) {
    if (m_text[pos] != U'<' || !starts_with_keyword(pos, kElementKeyword)) continue;
    const std::size_t end = tag_end(pos);
    if (m_text[end - 1] != kTagClose) break;  // no ">" after here: no tags at all
    const std::u32string_view tag = std::u32string_view(m_text).substr(pos, end - pos);
    std::optional<NamedTag> named = parse_named_tag(tag);
    if (!named || named->valid()) {
      pos = end - 1;
      continue;
    }
    m_as_text.push_back(pos);
    for (MarkupDiagnostic& d : named->diagnostics) {
      d.position = pos;
      m_diagnostics.push_back(std::move(d));
    }
  }
}

bool MarkupText::reads_as_text(std::size_t pos) const {
  return std::binary_search(m_as_text.begin(), m_as_text.end(), pos);
}

bool MarkupText::starts_with_keyword(std::size_t pos, std::u32string_view upper_keyword) const {
  return starts_with_upper(std::u32string_view(m_text).substr(pos), upper_keyword);
}

std::size_t MarkupText::tag_end(std::size_t pos) const {
  const auto it = std::lower_bound(m_closers.begin(), m_closers.end(), pos);
  return it == m_closers.end() ? m_text.size() : *it + 1;
}

MarkupItem MarkupText::next_item(std::size_t pos) const {
  if (pos >= m_text.size()) return {ItemKind::Character, pos, 0};
  if (m_text[pos] == U'<') {
    // A tag needs its ">": without one the "<" shows like any other character.
    const std::size_t end = tag_end(pos);
    const bool closed = m_text[end - 1] == kTagClose;
    if (closed && starts_with_keyword(pos, kElementKeyword) && !reads_as_text(pos))
      return {ItemKind::ElementTag, pos, end - pos};
    if (closed && starts_with_keyword(pos, kCounterKeyword))
      return {ItemKind::CounterTag, pos, end - pos};
  }
  if (m_text[pos] == U'\r' && pos + 1 < m_text.size() && m_text[pos + 1] == U'\n')
    return {ItemKind::LineBreak, pos, 2};
  return {ItemKind::Character, pos, 1};
}

std::string MarkupText::utf8(std::size_t start, std::size_t length) const {
  if (start >= m_text.size()) return {};
  return utf8::encode(std::u32string_view(m_text).substr(start, length));
}

BoxElement parse_element_tag(std::u32string_view tag,
                             const std::function<int()>& text_height_of_A) {
  if (auto named = parse_named_tag(tag))
    return read_named_element(std::move(*named), text_height_of_A);
  return read_element(without_outer_blanks(tag_body(tag, kElementKeyword.size())),
                      text_height_of_A);
}

BoxElement parse_element_tag(std::string_view utf8_tag,
                             const std::function<int()>& text_height_of_A) {
  return parse_element_tag(utf8::decode(utf8_tag), text_height_of_A);
}

BoxTimer parse_counter_tag(std::u32string_view tag) {
  const std::u32string body = without_blanks(tag_body(tag, kCounterKeyword.size()));
  const Field name = read_field(body, kAfterName);
  const Field start = read_field(body, name.end + kToStart);
  const Field interval = read_field(body, start.end + kToInterval);
  const Field event = read_field(body, interval.end + kToEvent);
  BoxTimer t;
  t.Name = name.text;
  t.Start = parse_number(start.text).value_or(0.0);
  t.Value = t.Start;
  t.Interval = parse_number(interval.text).value_or(0.0);
  const auto step = parse_number(event.text);
  t.step_valid = step.has_value();
  t.Step = step.value_or(0.0);
  return t;
}

BoxTimer parse_counter_tag(std::string_view utf8_tag) {
  return parse_counter_tag(utf8::decode(utf8_tag));
}

std::string counter_text(const BoxTimer& timer) {
  return format_number(timer.Value,
                       std::max(decimal_places(timer.Start), decimal_places(timer.Step)));
}

void BoxMarkup::SplitObj(const MarkupText& text, std::size_t start, bool first_pass,
                         const std::function<int()>& text_height_of_A) {
  Trap t{"frmBox", Kind::Form, "SplitObj"};
  if (auto named = parse_named_tag(tag_at(text, start))) {
    // The named kinds have no per-kind count: their values go by name only.
    if (!first_pass) return;
    t([&] {
      Objs.push_back(read_named_element(std::move(*named), text_height_of_A));
      current_element = Objs.size() - 1;
    });
    return;
  }
  std::u32string body;
  t([&] { body = without_outer_blanks(tag_body(tag_at(text, start), kElementKeyword.size())); });
  t([&] { count_element(element_kind(body)); });
  if (!first_pass) return;
  t([&] {
    Objs.push_back(read_element(body, text_height_of_A));
    current_element = Objs.size() - 1;
  });
}

void BoxMarkup::SplitTimer(const MarkupText& text, std::size_t start) {
  Trap t{"frmBox", Kind::Form, "SplitTimer"};
  bool step_valid = true;
  t([&] {
    Timers.push_back(parse_counter_tag(tag_at(text, start)));
    current_timer = Timers.size() - 1;
    step_valid = Timers.back().step_valid;
  });
  // Reported after the record is complete, so the counter still shows its start value.
  t([&] {
    if (!step_valid) raise(err::TypeMismatch);
  });
}

void BoxMarkup::clear() {
  Objs.clear();
  Timers.clear();
  current_element = 0;
  current_timer = 0;
}

}  // namespace vl
