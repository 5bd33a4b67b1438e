// The element tags read by attribute name (password, progress, list, combo, slider): a table of
// tags and what the box reads from them, a table of tags and what the markup checker finds, and
// how the scan reads a tag with a finding (as text) and one without (as an element).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/system/numbers.h"
#include "msgbox/element_tags.h"
#include "msgbox/markup.h"

namespace {

using vl::MarkupDiagnostic;
using vl::NamedKind;
using What = MarkupDiagnostic::What;
using Rows = std::vector<std::vector<std::string>>;

// Fixes the decimal separator at a point while it lives, so that numbers such as 12.5 and 0.5 in
// the tags read alike under any locale of the machine.
class SeparatorScope {
 public:
  SeparatorScope() { vl::override_decimal_separator(std::string(".")); }
  // nullopt takes the override away again, also when an ASSERT leaves the test early.
  ~SeparatorScope() { vl::override_decimal_separator(std::nullopt); }
  // Not copyable: the destructor of a copy would end the override while the first object still
  // counts on it.
  SeparatorScope(const SeparatorScope&) = delete;
  SeparatorScope& operator=(const SeparatorScope&) = delete;
};

// What a tag without findings must yield. Attributes left out of the tag are expected with their
// defaults, for example 150 as the width of a password field and 200 for a progress bar or slider.
struct ReadCase {
  const char* tag;
  NamedKind kind;
  const char* name;
  double width;
  double number;  // Progress and Slider: the value; List and Combo: the first chosen row or -1
  // Row numbers counted from 0 in ascending order, whatever the order in the tag: Value='2,0'
  // gives {0, 2}, and number is then 0.
  std::vector<int> chosen;
  // One inner list per row, one string per column; a list without Columns has rows of a single
  // cell.
  Rows rows;
};

TEST(ElementTags, TagsReadByNameInAnyOrderWithTheirDefaults) {
  SeparatorScope point;
  const ReadCase cases[] = {
      {"<Obj Password Name='pin' Value='' Width='150'>",
       NamedKind::Password,
       "pin",
       150,
       0,
       {},
       {}},
      {"<Obj Password Name='pin'>", NamedKind::Password, "pin", 150, 0, {}, {}},
      {"<obj password width = '90'  name='p w'>", NamedKind::Password, "p w", 90, 0, {}, {}},
      {"<Obj Progress Name='p' Value='30' Width='200'>", NamedKind::Progress, "p", 200, 30, {}, {}},
      {"<Obj Progress Name='p' Value='-1'>", NamedKind::Progress, "p", 200, -1, {}, {}},
      {"<Obj Progress Value='12.5' Name='p'>", NamedKind::Progress, "p", 200, 12.5, {}, {}},
      {"<Obj Slider Name='s'>", NamedKind::Slider, "s", 200, 50, {}, {}},
      {"<Obj Slider Name='s' Min='-10' Max='10' Value='-3' Step='0.5'>",
       NamedKind::Slider,
       "s",
       200,
       -3,
       {},
       {}},
      {"<Obj Combo Name='c' Items='A|B|C' Value='2'>",
       NamedKind::Combo,
       "c",
       120,
       2,
       {2},
       {{"A"}, {"B"}, {"C"}}},
      {"<Obj Combo Name='c' Items='A\\|B|C'>",
       NamedKind::Combo,
       "c",
       120,
       0,
       {0},
       {{"A|B"}, {"C"}}},
      {"<Obj Combo Name='c'>", NamedKind::Combo, "c", 120, -1, {}, {}},
      {"<Obj List Name='l' Items='Rot|Grün|Blau'>",
       NamedKind::List,
       "l",
       220,
       0,
       {0},
       {{"Rot"}, {"Grün"}, {"Blau"}}},
      {"<Obj List Name='l' Multi='1' Value='2,0' Items='Rot|Grün|Blau'>",
       NamedKind::List,
       "l",
       220,
       0,
       {0, 2},
       {{"Rot"}, {"Grün"}, {"Blau"}}},
      {"<Obj List Name='l' Multi='1' Items='Rot|Grün'>",
       NamedKind::List,
       "l",
       220,
       -1,
       {},
       {{"Rot"}, {"Grün"}}},
      {"<Obj List Name='l' Columns='Name|Größe' Items='a.txt;3 KB|b\\;c;1 KB'>",
       NamedKind::List,
       "l",
       220,
       0,
       {0},
       {{"a.txt", "3 KB"}, {"b;c", "1 KB"}}},
      {"<Obj List Name='l' Items='a\\\\|b'>", NamedKind::List, "l", 220, 0, {0}, {{"a\\"}, {"b"}}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.tag);
    const std::optional<vl::NamedTag> t = vl::parse_named_tag(std::string_view(c.tag));
    // The value is read through t below, so an empty optional has to end the test here.
    ASSERT_TRUE(t.has_value()) << "the tag is not read as a named element";
    // The list is tested for emptiness before its first message is taken, so a failing check
    // cannot itself read past the end.
    EXPECT_TRUE(t->valid()) << (t->diagnostics.empty() ? "" : t->diagnostics[0].message);
    EXPECT_EQ(t->kind, c.kind);
    EXPECT_EQ(t->Name, c.name);
    EXPECT_EQ(t->Width, c.width);
    // Exact comparison is fine for these doubles: whole numbers and 12.5 have exact binary forms.
    EXPECT_EQ(t->Number, c.number);
    EXPECT_EQ(t->Chosen, c.chosen);
    EXPECT_EQ(t->Rows, c.rows);
  }
}

// Covers the fields the table above has no column for, each set to a value other than its default
// where the tag names it.
TEST(ElementTags, ListOptionsAndSliderRange) {
  SeparatorScope point;
  auto l = vl::parse_named_tag(std::string_view(
      "<Obj List Name='l' Height='120' Columns='Name|Größe' Multi='1' Items='a;1'>"));
  // The optional is tested first, since valid() may be called just on a tag that was read.
  ASSERT_TRUE(l && l->valid());
  EXPECT_EQ(l->Height, 120);
  EXPECT_TRUE(l->Multi);
  EXPECT_EQ(l->Columns, (std::vector<std::string>{"Name", "Größe"}));
  auto c = vl::parse_named_tag(std::string_view("<Obj Combo Name='c' Edit='1' Items='x'>"));
  ASSERT_TRUE(c && c->valid());
  EXPECT_TRUE(c->Edit);
  auto s = vl::parse_named_tag(std::string_view("<Obj Slider Name='s' Min='5' Max='9' Value='6'>"));
  // A range that leaves out 0 is accepted as long as the value lies inside it, here 6 between 5
  // and 9.
  ASSERT_TRUE(s && s->valid());
  EXPECT_EQ(s->Min, 5);
  EXPECT_EQ(s->Max, 9);
  // The tag names no Step, so this is the default.
  EXPECT_EQ(s->Step, 1);
  auto p = vl::parse_named_tag(std::string_view("<Obj Progress Name='p' Follow='t'>"));
  ASSERT_TRUE(p && p->valid());
  EXPECT_EQ(p->Follow, "t");
}

// A tag of a named kind with one thing wrong, and the finding expected for it.
struct FindingCase {
  const char* tag;
  What what;
  // The attribute as the tag spells it, or empty where the finding concerns no single one, as with
  // a missing name or an open quote.
  const char* attribute;
};

TEST(ElementTags, TheCheckerFindsUnknownAttributesBadValuesAndMissingNames) {
  SeparatorScope point;
  // Several cases sit just past a limit. Row numbers start at 0, so Value='2' is one too many for
  // the two items A and B, and Value='1' for the single item A. Progress takes -1 but not -2. A
  // slider whose Min and Max are both 5 is reported at Max. Value='0,1' is wrong because Multi is
  // not set; with Multi the same form fails only for the x in '0,x'.
  const FindingCase cases[] = {
      {"<Obj Password Value='x'>", What::MissingName, ""},
      {"<Obj Password Name=''>", What::MissingName, ""},
      {"<Obj Password Name='a' Colour='rot'>", What::UnknownAttribute, "Colour"},
      {"<Obj Password Name='a' Items='x'>", What::UnknownAttribute, "Items"},
      {"<Obj Password Name='a' Width='20'>", What::BadValue, "Width"},
      {"<Obj Password Name='a' Width='breit'>", What::BadValue, "Width"},
      {"<Obj Progress Name='p' Value='101'>", What::BadValue, "Value"},
      {"<Obj Progress Name='p' Value='-2'>", What::BadValue, "Value"},
      {"<Obj Slider Name='s' Value='101'>", What::BadValue, "Value"},
      {"<Obj Slider Name='s' Min='5' Max='5'>", What::BadValue, "Max"},
      {"<Obj Slider Name='s' Step='0'>", What::BadValue, "Step"},
      {"<Obj Combo Name='c' Items='A|B' Value='2'>", What::BadValue, "Value"},
      {"<Obj Combo Name='c' Items='A|B' Edit='ja'>", What::BadValue, "Edit"},
      {"<Obj List Name='l' Items='A|B' Value='0,1'>", What::BadValue, "Value"},
      {"<Obj List Name='l' Items='A|B' Multi='1' Value='0,x'>", What::BadValue, "Value"},
      {"<Obj List Name='l' Items='A' Height='10'>", What::BadValue, "Height"},
      {"<Obj List Name='l' Items='A' Value='1'>", What::BadValue, "Value"},
      {"<Obj Password Name='a' Value='offen>", What::OpenQuote, ""},
      {"<Obj Password Name='a' laut>", What::UnknownAttribute, "laut"},
  };
  for (const FindingCase& c : cases) {
    SCOPED_TRACE(c.tag);
    const auto t = vl::parse_named_tag(std::string_view(c.tag));
    // A tag with a finding is still returned, so that its diagnostics can be read; nullopt is kept
    // for tags that are not of a named kind at all.
    ASSERT_TRUE(t.has_value());
    // Must hold before diagnostics[0] is read below.
    ASSERT_FALSE(t->valid()) << "the checker finds nothing wrong";
    // Looks at the first finding alone; more may follow it.
    EXPECT_EQ(t->diagnostics[0].what, c.what) << t->diagnostics[0].message;
    EXPECT_EQ(t->diagnostics[0].attribute, c.attribute);
    // The wording is left free here, but there has to be some.
    EXPECT_FALSE(t->diagnostics[0].message.empty());
  }
}

TEST(ElementTags, OlderKindsAndUnknownKindsAreNoNamedTags) {
  // Check and Text are kinds of the markup but not read by attribute name. Listen begins with
  // List, which shows that the whole kind word has to match and not just its beginning.
  for (const char* tag : {"<Obj Check Name='a' Value='1'>", "<Obj Text Name='t' Value='x'>",
                          "<Obj Knopf Name='k'>", "<Obj Listen Name='l'>"}) {
    EXPECT_FALSE(vl::parse_named_tag(std::string_view(tag)).has_value()) << tag;
  }
}

TEST(ElementTags, TheScanReadsATagWithAFindingAsTextAndAGoodOneAsAnElement) {
  // Both tags are of named kinds; the second has a Max that is no number. The single letters
  // around them make the places easy to count.
  const vl::MarkupText text("a<Obj Password Name='pin'>b<Obj Slider Name='s' Max='x'>c");
  const vl::MarkupItem good = text.next_item(1);
  EXPECT_EQ(good.kind, vl::ItemKind::ElementTag);
  // Both angle brackets count: 5 for "<Obj ", 9 for "Password ", 10 for "Name='pin'" and 1 for the
  // closing bracket.
  EXPECT_EQ(good.length, 25u);
  // The letter b takes the one place between the tags, so the second begins 26 places after the
  // start of the first.
  const std::size_t bad_at = good.start + good.length + 1;
  EXPECT_EQ(text.next_item(bad_at).kind, vl::ItemKind::Character)
      << "a bad tag is not shown as text";
  // One finding in the whole text: the good tag adds none. The size is asserted before the element
  // is read.
  ASSERT_EQ(text.diagnostics().size(), 1u);
  EXPECT_EQ(text.diagnostics()[0].position, bad_at);
  EXPECT_EQ(text.diagnostics()[0].attribute, "Max");
}

TEST(ElementTags, TheRecordOfANamedTagCarriesItsKindAndSize) {
  // Stands in for a measured text height, so the expected sizes depend on no font.
  auto height_a = [] { return 13; };
  const vl::BoxElement p =
      vl::parse_element_tag(std::string_view("<Obj Password Name='pin'>"), height_a);
  EXPECT_EQ(p.Kind, vl::ElementKind::Password);
  EXPECT_EQ(vl::kind_word(p.Kind), "PASSWORD");
  EXPECT_EQ(p.Width, 150);
  // The 13 from height_a become 17, 4 more.
  EXPECT_EQ(p.Height, 17) << "a password field is as tall as a text field of height 0";
  // A height given in the tag is taken as it is and height_a does not change it.
  const vl::BoxElement l = vl::parse_element_tag(
      std::string_view("<Obj List Name='l' Height='96' Items='a'>"), height_a);
  EXPECT_EQ(l.Kind, vl::ElementKind::List);
  EXPECT_EQ(l.Height, 96);
  // The list has no Name. The tag is not refused with an error; the record comes back with kind
  // None, which callers have to test for.
  const vl::BoxElement bad =
      vl::parse_element_tag(std::string_view("<Obj List Items='a'>"), height_a);
  EXPECT_EQ(bad.Kind, vl::ElementKind::None);
}

}  // namespace

