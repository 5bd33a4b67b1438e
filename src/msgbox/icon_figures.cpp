// The built-in icons drawn from distance functions at any size: each figure is an outline
// band around a filled shape with a soft gradient and a glossy highlight, with its symbol on
// top, designed on a 32 × 32 grid. Every pixel is sampled 8 × 8 times; a pixel belongs to the
// figure when at least half of its samples fall inside, and its colour is the mean of those
// inside samples only. So the figure is smoothed within (outline against fill, symbol against
// fill) while its edge against the outside stays sharp: the mask is all or nothing, and the
// outside stays exactly white. At 32 pixels this is the table the library keeps
// (builtin_icon_art.inc, printed by tools/icon_art.cpp); a device scale draws it larger.
#include "msgbox/icon_figures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

#include "host/failure.h"

namespace vl {
namespace {

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kBlack = 0x000000;
constexpr int kSamplesPerAxis = 8;

// ---- Colours and shapes ------------------------------------------------------------------

struct Rgb {
  double r = 0, g = 0, b = 0;
};

constexpr Rgb rgb(Color c) { return {double(red_of(c)), double(green_of(c)), double(blue_of(c))}; }

Rgb mix(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

int to_channel(double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); }

struct Point {
  double x, y;
};

double length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

// Signed distances: negative inside, positive outside, in pixels.
double circle(Point p, Point c, double radius) { return length(p.x - c.x, p.y - c.y) - radius; }

double segment_distance(Point p, Point a, Point b) {
  const double vx = b.x - a.x, vy = b.y - a.y;
  const double t =
      std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
  return length(p.x - (a.x + t * vx), p.y - (a.y + t * vy));
}

double capsule(Point p, Point a, Point b, double half_width) {
  return segment_distance(p, a, b) - half_width;
}

// First-order distance to an ellipse: exact on its edge, which is where the outline needs it.
double ellipse(Point p, Point c, double rx, double ry) {
  const double dx = p.x - c.x, dy = p.y - c.y;
  const double f = (dx * dx) / (rx * rx) + (dy * dy) / (ry * ry) - 1.0;
  const double gradient = 2.0 * length(dx / (rx * rx), dy / (ry * ry));
  return gradient > 1e-9 ? f / gradient : -std::min(rx, ry);
}

double cross(Point o, Point a, Point b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double triangle(Point p, Point a, Point b, Point c) {
  const double d =
      std::min({segment_distance(p, a, b), segment_distance(p, b, c), segment_distance(p, c, a)});
  const double s1 = cross(a, b, p), s2 = cross(b, c, p), s3 = cross(c, a, p);
  const bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
  return inside ? -d : d;
}

// ---- Figures -----------------------------------------------------------------------------

// What one sample of a figure sees: outside, or inside with a colour.
struct Sample {
  bool inside = false;
  Rgb colour;
};

constexpr double kOutlineWidth = 1.2;

// A gloss in the upper part of a figure: white, strongest at its centre, gone at its edge.
Rgb with_gloss(Rgb base, Point p, Point centre, double rx, double ry, double strength) {
  const double dx = (p.x - centre.x) / rx, dy = (p.y - centre.y) / ry;
  const double falloff = 1.0 - (dx * dx + dy * dy);
  return falloff > 0 ? mix(base, rgb(kWhite), strength * falloff) : base;
}

// Body colour of a figure whose edge is `d` away: the outline band, or the fill.
Sample body(double d, Rgb outline, Rgb fill) {
  if (d > 0) return {};
  return {true, d > -kOutlineWidth ? outline : fill};
}

Sample critical(Point p) {
  constexpr Point kCentre{16, 16};
  const double edge = circle(p, kCentre, 14.6);
  const Sample s = body(edge, rgb(0x000080) /* (128,0,0) */,
                        mix(rgb(0x6078FF) /* (255,120,96) */, rgb(0x0814CE) /* (206,20,8) */,
                            length(p.x - 11, p.y - 9.5) / 20.0));
  if (!s.inside) return s;
  Rgb c = s.colour;
  if (edge < -kOutlineWidth) c = with_gloss(c, p, {16, 9.5}, 10.5, 6.5, 0.45);
  auto x_shape = [](Point q) {
    return std::min(capsule(q, {10.6, 10.6}, {21.4, 21.4}, 2.2),
                    capsule(q, {21.4, 10.6}, {10.6, 21.4}, 2.2));
  };
  if (x_shape(p) < 0)
    return {true, mix(rgb(kWhite), rgb(0xE0E0E8) /* (232,224,224) */, (p.y - 10) / 12)};
  if (x_shape({p.x - 0.8, p.y - 1.0}) < 0)
    c = mix(c, rgb(0x000090), 0.6);  // soft shadow of the cross
  return {true, c};
}

double bubble_edge(Point p) {
  return std::min(ellipse(p, {16, 13.5}, 14.6, 11.6),
                  triangle(p, {8, 19}, {15, 23.5}, {4.2, 30.6}));
}

Sample bubble(Point p) {
  const Sample s = body(bubble_edge(p), rgb(0x946A52) /* (82,106,148) */,
                        mix(rgb(kWhite), rgb(0xEED6C8) /* (200,214,238) */, (p.y - 4) / 24));
  if (!s.inside) return s;
  return {true, with_gloss(s.colour, p, {14, 7.5}, 11, 5, 0.6)};
}

Rgb symbol_blue(Point p) {
  return mix(rgb(0xFF6E28) /* (40,110,255) */, rgb(0xAA2800) /* (0,40,170) */, (p.y - 5) / 18);
}

double question_mark(Point p) {
  constexpr Point kArcCentre{16, 10.5};
  constexpr double kRadius = 3.8, kHalfWidth = 1.75;
  const double dx = p.x - kArcCentre.x, dy = p.y - kArcCentre.y;
  // The arc runs from the left over the top down to 45 degrees below the right.
  const bool on_arc = dy <= 0 || (dx > 0 && dy < dx);
  const Point left{kArcCentre.x - kRadius, kArcCentre.y};
  const Point end{kArcCentre.x + kRadius * 0.70710678, kArcCentre.y + kRadius * 0.70710678};
  const double arc = on_arc ? std::abs(length(dx, dy) - kRadius) - kHalfWidth
                            : std::min(circle(p, left, kHalfWidth), circle(p, end, kHalfWidth));
  const double stem = std::min(capsule(p, end, {16, 15.8}, kHalfWidth),
                               capsule(p, {16, 15.8}, {16, 17.0}, kHalfWidth));
  return std::min({arc, stem, circle(p, {16, 21}, 1.95)});
}

Sample question(Point p) {
  const Sample s = bubble(p);
  if (s.inside && question_mark(p) < 0) return {true, symbol_blue(p)};
  return s;
}

double letter_i(Point p) {
  const double dot = circle(p, {16, 7.3}, 2.2);
  const double stem = capsule(p, {16, 12.0}, {16, 19.6}, 2.0);
  const double foot = capsule(p, {13.2, 20.4}, {18.8, 20.4}, 1.05);
  const double serif = capsule(p, {13.6, 11.6}, {16, 11.6}, 1.05);
  return std::min({dot, stem, foot, serif});
}

Sample information(Point p) {
  const Sample s = bubble(p);
  if (s.inside && letter_i(p) < 0) return {true, symbol_blue(p)};
  return s;
}

double exclamation_mark(Point p) {
  // A bar that narrows downwards, and a dot.
  const double t = std::clamp((p.y - 10.0) / 10.0, 0.0, 1.0);
  const double bar = segment_distance(p, {16, 10}, {16, 20}) - (2.25 - 0.75 * t);
  return std::min(bar, circle(p, {16, 24}, 1.95));
}

Sample exclamation(Point p) {
  const double edge = triangle(p, {16, 3.6}, {29.2, 27.4}, {2.8, 27.4}) - 1.6;  // rounded corners
  Sample s =
      body(edge, rgb(0x006496) /* (150,100,0) */,
           mix(rgb(0x96F5FF) /* (255,245,150) */, rgb(0x00BEF5) /* (245,190,0) */, (p.y - 6) / 20));
  if (!s.inside) return s;
  if (edge < -kOutlineWidth) s.colour = with_gloss(s.colour, p, {16, 12}, 7, 8, 0.4);
  if (exclamation_mark(p) < 0) return {true, mix(rgb(0x303030), rgb(kBlack), (p.y - 10) / 14)};
  return s;
}

// ---- Rendering ---------------------------------------------------------------------------

using Figure = Sample (*)(Point);

IconImages render(Figure figure, int size) {
  IconImages out{Picture(size, size, kWhite), Picture(size, size, kWhite)};
  constexpr int kSamples = kSamplesPerAxis * kSamplesPerAxis;
  const double grid = double(kIconSize) / size;  // design units per pixel
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Rgb sum;
      int inside = 0;
      for (int j = 0; j < kSamplesPerAxis; ++j)
        for (int i = 0; i < kSamplesPerAxis; ++i) {
          const Sample s = figure(
              {(x + (i + 0.5) / kSamplesPerAxis) * grid, (y + (j + 0.5) / kSamplesPerAxis) * grid});
          if (!s.inside) continue;
          ++inside;
          sum = {sum.r + s.colour.r, sum.g + s.colour.g, sum.b + s.colour.b};
        }
      if (2 * inside < kSamples) continue;
      out.picture.set(
          x, y,
          RGB(to_channel(sum.r / inside), to_channel(sum.g / inside), to_channel(sum.b / inside)));
      out.mask.set(x, y, kBlack);
    }
  return out;
}

constexpr std::array<Figure, 4> kFigures = {critical, question, exclamation, information};

}  // namespace

IconImages draw_icon_figure(int index, int size) {
  if (index < kIconCritical || index > kIconInformation) raise(err::SubscriptOutOfRange);
  return render(kFigures[std::size_t(index - 1)], std::max(size, 1));
}

const IconImages& icon_figure(int index, int size) {
  static std::mutex lock;
  static std::map<std::pair<int, int>, IconImages> drawn;
  const std::lock_guard<std::mutex> hold(lock);
  auto it = drawn.find({index, size});
  if (it == drawn.end())
    it = drawn.emplace(std::pair{index, size}, draw_icon_figure(index, size)).first;
  return it->second;
}

}  // namespace vl
