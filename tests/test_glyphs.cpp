// The pre-rendered glyphs of the check box and the option button: frames, interiors, marks,
// rings, dots and masks, pixel by pixel, and what shows when a glyph is drawn through its mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "controls/check_glyphs.h"
#include "controls/option_glyphs.h"
#include "host/failure.h"

using namespace vl;

namespace {

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kBlack = 0x000000;

std::string rgb_text(Color c) {
  return "(" + std::to_string(red_of(c)) + "," + std::to_string(green_of(c)) + "," +
         std::to_string(blue_of(c)) + ")";
}

std::string where(int index, int x, int y) {
  return "img(" + std::to_string(index) + ") at (" + std::to_string(x) + ", " + std::to_string(y) +
         ")";
}

// Each channel of c lies between the same channels of a and b.
bool between(Color c, Color a, Color b) {
  // Both ends count as inside, and they may come in either order per channel. A gradient needs
  // this: in the hot ring blue falls from 198 to 49.
  auto in = [](int v, int p, int q) { return v >= std::min(p, q) && v <= std::max(p, q); };
  return in(red_of(c), red_of(a), red_of(b)) && in(green_of(c), green_of(a), green_of(b)) &&
         in(blue_of(c), blue_of(a), blue_of(b));
}

// The plain sum of the channels, 0 to 765. It serves to order colours along a gradient, not to
// measure how bright they look.
int brightness(Color c) { return red_of(c) + green_of(c) + blue_of(c); }

// Green must lead both other channels by more than 20, so greys and the blue of the ring do not
// pass: RGB(33, 165, 33) does, RGB(33, 82, 132) does not.
bool greenish(Color c) { return green_of(c) > red_of(c) + 20 && green_of(c) > blue_of(c) + 20; }

// ---- Check box -----------------------------------------------------------------------------

// The check mark, row by row, as column ranges.
struct MarkRow {
  int row;
  std::vector<std::pair<int, int>> columns;
};
// Both ends of a range belong to the mark. Row 5, for example, has column 3 of the short stroke
// and columns 7 to 9 of the long one, four pixels in all.
const std::vector<MarkRow> kCheckMarkRows = {
    {3, {{9, 9}}}, {4, {{8, 9}}}, {5, {{3, 3}, {7, 9}}}, {6, {{3, 4}, {6, 8}}},
    {7, {{3, 7}}}, {8, {{4, 6}}}, {9, {{5, 5}}},
};

// Rows that are not in the table fall through to false, so any coordinates may be asked for.
bool on_check_mark(int x, int y) {
  for (const auto& r : kCheckMarkRows)
    if (r.row == y)
      for (auto [first, last] : r.columns)
        if (x >= first && x <= last) return true;
  return false;
}

// The middle 7 x 7 pixels, which hold the check mark or the intermediate square.
bool in_mark_area(int x, int y) { return x >= 3 && x <= 9 && y >= 3 && y <= 9; }
bool on_frame(int x, int y) { return x == 0 || y == 0 || x == 12 || y == 12; }
// What remains between the frame and the mark area, two pixels wide on each side.
bool on_hot_ring(int x, int y) { return !on_frame(x, y) && !in_mark_area(x, y); }

// The frame colour goes by look alone, and the disabled one also colours the disabled marks.
const Color kCheckFrame = RGB(24, 82, 132);
const Color kCheckFrameDisabled = RGB(206, 206, 189);
const Color kCheckGreen = RGB(33, 165, 33);

}  // namespace

// The twelve are four looks of three glyphs: 3 to 5 are hot, 9 to 11 disabled. Within a look come
// the empty box, the checked one and the intermediate one, so 4 is the hot checked box. The index
// tables below rely on this order.
TEST(CheckGlyphs, AllTwelveAreThirteenPixelsSquare) {
  for (int i = 0; i < kCheckGlyphCount; ++i) {
    EXPECT_EQ(check_glyph(i).Width(), 13) << "img(" << i << ")";
    EXPECT_EQ(check_glyph(i).Height(), 13) << "img(" << i << ")";
  }
}

