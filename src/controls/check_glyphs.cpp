// The check box's glyphs, drawn from a table of designs: a one-pixel frame, an 11 × 11 interior
// (a diagonal gradient, or for the hot look a two-pixel orange ring around a flat centre) and
// a mark in the 7 × 7 area at rows and columns 3 to 9 (the check mark or a full square).
#include "controls/check_glyphs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "host/failure.h"

namespace vl {
namespace {

constexpr int kLast = kCheckGlyphSize - 1;  // index of the frame's far row and column
constexpr int kMarkFirst = 3;               // the mark area spans rows and columns 3 to 9
constexpr int kMarkLast = 9;
constexpr int kRingInnerFirst = 3;  // the hot ring covers rows and columns 1–2 and 10–11
constexpr int kRingInnerLast = 9;

// The check mark over the mark area, row 3 at the top, column 3 at the left.
constexpr std::array<std::string_view, 7> kCheckMark = {
    "......#",  // row 3: column 9
    ".....##",  // row 4: columns 8–9
    "#...###",  // row 5: columns 3, 7–9
    "##.###.",  // row 6: columns 3–4, 6–8
    "#####..",  // row 7: columns 3–7
    ".###...",  // row 8: columns 4–6
    "..#....",  // row 9: column 5
};

enum class Mark { None, Check, Square };
enum class Interior { Gradient, HotRing };

struct CheckGlyphDesign {
  Color frame;
  Interior interior;
  Color interior_from, interior_to;  // diagonal gradient, top left to bottom right
  Color ring_centre;                 // flat colour inside the hot ring
  Mark mark;
  Color mark_from, mark_to;  // diagonal gradient over the mark area
};

constexpr Color kFrame = 0x845218;          // (24,82,132)
constexpr Color kFrameDisabled = 0xBDCECE;  // (206,206,189)
constexpr Color kWhite = 0xFFFFFF;          // (255,255,255)
constexpr Color kGreen = 0x21A521;          // (33,165,33)
constexpr Color kOrangeFrom = 0xC6EFFF;     // (255,239,198)
constexpr Color kOrangeTo = 0x31B5FF;       // (255,181,49)

using enum Mark;
using enum Interior;

constexpr Color kNormalFrom = 0xD6DEDE;         // (222,222,214)
constexpr Color kCheckedFrom = 0xDEE7E7;        // (231,231,222)
constexpr Color kSquareLightFrom = 0x6BBD6B;    // (107,189,107)
constexpr Color kSquareLightTo = 0x73C673;      // (115,198,115)
constexpr Color kHotCentre = 0xE7E7E7;          // (231,231,231)
constexpr Color kHotCentreChecked = 0xF7F7F7;   // (247,247,247)
constexpr Color kPressedFrom = 0xA5B5B5;        // (181,181,165)
constexpr Color kPressedTo = 0xDEEFF7;          // (247,239,222)
constexpr Color kPressedMarkFrom = 0x187B18;    // (24,123,24)
constexpr Color kPressedMarkTo = 0x188C18;      // (24,140,24)
constexpr Color kPressedSquareFrom = 0x107318;  // (24,115,16)
constexpr Color kPressedSquareTo = 0x189418;    // (24,148,24)

constexpr std::array<CheckGlyphDesign, kCheckGlyphCount> kDesigns = {{
    // frame        interior  from          to          ring centre        mark    from to
    {kFrame, Gradient, kNormalFrom, kWhite, 0, None, 0, 0},              // 0 normal
    {kFrame, Gradient, kCheckedFrom, kWhite, 0, Check, kGreen, kGreen},  // 1
    {kFrame, Gradient, kCheckedFrom, kWhite, 0, Square, kSquareLightFrom, kSquareLightTo},  // 2
    {kFrame, HotRing, kOrangeFrom, kOrangeTo, kHotCentre, None, 0, 0},                      // 3 hot
    {kFrame, HotRing, kOrangeFrom, kOrangeTo, kHotCentreChecked, Check, kGreen, kGreen},    // 4
    {kFrame, HotRing, kOrangeFrom, kOrangeTo, kHotCentreChecked, Square, kGreen, kGreen},   // 5
    {kFrame, Gradient, kPressedFrom, kPressedTo, 0, None, 0, 0},  // 6 pressed
    {kFrame, Gradient, kPressedFrom, kPressedTo, 0, Check, kPressedMarkFrom, kPressedMarkTo},  // 7
    {kFrame, Gradient, kPressedFrom, kPressedTo, 0, Square, kPressedSquareFrom,
     kPressedSquareTo},                                         // 8
    {kFrameDisabled, Gradient, kWhite, kWhite, 0, None, 0, 0},  // 9 disabled
    {kFrameDisabled, Gradient, kWhite, kWhite, 0, Check, kFrameDisabled, kFrameDisabled},   // 10
    {kFrameDisabled, Gradient, kWhite, kWhite, 0, Square, kFrameDisabled, kFrameDisabled},  // 11
}};

int mix_channel(int a, int b, int num, int den) {
  return (a * (den - num) + b * num + den / 2) / den;
}

// The colour num/den of the way from a to b, each channel rounded to the nearest step.
Color mix(Color a, Color b, int num, int den) {
  return RGB(mix_channel(red_of(a), red_of(b), num, den),
             mix_channel(green_of(a), green_of(b), num, den),
             mix_channel(blue_of(a), blue_of(b), num, den));
}

// Diagonal gradient over the square [first, last]²: `from` at its top-left pixel, `to` at
// its bottom-right pixel.
Color diagonal(Color from, Color to, int x, int y, int first, int last) {
  return mix(from, to, (x - first) + (y - first), 2 * (last - first));
}

bool in_mark_area(int x, int y) {
  return x >= kMarkFirst && x <= kMarkLast && y >= kMarkFirst && y <= kMarkLast;
}

bool is_check_pixel(int x, int y) {
  if (!in_mark_area(x, y)) return false;
  return kCheckMark[static_cast<std::size_t>(y - kMarkFirst)]
                   [static_cast<std::size_t>(x - kMarkFirst)] == '#';
}

Color interior_colour(const CheckGlyphDesign& d, int x, int y) {
  const bool inside_ring =
      x >= kRingInnerFirst && x <= kRingInnerLast && y >= kRingInnerFirst && y <= kRingInnerLast;
  if (d.interior == HotRing && inside_ring) return d.ring_centre;
  return diagonal(d.interior_from, d.interior_to, x, y, 1, kLast - 1);
}

Color glyph_pixel(const CheckGlyphDesign& d, int x, int y) {
  if (x == 0 || y == 0 || x == kLast || y == kLast) return d.frame;
  const bool marked =
      (d.mark == Check && is_check_pixel(x, y)) || (d.mark == Square && in_mark_area(x, y));
  if (marked) return diagonal(d.mark_from, d.mark_to, x, y, kMarkFirst, kMarkLast);
  return interior_colour(d, x, y);
}

Picture draw_glyph(const CheckGlyphDesign& design) {
  Picture picture(kCheckGlyphSize, kCheckGlyphSize);
  for (int y = 0; y < kCheckGlyphSize; ++y)
    for (int x = 0; x < kCheckGlyphSize; ++x) picture.set(x, y, glyph_pixel(design, x, y));
  return picture;
}

// ---- The design at any size. Coordinates are box pixels, continuous: box pixel k spans
// [k, k + 1), so sampling at pixel centres gives back the table above.

Color mix_at(Color a, Color b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto ch = [t](int p, int q) { return static_cast<int>(std::lround(p + (q - p) * t)); };
  return RGB(ch(red_of(a), red_of(b)), ch(green_of(a), green_of(b)), ch(blue_of(a), blue_of(b)));
}

// The diagonal gradient over the pixel centres of [first, last]², at the point (u, v).
Color diagonal_at(Color from, Color to, double u, double v, int first, int last) {
  return mix_at(from, to, ((u - 0.5 - first) + (v - 0.5 - first)) / (2.0 * (last - first)));
}

bool in_mark_area_at(double u, double v) {
  return u >= kMarkFirst && u < kMarkLast + 1 && v >= kMarkFirst && v < kMarkLast + 1;
}

// The check mark as two strokes three pixels high: down from column 3 to column 5, whose top
// is at row 7, and up from there to column 9.
constexpr double kCheckStroke = 3;
constexpr double kCheckValley = 5.5;  // the centre of the lowest column
constexpr double kCheckValleyTop = 7;

bool in_check_at(double u, double v) {
  if (!in_mark_area_at(u, v)) return false;
  const double top = kCheckValleyTop - std::abs(u - kCheckValley);
  return v >= top && v < top + kCheckStroke;
}

Color glyph_pixel_at(const CheckGlyphDesign& d, double u, double v) {
  const bool marked =
      (d.mark == Check && in_check_at(u, v)) || (d.mark == Square && in_mark_area_at(u, v));
  if (marked) return diagonal_at(d.mark_from, d.mark_to, u, v, kMarkFirst, kMarkLast);
  const bool inside_ring = u >= kRingInnerFirst && u < kRingInnerLast + 1 && v >= kRingInnerFirst &&
                           v < kRingInnerLast + 1;
  if (d.interior == HotRing && inside_ring) return d.ring_centre;
  return diagonal_at(d.interior_from, d.interior_to, u, v, 1, kLast - 1);
}

// All twelve glyphs, drawn when the first one is asked for.
class CheckGlyphSet {
 public:
  CheckGlyphSet() {
    for (std::size_t i = 0; i < kDesigns.size(); ++i) m_glyphs[i] = draw_glyph(kDesigns[i]);
  }
  const Picture& at(int index) const { return m_glyphs[static_cast<std::size_t>(index)]; }

 private:
  std::array<Picture, kCheckGlyphCount> m_glyphs;
};

const CheckGlyphSet& glyph_set() {
  static const CheckGlyphSet set;
  return set;
}

}  // namespace

const Picture& check_glyph(int index) {
  if (index < 0 || index >= kCheckGlyphCount) raise(err::SubscriptOutOfRange);
  return glyph_set().at(index);
}

Picture check_glyph_at(int index, int size) {
  if (index < 0 || index >= kCheckGlyphCount) raise(err::SubscriptOutOfRange);
  const CheckGlyphDesign& d = kDesigns[static_cast<std::size_t>(index)];
  size = std::max(size, kCheckGlyphSize);
  const double per_pixel = double(kCheckGlyphSize) / size;  // box pixels per pixel
  const int frame = std::max(1, static_cast<int>(std::lround(1 / per_pixel)));
  Picture picture(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const bool edge = x < frame || y < frame || x >= size - frame || y >= size - frame;
      picture.set(x, y,
                  edge ? d.frame : glyph_pixel_at(d, (x + 0.5) * per_pixel, (y + 0.5) * per_pixel));
    }
  return picture;
}

}  // namespace vl
