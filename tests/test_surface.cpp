// The raster of the drawing surface on real pixels: fills, lines, rounded outlines, raster
// operations, stretched bitmaps, clipping and PNG pictures.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include <unistd.h>

#include "host/drawing_surface.h"
#include "host/failure.h"
#include "support/small_disk.h"

using namespace vl;

namespace {

// Draws on small surfaces and compares the exact colours read back, so an outline one pixel off or
// a stray high byte shows as a failure. The first tests check each drawing operation against
// expected pixels worked out by hand, then pictures go through PNG and BMP loading and its error
// numbers. The later tests concern rows stored on demand: they draw near the top, far down or
// after a resize, and compare every way of reading the surface. There pixels() is also called to
// have all rows stored, so the point at which it is called matters. Colours keep red in the lowest
// byte, hence (236,233,216) is 0xD8E9EC.
constexpr Color kButtonFace = 0xD8E9EC;  // (236,233,216)
constexpr Color kInk = 0x743C00;         // (0,60,116), the blue outline
constexpr Color kPaper = 0xFFFFFF;

// Only the back colour is set here. A test that draws without naming a colour has to call
// SetForeColor itself.
Surface paper(int w, int h) {
  Surface s(w, h);
  s.SetBackColor(kPaper);
  return s;
}

// Compares raw pixel values, so the ink must be a plain RGB value; a system colour such as
// 0x8000000F would match nothing. Only the visible area is scanned. Comparing the whole set with
// an expected one reveals both missing and stray pixels.
std::set<std::pair<int, int>> inked(const Surface& s, Color ink) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < s.ScaleHeight(); ++y)
    for (int x = 0; x < s.ScaleWidth(); ++x)
      if (s.pixel(x, y) == ink) out.insert({x, y});
  return out;
}

}  // namespace

TEST(Surface, StartsInButtonFaceAndClsResetsPrintPosition) {
  Surface s(5, 4);
  // BackColor answers the system colour as it was set, while pixel() answers the RGB value it
  // resolves to.
  EXPECT_EQ(s.BackColor(), 0x8000000Fu);
  EXPECT_EQ(s.pixel(0, 0), kButtonFace) << "a new surface should show the button face colour";
  EXPECT_EQ(s.pixel(4, 3), kButtonFace);
  s.SetForeColor(kInk);
  s.PSet(2, 2);
  // The position lies outside the 5 pixel wide surface on purpose: it is stored as given, and Cls
  // must bring both coordinates back to zero.
  s.CurrentX = 7;
  s.CurrentY = 3;
  s.Cls();
  EXPECT_EQ(s.pixel(2, 2), kButtonFace) << "Cls should wipe what was drawn";
  EXPECT_EQ(s.CurrentX, 0.0f);
  EXPECT_EQ(s.CurrentY, 0.0f);
}

// Values with the top bit set are looked up as system colours. The last case has a high byte of
// 0x01 without that bit, so it is no system colour and only its low three bytes, 0xF2FFFE, may
// reach the pixel.
TEST(Surface, SystemColoursResolveToTheBlueTheme) {
  struct Case {
    Color value;
    Color rgb;
  };
  const Case cases[] = {
      {0x8000000F, RGB(236, 233, 216)}, {0x80000005, RGB(255, 255, 255)},
      {0x80000012, RGB(0, 0, 0)},       {0x80000010, RGB(172, 168, 153)},
      {0x8000000D, RGB(49, 106, 197)},  {0x80000018, RGB(255, 255, 225)},
      {0x01F2FFFE, 0xF2FFFE},
  };
  for (const auto& c : cases) {
    Surface s(2, 2);
    // The back colour is resolved when the surface is painted with it, and the explicit colour of
    // PSet below has to resolve to the same value.
    s.SetBackColor(c.value);
    EXPECT_EQ(s.pixel(1, 1), c.rgb)
        << std::hex << "background colour " << c.value << " shows wrongly";
    s.PSet(0, 0, c.value);
    EXPECT_EQ(s.pixel(0, 0), c.rgb);
  }
}

TEST(Surface, ResizeKeepsPixelsAndFillsNewOnesWithBackColor) {
  Surface s = paper(3, 3);
  s.PSet(2, 2, kInk);
  // Growing by two columns and one row makes (4,3) new in both directions, while (2,2) was the
  // last pixel of the old surface.
  s.resize(5, 4);
  EXPECT_EQ(s.pixel(2, 2), kInk) << "a pixel that still fits should survive resizing";
  EXPECT_EQ(s.pixel(4, 3), kPaper);
  EXPECT_EQ(s.ScaleWidth(), 5);
  EXPECT_EQ(s.ScaleHeight(), 4);
}

// Shrinking only hides rows, it does not discard them. What is drawn while the surface is small is
// added to the same drawing, and Cls is what clears the hidden part.
TEST(Surface, ADrawingHiddenByShrinkingReturnsWhenTheSurfaceGrowsAgain) {
  Surface s = paper(6, 6);
  s.PSet(5, 5, kInk);
  s.resize(6, 2);  // as a window sized small before its final size
  s.PSet(0, 0, kInk);
  s.resize(6, 6);
  EXPECT_EQ(s.pixel(5, 5), kInk) << "a drawing below a window's temporary bottom edge was lost";
  EXPECT_EQ(s.pixel(0, 0), kInk) << "what was drawn while small stays";
  s.resize(6, 2);
  s.Cls();
  s.resize(6, 6);
  EXPECT_EQ(s.pixel(5, 5), kPaper) << "Cls wipes the hidden part too";
}

