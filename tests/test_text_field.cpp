// The text field: the border layout in twips, its scheme colours, the inner text box that the
// user types into, the font copy, the background of box and gap, and the property bag.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "controls/ctl_text.h"
#include "host/headless/headless_host.h"
#include "host/system/property_bag.h"
#include "host/system/utf8.h"
#include "support/property_rows.h"

using namespace vl;

namespace {

// The expected border colours of ColorStyle 0, 1 and 2. The tests compare them exactly, both on
// the pieces and on rendered pixels.
constexpr Color kBlue = RGB(122, 150, 223);
constexpr Color kSilver = RGB(224, 223, 227);
constexpr Color kOlive = RGB(212, 214, 186);

// Float, because that is how a widget reports its place. The exact == works since the expected
// values are whole numbers, which a float of this size holds without rounding.
struct TwipsOf {
  float left, top, width, height;
  friend bool operator==(const TwipsOf&, const TwipsOf&) = default;
};
TwipsOf twips_of(const host::Widget& w) { return {w.Left(), w.Top(), w.Width(), w.Height()}; }
// Lets a failed EXPECT_EQ print the four numbers instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const TwipsOf& t) {
  return os << "(" << t.left << ", " << t.top << ", " << t.width << " x " << t.height << ")";
}

// Each test gets a new host and a shown form with one field. The form owns the field and `field`
// only points into it, so the pointer is good until TearDown resets the form.
class TextField : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument 1 replaces a value that is already set, so the tests work on a settings
    // file in the temp folder whatever the environment held before.
    setenv("VL_SETTINGS_FILE", (::testing::TempDir() + "h6_text_settings.ini").c_str(), 1);
    // The host has to be in place before the form and its controls are created. A new one per test
    // also starts with an empty list of message boxes, which ResizeLaysTheBorderOutAgain checks.
    host::set_host(std::make_unique<host::HeadlessHost>());
    form = std::make_unique<host::Form>();
    form->scale_mode = host::ScaleMode::Twips;  // the container sizes the field in twips
    field = &form->add(std::make_unique<ctlText>());
    field->Name = "txt1";
    field->InitProperties();
    // At 15 twips to the pixel this is a field of 100 x 20 pixels at (10, 10). The pixel tests
    // depend on that size: column 99 and row 19 are its last ones.
    field->Move(150, 150, 1500, 300);
    form->Show();
  }
  // The form goes while its host is still set; the host itself stays until the next SetUp replaces
  // it.
  void TearDown() override { form.reset(); }

  host::HeadlessHost& h() { return *host::headless(); }
  // A pixel of the field as the form shows it, in the field's own pixels.
  Color shown(int x, int y) {
    // Each call renders the whole form again, so a property set just before is already in the
    // picture. The field's corner is added because the picture starts at the form's corner:
    // shown(0, 0) reads pixel (10, 10) of the frame.
    Picture frame = form->render(false);
    return frame.at(field->rect().left + x, field->rect().top + y);
  }

  std::unique_ptr<host::Form> form;
  ctlText* field = nullptr;
};

}  // namespace

TEST(TextFieldLayout, PiecesAndInnerBoxInTwips) {
  // A piece is 15 twips thick, one pixel. The right one starts at 1500 - 15 = 1485 and the bottom
  // one at 300 - 15 = 285; all four run the full side, so they overlap in the corners.
  const TextFieldLayout l = text_field_layout(1500, 300);
  EXPECT_EQ(l.pieces[0], (TwipsRect{0, 0, 1500, 15})) << "top";
  EXPECT_EQ(l.pieces[1], (TwipsRect{1485, 0, 15, 300})) << "right";
  EXPECT_EQ(l.pieces[2], (TwipsRect{0, 285, 1500, 15})) << "bottom";
  EXPECT_EQ(l.pieces[3], (TwipsRect{0, 0, 15, 300})) << "left";
  // The inner box starts at 35 and is 50 smaller than the field each way. It therefore ends at 35
  // + 1450 = 1485 and 35 + 250 = 285, right against the right and bottom pieces, while 20 twips
  // stay free beside the left and top ones.
  EXPECT_EQ(l.inner, (TwipsRect{35, 35, 1450, 250}));
}

