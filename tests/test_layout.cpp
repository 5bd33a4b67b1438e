// The layout plan alone: no form, no host, no font. A metrics of fixed advances stands in for
// the box font (as a terminal's cells would), so every expected number follows from the
// box's rules by hand.
#include <gtest/gtest.h>
#include <cmath>

#include "msgbox/layout.h"

namespace {

using vl::BoxPlan;
using vl::LayoutRequest;
using vl::PlanRect;

// Every character 10 wide, a "W" (wide) 20; a line 13 high. "Wiederholen" is then 120 wide,
// so a button is 132 × 22.
class CellMetrics final : public vl::TextMetrics {
 public:
  float run_width(std::u32string_view run) const override {
    float w = 0;
    for (char32_t c : run) w += c == U'W' ? 20.f : 10.f;
    ++runs_measured;
    return w;
  }
  float line_height() const override { return 13; }
  mutable int runs_measured = 0;
};

constexpr float kButtonW = 132, kButtonH = 22;

struct Box {
  vl::MarkupText text;
  LayoutRequest request;
  explicit Box(std::string_view message, float screen = 1000) : text(message) {
    request.text = &text;
    request.limits.screen_client_width = screen;
  }
  BoxPlan plan() const { return vl::plan_box(request, CellMetrics{}); }
};

std::u32string runs_text(const BoxPlan& p) {
  std::u32string all;
  for (const vl::TextRun& r : p.runs) all += r.text + U"|";
  return all;
}

TEST(LayoutPlan, OneLineStandsAtTheMarginAndTheButtonRowAtTheIconBand) {
  Box box("abc");
  const BoxPlan p = box.plan();
  ASSERT_EQ(p.runs.size(), 1u);
  EXPECT_EQ(p.runs[0].text, U"abc");
  EXPECT_EQ(p.runs[0].x, 12);
  EXPECT_EQ(p.runs[0].y, 12);
  EXPECT_EQ(p.runs[0].width, 30);
  EXPECT_EQ(p.widest, 42);
  // The text is narrower than the button: the client area grows to the button plus 2 × 4.
  EXPECT_EQ(p.client_width, kButtonW + 8);
  ASSERT_EQ(p.buttons.size(), 1u);
  EXPECT_EQ(p.buttons[0], (PlanRect{4, 56, kButtonW, kButtonH}));
  EXPECT_EQ(p.client_height, kButtonH + 56 + 12);
}

TEST(LayoutPlan, AnIconMovesEveryLineToItsRight) {
  Box box("a\r\nb");
  box.request.icon = true;
  const BoxPlan p = box.plan();
  ASSERT_EQ(p.runs.size(), 2u);
  EXPECT_EQ(p.runs[0].x, 56);
  EXPECT_EQ(p.runs[1].x, 56);
  EXPECT_EQ(p.runs[1].y, 12 + 13);
}

// A character whose left edge lies beyond the wrap limit starts a new line: with a limit
// of 88 the ninth character (at 92) wraps, the eighth (at 82) still ends past it, at 92.
struct WrapCase {
  const char* text;
  float screen, wrap_width;
  const char32_t* runs;
  float widest;
  const char* why;
};
const WrapCase kWrapCases[] = {
    {"abcdefghij", 100, 0, U"abcdefgh|ij|", 92, "the screen's edge less the margin"},
    {"abcdefghij", 1000, 60, U"abcd|efgh|ij|", 52, "an own wrap width narrower than the screen"},
    {"abcdefghij", 60, 1000, U"abcd|efgh|ij|", 52, "the narrower of screen and wrap width counts"},
    {"abc de fghij", 100, 0, U"abc de f|ghij|", 92, "words are not kept together"},
    {"abWWcd", 70, 0, U"abWW|cd|", 72, "wide characters take their own width"},
    {"ab\r\ncd", 1000, 0, U"ab|cd|", 32, "CR LF starts a new line and shows as nothing"},
    {"ab\rcd\nef", 1000, 0, U"ab|cd|ef|", 72, "a lone CR or LF takes no room and draws nothing"},
    {"abcdef", 10, 0, U"a|b|c|d|e|f|", 22,
     "a limit left of the text wraps once a character, never loops"},
    // At exactly the limit: a character that starts on it stays, one a little beyond it wraps
    // (the limit of 82 puts the eighth character, at 82, on it).
    {"abcdefghij", 1000, 94, U"abcdefgh|ij|", 92, "the eighth starts on the limit and stays"},
    {"abcdefghij", 1000, 93.5, U"abcdefg|hij|", 82, "the eighth starts half a unit beyond it"},
    {"abcdefghij", 94, 0, U"abcdefgh|ij|", 92, "the screen's edge at exactly the limit"},
    {"abcdefghij", 94, 94, U"abcdefgh|ij|", 92, "a wrap width as wide as the screen"},
    {"abcdefghij", 94, 95, U"abcdefgh|ij|", 92, "a wrap width wider than the screen"},
    {"abcdefgh\nij", 1000, 104, U"abcdefgh|i|j|", 102,
     "a lone LF on the limit (92) starts no line; the next character on it stays"},
    {"abcdefgh\nij", 1000, 103.5, U"abcdefgh|ij|", 92,
     "a lone LF beyond the limit starts the next line"},
};

TEST(LayoutPlan, WrapsBeforeTheFirstCharacterBeyondTheLimit) {
  for (const WrapCase& c : kWrapCases) {
    SCOPED_TRACE(c.why);
    Box box(c.text, c.screen);
    box.request.limits.wrap_width = c.wrap_width;
    const BoxPlan p = box.plan();
    EXPECT_EQ(runs_text(p), c.runs);
    EXPECT_EQ(p.widest, c.widest);
  }
}

// With word wrap (the terminal's rule), eight characters to a line (100 wide: the ninth
// starts at 92, beyond the limit of 88).
struct WordWrapCase {
  const char* text;
  std::vector<vl::FaceSpan> faces;
  std::u32string runs;
  float widest;
  const char* why;
};
const WordWrapCase kWordWrapCases[] = {
    {"eins zwei drei",
     {},
     U"eins|zwei|drei|",
     52,
     "the word that crosses the limit starts the next line"},
    {"abcdefgh ijk", {}, U"abcdefgh|ijk|", 92, "a space at the limit: no line starts with it"},
    {"eins   zweidrei", {}, U"eins|zweidrei|", 92, "the spaces at a break show on neither line"},
    {"abcdefghijk lm",
     {},
     U"abcdefgh|ijk lm|",
     92,
     "a word longer than a line breaks where it must"},
    {"ab cdefghij",
     {{3, 8, vl::TextFace::Bold}},
     U"ab |cdefghij|",
     92,
     "a word in another face than the line before it moves whole"},
};

TEST(LayoutPlan, WordWrapBreaksBetweenWords) {
  for (const WordWrapCase& c : kWordWrapCases) {
    SCOPED_TRACE(c.why);
    Box box(c.text, 100);
    box.request.word_wrap = true;
    box.request.faces = c.faces;
    const BoxPlan p = box.plan();
    EXPECT_EQ(runs_text(p), c.runs);
    EXPECT_EQ(p.widest, c.widest);
  }
}

TEST(LayoutPlan, WrappedLinesFollowEachOtherAtTheLineHeight) {
  Box box("abcdefghijklmnopqrst", 100);
  const BoxPlan p = box.plan();
  ASSERT_EQ(p.runs.size(), 3u);
  EXPECT_EQ(p.runs[1].y, 25);
  EXPECT_EQ(p.runs[2].y, 38);
  // Below the last line: its top + line + margin; the client area holds the row plus 6.
  EXPECT_EQ(p.button_top, 38 + 13 + 12);
  EXPECT_EQ(p.client_height, 63 + kButtonH + 6);
}

TEST(LayoutPlan, ACounterGrowingMovesTheRestOfItsLine) {
  Box box("a<Timer Name='n' Start='9' Interval='1' Event='1'>b\r\nc");
  box.request.counters = {U"9"};
  const BoxPlan before = box.plan();
  box.request.counters = {U"10"};
  const BoxPlan after = box.plan();
  ASSERT_EQ(before.runs.size(), 4u);
  ASSERT_EQ(after.runs.size(), 4u);
  EXPECT_EQ(after.runs[1].counter, 0);
  EXPECT_EQ(after.runs[1].text, U"10");
  EXPECT_EQ(after.counters[0], (PlanRect{22, 12, 20, 13}));
  EXPECT_EQ(after.runs[2].x - before.runs[2].x, 10) << "the added digit's width";
  EXPECT_EQ(after.runs[3].x, before.runs[3].x) << "the next line does not move";
  EXPECT_EQ(after.widest, before.widest + 10);
}

TEST(LayoutPlan, CountersNeverWrap) {
  Box box("abcd<Timer Name='n' Start='1' Interval='1' Event='1'>", 60);  // limit 48
  box.request.counters = {U"123456"};
  const BoxPlan p = box.plan();
  EXPECT_EQ(p.counters[0], (PlanRect{52, 12, 60, 13}));
  EXPECT_EQ(p.widest, 112);
}

TEST(LayoutPlan, ATallElementPushesTheNextLineDown) {
  Box box(
      "ab<Obj Text Name='t' Value='' Width='60' Height='40' Align='0'><Obj Check Name='c' "
      "Value='0'>\r\nz");
  box.request.elements = {std::pair{60.f, 40.f}, std::pair{13.f, 13.f}};
  const BoxPlan p = box.plan();
  EXPECT_EQ(p.elements[0], (PlanRect{32, 12, 60, 40}));
  EXPECT_EQ(p.elements[1], (PlanRect{92, 12, 13, 13})) << "the check box follows the field";
  ASSERT_EQ(p.runs.size(), 2u);
  EXPECT_EQ(p.runs[1].y, 12 + 13 + (40 - 13));
  EXPECT_EQ(p.widest, 105);
}

// The button row keeps clear of every element: below the lowest element plus the margin,
// also when that element stands on the last or the only line.
struct TallCase {
  const char* text;
  float height;
  float button_top;
  const char* why;
};
const TallCase kTallCases[] = {
    {"Adresse:\r\n<Obj Text Name='t' Value='x' Width='150' Height='40' Align='0'>", 40,
     25 + 40 + 12, "a field on the last line"},
    {"<Obj Text Name='t' Value='x' Width='150' Height='100' Align='0'>", 100, 12 + 100 + 12,
     "a field on the only line"},
    {"<Obj Text Name='t' Value='x' Width='150' Height='20' Align='0'>", 20, 56,
     "a field on the only line that ends above the icon band"},
    {"<Obj Text Name='t' Value='x' Width='150' Height='40' Align='0'>\r\nzwei", 40,
     12 + 40 + 13 + 12, "a field above the last line: the lines below it keep the row clear"},
};

TEST(LayoutPlan, TheButtonRowStandsBelowEveryElement) {
  for (const TallCase& c : kTallCases) {
    SCOPED_TRACE(c.why);
    Box box(c.text);
    box.request.elements = {std::pair{150.f, c.height}};
    const BoxPlan p = box.plan();
    ASSERT_TRUE(p.elements[0].has_value());
    EXPECT_GE(p.buttons[0].top, p.elements[0]->bottom() + 12);
    EXPECT_EQ(p.button_top, c.button_top);
    EXPECT_EQ(p.client_height, std::max(c.button_top + kButtonH + 6, kButtonH + 56 + 12));
  }
}

TEST(LayoutPlan, AnElementWithoutControlTakesNoRoom) {
  Box box("a<Obj Foo Name='x'>b<Obj Check Name='c' Value='0'>c");
  box.request.elements = {std::nullopt, std::pair{13.f, 13.f}};
  const BoxPlan p = box.plan();
  EXPECT_FALSE(p.elements[0].has_value());
  EXPECT_EQ(p.elements[1], (PlanRect{32, 12, 13, 13}));
  EXPECT_EQ(runs_text(p), U"a|b|c|");
  EXPECT_EQ(p.runs[2].x, 45);
}

TEST(LayoutPlan, ElementsAndTagsNeverWrap) {
  Box box("abcd<Obj Text Name='t' Value='' Width='200' Height='17' Align='0'>e", 60);  // limit 48
  box.request.elements = {std::pair{200.f, 17.f}};
  const BoxPlan p = box.plan();
  EXPECT_EQ(p.elements[0], (PlanRect{52, 12, 200, 17})) << "a tag stays on its line";
  EXPECT_EQ(p.runs[1].y, 12 + 13 + (17 - 13)) << "the character after it wraps, below the field";
  EXPECT_EQ(p.widest, 252);
  EXPECT_EQ(p.client_width, 264) << "the window holds the whole field plus the margin";
}

TEST(LayoutPlan, MeasuresEachCharacterOnceAndTheButtonSampleOnce) {
  Box box("abc");
  CellMetrics metrics;
  (void)vl::plan_box(box.request, metrics);
  EXPECT_EQ(metrics.runs_measured, 4);
}

// The three placements of the row, with the widening and the icon band.
struct RowCase {
  int shown;
  float client_width, top;
  float lefts[3];
  int want_width;
  const char* why;
};
const RowCase kRowCases[] = {
    {1, 301, 80, {85}, 301, "one button in the middle; a half pixel rounds away from zero"},
    {1, 50, 80, {4}, 140, "too narrow: button + 2 × 4"},
    {2, 300, 80, {14, 154}, 300, "two buttons 8 apart either side of the middle"},
    {2, 100, 80, {4, 144}, 280, "too narrow: two buttons + 16"},
    {3, 600, 80, {64, 204, 344}, 600, "three from a third of the width less 4 less a button"},
    {3, 300, 80, {4, 144, 284}, 420, "too narrow: three buttons + 24"},
};

// A least client width (the tool's room for a title) widens a narrow box, with its button in
// the middle; a box wider than it, or a least width of 0, keeps its own width; the screen's
// width bounds it.
TEST(LayoutPlan, ALeastClientWidthWidensANarrowBoxOnly) {
  struct Case {
    const char* text;
    float least, screen, width;
  };
  const Case cases[] = {{"abc", 0, 1000, kButtonW + 8},
                        {"abc", 300, 1000, 300},
                        {"abc", 300, 250, 250},
                        {"abcdefghijklmnopqrstuvwxyzabcdefghijklmn", 300, 1000, 12 + 400 + 12}};
  for (const Case& c : cases) {
    Box box(c.text, c.screen);
    box.request.limits.least_client_width = c.least;
    const BoxPlan p = box.plan();
    EXPECT_EQ(p.client_width, c.width) << c.text << " least " << c.least << " screen " << c.screen;
    ASSERT_EQ(p.buttons.size(), 1u);
    EXPECT_EQ(p.buttons[0].left, std::round((c.width - kButtonW) / 2))
        << "the button in the middle";
  }
}

TEST(LayoutPlan, ButtonRowsOfOneTwoAndThree) {
  for (const RowCase& c : kRowCases) {
    SCOPED_TRACE(c.why);
    vl::ButtonRowRequest r;
    r.shown = c.shown;
    r.button_width = kButtonW;
    r.button_height = kButtonH;
    r.client_width = c.client_width;
    r.client_height = 200;
    r.top = c.top;
    const vl::ButtonRow row = vl::place_button_row(r, vl::Spacing{});
    ASSERT_EQ(row.buttons.size(), std::size_t(c.shown));
    for (int i = 0; i < c.shown; ++i) {
      EXPECT_EQ(row.buttons[i], (PlanRect{c.lefts[i], c.top, kButtonW, kButtonH}))
          << "button " << i + 1;
    }
    EXPECT_EQ(row.client_width, c.want_width);
    EXPECT_EQ(row.client_height, 200) << "a row below the icon band keeps the height";
  }
}

TEST(LayoutPlan, ARowAboveTheIconBandMovesDownToItAndTheBoxGrows) {
  vl::ButtonRowRequest r;
  r.shown = 2;
  r.button_width = kButtonW;
  r.button_height = kButtonH;
  r.client_width = 400;
  r.client_height = 60;
  r.top = 30;
  const vl::ButtonRow row = vl::place_button_row(r, vl::Spacing{});
  EXPECT_EQ(row.top, 56);
  EXPECT_EQ(row.buttons[1].top, 56);
  EXPECT_EQ(row.client_height, int(kButtonH) + 56 + 12);
}

TEST(LayoutPlan, ThePlanPlacesAsManyButtonsAsShown) {
  for (int shown = 1; shown <= 3; ++shown) {
    Box box("x");
    box.request.buttons = shown;
    const BoxPlan p = box.plan();
    ASSERT_EQ(p.buttons.size(), std::size_t(shown));
    // Neighbours stand a gap of 8 apart.
    for (int i = 1; i < shown; ++i) EXPECT_EQ(p.buttons[i].left, p.buttons[i - 1].right() + 8);
    EXPECT_EQ(p.buttons[0].left, 4) << "a short message: the row sets the width";
  }
}

}  // namespace

