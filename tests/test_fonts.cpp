// Fonts and text on the surface: faces found for names, the platform's metrics and
// advances, printing, and DrawTextA's wrapping, centring and access-key underlines.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "host/drawing_surface.h"

using namespace vl;

namespace {

// ink_count takes whatever differs from this colour as ink, so text under test must not be drawn
// in it.
constexpr Color kPaper = 0xFFFFFF;
constexpr Color kInk = 0x000000;

// 8.25 points are 11 pixels at 96 dpi (8.25 x 96 / 72), the size behind the pixel numbers in these
// tests.
FontRef tahoma() { return make_font("Tahoma", 8.25); }

Surface page(int w, int h, const FontRef& font) {
  Surface s(w, h);
  s.SetBackColor(kPaper);
  s.SetForeColor(kInk);
  s.SetFont(font);
  return s;
}

// Counts rows y0 up to but not including y1; a negative y1 means down to the bottom. Blended
// pixels count as ink too.
int ink_count(const Surface& s, int y0 = 0, int y1 = -1) {
  if (y1 < 0) y1 = s.ScaleHeight();
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < s.ScaleWidth(); ++x) n += s.pixel(x, y) != kPaper;
  return n;
}

}  // namespace

TEST(Fonts, TahomaEightPointHasThePlatformMetricsAndAdvances) {
  FontRef f = tahoma();
  // The paths are fixed, so the tests need the Wine and DejaVu fonts installed in these places.
  EXPECT_EQ(font_file(*f), "/usr/share/wine/fonts/tahoma.ttf");
  FontMetrics m = font_metrics(*f);
  EXPECT_EQ(m.ascent, 11) << "ascent comes from the Windows ascent at 11 px";
  EXPECT_EQ(m.descent, 2);
  // The line height is ascent plus descent, 11 + 2.
  EXPECT_EQ(text_height(*f), 13);
  struct Case {
    const char* text;
    int width;
  };
  // Later tests build on these widths: "Ja OK" is 11 + 3 + 14 = 28.
  const Case cases[] = {{"Wiederholen", 60}, {"Abbrechen", 52}, {"Ja", 11}, {"OK", 14}, {"A", 7},
                        {"W", 10},           {" ", 3},          {"", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(text_width(*f, c.text), c.width) << "width of \"" << c.text << "\"";
  Surface s = page(10, 10, f);
  EXPECT_EQ(s.TextHeight("A"), 13.0f);
  EXPECT_EQ(s.TextWidth("Wiederholen"), 60.0f) << "buttons are sized from this width";
  EXPECT_EQ(s.TextHeight(""), 13.0f) << "an empty text is one line high";
  // "\r\n" is one line break, as is a lone "\n", so this is three lines of 13.
  EXPECT_EQ(s.TextHeight("Ja\r\nOK\nA"), 39.0f);
  EXPECT_EQ(s.TextWidth("Ja\r\nWiederholen"), 60.0f) << "the widest line counts";
}

TEST(Fonts, SurfaceWithoutFontMeasuresInTahoma) {
  Surface s(4, 4);
  EXPECT_EQ(s.TextWidth("Wiederholen"), 60.0f);
  EXPECT_EQ(s.TextHeight("x"), 13.0f);
}

TEST(Fonts, FacesForNames) {
  FontRef bold = make_font("Tahoma", 8.25, 700);
  EXPECT_EQ(font_file(*bold), "/usr/share/wine/fonts/tahomabd.ttf");
  EXPECT_GT(text_width(*bold, "Wiederholen"), 60) << "bold text should be wider";
  EXPECT_EQ(text_height(*bold), 13);

  FontRef verdana = make_font("Verdana", 9.75);
  EXPECT_EQ(font_file(*verdana), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  EXPECT_EQ(font_metrics(*verdana).ascent, 12);
  EXPECT_EQ(font_metrics(*verdana).descent, 3);
  EXPECT_EQ(text_height(*verdana), 15);
  // The name is matched whatever its case, and weight 700 selects the bold file.
  EXPECT_EQ(font_file(*make_font("verdana", 9.75, 700)),
            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");

  EXPECT_EQ(font_file(*make_font("No Such Face Anywhere", 8.25)),
            "/usr/share/wine/fonts/tahoma.ttf")
      << "an unknown name should fall back to the library's own face";
  EXPECT_EQ(font_file(*make_font("DejaVu Serif", 8.25)),
            "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf")
      << "other faces are found through fontconfig";
  EXPECT_EQ(font_file(*make_font("Marlett", 8.25)), "/usr/share/wine/fonts/marlett.ttf")
      << "Wine's faces are found through fontconfig too";
}

TEST(Fonts, PixelSizeFollowsPointsAtNinetySixDpi) {
  // 8 points come to 10.67 pixels and round to the same 11 that 8.25 points give exactly.
  EXPECT_EQ(text_height(*make_font("Tahoma", 8.25)),
            text_height(*make_font("Tahoma", 8.0)));  // both 11 px
  EXPECT_GT(text_height(*make_font("Tahoma", 12)), 13);
  EXPECT_GE(text_height(*make_font("Tahoma", 0)), 1) << "a zero size must not break measuring";
}

TEST(Fonts, CloneIsIndependent) {
  FontRef a = make_font("Tahoma", 8.25, 700, true, true, false, 0);
  FontRef b = a->Clone();
  // The clone is a different object with equal values; only then do the changes to b below prove
  // anything about a.
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(*a, *b);
  b->Size = 12;
  b->Name = "Verdana";
  b->Weight = 400;
  EXPECT_EQ(a->Size, 8.25);
  EXPECT_EQ(a->Name, "Tahoma");
  EXPECT_TRUE(a->Bold()) << "changing the copy must leave the original alone";
  EXPECT_TRUE(a->Italic && a->Underline);
}

TEST(Fonts, InvalidUtf8DrawsReplacementCharacters) {
  FontRef f = tahoma();
  // These three bytes are U+FFFD, the replacement character, in UTF-8.
  const int replacement = text_width(*f, "\xEF\xBF\xBD");
  EXPECT_GT(replacement, 0);
  // In order: a byte that UTF-8 never uses, sequences cut short after one, two and three bytes, an
  // overlong form, a surrogate, and a value above U+10FFFF.
  const std::string broken[] = {"\xFF",     "\xC3",         "\xE2\x82",        "\xF0\x9F\x98",
                                "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"};
  // The remainder is 0 for any whole number of replacements, so this check does not depend on how
  // many a sequence yields.
  for (const auto& s : broken)
    EXPECT_EQ(text_width(*f, s) % replacement, 0) << "each bad byte is one replacement";
  // The literal is split because "A" is a hex digit and would otherwise become part of the \xFF
  // escape. The 7 is the width of "A".
  EXPECT_EQ(text_width(*f,
                       "\xFF"
                       "A"),
            replacement + 7);
  EXPECT_EQ(text_width(*f, "\xC3\xA4"), text_width(*f, "ä")) << "valid sequences decode";
  Surface s = page(40, 20, f);
  s.Print("\xFF\xFE\xC3");
  Rect rc{0, 0, 40, 0};
  // Bad bytes stand right before a space and right after "&", where the wrapping and the
  // access-key code look at them. The result is still one line.
  EXPECT_EQ(s.DrawTextA("\xE2\x82 &\xFF", rc, DT_CALCRECT | DT_WORDBREAK), 13);
}

TEST(DrawText, ExtremeRectanglesAndPositionsAreHarmless) {
  Surface s = page(30, 20, tahoma());
  // The width of this rectangle does not fit an int, so right minus left must not be computed in
  // one.
  Rect whole{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  EXPECT_EQ(s.DrawTextA("Ja OK", whole, DT_CALCRECT | DT_WORDBREAK), 13);
  EXPECT_EQ(whole.right, INT_MIN + 28) << "the whole line fits the widest rectangle";
  Rect far{INT_MAX - 3, INT_MAX - 3, INT_MAX, INT_MAX};
  s.DrawTextA("Ja OK", far, DT_CENTER | DT_WORDBREAK);
  s.draw_text(INT_MAX, INT_MIN, "Wiederholen", *tahoma(), kInk);
  // Far beyond the range of int, so the position cannot simply be cast to a pixel column.
  s.CurrentX = 3.0e38f;
  s.Print("Ja");
  EXPECT_EQ(ink_count(s), 0) << "text placed far outside must leave the surface untouched";
  Rect wide{INT_MIN, 0, INT_MAX, 20};  // centred about x = -15: the end of the line shows
  // The middle of the rectangle is near 0, so the 28 pixels run from about -14 to 14 and their
  // right half lands on the surface.
  s.DrawTextA("Ja OK", wide, DT_CENTER | DT_WORDBREAK);
  EXPECT_GT(ink_count(s), 0);
}

TEST(Fonts, TahomaGlyphsAreSolidAndDejaVuIsSmoothed) {
  Surface small = page(80, 15, tahoma());
  small.SetForeColor(RGB(0, 60, 116));
  small.Print("Wiederholen");
  int solid = 0;
  for (Color c : small.pixels()) {
    EXPECT_TRUE(c == kPaper || c == RGB(0, 60, 116))
        << "Tahoma at 11 px draws 1-bit glyphs, no blended pixels";
    solid += c != kPaper;
  }
  EXPECT_GT(solid, 40);
  Surface smooth = page(100, 16, make_font("Verdana", 9.75));
  smooth.Print("Wiederholen");
  int blended = 0;
  for (Color c : smooth.pixels()) blended += c != kPaper && c != kInk;
  EXPECT_GT(blended, 0) << "outline glyphs are antialiased";
}

TEST(Fonts, PrintDrawsFromTheLineTopAndAdvancesCurrentX) {
  FontRef f = tahoma();
  Surface a = page(60, 30, f);
  a.CurrentX = 3;
  a.CurrentY = 4;
  a.Print("Ja");
  // 3 plus the 11 of "Ja"; "OK" then adds 14 to make 28. CurrentY stays, as Print starts no new
  // line here.
  EXPECT_EQ(a.CurrentX, 14.0f);
  EXPECT_EQ(a.CurrentY, 4.0f);
  a.Print("OK");
  EXPECT_EQ(a.CurrentX, 28.0f);
  Surface b = page(60, 30, f);
  // Equal pixels also mean that no kerning applies between "a" and "O".
  b.draw_text(3, 4, "JaOK", *f, kInk);
  EXPECT_EQ(a.pixels(), b.pixels()) << "printing piece by piece should look like drawing at once";
  EXPECT_EQ(ink_count(a, 0, 4), 0) << "nothing above the line's top";
  // The line takes rows 4 to 16, 13 in all.
  EXPECT_GT(ink_count(a, 4, 17), 0);
}

TEST(Fonts, UnderlineAndStrikethroughDrawLines) {
  FontRef plain = tahoma();
  FontRef lined = make_font("Tahoma", 8.25, 400, false, true, true);
  Surface a = page(40, 15, plain), b = page(40, 15, lined);
  a.draw_text(0, 0, "OK", *plain, kInk);
  b.draw_text(0, 0, "OK", *lined, kInk);
  int row_a = 0, row_b = 0;
  // Row 12 is the ascent of 11 plus one. "OK" has no descenders, so without an underline the row
  // is empty.
  for (int x = 0; x < 40; ++x) {
    row_a += a.pixel(x, 12) != kPaper;
    row_b += b.pixel(x, 12) != kPaper;
  }
  EXPECT_EQ(row_a, 0);
  EXPECT_EQ(row_b, 14) << "the underline spans the text's width one row below the baseline";
  // The underline accounts for 14 more pixels; anything beyond that is the strike-through showing
  // between the letters' strokes.
  EXPECT_GT(ink_count(b), ink_count(a) + 14) << "the strike-through adds a line";
}

TEST(Fonts, ItalicSlantsButKeepsAdvances) {
  FontRef italic = make_font("Tahoma", 8.25, 400, true);
  EXPECT_EQ(text_width(*italic, "Wiederholen"), 60);
  Surface a = page(80, 15, tahoma()), b = page(80, 15, italic);
  a.Print("Wiederholen");
  b.Print("Wiederholen");
  EXPECT_NE(a.pixels(), b.pixels());
}

TEST(DrawText, MeasuresWrappedAtWordBoundaries) {
  struct Case {
    const char* text;
    int width;
    int height;
    int right;
  };
  // The width and right columns are relative to the rectangle's left edge. A word moves down only
  // if it would pass the width, and the space at a break counts for no line: "Wiederholen Ja" at
  // 60 gives two lines, the widest 60.
  const Case cases[] = {
      {"Wiederholen", 98, 13, 60},
      {"Wiederholen Abbrechen", 120, 13, 115},  // 60 + 3 + 52
      {"Wiederholen Abbrechen", 70, 26, 60},
      {"Wiederholen Ja", 60, 26, 60},  // exactly fitting first line
      {"Ja OK A", 28, 26, 28},         // "Ja OK" is 11 + 3 + 14 = 28
      {"Wiederholen", 20, 13, 60},     // one long word is not broken
      {"Ja\r\nOK", 100, 26, 14},
      {"&OK", 100, 13, 14},
      {"", 100, 13, 0},
  };
  Surface s = page(10, 10, tahoma());
  for (const auto& c : cases) {
    // The offset 5, 7 shows whether results are added to the rectangle's corner. The rectangle
    // comes in with no height, as DT_CALCRECT sets the bottom itself, and right may grow past the
    // given width, as with the 60 pixels at width 20.
    Rect rc{5, 7, 5 + c.width, 7};
    int h = s.DrawTextA(c.text, rc, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(h, c.height) << "height of \"" << c.text << "\" wrapped to " << c.width;
    EXPECT_EQ(rc.bottom, 7 + c.height);
    EXPECT_EQ(rc.right, 5 + c.right)
        << "widest line of \"" << c.text << "\" wrapped to " << c.width;
  }
  EXPECT_EQ(ink_count(s), 0) << "measuring must draw nothing";
}

TEST(DrawText, DrawsEachLineCentredFromTheTop) {
  FontRef f = tahoma();
  Surface a = page(41, 30, f);
  Rect rc{0, 2, 20, 30};
  EXPECT_EQ(a.DrawTextA("Ja OK", rc, DT_CENTER | DT_WORDBREAK), 26);
  Surface b = page(41, 30, f);
  // The integer division rounds the left margins down to 4 and 3. The second line starts at 2 + 13
  // = 15.
  b.draw_text((20 - 11) / 2, 2, "Ja", *f, kInk);
  b.draw_text((20 - 14) / 2, 15, "OK", *f, kInk);
  EXPECT_EQ(a.pixels(), b.pixels()) << "\"Ja OK\" should wrap into two centred lines";
}

TEST(DrawText, UnderlinesTheAccessKeyAndDrawsDoubledAmpersandOnce) {
  FontRef f = tahoma();
  const int left = (40 - 14) / 2, o_width = text_width(*f, "O");
  Surface a = page(40, 20, f);
  Rect rc{0, 0, 40, 20};
  a.DrawTextA("&OK", rc, DT_CENTER | DT_WORDBREAK);
  Surface b = page(40, 20, f);
  b.draw_text(left, 0, "OK", *f, kInk);
  // The underline runs over the whole advance of the "O", not just its ink.
  for (int x = left; x < left + o_width; ++x) b.PSet(x, 12, kInk);
  EXPECT_EQ(a.pixels(), b.pixels())
      << "\"&OK\" should draw OK with the O underlined one row below the baseline";

  Surface c = page(40, 20, f);
  // rc is used a second time, which holds only because drawing without DT_CALCRECT leaves it as it
  // was.
  c.DrawTextA("A&&B", rc, DT_CENTER | DT_WORDBREAK);
  Surface d = page(40, 20, f);
  d.draw_text((40 - text_width(*f, "A&B")) / 2, 0, "A&B", *f, kInk);
  EXPECT_EQ(c.pixels(), d.pixels()) << "\"&&\" should show one ampersand and underline nothing";
}

TEST(DrawText, ClipsToTheRectangle) {
  FontRef f = tahoma();
  Surface s = page(60, 40, f);
  // The rectangle is 40 wide and each word 60, so a centred word would cover columns 0 to 59 and
  // has to be cut on both sides. The second line starts at row 13, entirely below the bottom edge
  // at 8.
  Rect rc{10, 0, 50, 8};
  s.DrawTextA("Wiederholen Wiederholen", rc, DT_CENTER | DT_WORDBREAK);
  EXPECT_GT(ink_count(s, 0, 8), 0);
  EXPECT_EQ(ink_count(s, 8, 40), 0) << "text below the rectangle must not show";
  for (int y = 0; y < 40; ++y)
    for (int x : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 50, 55, 59})
      EXPECT_EQ(s.pixel(x, y), kPaper)
          << "a line wider than the rectangle is cut at its sides, x=" << x;
}