TEST(TextFieldLayout, InnerBoxShrinksToNothingBelowFiftyTwips) {
  struct Case {
    int w, h;
    TwipsRect inner;
  };
  // Width and height are cut off at zero separately, and the corner stays at 35. For 65 x 20 the
  // width is 65 - 50 = 15, but the height would be -30 and becomes 0; for 30 x 300 only the width
  // vanishes.
  const Case cases[] = {{50, 50, {35, 35, 0, 0}},
                        {30, 300, {35, 35, 0, 250}},
                        {0, 0, {35, 35, 0, 0}},
                        {65, 20, {35, 35, 15, 0}}};
  for (const Case& c : cases)
    EXPECT_EQ(text_field_layout(c.w, c.h).inner, c.inner) << c.w << " x " << c.h << " twips";
}

TEST_F(TextField, BorderAndTextBoxAtFifteenHundredByThreeHundredTwips) {
  EXPECT_EQ(twips_of(field->pBord(0)), (TwipsOf{0, 0, 1500, 15})) << "top piece";
  EXPECT_EQ(twips_of(field->pBord(1)), (TwipsOf{1485, 0, 15, 300})) << "right piece";
  EXPECT_EQ(twips_of(field->pBord(2)), (TwipsOf{0, 285, 1500, 15})) << "bottom piece";
  EXPECT_EQ(twips_of(field->pBord(3)), (TwipsOf{0, 0, 15, 300})) << "left piece";
  // The host places in whole pixels: 35 twips are 2.33 pixels (2), 1450 are 96.67 (97), 250 are
  // 16.67 (17), so the box ends where the right and bottom pieces begin.
  EXPECT_EQ(field->Text1.rect(), (Rect{2, 2, 99, 19}));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(field->pBord(i).Visible()) << "piece " << i;
  EXPECT_EQ(field->draw_order().front(), &field->Text1)
      << "the text box lies behind the border pieces";
}

TEST_F(TextField, ResizeLaysTheBorderOutAgain) {
  field->Move(150, 150, 3000, 450);
  EXPECT_EQ(twips_of(field->pBord(1)), (TwipsOf{2985, 0, 15, 450}));
  EXPECT_EQ(twips_of(field->pBord(2)), (TwipsOf{0, 435, 3000, 15}));
  field->Move(150, 150, 30, 30);  // below 50 twips
  EXPECT_EQ(field->Text1.rect().width(), 0);
  EXPECT_EQ(field->Text1.rect().height(), 0);
  EXPECT_TRUE(h().message_boxes().empty()) << "a tiny field is no error";
}