// The start point is drawn and the end point is not, so direction matters: from x=2 to x=6 the
// pixels are 2 to 5, and from 6 to 2 they are 6 to 3. It follows that a line from a point to
// itself draws nothing.
TEST(Surface, LineLeavesOutItsEndPoint) {
  struct Case {
    int x1, y1, x2, y2;
    std::set<std::pair<int, int>> pixels;
  };
  const Case cases[] = {
      {2, 5, 6, 5, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
      {6, 5, 2, 5, {{6, 5}, {5, 5}, {4, 5}, {3, 5}}},
      {1, 1, 1, 4, {{1, 1}, {1, 2}, {1, 3}}},
      {0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {4, 0, 0, 4, {{4, 0}, {3, 1}, {2, 2}, {1, 3}}},
      {3, 3, 3, 3, {}},
  };
  for (const auto& c : cases) {
    Surface s = paper(10, 10);
    s.SetForeColor(kInk);
    s.Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(inked(s, kInk), c.pixels)
        << "line (" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
  }
}

// The coordinates are chosen so that plain int arithmetic would overflow: INT_MAX - INT_MIN is
// 4294967295, which does not fit in 32 bits. Lengths and steps therefore need wider arithmetic or
// clipping beforehand.
TEST(Surface, LinesAndPixelsFarOutsideAreClipped) {
  Surface s = paper(8, 6);
  s.Line(-1000000000, 3, 1000000000, 3, kInk);
  for (int x = 0; x < 8; ++x)
    EXPECT_EQ(s.pixel(x, 3), kInk) << "the visible part of a long line is missing at x=" << x;
  // Every point of this line has x equal to y, so it must pass through (5,5) however far away its
  // ends are.
  s.Line(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0x0000FF);
  EXPECT_EQ(s.pixel(5, 5), 0x0000FFu) << "a diagonal through the surface should cross it";
  s.Line(INT_MAX, INT_MIN, INT_MIN, INT_MAX, 0x00FF00);
  // From here to the fill, the calls are only required to return. The fill covers the whole
  // surface, so the pixel checked after it does not depend on them.
  s.PSet(-1, 0, kInk);
  s.PSet(8, 0, kInk);
  s.PSet(INT_MIN, INT_MAX, kInk);
  s.RoundRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 5, 5);
  s.fill_rect(Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, kPaper);
  EXPECT_EQ(s.pixel(0, 0), kPaper);
  // The answer has all 32 bits set and so differs from white, which is 0x00FFFFFF.
  EXPECT_EQ(s.GetPixel(-1, 0), 0xFFFFFFFFu) << "GetPixel outside should answer CLR_INVALID";
  EXPECT_EQ(s.GetPixel(8, 0), 0xFFFFFFFFu);
}

// The outline of RoundRect(0, 0, W, H, 5, 5): straight edges two pixels in from each corner
// and one diagonal pixel at each corner; nothing is filled.
TEST(Surface, RoundRectFiveByFiveHasTheCornerShapeOfTheLook) {
  // 6 x 6 is the tightest size: the straight edges shrink to the two pixels 2 and 3, and with the
  // four corner pixels the whole outline is 12 pixels.
  for (auto [w, h] : {std::pair{101, 41}, std::pair{10, 8}, std::pair{6, 6}}) {
    Surface s = paper(w, h);
    s.SetForeColor(kInk);
    s.RoundRect(0, 0, w, h, 5, 5);
    // The right and bottom arguments are exclusive, so the last column is w - 1 and the corner
    // pixel one step inside it is at w - 2. For w = 10 the top edge runs from x=2 to x=7 and the
    // right corner pixel sits at x=8.
    std::set<std::pair<int, int>> expected = {{1, 1}, {w - 2, 1}, {1, h - 2}, {w - 2, h - 2}};
    for (int x = 2; x <= w - 3; ++x) {
      expected.insert({x, 0});
      expected.insert({x, h - 1});
    }
    for (int y = 2; y <= h - 3; ++y) {
      expected.insert({0, y});
      expected.insert({w - 1, y});
    }
    EXPECT_EQ(inked(s, kInk), expected)
        << "outline of a " << w << " x " << h << " rounded rectangle";
  }
}

// Moves the rectangle away from the origin to show that the shape depends on the rectangle and not
// on the surface's edges. (1,1)-(19,11) covers columns 1 to 18 and rows 1 to 10, so the corner
// pixels are (2,2), (17,2), (2,9) and (17,9).
TEST(Surface, RoundRectInsetKeepsTheShape) {
  Surface s = paper(20, 12);
  s.SetForeColor(kInk);
  s.RoundRect(1, 1, 19, 11, 5, 5);
  const std::pair<int, int> on[] = {{2, 2},  {17, 2}, {2, 9}, {17, 9}, {3, 1},
                                    {16, 1}, {1, 3},  {1, 8}, {18, 3}, {3, 10}};
  // The first five are the cut corners, (0,0) lies outside the rectangle, and (5,5) lies inside
  // it, where nothing may be filled.
  const std::pair<int, int> off[] = {{1, 1}, {2, 1}, {1, 2}, {18, 1}, {18, 10}, {0, 0}, {5, 5}};
  for (auto [x, y] : on)
    EXPECT_EQ(s.pixel(x, y), kInk) << "outline pixel missing at " << x << "," << y;
  for (auto [x, y] : off)
    EXPECT_EQ(s.pixel(x, y), kPaper) << "stray outline pixel at " << x << "," << y;
}

TEST(Surface, PaintPictureRasterOperations) {
  const Color dst = RGB(0xF0, 0x0F, 0x55), src = RGB(0xAA, 0xFF, 0x00);
  struct Case {
    RasterOp op;
    Color result;
  };
  // MergePaint is the destination or'ed with the inverted source: 0xAA inverts to 0x55, and 0xF0 |
  // 0x55 gives 0xF5. Inverting a whole Color also sets its high byte, so the comparison fails
  // unless that byte is cleared again.
  const Case cases[] = {
      {RasterOp::SrcCopy, src},
      {RasterOp::MergePaint, RGB(0xF0 | 0x55, 0x0F | 0x00, 0x55 | 0xFF)},
      {RasterOp::SrcAnd, RGB(0xF0 & 0xAA, 0x0F & 0xFF, 0x55 & 0x00)},
  };
  Picture pic(2, 2, src);
  for (const auto& c : cases) {
    Surface s(4, 4);
    s.SetBackColor(dst);
    // With the width and height left empty the picture is drawn at its own size: 2 x 2 at (1,1)
    // covers (1,1) to (2,2), which is why (0,0) and (3,3) must keep the back colour.
    s.PaintPicture(pic, 1, 1, {}, {}, c.op);
    EXPECT_EQ(s.pixel(1, 1), c.result)
        << std::hex << "raster operation " << static_cast<std::uint32_t>(c.op);
    EXPECT_EQ(s.pixel(2, 2), c.result);
    EXPECT_EQ(s.pixel(0, 0), dst) << "pixels outside the picture must stay";
    EXPECT_EQ(s.pixel(3, 3), dst);
  }
}

// Doubling 2 x 2 to 4 x 4 turns each source pixel into a block of 2 x 2 without mixing neighbours,
// so target column x shows source column x / 2: 0, 0, 1, 1.
TEST(Surface, PaintPictureScalesByNearestPixel) {
  Picture pic(2, 2);
  pic.set(0, 0, 0x0000FF);
  pic.set(1, 0, 0x00FF00);
  pic.set(0, 1, 0xFF0000);
  pic.set(1, 1, 0x000000);
  Surface s = paper(6, 6);
  s.PaintPicture(pic, 1, 1, 4.0f, 4.0f);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(s.pixel(1 + x, 1 + y), pic.at(x / 2, y / 2))
          << "scaled picture wrong at " << x << "," << y;
  EXPECT_EQ(s.pixel(5, 5), kPaper);
  // Shifted by one pixel up and left, only the picture's pixel (1,1) remains visible. Its black
  // replaces the paper at (0,0).
  s.PaintPicture(pic, -1, -1);  // clipped at the top left
  EXPECT_EQ(s.pixel(0, 0), 0x000000u);
}

// A 4 × 2 bitmap, bottom row first in memory, stretched onto 100 × 4 and 99 × 34 pixels.
TEST(Surface, StretchDIBitsPutsTheBottomRowAtTheBottomAndColumnsInQuarters) {
  const Color bottom[4] = {RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0), RGB(40, 0, 0)};
  const Color top[4] = {RGB(0, 10, 0), RGB(0, 20, 0), RGB(0, 30, 0), RGB(0, 40, 0)};
  // Bytes go in as blue, green, red. A row takes 4 x 3 = 12 bytes, already a multiple of four, so
  // this bitmap needs no padding.
  std::vector<std::uint8_t> bits;
  for (const Color* row : {bottom, top})
    for (int i = 0; i < 4; ++i)
      bits.insert(bits.end(), {std::uint8_t(blue_of(row[i])), std::uint8_t(green_of(row[i])),
                               std::uint8_t(red_of(row[i]))});
  // A positive biHeight means that the bottom row comes first. The fields not set here keep the
  // defaults of BitmapInfoHeader, which the test relies on for the 3 bytes per pixel.
  BitmapInfoHeader header;
  header.biWidth = 4;
  header.biHeight = 2;
  Surface s = paper(102, 6);
  // 100 columns over 4 source pixels give 25 each, and 4 rows over 2 give 2 each. Target column 30
  // therefore shows source column 30 / 25 = 1.
  s.StretchDIBits(1, 1, 100, 4, 0, 0, 4, 2, bits.data(), header);
  for (int x = 0; x < 100; ++x) {
    EXPECT_EQ(s.pixel(1 + x, 1), top[x / 25])
        << "top rows should show the bitmap's last row, x=" << x;
    EXPECT_EQ(s.pixel(1 + x, 2), top[x / 25]);
    EXPECT_EQ(s.pixel(1 + x, 3), bottom[x / 25])
        << "bottom rows should show the bitmap's first row, x=" << x;
    EXPECT_EQ(s.pixel(1 + x, 4), bottom[x / 25]);
  }
  EXPECT_EQ(s.pixel(0, 1), kPaper);
  EXPECT_EQ(s.pixel(101, 1), kPaper);
  EXPECT_EQ(s.pixel(1, 5), kPaper);

  Surface button = paper(101, 41);
  // 99 columns do not divide evenly by 4: each source column gets 24.75 on average. The check
  // below accepts 24 or 25 for each and leaves open which one is shorter.
  button.StretchDIBits(1, 3, 99, 34, 0, 0, 4, 2, bits.data(), header);
  int run[4] = {0, 0, 0, 0};
  // Row 36 is the last one painted, 3 + 34 - 1, so it shows the bottom row of the bitmap. The four
  // colours differ, so a pixel counts for one column at most.
  for (int x = 1; x < 100; ++x)
    for (int i = 0; i < 4; ++i) run[i] += button.pixel(x, 36) == bottom[i];
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(run[i] == 24 || run[i] == 25)
        << "column " << i << " covers " << run[i] << " of 99 pixels";
  EXPECT_EQ(button.pixel(1, 3), top[0]);
  EXPECT_EQ(button.pixel(99, 36), bottom[3]);
}

