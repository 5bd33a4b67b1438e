// The device raster of a surface made at a device scale above 1: every operation of the box
// pixels is drawn here again at the device's resolution. Coordinates stay box pixels; box
// coordinate v starts at device pixel floor(v · scale), so a box pixel covers whole device
// pixels and shapes drawn next to each other in the box meet in the device raster too.
//  - fills, pixels, horizontal and vertical lines cover the device pixels of their box pixels
//  - a slanted line is a device line as thick as a box pixel is wide (rounded, at least one)
//  - a rounded outline is traced at the device size, its corners quarter ellipses
//  - pictures and bitmaps are stretched onto their device rectangle
//  - text comes from the face at the box's pixel size times the scale (rounded down), each
//    run where the box text places it
#include <algorithm>
#include <atomic>
#include <cmath>

#include "host/drawing_surface.h"
#include "host/surface/font_engine.h"
#include "host/surface/pixel_runs.h"

namespace vl {
namespace {

using Wide = long long;

std::atomic<int> g_quarters{kDeviceQuarters};

constexpr std::uint32_t kRgbMask = 0xFFFFFF;

Color apply_op(Color dst, Color src, RasterOp op) {
  switch (op) {
    case RasterOp::MergePaint: return (dst | ~src) & kRgbMask;
    case RasterOp::SrcAnd: return dst & src & kRgbMask;
    case RasterOp::SrcCopy: break;
  }
  return src & kRgbMask;
}

// The source item under the centre of destination step d of n showing m items.
long long nearest_source(long long d, long long n, long long m) {
  return ((2 * d + 1) * m) / (2 * n);
}

Rect intersect(const Rect& a, const Rect& b) {
  return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

// Device coordinates far outside any raster, kept in range of int.
int clamp_int(long long v) { return int(std::clamp<long long>(v, -(1LL << 30), 1LL << 30)); }

bool empty(const Rect& r) { return r.left >= r.right || r.top >= r.bottom; }

}  // namespace

int device_quarters() { return g_quarters.load(std::memory_order_relaxed); }

int quarters_of(double scale) {
  if (!std::isfinite(scale) || scale < 1) return kDeviceQuarters;
  return int(
      std::clamp<long>(std::lround(scale * kDeviceQuarters), kDeviceQuarters, kMaxDeviceQuarters));
}

int set_device_scale(double scale) {
  return g_quarters.exchange(quarters_of(scale), std::memory_order_relaxed);
}

Rect Surface::device_rect(long long l, long long t, long long r, long long b) const {
  auto clamp = [](long long v, long long hi) { return int(std::clamp<long long>(v, 0, hi)); };
  const long long w = device_width(), h = device_height();
  return Rect{clamp(dv(l), w), clamp(dv(t), h), clamp(dv(r), w), clamp(dv(b), h)};
}

// The raster is as wide as the surface ever was: what a smaller size hides stays until Cls.
void Surface::dev_resize() {
  if (!has_device_raster()) return;
  const int width = device_width();
  if (width <= m_dev_stride) return;
  std::vector<Color> next = pixels_of(std::size_t(width) * std::size_t(m_dev_rows), m_back_rgb);
  for (int y = 0; y < m_dev_rows; ++y)
    std::copy_n(m_dev.begin() + std::ptrdiff_t(y) * m_dev_stride, m_dev_stride,
                next.begin() + std::ptrdiff_t(y) * width);
  m_dev = std::move(next);
  m_dev_stride = width;
}

void Surface::dev_clear() { fill_pixels(m_dev.data(), m_dev.size(), m_back_rgb); }

void Surface::dev_ensure_rows(int rows) {
  rows = std::min(rows, device_height());
  if (rows <= m_dev_rows) return;
  grow_pixels(m_dev, std::size_t(rows) * std::size_t(m_dev_stride), m_back_rgb);
  m_dev_rows = rows;
}

Color Surface::device_pixel(int x, int y) const {
  if (!has_device_raster()) return pixel(x, y);
  return y < m_dev_rows ? m_dev[std::size_t(y) * std::size_t(m_dev_stride) + std::size_t(x)]
                        : m_back_rgb;
}

Picture Surface::device_picture() const {
  if (!has_device_raster()) return to_picture();
  const int w = device_width(), h = device_height();
  Picture pic(w, h, m_back_rgb);
  for (int y = 0; y < std::min(h, m_dev_rows); ++y)
    std::copy_n(m_dev.begin() + std::ptrdiff_t(y) * m_dev_stride, w,
                pic.pixels().begin() + std::ptrdiff_t(y) * w);
  return pic;
}

void Surface::dev_fill(const Rect& r, Color rgb) {
  if (empty(r)) return;
  int bottom = r.bottom;
  if (rgb == m_back_rgb) bottom = std::min(bottom, m_dev_rows);
  else dev_ensure_rows(bottom);
  for (int y = r.top; y < bottom; ++y)
    fill_pixels(m_dev.begin() + std::ptrdiff_t(y) * m_dev_stride + r.left, size_t(r.width()), rgb);
}

// A line leaves out its last point, in the box as here.
void Surface::dev_line(int x1, int y1, int x2, int y2, Color rgb) {
  if (x1 == x2 && y1 == y2) return;
  if (y1 == y2 || x1 == x2) {
    const bool across = y1 == y2;
    const long long a = across ? x1 : y1, b = across ? x2 : y2;
    const long long from = a < b ? a : b + 1, to = a < b ? b : a + 1;
    dev_fill(across ? device_rect(from, y1, to, y1 + 1LL) : device_rect(x1, from, x1 + 1LL, to),
             rgb);
    return;
  }
  // Slanted: Bresenham's line between the device corners of the end pixels, each step as many
  // device pixels thick across the line as a box pixel is wide.
  const long long X1 = dv(x1), Y1 = dv(y1), X2 = dv(x2), Y2 = dv(y2);
  const long long dx = X2 - X1, dy = Y2 - Y1;
  const long long adx = std::llabs(dx), ady = std::llabs(dy);
  const bool x_major = adx >= ady;
  const long long steps = x_major ? adx : ady, minor = x_major ? ady : adx;
  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const int th = dev_thickness();
  const long long w = device_width(), h = device_height();
  const long long start = x_major ? X1 : Y1, limit = x_major ? w : h;
  const int dir = x_major ? sx : sy;
  long long lo = dir > 0 ? -start : start - (limit - 1), hi = dir > 0 ? limit - 1 - start : start;
  lo = std::max<long long>(lo, 0);
  hi = std::min<long long>(hi, steps - 1);
  if (lo > hi) return;
  dev_ensure_rows(int(std::clamp<long long>(std::max(Y1, Y2) + th, 0, h)));
  for (long long i = lo; i <= hi; ++i) {
    const long long m = (2 * i * minor + steps) / (2 * steps);
    const long long px = x_major ? X1 + sx * i : X1 + sx * m;
    const long long py = x_major ? Y1 + sy * m : Y1 + sy * i;
    for (int k = 0; k < th; ++k) {
      const long long qx = x_major ? px : px + k, qy = x_major ? py + k : py;
      if (qx >= 0 && qy >= 0 && qx < w && qy < m_dev_rows)
        m_dev[std::size_t(qy) * std::size_t(m_dev_stride) + std::size_t(qx)] = rgb;
    }
  }
}

// The outline traced at the device size: straight edges as thick as a box pixel is wide,
// joined by quarter rings between the ellipse of the scaled radii and one that much inside.
void Surface::dev_round_rect(int left, int top, int right, int bottom, int ew, int eh, Color rgb) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const long long L = dv(left), T = dv(top), R = dv(right), B = dv(bottom);
  const long long w = R - L, h = B - T;
  if (w <= 0 || h <= 0) return;
  const int th = dev_thickness();
  // The radii the box outline has (half the ellipse's size, within half the rectangle), scaled.
  const long long bw = Wide(right) - left, bh = Wide(bottom) - top;
  auto radius = [&](long long e, long long box_extent, long long extent) {
    const long long box = std::clamp<long long>(e / 2, 0, (box_extent - 1) / 2);
    return std::clamp<long long>((box * m_quarters + kDeviceQuarters / 2) / kDeviceQuarters, 0,
                                 (extent - 1) / 2);
  };
  const long long rx = radius(ew, bw, w), ry = radius(eh, bh, h);
  auto fill = [&](long long l, long long t, long long r, long long b) {
    const long long dw = device_width(), dh = device_height();
    auto c = [](long long v, long long hi) { return int(std::clamp<long long>(v, 0, hi)); };
    dev_fill(Rect{c(l, dw), c(t, dh), c(r, dw), c(b, dh)}, rgb);
  };
  fill(L + rx, T, R - rx, T + th);
  fill(L + rx, B - th, R - rx, B);
  fill(L, T + ry, L + th, B - ry);
  fill(R - th, T + ry, R, B - ry);
  if (rx == 0 || ry == 0) return;
  // The inner edge lies half a pixel further in than the thickness: an outline drawn just
  // inside another one with the same radii then meets it at the corners without holes.
  const double a = double(rx), b = double(ry), ai = a - th - 0.5, bi = b - th - 0.5;
  for (long long y = 0; y < ry; ++y)
    for (long long x = 0; x < rx; ++x) {
      // Distance of the pixel's centre from the corner's centre, towards the corner.
      const double u = double(rx - x) - 0.5, v = double(ry - y) - 0.5;
      if (u * u / (a * a) + v * v / (b * b) > 1) continue;
      if (ai > 0 && bi > 0 && u * u / (ai * ai) + v * v / (bi * bi) < 1) continue;
      fill(L + x, T + y, L + x + 1, T + y + 1);
      fill(R - 1 - x, T + y, R - x, T + y + 1);
      fill(L + x, B - 1 - y, L + x + 1, B - y);
      fill(R - 1 - x, B - 1 - y, R - x, B - y);
    }
}

void Surface::dev_stretch(long long x0, long long y0, long long w, long long h, bool flip_x,
                          bool flip_y, long long sw, long long sh, RasterOp op,
                          const std::function<bool(long long, long long, Color&)>& source) {
  const long long X0 = dv(x0), Y0 = dv(y0), W = dv(x0 + w) - X0, H = dv(y0 + h) - Y0;
  if (W <= 0 || H <= 0) return;
  const Rect area = device_rect(x0, y0, x0 + w, y0 + h);
  if (empty(area)) return;
  dev_ensure_rows(area.bottom);
  for (int y = area.top; y < area.bottom; ++y) {
    const long long d = y - Y0, sy = nearest_source(flip_y ? H - 1 - d : d, H, sh);
    for (int x = area.left; x < area.right; ++x) {
      const long long e = x - X0, sx = nearest_source(flip_x ? W - 1 - e : e, W, sw);
      Color c = 0;
      if (!source(sx, sy, c)) continue;
      Color& to = m_dev[std::size_t(y) * std::size_t(m_dev_stride) + std::size_t(x)];
      to = apply_op(to, c, op);
    }
  }
}

// A source of the same scale gives its device pixels; any other its box pixels, enlarged.
void Surface::dev_blit(const Surface& src, int x, int y, const Rect* clip) {
  Rect box{0, 0, m_width, m_height};
  if (clip) box = intersect(box, *clip);
  if (empty(box)) return;
  const Rect area = device_rect(box.left, box.top, box.right, box.bottom);
  const long long ox = dv(x), oy = dv(y);
  if (src.m_quarters == m_quarters) {
    const Rect from =
        intersect(area, Rect{clamp_int(ox), clamp_int(oy), clamp_int(ox + src.device_width()),
                             clamp_int(oy + src.device_height())});
    if (empty(from)) return;
    const bool same_back = src.m_back_rgb == m_back_rgb;
    const long long need =
        same_back ? std::min<long long>(from.bottom, oy + src.m_dev_rows) : from.bottom;
    if (need > from.top) dev_ensure_rows(int(need));
    for (int Y = from.top; Y < from.bottom && Y < m_dev_rows; ++Y) {
      const long long sy = Y - oy;
      auto to = m_dev.begin() + std::ptrdiff_t(Y) * m_dev_stride + from.left;
      if (sy < src.m_dev_rows)
        std::copy_n(src.m_dev.begin() + std::ptrdiff_t(sy * src.m_dev_stride + (from.left - ox)),
                    from.width(), to);
      else fill_pixels(to, size_t(from.width()), src.m_back_rgb);
    }
    return;
  }
  const long long sw = src.m_width, sh = src.m_height;
  const long long ux = dv(x + sw) - ox, uy = dv(y + sh) - oy;
  if (sw <= 0 || sh <= 0 || ux <= 0 || uy <= 0) return;
  const Rect from = intersect(area, device_rect(x, y, x + sw, y + sh));
  if (empty(from)) return;
  dev_ensure_rows(from.bottom);
  for (int Y = from.top; Y < from.bottom; ++Y)
    for (int X = from.left; X < from.right; ++X)
      m_dev[std::size_t(Y) * std::size_t(m_dev_stride) + std::size_t(X)] =
          src.pixel(int(nearest_source(X - ox, ux, sw)), int(nearest_source(Y - oy, uy, sh)));
}

void Surface::PaintDevicePicture(const Picture& pic, int x, int y) {
  if (!has_device_raster()) return PaintPicture(pic, float(x), float(y));
  const int w = int(pic.Width() * kDeviceQuarters / m_quarters);
  const int h = int(pic.Height() * kDeviceQuarters / m_quarters);
  if (box_layer() && w > 0 && h > 0) {
    OnlyLayers box(*this, DrawLayers::Box);
    PaintPicture(pic, float(x), float(y), float(w), float(h));
  }
  if (device_layer()) dev_paint(pic, x, y, RasterOp::SrcCopy);
}

void Surface::PaintPicture(const Picture& pic, const Picture& device, int x, int y, RasterOp op) {
  if (!has_device_raster()) return PaintPicture(pic, float(x), float(y), {}, {}, op);
  if (box_layer()) {
    OnlyLayers box(*this, DrawLayers::Box);
    PaintPicture(pic, float(x), float(y), {}, {}, op);
  }
  if (device_layer()) dev_paint(device, x, y, op);
}

void Surface::dev_paint(const Picture& pic, int x, int y, RasterOp op) {
  if (pic.Width() <= 0 || pic.Height() <= 0) return;
  const long long ox = dv(x), oy = dv(y);
  const Rect area = intersect(Rect{0, 0, device_width(), device_height()},
                              Rect{clamp_int(ox), clamp_int(oy), clamp_int(ox + pic.Width()),
                                   clamp_int(oy + pic.Height())});
  if (empty(area)) return;
  dev_ensure_rows(area.bottom);
  for (int Y = area.top; Y < area.bottom; ++Y)
    for (int X = area.left; X < area.right; ++X) {
      Color& to = m_dev[std::size_t(Y) * std::size_t(m_dev_stride) + std::size_t(X)];
      to = apply_op(to, pic.at(int(X - ox), int(Y - oy)), op);
    }
}

void Surface::dev_text(int x, int y, std::u32string_view text, const vl::Font& font, Color rgb,
                       const Rect& clip) {
  const Rect area = device_rect(clip.left, clip.top, clip.right, clip.bottom);
  if (empty(area) || text.empty()) return;
  const long long width = host::width_of(font, text);
  const long long baseline = y + static_cast<long long>(font_metrics(font).ascent);
  // Glyphs reach above and below their line: the device rows of the line and two more below.
  dev_ensure_rows(int(std::clamp<long long>(dv(y + 3LL * text_height(font)), 0, area.bottom)));
  Rect stored = area;
  stored.bottom = std::min(stored.bottom, m_dev_rows);
  if (!empty(stored)) {
    host::PixelTarget target{m_dev.data(), m_dev_stride, m_dev_rows, stored};
    host::render_glyphs_scaled(target, int(dv(x)), int(dv(baseline)), text, font, m_quarters, rgb,
                               int(dv(x + width) - dv(x)));
  }
  if (font.Underline) {
    const long long row = baseline + host::underline_offset_of(font);
    dev_fill(intersect(area, device_rect(x, row, x + width, row + 1)), rgb);
  }
  if (font.Strikethrough) {
    const long long row = baseline - host::strike_offset_of(font);
    dev_fill(intersect(area, device_rect(x, row, x + width, row + 1)), rgb);
  }
}

void Surface::dev_underline(int x, int y, int width, const vl::Font& font, Color rgb,
                            const Rect& clip) {
  const long long row =
      y + static_cast<long long>(font_metrics(font).ascent) + host::underline_offset_of(font);
  dev_fill(intersect(device_rect(clip.left, clip.top, clip.right, clip.bottom),
                     device_rect(x, row, x + static_cast<long long>(width), row + 1)),
           rgb);
}

}  // namespace vl