namespace {

TEST(LayoutPlan, AWindowIsCentredAndNeverLeavesTheScreensTopLeft) {
  struct Case {
    int window_w, window_h;
    vl::ScreenPoint want;
    const char* why;
  };
  for (const Case& c :
       {Case{300, 200, {362, 284}, "centred"}, Case{301, 201, {362, 284}, "half a pixel rounds up"},
        Case{1422, 200, {0, 284}, "wider than the screen: the left edge stays on it"},
        Case{300, 900, {362, 0}, "taller than the screen: the title bar stays on it"}}) {
    const vl::ScreenPoint at = vl::centred_on_screen(1024, 768, c.window_w, c.window_h);
    EXPECT_EQ(at.x, c.want.x) << c.why;
    EXPECT_EQ(at.y, c.want.y) << c.why;
  }
}

}  // namespace

namespace {
// A metrics that shapes: "f" and "i" side by side make one ligature 12 wide instead of 20,
// as a face's "fi" would. The starts of the characters follow the shaped run.
class LigatureMetrics final : public vl::TextMetrics {
 public:
  float run_width(std::u32string_view run) const override {
    float w = 10.f * float(run.size());
    for (std::size_t i = 0; i + 1 < run.size(); ++i)
      if (run[i] == U'f' && run[i + 1] == U'i') w -= 8;
    return w;
  }
  float line_height() const override { return 13; }
  std::vector<float> run_advances(std::u32string_view run) const override {
    std::vector<float> starts;
    for (std::size_t k = 0; k <= run.size(); ++k) starts.push_back(run_width(run.substr(0, k)));
    return starts;
  }
};

// The box's cells, read right to left.
class RightToLeftMetrics final : public vl::TextMetrics {
 public:
  float run_width(std::u32string_view run) const override { return 10.f * float(run.size()); }
  float line_height() const override { return 13; }
  bool right_to_left(std::u32string_view text) const override {
    asked = text;
    return true;
  }
  mutable std::u32string asked;
};
}  // namespace