TEST(Surface, StretchDIBitsSkipsRowPadding) {
  // 3 pixels of 3 bytes: each row is padded to 12 bytes; the padding must not show.
  std::vector<std::uint8_t> bits = {1,  2,  3,  4,  5,  6,  7,  8,  9,  0xEE, 0xEE, 0xEE,
                                    11, 12, 13, 14, 15, 16, 17, 18, 19, 0xEE, 0xEE, 0xEE};
  BitmapInfoHeader header;
  header.biWidth = 3;
  header.biHeight = 2;
  Surface s = paper(3, 2);
  // With rows taken as 9 bytes instead of 12, the second row would begin at the 0xEE bytes and
  // (0,0) would turn grey.
  s.StretchDIBits(0, 0, 3, 2, 0, 0, 3, 2, bits.data(), header);
  // The first bytes in memory are 1, 2, 3 as blue, green, red, hence RGB(3,2,1), and they belong
  // to the bottom row, y = 1.
  EXPECT_EQ(s.pixel(0, 1), RGB(3, 2, 1));
  EXPECT_EQ(s.pixel(2, 1), RGB(9, 8, 7));
  EXPECT_EQ(s.pixel(0, 0), RGB(13, 12, 11)) << "the second row in memory should be the top row";
  EXPECT_EQ(s.pixel(2, 0), RGB(19, 18, 17));
}