TEST(CheckGlyphs, IndexOutsideTheTableHasNoImage) {
  // Both sides of the valid range 0 to 11, with 12 as the first index past its end.
  for (int index : {-1, 12, 13, 100}) {
    try {
      check_glyph(index);
      // Reached only if no failure was thrown. ADD_FAILURE does not stop the test, so the other
      // indexes are still tried.
      ADD_FAILURE() << "img(" << index
                    << ") should not exist: the repaint must fail and be reported";
    } catch (const Failure& f) {
      EXPECT_EQ(f.number(), 9);
      EXPECT_EQ(f.description(), "Index außerhalb des gültigen Bereichs");
    }
  }
}

TEST(CheckGlyphs, EveryFramePixelHasTheFrameColour) {
  for (int i = 0; i < kCheckGlyphCount; ++i) {
    const Color frame = i >= 9 ? kCheckFrameDisabled : kCheckFrame;
    int frame_pixels = 0;
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 13; ++x) {
        if (!on_frame(x, y)) continue;
        ++frame_pixels;
        EXPECT_EQ(check_glyph(i).at(x, y), frame) << where(i, x, y) << " shows a broken frame";
      }
    // Four sides of 13 less the four corners counted twice: 52 - 4 = 48. This guards on_frame
    // itself, which would otherwise let a missing side go unnoticed.
    EXPECT_EQ(frame_pixels, 48);
  }
}

TEST(CheckGlyphs, CheckMarkCoversExactlyItsPixels) {
  struct Case {
    int index;
    Color mark_from, mark_to;  // the mark's colour range
    Color rest_from, rest_to;  // what the rest of the mark area shows (the interior)
  };
  // The checked glyph of each look. A flat colour has the same start and end. The ranges for mark
  // and interior do not meet, so a pixel of the one in the place of the other fails.
  const Case cases[] = {
      {1, kCheckGreen, kCheckGreen, RGB(231, 231, 222), kWhite},
      {4, kCheckGreen, kCheckGreen, RGB(247, 247, 247), RGB(247, 247, 247)},
      {7, RGB(24, 123, 24), RGB(24, 140, 24), RGB(181, 181, 165), RGB(247, 239, 222)},
      {10, kCheckFrameDisabled, kCheckFrameDisabled, kWhite, kWhite},
  };
  for (const auto& c : cases) {
    // Counts what on_check_mark accepts, so a slip in the table of rows is found here as well.
    int marked = 0;
    for (int y = 3; y <= 9; ++y)
      for (int x = 3; x <= 9; ++x) {
        const Color px = check_glyph(c.index).at(x, y);
        if (on_check_mark(x, y)) {
          ++marked;
          EXPECT_TRUE(between(px, c.mark_from, c.mark_to))
              << where(c.index, x, y) << " should be the check mark, is " << rgb_text(px);
        } else {
          EXPECT_TRUE(between(px, c.rest_from, c.rest_to))
              << where(c.index, x, y) << " should be interior, is " << rgb_text(px);
        }
      }
    EXPECT_EQ(marked, 1 + 2 + 4 + 5 + 5 + 3 + 1) << "the check mark has 21 pixels";
  }
}

TEST(CheckGlyphs, CheckMarksWithoutLookChangesAreFlat) {
  // Glyph 7 is left out because its mark is no flat colour: its green runs from 123 to 140.
  for (int index : {1, 4, 10})
    for (int y = 3; y <= 9; ++y)
      for (int x = 3; x <= 9; ++x)
        if (on_check_mark(x, y)) {
          EXPECT_EQ(check_glyph(index).at(x, y), index == 10 ? kCheckFrameDisabled : kCheckGreen)
              << where(index, x, y);
        }
}

TEST(CheckGlyphs, IntermediateSquareFillsTheWholeMarkArea) {
  struct Case {
    int index;
    Color top_left, bottom_right;
  };
  // The intermediate glyph of each look, with the colours at two opposite corners of the square.
  // Where they are equal, the square must be flat.
  const Case cases[] = {
      {2, RGB(107, 189, 107), RGB(115, 198, 115)},
      {5, kCheckGreen, kCheckGreen},
      {8, RGB(24, 115, 16), RGB(24, 148, 24)},
      {11, kCheckFrameDisabled, kCheckFrameDisabled},
  };
  for (const auto& c : cases) {
    // The corners are tested exactly and the other pixels only against the range they span, which
    // leaves the steps of the gradient free.
    const Picture& g = check_glyph(c.index);
    EXPECT_EQ(g.at(3, 3), c.top_left)
        << where(c.index, 3, 3) << ": the square starts in the wrong colour";
    EXPECT_EQ(g.at(9, 9), c.bottom_right)
        << where(c.index, 9, 9) << ": the square ends in the wrong colour";
    for (int y = 3; y <= 9; ++y)
      for (int x = 3; x <= 9; ++x)
        EXPECT_TRUE(between(g.at(x, y), c.top_left, c.bottom_right))
            << where(c.index, x, y) << " leaves a hole in the square";
    // Around the square the interior of the checked glyph of the same look shows unchanged.
    for (int y = 1; y <= 11; ++y)
      for (int x = 1; x <= 11; ++x)
        if (!in_mark_area(x, y)) {
          // The checked glyph of a look comes just before its intermediate one, so 8 is compared
          // with 7.
          EXPECT_EQ(g.at(x, y), check_glyph(c.index - 1).at(x, y)) << where(c.index, x, y);
        }
  }
}

