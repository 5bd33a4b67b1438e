// The option button's images. The three masks are fixed pixel art. The glyphs are drawn by
// sampling each pixel 8 × 8 times against a ring of diameter 13 (and, for the hot look, an
// orange ring inside it), so the circles come out anti-aliased; the dots are fixed pixel art
// laid on top. Wherever a glyph's mask leaves the background, the glyph is white.
#include "controls/option_glyphs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string_view>

#include "host/failure.h"

namespace vl {
namespace {

using Art = std::array<std::string_view, kOptionGlyphSize>;

// '#' black (drawn), '.' white (background).
constexpr Art kDiscMask = {
    "....#####....", "..#########..", ".###########.", ".###########.", "#############",
    "#############", "#############", "#############", "#############", ".###########.",
    ".###########.", "..#########..", "....#####....",
};
constexpr Art kRingMask = {
    "...#######...", ".###########.", ".###.....###.", "###.......###", "##.........##",
    "##.........##", "##.........##", "##.........##", "##.........##", "###.......###",
    ".###.....###.", ".###########.", "...#######...",
};
constexpr Art kRingDotMask = {
    "...#######...", ".###########.", ".###.....###.", "###.......###", "##..#####..##",
    "##..#####..##", "##..#####..##", "##..#####..##", "##..#####..##", "###.......###",
    ".###.....###.", ".###########.", "...#######...",
};

// The dots over the 5 × 5 square at rows and columns 4 to 8. Green: 'h' highlight, 'c' core
// (a diagonal gradient), 's' shade, '.' leaves the interior. Grey: 'e' corner, 'g' edge,
// 'i' inner.
constexpr int kDotFirst = 4;
constexpr int kDotSize = 5;
constexpr std::array<std::string_view, kDotSize> kGreenDot = {
    ".hcc.", "hcccc", "ccccc", "ccccs", ".ccs.",
};
constexpr std::array<std::string_view, kDotSize> kGreyDot = {
    "eggge", "giiig", "giiig", "giiig", "eggge",
};

constexpr Color kWhite = 0xFFFFFF;  // (255,255,255)
constexpr Color kBlack = 0x000000;
constexpr Color kRingBlue = 0x845221;        // (33,82,132)
constexpr Color kRingBeigeFrom = 0xD5E5E8;   // (232,229,213)
constexpr Color kRingBeigeTo = 0xBBC9CB;     // (203,201,187)
constexpr Color kHotFrom = 0x9CDEFF;         // (255,222,156)
constexpr Color kHotTo = 0x39BDFF;           // (255,189,57)
constexpr Color kCream = 0xDEEFF7;           // (247,239,222)
constexpr Color kGreenHighlight = 0x52D652;  // (82,214,82)
constexpr Color kGreenCoreFrom = 0x39C642;   // (66,198,57)
constexpr Color kGreenCoreTo = 0x21A521;     // (33,165,33)
constexpr Color kGreenShade = 0x109410;      // (16,148,16)
constexpr Color kGreyInner = 0xB5BFC0;       // (192,191,181)
constexpr Color kGreyEdge = 0xC1CED0;        // (208,206,193)
constexpr Color kGreyCorner = 0xD0DFE2;      // (226,223,208)
// Where a drawn pixel is only partly covered by the ring, the rest of it is blended with the
// button face colour (236,233,216), the background the box gives its option buttons unless
// told otherwise; the mask itself can only be all or nothing.
constexpr Color kAssumedBackground = 0xD8E9EC;

enum class Ring { Blue, Beige };
enum class Fill { Gradient, HotRing, Transparent };
enum class Dot { None, Green, Grey };

struct OptionGlyphDesign {
  Ring ring;
  Fill fill;
  Color fill_from, fill_to;  // diagonal gradient (Gradient), or the centre colour (HotRing)
  Dot dot;
  int mask;
};

using enum Ring;
using enum Fill;
using enum Dot;

constexpr std::array<OptionGlyphDesign, 8> kDesigns = {{
    {Beige, Transparent, kWhite, kWhite, None, kOptionMaskRing},  // 0 disabled
    {Blue, Gradient, 0xADB7B7, 0xDBEBED, None,
     kOptionMaskDisc},  // 1 pressed (183,183,173)..(237,235,219)
    {Blue, Gradient, 0xADB7B7, 0xDBEBED, Green, kOptionMaskDisc},  // 2 pressed, set
    {Blue, HotRing, kCream, kCream, None, kOptionMaskDisc},        // 3 hot
    {Blue, Gradient, 0xDEDEDE, kWhite, None, kOptionMaskDisc},     // 4 normal (222,222,222)..white
    {Blue, HotRing, kCream, kCream, Green, kOptionMaskDisc},       // 5 hot, set
    {Blue, Gradient, 0xDEDEDE, kWhite, Green, kOptionMaskDisc},    // 6 normal, set
    {Beige, Transparent, kWhite, kWhite, Grey, kOptionMaskRingDot},  // 7 disabled, set
}};

// Geometry in pixel units; pixel (x, y) covers [x, x + 1) × [y, y + 1).
constexpr double kCentre = 6.5;
constexpr double kOuterRadius = 6.5;      // diameter 13
constexpr double kRingInnerRadius = 5.2;  // the ring is about 1.3 pixels wide
constexpr double kHotRingWidth = 2.0;
constexpr double kFillFirst = kCentre - kRingInnerRadius;  // the interior's bounding square
constexpr double kFillLast = kCentre + kRingInnerRadius;
constexpr int kSamplesPerAxis = 8;

struct Rgb {
  double r = 0, g = 0, b = 0;
};

Rgb rgb_of(Color c) { return {double(red_of(c)), double(green_of(c)), double(blue_of(c))}; }

Rgb mix(Color a, Color b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  const Rgb p = rgb_of(a), q = rgb_of(b);
  return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t};
}

// Diagonal position of a point across [first, last]²: 0 at the top left, 1 at the bottom right.
double diagonal(double x, double y, double first, double last) {
  return ((x - first) + (y - first)) / (2 * (last - first));
}

Rgb sample(const OptionGlyphDesign& d, double x, double y) {
  const double r = std::hypot(x - kCentre, y - kCentre);
  if (r > kOuterRadius) return rgb_of(kAssumedBackground);
  if (r > kRingInnerRadius) {
    if (d.ring == Blue) return rgb_of(kRingBlue);
    return mix(kRingBeigeFrom, kRingBeigeTo, diagonal(x, y, 0, kOptionGlyphSize));
  }
  const double t = diagonal(x, y, kFillFirst, kFillLast);
  switch (d.fill) {
    case Transparent: return rgb_of(kAssumedBackground);
    case HotRing:
      return r > kRingInnerRadius - kHotRingWidth ? mix(kHotFrom, kHotTo, t) : rgb_of(d.fill_from);
    case Gradient: break;
  }
  return mix(d.fill_from, d.fill_to, t);
}

int to_channel(double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); }

