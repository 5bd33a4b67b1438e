// Drawing at a device scale: a surface made while a scale above 1 holds draws every operation
// again at the screen's resolution, in box coordinates. Text from the face at the scaled size,
// lines as whole device pixels, gradients per device row.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "controls/gradient.h"
#include "host/drawing_surface.h"

namespace {

using vl::Color;
using vl::Picture;
using vl::Surface;

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kBlack = 0x000000;
constexpr Color kBlue = 0x743C00;

// The smallest rectangle holding every pixel that is not white, cut out.
Picture ink(const Picture& p) {
  int l = p.Width(), t = p.Height(), r = -1, b = -1;
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x)
      if (p.at(x, y) != kWhite) {
        l = std::min(l, x);
        t = std::min(t, y);
        r = std::max(r, x);
        b = std::max(b, y);
      }
  if (r < 0) return Picture();
  Picture out(r - l + 1, b - t + 1);
  for (int y = t; y <= b; ++y)
    for (int x = l; x <= r; ++x) out.set(x - l, y - t, p.at(x, y));
  return out;
}

Surface white_surface(int w, int h) {
  Surface s(w, h);
  s.SetBackColor(kWhite);
  return s;
}

TEST(DeviceRaster, AtScaleOneThereIsNone) {
  const vl::DeviceScaleScope one(1);
  Surface s = white_surface(10, 10);
  EXPECT_FALSE(s.has_device_raster());
  s.draw_text(0, 0, "Ag", *vl::make_font("Tahoma", 8.25), kBlack);
  EXPECT_EQ(s.device_picture().pixels(), s.to_picture().pixels());
}

// The glyphs at 2 are FreeType's at twice the size, pixel for pixel, whatever the box pixels.
TEST(DeviceRaster, GlyphsAtTwoAreTheFacesAtTwiceTheSize) {
  for (const char* text : {"W", "g", "ä", "&", "8", "Q", "ß"}) {
    SCOPED_TRACE(text);
    Picture scaled;
    {
      const vl::DeviceScaleScope two(2);
      Surface s = white_surface(30, 24);
      s.draw_text(3, 2, text, *vl::make_font("Tahoma", 8.25), kBlack);
      ASSERT_EQ(s.device_width(), 60);
      scaled = ink(s.device_picture());
    }
    Surface big = white_surface(60, 48);
    big.draw_text(6, 4, text, *vl::make_font("Tahoma", 16.5), kBlack);
    const Picture native = ink(big.to_picture());
    ASSERT_GT(native.Width(), 0);
    ASSERT_EQ(scaled.Width(), native.Width());
    ASSERT_EQ(scaled.Height(), native.Height());
    EXPECT_EQ(scaled.pixels(), native.pixels());
  }
}

// A line of text at 2 is no enlarged copy of the line at 1: most 2 × 2 blocks holding ink
// differ within.
TEST(DeviceRaster, TextAtTwoIsNotPixelDoubled) {
  const vl::DeviceScaleScope two(2);
  Surface s = white_surface(120, 16);
  s.draw_text(2, 1, "Wiederholen Abbrechen", *vl::make_font("Tahoma", 8.25), kBlack);
  const Picture p = s.device_picture();
  int inked = 0, mixed = 0;
  for (int y = 0; y + 1 < p.Height(); y += 2)
    for (int x = 0; x + 1 < p.Width(); x += 2) {
      const std::set<Color> block{p.at(x, y), p.at(x + 1, y), p.at(x, y + 1), p.at(x + 1, y + 1)};
      if (block.size() == 1 && *block.begin() == kWhite) continue;
      ++inked;
      mixed += block.size() > 1;
    }
  EXPECT_GT(inked, 50);
  EXPECT_GT(mixed * 2, inked) << mixed << " of " << inked;
}

// A box pixel covers whole device pixels: row y of a line at 1.5 is device rows 1.5·y to
// 1.5·(y + 1), rounded down, and the rows meet without a gap.
TEST(DeviceRaster, LinesCoverTheDevicePixelsOfTheirBoxPixels) {
  const vl::DeviceScaleScope scale(1.5);
  Surface s = white_surface(10, 10);
  ASSERT_EQ(s.device_height(), 15);
  for (int y = 0; y < 10; y += 2) s.Line(0, y, 10, y, kBlue);  // every other box row
  for (int dy = 0; dy < 15; ++dy) {
    const bool drawn = int(vl::box_coord(dy, 6)) % 2 == 0;
    for (int dx = 0; dx < 15; ++dx)
      ASSERT_EQ(s.device_pixel(dx, dy), drawn ? kBlue : kWhite) << dx << "," << dy;
  }
}

// A rounded outline at 2: edges two device pixels thick, the corner cut round, the middle
// untouched.
TEST(DeviceRaster, ARoundedOutlineIsTracedAtTheDeviceSize) {
  const vl::DeviceScaleScope two(2);
  Surface s = white_surface(30, 20);
  s.SetForeColor(kBlue);
  s.RoundRect(0, 0, 30, 20, 5, 5);
  for (int x : {20, 30, 40})
    for (int y : {0, 1, 38, 39}) EXPECT_EQ(s.device_pixel(x, y), kBlue) << x << "," << y;
  EXPECT_EQ(s.device_pixel(30, 2), kWhite) << "the top edge is more than two pixels thick";
  EXPECT_EQ(s.device_pixel(0, 20), kBlue);
  EXPECT_EQ(s.device_pixel(1, 20), kBlue);
  EXPECT_EQ(s.device_pixel(2, 20), kWhite);
  for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}})
    EXPECT_EQ(s.device_pixel(x, y), kWhite) << "the corner is not rounded: " << x << "," << y;
  EXPECT_EQ(s.device_pixel(1, 1), kBlue) << "the corner is cut off, not rounded";
  EXPECT_EQ(s.device_pixel(30, 20), kWhite);
}

// A vertical gradient at 2 steps once per device row: twice the colours of the box's rows.
TEST(DeviceRaster, AGradientStepsPerDeviceRow) {
  const vl::DeviceScaleScope two(2);
  Surface s = white_surface(8, 40);
  vl::DrawGradient(s, {0, 0, 8, 40}, 0x000000, 0xF0F0F0, vl::kGradientVertical);
  std::set<Color> box_rows, device_rows;
  for (int y = 0; y < 40; ++y) box_rows.insert(s.pixel(0, y));
  for (int y = 0; y < 80; ++y) device_rows.insert(s.device_pixel(0, y));
  EXPECT_EQ(box_rows.size(), 40u);
  EXPECT_GE(device_rows.size(), 75u) << "the device rows repeat the box rows' colours";
}

// A picture and a child surface land on the device pixels of their box rectangle.
TEST(DeviceRaster, PicturesAndChildSurfacesLandOnTheirDeviceRectangle) {
  const vl::DeviceScaleScope scale(1.5);
  Surface s = white_surface(8, 8);
  Picture p(2, 2, kBlue);
  s.PaintPicture(p, 1, 1);  // box [1, 3) is device [1, 4)
  Surface child(2, 2);
  child.SetBackColor(kBlack);
  s.blit(child, 4, 4);  // box [4, 6) is device [6, 9)
  for (int dy = 0; dy < 12; ++dy)
    for (int dx = 0; dx < 12; ++dx) {
      const bool blue = dx >= 1 && dx < 4 && dy >= 1 && dy < 4;
      const bool black = dx >= 6 && dx < 9 && dy >= 6 && dy < 9;
      ASSERT_EQ(s.device_pixel(dx, dy), blue ? kBlue : black ? kBlack : kWhite) << dx << "," << dy;
    }
}

}  // namespace