TEST(Surface, BlitCopiesWithClipping) {
  Surface src = paper(3, 3);
  src.fill_rect(Rect{0, 0, 3, 3}, kInk);
  Surface dst = paper(5, 5);
  // The right edge is exclusive: the source lands on columns 1 to 3, and the clip lets through 1
  // and 2.
  Rect clip{0, 0, 3, 5};
  dst.blit(src, 1, 1, &clip);
  EXPECT_EQ(dst.pixel(1, 1), kInk);
  EXPECT_EQ(dst.pixel(2, 3), kInk);
  EXPECT_EQ(dst.pixel(3, 1), kPaper) << "blit must respect its clip rectangle";
  EXPECT_EQ(dst.pixel(0, 0), kPaper);
  // Only the last source column and the first source row fall on the surface here, meeting in the
  // single pixel (0,4).
  dst.blit(src, -2, 4);
  EXPECT_EQ(dst.pixel(0, 4), kInk);
  // Adding the source height to INT_MAX would overflow, so the position must be clipped without
  // forming that sum in an int. The call only has to return.
  dst.blit(src, INT_MIN, INT_MAX);
}

// One pixel is 15 twips in both directions: 1515 / 15 = 101 and 41 x 15 = 615. Equal units must
// give the value back unchanged.
TEST(Surface, ScaleConvertsTwipsAndPixels) {
  EXPECT_EQ(Surface::ScaleX(1515, ScaleUnit::Twips, ScaleUnit::Pixels), 101.0f);
  EXPECT_EQ(Surface::ScaleY(41, ScaleUnit::Pixels, ScaleUnit::Twips), 615.0f);
  EXPECT_EQ(Surface::ScaleX(7, ScaleUnit::Pixels, ScaleUnit::Pixels), 7.0f);
}

TEST(Pictures, PngRoundTripKeepsEveryPixel) {
  Surface s = paper(7, 5);
  s.Line(0, 0, 7, 5, RGB(1, 2, 3));
  s.PSet(6, 0, RGB(255, 128, 0));
  // A system colour is used on purpose: the picture must hold its resolved RGB value, since the
  // comparison after loading covers all bits of every pixel.
  s.fill_rect(Rect{2, 3, 5, 5}, 0x8000000D);
  Picture pic = s.to_picture();
  PictureRef back = load_picture_bytes(encode_png(pic));
  ASSERT_EQ(back->Width(), 7);
  ASSERT_EQ(back->Height(), 5);
  EXPECT_EQ(back->pixels(), pic.pixels())
      << "a picture saved as PNG and loaded again should be unchanged";

  auto path = std::filesystem::temp_directory_path() / "vl_test_surface_roundtrip.png";
  write_png(pic, path.string());
  EXPECT_EQ(load_picture_file(path.string())->pixels(), pic.pixels());
  std::filesystem::remove(path);
}

// On a small file system of its own, filled up: never on a device of the machine, which a
// picture written by replacement could take the place of.
TEST(Pictures, WritingToAFullDiskIsReportedNotTakenForDone) {
  // The process number in the name keeps test processes running side by side from sharing a
  // folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vl_full_disk_" + std::to_string(::getpid()));
  std::filesystem::create_directory(folder);
  {
    // The inner block ends the life of this object before the folder is removed at the end of the
    // test.
    SmallDisk disk(folder.string());
    if (!disk.mounted()) {
      std::filesystem::remove(folder);
      GTEST_SKIP() << "mounting a small file system needs root";
    }
    disk.fill();
    Surface s = paper(64, 64);
    const std::string target = (folder / "box.png").string();
    try {
      write_png(s.to_picture(), target);
      // ADD_FAILURE records the failure and goes on, whereas FAIL would return at once and skip
      // both the check for a leftover file and the removal of the folder.
      ADD_FAILURE() << "a PNG that did not reach the disk was reported as written";
    } catch (const Failure& f) {
      EXPECT_EQ(f.number(), 61) << "a full disk is error 61, Datenträger voll";
    }
    EXPECT_FALSE(std::filesystem::exists(target)) << "a part of the picture was left";
  }
  std::filesystem::remove_all(folder);
}