TEST(LayoutPlan, ShapedTextIsMeasuredAsAWholeAndWrapsWhereItsCharactersStart) {
  Box box("afia");
  BoxPlan p = vl::plan_box(box.request, LigatureMetrics{});
  ASSERT_EQ(p.runs.size(), 1u);
  EXPECT_EQ(p.runs[0].width, 32) << "the ligature is narrower than its letters";
  EXPECT_EQ(p.widest, 12 + 32);
  // Limit 88: alone the letters of "fifififififi" would start at 12, 22, ..., 122 and the
  // ninth would wrap; shaped they start at 12, 22, 24, 34, ..., 82 and all stay on the line.
  Box shaped("fifififififi", 100);
  p = vl::plan_box(shaped.request, LigatureMetrics{});
  ASSERT_EQ(p.runs.size(), 1u);
  EXPECT_EQ(p.runs[0].width, 72);
  // Limit 38: shaped, the sixth letter starts at 12 + 34 = 46, beyond it; "fifif" stays
  // (34 wide) and "ifi" goes on the next line, measured anew there: its "fi" joins again.
  Box narrow("fifififi", 50);
  p = vl::plan_box(narrow.request, LigatureMetrics{});
  ASSERT_EQ(p.runs.size(), 2u);
  EXPECT_EQ(p.runs[0].text, U"fifif");
  EXPECT_EQ(p.runs[0].width, 34);
  EXPECT_EQ(p.runs[1].text, U"ifi");
  EXPECT_EQ(p.runs[1].width, 22);
  EXPECT_EQ(p.runs[1].x, 12);
  EXPECT_EQ(p.runs[1].y, 12 + 13);
}

