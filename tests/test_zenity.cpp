// `vlmsg zenity`: zenity's command line read as zenity reads it, its text markup, the box that
// stands for each dialog and what the box's outcome prints. Tables of cases; the runs against
// zenity itself are in scripts/test_vlmsg_zenity.py.
#include <gtest/gtest.h>

#include <algorithm>

#include "cli/zenity_dialog.h"
#include "cli/zenity_markup.h"
#include "cli/zenity_request.h"

namespace {

using vlcli::ZenityKind;
using vlcli::ZenityRequest;

// Arguments come without the program's name, so a case reads like the command line after "zenity".
// A usage error is not caught here: it leaves the helper and fails the test that called it.
ZenityRequest parse(std::vector<std::string> args) { return vlcli::parse_zenity(args); }

// Turns the outcome of parsing into one string, so accepted and refused command lines can stand in
// the same table. Only ZenityUsageError is caught; an exception of an unrelated type goes through
// and fails the test.
std::string refusal(std::vector<std::string> args) {
  try {
    // The parsed request is dropped on purpose: what counts here is whether the call throws.
    vlcli::parse_zenity(args);
  } catch (const vlcli::ZenityUsageError& e) {
    return e.what();
  }
  // No expected message has this form, so a command line accepted by mistake shows up in the
  // failure as itself and not as an empty string.
  return "(accepted)";
}

const std::string kNotAvailable = vlcli::kZenityNotAvailable;

TEST(ZenityCommandLine, RefusesWhatZenityRefusesWithItsMessage) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The rows go from the single argument to the whole line. First come unknown options, a missing
  // value, numbers with something after or instead of the digits ("12px" is not read as 12) and a
  // value given to a switch, all with one message. Then come two dialogs or none: "--title=A" is
  // well formed and still refused, for want of a dialog. The last four are known options used with
  // a dialog they do not belong to.
  const Case cases[] = {
      {{"--info", "--foo"}, kNotAvailable},
      {{"--info", "-x"}, kNotAvailable},
      {{"--info", "--title"}, kNotAvailable},  // a value is missing
      {{"--info", "--timeout=abc"}, kNotAvailable},
      {{"--info", "--width", "12px"}, kNotAvailable},
      {{"--info=yes"}, kNotAvailable},
      {{"--info", "--modal=1"}, kNotAvailable},
      {{"--info", "--question"}, "Two or more dialog options specified"},
      {{}, "You must specify a dialog type. See 'zenity --help' for details"},
      {{"--title=A"}, "You must specify a dialog type. See 'zenity --help' for details"},
      {{"--info", "--entry-text=x"}, "--entry-text is not supported for this dialog"},
      {{"--entry", "--no-wrap"}, "--no-wrap is not supported for this dialog"},
      {{"--password", "--text=x"}, "--text is not supported for this dialog"},
      {{"--scale", "--column=A"}, "--column is not supported for this dialog"},
  };
  for (const Case& c : cases) {
    std::string joined;
    // Joined only for the failure message; the empty command line prints as "zenity " with nothing
    // after it.
    for (const auto& a : c.args) joined += a + " ";
    EXPECT_EQ(refusal(c.args), c.message) << "zenity " << joined;
  }
}

TEST(ZenityCommandLine, ReadsValuesAsGlibDoes) {
  // The next argument is the value whatever it looks like; numbers in C's bases.
  ZenityRequest r = parse({"--entry", "--text", "--title", "--timeout=0x10", "--width", "010",
                           "--entry-text=a=b", "--extra-button", "E1", "--extra-button=E2"});
  EXPECT_EQ(r.kind, ZenityKind::Entry);
  // "--text" has taken "--title" as its value, although that is itself the name of an option.
  EXPECT_EQ(r.text, "--title");
  // 0x10 is hexadecimal: 1 * 16 + 0 = 16.
  EXPECT_EQ(r.timeout, 16);
  // The leading zero makes "010" octal: 1 * 8 + 0 = 8, not ten.
  EXPECT_EQ(r.width, 8);
  // Only the first '=' parts the option from its value; the second belongs to the value.
  EXPECT_EQ(r.entry_text, "a=b");
  // Both spellings of a repeatable option, with a blank and with '=', add to one list in the order
  // of the command line.
  EXPECT_EQ(r.extra_buttons, (std::vector<std::string>{"E1", "E2"}));
  // The counterpart of the text above: a word used up as a value must not be read a second time as
  // an option, so the title stays unset and the dialog's default can apply later.
  EXPECT_FALSE(r.title);
}

TEST(ZenityCommandLine, KeepsRowsAndTheLastOfARepeatedOption) {
  // Columns, cells and other options are mixed here on purpose, since a script may write them in
  // any order.
  ZenityRequest r = parse({"--list", "--column=A", "a1", "--title=X", "--column", "B", "b1",
                           "--title=Y", "--", "--not-an-option"});
  EXPECT_EQ(r.columns, (std::vector<std::string>{"A", "B"}));
  // Arguments that are neither options nor their values are gathered from between the options, in
  // order. After "--" even a word with leading dashes is a cell, and the "--" itself is not kept.
  EXPECT_EQ(r.rest, (std::vector<std::string>{"a1", "b1", "--not-an-option"}));
  // A single-valued option is overwritten by its repetition (X, then Y), while --column in the
  // same command line accumulates.
  EXPECT_EQ(r.title, "Y");
}