TEST(Pictures, LoadFailuresCarryTheirErrorNumbers) {
  try {
    load_picture_file("/nonexistent/folder/picture.png");
    FAIL() << "a missing file should fail";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), 53);
    EXPECT_EQ(f.description(), "Datei nicht gefunden");
  }
  // Starts with the first four bytes of the PNG signature, but the rest does not follow it, so the
  // bytes look like a picture at first and still cannot be decoded.
  const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8};
  try {
    load_picture_bytes(junk);
    FAIL() << "undecodable bytes should fail";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), 481);
    EXPECT_EQ(f.description(), "Ungültiges Bild");
  }
  // Empty input has to fail the same way as broken input instead of giving an empty picture.
  EXPECT_THROW(load_picture_bytes({}), Failure);
}

namespace {
// The headers of a 24-bit BMP of the given size, without its pixels.
std::vector<std::uint8_t> bmp_header(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> b = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0};
  // Width and height are written lowest byte first, as BMP requires: 9000 is 0x2328 and becomes 28
  // 23 00 00 in hexadecimal. The pixels would begin at offset 54, directly behind these headers.
  for (std::uint32_t v : {w, h})
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
  b.insert(b.end(),
           {1, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  return b;
}
// Puts number and text into one string so that a test can compare both at once. An exception other
// than Failure is not caught here and fails the calling test.
std::string load_failure(const std::vector<std::uint8_t>& bytes) {
  try {
    load_picture_bytes(bytes);
  } catch (const Failure& f) {
    return std::to_string(f.number()) + " " + f.description();
  }
  return "loaded";
}
}  // namespace

TEST(Pictures, APictureLargerThanTheLimitIsRefusedWithItsSize) {
  // The limit is 8192 x 8192 = 67108864 pixels, and 9000 x 9000 is 81000000. Only headers are
  // passed in, so the refusal must come from the stated size and not from reading the pixels.
  EXPECT_EQ(load_failure(bmp_header(9000, 9000)),
            "481 Das Bild ist zu groß: 9000 x 9000 Pixel (höchstens 67108864 Pixel)");
  EXPECT_EQ(load_failure(bmp_header(8192, 8193)),
            "481 Das Bild ist zu groß: 8192 x 8193 Pixel (höchstens 67108864 Pixel)")
      << "one row past 8192 x 8192 is too much";
  EXPECT_EQ(load_failure(bmp_header(64, 64)), "loaded")
      << "a picture whose rows are cut short still loads";
}

TEST(Pictures, BmpLoadsTopRowFirst) {
  // A 2 × 2 24-bit BMP: file header, info header, bottom row then top row (padded to 8 bytes).
  std::vector<std::uint8_t> bmp = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2,
                                   0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0,
                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0,
                                   0, 0,                             // bottom:
                                                                     // blue,
                                                                     // green
                                   0, 0, 255, 255, 255, 255, 0, 0};  // top: red, white
  // Each row holds 2 x 3 = 6 bytes and is padded to 8. The bottom row comes first in the file, so
  // blue and green have to appear at y = 1.
  PictureRef pic = load_picture_bytes(bmp);
  ASSERT_EQ(pic->Width(), 2);
  EXPECT_EQ(pic->at(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(pic->at(1, 0), RGB(255, 255, 255));
  EXPECT_EQ(pic->at(0, 1), RGB(0, 0, 255));
  EXPECT_EQ(pic->at(1, 1), RGB(0, 255, 0));
}

// Operations with arbitrary arguments, from a fixed seed: none may crash, and every pixel
// stays a plain colour (no system-colour bit, no stray high byte).
TEST(Surface, ArbitraryOperationsStayInsideAndKeepPlainColours) {
  std::uint32_t seed = 12345;
  // The multiplication wraps in unsigned arithmetic, which is well defined. After the shift the
  // result lies between 0 and 16777215, so it is never negative and can be used with % as an
  // index.
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>(seed >> 8);
  };
  // About a third of the values lie far away, between -4194304 and 12582911. The others run from
  // -10 to 29 and so fall on or just around the 23 x 17 surface, where clipping at the edges is
  // exercised.
  auto coord = [&] {
    int v = next();
    return v % 3 == 0 ? v - (1 << 22) : v % 40 - 10;
  };
  Surface s(23, 17);
  // All 32 bits are set, so a high byte copied from the picture into the surface would be noticed
  // by the check at the end.
  Picture pic(3, 2, 0xFFFFFFFF);
  std::vector<std::uint8_t> bits(size_t(12) * 3, 0xFF);
  BitmapInfoHeader header;
  header.biWidth = 3;
  header.biHeight = 3;
  const char* texts[] = {
      "&", "&&&", "a b  c\r\n\rd", "\xF0\x9F\x98\x80 \xE4", "Wiederholen Abbrechen OK", ""};
  for (int i = 0; i < 3000; ++i) {
    // Odd rounds set the top bit and so ask for a system colour with an arbitrary index. As 7 is
    // odd, every kind of operation meets both sorts of colour.
    s.SetForeColor(static_cast<Color>(next()) | (i % 2 ? 0x80000000u : 0));
    switch (i % 7) {
      case 0: s.Line(coord(), coord(), coord(), coord()); break;
      case 1: s.RoundRect(coord(), coord(), coord(), coord(), next() % 9, next() % 9); break;
      case 2:
        s.PaintPicture(pic, float(coord()), float(coord()), float(coord()), float(coord()),
                       RasterOp::MergePaint);
        break;
      case 3:
        // The remainder keeps its sign in C++, so the source position runs from -3 to 3 and the
        // source size from -4 to 4. Empty, reversed and partly outside source areas all occur for
        // the 3 x 3 bitmap.
        s.StretchDIBits(coord(), coord(), coord(), coord(), coord() % 4, coord() % 4, coord() % 5,
                        coord() % 5, bits.data(), header);
        break;
      case 4: {
        Rect rc{coord(), coord(), coord(), coord()};
        s.DrawTextA(texts[next() % 6], rc, (i / 7) % 2 ? 17u : 0x410u);
        break;
      }
      case 5:
        s.CurrentX = float(coord());
        s.CurrentY = float(coord());
        s.Print(texts[next() % 6]);
        break;
      case 6: s.PSet(coord(), coord()); break;
    }
  }
  for (Color c : s.pixels())
    ASSERT_EQ(c & 0xFF000000u, 0u) << "a pixel holds more than an RGB colour";
}

// ---------------------------------------------------------------- rows stored on demand
// A surface stores its rows only as far down as something was drawn; every way of reading it
// must still show BackColor below.

namespace {

// Every pixel through each way of reading a surface: pixel, GetPixel, pixels, to_picture and
// take_picture must agree; returns the pixels row by row. pixels() and take_picture are read
// from copies, so that the surface itself keeps its rows as they are stored.
std::vector<Color> read_all(const Surface& s) {
  const int w = s.ScaleWidth(), h = s.ScaleHeight();
  std::vector<Color> by_pixel, by_get;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      by_pixel.push_back(s.pixel(x, y));
      by_get.push_back(s.GetPixel(x, y));
    }
  const Picture pic = s.to_picture();
  // EXPECT is used throughout because ASSERT returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_EQ(pic.Width(), w);
  EXPECT_EQ(pic.Height(), h);
  EXPECT_EQ(pic.pixels(), by_pixel) << "to_picture differs from pixel()";
  EXPECT_EQ(by_get, by_pixel) << "GetPixel differs from pixel()";
  const Surface copy = s;
  EXPECT_EQ(copy.pixels(), by_pixel) << "pixels() differs from pixel()";
  // take_picture empties the surface it is called on, so it needs a copy of its own. That copy
  // must have size zero afterwards.
  Surface given = s;
  const Picture handed = given.take_picture();
  EXPECT_EQ(handed.Width(), w);
  EXPECT_EQ(handed.Height(), h);
  EXPECT_EQ(handed.pixels(), by_pixel) << "take_picture differs from pixel()";
  EXPECT_EQ(given.ScaleWidth(), 0) << "the surface keeps pixels it handed over";
  EXPECT_EQ(given.ScaleHeight(), 0);
  return by_pixel;
}

// The rows from `from_row` down read `c` everywhere, through every reader.
void expect_rows_are(const Surface& s, int from_row, Color c) {
  // ASSERT leaves only this helper, at the first wrong pixel, so one mistake does not print
  // thousands of lines. The calling test carries on after it.
  const std::vector<Color> all = read_all(s);
  for (int y = from_row; y < s.ScaleHeight(); ++y)
    for (int x = 0; x < s.ScaleWidth(); ++x)
      ASSERT_EQ(all[size_t(y) * size_t(s.ScaleWidth()) + size_t(x)], c)
          << "pixel (" << x << "," << y << ")";
}

}  // namespace