TEST(CheckGlyphs, InteriorGradientsRunFromTopLeftToBottomRight) {
  struct Case {
    int index;
    Color top_left, bottom_right;
  };
  const Case cases[] = {
      {0, RGB(222, 222, 214), kWhite},
      {1, RGB(231, 231, 222), kWhite},
      {6, RGB(181, 181, 165), RGB(247, 239, 222)},
      {9, kWhite, kWhite},
  };
  for (const auto& c : cases) {
    const Picture& g = check_glyph(c.index);
    EXPECT_EQ(g.at(1, 1), c.top_left) << where(c.index, 1, 1);
    EXPECT_EQ(g.at(11, 11), c.bottom_right) << where(c.index, 11, 11);
    for (int y = 1; y <= 11; ++y)
      for (int x = 1; x <= 11; ++x) {
        // Glyph 1 carries a check mark, so its mark area is skipped. The comparison of neighbours
        // is skipped for the whole glyph, since a neighbour may be a pixel of the mark.
        const bool marked = c.index == 1;
        if (marked && in_mark_area(x, y)) continue;
        EXPECT_TRUE(between(g.at(x, y), c.top_left, c.bottom_right)) << where(c.index, x, y);
        // These gradients grow brighter towards the bottom right.
        if (!marked && x < 11) {
          // The neighbour to the right must be at least as bright. Equal is allowed, which the
          // flat white glyph 9 needs. Stopping at x < 11 keeps the neighbour off the frame in
          // column 12.
          EXPECT_LE(brightness(g.at(x, y)), brightness(g.at(x + 1, y))) << where(c.index, x, y);
        }
        if (!marked && y < 11) {
          EXPECT_LE(brightness(g.at(x, y)), brightness(g.at(x, y + 1))) << where(c.index, x, y);
        }
      }
  }
}

TEST(CheckGlyphs, HotLookHasATwoPixelOrangeRing) {
  const Color from = RGB(255, 239, 198), to = RGB(255, 181, 49);
  // The ring is the same for all three hot glyphs, whatever their mark area shows.
  for (int index : {3, 4, 5}) {
    const Picture& g = check_glyph(index);
    EXPECT_EQ(g.at(1, 1), from) << where(index, 1, 1);
    EXPECT_EQ(g.at(11, 11), to) << where(index, 11, 11);
    int ring_pixels = 0;
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 13; ++x)
        if (on_hot_ring(x, y)) {
          ++ring_pixels;
          EXPECT_TRUE(between(g.at(x, y), from, to))
              << where(index, x, y) << " should be orange, is " << rgb_text(g.at(x, y));
        }
    // The 11 x 11 interior less the 7 x 7 mark area: 121 - 49 = 72.
    EXPECT_EQ(ring_pixels, 72);
  }
  // Glyph 3 is the hot box without a mark, so its mark area is one flat grey.
  for (int y = 3; y <= 9; ++y)
    for (int x = 3; x <= 9; ++x)
      EXPECT_EQ(check_glyph(3).at(x, y), RGB(231, 231, 231)) << where(3, x, y);
}

// ---- Option button ---------------------------------------------------------------------------