// A right-to-left message: each line stands at the right end of the widest one, and what
// comes first on a line stands rightmost, elements included.
TEST(LayoutPlan, ARightToLeftMessageAlignsItsLinesRightAndLaysThemFromTheRight) {
  Box box("ab<Obj Check Name='c' Value='0'>c\r\ndefgh");
  box.request.elements = {std::pair{13.f, 13.f}};
  RightToLeftMetrics metrics;
  const BoxPlan p = vl::plan_box(box.request, metrics);
  EXPECT_TRUE(p.right_to_left);
  EXPECT_EQ(metrics.asked, U"abcdefgh") << "the direction comes from the characters, not the tags";
  EXPECT_EQ(p.widest, 62);
  ASSERT_EQ(runs_text(p), U"ab|c|defgh|");
  EXPECT_EQ(p.runs[0].x, 42) << "the line's first run ends at the widest line's end";
  EXPECT_EQ(p.elements[0], (PlanRect{29, 12, 13, 13})) << "the check box follows it to the left";
  EXPECT_EQ(p.runs[1].x, 19);
  EXPECT_EQ(p.runs[2].x, 12) << "the widest line fills the text's width";
  // Every cell 10 here: the button is 110 + 12 wide, the box that plus 2 × 4, as left to right.
  EXPECT_EQ(p.client_width, 122 + 8);
  EXPECT_EQ(p.buttons[0].left, 4) << "the button row stays as it is";
}