TEST(SurfaceRows, ASurfaceDrawnNearItsTopReadsBackColorBelow) {
  Surface s = paper(120, 700);
  s.SetFont(make_font("Tahoma", 8.25));
  s.SetForeColor(kInk);
  s.PSet(3, 2);
  s.fill_rect(Rect{10, 0, 30, 8}, kButtonFace);
  s.CurrentY = 10;
  s.Print("Äg|");
  Rect rc{0, 30, 120, 60};
  s.DrawTextA("&Wiederholen", rc, DT_CENTER | DT_WORDBREAK);
  EXPECT_EQ(s.GetPixel(3, 2), kInk);
  EXPECT_EQ(s.pixel(10, 7), kButtonFace);
  // The bottom row is exclusive, so 10 to 30 and 30 to 60 check the printed text and the text of
  // DrawTextA separately.
  auto drawn_between = [&](int top, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < 120; ++x)
        if (s.pixel(x, y) != kPaper) return true;
    return false;
  };
  EXPECT_TRUE(drawn_between(10, 30)) << "the printed text is missing";
  EXPECT_TRUE(drawn_between(30, 60)) << "the text of DrawTextA is missing";
  // Row 60 is the exclusive bottom of the DrawTextA rectangle, the lowest thing drawn. From there
  // to row 699 the rows must read as paper.
  expect_rows_are(s, 60, kPaper);
  EXPECT_EQ(s.GetPixel(0, 700), 0xFFFFFFFFu) << "below the surface is still outside";
}

