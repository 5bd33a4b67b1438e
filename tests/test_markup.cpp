// The message markup: the scan of a message into items, the reading of element and counter
// tags with their checks and defaults, the record lists and per-kind counts that composition
// passes build, and the UTF-8 helpers the scan stands on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/system/numbers.h"
#include "host/system/utf8.h"
#include "msgbox/library_state.h"
#include "msgbox/markup.h"
#include "services/error_trap.h"

namespace {

constexpr auto kCheck = vl::ElementKind::Check;
constexpr auto kOption = vl::ElementKind::Option;
constexpr auto kText = vl::ElementKind::Text;
constexpr auto kNone = vl::ElementKind::None;

using vl::ItemKind;

// Text height of "A" in the box font, as a font of 13-pixel text height gives it.
constexpr int kHeightOfA = 13;

// Passed as the text-height callback. A field that asks for its minimum height then comes out at
// 13 + 4 = 17.
int height_of_A() { return kHeightOfA; }

// Holds the decimal separator override for as long as the object lives, so number parsing in a
// test does not depend on the machine's locale. Copying is deleted because the destructor of a
// copy would drop the override while the first object still relies on it.
class SeparatorScope {
 public:
  explicit SeparatorScope(std::string sep) { vl::override_decimal_separator(std::move(sep)); }
  // This clears the override; it does not bring back an earlier one. After an inner scope ends,
  // the separator of an outer scope is no longer in force, so an inner scope belongs at the end of
  // a test's number work or should last as long as the test.
  ~SeparatorScope() { vl::override_decimal_separator(std::nullopt); }
  SeparatorScope(const SeparatorScope&) = delete;
  SeparatorScope& operator=(const SeparatorScope&) = delete;
};

// Gives each test the same start: a freshly reset box state, errors reported rather than silenced,
// and "." as the decimal separator. The separator is a member, so it is set before SetUp runs and
// dropped after TearDown.
class Markup : public ::testing::Test {
 protected:
  void SetUp() override {
    // The box state is shared by the whole process; without the reset, counts left by an earlier
    // test would show up in the next one.
    vl::box_state().reset_on_box_load();
    vl::SetSilentError(false);
  }
  // Some tests turn silent errors on, and a failed ASSERT leaves a test early, so the switch goes
  // back here and not at the end of the test body.
  void TearDown() override { vl::SetSilentError(false); }
  SeparatorScope m_point{"."};
};

// ---- Scanning ------------------------------------------------------------------------------

struct Item {
  ItemKind kind;
  // Both are counted in characters of the decoded text, not in bytes.
  std::size_t start, length;
  friend bool operator==(const Item&, const Item&) = default;
};

// Walks the text the way a caller is meant to: ask for the item at a position, then step on by its
// length. This ends only because an item inside the text has a length of at least 1; an empty one
// there would loop for ever.
std::vector<Item> scan(const vl::MarkupText& text) {
  std::vector<Item> items;
  for (std::size_t pos = 0; pos < text.size();) {
    const vl::MarkupItem item = text.next_item(pos);
    items.push_back({item.kind, item.start, item.length});
    pos += item.length;
  }
  return items;
}

// Turns a list into one line, such as "char@0+1 obj@1+30 char@31+1 " for a tag between two
// letters, so that a failed comparison shows kinds, starts and lengths at a glance. A kind other
// than the three named ones prints as "char".
std::string describe(const std::vector<Item>& items) {
  std::string out;
  for (const Item& i : items) {
    const char* k = i.kind == ItemKind::ElementTag   ? "obj"
                    : i.kind == ItemKind::CounterTag ? "timer"
                    : i.kind == ItemKind::LineBreak  ? "crlf"
                                                     : "char";
    out += std::string(k) + "@" + std::to_string(i.start) + "+" + std::to_string(i.length) + " ";
  }
  return out;
}

// Short names that keep the table below readable.
constexpr auto Obj = ItemKind::ElementTag;
constexpr auto Tim = ItemKind::CounterTag;
constexpr auto Brk = ItemKind::LineBreak;
constexpr auto Chr = ItemKind::Character;

struct ScanCase {
  const char* text;
  std::vector<Item> items;
};

// The items of a case must cover its text without gap or overlap: each start is the previous start
// plus the previous length. In "a<Obj Check Name='x' Value='1'>b" the tag starts at 1 and is 30
// long, so the "b" stands at 31.
const std::vector<ScanCase> kScanCases = {
    {"ab", {{Chr, 0, 1}, {Chr, 1, 1}}},
    {"a<Obj Check Name='x' Value='1'>b", {{Chr, 0, 1}, {Obj, 1, 30}, {Chr, 31, 1}}},
    {"<obj check name='x' value='1'>", {{Obj, 0, 30}}},
    {"<OBJ>", {{Obj, 0, 5}}},
    {"<Timer Name='t' Start='1' Interval='5' Event='1'>", {{Tim, 0, 49}}},
    {"<tImEr>x", {{Tim, 0, 7}, {Chr, 7, 1}}},
    {"a\r\nb", {{Chr, 0, 1}, {Brk, 1, 2}, {Chr, 3, 1}}},
    {"\r\n\r\n", {{Brk, 0, 2}, {Brk, 2, 2}}},
    {"\n\r", {{Chr, 0, 1}, {Chr, 1, 1}}},  // only CR LF breaks a line
    {"\r", {{Chr, 0, 1}}},
    {"<b>", {{Chr, 0, 1}, {Chr, 1, 1}, {Chr, 2, 1}}},  // no keyword: ordinary characters
    {"<TIM>", {{Chr, 0, 1}, {Chr, 1, 1}, {Chr, 2, 1}, {Chr, 3, 1}, {Chr, 4, 1}}},
    {"<Ob", {{Chr, 0, 1}, {Chr, 1, 1}, {Chr, 2, 1}}},
    // A tag without its ">" is no tag: the rest shows as written.
    {"<Obj x", {{Chr, 0, 1}, {Chr, 1, 1}, {Chr, 2, 1}, {Chr, 3, 1}, {Chr, 4, 1}, {Chr, 5, 1}}},
    {"<Obj a><Timer b",
     {{Obj, 0, 7},
      {Chr, 7, 1},
      {Chr, 8, 1},
      {Chr, 9, 1},
      {Chr, 10, 1},
      {Chr, 11, 1},
      {Chr, 12, 1},
      {Chr, 13, 1},
      {Chr, 14, 1}}},
    // A tag runs to the first ">", whatever stands between.
    {"<Obj <Timer>>", {{Obj, 0, 12}, {Chr, 12, 1}}},
    {"<Obj\r\n>", {{Obj, 0, 7}}},
    // Positions count characters: "ä" is one, though two bytes.
    {"ä<OBJ>ö\r\n", {{Chr, 0, 1}, {Obj, 1, 5}, {Chr, 6, 1}, {Brk, 7, 2}}},
    {"", {}},
};

TEST_F(Markup, ScanDividesTheTextIntoItems) {
  for (const ScanCase& c : kScanCases) {
    // The rendered strings are compared instead of the vectors, because gtest has no readable
    // output for Item.
    EXPECT_EQ(describe(scan(vl::MarkupText(c.text))), describe(c.items))
        << "scanning \"" << c.text << "\"";
  }
}

// A zero length is how the scan says that nothing is left. This holds right at the end (2) and far
// beyond it (99), so a position that is too large needs no check by the caller.
TEST_F(Markup, ScanPastTheEndGivesAnEmptyItem) {
  const vl::MarkupText text("ab");
  EXPECT_EQ(text.next_item(2).length, 0u);
  EXPECT_EQ(text.next_item(99).length, 0u);
}

// Follows one cut tag through both stages: the scan decides where the tag ends, and the parser
// then sees that shortened tag alone.
TEST_F(Markup, GreaterSignInsideAQuotedValueEndsTheTag) {
  const vl::MarkupText text("<Obj Text Name='t' Value='a>b' Width='100' Height='20' Align='1'>!");
  const std::vector<Item> items = scan(text);
  ASSERT_FALSE(items.empty());
  ASSERT_EQ(items[0].kind, Obj);
  EXPECT_EQ(text.utf8(items[0].start, items[0].length), "<Obj Text Name='t' Value='a>");
  std::string rest;
  // Gluing the remaining items together proves that no character was lost or doubled behind the
  // tag.
  for (std::size_t i = 1; i < items.size(); ++i) {
    EXPECT_EQ(items[i].kind, Chr) << "the rest of the value must show as ordinary text";
    rest += text.utf8(items[i].start, items[i].length);
  }
  EXPECT_EQ(rest, "b' Width='100' Height='20' Align='1'>!");

  vl::BoxMarkup markup;
  // The arguments are the text, the start of the tag, whether this is the first pass, and the
  // callback for the text height.
  markup.SplitObj(text, 0, true, height_of_A);
  ASSERT_EQ(markup.Objs.size(), 1u);
  EXPECT_EQ(markup.Objs[0].Kind, kText);
  EXPECT_EQ(markup.Objs[0].Value, "a") << "the value is cut where the tag ends";
  // Width, Height and Align stand behind the cut, so the parser finds none of them and falls back
  // to 50, 8 and 0. The height is 8 and not 17 because a missing height is not the exact text "0".
  EXPECT_EQ(markup.Objs[0].Width, 50);
  EXPECT_EQ(markup.Objs[0].Height, 8);
  EXPECT_EQ(markup.Objs[0].Align, 0);
}

TEST_F(Markup, ScanIsLinearInManyUnclosedTags) {
  // Every "<OBJ" looks for a ">" that never comes; the scan must still take one step each.
  std::string text;
  // This makes 80,000 characters. Searching to the end of the text from each "<OBJ" would look at
  // about 20,000 × 40,000 = 800 million characters. No time is asserted, so such a scan would show
  // as a slow test and not as a failed expectation.
  for (int i = 0; i < 20000; ++i) text += "<OBJ";
  const vl::MarkupText markup(text);
  std::size_t items = 0;
  for (std::size_t pos = 0; pos < markup.size(); ++items) pos += markup.next_item(pos).length;
  // With no ">" anywhere, each character has to come out as an item of its own.
  EXPECT_EQ(items, text.size());
}

// ---- Element tags --------------------------------------------------------------------------

// Check boxes and option buttons carry their state, text fields their size and alignment.
struct ElementCase {
  const char* tag;
  vl::ElementKind kind;
  const char* name;
  // The text kept in the record. For check boxes and option buttons a refused value is replaced
  // here by "0" as well, while an accepted one stays as written: " 1" remains " 1" although its
  // state is 1.
  const char* value;
  // The value read as a number from 0 to 1. Text fields leave it at 0.
  double state;
  // At least 50 for a text field; smaller, missing or unreadable widths become 50. The other kinds
  // leave the size at 0.
  double width;
  // At least 8 for a text field. The exact text "0" asks for the text height plus 4 instead.
  double height;
  // Accepted from 0 to 2; anything else becomes 0.
  double align;
  const char* why;
};

// The odd rows follow from reading by position once blanks outside quotes are gone. "<ObjCheck"
// has 9 characters and "Name='" 6, so a check box's name starts at offset 15 and runs to the next
// quote. In "<ObjCheckboxName='a'..." offset 15 holds the "e" of "Name", which gives "e=". With
// "Value='1'" in first place, or a tab before "Name", offset 15 is the opening quote itself, and
// the name is empty.
const ElementCase kElementCases[] = {
    {"<Obj Check Name='a' Value='1'>", kCheck, "a", "1", 1, 0, 0, 0,
     "check box as the tag builder writes it"},
    {"<obj check name='a' value='1'>", kCheck, "a", "1", 1, 0, 0, 0, "lower-case keyword and kind"},
    {"<OBJ OPTION NAME='o' VALUE='0'>", kOption, "o", "0", 0, 0, 0, 0, "upper-case option button"},
    {"<Obj Option Name='o' Value='1'>", kOption, "o", "1", 1, 0, 0, 0, "option button on"},
    {"<Obj  Check   Name = ' a b '  Value = '1' >", kCheck, " a b ", "1", 1, 0, 0, 0,
     "blanks outside quotes are dropped, inside kept"},
    {"<Obj Check Name='a' Value=' 1'>", kCheck, "a", " 1", 1, 0, 0, 0,
     "a value with a blank is still a number"},
    {"<Obj Check Name='a' Value='2'>", kCheck, "a", "0", 0, 0, 0, 0, "value 2 is out of range"},
    {"<Obj Check Name='a' Value='-1'>", kCheck, "a", "0", 0, 0, 0, 0,
     "negative value is out of range"},
    {"<Obj Check Name='a' Value='ja'>", kCheck, "a", "0", 0, 0, 0, 0, "value that is no number"},
    {"<Obj Check Name='a' Value=''>", kCheck, "a", "0", 0, 0, 0, 0, "empty value is no number"},
    {"<Obj Check Name='a' Value='0.5'>", kCheck, "a", "0.5", 0.5, 0, 0, 0,
     "a fraction from 0 to 1 is kept"},
    {"<Obj Option Name='o' Value='1e0'>", kOption, "o", "1e0", 1, 0, 0, 0,
     "exponent form is a number"},
    {"<Obj Check Xxxx='a' Yyyyy='1'>", kCheck, "a", "1", 1, 0, 0, 0,
     "attribute names are not compared"},
    {"<Obj Check Value='1' Name='a'>", kCheck, "", "0", 0, 0, 0, 0,
     "attributes are read by position only"},
    {"<Obj Checkbox Name='a' Value='1'>", kCheck, "e=", "0", 0, 0, 0, 0,
     "a longer word counts as its kind; the positions stay those of the kind"},
    {"<Obj Check\tName='a' Value='1'>", kCheck, "", "0", 0, 0, 0, 0, "a tab is not a blank"},
    {"<Obj Check Name='abc>", kCheck, "abc", "0", 0, 0, 0, 0,
     "a missing quote ends the value at the tag's end"},
    {"<Obj Check>", kCheck, "", "0", 0, 0, 0, 0, "no attributes at all"},
    {"<Obj Text Name='t' Value='Hallo Welt' Width='120' Height='20' Align='1'>", kText, "t",
     "Hallo Welt", 0, 120, 20, 1, "text field as the tag builder writes it"},
    {"<oBj tExT Name='t' Value='' Width='120' Height='20' Align='2'>", kText, "t", "", 0, 120, 20,
     2, "empty value gives an empty field"},
    {"<Obj Text Name='t' Value='x' Width='20' Height='20' Align='0'>", kText, "t", "x", 0, 50, 20,
     0, "width below 50"},
    {"<Obj Text Name='t' Value='x' Width='50' Height='8' Align='0'>", kText, "t", "x", 0, 50, 8, 0,
     "the least width and height are allowed"},
    {"<Obj Text Name='t' Value='x' Width='breit' Height='20' Align='0'>", kText, "t", "x", 0, 50,
     20, 0, "width that is no number"},
    {"<Obj Text Name='t' Value='x' Width='100' Height='0' Align='0'>", kText, "t", "x", 0, 100, 17,
     0, "height 0 asks for the text height of A plus 4"},
    {"<Obj Text Name='t' Value='x' Width='100' Height='5' Align='0'>", kText, "t", "x", 0, 100, 8,
     0, "height below 8"},
    {"<Obj Text Name='t' Value='x' Width='100' Height='00' Align='0'>", kText, "t", "x", 0, 100, 8,
     0, "only the exact text 0 asks for the minimum height"},
    {"<Obj Text Name='t' Value='x' Width='100' Height='' Align='0'>", kText, "t", "x", 0, 100, 8, 0,
     "empty height"},
    {"<Obj Text Name='t' Value='x' Width='100' Height='20' Align='3'>", kText, "t", "x", 0, 100, 20,
     0, "alignment 3 is out of range"},
    {"<Obj Text Name='t' Value='x' Width='100' Height='20' Align='-1'>", kText, "t", "x", 0, 100,
     20, 0, "negative alignment"},
    {"<Obj Text Name='t' Value='x' Width='100' Height='20' Align='rechts'>", kText, "t", "x", 0,
     100, 20, 0, "alignment that is no number"},
    {"<Obj Text Name='t' Value='  zwei  Worte ' Width='100' Height='20' Align='0'>", kText, "t",
     "  zwei  Worte ", 0, 100, 20, 0, "blanks of a text value are kept"},
    {"<Obj Text Name='Größe' Value='Übergröße äöü ß' Width='100' Height='20' Align='2'>", kText,
     "Größe", "Übergröße äöü ß", 0, 100, 20, 2, "umlauts in name and value"},
    {"<Obj Text Name='t'>", kText, "t", "", 0, 50, 8, 0,
     "a text field without its attributes takes the defaults"},
    {"<Obj Button Name='b' Value='1'>", kNone, "", "", 0, 0, 0, 0,
     "no known kind: an empty record"},
    {"<Obj>", kNone, "", "", 0, 0, 0, 0, "no kind at all"},
};

TEST_F(Markup, ElementTagsGiveTheirRecords) {
  for (const ElementCase& c : kElementCases) {
    const vl::BoxElement e = vl::parse_element_tag(std::string_view(c.tag), height_of_A);
    // Names the tag and the reason in each failure below, since the expectations themselves show
    // only the differing values.
    SCOPED_TRACE(std::string(c.tag) + " (" + c.why + ")");
    EXPECT_EQ(e.Kind, c.kind);
    EXPECT_EQ(e.Name, c.name);
    EXPECT_EQ(e.Value, c.value);
    EXPECT_DOUBLE_EQ(e.State, c.state);
    EXPECT_DOUBLE_EQ(e.Width, c.width);
    EXPECT_DOUBLE_EQ(e.Height, c.height);
    EXPECT_DOUBLE_EQ(e.Align, c.align);
    // Parsing only fills the record; the control is not created at this stage.
    EXPECT_EQ(e.Control, nullptr);
  }
}

// The sum is formed first and the lower bound applied after it: 21 + 4 = 25 stands, while 2 + 4 =
// 6 is raised to 8.
TEST_F(Markup, MinimumHeightFollowsTheFontAndStillMeetsTheLeastHeight) {
  const char* tag = "<Obj Text Name='t' Value='' Width='100' Height='0' Align='0'>";
  EXPECT_EQ(vl::parse_element_tag(std::string_view(tag), [] { return 21; }).Height, 25);
  EXPECT_EQ(vl::parse_element_tag(std::string_view(tag), [] { return 2; }).Height, 8)
      << "a tiny font must still give a field of 8 pixels";
  // Calling an empty std::function throws, so the parser has to test the callback first; without
  // one the least height applies.
  EXPECT_EQ(vl::parse_element_tag(std::string_view(tag), std::function<int()>{}).Height, 8);
}

// Both tag readers go through the same separator setting. This scope covers the "." of the fixture
// until the test ends, so each parse here runs with a comma.
TEST_F(Markup, NumbersInTagsUseTheLocaleSeparator) {
  SeparatorScope comma(",");
  EXPECT_EQ(vl::parse_element_tag(std::string_view("<Obj Check Name='a' Value='0,5'>"), height_of_A)
                .Value,
            "0,5");
  EXPECT_EQ(vl::parse_element_tag(std::string_view("<Obj Check Name='a' Value='0.5'>"), height_of_A)
                .Value,
            "0")
      << "with a comma locale, 0.5 is no number";
  const vl::BoxElement text = vl::parse_element_tag(
      std::string_view("<Obj Text Name='t' Value='' Width='80,5' Height='9,5' Align='1,5'>"),
      height_of_A);
  // Sizes, alignment and steps are kept as fractions and not rounded to whole pixels or steps.
  EXPECT_DOUBLE_EQ(text.Width, 80.5);
  EXPECT_DOUBLE_EQ(text.Height, 9.5);
  EXPECT_DOUBLE_EQ(text.Align, 1.5);
  const vl::BoxTimer timer = vl::parse_counter_tag(
      std::string_view("<Timer Name='t' Start='2,5' Interval='100' Event='0,5'>"));
  EXPECT_DOUBLE_EQ(timer.Value, 2.5);
  EXPECT_DOUBLE_EQ(timer.Step, 0.5);
  EXPECT_TRUE(timer.step_valid);
}

// ---- Counter tags --------------------------------------------------------------------------

struct CounterCase {
  const char* tag;
  const char* name;
  double start;
  // Becomes 0 when the text is no number.
  double interval;
  // The running value, which has to begin equal to the start, also where an unreadable start has
  // become 0.
  double value;
  double step;
  // Tells an unreadable event apart from a real step, as the step is 0 after a failed reading and
  // carries no sign of the failure.
  bool step_valid;
  const char* why;
};

// Counter tags differ from element tags in their blanks: here they go inside quotes too, so ' 1 0
// ' reads as 10 and ' - 1 ' as -1, whereas an element keeps ' a b ' as written. Attributes are
// again found by position; the made-up names in one row have the same lengths as the real ones,
// which is why that row still reads correctly.
const CounterCase kCounterCases[] = {
    {"<Timer Name='Countdown' Start='10' Interval='1000' Event='-1'>", "Countdown", 10, 1000, 10,
     -1, true, "counter as the tag builder writes it"},
    {"<TIMER NAME='c' START='0' INTERVAL='500' EVENT='1'>", "c", 0, 500, 0, 1, true, "upper case"},
    {"<timer name='c' start='3' interval='500' event='2'>", "c", 3, 500, 3, 2, true, "lower case"},
    {"<Timer  Name = ' c o u n t ' Start = ' 1 0 ' Interval = ' 1 0 0 0 ' Event = ' - 1 '>",
     "count", 10, 1000, 10, -1, true, "every blank is dropped, inside quotes too"},
    {"<Timer Name='c' Start='2.5' Interval='-500' Event='0.25'>", "c", 2.5, -500, 2.5, 0.25, true,
     "fractions and a negative interval"},
    {"<Timer Name='c' Start='los' Interval='1000' Event='1'>", "c", 0, 1000, 0, 1, true,
     "start that is no number"},
    {"<Timer Name='c' Start='5' Interval='oft' Event='1'>", "c", 5, 0, 5, 1, true,
     "interval that is no number never steps, the start still shows"},
    {"<Timer Name='c' Start='5' Interval='1000' Event='eins'>", "c", 5, 1000, 5, 0, false,
     "event that is no number"},
    {"<Timer Name='c' Start='5' Interval='1000' Event=''>", "c", 5, 1000, 5, 0, false,
     "empty event"},
    {"<Timer Xxxx='c' Yyyyy='5' Zzzzzzzz='1000' Wwwww='1'>", "c", 5, 1000, 5, 1, true,
     "attribute names are not compared"},
    {"<Timer Name='Zähler' Start='1' Interval='1000' Event='1'>", "Zähler", 1, 1000, 1, 1, true,
     "umlaut in the name"},
    {"<Timer>", "", 0, 0, 0, 0, false, "no attributes at all"},
};

TEST_F(Markup, CounterTagsGiveTheirRecords) {
  for (const CounterCase& c : kCounterCases) {
    const vl::BoxTimer t = vl::parse_counter_tag(std::string_view(c.tag));
    SCOPED_TRACE(std::string(c.tag) + " (" + c.why + ")");
    EXPECT_EQ(t.Name, c.name);
    EXPECT_DOUBLE_EQ(t.Start, c.start);
    EXPECT_DOUBLE_EQ(t.Interval, c.interval);
    EXPECT_DOUBLE_EQ(t.Value, c.value);
    EXPECT_DOUBLE_EQ(t.Step, c.step);
    EXPECT_EQ(t.step_valid, c.step_valid);
    EXPECT_EQ(t.Control, nullptr);
  }
}

// The places shown come from the start and the step, not from the running value, which collects
// rounding errors.
TEST_F(Markup, CounterShowsNoMorePlacesThanStartAndStep) {
  vl::BoxTimer t = vl::parse_counter_tag(
      std::string_view("<Timer Name='c' Start='0' Interval='100' Event='0.1'>"));
  EXPECT_EQ(vl::counter_text(t), "0");
  // 0.1 has no exact binary form, so repeated adding can miss 6 by a tiny amount. Start 0 and step
  // 0.1 allow one decimal place; at that precision the value is 6.0, shown as "6".
  for (int i = 0; i < 60; ++i) t.Value += t.Step;
  EXPECT_EQ(vl::counter_text(t), "6") << "sixty steps of 0.1 must show 6";
  t = vl::parse_counter_tag(
      std::string_view("<Timer Name='c' Start='10' Interval='100' Event='-1'>"));
  for (int i = 0; i < 11; ++i) t.Value += t.Step;
  EXPECT_EQ(vl::counter_text(t), "-1");
  t = vl::parse_counter_tag(
      std::string_view("<Timer Name='c' Start='1.25' Interval='100' Event='1'>"));
  // Here the start brings the two places; the step of 1 has none.
  EXPECT_EQ(vl::counter_text(t), "1.25");
}

// ---- Composition passes: lists and counts ----------------------------------------------------

// Walks the text as a composition pass does: element tags through SplitObj on every pass,
// counter tags through SplitTimer on the first one.
void compose_pass(vl::BoxMarkup& markup, const vl::MarkupText& text, bool first_pass,
                  const std::function<int()>& text_height) {
  // SplitObj counts on every pass, so without this reset a second pass over the same text would
  // double the counts.
  vl::box_state().reset_counts();
  for (std::size_t pos = 0; pos < text.size();) {
    const vl::MarkupItem item = text.next_item(pos);
    if (item.kind == ItemKind::ElementTag)
      markup.SplitObj(text, item.start, first_pass, text_height);
    // SplitTimer has no first-pass flag and adds a record at each call, so the caller must keep it
    // out of later passes.
    if (item.kind == ItemKind::CounterTag && first_pass) markup.SplitTimer(text, item.start);
    // Stepping over the whole item keeps the inside of a tag from being scanned as text.
    pos += item.length;
  }
}

// Umlauts stand before and inside the tags, so mixing up byte and character positions would read
// the tags at the wrong places. The one text field has Height='0' and so needs the text height.
const char* const kMixedMessage =
    "Bitte wählen:\r\n"
    "<Obj Check Name='Merken' Value='1'> merken, "
    "<Obj Option Name='Rot' Value='1'> rot oder <Obj Option Name='Grün' Value='0'> grün\r\n"
    "Noch <Timer Name='Rest' Start='10' Interval='1000' Event='-1'> Sekunden. "
    "Name: <Obj Text Name='Name' Value='Jürgen' Width='120' Height='0' Align='0'>";

TEST_F(Markup, MixedMessageBuildsListsAndCounts) {
  const vl::MarkupText text(kMixedMessage);
  vl::BoxMarkup markup;
  EXPECT_FALSE(markup.ObjsDim());
  EXPECT_FALSE(markup.TimersDim());
  int height_asked = 0;
  // The comma operator counts the call and then returns 13.
  const auto counting_height = [&] { return ++height_asked, kHeightOfA; };

  compose_pass(markup, text, true, counting_height);
  ASSERT_TRUE(markup.ObjsDim());
  ASSERT_TRUE(markup.TimersDim());
  ASSERT_EQ(markup.Objs.size(), 4u);
  ASSERT_EQ(markup.Timers.size(), 1u);
  const vl::ElementKind kinds[] = {kCheck, kOption, kOption, kText};
  const char* names[] = {"Merken", "Rot", "Grün", "Name"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(markup.Objs[i].Kind, kinds[i]) << "element " << i << " in tag order";
    EXPECT_EQ(markup.Objs[i].Name, names[i]);
  }
  EXPECT_EQ(markup.Objs[3].Value, "Jürgen");
  EXPECT_EQ(markup.Objs[3].Height, 17);
  EXPECT_EQ(markup.Timers[0].Name, "Rest");
  // Both indexes point at the record of the last tag split, the fourth element and the first
  // counter.
  EXPECT_EQ(markup.current_element, 3u);
  EXPECT_EQ(markup.current_timer, 0u);
  EXPECT_EQ(vl::box_state().CheckCount, 1);
  EXPECT_EQ(vl::box_state().OptionCount, 2);
  EXPECT_EQ(vl::box_state().TextCount, 1);
  // Only the text field with the exact height "0" needs the measurement; the check box and the
  // option buttons must not trigger it.
  EXPECT_EQ(height_asked, 1);

  // A later pass counts again and leaves the records alone.
  markup.Objs[0].Value = "changed by the box";
  compose_pass(markup, text, false, counting_height);
  EXPECT_EQ(markup.Objs.size(), 4u);
  EXPECT_EQ(markup.Timers.size(), 1u);
  EXPECT_EQ(markup.Objs[0].Value, "changed by the box");
  EXPECT_EQ(vl::box_state().CheckCount, 1);
  EXPECT_EQ(vl::box_state().OptionCount, 2);
  EXPECT_EQ(vl::box_state().TextCount, 1);
  EXPECT_EQ(height_asked, 1) << "a later pass must not measure again";

  // Takes its sizes from the counts of the latest pass, so it has to run after a pass has
  // finished.
  vl::box_state().size_value_lists();
  EXPECT_EQ(vl::box_state().CheckValues.size(), 1u);
  EXPECT_EQ(vl::box_state().OptionValues.size(), 2u);
  EXPECT_EQ(vl::box_state().TextValues.size(), 1u);

  markup.clear();
  EXPECT_FALSE(markup.ObjsDim());
  EXPECT_FALSE(markup.TimersDim());
}

TEST_F(Markup, SplitObjCurrentIndexFollowsEachTag) {
  const vl::MarkupText text("<Obj Check Name='a' Value='1'>x<Obj Check Name='b' Value='0'>");
  vl::BoxMarkup markup;
  markup.SplitObj(text, 0, true, height_of_A);
  EXPECT_EQ(markup.current_element, 0u);
  // The first tag takes positions 0 to 29 and the "x" position 30, so the second tag starts at 31.
  markup.SplitObj(text, 31, true, height_of_A);
  EXPECT_EQ(markup.current_element, 1u);
  EXPECT_EQ(markup.Objs[1].Name, "b");
  EXPECT_EQ(markup.Objs[1].Value, "0");
}

TEST_F(Markup, UnknownKindKeepsItsPlaceInTheListButCountsForNoKind) {
  const vl::MarkupText text(
      "<Obj Check Name='a' Value='1'><Obj Knopf Name='k'><Obj Option Name='o' Value='1'>");
  vl::BoxMarkup markup;
  compose_pass(markup, text, true, height_of_A);
  // The unknown tag adds an empty record instead of being skipped. Skipping it would move "o" from
  // index 2 to 1, and each later tag would be matched with the wrong record.
  ASSERT_EQ(markup.Objs.size(), 3u) << "the n-th tag must stay entry n-1";
  EXPECT_EQ(markup.Objs[1].Kind, kNone) << "no element may be created for an unknown kind";
  EXPECT_EQ(markup.Objs[1].Name, "");
  EXPECT_EQ(markup.Objs[2].Name, "o");
  EXPECT_EQ(vl::box_state().CheckCount, 1);
  EXPECT_EQ(vl::box_state().OptionCount, 1);
  EXPECT_EQ(vl::box_state().TextCount, 0);
}

TEST_F(Markup, NonNumericEventIsReportedAndTheCounterDoesNotStep) {
  vl::SetSilentError(
      true);  // the report is skipped as a failed statement; the record must still be whole
  const vl::MarkupText text(
      "<Timer Name='a' Start='1' Interval='100' Event='1'>"
      "<Timer Name='b' Start='7' Interval='100' Event='viel'>"
      "<Timer Name='c' Start='2' Interval='100' Event='2'>");
  vl::BoxMarkup markup;
  // Goes through the same walk as a real pass, so the failure in the middle counter has to leave
  // both the list and the loop in order.
  compose_pass(markup, text, true, height_of_A);
  ASSERT_EQ(markup.Timers.size(), 3u) << "a bad counter must not stop the counters after it";
  EXPECT_TRUE(markup.Timers[0].step_valid);
  EXPECT_FALSE(markup.Timers[1].step_valid) << "a counter with a bad step must not step";
  EXPECT_EQ(markup.Timers[1].Name, "b");
  EXPECT_EQ(markup.Timers[1].Start, 7);
  EXPECT_DOUBLE_EQ(markup.Timers[1].Value, 7) << "its start value is still shown";
  EXPECT_TRUE(markup.Timers[2].step_valid);
  EXPECT_EQ(markup.current_timer, 2u);
}

TEST_F(Markup, NonNumericEventIsReportedOnceUnderSplitTimer) {
  // No error-log switch: the report shows in the standard message box only.
  setenv("VL_SETTINGS_FILE", (testing::TempDir() + "h2_markup_settings.json").c_str(), 1);
  // Held by reference so that boxes shown later become visible through it.
  const auto& boxes = vl::host::headless()->message_boxes();
  // Earlier tests may have left boxes in the list, so the test compares growth and not an absolute
  // count.
  const std::size_t before = boxes.size();
  const vl::MarkupText text(
      "<Timer Name='a' Start='1' Interval='100' Event='1'>"
      "<Timer Name='b' Start='7' Interval='100' Event='viel'>");
  vl::BoxMarkup markup;
  markup.SplitTimer(text, 0);
  EXPECT_EQ(boxes.size(), before) << "a counter with a numeric step must not report anything";
  // The first tag is 51 characters long, so the second one starts at 51.
  markup.SplitTimer(text, 51);
  ASSERT_EQ(boxes.size(), before + 1) << "the bad step must be reported exactly once";
  // Refers into the list itself, so no further box may be shown while it is in use.
  const std::string& report = boxes.back().text;
  // Only these parts are looked for, which leaves the rest of the report's wording free to change.
  for (const char* part :
       {"Error no.: 13", "Typen unverträglich", "Formular frmBox", "/SplitTimer"}) {
    EXPECT_NE(report.find(part), std::string::npos) << "the report lacks \"" << part << "\":\n"
                                                    << report;
  }
  ASSERT_EQ(markup.Timers.size(), 2u);
  EXPECT_FALSE(markup.Timers[1].step_valid);
  EXPECT_EQ(markup.Timers[1].Name, "b");
  EXPECT_DOUBLE_EQ(markup.Timers[1].Value, 7);
  EXPECT_EQ(markup.current_timer, 1u);
}

// A bad piece takes exactly one position: the leading byte is position 0, the tag starts at 1, and
// the cut-off pair of bytes at the end forms a single third item.
TEST_F(Markup, InvalidUtf8DoesNotBreakTheScan) {
  const vl::MarkupText text("\xff<Obj Check Name='\xc3' Value='1'>\xe2\x82");
  const std::vector<Item> items = scan(text);
  ASSERT_EQ(items.size(), 3u) << describe(items);
  EXPECT_EQ(text[0], vl::utf8::kReplacement);
  EXPECT_EQ(items[1].kind, Obj);
  // Position 0 is the bad byte and 1 is "<", so 2 must be the "O"; a shift here would spoil every
  // position after a bad byte.
  EXPECT_EQ(text.utf8(2, 1), "O");
  vl::BoxMarkup markup;
  markup.SplitObj(text, 1, true, height_of_A);
  ASSERT_EQ(markup.Objs.size(), 1u);
  EXPECT_EQ(markup.Objs[0].Name, "\xEF\xBF\xBD")
      << "a bad byte in a name shows as the replacement character";
  EXPECT_EQ(text.utf8(items[2].start, 1), "\xEF\xBF\xBD");
}

// ---- UTF-8 helpers -------------------------------------------------------------------------

TEST(Utf8, RoundTripKeepsUmlautsAndAllPlanes) {
  // Holds characters of one, two, three and four bytes, and control characters too, which must
  // come through unchanged.
  const std::string text = "Grüße, Ärger, Öl, ß – € 𝄞 \x01\x7f";
  const std::u32string cps = vl::utf8::decode(text);
  EXPECT_EQ(cps.size(), 28u);
  // Must agree with the size of the decoded text, since positions are counted in the same unit.
  EXPECT_EQ(vl::utf8::length(text), 28u);
  EXPECT_EQ(cps[2], U'ü');
  EXPECT_EQ(cps[24], U'𝄞');
  EXPECT_EQ(vl::utf8::encode(cps), text);
}

// The start counts from 0 and a left-out count runs to the end. A start at or past the end gives
// an empty string, unlike std::string::substr, which throws when the start lies past the end.
TEST(Utf8, SubstringCountsCharacters) {
  EXPECT_EQ(vl::utf8::substr("Größe", 2, 2), "öß");
  EXPECT_EQ(vl::utf8::substr("Größe", 3), "ße");
  EXPECT_EQ(vl::utf8::substr("Größe", 5, 1), "");
  EXPECT_EQ(vl::utf8::substr("Größe", 99, 1), "");
}

struct BadUtf8Case {
  // Ends at the first zero byte, so a case cannot contain one.
  const char* bytes;
  std::u32string decoded;
  const char* why;
};

// A cut-off sequence whose bytes were valid so far collapses into one replacement, as with E2 82.
// Where the second byte can never follow the first, as with E0 80 or ED A0, every byte is replaced
// on its own, giving three. Some literals are split because a following "b" or "A" would be read
// as part of the hex escape.
const BadUtf8Case kBadUtf8[] = {
    {"a\x80"
     "b",
     U"a\uFFFDb", "stray continuation byte"},
    {"\xc3", U"\uFFFD", "truncated at the end"},
    {"\xc3"
     "A",
     U"\uFFFDA", "truncated before an ASCII letter"},
    {"\xe2\x82"
     "A",
     U"\uFFFDA", "truncated three-byte sequence is one replacement"},
    {"\xc0\xaf", U"\uFFFD\uFFFD", "overlong slash"},
    {"\xe0\x80\xaf", U"\uFFFD\uFFFD\uFFFD", "overlong three-byte form"},
    {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD", "encoded surrogate"},
    {"\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", "past U+10FFFF"},
    {"\xff\xfe", U"\uFFFD\uFFFD", "bytes that never occur"},
};

TEST(Utf8, IllFormedInputBecomesReplacementCharacters) {
  for (const BadUtf8Case& c : kBadUtf8) {
    EXPECT_EQ(vl::utf8::decode(c.bytes), c.decoded) << c.why;
    // Counting must treat bad bytes just as decoding does, or lengths and positions would drift
    // apart.
    EXPECT_EQ(vl::utf8::length(c.bytes), c.decoded.size()) << c.why;
  }
}

TEST(Utf8, EncodingReplacesWhatUtf8CannotHold) {
  // A surrogate and a value past U+10FFFF fit in a char32_t but have no UTF-8 form. Each becomes
  // the three bytes of U+FFFD, and the "a" between them stays as it is.
  EXPECT_EQ(vl::utf8::encode(std::u32string{char32_t(0xD800), U'a', char32_t(0x110000)}),
            "\xEF\xBF\xBD"
            "a\xEF\xBF\xBD");
}

}  // namespace