TEST(ZenityCommandLine, HelpAndVersionNeedNoDialog) {
  EXPECT_EQ(parse({"--help"}).help, "--help");
  // The short form is stored under the long name, so later code has one spelling to compare, and a
  // dialog beside it does no harm.
  EXPECT_EQ(parse({"-h", "--info"}).help, "--help");
  // The option is kept as written, since its name says which group of options to describe.
  EXPECT_EQ(parse({"--help-list"}).help, "--help-list");
  EXPECT_TRUE(parse({"--version"}).version);
  // Options of the toolkit are accepted without effect. Their bare names are recorded, without
  // dashes and values, in the order given.
  EXPECT_EQ(parse({"--info", "--display=:1", "--class=x"}).ignored,
            (std::vector<std::string>{"display", "class"}));
}

TEST(ZenityText, ExpandsEscapesAsGStrcompressDoes) {
  struct Case {
    std::string in, out;
  };
  // The raw strings hold real backslashes, as a shell would pass them. In "a\\n" the first two
  // characters are one escaped backslash, so the n after them stays a letter and no line break
  // arises. \101 is octal, 64 + 1 = 65, which is 'A'. An unknown escape loses its backslash, and a
  // backslash with nothing after it is kept.
  const Case cases[] = {
      {R"(a\nb)", "a\nb"},
      {R"(a\tb)", "a\tb"},
      {R"(a\\n)", "a\\n"},
      {R"(\101\102)", "AB"},
      {R"(say \"hi\")", "say \"hi\""},
      {R"(\q)", "q"},
      {"trailing\\", "trailing\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(vlcli::expand_escapes(c.in), c.out) << c.in;
}

TEST(ZenityText, ReadsPangoMarkupIntoTextAndStyles) {
  using vlcli::ZenityStyle;
  using vlcli::ZenityText;
  struct Case {
    std::string markup;
    ZenityText expected;
  };
  // A style is start, length, bold, italic, counted in bytes of the UTF-8 text without its tags:
  // "schräg" starts at 4 + 5 = 9 and is 7 long, because "ä" takes two bytes. Stretches do not
  // overlap: nested tags are cut where the face changes, so "ab" gives one bold byte and one that
  // is bold and italic. Markup that is refused loses its styles as a whole: the well-formed
  // <i>e</i> after a stray '<' is not italic either.
  const Case cases[] = {
      {"plain", {"plain", {}}},
      {"<b>fett</b> und <i>schräg</i>",
       {"fett und schräg", {{0, 4, true, false}, {9, 7, false, true}}}},
      {"<b>a<i>b</i></b>", {"ab", {{0, 1, true, false}, {1, 1, true, true}}}},
      {"<span weight='bold' foreground=\"red\">x</span>y", {"xy", {{0, 1, true, false}}}},
      {"<span style=\"italic\">x</span>", {"x", {{0, 1, false, true}}}},
      {"<u>u</u><tt>t</tt><big>g</big><small>s</small>", {"utgs", {}}},
      {"a &lt;b&gt; &amp; &quot;&apos; &#65;&#x42;", {"a <b> & \"' AB", {}}},
      // What Pango refuses is shown without its tags, never with them.
      {"<b>open", {"open", {}}},
      {"<blink>x</blink>", {"x", {}}},
      // A '<' that begins no tag and a stray '&' stay, with all the text after them.
      {"1 < 2 & 3", {"1 < 2 & 3", {}}},
      {"a < b, c > d <i>e</i>", {"a < b, c > d e", {}}},
      {"x <", {"x <", {}}},
      {"<b>x</i>", {"x", {}}},
      {"<B>gross</B> &nbsp;", {"gross &nbsp;", {}}},  // tags are lower case; five entities
      // What the box cannot draw (underline, colour, size, strike-through, raised and lowered
      // text) shows as plain text; the faces of bold and italic are kept.
      {"<u>unter</u> <span foreground='#ff0000' size='x-large'>rot</span>", {"unter rot", {}}},
      {"<span underline='single' weight='bold' "
       "size='20000'>x</span><s>s</s><sub>1</sub><sup>2</sup>",
       {"xs12", {{0, 1, true, false}}}},
      {"<span font='Sans Bold Italic 12'>x</span><span font_weight='800'>y</span>",
       {"xy", {{0, 1, true, true}, {1, 1, true, false}}}},
  };
  for (const Case& c : cases) {
    // Text and styles are compared apart, so a failure tells a wrongly removed tag from a wrongly
    // counted stretch.
    const ZenityText got = vlcli::read_pango_markup(c.markup);
    EXPECT_EQ(got.text, c.expected.text) << c.markup;
    EXPECT_EQ(got.styles, c.expected.styles) << c.markup;
  }
}

// The two notations mark an access key with different characters, so each one's plain character
// must be carried over too: a doubled underscore becomes a single one, and a literal '&' is
// doubled, or it would make the D of "R&D" an access key.
TEST(ZenityText, MnemonicsBecomeAccessKeys) {
  EXPECT_EQ(vlcli::mnemonic_caption("_Save"), "&Save");
  EXPECT_EQ(vlcli::mnemonic_caption("a__b"), "a_b");
  EXPECT_EQ(vlcli::mnemonic_caption("R&D"), "R&&D");
}

// Runs parsing and planning together on an empty Request, so what the plan holds comes from the
// arguments and from the defaults of the dialog. Errors of both steps leave this helper, which the
// refusal tests rely on.
vlcli::ZenityPlan plan(std::vector<std::string> args) {
  return vlcli::plan_zenity(parse(std::move(args)), vlcli::Request{});
}

TEST(ZenityBox, EachMessageKindHasZenitysTitleIconAndButtons) {
  struct Case {
    std::vector<std::string> args;
    std::string title;
    std::int32_t icon;
    std::vector<std::string> captions;
    std::int32_t set, default_button, escape_button;
  };
  // The number of the button set follows the captions: 0 for one, 1 for two, 3 for three. In the
  // button columns 0 is the first button and 256 the second, so --default-cancel moves the default
  // from 0 to 256. The cancelling button stays second when an extra one is added, and Esc with it.
  // With --switch the extra buttons replace the dialog's own, so neither of them is a cancel
  // button and Esc stays at 0. An icon name overrides the icon of the kind: 16 instead of 64.
  const Case cases[] = {
      {{"--info"}, "Information", 64, {"OK"}, 0, 0, 0},
      {{"--warning"}, "Warning", 48, {"OK"}, 0, 0, 0},
      {{"--error"}, "Error", 16, {"OK"}, 0, 0, 0},
      {{"--question"}, "Question", 32, {"Yes", "No"}, 1, 0, 256},
      {{"--question", "--default-cancel"}, "Question", 32, {"Yes", "No"}, 1, 256, 256},
      {{"--question", "--ok-label=_Go", "--cancel-label=Stop", "--extra-button=Later"},
       "Question",
       32,
       {"&Go", "Stop", "Later"},
       3,
       0,
       256},
      {{"--question", "--switch", "--extra-button=A", "--extra-button=B"},
       "Question",
       32,
       {"A", "B"},
       1,
       0,
       0},
      {{"--info", "--extra-button=E", "--title=T", "--icon-name=dialog-error"},
       "T",
       16,
       {"OK", "E"},
       1,
       0,
       0},
      {{"--entry"}, "Add a new entry", 0, {"OK", "Cancel"}, 1, 0, 256},
  };
  // Several rows share their first argument, so the compared values in the failure tell which row
  // it was.
  for (const Case& c : cases) {
    const vlcli::ZenityPlan p = plan(c.args);
    EXPECT_EQ(p.box.title, c.title) << c.args[0];
    EXPECT_EQ(p.box.icon, c.icon) << c.args[0];
    EXPECT_EQ(p.box.caption_list, c.captions) << c.args[0];
    EXPECT_EQ(p.box.buttons, c.set) << c.args[0];
    EXPECT_EQ(p.box.default_button, c.default_button) << c.args[0];
    EXPECT_EQ(p.box.escape_button, c.escape_button) << c.args[0];
  }
}

TEST(ZenityBox, MessagesShowTheirTextAsItStands) {
  // "\\n" reaches the parser as a backslash and an n, as from a shell, and "&lt;" becomes '<' only
  // after the tags have been read. So the box's text ends up with a literal "<Obj", which is the
  // dangerous case.
  const vlcli::ZenityPlan p = plan({"--info", "--text=<b>Hi</b> &lt;Obj Check Name='x'>\\nzwei"});
  EXPECT_TRUE(p.box.no_markup) << "a message's text must never become a box element";
  // The expanded line feed becomes CR LF, the line end of the box's text.
  EXPECT_EQ(p.box.text, "Hi <Obj Check Name='x'>\r\nzwei");
  // The stretch covers "Hi" alone: start 0, length 2.
  EXPECT_EQ(p.box.text_faces, (std::vector<vl::FaceSpan>{{0, 2, vl::TextFace::Bold}}));
  // --no-markup switches off more than the tags: the backslash and the n stay two characters as
  // well.
  EXPECT_EQ(plan({"--info", "--no-markup", "--text=<b>\\n</b>"}).box.text, "<b>\\n</b>");
}

TEST(ZenityBox, BoldAndItalicStretchesCountTheBoxsOwnText) {
  using vl::TextFace;
  // The CR before each LF and the zero-width space that keeps "<obj" apart are characters of
  // the box's text: the stretches after them move along.
  const vlcli::ZenityPlan m = plan({"--info", "--text=ä\\n<b>b</b> <i>ä<b>ö</b></i>"});
  // The positions are ä 0, CR 1, LF 2, b 3, blank 4, ä 5, ö 6.
  EXPECT_EQ(m.box.text, "ä\r\nb äö");
  // Here "ä" counts as one, unlike in the styles of read_pango_markup, which count UTF-8 bytes.
  // Passing those offsets on unchanged would shift each stretch after the first "ä".
  EXPECT_EQ(m.box.text_faces,
            (std::vector<vl::FaceSpan>{
                {3, 1, TextFace::Bold}, {5, 1, TextFace::Italic}, {6, 1, TextFace::BoldItalic}}));
  const vlcli::ZenityPlan e = plan({"--entry", "--text=&lt;obj <b>x</b>"});
  // '<' is 0, the zero-width space 1, "obj" 2 to 4, the blank 5, so the bold x is at 6. Without
  // the inserted character it would be at 5.
  EXPECT_EQ(e.box.text_faces, (std::vector<vl::FaceSpan>{{6, 1, TextFace::Bold}}));
  EXPECT_TRUE(plan({"--info", "--no-markup", "--text=<b>x</b>"}).box.text_faces.empty());
}

TEST(ZenityBox, RefusesWhatItCannotShow) {
  // These kinds parse without error and fail only as a box, hence ZenityRefusal and not the usage
  // error.
  for (const char* kind : {"--calendar", "--file-selection", "--color-selection", "--notification"})
    EXPECT_THROW(plan({kind}), vlcli::ZenityRefusal) << kind;
  // The dialog's own OK counts too: one and three extra ones make four.
  EXPECT_THROW(plan({"--info", "--extra-button=a", "--extra-button=b", "--extra-button=c"}),
               vlcli::ZenityRefusal)
      << "four buttons do not fit a box of three";
  // --switch takes the dialog's own buttons away, and without an extra button none would be left.
  // That is a mistake in the command line, so the usage error is expected.
  EXPECT_THROW(plan({"--question", "--switch"}), vlcli::ZenityUsageError);
}

TEST(ZenityBox, EntryTextReachesTheFieldWhateverItHolds) {
  const vlcli::ZenityPlan p = plan({"--entry", "--text=Name <obj", "--entry-text=it's"});
  // The checks below index the first field, so the test must stop here if there is none.
  ASSERT_EQ(p.fields.size(), 1u);
  // The entry text travels in the field and not in the element's tag, so its apostrophe cannot end
  // a quoted attribute and needs no replacement.
  EXPECT_EQ(p.fields[0].initial, "it's");
  // The search minds case: the planner writes its own elements as "<Obj", so a lower-case "<obj"
  // could only be the script's.
  EXPECT_EQ(p.box.text->find("<obj"), std::string::npos)
      << "the script's '<obj' would start an element tag";
  EXPECT_NE(p.box.text->find("<Obj Text Name='entry'"), std::string::npos);
  EXPECT_TRUE(p.prints_on_timeout);
  // Without --timeout the box gets no time limit at all, not a limit of zero.
  EXPECT_EQ(p.box.timeout, std::nullopt);
  // When the time runs out the first button is taken as pressed; zenity_outcome then tells a
  // timeout from a real OK by its own flag.
  EXPECT_EQ(plan({"--entry", "--timeout=3"}).box.timeout->button, "first");
}

TEST(ZenityBox, SecretsGoIntoPasswordFields) {
  // --hide-text changes both the element drawn and the kind of the output field; the two must
  // agree.
  const vlcli::ZenityPlan e = plan({"--entry", "--hide-text"});
  EXPECT_NE(e.box.text->find("<Obj Password Name='entry'"), std::string::npos);
  ASSERT_EQ(e.fields.size(), 1u);
  EXPECT_EQ(e.fields[0].kind, vlcli::ZenityOutputField::Kind::Password);
  const vlcli::ZenityPlan f = plan({"--forms", "--add-entry=Name", "--add-password=PIN"});
  ASSERT_EQ(f.fields.size(), 2u);
  EXPECT_EQ(f.fields[0].kind, vlcli::ZenityOutputField::Kind::Text);
  EXPECT_EQ(f.fields[1].kind, vlcli::ZenityOutputField::Kind::Password);
  // Form elements are named by their position among the fields, from 1 and across kinds, so the
  // password after one entry is "field2". Its label stands before it on the same line.
  EXPECT_NE(f.box.text->find("PIN <Obj Password Name='field2'"), std::string::npos);
}

// The line of the box's text that holds the element named `name`.
std::string line_with(const vlcli::ZenityPlan& p, const std::string& name) {
  const std::string& text = *p.box.text;
  // The closing quote is part of the search, so "field1" does not match "field10".
  const std::size_t at = text.find("Name='" + name + "'");
  // A text no expected line equals, so a missing element fails the comparison readably.
  if (at == std::string::npos) return "(none)";
  const std::size_t start = text.rfind("\r\n", at), end = text.find("\r\n", at);
  return text.substr(start == std::string::npos ? 0 : start + 2,
                     end == std::string::npos ? std::string::npos : end - start - 2);
}

TEST(ZenityBox, FormsListsAndDropDownsAsZenityFillsThem) {
  struct Case {
    std::vector<std::string> args;  // after --forms
    std::string name, line;
    std::vector<std::string> printed;  // by row
  };
  // In the tag the cells of a row are joined by ';' when the header shows and by two blanks when
  // it does not. The printed row joins them with nothing, or puts a comma after each cell if
  // another field follows. With columns A|B the values a|1|b make the rows (a, 1) and (b,
  // missing). A list of one column is 180 wide; from two on each column adds 120, so 2 give 240
  // and 4 give 480. The apostrophe is replaced in the tag only: the printed row keeps the script's
  // own.
  const Case cases[] = {
      // One column without --column-values; a list that another field follows prints commas.
      {{"--add-list=L", "--list-values=a|b", "--add-entry=E"},
       "field1",
       "L <Obj List Name='field1' Items='a|b' Multi='0' Value='-1' Width='180' Height='79'>",
       {"a,", "b,"}},
      // The values fill the rows across the columns; a short last row's cell prints "(null)".
      {{"--add-list=L", "--list-values=a|1|b", "--column-values=A|B", "--show-header"},
       "field1",
       "L <Obj List Name='field1' Items='a;1|b;' Columns='A|B' Multi='0' Value='-1' Width='240' "
       "Height='79'>",
       {"a1", "b(null)"}},
      {{"--add-list=L", "--list-values=a|1", "--column-values=A|B"},
       "field1",
       "L <Obj List Name='field1' Items='a  1' Multi='0' Value='-1' Width='240' Height='79'>",
       {"a1"}},
      {{"--add-list=L", "--show-header"},
       "field1",
       "L <Obj List Name='field1' Items='' Columns='column' Multi='0' Value='-1' Width='180' "
       "Height='79'>",
       {}},
      // A second list takes its own values as columns when there are column values: one row.
      {{"--add-list=L1", "--list-values=a|1", "--add-list=L2", "--list-values=b|2|c|3",
        "--column-values=A|B", "--column-values=C|D"},
       "field2",
       "L2 <Obj List Name='field2' Items='b  2  c  3' Multi='0' Value='-1' Width='480' "
       "Height='79'>",
       {"b2c3"}},
      // Without column values every list has one column, its values from its own option.
      {{"--add-list=L1", "--list-values=a", "--add-list=L2", "--list-values=b|c"},
       "field2",
       "L2 <Obj List Name='field2' Items='b|c' Multi='0' Value='-1' Width='180' Height='79'>",
       {"b", "c"}},
      // Drop-downs take the combo values in their order; none left: no rows.
      {{"--add-combo=C1", "--combo-values=x|it's", "--add-combo=C2"},
       "field1",
       "C1 <Obj Combo Name='field1' Items='x|it\u2019s' Value='-1' Width='180' Edit='0'>",
       {"x", "it's"}},
      {{"--add-combo=C1", "--combo-values=x", "--add-combo=C2"},
       "field2",
       "C2 <Obj Combo Name='field2' Items='' Value='-1' Width='180' Edit='0'>",
       {}},
  };
  // The failure messages read the second argument, so a new case needs at least two.
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--forms"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const vlcli::ZenityPlan p = plan(args);
    EXPECT_EQ(line_with(p, c.name), c.line) << c.args[0] << " " << c.args[1];
    // Looked up by element name, since some cases check the second field of the form.
    const auto field = std::find_if(p.fields.begin(), p.fields.end(),
                                    [&](const auto& f) { return f.element == c.name; });
    // Stops before the iterator is dereferenced if the form has no such field.
    ASSERT_NE(field, p.fields.end());
    EXPECT_EQ(field->rows, c.printed) << c.args[0] << " " << c.args[1];
    // Holds for lists and not for drop-downs, although both have rows.
    EXPECT_EQ(field->first_row_on_focus, field->kind == vlcli::ZenityOutputField::Kind::List);
  }
  EXPECT_THROW(plan({"--forms", "--add-calendar=Tag"}), vlcli::ZenityRefusal);
}

TEST(ZenityBox, EntryWithArgumentsIsADropDownTheUserMayTypeInto) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
    std::vector<std::string> rows;
  };
  // The '|' inside "b|c" is escaped in the tag, where it would start a new item, while the row
  // keeps the plain text for printing. Value is the index of the chosen row: 0 when --entry-text
  // was put in front, otherwise -1 for none.
  const Case cases[] = {
      {{"--entry", "a", "b|c"},
       "<Obj Combo Name='entry' Items='a|b\\|c' Value='-1' Width='250' Edit='1'>",
       {"a", "b|c"}},
      // --entry-text is the first row, chosen.
      {{"--entry", "--entry-text=x>y", "a", "b"},
       "<Obj Combo Name='entry' Items='x\u203Ay|a|b' Value='0' Width='250' Edit='1'>",
       {"x>y", "a", "b"}},
      // zenity leaves a single argument out: a plain field with the entry text.
      {{"--entry", "--entry-text=x", "a"},
       "<Obj Text Name='entry' Value='' Width='250' Height='0' Align='0'>",
       {}},
      // A hidden text shows no rows.
      {{"--entry", "--hide-text", "--entry-text=x", "a", "b"},
       "<Obj Password Name='entry' Value='' Width='250'>",
       {}},
  };
  for (const Case& c : cases) {
    const vlcli::ZenityPlan p = plan(c.args);
    EXPECT_EQ(line_with(p, "entry"), c.line) << c.args[1];
    ASSERT_EQ(p.fields.size(), 1u);
    EXPECT_EQ(p.fields[0].rows, c.rows) << c.args[1];
    EXPECT_EQ(p.fields[0].edit, !c.rows.empty());
    // Both cases without rows pass --entry-text=x, which is why "x" is expected there; a new case
    // without rows needs the same text.
    EXPECT_EQ(p.fields[0].initial, c.rows.empty() ? "x" : "") << "a drop-down's text is its row";
  }
}