TEST(SurfaceRows, DrawingFarDownFillsTheRowsBetweenWithBackColor) {
  struct Case {
    const char* what;
    std::function<void(Surface&)> draw;
    int x, y;
  };
  Picture dot(1, 1, kInk);
  std::vector<std::uint8_t> bits = {0x74, 0x3C, 0x00,
                                    0x00};  // one pixel (0,60,116) as blue, green, red, padded
  BitmapInfoHeader header;
  header.biWidth = 1;
  header.biHeight = 1;
  // Each case puts ink at (7,290) through a different operation. The steep line starts at row 500,
  // below the surface, and runs up to the excluded row 289, so after clipping it covers rows 290
  // to 299 and must leave everything above untouched.
  const Case cases[] = {
      {"PSet", [](Surface& s) { s.PSet(7, 290, kInk); }, 7, 290},
      {"Line", [](Surface& s) { s.Line(7, 290, 8, 290, kInk); }, 7, 290},
      {"steep Line", [](Surface& s) { s.Line(7, 500, 7, 289, kInk); }, 7, 290},
      {"fill_rect",
       [](Surface& s) {
         s.fill_rect(Rect{7, 290, 8, 291}, kInk);
       },
       7, 290},
      {"PaintPicture", [&](Surface& s) { s.PaintPicture(dot, 7, 290); }, 7, 290},
      {"StretchDIBits",
       [&](Surface& s) { s.StretchDIBits(7, 290, 1, 1, 0, 0, 1, 1, bits.data(), header); }, 7, 290},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Surface s = paper(20, 300);
    // Drawing in row 0 first leaves a gap of rows 1 to 289 between it and the new drawing. These
    // are the rows checked below.
    s.PSet(0, 0, kInk);
    c.draw(s);
    EXPECT_EQ(s.pixel(c.x, c.y), kInk);
    std::vector<Color> all = read_all(s);
    for (int y = 1; y < 290; ++y)
      for (int x = 0; x < 20; ++x)
        ASSERT_EQ(all[size_t(y) * 20 + size_t(x)], kPaper) << "(" << x << "," << y << ")";
  }
}

TEST(SurfaceRows, ClsAndANewBackColorReachEveryRow) {
  // Runs once with only the top rows stored and once with all of them, because clearing must work
  // in both states.
  for (bool all_read_before : {false, true}) {
    SCOPED_TRACE(all_read_before ? "all pixels read before" : "only the top drawn");
    Surface s = paper(30, 400);
    s.PSet(1, 1, kInk);
    if (all_read_before) (void)s.pixels();
    s.Cls();
    expect_rows_are(s, 0, kPaper);
    s.PSet(2, 200, kInk);
    // Setting a back colour also wipes the drawing: the ink at (2,200) must be gone, not just the
    // paper around it.
    s.SetBackColor(kButtonFace);
    expect_rows_are(s, 0, kButtonFace);
    s.PSet(1, 1, kInk);
    s.SetBackColor(0x80000005);  // the window colour, white
    expect_rows_are(s, 0, kPaper);
  }
}

TEST(SurfaceRows, BlitFromRowsNotStoredCopiesTheSourceBackColor) {
  Surface src = paper(10, 50);
  src.PSet(1, 1, kInk);
  // With equal back colours it would be tempting to skip the source rows that are not stored. The
  // line at row 40 shows that they must still be copied, since the source's paper has to cover it
  // between columns 5 and 14.
  for (Color dst_back : {kButtonFace, kPaper}) {
    SCOPED_TRACE(dst_back == kPaper ? "same back colour" : "other back colour");
    Surface dst(20, 80);
    dst.SetBackColor(dst_back);
    dst.Line(0, 40, 20, 40, kInk);  // drawn where the source's rows are not stored
    dst.blit(src, 5, 5);
    const std::vector<Color> all = read_all(dst);
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 20; ++x) {
        // The 10 x 50 source placed at (5,5) covers columns 5 to 14 and rows 5 to 54, and its ink
        // at (1,1) lands on (6,6).
        const bool inside = x >= 5 && x < 15 && y >= 5 && y < 55;
        const Color want = (x == 6 && y == 6) ? kInk : inside ? kPaper : y == 40 ? kInk : dst_back;
        ASSERT_EQ(all[size_t(y) * 20 + size_t(x)], want) << "(" << x << "," << y << ")";
      }
  }
}

TEST(SurfaceRows, ResizingKeepsHiddenDrawingAndBackColorBelow) {
  Surface s = paper(30, 200);
  s.PSet(25, 5, kInk);
  s.PSet(2, 150, kInk);
  // (25,5) is hidden by the width and (2,150) by the height, so columns and rows are both tested
  // for being kept.
  s.resize(10, 20);  // hides both
  s.PSet(1, 3, kInk);
  // Growing only part of the way leaves row 150 hidden. Drawing at row 100 must not disturb it.
  s.resize(10, 120);
  s.PSet(9, 100, kInk);
  s.resize(30, 300);
  EXPECT_EQ(inked(s, kInk), (std::set<std::pair<int, int>>{{25, 5}, {2, 150}, {1, 3}, {9, 100}}));
  expect_rows_are(s, 151, kPaper);
  s.resize(30, 2);
  s.Cls();
  // The ink at rows 3, 5, 100 and 150 was out of sight when Cls ran, and none of it may come back.
  s.resize(30, 300);
  expect_rows_are(s, 0, kPaper);
}