#include "msgbox/markup_check.h"

namespace {

TEST(ElementTags, TheMarkupCheckTellsTheFindingsOfNamedTagsAndNamesUsedTwice) {
  // Both tags are called pin, yet one finding is expected: the first tag is faulty because of
  // Farbe, and its name is then not held against the second.
  const auto findings =
      vl::check_markup("PIN <Obj Password Name='pin' Farbe='rot'>\r\n<Obj Progress Name='pin'>");
  ASSERT_EQ(findings.size(), 1u) << "a good named tag was found wrong, or a bad one passed";
  // Lines and columns count from 1: "PIN " fills columns 1 to 4, so the tag starts in column 5.
  EXPECT_EQ(findings[0].line, 1);
  EXPECT_EQ(findings[0].column, 5);
  // Searches for a part of the message, so the words around it may change without breaking the
  // test.
  EXPECT_NE(findings[0].message.find("'Farbe' is unknown to a password field"), std::string::npos)
      << findings[0].message;
  // Each tag is right by itself here, so the finding can only come from the repeated name.
  const auto twice =
      vl::check_markup("<Obj Password Name='pin'> <Obj Progress Name='pin' Value='5'>");
  ASSERT_EQ(twice.size(), 1u);
  EXPECT_NE(twice[0].message.find("used by an earlier tag"), std::string::npos) << twice[0].message;
  EXPECT_TRUE(vl::check_markup("<Obj Progress Value='-1' Name='p' Width='90'>").empty())
      << "attributes in any order were found wrong";
}

}  // namespace