namespace {

using Ranges = std::vector<std::pair<int, int>>;
// One row of the three masks. ring_dot is ring with columns 4 to 8 added in rows 4 to 8; disc is
// filled and has no hole.
struct MaskRow {
  Ranges disc, ring, ring_dot;
};
// The three masks as column ranges per row, 0 to 12.
const std::vector<MaskRow> kMaskRows = {
    {{{4, 8}}, {{3, 9}}, {{3, 9}}},
    {{{2, 10}}, {{1, 11}}, {{1, 11}}},
    {{{1, 11}}, {{1, 3}, {9, 11}}, {{1, 3}, {9, 11}}},
    {{{1, 11}}, {{0, 2}, {10, 12}}, {{0, 2}, {10, 12}}},
    {{{0, 12}}, {{0, 1}, {11, 12}}, {{0, 1}, {4, 8}, {11, 12}}},
    {{{0, 12}}, {{0, 1}, {11, 12}}, {{0, 1}, {4, 8}, {11, 12}}},
    {{{0, 12}}, {{0, 1}, {11, 12}}, {{0, 1}, {4, 8}, {11, 12}}},
    {{{0, 12}}, {{0, 1}, {11, 12}}, {{0, 1}, {4, 8}, {11, 12}}},
    {{{0, 12}}, {{0, 1}, {11, 12}}, {{0, 1}, {4, 8}, {11, 12}}},
    {{{1, 11}}, {{0, 2}, {10, 12}}, {{0, 2}, {10, 12}}},
    {{{1, 11}}, {{1, 3}, {9, 11}}, {{1, 3}, {9, 11}}},
    {{{2, 10}}, {{1, 11}}, {{1, 11}}},
    {{{4, 8}}, {{3, 9}}, {{3, 9}}},
};

// Both ends of a range count. An empty list would hold no column.
bool in_ranges(const Ranges& ranges, int x) {
  for (auto [first, last] : ranges)
    if (x >= first && x <= last) return true;
  return false;
}

// Whether a mask is black at this pixel. The row is looked up without a check, so y must be 0 to
// 12. Masks 8 and 9 are told apart by number and any other is taken as 10.
bool mask_drawn(int mask, int x, int y) {
  const MaskRow& row = kMaskRows[static_cast<size_t>(y)];
  if (mask == 8) return in_ranges(row.disc, x);
  if (mask == 9) return in_ranges(row.ring, x);
  return in_ranges(row.ring_dot, x);
}

// The mask a glyph is drawn with: the disabled glyphs 0 and 7 get the ring (9) and the ring with
// the dot (10), the enabled ones 1 to 6 the full disc (8).
int mask_of(int glyph) { return glyph == 0 ? 9 : glyph == 7 ? 10 : 8; }
// The 5 x 5 pixels around the centre (6, 6).
bool in_dot_square(int x, int y) { return x >= 4 && x <= 8 && y >= 4 && y <= 8; }
// The four corners of that square. The green dot leaves them out to look round; the grey one fills
// them with a lighter colour.
bool dot_corner(int x, int y) { return (x == 4 || x == 8) && (y == 4 || y == 8); }

// What the option button's repaint shows: the mask with MergePaint, then the glyph with SrcAnd.
Color through_mask(Color background, Color mask, Color glyph) {
  // Where the mask is black, its inverse turns the background white and the And leaves the glyph.
  // Where it is white, the inverse is 0 and the result is background And glyph, which is the
  // background only if the glyph is white there. The constant cuts off the high byte that ~ sets.
  return ((background | (~mask & 0xFFFFFF)) & glyph);
}

}  // namespace

TEST(OptionGlyphs, AllElevenAreThirteenPixelsSquare) {
  // The count covers the eight glyphs, 0 to 7, and the three masks, 8 to 10, which come from the
  // same table.
  for (int i = 0; i < kOptionImageCount; ++i) {
    EXPECT_EQ(option_glyph(i).Width(), 13) << "img(" << i << ")";
    EXPECT_EQ(option_glyph(i).Height(), 13) << "img(" << i << ")";
  }
  EXPECT_THROW(option_glyph(11), Failure);
  EXPECT_THROW(option_glyph(-1), Failure);
}

TEST(OptionGlyphs, MasksAreExactlyTheTable) {
  // The masks must be pure black and white: a grey pixel would mix the bits of background and
  // glyph.
  for (int mask : {8, 9, 10})
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 13; ++x)
        EXPECT_EQ(option_glyph(mask).at(x, y), mask_drawn(mask, x, y) ? kBlack : kWhite)
            << where(mask, x, y) << " lets the wrong part of the background through";
}