// The same operations give the same pixels whether the surface has stored all its rows or
// only those drawn on.
TEST(SurfaceRows, StoringRowsLateChangesNoPixel) {
  std::uint32_t seed = 777;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>(seed >> 8);
  };
  // Gives values from -10 to range + 9, so for a range of 23 they run from -10 to 32 and reach
  // past both edges.
  auto coord = [&](int range) { return next() % (range + 20) - 10; };
  Surface lazy(23, 60), stored(23, 60);
  (void)stored.pixels();
  lazy.SetFont(make_font("Tahoma", 8.25));
  stored.SetFont(make_font("Tahoma", 8.25));
  // Only the top rows of this source are drawn on, and its back colour differs from the one the
  // two surfaces start with, so a blit that missed the lower rows would show.
  Surface src(9, 40);
  src.SetBackColor(kPaper);
  src.PSet(2, 2, kInk);
  Picture pic(3, 2, 0x336699);
  std::vector<std::uint8_t> bits(size_t(12) * 3, 0x5A);
  BitmapInfoHeader header;
  header.biWidth = 3;
  header.biHeight = 3;
  const char* texts[] = {"&Ja", "a b  c\r\n\rgy", "Äpfel", ""};
  const Color backs[] = {kPaper, 0x8000000F, kInk};
  for (int i = 0; i < 600; ++i) {
    // All values are drawn before the inner loop, and equally many for each kind of operation, so
    // both surfaces receive identical calls and the sequence does not depend on the operation
    // chosen.
    const int op = next() % 12;
    const Color fore = static_cast<Color>(next()) & 0xFFFFFF;
    const int a = coord(23), b = coord(60), c = coord(23), d = coord(60), e = next();
    // Negative positions keep their sign under %, so the picture is also drawn with negative and
    // zero sizes.
    const float w = float(a % 23), h = float(b % 23);
    for (Surface* s : {&lazy, &stored}) {
      s->SetForeColor(fore);
      switch (op) {
        case 0: s->Line(a, b, c, d); break;
        case 1: s->RoundRect(a, b, c, d, 5, 5); break;
        case 2:
          s->PaintPicture(pic, float(a), float(b), w, h,
                          e % 2 ? RasterOp::SrcAnd : RasterOp::SrcCopy);
          break;
        case 3: s->StretchDIBits(a, b, c, d, 0, 0, 3, 3, bits.data(), header); break;
        case 4: {
          Rect rc{a, b, a + 20, b + 40};
          s->DrawTextA(texts[e % 4], rc, DT_CENTER | DT_WORDBREAK);
          break;
        }
        case 5:
          s->CurrentX = float(a);
          s->CurrentY = float(b);
          s->Print(texts[e % 4]);
          break;
        case 6: s->PSet(a, b); break;
        // Half of the fills use the back colour itself, which is also what rows not stored read
        // as. Such a fill must still cover any ink already there.
        case 7: s->fill_rect(Rect{a, b, c, d}, e % 2 ? s->BackColor() : fore); break;
        case 8: s->blit(src, a, b); break;
        case 9: s->draw_text(a, b, texts[e % 4], *make_font("Tahoma", 11), fore); break;
        case 10:
          // Clears the surface in half of these rounds and does nothing in the others, so that
          // drawings can build up between two clearings.
          if (e % 4 == 0) s->SetBackColor(backs[e % 3]);
          else if (e % 4 == 1) s->Cls();
          break;
        // Widths run from 5 to 34 and heights from 5 to 74. Dividing by 30 first takes the height
        // from another part of the number than the width.
        case 11: s->resize(5 + e % 30, 5 + (e / 30) % 70); break;
      }
    }
    (void)stored.pixels();  // every row stored again
    // read_all works on copies where reading would store rows, so comparing after every operation
    // does not turn the lazy surface into a fully stored one.
    ASSERT_EQ(read_all(lazy), read_all(stored))
        << "after operation " << i << " (kind " << op << ")";
  }
}

// Memory for a surface that cannot be had is error 7 through the error path; the surface stays
// one that can be drawn on (it once kept its row count with its buffer gone, and the next line
// wrote into nothing). The address space is limited in a child process of its own.
TEST(SurfaceMemory, AFailedAllocationIsErrorSevenAndTheSurfaceStaysDrawable) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit allows";
#else
  // The limit applies to a whole process, so it is set in the child, where it cannot starve the
  // test runner. The child reports through its exit status alone.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Surface s(1000, 1000);
    s.fill_rect({0, 0, 1000, 1000}, 0x0000FF);  // every row stored: 4 MB
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    // Only the soft limit is lowered below, so the process may raise it back to this saved value
    // without special rights.
    const rlimit unlimited = limit;
    std::size_t in_use = 0;
    // The first field of statm is the size of the process's address space in pages, hence the
    // multiplication by the page size below.
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%zu", &in_use) != 1) in_use = 0;
      std::fclose(f);
    }
    // Leaves 1 MB above what is in use now, too little for the new buffer of 999 x 1000 x 4 bytes,
    // about 4 MB.
    limit.rlim_cur = in_use * std::size_t(::sysconf(_SC_PAGESIZE)) + (1u << 20);
    ::setrlimit(RLIMIT_AS, &limit);
    int number = 0;
    try {
      s.resize(999, 1000);  // a new buffer of 4 MB, the old one kept: no room for it
    } catch (const Failure& f) {
      number = f.number();
    } catch (...) {
      number = -1;
    }
    ::setrlimit(RLIMIT_AS, &unlimited);
    // Runs with the old limit restored, so whatever memory drawing needs can be had and only the
    // state left by the failed resize is put to the test.
    s.Line(0, 500, 999, 500, 0x00FF00);
    const bool drawn = s.GetPixel(10, 500) == 0x00FF00 || number != 7;
    ::_exit(number == 7 && drawn ? 0 : 10 + (number < 0 ? 0 : 1));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child that crashes ends by a signal rather than by _exit, so the crash shows up here as a
  // failed check and the other tests still run.
  ASSERT_TRUE(WIFEXITED(status)) << "the surface crashed after the failed allocation (signal "
                                 << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ")";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: not error 7; 11: error 7, but nothing drawn after";
#endif
}