TEST(ZenityBox, ScaleIsASliderWithZenitysChecks) {
  const vlcli::ZenityPlan p =
      plan({"--scale", "--value=30", "--min-value=10", "--max-value=50", "--step=5"});
  EXPECT_NE(p.box.text->find("<Obj Slider Name='value' Value='30' Width='250' Min='10' Max='50' "
                             "Step='5'>"),
            std::string::npos);
  // The braces are the button's result, whether the time ran out, whether Esc closed the box, and
  // the values of the elements.
  EXPECT_EQ(vlcli::zenity_outcome(p, {1, false, false, {"35"}}).out, "35\n");
  EXPECT_EQ(vlcli::zenity_outcome(p, {1, true, false, {"35"}}).out, "35\n");
  // A timeout still prints the value and is told apart by the exit status, 5 instead of 0.
  EXPECT_EQ(vlcli::zenity_outcome(p, {1, true, false, {"35"}}).status, 5);
  EXPECT_EQ(vlcli::zenity_outcome(p, {2, false, false, {"35"}}).status, 1);
  // Goes through plan and not only parse, so it also sees the checks made while the box is
  // planned; refusal above stops after parsing.
  auto refusal_of = [](std::vector<std::string> args) {
    try {
      plan(std::move(args));
    } catch (const vlcli::ZenityUsageError& e) {
      return std::string(e.what());
    }
    return std::string("(shown)");
  };
  // No maximum is given, so it is the default range that 200 falls out of.
  EXPECT_EQ(refusal_of({"--scale", "--value=200"}), "Value out of range.");
  // Equal bounds are refused too, not only reversed ones.
  EXPECT_EQ(refusal_of({"--scale", "--min-value=5", "--max-value=5"}),
            "Maximum value must be greater than minimum value.");
}