TEST(OptionGlyphs, GlyphsAreWhiteWhereTheirMaskKeepsTheBackground) {
  // White has all bits set, so the final And leaves the background as it is; any other colour
  // would clear bits of it.
  for (int glyph = 0; glyph < 8; ++glyph)
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 13; ++x)
        if (!mask_drawn(mask_of(glyph), x, y)) {
          EXPECT_EQ(option_glyph(glyph).at(x, y), kWhite)
              << where(glyph, x, y) << " would tint the background";
        }
}

TEST(OptionGlyphs, EnabledRingIsDarkBlueAndDrawnInsideTheDisc) {
  // The sum of this colour is 247, the lower bound for everything outside the dot.
  const Color darkest = RGB(33, 82, 132);
  for (int glyph = 1; glyph <= 6; ++glyph) {
    const Picture& g = option_glyph(glyph);
    // The middle of each side lies fully on the ring.
    for (auto [x, y] : {std::pair{0, 6}, {12, 6}, {6, 0}, {6, 12}})
      EXPECT_EQ(g.at(x, y), darkest) << where(glyph, x, y);
    // The dot's square is left out because its shade may be darker than the ring: RGB(16, 148, 16)
    // adds up to 180.
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 13; ++x)
        if (!in_dot_square(x, y)) {
          EXPECT_GE(brightness(g.at(x, y)), brightness(darkest))
              << where(glyph, x, y) << " is darker than the ring";
        }
  }
}

TEST(OptionGlyphs, DisabledRingIsBeigeWithAWhiteInside) {
  // The range for the middle of the left and right sides. The rest of the ring is held to the
  // wider bounds in the loop.
  const Color from = RGB(232, 229, 213), to = RGB(203, 201, 187);
  for (int glyph : {0, 7}) {
    const Picture& g = option_glyph(glyph);
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 13; ++x) {
        const Color c = g.at(x, y);
        // Mask 9 is used for glyph 7 too, although that one is drawn with mask 10: here the ring
        // alone is meant, and the dot is left out below.
        if (mask_drawn(9, x, y)) {
          EXPECT_NE(c, kWhite) << where(glyph, x, y) << " leaves a gap in the ring";
          // Beige here means a red of 195 to 240 with blue no higher than red or green.
          EXPECT_TRUE(red_of(c) >= 195 && red_of(c) <= 240 && red_of(c) >= blue_of(c) &&
                      green_of(c) >= blue_of(c))
              << where(glyph, x, y) << " is not beige: " << rgb_text(c);
        } else if (!(glyph == 7 && in_dot_square(x, y))) {
          EXPECT_EQ(c, kWhite) << where(glyph, x, y) << " hides the background inside the ring";
        }
      }
    EXPECT_TRUE(between(g.at(0, 6), from, to)) << where(glyph, 0, 6) << " " << rgb_text(g.at(0, 6));
    EXPECT_TRUE(between(g.at(12, 6), from, to))
        << where(glyph, 12, 6) << " " << rgb_text(g.at(12, 6));
  }
}

TEST(OptionGlyphs, HotRingIsOrangeAroundACreamCentre) {
  for (int glyph : {3, 5}) {
    const Picture& g = option_glyph(glyph);
    // Four points two pixels in from the middle of each side: inside the blue outer ring and
    // outside the dot, which starts at column and row 4.
    for (auto [x, y] : {std::pair{2, 6}, {10, 6}, {6, 2}, {6, 10}}) {
      const Color c = g.at(x, y);
      EXPECT_TRUE(between(c, RGB(255, 222, 156), RGB(255, 189, 57)))
          << where(glyph, x, y) << " should be on the orange ring, is " << rgb_text(c);
    }
  }
  // Tested on glyph 3 alone, because glyph 5 has its dot in the centre.
  EXPECT_EQ(option_glyph(3).at(6, 6), RGB(247, 239, 222)) << "the hot glyph is cream inside";
}

TEST(OptionGlyphs, SetGlyphDiffersFromItsUnsetGlyphOnlyByTheDot) {
  // Unset and set glyph of each look. They are not neighbours in the table: 3 goes with 5, 4 with
  // 6, and the disabled 0 with 7.
  const std::pair<int, int> pairs[] = {{1, 2}, {3, 5}, {4, 6}, {0, 7}};
  for (auto [unset, set] : pairs)
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 13; ++x) {
        // The grey dot may change all 25 pixels of the square, the green one only 21: its corners
        // must still show the unset glyph.
        const bool dot = set == 7 ? in_dot_square(x, y) : in_dot_square(x, y) && !dot_corner(x, y);
        if (!dot) {
          EXPECT_EQ(option_glyph(set).at(x, y), option_glyph(unset).at(x, y)) << where(set, x, y);
        }
      }
}

