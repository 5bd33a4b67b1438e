// DrawGradient on real pixels: the steps of the vertical and horizontal fill, the colours it
// ignores, the directions it does not draw, and the rectangles it reports as failures.
#include <gtest/gtest.h>

#include <memory>

#include "controls/gradient.h"
#include "host/headless/headless_host.h"
#include "services/error_trap.h"

using namespace vl;

namespace {

// Marks a pixel as not drawn on. Its three bytes differ, so no grey step of the black-to-white
// gradients below can equal it.
constexpr Color kPaper = 0x123456;

// Each test starts with a new headless host, so reports() counts only the message boxes of that
// test. The silent flag is not part of the host; TearDown clears it, or the one test that sets it
// would mute the reports other tests count.
class Gradient : public ::testing::Test {
 protected:
  void SetUp() override { host::set_host(std::make_unique<host::HeadlessHost>()); }
  void TearDown() override { SetSilentError(false); }

  static Surface paper(int w, int h) {
    Surface s(w, h);
    s.SetBackColor(kPaper);
    return s;
  }
  static std::size_t reports() { return host::headless()->message_boxes().size(); }
};

// Tells whether every pixel still has the paper colour; a single changed pixel is enough for
// false.
bool untouched(const Surface& s) {
  for (Color c : s.pixels())
    if (c != kPaper) return false;
  return true;
}

}  // namespace

TEST_F(Gradient, EqualColoursFillTheRectangleWithThatColour) {
  Surface s = paper(12, 9);
  const Color c = RGB(240, 240, 234);
  // The rectangle is left, top, right, bottom, with right and bottom exclusive: columns 2 to 9 and
  // rows 1 to 7, which is 56 of the 108 pixels.
  DrawGradient(s, {2, 1, 10, 8}, c, c, kGradientVertical);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool inside = x >= 2 && x < 10 && y >= 1 && y < 8;
      EXPECT_EQ(s.pixel(x, y), inside ? c : kPaper)
          << "at (" << x << ", " << y << "): a one-colour gradient "
          << (inside ? "should fill its rectangle" : "spilled outside it");
    }
  EXPECT_EQ(reports(), 0u);
}

// One row, red 0 to 8: a step of 8 / 1 / 4 = 2 per pixel; each of the four bitmap columns
// covers a quarter of the 8-pixel width.
TEST_F(Gradient, OnePixelHighGivesFourQuarterStepsAcrossTheWidth) {
  Surface s = paper(8, 1);
  DrawGradient(s, {0, 0, 8, 1}, RGB(0, 0, 0), RGB(8, 0, 0), kGradientVertical);
  // The last quarter holds 3 * 2 = 6; the end colour 8 itself is not painted.
  const int expected_red[8] = {0, 0, 2, 2, 4, 4, 6, 6};
  for (int x = 0; x < 8; ++x)
    EXPECT_EQ(s.pixel(x, 0), RGB(expected_red[x], 0, 0))
        << "column " << x << " of a one-row gradient";
}

// Two rows, red 0 to 16: step 16 / 2 / 4 = 2, stepped through the bitmap bottom row first:
// the bottom row holds 0, 2, 4, 6 and the top row 8, 10, 12, 14, one step short of 16.
TEST_F(Gradient, VerticalClimbsFromTheBottomRowAndStopsOneStepShort) {
  Surface s = paper(4, 2);
  // The channels end at 16, 32 and 64, so their steps are 2, 4 and 8, and a mix-up of channels
  // would show.
  DrawGradient(s, {0, 0, 4, 2}, RGB(0, 0, 0), RGB(16, 32, 64), kGradientVertical);
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(s.pixel(x, 1), RGB(2 * x, 4 * x, 8 * x)) << "bottom row, column " << x;
    // The climb goes on where the bottom row stopped: column 0 is step 4, red 8, and column 3 is
    // step 7, red 14.
    EXPECT_EQ(s.pixel(x, 0), RGB(8 + 2 * x, 16 + 4 * x, 32 + 8 * x)) << "top row, column " << x;
  }
}

// A falling gradient with halves on the way: red 10 to 0 over 4 pixels steps -2.5, so the
// bytes are 10, 7.5, 5, 2.5 rounded to even: 10, 8, 5, 2.
TEST_F(Gradient, HorizontalRepeatsOneRowAndRoundsHalvesToEven) {
  Surface s = paper(6, 3);
  DrawGradient(s, {1, 0, 5, 3}, RGB(10, 0, 0), RGB(0, 0, 0), kGradientHorizontal);
  // 7.5 must go up and 2.5 down: rounding halves up would give 3 at the end, and cutting off would
  // give 7 for the second.
  const int expected_red[4] = {10, 8, 5, 2};
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(s.pixel(0, y), kPaper) << "the gradient drew left of its rectangle";
    EXPECT_EQ(s.pixel(5, y), kPaper) << "the gradient drew right of its rectangle";
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(s.pixel(1 + i, y), RGB(expected_red[i], 0, 0)) << "row " << y << ", step " << i;
  }
}