TEST(ZenityBox, TextInfoShowsItsFileAndAsksForTheTick) {
  // The planner opens no file: the test fills in the text itself, in the place of the command that
  // calls it.
  ZenityRequest z = parse({"--text-info", "--checkbox=I agree"});
  z.text = "Lizenz <obj";  // what the command read from the file
  z.no_markup = true;
  const vlcli::ZenityPlan p = vlcli::plan_zenity(z, vlcli::Request{});
  EXPECT_EQ(p.box.title, "Text View");
  EXPECT_EQ(p.box.text->find("<obj"), std::string::npos);
  EXPECT_NE(p.box.text->find("<Obj Check Name='agree' Value='0'> I agree"), std::string::npos);
  // The plan names the element whose value zenity_outcome checks when OK is pressed; the next
  // checks follow that path.
  EXPECT_EQ(p.agreement, "agree");
  EXPECT_EQ(vlcli::zenity_outcome(p, {1, false, false, {"0"}}).status, 1)
      << "OK before the tick is no agreement";
  EXPECT_EQ(vlcli::zenity_outcome(p, {1, false, false, {"1"}}).status, 0);
  EXPECT_EQ(vlcli::zenity_outcome(p, {1, false, false, {"1"}}).out, "");
  // Cancel wins over a tick already set.
  EXPECT_EQ(vlcli::zenity_outcome(p, {2, false, false, {"1"}}).status, 1);
  EXPECT_THROW(plan({"--text-info", "--editable"}), vlcli::ZenityRefusal);
}