// A right-to-left dialog (Arabic, Hebrew) is the box in a mirror: the icon at the top right,
// the message's block on its left, the first button rightmost; the message's own lines keep
// their order. By hand: the row of three is 3 × 132 + 3 × 8 = 420 wide, the block 56 to 99
// left to right, so mirrored it stands 420 - 99 = 321 to 364 and the icon 12 from the edge.
TEST(LayoutPlan, AMirroredBoxPutsTheIconRightAndTheFirstButtonRightmost) {
  Box box("ab<Obj Check Name='c' Value='0'>c\r\nd");
  box.request.elements = {std::pair{13.f, 13.f}};
  box.request.icon = true;
  box.request.buttons = 3;
  const BoxPlan ltr = box.plan();
  box.request.mirrored = true;
  const BoxPlan rtl = box.plan();
  EXPECT_FALSE(rtl.right_to_left) << "the message's direction stays its own";
  EXPECT_EQ(ltr.client_width, 420);
  EXPECT_EQ(rtl.client_width, 420);
  EXPECT_EQ(rtl.client_height, ltr.client_height);
  EXPECT_EQ(ltr.icon_left, 12);
  EXPECT_EQ(rtl.icon_left, 420 - 12 - 32);
  EXPECT_EQ(ltr.text_left, 56);
  EXPECT_EQ(rtl.text_left, 321);
  ASSERT_EQ(runs_text(rtl), U"ab|c|d|");
  const float xs[] = {321, 354, 321};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(rtl.runs[i].x, xs[i]) << "run " << i;
    EXPECT_EQ(rtl.runs[i].y, ltr.runs[i].y);
  }
  EXPECT_EQ(rtl.elements[0], (PlanRect{341, 12, 13, 13}));
  const float lefts[] = {284, 144, 4};
  ASSERT_EQ(rtl.buttons.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(ltr.buttons[i].left, lefts[2 - i]) << "button " << i + 1 << " left to right";
    EXPECT_EQ(rtl.buttons[i], (PlanRect{lefts[i], ltr.buttons[i].top, kButtonW, kButtonH}))
        << "button " << i + 1;
  }
  // Without an icon the block mirrors about the margin alone.
  box.request.icon = false;
  const BoxPlan plain = box.plan();
  EXPECT_EQ(plain.text_left, 420 - (12 + 43));
}

