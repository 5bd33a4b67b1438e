// The `cmdChoose` symbols. The check box and the option button are the controls' own normal
// glyphs of a set element; the text field is pixel art; the stopwatch is drawn from distance
// functions, sampled 8 × 8 times per pixel against the button face.
#include "designtime/symbols.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <utility>

#include "controls/check_glyphs.h"
#include "controls/option_glyphs.h"
#include "host/failure.h"

namespace vl {
namespace {

// Colours are written blue, green, red from the high byte down, so red is the low byte: in
// 0xD8E9EC it is EC, 236.
constexpr Color kFace = 0xD8E9EC;  // (236,233,216) button face
constexpr Color kWhite = 0xFFFFFF;
constexpr Color kBlack = 0x000000;
constexpr Color kFieldBorder = 0xB99D7F;  // (127,157,185) border of a text field

constexpr int kFieldSize = 17;
constexpr int kWatchWidth = 17;
constexpr int kWatchHeight = 21;

// 'B' border, 'w' field, 'k' text and caret, '.' button face: "ab" and a caret in a field.
constexpr std::array<std::string_view, kFieldSize> kTextField = {
    ".................", ".................", ".................", "BBBBBBBBBBBBBBBBB",
    "BwwwwwwwwwwwwwwwB", "BwwwwwwkwwwwwkwwB", "BwwwwwwkwwwwwkwwB", "BwwkkwwkkkwwwkwwB",
    "BwwwwkwkwwkwwkwwB", "BwwkkkwkwwkwwkwwB", "BwkwwkwkwwkwwkwwB", "BwwkkkwkkkwwwkwwB",
    "BwwwwwwwwwwwwwwwB", "BBBBBBBBBBBBBBBBB", ".................", ".................",
    ".................",
};

Color field_colour(char code) {
  switch (code) {
    case 'B': return kFieldBorder;
    case 'w': return kWhite;
    case 'k': return kBlack;
    // Takes '.' and every character without a case of its own.
    default: return kFace;
  }
}

// Indexes the art without a bounds check, so kTextField must keep 17 rows of 17 characters.
Picture draw_text_field() {
  Picture p(kFieldSize, kFieldSize, kFace);
  for (int y = 0; y < kFieldSize; ++y)
    for (int x = 0; x < kFieldSize; ++x)
      p.set(x, y,
            field_colour(kTextField[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]));
  return p;
}

// The text field at another size: each pixel of the art on the device pixels it covers.
Picture enlarge_text_field(int width, int height) {
  const Picture art = draw_text_field();
  Picture p(width, height, kFace);
  // Integer division picks the nearest art pixel to the left and above. At width 34, x = 0 and 1
  // read column 0 and x = 33 reads 33 * 17 / 34 = 16, so the index stays below 17.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.set(x, y, art.at(x * kFieldSize / width, y * kFieldSize / height));
  return p;
}

Picture draw_check_box() { return check_glyph(1); }

// The option button as it shows on a face-coloured form: mask, then glyph.
Picture compose_option_button(const Picture& glyph, const Picture& mask) {
  Picture p(glyph.Width(), glyph.Height(), kFace);
  // The loop runs over the glyph's size, so the mask must be at least as large. Where the mask is
  // not black the face colour stays.
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x)
      if (mask.at(x, y) == kBlack) p.set(x, y, glyph.at(x, y));
  return p;
}

Picture draw_option_button() {
  return compose_option_button(option_glyph(6), option_glyph(kOptionMaskDisc));
}

// ---- Stopwatch ---------------------------------------------------------------------------

struct Rgb {
  // Fractions, because draw_stopwatch adds up 64 samples per channel and rounds only the mean.
  double r = 0, g = 0, b = 0;
};
Rgb rgb(Color c) { return {double(red_of(c)), double(green_of(c)), double(blue_of(c))}; }
Rgb mix(Rgb a, Rgb b, double t) {
  // The dial's gradient runs past 1 at its lower right edge; without the clamp it would get darker
  // than its end colour.
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Projects the point on the line from a to b and holds it between the two ends, which gives
// strokes round caps. The ends must differ, or the division is 0 / 0.
double segment_distance(double px, double py, double ax, double ay, double bx, double by) {
  const double vx = bx - ax, vy = by - ay;
  const double t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
  return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

// In units of the 17 × 21 design, y growing downwards. The case spans y 4.1 to 20.9, which leaves
// the top free for the crown.
constexpr double kCaseX = 8.5, kCaseY = 12.5, kCaseRadius = 8.4, kRimWidth = 1.4;
constexpr Color kMetalDark = 0x3C3C3C;   // (60,60,60)
constexpr Color kMetalLight = 0x7A7A7A;  // (122,122,122)
constexpr Color kDialShade = 0xE1E1E1;   // (225,225,225)
constexpr Color kHand = 0x202020;        // (32,32,32)
constexpr Color kSecondHand = 0x0000C8;  // (200,0,0)

// The first hit wins, so the order of the tests is the stacking order: rim, hour marks, second
// hand, then the upright hand with its hub, and the dial last. The red hand therefore runs over
// the hub.
Rgb watch_case(double x, double y, double r) {
  if (r > kCaseRadius - kRimWidth) return mix(rgb(kMetalLight), rgb(kMetalDark), (y - 4) / 17);
  const double dial_x = x - kCaseX, dial_y = y - kCaseY;
  for (auto [tx, ty] : {std::pair{0.0, -1.0}, {1.0, 0.0}, {0.0, 1.0}, {-1.0, 0.0}})  // hour marks
    if (segment_distance(dial_x, dial_y, tx * 5.0, ty * 5.0, tx * 6.4, ty * 6.4) < 0.5)
      return rgb(kHand);
  if (segment_distance(x, y, kCaseX, kCaseY, kCaseX + 3.6, kCaseY) < 0.45) return rgb(kSecondHand);
  if (segment_distance(x, y, kCaseX, kCaseY, kCaseX, kCaseY - 5.2) < 0.6 || r < 0.9)
    return rgb(kHand);
  return mix(rgb(kWhite), rgb(kDialShade), (x + y - 8) / 18);
}

Rgb watch_sample(double x, double y) {
  const double r = std::hypot(x - kCaseX, y - kCaseY);
  // The case is tested first and hides the inner ends of the stem and the side button. Both reach
  // into it, the stem down to y = 4.8, so no gap shows.
  if (r <= kCaseRadius) return watch_case(x, y, r);
  const bool crown = segment_distance(x, y, 6.9, 1.2, 10.1, 1.2) < 1.0 ||
                     (x > 7.6 && x < 9.4 && y > 1.5 && y < 4.8);
  const bool side_button = segment_distance(x, y, 13.7, 5.5, 14.8, 4.4) < 0.9;
  if (crown || side_button) return mix(rgb(kMetalLight), rgb(kMetalDark), y / 6);
  return rgb(kFace);
}

// The stopwatch at width × height pixels (its design is 17 × 21).
Picture draw_stopwatch(int width = kWatchWidth, int height = kWatchHeight) {
  constexpr int kSamplesPerAxis = 8;
  constexpr double kSamples = kSamplesPerAxis * kSamplesPerAxis;
  auto channel = [](double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); };
  // Design units per pixel, separately for each axis: 34 × 42 gives 0.5 for both, another ratio
  // stretches the watch.
  const double sx = double(kWatchWidth) / width, sy = double(kWatchHeight) / height;
  Picture p(width, height, kFace);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Rgb sum;
      for (int j = 0; j < kSamplesPerAxis; ++j)
        for (int i = 0; i < kSamplesPerAxis; ++i) {
          // Samples sit at the centres of an 8 × 8 grid, from 0.0625 to 0.9375 within the pixel. A
          // pixel half on the rim gets 32 samples of metal and 32 of face, which smooths the edge.
          const Rgb s = watch_sample((x + (i + 0.5) / kSamplesPerAxis) * sx,
                                     (y + (j + 0.5) / kSamplesPerAxis) * sy);
          sum = {sum.r + s.r, sum.g + s.g, sum.b + s.b};
        }
      p.set(x, y,
            RGB(channel(sum.r / kSamples), channel(sum.g / kSamples), channel(sum.b / kSamples)));
    }
  return p;
}

class SymbolSet {
 public:
  // The order is the button index and must match the cases of choose_symbol_at.
  SymbolSet()
      : m_symbols{draw_check_box(), draw_option_button(), draw_text_field(), draw_stopwatch()} {}
  const Picture& at(int index) const { return m_symbols[static_cast<std::size_t>(index)]; }

 private:
  std::array<Picture, kChooseSymbolCount> m_symbols;
};

// Built on the first call, all four symbols together; references into the set stay valid until the
// program ends.
const SymbolSet& symbol_set() {
  static const SymbolSet set;
  return set;
}

}  // namespace

const Picture& choose_symbol(int index) {
  // SymbolSet::at does not check its index, so this must come first.
  if (index < 0 || index >= kChooseSymbolCount) raise(err::SubscriptOutOfRange);
  return symbol_set().at(index);
}

Picture choose_symbol_at(int index, int width, int height) {
  // Also rejects a bad index, so the default case below can only be 3.
  const Picture& own = choose_symbol(index);
  if (width == own.Width() && height == own.Height()) return own;
  switch (index) {
    // These glyphs take one size, so the shorter side decides: 26 × 20 asks for 20.
    case 0: return check_glyph_at(1, std::min(width, height));
    case 1: {
      const int size = std::min(width, height);
      return compose_option_button(option_glyph_at(6, size),
                                   option_glyph_at(kOptionMaskDisc, size));
    }
    case 2: return enlarge_text_field(width, height);
    default: return draw_stopwatch(width, height);
  }
}

}  // namespace vl