TEST(ZenityBox, ProgressReadsZenitysLines) {
  // As zenity 3.44 reads them (tried on its progress bar): a number only from a line that
  // starts with a digit, its other characters but '.' and ',' left out.
  struct Case {
    std::string line;
    std::optional<double> percentage;
    std::optional<std::string> text;
  };
  // In "7-3" the '-' is dropped and 73 remains, and "1x00" gives 100 the same way. A comma or a
  // second point is kept and ends the number: "2,5" gives 2 and "1.5.9" gives 1.5. Values above
  // 100 are cut to 100. Blanks after '#' are skipped, and a lone '#' gives an empty text, which
  // clears the message, while no value means that it stays.
  const Case cases[] = {
      {"50", 50, std::nullopt},
      {"12.5", 12.5, std::nullopt},
      {"30 %", 30, std::nullopt},
      {"7-3", 73, std::nullopt},
      {"1x00", 100, std::nullopt},
      {"2,5", 2, std::nullopt},
      {"1.5.9", 1.5, std::nullopt},
      {"150", 100, std::nullopt},
      {"  12.5 done", std::nullopt, std::nullopt},  // a blank first: no number
      {"+30", std::nullopt, std::nullopt},
      {"-3", std::nullopt, std::nullopt},
      {"# Kopiere a.txt", std::nullopt, "Kopiere a.txt"},
      {"#   eingerückt", std::nullopt, "eingerückt"},
      {"#", std::nullopt, ""},
      {"pulsate", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const vlcli::ZenityProgressLine got = vlcli::read_progress_line(c.line);
    EXPECT_EQ(got.percentage, c.percentage) << c.line;
    EXPECT_EQ(got.text, c.text) << c.line;
  }
}

TEST(ZenityBox, ProgressIsABarUnderTheTextWithOkWaiting) {
  const vlcli::ZenityPlan p = plan({"--progress", "--percentage=30", "--text=<b>Los</b>"});
  // The name of the bar's element; a plan with --progress carries it so that later steps can
  // address the bar.
  EXPECT_EQ(p.progress, "percent");
  EXPECT_TRUE(p.box.listen) << "the percentage comes from standard input while the box is open";
  EXPECT_EQ(*p.box.text, "Los\r\n<Obj Progress Name='percent' Value='30' Width='250'>");
  ASSERT_EQ(p.box.text_faces.size(), 1u) << "the text's markup is drawn";
  EXPECT_EQ(p.box.caption_list, (std::vector<std::string>{"OK", "Cancel"}));
  EXPECT_EQ(p.box.default_button, 256) << "until 100, Enter presses Cancel";
  EXPECT_EQ(p.box.escape_button, 256);

  const vlcli::ZenityPlan busy = plan({"--progress", "--pulsate", "--no-cancel"});
  // -1 is the bar's value for having no percentage.
  EXPECT_NE(busy.box.text->find("Value='-1'"), std::string::npos) << "a busy bar";
  EXPECT_EQ(busy.box.caption_list, (std::vector<std::string>{"OK"}));
  // With --no-cancel there is no second button to hold the default, so it goes to OK.
  EXPECT_EQ(busy.box.default_button, 0);
}

TEST(ZenityBox, ProgressStepsAsZenityDoes) {
  const vlcli::ZenityPlan p = plan({"--progress", "--text=x"});
  const vlcli::ZenityPlan closing = plan({"--progress", "--auto-close"});
  const vlcli::ZenityPlan busy = plan({"--progress", "--pulsate", "--auto-close"});
  struct Case {
    // Points at the plans above, which must therefore outlive the table.
    const vlcli::ZenityPlan* plan;
    std::string line;
    std::optional<double> bar;
    bool finished, close;
  };
  // Finished needs the full 100: 99.9 moves the bar and does not finish. Closing needs both the
  // end and --auto-close. On a busy bar a percentage sets no value, yet 100 still finishes it.
  const Case cases[] = {
      {&p, "40", 40, false, false},
      {&p, "100", 100, true, false},
      {&p, "99.9", 99.9, false, false},
      {&p, "abc", std::nullopt, false, false},
      {&closing, "100", 100, true, true},
      {&closing, "50", 50, false, false},
      {&busy, "50", std::nullopt, false, false},  // the busy bar keeps moving
      {&busy, "100", std::nullopt, true, true},
  };
  for (const Case& c : cases) {
    const vlcli::ZenityProgressStep s = vlcli::progress_step(*c.plan, c.line);
    EXPECT_EQ(s.bar, c.bar) << c.line;
    EXPECT_EQ(s.finished, c.finished) << c.line;
    EXPECT_EQ(s.close, c.close) << c.line;
    // A line with a number, or with nothing readable, leaves the message alone.
    EXPECT_FALSE(s.message) << c.line;
  }
  // A '#' line is the new text, as it stands (zenity reads no markup in it), over the same bar.
  const vlcli::ZenityProgressStep t = vlcli::progress_step(p, "# <i>a</i> &amp; <Obj Check>");
  ASSERT_TRUE(t.message);
  // The message replaces the box's whole text, so the bar's tag has to be appended again or the
  // bar would vanish. The zero-width space after '<' keeps the script's "<Obj" from becoming an
  // element.
  EXPECT_EQ(*t.message, "<i>a</i> &amp; <\u200BObj Check>\r\n" + p.progress_tag);
  // --time-remaining: the time so far stretched to what is left, as zenity writes it.
  EXPECT_EQ(vlcli::time_remaining_line(2, 20), "Time remaining: 0:00:08");
  // 3725 seconds for half the work leave 3725 * 50 / 50 = 3725 more, which is one hour, two
  // minutes and five seconds. The case above is 2 * 80 / 20 = 8.
  EXPECT_EQ(vlcli::time_remaining_line(3725, 50), "Time remaining: 1:02:05");
  EXPECT_EQ(vlcli::time_remaining_line(5, 100), "Time remaining: 0:00:00");
  // At 0 percent the estimate would divide by zero.
  EXPECT_EQ(vlcli::time_remaining_line(5, 0), "") << "no progress, no estimate";
  EXPECT_TRUE(plan({"--progress", "--time-remaining"}).time_remaining);
  // The end of the input fills the bar (a busy one too) and lets OK answer.
  for (const vlcli::ZenityPlan* q : {&p, &busy}) {
    const vlcli::ZenityProgressStep end = vlcli::progress_end(*q);
    EXPECT_EQ(end.bar, 100);
    EXPECT_TRUE(end.finished);
    // The end of the input closes the box only with --auto-close, which busy has and p has not.
    EXPECT_EQ(end.close, q->auto_close);
  }
}

TEST(ZenityBox, ListIsTheBoxsListWithZenitysColumns) {
  struct Case {
    std::vector<std::string> args;
    std::string tag;  // the list's tag, after the text's line
  };
  const std::vector<std::string> cols = {"--column=P", "--column=Name", "--column=Size"};
  // Puts the three columns after the options and the cells last, so each row in the cases is three
  // cells, the first being the mark of a check or radio list.
  auto with = [&](std::vector<std::string> a, std::vector<std::string> rows) {
    a.insert(a.end(), cols.begin(), cols.end());
    a.insert(a.end(), rows.begin(), rows.end());
    return a;
  };
  // Value lists the chosen rows from 0: TRUE, FALSE, true gives "0,2", so the case of the mark
  // does not matter. None chosen is "-1" for a single choice and empty for a multiple one.
  // --hide-column counts from 1, so 1,3 leaves Name alone. Three columns are 360 wide, and 240 is
  // the least. Without a header the Columns attribute goes and two blanks part the cells.
  const Case cases[] = {
      // The mark column is the check boxes of a check list, the chosen row of a radio list.
      {with({"--list", "--checklist"}, {"TRUE", "a", "1", "FALSE", "b", "2", "true", "c", "3"}),
       "<Obj List Name='list' Items='a;1|b;2|c;3' Columns='Name|Size' Multi='1' Value='0,2' "
       "Width='240' Height='79'>"},
      {with({"--list", "--radiolist"}, {"FALSE", "a", "1", "TRUE", "b", "2"}),
       "<Obj List Name='list' Items='a;1|b;2' Columns='Name|Size' Multi='0' Value='1' "
       "Width='240' Height='79'>"},
      // A plain list starts with no row chosen; its first column is a column.
      {with({"--list"}, {"x", "a", "1"}),
       "<Obj List Name='list' Items='x;a;1' Columns='P|Name|Size' Multi='0' Value='-1' "
       "Width='360' Height='79'>"},
      {with({"--list", "--multiple", "--hide-column=1,3"}, {"x", "a", "1"}),
       "<Obj List Name='list' Items='a' Columns='Name' Multi='1' Value='' Width='240' "
       "Height='79'>"},
      // What the tag would read otherwise: its separators escaped, its quote and end shown alike.
      {with({"--list", "--hide-header"}, {"it's", "a|b;c\\", "x>y"}),
       "<Obj List Name='list' Items='it\u2019s  a\\|b\\;c\\\\  x\u203Ay' Multi='0' Value='-1' "
       "Width='360' Height='79'>"},
  };
  for (const Case& c : cases) {
    const vlcli::ZenityPlan p = plan(c.args);
    const std::string& text = *p.box.text;
    // Takes what follows the first line break, so it relies on the text above the list being a
    // single line.
    EXPECT_EQ(text.substr(text.find("\r\n") + 2), c.tag) << c.args[1];
    EXPECT_EQ(p.list, "list");
  }
  // Twelve rows: ten in view, the rest scroll.
  std::vector<std::string> many = {"--list", "--column=A"};
  for (int i = 0; i < 12; ++i) many.push_back(std::to_string(i));
  // The lists above, of one to three rows, are 79 high.
  EXPECT_NE(plan(many).box.text->find("Height='198'"), std::string::npos);
  // More than the box's message holds: refused, not cut.
  std::vector<std::string> huge = {"--list", "--column=A"};
  // Each row is at least 21 characters long, so the items alone pass 210,000.
  for (int i = 0; i < 10000; ++i) huge.push_back("row " + std::to_string(i) + " of ten thousand");
  EXPECT_THROW(plan(huge), vlcli::ZenityRefusal);
}

TEST(ZenityOutcome, PrintsAndExitsAsZenity) {
  struct Case {
    std::vector<std::string> args;
    vlcli::ZenityClose close;
    std::string out;
    int status;
  };
  // Esc on a lone OK button also reports result 1, so only the Esc flag turns the status into 1.
  // In a question with an extra button result 2 is that third button, which prints its caption,
  // and 7 is the cancelling one. List values hold one "0" or "1" per row, and the mark column is
  // not printed, even with ALL. The last braces are the chosen row of each field: from 0 on, the
  // stored row is printed and not the displayed value, so "it's" comes back with its own
  // apostrophe; -1 prints typed text.
  const Case cases[] = {
      {{"--info"}, {1, false, false, {}}, "", 0},
      {{"--info"}, {1, false, true, {}}, "", 1},   // Esc
      {{"--info"}, {0, false, false, {}}, "", 1},  // the title bar
      {{"--info"}, {1, true, false, {}}, "", 5},
      {{"--question"}, {1, false, false, {}}, "", 0},
      {{"--question"}, {2, false, false, {}}, "", 1},
      {{"--question", "--extra-button=Later"}, {2, false, false, {}}, "Later\n", 1},
      {{"--question", "--extra-button=Later"}, {7, false, false, {}}, "", 1},
      {{"--entry"}, {1, false, false, {"Anna"}}, "Anna\n", 0},
      {{"--entry"}, {2, false, false, {"Anna"}}, "", 1},
      {{"--entry"}, {1, true, false, {"Anna"}}, "Anna\n", 5},
      {{"--forms", "--add-entry=A", "--add-entry=B"}, {1, false, false, {"x", "y"}}, "x|y\n", 0},
      {{"--password"}, {1, false, false, {"geheim"}}, "geheim\n", 0},
      {{"--password", "--username"}, {1, false, false, {"anna", "geheim"}}, "anna|geheim\n", 0},
      {{"--password"}, {1, true, false, {"geheim"}}, "", 1},  // zenity's own answer to a timeout
      {{"--forms", "--add-entry=A", "--add-entry=B", "--separator=,"},
       {1, false, false, {"x", ""}},
       "x,\n",
       0},
      {{"--list", "--radiolist", "--column=S", "--column=A", "TRUE", "a", "FALSE", "b"},
       {1, false, false, {"0", "1"}},
       "b\n",
       0},
      {{"--list", "--checklist", "--column=S", "--column=A", "--column=B", "TRUE", "a", "1", "TRUE",
        "b", "2", "--print-column=ALL"},
       {1, false, false, {"1", "1"}},
       "a|1|b|2\n",
       0},
      {{"--list", "--radiolist", "--column=S", "--column=A", "--column=B", "TRUE", "a", "1",
        "--print-column=ALL", "--separator=;"},
       {1, false, false, {"1"}},
       "a;1\n",
       0},
      {{"--list", "--column=A", "a", "b"}, {1, false, false, {"0", "0"}}, "", 0},
      {{"--list", "--column=A", "a", "b"}, {1, true, false, {"0", "0"}}, "", 5},
      {{"--list", "--column=A", "--column=B", "a", "1", "b", "2", "--print-column=2"},
       {1, false, false, {"0", "1"}},
       "2\n",
       0},
      // Forms: a list prints its chosen row (nothing for none), a drop-down its row or a blank.
      {{"--forms", "--add-list=L", "--list-values=a|1|b|2", "--column-values=A|B", "--add-combo=C",
        "--combo-values=x|y"},
       {1, false, false, {"b;2", "y"}, {1, 1}},
       "b,2,|y\n",
       0},
      {{"--forms", "--add-combo=C", "--combo-values=x|y", "--add-list=L", "--list-values=a|b"},
       {1, true, false, {"", ""}, {-1, -1}},
       " |\n",
       5},
      // The entry's drop-down prints what it shows: a row as the script wrote it, or typed text.
      {{"--entry", "--entry-text=it's", "a", "b"},
       {1, false, false, {"it\u2019s"}, {0}},
       "it's\n",
       0},
      {{"--entry", "a", "b"}, {1, false, false, {"neu"}, {-1}}, "neu\n", 0},
      {{"--entry", "a", "b"}, {1, false, false, {""}, {-1}}, "\n", 0},
      {{"--entry", "a", "b"}, {2, false, false, {"a"}, {0}}, "", 1},
  };
  for (const Case& c : cases) {
    // Runs the whole path from arguments to printed text with a made-up close, so no window is
    // opened.
    const vlcli::ZenityOutcome o = vlcli::zenity_outcome(plan(c.args), c.close);
    EXPECT_EQ(o.out, c.out) << c.args[0] << " result " << c.close.result;
    EXPECT_EQ(o.status, c.status) << c.args[0] << " result " << c.close.result;
  }
}

}  // namespace
