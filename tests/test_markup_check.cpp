// The check of a message's markup: each mistake the box lets pass in silence is found, with
// the line and column of its tag, and a text the tag builder writes has none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "msgbox/markup_check.h"
#include "vorlane/msg_input.h"
#include "vorlane/vorlane_c.h"

namespace {

// One text with the single finding it must give. Line and column count from 1 and point at the "<"
// of the tag: in "ab <Obj" that is column 4. A CR LF pair and a lone LF each end one line.
struct Case {
  const char* text;
  int line, column;
  const char* message;
};

// One mistake per text; the message is what the user reads after "line L, column C: ".
const Case kMistakes[] = {
    {"Hallo\r\nab <Obj Dial Name='s' Value='1'>", 2, 4, "unknown tag '<Obj Dial'"},
    {"<Obj Check Name='a Value='1'>", 1, 1,
     "'<Obj Check': the value of Name, 'a Value=', holds '=': a closing quote is missing"},
    {"<Obj Check Name='a' Valeu='1'>", 1, 1,
     "'<Obj Check': attribute 'Valeu' stands where Value belongs (the order is Name, Value)"},
    {"<Obj Check Name='a'>", 1, 1, "'<Obj Check': Value is missing (the order is Name, Value)"},
    {"<Obj Check Name='a' Value='1' Width='9'>", 1, 1,
     "'<Obj Check': unexpected attribute 'Width' after Value"},
    {"<Obj Check Name='a' Value=1>", 1, 1, "'<Obj Check': the value of Value has no opening quote"},
    {"<Obj CheckBox Name='a' Value='1'>", 1, 1,
     "'<Obj CheckBox' is read as '<Obj Check' with its attributes from the wrong place: write "
     "'<Obj Check'"},
    {"<Obj Check Name='a' Value='2'>", 1, 1,
     "check box 'a': Value '2' is not 0 or 1; the box "
     "starts it off"},
    {"x <Timer Name='t' Start='5' Interval='0' Event='-1'>", 1, 3,
     "counter 't': Interval '0' never steps the counter"},
    {"<Timer Name='t' Start='5' Interval='100000' Event='-1'>", 1, 1,
     "counter 't': Interval '100000' is more than 65535 ms: the counter cannot run (error 380)"},
    {"<Timer Name='t' Start='5' Interval='1000' Event='eins'>", 1, 1,
     "counter 't': Event 'eins' is no number: the counter never steps (error 13)"},
    {"<Timer Name='t' Start='fünf' Interval='1000' Event='1'>", 1, 1,
     "counter 't': Start 'fünf' is no number; the counter starts at 0"},
    {"<Obj Text Name='n' Value='' Width='20' Height='0' Align='0'>", 1, 1,
     "text field 'n': Width '20' is less than 50; the box uses 50"},
    {"<Obj Text Name='n' Value='' Width='80' Height='5000' Align='0'>", 1, 1,
     "text field 'n': Height '5000' is more than 4096 pixels: the box shows no field (error 380)"},
    {"<Obj Text Name='n' Value='' Width='80' Height='0' Align='3'>", 1, 1,
     "text field 'n': Align '3' is not 0, 1 or 2; the box aligns the text left"},
    {"<Obj Check Name='' Value='1'>", 1, 1,
     "'<Obj Check': Name is empty, so its value cannot be read back"},
    {"a\nb\r\nc <Obj Check Name='a' Value='0'>", 3, 3,
     "'<Obj Check' has no closing '>': it shows as text"},
};

TEST(MarkupCheck, EachMistakeIsFoundAtItsTag) {
  for (const Case& c : kMistakes) {
    // A copy, since the table is constant and the case of the unclosed tag needs its text
    // shortened.
    std::string text = c.text;
    // The unclosed case: cut the ">" off the end.
    if (std::string(c.message).find("no closing '>'") != std::string::npos) text.pop_back();
    const std::vector<vl::MarkupFinding> found = vl::check_markup(text);
    // Stops the test unless there is exactly one finding. This guards the accesses to found[0]
    // below, and it also catches a mistake that is reported a second time under another rule.
    ASSERT_EQ(found.size(), 1u) << "the user sees no single finding for: " << c.text;
    EXPECT_EQ(found[0].line, c.line) << c.text;
    EXPECT_EQ(found[0].column, c.column) << c.text;
    EXPECT_EQ(found[0].message, c.message) << c.text;
  }
}

TEST(MarkupCheck, TheTagBuildersTagsAndPlainTextHaveNoMistakes) {
  // Takes in the spellings that are allowed although they look odd: tags in lower case, spaces
  // around the equals sign, an empty Value of a text field, the smallest width of 50, and angle
  // brackets in plain text that open no tag.
  const char* clean =
      "Weiter? <Obj Check Name='nie' Value='0'> nicht mehr fragen\r\n"
      "<Obj Option Name='a' Value='1'> a <obj option name='b' value='0'> b\r\n"
      "Name: <Obj Text Name='n' Value='Anna Lena' Width='120' Height='0' Align='2'>\r\n"
      "<Obj Text Name = 'm' Value = '' Width = '50' Height = '8' Align = '1'>\r\n"
      "Noch <Timer Name='t' Start='10' Interval='1000' Event='-1'> s, 3 < 4 > 2";
  // With no findings the body never runs. Otherwise each finding is printed with its place, which
  // says more than a failed count.
  for (const vl::MarkupFinding& f : vl::check_markup(clean))
    ADD_FAILURE() << "a correct text is reported: " << vl::finding_text(f);
}

TEST(MarkupCheck, ANameUsedTwiceNamesTheFirstPlace) {
  const auto found = vl::check_markup(
      "<Obj Check Name='a' Value='0'>\r\n  <Obj Option Name='a' Value='1'>"
      "<Timer Name='a' Start='0' Interval='10' Event='1'>");
  ASSERT_EQ(found.size(), 1u) << "a counter may share an element's name; two elements may not";
  EXPECT_EQ(vl::finding_text(found[0]),
            "line 2, column 3: option button 'a': the name is used by an earlier tag, at line 1, "
            "column 1");
  // The finding carries the whole tag as written, from "<" to ">".
  EXPECT_EQ(found[0].tag, "<Obj Option Name='a' Value='1'>");
}

TEST(MarkupCheck, SeveralMistakesOfOneTagComeInAttributeOrder) {
  // Two attributes are wrong: the interval is above 65535 and the event is no number. Interval
  // stands before Event in the tag, so its finding must come first; neither hides the other.
  const auto found = vl::check_markup("<Timer Name='u' Start='1' Interval='100000' Event='x'>");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_NE(found[0].message.find("Interval"), std::string::npos);
  EXPECT_NE(found[1].message.find("Event"), std::string::npos);
}

TEST(MarkupCheck, TheCAndCppInterfacesHandTheSameList) {
  // The tag follows "zwei " on the second line, five characters, and so stands at column 6.
  const char* text = "eins\r\nzwei <Obj Dial Name='s'>";
  const std::vector<vorlane::MarkupDiagnostic> cpp = vorlane::CheckMarkup(text);
  ASSERT_EQ(cpp.size(), 1u);
  EXPECT_EQ(cpp[0].line, 2);
  EXPECT_EQ(cpp[0].column, 6);
  EXPECT_EQ(cpp[0].tag, "<Obj Dial Name='s'>");
  // The caller owns the list and must free it. The entries are read through pointers into it, so
  // every check on them comes before the free.
  vl_markup_diagnostics* c = vl_check_markup(text);
  ASSERT_EQ(vl_markup_diagnostics_count(c), 1u);
  const vl_markup_diagnostic* d = vl_markup_diagnostics_get(c, 0);
  EXPECT_EQ(d->line, 2);
  EXPECT_EQ(d->column, 6);
  EXPECT_STREQ(d->tag, "<Obj Dial Name='s'>");
  EXPECT_STREQ(d->message, "unknown tag '<Obj Dial'");
  // An index past the end answers null instead of an entry, which lets a caller loop without
  // asking for the count.
  EXPECT_EQ(vl_markup_diagnostics_get(c, 1), nullptr);
  vl_markup_diagnostics_free(c);
  // A null text still gives a list, an empty one, and it is freed like any other.
  vl_markup_diagnostics* none = vl_check_markup(nullptr);
  EXPECT_EQ(vl_markup_diagnostics_count(none), 0u);
  vl_markup_diagnostics_free(none);
}

}  // namespace
