// The display scale: from the environment and the X resource Xft.dpi, and pictures and window
// surfaces enlarged by it pixel for pixel.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/scale.h"
#include "host/sdl/sdl_present.h"
#include "host/x11/x11_hints.h"

namespace {

using vl::Color;
using vl::Picture;

// A picture whose every pixel differs from its neighbours.
Picture numbered(int w, int h) {
  // The colour grows by 0x010203 per pixel, row by row, from 0x010203 at the top left to 0x0F1E2D
  // at the end of a 5 x 3 picture. Up to 85 pixels no colour byte overflows into the next.
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.set(x, y, Color(0x010203 * (y * w + x + 1)));
  return p;
}

// Fractional desktops: 120, 144 and 168 dpi are 1.25, 1.5 and 1.75 (they were 1, 2 and 2 while
// the scale was a whole number).
TEST(DisplayScale, DotsPerInchGiveQuarterSteps) {
  struct Row {
    double dpi;
    double scale;
  };
  for (Row r :
       {Row{96, 1}, Row{72, 1}, Row{120, 1.25}, Row{143.9, 1.5}, Row{144, 1.5}, Row{168, 1.75},
        Row{192, 2}, Row{239, 2.5}, Row{288, 3}, Row{336, 3.5}, Row{384, 4}, Row{480, 4}})
    EXPECT_EQ(vl::host::x11::scale_for_dpi(r.dpi), r.scale) << r.dpi << " dpi";
}

// A box pixel covers the device pixels from device_coord(v) up to device_coord(v + 1), at
// least one, and every one of them maps back to it.
TEST(DisplayScale, DevicePixelsMapBackToTheirBoxPixel) {
  for (int q = vl::kDeviceQuarters; q <= vl::kMaxDeviceQuarters; ++q)
    for (long long v = -40; v < 200; ++v) {
      const long long from = vl::device_coord(v, q), to = vl::device_coord(v + 1, q);
      ASSERT_GE(to - from, 1) << q << " " << v;
      ASSERT_LE(to - from, (q + 3) / 4) << q << " " << v;
      for (long long d = from; d < to; ++d) ASSERT_EQ(vl::box_coord(d, q), v) << q << " " << d;
    }
}

TEST(DisplayScale, XftDpiIsReadFromTheResourceString) {
  using vl::host::x11::xft_dpi;
  EXPECT_EQ(xft_dpi("Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n"), 192.0);
  EXPECT_EQ(xft_dpi("Xft.dpi: 144.5"), 144.5);
  EXPECT_EQ(xft_dpi("Xcursor.size:\t24\n"), std::nullopt);
  EXPECT_EQ(xft_dpi("MyXft.dpi:\t192\n"), std::nullopt);  // another resource's name ending alike
  EXPECT_EQ(xft_dpi("Xft.dpi:\tgross\n"), std::nullopt);
  EXPECT_EQ(xft_dpi(""), std::nullopt);
}

// VL_SCALE takes quarter steps (1.5 was refused while scales were whole); GDK_SCALE stays a
// whole number, as GTK reads it.
TEST(DisplayScale, VlScaleBeforeGdkScaleInQuarterSteps) {
  struct Row {
    const char* vl;
    const char* gdk;
    double scale;
  };
  for (Row r : {Row{"2", "3", 2}, Row{nullptr, "3", 3}, Row{"", "2", 2}, Row{"1.5", nullptr, 1.5},
                Row{"1.75", "3", 1.75}, Row{"1.3", nullptr, 1.25}, Row{"1,5", "2", 2},
                Row{nullptr, "1.5", 0}, Row{"0", nullptr, 0}, Row{"0.5", nullptr, 0},
                Row{"9", nullptr, 4}, Row{"x", "2", 2}, Row{nullptr, nullptr, 0}}) {
    if (r.vl) setenv("VL_SCALE", r.vl, 1);
    else unsetenv("VL_SCALE");
    if (r.gdk) setenv("GDK_SCALE", r.gdk, 1);
    else unsetenv("GDK_SCALE");
    EXPECT_EQ(vl::host::scale_from_environment(), r.scale)
        << "VL_SCALE=" << (r.vl ? r.vl : "(unset)") << " GDK_SCALE=" << (r.gdk ? r.gdk : "(unset)");
  }
  unsetenv("VL_SCALE");
  unsetenv("GDK_SCALE");
}

TEST(DisplayScale, APictureIsEnlargedPixelForPixel) {
  const Picture p = numbered(5, 3);
  for (int k : {2, 3, 4}) {
    const Picture big = vl::host::scale_picture(p, k);
    ASSERT_EQ(big.Width(), 5 * k);
    ASSERT_EQ(big.Height(), 3 * k);
    // Each source pixel fills a k by k square: with k = 3, the target pixel (7, 4) shows the
    // source pixel (2, 1).
    for (int y = 0; y < 3 * k; ++y)
      for (int x = 0; x < 5 * k; ++x)
        ASSERT_EQ(big.at(x, y), p.at(x / k, y / k)) << k << ": " << x << "," << y;
  }
  EXPECT_EQ(vl::host::scale_picture(p, 1).pixels(), p.pixels());
}

// The surface's pixel at (x, y) as &H00BBGGRR.
Color surface_pixel(SDL_Surface* s, int x, int y) {
  // The pitch is in bytes and may include padding, so rows are stepped by pitch / 4 for pixels of
  // four bytes.
  const Uint32 px = static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(px, s->format, &r, &g, &b);
  return Color(r | (g << 8) | (b << 16));
}

TEST(DisplayScale, ASurfaceGetsSquaresOfTheChangedAreaOnly) {
  const Picture p = numbered(6, 4);
  constexpr int k = 3;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 6 * k, 4 * k, 32, SDL_PIXELFORMAT_XRGB8888);
  ASSERT_NE(s, nullptr);
  // The low byte of every colour in the picture is a multiple of 3, so none equals this fill.
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 1, 2, 3));
  const Color untouched = surface_pixel(s, 0, 0);
  // Right and bottom are exclusive: source columns 1 to 3 and rows 1 to 2 cover surface columns 3
  // to 11 and rows 3 to 8.
  vl::host::copy_to_surface(p, {1, 1, 4, 3}, *s, k);
  for (int y = 0; y < 4 * k; ++y)
    for (int x = 0; x < 6 * k; ++x) {
      const bool inside = x >= 1 * k && x < 4 * k && y >= 1 * k && y < 3 * k;
      ASSERT_EQ(surface_pixel(s, x, y), inside ? p.at(x / k, y / k) : untouched) << x << "," << y;
    }
  SDL_FreeSurface(s);
}

}  // namespace

// WM_NAME of a title: Latin-1 bytes typed STRING where every character has one (tab and
// newline included), else the UTF-8 bytes typed UTF8_STRING.
TEST(X11Title, WmNameIsLatinOneWhereTheTitleFits) {
  using vl::host::x11::wm_name;
  struct Case {
    const char* title;
    bool utf8;
    std::string bytes;
  };
  const Case cases[] = {
      {"Zähler", false, "Z\xE4hler"},
      {"ÿ\tA\nB", false, "\xFF\tA\nB"},
      {"", false, ""},
      {"Preis 5 €", true, "Preis 5 €"},  // U+20AC has no Latin-1 code
      {"Ā", true, "Ā"},                  // U+0100, the first beyond Latin-1
      {"a\rb", true, "a\rb"},            // a carriage return is no STRING character
      {"x\u0085y", true, "x\u0085y"},    // nor a C1 control
  };
  for (const Case& c : cases) {
    const auto name = wm_name(c.title);
    EXPECT_EQ(name.utf8, c.utf8) << c.title;
    EXPECT_EQ(name.bytes, c.bytes) << c.title;
  }
}