TEST_F(TextField, ColorStyleColoursAllPiecesAndKeepsThemForOtherValues) {
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(field->pBord(i).BackColor, kBlue) << "a new field has the blue border";
  field->SetColorStyle(1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(field->pBord(i).BackColor, kSilver) << "piece " << i;
  EXPECT_EQ(shown(0, 0), kSilver);
  EXPECT_EQ(shown(99, 10), kSilver) << "the right piece on the form";
  EXPECT_EQ(shown(50, 19), kSilver) << "the bottom piece on the form";
  // No scheme belongs to 5: the property still stores and returns the number, but the pieces stay
  // as scheme 1 left them. Setting 2 afterwards shows that a known scheme is taken up again from
  // that state.
  field->SetColorStyle(5);
  EXPECT_EQ(field->ColorStyle(), 5);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(field->pBord(i).BackColor, kSilver) << "scheme 5 keeps the colours";
  field->SetColorStyle(2);
  EXPECT_EQ(shown(0, 10), kOlive);
}

TEST_F(TextField, TypedTextIsReadBackAndSaved) {
  field->SetText("abc");
  h().click(h().to_screen(field->Text1, {90, 8}));  // right of the text: the caret goes to its end
  ASSERT_TRUE(field->Text1.has_focus()) << "a click into the field focuses its text box";
  h().type("d");
  EXPECT_EQ(field->Text(), "abcd") << "the field should hand back what the user typed";
  // The bag must get the text as typed, not the "abc" last passed to SetText. The empty default
  // makes the check fail if "Text" was not written.
  host::PropertyBag bag;
  field->WriteProperties(bag);
  EXPECT_EQ(bag.ReadProperty("Text", "").as_string(), "abcd");
}

TEST_F(TextField, TextBoxTakesTheFocusNotTheField) {
  EXPECT_FALSE(field->accepts_focus());
  // Nothing has the focus yet, so Tab looks for the first widget that takes it. The field
  // declines, which lets the focus land in its inner box.
  h().key(host::vk::Tab);
  EXPECT_TRUE(field->Text1.has_focus());
}

TEST_F(TextField, FontIsAnIndependentCopy) {
  FontRef mine = make_font("DejaVu Sans", 10);
  field->SetFont(mine);
  // The caller's font is changed only after SetFont. If the field had kept the same font object,
  // it would now report 20 and 700.
  mine->Size = 20;
  mine->Weight = 700;
  EXPECT_EQ(field->Font()->Size, 10) << "enlarging the caller's font must not reach the field";
  EXPECT_EQ(field->Font()->Weight, 400);
  EXPECT_EQ(field->Text1.Font, field->Font()) << "the text box shows the field's copy";
  EXPECT_NE(field->Font(), mine);
}

TEST_F(TextField, NewFieldUsesVerdana) {
  ASSERT_TRUE(field->Font());
  EXPECT_EQ(field->Font()->Name, "Verdana");
  EXPECT_DOUBLE_EQ(field->Font()->Size, 9.75);
  EXPECT_EQ(field->Font()->Weight, 400);
  EXPECT_FALSE(field->Font()->Italic || field->Font()->Underline || field->Font()->Strikethrough);
}

TEST_F(TextField, BackColorFillsTextBoxAndGap) {
  // The left and top pieces cover pixel 0 and the text box starts at pixel 2, so (1, 1) lies in
  // the gap, which neither of them paints.
  EXPECT_EQ(shown(1, 1), RGB(255, 255, 255));
  const Color pink = RGB(250, 200, 220);
  field->SetBackColor(pink);
  EXPECT_EQ(shown(1, 1), pink) << "the one-pixel gap beside the text box shows BackColor";
  EXPECT_EQ(shown(1, 10), pink);
  EXPECT_EQ(shown(60, 10), pink) << "the text box shows BackColor";
  EXPECT_EQ(field->Text1.BackColor, pink);
}

TEST_F(TextField, ForeColorAndAlignmentReachTheTextBox) {
  field->SetForeColor(RGB(200, 0, 0));
  field->SetAlignment(1);
  EXPECT_EQ(field->Text1.ForeColor, RGB(200, 0, 0));
  EXPECT_EQ(field->Text1.Alignment, 1);
  // The four pieces already form the border, so the inner box must not draw one of its own.
  EXPECT_TRUE(field->Text1.MultiLine == false && field->Text1.BorderStyle == false);
}

TEST_F(TextField, WritingTheStoredValueAgainIsNoChange) {
  field->SetText("Hallo");
  field->SetAlignment(1);
  field->SetFont(make_font("Tahoma", 9));
  field->SetForeColor(RGB(1, 2, 3));
  field->SetBackColor(RGB(4, 5, 6));
  field->SetColorStyle(2);
  // The count is taken after the first round of writes, so the test does not depend on how many
  // changes that round reported.
  const int changes = field->property_changes();
  field->SetText("Hallo");
  field->SetAlignment(1);
  // This is a new font object with the same name and size, so the field has to compare fonts by
  // value and not by identity.
  field->SetFont(make_font("Tahoma", 9));
  field->SetForeColor(RGB(1, 2, 3));
  field->SetBackColor(RGB(4, 5, 6));
  field->SetColorStyle(2);
  EXPECT_EQ(field->property_changes(), changes) << "equal values should report no change";
  field->SetFont(make_font("Tahoma", 10));
  EXPECT_EQ(field->property_changes(), changes + 1) << "a font of another size is a change";
}

TEST_F(TextField, PropertiesRoundTripThroughTheBag) {
  using Row = vl::testing::PropertyRow<ctlText>;
  // A row holds the property's name, a setter, a check for the set value and a check for the
  // default. The ColorStyle row also looks at a border piece, because a restored number without
  // the matching colour would be only half the state.
  const std::vector<Row> rows = {
      {"Alignment", [](ctlText& t) { t.SetAlignment(2); },
       [](const ctlText& t) { return t.Alignment() == 2; },
       [](const ctlText& t) { return t.Alignment() == 0; }},
      {"Font", [](ctlText& t) { t.SetFont(make_font("Tahoma", 8.25, 700)); },
       [](const ctlText& t) { return t.Font()->Name == "Tahoma" && t.Font()->Weight == 700; },
       [](const ctlText& t) { return t.Font()->Name == "Verdana"; }},
      {"ForeColor", [](ctlText& t) { t.SetForeColor(RGB(1, 2, 3)); },
       [](const ctlText& t) { return t.ForeColor() == RGB(1, 2, 3); },
       [](const ctlText& t) { return t.ForeColor() == 0; }},
      {"BackColor", [](ctlText& t) { t.SetBackColor(RGB(4, 5, 6)); },
       [](const ctlText& t) { return t.BackColor() == RGB(4, 5, 6); },
       [](const ctlText& t) { return t.BackColor() == RGB(255, 255, 255); }},
      {"Text", [](ctlText& t) { t.SetText("Hallo"); },
       [](const ctlText& t) { return t.Text() == "Hallo"; },
       [](const ctlText& t) { return t.Text().empty(); }},
      {"ColorStyle", [](ctlText& t) { t.SetColorStyle(2); },
       [](ctlText& t) { return t.ColorStyle() == 2 && t.pBord(0).BackColor == kOlive; },
       [](ctlText& t) { return t.ColorStyle() == 0 && t.pBord(0).BackColor == kBlue; }},
  };
  // The form owns each field made here, so the returned references stay good until TearDown.
  vl::testing::check_property_rows<ctlText>(rows, [&]() -> ctlText& {
    ctlText& t = form->add(std::make_unique<ctlText>());
    t.Move(0, 0, 1500, 300);
    return t;
  });
}

namespace {
// Caret steps through a field's text: (keys, caret after each) from the start.
struct CaretCase {
  const char* name;
  std::u32string text;
  // Positions count code points. In the family emoji case the letter a ends at 1, the three code
  // points of the emoji at 4 and b at 5. A repeated last number means that Right at the end of the
  // text does not move.
  std::vector<int> rights;  // the caret after each press of Right from the start
};
}  // namespace

// The caret steps by grapheme cluster, in logical order: a letter with its marks, an emoji
// sequence, a flag is one step.
TEST_F(TextField, TheCaretStepsByGraphemeCluster) {
  const CaretCase cases[] = {
      {"combining acute", U"e\u0301a", {2, 3, 3}},
      {"family emoji", U"a\U0001F469\u200D\U0001F467b", {1, 4, 5}},
      {"Hebrew with a vowel sign", U"\u05E9\u05B8\u05DC", {2, 3}},
      {"flag", U"\U0001F1E9\U0001F1EAx", {2, 3}},
  };
  for (const CaretCase& c : cases) {
    SCOPED_TRACE(c.name);
    field->SetText(utf8::encode(c.text));
    // The click is there for the focus; Home then puts the caret at 0 wherever the click left it.
    h().click(h().to_screen(field->Text1, {5, 8}));
    h().key(host::vk::Home);
    std::vector<int> got;
    for (std::size_t i = 0; i < c.rights.size(); ++i) {
      h().key(host::vk::Right);
      got.push_back(field->Text1.SelStart());
    }
    EXPECT_EQ(got, c.rights);
    // The distinct caret stops, with the start added: {2, 3, 3} becomes {0, 2, 3}. The caret now
    // stands on the last stop, so one Left must reach the one before it, here 2.
    std::vector<int> bounds = {0};
    for (int r : c.rights)
      if (r != bounds.back()) bounds.push_back(r);
    h().key(host::vk::Left);
    EXPECT_EQ(field->Text1.SelStart(), bounds[bounds.size() - 2])
        << "Left steps back over one cluster";
  }
}

TEST_F(TextField, BackspaceAndDeleteRemoveOneClusterEach) {
  // In the Devanagari row Backspace takes only the last letter and its vowel sign. The letter and
  // U+094D before them stay, so that conjunct counts as two clusters.
  const struct {
    std::u32string text, after_backspace, after_delete;
  } cases[] = {
      {U"e\u0301ae\u0301", U"e\u0301a", U"ae\u0301"},
      {U"\U0001F469\u200D\U0001F467x\U0001F467", U"\U0001F469\u200D\U0001F467x", U"x\U0001F467"},
      {U"\u0924\u0947\u0928\u0938\u094D\u0924\u0947", U"\u0924\u0947\u0928\u0938\u094D",
       U"\u0928\u0938\u094D\u0924\u0947"},
  };
  for (const auto& c : cases) {
    field->SetText(utf8::encode(c.text));
    h().click(h().to_screen(field->Text1, {5, 8}));
    h().key(host::vk::End);
    h().key(host::vk::Back);
    EXPECT_EQ(field->Text(), utf8::encode(c.after_backspace)) << utf8::encode(c.text);
    // Backspace has changed the text, so it is set afresh for Delete. The box still has the focus
    // and needs no second click.
    field->SetText(utf8::encode(c.text));
    h().key(host::vk::Home);
    h().key(host::vk::Delete);
    EXPECT_EQ(field->Text(), utf8::encode(c.after_delete)) << utf8::encode(c.text);
  }
}

// A Hebrew value reads from the right edge of the field, its first letter rightmost: the
// field's pixels are the word as the surface draws it there.
TEST_F(TextField, ARightToLeftValueIsShownRightToLeftFromTheRightEdge) {
  const std::string word = "\u05E9\u05DC\u05D5\u05DD";  // shalom
  field->SetText(word);
  // Rendered for its effect on the text box's surface, which is read next; the returned picture is
  // not needed.
  form->render(false);
  const Surface& shown = field->Text1.surface();
  const int w = shown.ScaleWidth(), h = shown.ScaleHeight();
  const vl::Font& font = *field->Text1.Font;
  Surface expected(w, h);
  expected.SetBackColor(shown.BackColor());
  const int lw = text_width(font, word);
  // The text area keeps 2 pixels free on either side, so the word must end at w - 2. With w = 97
  // and a word 30 pixels wide it would start at 2 + 93 - 30 = 65.
  expected.draw_text(2 + (w - 4) - lw, 2, word, font, field->ForeColor());
  int differ = 0, ink_left = w, ink_right = -1;
  for (int y = 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x) {
      differ += shown.pixel(x, y) != expected.pixel(x, y);
      // Pixel (1, 1) lies in the free margin and stands for the background; a pixel of another
      // colour counts as ink.
      if (shown.pixel(x, y) != shown.pixel(1, 1))
        ink_left = std::min(ink_left, x), ink_right = std::max(ink_right, x);
    }
  EXPECT_EQ(differ, 0) << "the word stands at the right edge as the surface draws it";
  // The expected picture comes from the same draw_text, so this check looks at the ink's place on
  // its own: the word must lie wholly in the right half.
  EXPECT_GT(ink_left, w / 2);
  // Its first letter, shin, is the rightmost: the word's right part is shin drawn alone.
  Surface shin(w, h);
  shin.SetBackColor(shown.BackColor());
  shin.draw_text(2 + (w - 4) - text_width(font, "\u05E9"), 2, "\u05E9", font, field->ForeColor());
  // Only shin's own columns are compared, less the first one, which borders on the next letter.
  int shin_differ = 0;
  for (int y = 1; y < h - 1; ++y)
    for (int x = 2 + (w - 4) - text_width(font, "\u05E9") + 1; x < w - 2; ++x)
      shin_differ += shown.pixel(x, y) != shin.pixel(x, y);
  EXPECT_EQ(shin_differ, 0);
}

// A focused field selects its text; a right-to-left value is then shown in the selection's
// colours, light letters on the highlight, like any other.
TEST_F(TextField, ASelectedRightToLeftValueShowsInTheSelectionColours) {
  field->SetText("\u05E9\u05DC\u05D5\u05DD");
  h().key(host::vk::Tab);
  ASSERT_TRUE(field->Text1.has_focus());
  // Tab selects the whole value, four letters of one code point each. Without a selection the
  // colour counts below would mean nothing.
  ASSERT_EQ(field->Text1.SelLength(), 4);
  form->render(false);
  const Surface& shown = field->Text1.surface();
  // Both are system colour numbers; resolve_color turns them into the plain colours that a
  // surface's pixels hold.
  const Color highlight = resolve_color(0x8000000D), light = resolve_color(0x8000000E);
  int on_highlight = 0, light_ink = 0, dark_ink = 0;
  for (int y = 1; y < shown.ScaleHeight() - 1; ++y)
    for (int x = 1; x < shown.ScaleWidth() - 1; ++x) {
      const Color c = shown.pixel(x, y);
      on_highlight += c == highlight;
      light_ink += c == light;
      dark_ink += c == resolve_color(field->ForeColor());
    }
  // The limits are low because only exact matches count; smoothed letter edges are blends that
  // equal neither colour.
  EXPECT_GT(on_highlight, 20);
  EXPECT_GT(light_ink, 5) << "the letters in the selection's text colour";
  EXPECT_EQ(dark_ink, 0) << "no letter in the field's own colour";
}