Color sampled_pixel(const OptionGlyphDesign& d, int x, int y) {
  Rgb sum;
  for (int j = 0; j < kSamplesPerAxis; ++j)
    for (int i = 0; i < kSamplesPerAxis; ++i) {
      const Rgb s = sample(d, x + (i + 0.5) / kSamplesPerAxis, y + (j + 0.5) / kSamplesPerAxis);
      sum.r += s.r;
      sum.g += s.g;
      sum.b += s.b;
    }
  constexpr double n = kSamplesPerAxis * kSamplesPerAxis;
  return RGB(to_channel(sum.r / n), to_channel(sum.g / n), to_channel(sum.b / n));
}

const Art& mask_art(int mask) {
  if (mask == kOptionMaskRing) return kRingMask;
  if (mask == kOptionMaskRingDot) return kRingDotMask;
  return kDiscMask;
}

bool drawn(const Art& art, int x, int y) {
  return art[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#';
}

Picture draw_mask(const Art& art) {
  Picture picture(kOptionGlyphSize, kOptionGlyphSize, kWhite);
  for (int y = 0; y < kOptionGlyphSize; ++y)
    for (int x = 0; x < kOptionGlyphSize; ++x)
      if (drawn(art, x, y)) picture.set(x, y, kBlack);
  return picture;
}

Color green_dot_pixel(char code, int dx, int dy) {
  switch (code) {
    case 'h': return kGreenHighlight;
    case 's': return kGreenShade;
    default: break;
  }
  const Rgb c = mix(kGreenCoreFrom, kGreenCoreTo, (dx + dy) / double(2 * (kDotSize - 1)));
  return RGB(to_channel(c.r), to_channel(c.g), to_channel(c.b));
}

Color grey_dot_pixel(char code) {
  if (code == 'i') return kGreyInner;
  if (code == 'g') return kGreyEdge;
  return kGreyCorner;
}

void draw_dot(Picture& picture, Dot dot) {
  if (dot == None) return;
  const auto& art = dot == Green ? kGreenDot : kGreyDot;
  for (int dy = 0; dy < kDotSize; ++dy)
    for (int dx = 0; dx < kDotSize; ++dx) {
      const char code = art[static_cast<std::size_t>(dy)][static_cast<std::size_t>(dx)];
      if (code == '.') continue;
      const Color c = dot == Green ? green_dot_pixel(code, dx, dy) : grey_dot_pixel(code);
      picture.set(kDotFirst + dx, kDotFirst + dy, c);
    }
}

Picture draw_glyph(const OptionGlyphDesign& design) {
  const Art& mask = mask_art(design.mask);
  Picture picture(kOptionGlyphSize, kOptionGlyphSize, kWhite);
  for (int y = 0; y < kOptionGlyphSize; ++y)
    for (int x = 0; x < kOptionGlyphSize; ++x)
      if (drawn(mask, x, y)) picture.set(x, y, sampled_pixel(design, x, y));
  draw_dot(picture, design.dot);
  return picture;
}

// ---- The geometry at any size. (u, v) are box pixels, continuous; box pixel k spans
// [k, k + 1), `scale` pixels to a box pixel.

constexpr double kRingHoleRadius = 4.75;  // the disabled ring's mask leaves this much inside
constexpr double kDotCentre = kDotFirst + kDotSize / 2.0;
constexpr double kDotRadius = 2.6;       // the green dot: its 5 × 5 square with the corners off
constexpr double kDotRimDiagonal = 2.5;  // highlight and shade along the dot's rim

bool mask_at(int mask, double u, double v) {
  const double r = std::hypot(u - kCentre, v - kCentre);
  if (r > kOuterRadius) return false;
  if (mask == kOptionMaskDisc) return true;
  const bool in_dot =
      u >= kDotFirst && u < kDotFirst + kDotSize && v >= kDotFirst && v < kDotFirst + kDotSize;
  return r > kRingHoleRadius || (mask == kOptionMaskRingDot && in_dot);
}

Color sampled_at(const OptionGlyphDesign& d, double u, double v, double scale) {
  constexpr int n = kSamplesPerAxis / 2;  // a pixel is smaller at a larger size
  Rgb sum;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const Rgb s =
          sample(d, u + (i + 0.5 - n / 2.0) / n / scale, v + (j + 0.5 - n / 2.0) / n / scale);
      sum.r += s.r;
      sum.g += s.g;
      sum.b += s.b;
    }
  return RGB(to_channel(sum.r / (n * n)), to_channel(sum.g / (n * n)), to_channel(sum.b / (n * n)));
}

