// DrawGradient: a two-colour gradient computed on a small 24-bit bitmap and stretched onto the
// rectangle by the surface, so the cost grows with one side of the rectangle only.
#include "controls/gradient.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "services/error_trap.h"

namespace vl {

namespace {

// A vertical gradient is computed four pixels wide; each column covers a quarter of the width.
constexpr int kVerticalBitmapWidth = 4;
constexpr int kBytesPerPixel = 3;

// One single-precision accumulator per channel, as the face colours were tuned with.
struct Channels {
  float red = 0, green = 0, blue = 0;
};

Channels channels_of(Color c) {
  return {static_cast<float>(red_of(c)), static_cast<float>(green_of(c)),
          static_cast<float>(blue_of(c))};
}

// The step per pixel: the difference divided by each divisor in turn, in double precision,
// and kept in single precision.
Channels step_of(Color from, Color to, double divisor, double second_divisor = 1.0) {
  auto step = [=](int a, int b) {
    return static_cast<float>(double(b - a) / divisor / second_divisor);
  };
  return {step(red_of(from), red_of(to)), step(green_of(from), green_of(to)),
          step(blue_of(from), blue_of(to))};
}

// Halves go to the even neighbour under the default rounding mode.
std::uint8_t to_byte(float value) {
  float rounded = std::nearbyint(value);
  return static_cast<std::uint8_t>(rounded < 0 ? 0 : rounded > 255 ? 255 : rounded);
}

// Writes `count` pixels blue, green, red from `out`, adding the step after each.
void write_run(std::uint8_t* out, int count, Channels& acc, const Channels& step) {
  for (int i = 0; i < count; ++i, out += kBytesPerPixel) {
    out[0] = to_byte(acc.blue);
    out[1] = to_byte(acc.green);
    out[2] = to_byte(acc.red);
    acc.red += step.red;
    acc.green += step.green;
    acc.blue += step.blue;
  }
}

void require_extent(int extent) {
  if (extent == 0) raise(err::DivisionByZero);  // a gradient over no rows has no step
  if (extent < 0) raise(err::InvalidCall);
}

// One row of `steps` pixels (the rectangle's width), stretched down the rectangle.
void fill_horizontal(Surface& hdc, const Rect& r, Color colour1, Color colour2, int steps) {
  const std::size_t stride = (std::size_t(steps) * kBytesPerPixel + 3) / 4 * 4;
  std::vector<std::uint8_t> bits(stride, 0);
  Channels acc = channels_of(colour1);
  write_run(bits.data(), steps, acc, step_of(colour1, colour2, steps));
  BitmapInfoHeader header;
  header.biWidth = steps;
  header.biHeight = 1;
  hdc.StretchDIBits(r.left, r.top, r.width(), r.height(), 0, 0, steps, 1, bits.data(), header);
}

// Four pixels per row of `steps` rows (the rectangle's height), rows bottom-up; the pixels are
// stepped in memory order, so the colour also climbs across each row.
void fill_vertical(Surface& hdc, const Rect& r, Color colour1, Color colour2, int steps) {
  const std::size_t pixels = std::size_t(kVerticalBitmapWidth) * std::size_t(steps);
  std::vector<std::uint8_t> bits(pixels * kBytesPerPixel);
  Channels acc = channels_of(colour1);
  write_run(bits.data(), static_cast<int>(pixels), acc,
            step_of(colour1, colour2, steps, kVerticalBitmapWidth));
  BitmapInfoHeader header;
  header.biWidth = kVerticalBitmapWidth;
  header.biHeight = steps;
  hdc.StretchDIBits(r.left, r.top, r.width(), r.height(), 0, 0, kVerticalBitmapWidth, steps,
                    bits.data(), header);
}

// The box pixels step once per box pixel; a device raster gets a step per device pixel.
void fill(Surface& hdc, const Rect& r, Color colour1, Color colour2, bool vertical) {
  require_extent(vertical ? r.height() : r.width());
  auto draw = vertical ? fill_vertical : fill_horizontal;
  const int box_steps = vertical ? r.height() : r.width();
  const DrawLayers wanted = hdc.layers();
  if (!hdc.has_device_raster() || wanted == DrawLayers::Box)
    return draw(hdc, r, colour1, colour2, box_steps);
  if (wanted == DrawLayers::Both) {
    OnlyLayers box(hdc, DrawLayers::Box);
    draw(hdc, r, colour1, colour2, box_steps);
  }
  const int steps = vertical ? hdc.device_span(r.top, r.bottom) : hdc.device_span(r.left, r.right);
  if (steps <= 0) return;
  OnlyLayers device(hdc, DrawLayers::Device);
  draw(hdc, r, colour1, colour2, steps);
}

}  // namespace

void DrawGradient(Surface& hdc, const Rect& rectangle, Color colour1, Color colour2,
                  int direction) {
  Trap t{"basMsgInput", Kind::Module, "DrawGradient"};
  const Rect r = rectangle;
  t([&] {
    if (direction == kGradientHorizontal || direction == kGradientVertical)
      fill(hdc, r, colour1, colour2, direction == kGradientVertical);
  });
}

}  // namespace vl