TEST_F(Gradient, TheHighestByteOfAColourIsIgnored) {
  Surface plain = paper(20, 10), flagged = paper(20, 10);
  DrawGradient(plain, {0, 0, 20, 10}, 0xDBEEF3, 0xF2FFFE, kGradientVertical);
  // Start and end carry different top bytes, 0x80 and 0x01, over the same low 24 bits as the plain
  // pair.
  DrawGradient(flagged, {0, 0, 20, 10}, 0x80DBEEF3, 0x01F2FFFE, kGradientVertical);
  EXPECT_EQ(flagged.pixels(), plain.pixels())
      << "a colour with its top byte set should paint like its low 24 bits";
  EXPECT_EQ(reports(), 0u);
}

TEST_F(Gradient, OtherDirectionsLeaveTheSurfaceUntouched) {
  for (int direction : {2, -1, 7}) {
    Surface s = paper(10, 10);
    DrawGradient(s, {0, 0, 10, 10}, RGB(0, 0, 0), RGB(255, 255, 255), direction);
    EXPECT_TRUE(untouched(s)) << "direction " << direction << " should draw nothing";
  }
  EXPECT_EQ(reports(), 0u) << "an unknown direction is no failure";
}

TEST_F(Gradient, ARectangleWithoutExtentIsReportedAndNothingIsDrawn) {
  // The extent that counts depends on the direction: the step divides the colour difference by the
  // height for a vertical fill and by the width for a horizontal one, so zero leaves nothing to
  // divide by.
  struct Case {
    Rect rect;
    int direction;
  };
  const Case cases[] = {
      {{0, 5, 10, 5}, kGradientVertical},    // no height
      {{0, 6, 10, 4}, kGradientVertical},    // negative height
      {{3, 0, 3, 10}, kGradientHorizontal},  // no width
  };
  std::size_t expected = 0;
  for (const Case& c : cases) {
    Surface s = paper(10, 10);
    DrawGradient(s, c.rect, RGB(0, 0, 0), RGB(255, 255, 255), c.direction);
    EXPECT_TRUE(untouched(s)) << "a failed gradient should leave the surface as it was";
    // The count runs on over the cases because the host keeps its boxes. It has to be an ASSERT,
    // since back() below needs at least one box.
    ASSERT_EQ(reports(), ++expected) << "the user should see one error message per failed gradient";
    const std::string& text = host::headless()->message_boxes().back().text;
    EXPECT_NE(text.find("DrawGradient"), std::string::npos)
        << "the message should name the procedure: " << text;
    EXPECT_NE(text.find("basMsgInput"), std::string::npos)
        << "the message should name the module: " << text;
  }
}

TEST_F(Gradient, ANarrowVerticalGradientIsNoFailure) {
  Surface s = paper(10, 10);
  // Width 0 but height 10: the step can be computed, and there is just no column to paint.
  DrawGradient(s, {4, 0, 4, 10}, RGB(0, 0, 0), RGB(255, 255, 255), kGradientVertical);
  EXPECT_TRUE(untouched(s));
  EXPECT_EQ(reports(), 0u) << "only the height counts for a vertical gradient";
}

TEST_F(Gradient, WithSilentErrorsAFailedGradientStaysQuiet) {
  SetSilentError(true);
  Surface s = paper(10, 10);
  // The same rectangle is reported in the test above; the flag hides the message, not the failure,
  // so nothing is drawn here either.
  DrawGradient(s, {0, 5, 10, 5}, RGB(0, 0, 0), RGB(255, 255, 255), kGradientVertical);
  EXPECT_TRUE(untouched(s));
  EXPECT_EQ(reports(), 0u) << "silent errors should show no message";
}

TEST_F(Gradient, PartlyOutsideTheSurfaceIsClipped) {
  Surface s = paper(10, 10);
  // The rectangle sticks out by 5 pixels on each side. Equal colours keep the expected value the
  // same wherever the clipping cuts the gradient.
  DrawGradient(s, {-5, -5, 15, 15}, RGB(9, 9, 9), RGB(9, 9, 9), kGradientVertical);
  for (Color c : s.pixels()) ASSERT_EQ(c, RGB(9, 9, 9));
}