// The dot's colour at (u, v), or nothing where it leaves the glyph's own colour.
std::optional<Color> dot_at(Dot dot, double u, double v, double scale) {
  const double du = u - kDotCentre, dv = v - kDotCentre;
  const bool in_square = std::abs(du) < kDotSize / 2.0 && std::abs(dv) < kDotSize / 2.0;
  if (dot == None || !in_square) return std::nullopt;
  if (dot == Grey) {
    const double edge = kDotSize / 2.0 - std::max(1.0, 1.0 * std::lround(scale)) / scale;
    const bool across = std::abs(du) >= edge, down = std::abs(dv) >= edge;
    return across && down ? kGreyCorner : across || down ? kGreyEdge : kGreyInner;
  }
  if (std::hypot(du, dv) > kDotRadius) return std::nullopt;
  if (du + dv <= -kDotRimDiagonal) return kGreenHighlight;
  if (du + dv >= kDotRimDiagonal) return kGreenShade;
  const Rgb c =
      mix(kGreenCoreFrom, kGreenCoreTo, (du + dv + kDotSize - 1) / (2.0 * (kDotSize - 1)));
  return RGB(to_channel(c.r), to_channel(c.g), to_channel(c.b));
}

// The eleven images, each made when it is first asked for: sampling a glyph costs more than a
// box's whole composition, and a box shows only few of them.
class OptionImageSet {
 public:
  const Picture& at(int index) {
    const auto i = static_cast<std::size_t>(index);
    std::call_once(m_made[i], [&] { m_images[i] = make(index); });
    return m_images[i];
  }

 private:
  static Picture make(int index) {
    if (index == kOptionMaskDisc) return draw_mask(kDiscMask);
    if (index == kOptionMaskRing) return draw_mask(kRingMask);
    if (index == kOptionMaskRingDot) return draw_mask(kRingDotMask);
    return draw_glyph(kDesigns[static_cast<std::size_t>(index)]);
  }
  std::array<std::once_flag, kOptionImageCount> m_made;
  std::array<Picture, kOptionImageCount> m_images;
};

OptionImageSet& image_set() {
  static OptionImageSet set;
  return set;
}

}  // namespace

const Picture& option_glyph(int index) {
  if (index < 0 || index >= kOptionImageCount) raise(err::SubscriptOutOfRange);
  return image_set().at(index);
}

Picture option_glyph_at(int index, int size) {
  if (index < 0 || index >= kOptionImageCount) raise(err::SubscriptOutOfRange);
  size = std::max(size, kOptionGlyphSize);
  const double scale = double(size) / kOptionGlyphSize;
  const bool is_mask = index >= kOptionMaskDisc;
  const OptionGlyphDesign* d = is_mask ? nullptr : &kDesigns[static_cast<std::size_t>(index)];
  const int mask = is_mask ? index : d->mask;
  Picture picture(size, size, kWhite);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double u = (x + 0.5) / scale, v = (y + 0.5) / scale;
      if (!mask_at(mask, u, v)) continue;
      if (is_mask) {
        picture.set(x, y, kBlack);
        continue;
      }
      const std::optional<Color> dot = dot_at(d->dot, u, v, scale);
      picture.set(x, y, dot ? *dot : sampled_at(*d, u, v, scale));
    }
  return picture;
}

}  // namespace vl