TEST(OptionGlyphs, GreenDotHasHighlightCoreAndShade) {
  for (int glyph : {2, 5, 6}) {
    const Picture& g = option_glyph(glyph);
    // One matching pixel is enough for each, so the test fixes the side the light comes from and
    // not the exact shape of the highlight.
    bool highlight = false, shade = false;
    for (int y = 4; y <= 8; ++y)
      for (int x = 4; x <= 8; ++x) {
        if (dot_corner(x, y)) continue;
        const Color c = g.at(x, y);
        EXPECT_TRUE(greenish(c)) << where(glyph, x, y) << " should be on the green dot, is "
                                 << rgb_text(c);
        // The sum of the offsets runs from 0 at the top left to 8 at the bottom right, and 4 is
        // the diagonal between. (5, 5) gives 2 and may be highlight; (7, 7) gives 6 and may be
        // shade.
        highlight |= c == RGB(82, 214, 82) && (x - 4) + (y - 4) < 4;
        shade |= c == RGB(16, 148, 16) && (x - 4) + (y - 4) > 4;
      }
    EXPECT_TRUE(highlight) << "img(" << glyph << "): no highlight at the dot's top left";
    EXPECT_TRUE(shade) << "img(" << glyph << "): no shade at the dot's bottom right";
    EXPECT_TRUE(between(g.at(6, 6), RGB(33, 165, 33), RGB(66, 198, 57)))
        << "core " << rgb_text(g.at(6, 6));
  }
}

TEST(OptionGlyphs, GreyDotFillsItsSquare) {
  const Picture& g = option_glyph(7);
  for (int y = 4; y <= 8; ++y)
    for (int x = 4; x <= 8; ++x) {
      // Splits the 25 pixels into three colours: the inner 3 x 3, the four corners, and the 12
      // edge pixels between them.
      const bool inner = x >= 5 && x <= 7 && y >= 5 && y <= 7;
      const Color expected = inner              ? RGB(192, 191, 181)
                             : dot_corner(x, y) ? RGB(226, 223, 208)
                                                : RGB(208, 206, 193);
      EXPECT_EQ(g.at(x, y), expected) << where(7, x, y);
    }
}

TEST(OptionGlyphs, DrawnThroughTheMaskTheBackgroundShowsAroundAndInsideDisabledRings) {
  // Three different channel values, neither 0 nor 255, so a tint or a swap of channels shows in
  // the result.
  const Color background = RGB(10, 200, 30);
  for (int glyph = 0; glyph < 8; ++glyph) {
    const int mask = mask_of(glyph);
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 13; ++x) {
        // Puts together what the tests of masks and glyphs check apart: the glyph where the mask
        // is black and the untouched background elsewhere, which includes the inside of a disabled
        // ring.
        const Color shown =
            through_mask(background, option_glyph(mask).at(x, y), option_glyph(glyph).at(x, y));
        const Color expected = mask_drawn(mask, x, y) ? option_glyph(glyph).at(x, y) : background;
        EXPECT_EQ(shown, expected) << where(glyph, x, y);
      }
  }
}

// ---- The glyphs drawn from their designs at a device scale's size ----