namespace {

// Own captions: a caption wider than "Wiederholen" widens every button of the row alike;
// narrower ones leave the buttons as they are.
TEST(LayoutPlan, OwnCaptionsWiderThanTheSampleWidenEveryButton) {
  struct Case {
    std::vector<std::u32string> captions;
    float button_width;
  };
  const Case cases[] = {
      {{}, kButtonW},
      {{U"OK", U"Cancel"}, kButtonW},
      {{U"OK", U"Abbrechen bitte jetzt"}, 210 + 12},  // 21 characters of 10
      {{U"WWWWWWWWW", U"x"}, 180 + 12},               // 9 wide characters of 20
  };
  for (const Case& c : cases) {
    Box box("abc");
    box.request.buttons = 2;
    box.request.button_captions = c.captions;
    const BoxPlan p = box.plan();
    ASSERT_EQ(p.buttons.size(), 2u);
    EXPECT_EQ(p.buttons[0].width, c.button_width);
    EXPECT_EQ(p.buttons[1].width, c.button_width);
    EXPECT_EQ(p.buttons[1].left - p.buttons[0].right(), 8);
    EXPECT_EQ(p.client_width, 2 * c.button_width + 16)
        << "the row of two widens the box to hold it";
  }
}

// Plain text: tags are characters like any other; only CR LF breaks the line.
TEST(LayoutPlan, PlainTextDrawsTagsAsCharacters) {
  const char* text = "a<Obj Check Name='c' Value='1'>\r\n<Timer Name='t'>";
  Box box(text);
  box.request.plain = true;
  box.request.elements = {std::pair{13.f, 13.f}};  // even an element handed in is not placed
  box.request.counters = {U"9"};
  const BoxPlan p = box.plan();
  EXPECT_EQ(runs_text(p), U"a<Obj Check Name='c' Value='1'>|<Timer Name='t'>|");
  ASSERT_EQ(p.elements.size(), 1u);
  EXPECT_FALSE(p.elements[0].has_value());
  EXPECT_EQ(p.widest, 12 + 31 * 10);
  Box read(text);
  read.request.elements = {std::pair{13.f, 13.f}};
  read.request.counters = {U"9"};
  EXPECT_EQ(runs_text(read.plan()), U"a|9|") << "without plain the tags are read";
}

}  // namespace