namespace {

// Sampled at 13 pixels, the check box's design gives back its table, pixel for pixel.
TEST(ScalableGlyphs, TheCheckDesignAtThirteenIsTheTable) {
  // Compares all pixels at once, so a difference is reported by the glyph's index alone.
  for (int i = 0; i < kCheckGlyphCount; ++i)
    EXPECT_EQ(check_glyph_at(i, kCheckGlyphSize).pixels(), check_glyph(i).pixels()) << i;
}

// At 26 pixels: a frame two pixels wide, and the check mark under the centre of each of its
// pixels of the table, yet no copy of the table enlarged.
TEST(ScalableGlyphs, TheCheckGlyphAtTwiceTheSizeIsDrawnNotEnlarged) {
  for (int i = 0; i < kCheckGlyphCount; ++i) {
    const Picture small = check_glyph(i), big = check_glyph_at(i, 2 * kCheckGlyphSize);
    ASSERT_EQ(big.Width(), 26);
    // Half way down the left side: columns 0 and 1 belong to the frame, so column 1 must have its
    // colour and column 2 must not.
    EXPECT_EQ(big.at(1, 13), small.at(0, 6)) << i << ": the frame is narrower than two pixels";
    EXPECT_NE(big.at(2, 13), small.at(0, 6)) << i << ": the frame is wider than two pixels";
    // Counts the pixels that differ from a plain enlargement, in which each pixel of the table
    // becomes a 2 x 2 block.
    int differ = 0;
    for (int y = 0; y < 26; ++y)
      for (int x = 0; x < 26; ++x) differ += big.at(x, y) != small.at(x / 2, y / 2);
    if (i < kCheckLookDisabled) {  // the disabled ones are flat: an enlargement is near them
      EXPECT_GT(differ, 20) << i << ": the table enlarged";
    }
  }
  // The mark's strokes: on every pixel of the table's mark, and nowhere beyond its neighbours.
  const Picture small = check_glyph(1), big = check_glyph_at(1, 26);
  // The check mark's green, RGB(33, 165, 33). It is matched exactly, so a pixel blended at the
  // edge of a stroke does not count as marked.
  auto marked = [](Color c) { return c == 0x21A521; };
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x) {
      // any: the 2 x 2 block that covers this pixel of the table has a marked pixel. near: the
      // table has a mark on this pixel or on one of its eight neighbours.
      bool any = false, near = false;
      // d runs through the block: 0 to 3 give the offsets (0, 0), (1, 0), (0, 1) and (1, 1).
      for (int d = 0; d < 4; ++d) any = any || marked(big.at(2 * x + d % 2, 2 * y + d / 2));
      // The clamp keeps the neighbours of an edge pixel inside the table, where at may be asked.
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          near = near || marked(small.at(std::clamp(x + dx, 0, 12), std::clamp(y + dy, 0, 12)));
      // Two implications written with "or": a marked pixel of the table needs a mark in its block,
      // and a mark in a block needs a marked pixel nearby. The first finds gaps in the strokes,
      // the second strays.
      EXPECT_TRUE(any || !marked(small.at(x, y))) << "no mark on (" << x << ", " << y << ")";
      EXPECT_TRUE(near || !any) << "a mark far from the table's at (" << x << ", " << y << ")";
    }
}

// At any size each option glyph is white wherever its mask leaves the background, and the
// mask is round: its corners are white, its middle black.
TEST(ScalableGlyphs, OptionGlyphsKeepToTheirMasksAtEverySize) {
  // The mask for each of the glyphs 0 to 7, the same pairing that mask_of gives for the table.
  const int masks[8] = {kOptionMaskRing, kOptionMaskDisc, kOptionMaskDisc, kOptionMaskDisc,
                        kOptionMaskDisc, kOptionMaskDisc, kOptionMaskDisc, kOptionMaskRingDot};
  // Besides the doubled 26 and the fourfold 52 there are 16 and 19, which are no multiples of 13,
  // so the edges of the design fall between pixels.
  for (int size : {16, 19, 26, 52}) {
    SCOPED_TRACE(size);
    for (int i = 0; i < 8; ++i) {
      const Picture glyph = option_glyph_at(i, size), mask = option_glyph_at(masks[i], size);
      ASSERT_EQ(glyph.Width(), size);
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
          if (mask.at(x, y) == kWhite) {
            // ASSERT ends the test at the first wrong pixel instead of reporting perhaps thousands
            // of them at size 52.
            ASSERT_EQ(glyph.at(x, y), kWhite) << i << " " << x << "," << y;
          }
    }
    const Picture disc = option_glyph_at(kOptionMaskDisc, size);
    EXPECT_EQ(disc.at(0, 0), kWhite);
    EXPECT_EQ(disc.at(size / 2, size / 2), kBlack);
    // The middle tells the masks apart: the ring lets the background through there, while the ring
    // with the dot covers it.
    EXPECT_EQ(option_glyph_at(kOptionMaskRing, size).at(size / 2, size / 2), kWhite);
    EXPECT_EQ(option_glyph_at(kOptionMaskRingDot, size).at(size / 2, size / 2), kBlack);
  }
  // The bounds are the same as for the tables: 11 option images and 12 check glyphs, whatever the
  // size asked for.
  EXPECT_THROW(option_glyph_at(11, 26), Failure);
  EXPECT_THROW(check_glyph_at(12, 26), Failure);
}

}  // namespace
