// The surface's raster operations: fills, lines, pixels, rounded outlines, pictures with
// raster operations, stretched device-independent bitmaps, printing and DrawTextA. Every
// operation clips to the surface, so no coordinate can reach outside the pixels, and stores
// the rows it draws on before it draws (the rows below the stored ones are BackColor).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <numbers>
#include <stdexcept>
#include <string>

#include "host/drawing_surface.h"
#include "host/failure.h"
#include "host/surface/font_engine.h"
#include "host/surface/pixel_runs.h"

namespace vl {
namespace {

constexpr Color kInvalidColor = 0xFFFFFFFF;  // CLR_INVALID
constexpr std::uint32_t kRgbMask = 0xFFFFFF;

using Wide = std::int64_t;
__extension__ typedef __int128 Huge;

int to_pixel(float v) {
  if (!std::isfinite(v)) return 0;
  double r = std::floor(static_cast<double>(v) + 0.5);
  return static_cast<int>(std::clamp(r, -1.0e9, 1.0e9));
}

// floor(a / b) for b > 0.
Huge floor_div(Huge a, Huge b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

Color apply_op(Color dst, Color src, RasterOp op) {
  switch (op) {
    case RasterOp::MergePaint: return (dst | ~src) & kRgbMask;
    case RasterOp::SrcAnd: return dst & src & kRgbMask;
    case RasterOp::SrcCopy: break;
  }
  return src & kRgbMask;
}

// The source index of destination step d of n when n steps show m source items: the item
// under the centre of the step, floor((d + 1/2) · m / n). Four source columns stretched to
// a width W give each column a quarter of W, the odd pixels spread evenly.
int nearest_source(Wide d, Wide n, Wide m) { return static_cast<int>(((2 * d + 1) * m) / (2 * n)); }

}  // namespace

// A new surface draws in Tahoma 8.25 pt until it is given a font of its own.
Surface::Surface(int width, int height) : m_font(make_font("Tahoma", 8.25)) {
  resize(width, height);
}

namespace {
// Copies the overlap of two row-major pixel blocks of different widths, each stored down to
// its number of rows.
void copy_overlap(const std::vector<Color>& from, int fw, int frows, std::vector<Color>& to, int tw,
                  int trows) {
  for (int y = 0; y < std::min(frows, trows); ++y)
    std::copy_n(from.begin() + std::ptrdiff_t(y) * fw, std::min(fw, tw),
                to.begin() + std::ptrdiff_t(y) * tw);
}
}  // namespace

// Memory for pixels that cannot be had is the run time's error 7 through the error path, never
// a surface whose rows are counted but not there.
[[noreturn]] void Surface::out_of_memory(int width, int height) {
  raise(err::OutOfMemory, "Nicht genügend Speicher: eine Zeichenfläche von " +
                              std::to_string(width) + " x " + std::to_string(height) + " Pixeln");
}

void Surface::ensure_rows(int rows) const {
  rows = std::min(rows, m_height);
  if (rows <= m_rows) return;
  try {
    store_rows(rows);
  } catch (const std::bad_alloc&) {
    out_of_memory(m_width, rows);  // nothing changed: the rows stored stay as they were
  } catch (const std::length_error&) {
    out_of_memory(m_width, rows);
  }
}

void Surface::store_rows(int rows) const {
  const size_t need = size_t(rows) * size_t(m_width);
  // Room grows by doubling, as a row-by-row descent needs, but never beyond the whole
  // surface (the vector's own growth could take more than the surface ever needs).
  if (need > m_pixels.capacity())
    m_pixels.reserve(
        std::min(std::max(need, 2 * m_pixels.capacity()), size_t(m_height) * size_t(m_width)));
  grow_pixels(m_pixels, need, m_back_rgb);
  m_rows = rows;
}

void Surface::resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  try {
    resize_storage(width, height);
  } catch (const std::exception& e) {
    if (!dynamic_cast<const std::bad_alloc*>(&e) && !dynamic_cast<const std::length_error*>(&e))
      throw;
    // Half moved from one buffer to another: what was drawn is given up, never left counted
    // without its memory.
    std::vector<Color>().swap(m_pixels);
    std::vector<Color>().swap(m_kept);
    m_rows = m_kept_width = m_kept_height = m_kept_rows = 0;
    out_of_memory(width, height);
  }
  dev_resize();
}

void Surface::resize_storage(int width, int height) {
  const Color back = m_back_rgb;
  if (m_kept.empty()) {
    if (width >= m_width && height >= m_height) {  // nothing gets hidden
      if (width != m_width) {
        std::vector<Color> next = pixels_of(size_t(width) * size_t(m_rows), back);
        copy_overlap(m_pixels, m_width, m_rows, next, width, m_rows);
        m_pixels = std::move(next);
      }
      m_width = width;
      m_height = height;
      return;
    }
    // The drawing as it is now is what will be kept: handed over, not copied.
    m_kept = std::move(m_pixels);
    m_kept_width = m_width;
    m_kept_height = m_height;
    m_kept_rows = m_rows;
  } else {
    // What is kept, overdrawn by what is shown now; larger when the shown part outgrew it.
    // The shown rows are stored as far down as the kept ones within the shown height (they
    // were copied from them), so what is shown overdraws the kept rows whole; made sure here.
    ensure_rows(m_kept_rows);
    const int kw = std::max(m_kept_width, m_width), kh = std::max(m_kept_height, m_height);
    const int krows = std::max(m_kept_rows, m_rows);
    if (kw != m_kept_width) {
      std::vector<Color> kept = pixels_of(size_t(kw) * size_t(krows), back);
      copy_overlap(m_kept, m_kept_width, m_kept_rows, kept, kw, krows);
      m_kept = std::move(kept);
    } else if (krows != m_kept_rows) {
      grow_pixels(m_kept, size_t(kw) * size_t(krows), back);
    }
    m_kept_width = kw;
    m_kept_height = kh;
    m_kept_rows = krows;
    copy_overlap(m_pixels, m_width, m_rows, m_kept, m_kept_width, m_kept_rows);
  }
  const int rows = std::min(height, m_kept_rows);
  std::vector<Color> next = pixels_of(size_t(width) * size_t(rows), back);
  copy_overlap(m_kept, m_kept_width, m_kept_rows, next, width, rows);
  m_pixels = std::move(next);
  m_rows = rows;
  m_width = width;
  m_height = height;
  // Nothing is hidden any more, or what is hidden is all BackColor.
  if ((width >= m_kept_width && height >= m_kept_height) || m_kept.empty()) {
    std::vector<Color>().swap(m_kept);
    m_kept_width = m_kept_height = m_kept_rows = 0;
  }
}

void Surface::SetBackColor(Color c) {
  m_back = c;
  m_back_rgb = resolve_color(c);
  Cls();
}

void Surface::SetFont(FontRef f) { m_font = std::move(f); }

// Every row becomes BackColor. The stored rows stay stored, filled with it: a surface drawn
// down to its bottom is usually drawn so again, and growing row by row again would cost more
// than the fill.
void Surface::Cls() {
  std::vector<Color>().swap(
      m_kept);  // its memory too: a box sized to the screen once keeps megabytes
  m_kept_width = m_kept_height = m_kept_rows = 0;
  fill_pixels(m_pixels.data(), m_pixels.size(), m_back_rgb);
  dev_clear();
  CurrentX = 0;
  CurrentY = 0;
}

void Surface::set_pixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  if (device_layer()) dev_fill(device_rect(x, y, x + 1LL, y + 1LL), resolve_color(c));
  if (!box_layer()) return;
  ensure_rows(y + 1);
  m_pixels[size_t(y) * size_t(m_width) + size_t(x)] = resolve_color(c);
}

void Surface::fill_rect(const Rect& r, Color c) {
  Color rgb = resolve_color(c);
  if (device_layer()) dev_fill(device_rect(r.left, r.top, r.right, r.bottom), rgb);
  if (!box_layer()) return;
  int l = std::max(r.left, 0), t = std::max(r.top, 0);
  int rt = std::min(r.right, m_width), b = std::min(r.bottom, m_height);
  if (l >= rt || t >= b) return;
  if (rgb == m_back_rgb) b = std::min(b, m_rows);  // the rows not stored have that colour already
  else ensure_rows(b);
  for (int y = t; y < b; ++y)
    fill_pixels(m_pixels.begin() + std::ptrdiff_t(y) * m_width + l, size_t(rt - l), rgb);
}

void Surface::Line(int x1, int y1, int x2, int y2) { Line(x1, y1, x2, y2, m_fore); }

// Bresenham's line without its last point. The pixel of step i along the major axis is the
// minor coordinate rounded from i · minor / major (halves away from the start), computed for
// the steps inside the surface only, so a line of any length costs at most a row or column.
void Surface::Line(int x1, int y1, int x2, int y2, Color c) {
  Color rgb = resolve_color(c);
  if (device_layer()) dev_line(x1, y1, x2, y2, rgb);
  if (!box_layer()) return;
  Wide dx = Wide(x2) - x1, dy = Wide(y2) - y1;
  Wide adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  bool x_major = adx >= ady;
  Wide steps = x_major ? adx : ady, minor = x_major ? ady : adx;
  if (steps == 0) return;
  // Steps whose major coordinate lies on the surface.
  Wide start = x_major ? x1 : y1, limit = x_major ? m_width : m_height;
  int dir = x_major ? sx : sy;
  Wide lo = dir > 0 ? -start : start - (limit - 1), hi = dir > 0 ? limit - 1 - start : start;
  lo = std::max<Wide>(lo, 0);
  hi = std::min<Wide>(hi, steps - 1);
  if (lo > hi) return;
  auto minor_at = [&](Wide i) {
    return static_cast<Wide>(floor_div(Huge(2) * i * minor + steps, Huge(2) * steps));
  };
  if (m_rows < m_height) {
    // The lowest row of those steps: the minor coordinate only grows with i.
    Wide lowest =
        x_major ? (sy > 0 ? y1 + minor_at(hi) : y1 - minor_at(lo)) : (sy > 0 ? y1 + hi : y1 - lo);
    ensure_rows(static_cast<int>(std::clamp<Wide>(lowest + 1, 0, m_height)));
  }
  for (Wide i = lo; i <= hi; ++i) {
    Wide m = minor_at(i);
    Wide px = x_major ? x1 + sx * i : x1 + sx * m, py = x_major ? y1 + sy * m : y1 + sy * i;
    if (px >= 0 && py >= 0 && px < m_width && py < m_rows)
      m_pixels[size_t(py) * size_t(m_width) + size_t(px)] = rgb;
  }
}

void Surface::PSet(int x, int y) { set_pixel(x, y, m_fore); }
void Surface::PSet(int x, int y, Color c) { set_pixel(x, y, c); }

Color Surface::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return kInvalidColor;
  return pixel(x, y);
}

float Surface::ScaleX(float value, ScaleUnit from, ScaleUnit to) {
  if (from == to) return value;
  return from == ScaleUnit::Twips ? value / TwipsPerPixel : value * TwipsPerPixel;
}

// A rounded outline: straight edges ew/2 and eh/2 in from the corners, joined by quarter
// ellipses drawn as short lines through points of the ellipse. With 5 × 5 the corner is the
// single diagonal pixel the look relies on: (l + 1, t + 1) at the top left.
void Surface::RoundRect(int left, int top, int right, int bottom, int ew, int eh) {
  if (device_layer()) dev_round_rect(left, top, right, bottom, ew, eh, resolve_color(m_fore));
  if (!box_layer()) return;
  OnlyLayers box_only(*this, DrawLayers::Box);  // its lines are the box's shape only
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  Wide w = Wide(right) - left, h = Wide(bottom) - top;
  if (w <= 0 || h <= 0) return;
  int rx = static_cast<int>(std::clamp<Wide>(ew / 2, 0, (w - 1) / 2));
  int ry = static_cast<int>(std::clamp<Wide>(eh / 2, 0, (h - 1) / 2));
  int r = right - 1, b = bottom - 1;
  if (left + rx <= r - rx) {
    Line(left + rx, top, r - rx + 1, top);
    Line(left + rx, b, r - rx + 1, b);
  }
  if (top + ry <= b - ry) {
    Line(left, top + ry, left, b - ry + 1);
    Line(r, top + ry, r, b - ry + 1);
  }
  if (rx == 0 || ry == 0) return;
  // Each corner: centre and the signs that point from it towards the corner.
  const int corners[4][4] = {{left + rx, top + ry, -1, -1},
                             {r - rx, top + ry, 1, -1},
                             {left + rx, b - ry, -1, 1},
                             {r - rx, b - ry, 1, 1}};
  int segments = std::max(2, (rx + ry) / 2);
  for (const auto& c : corners) {
    int px = c[0] + c[2] * rx, py = c[1];
    for (int s = 1; s <= segments; ++s) {
      double a = std::numbers::pi / 2 * s / segments;
      int nx = c[0] + c[2] * static_cast<int>(std::lround(rx * std::cos(a)));
      int ny = c[1] + c[3] * static_cast<int>(std::lround(ry * std::sin(a)));
      Line(px, py, nx, ny);
      px = nx;
      py = ny;
    }
  }
}

void Surface::PaintPicture(const Picture& pic, float x, float y, std::optional<float> width,
                           std::optional<float> height, RasterOp op) {
  if (pic.Width() <= 0 || pic.Height() <= 0) return;
  int x0 = to_pixel(x), y0 = to_pixel(y);
  int w = width ? to_pixel(*width) : pic.Width(), h = height ? to_pixel(*height) : pic.Height();
  // A negative size mirrors the picture, its edge staying at (x, y).
  bool flip_x = w < 0, flip_y = h < 0;
  if (flip_x) {
    x0 += w;
    w = -w;
  }
  if (flip_y) {
    y0 += h;
    h = -h;
  }
  if (w == 0 || h == 0) return;
  if (device_layer())
    dev_stretch(x0, y0, w, h, flip_x, flip_y, pic.Width(), pic.Height(), op,
                [&](long long sx, long long sy, Color& c) {
                  c = pic.at(int(sx), int(sy));
                  return true;
                });
  if (!box_layer()) return;
  int from_x = std::max(0, -x0), to_x = std::min(w, m_width - x0);
  int from_y = std::max(0, -y0), to_y = std::min(h, m_height - y0);
  if (from_x >= to_x || from_y >= to_y) return;
  ensure_rows(y0 + to_y);
  for (int dy = from_y; dy < to_y; ++dy) {
    int sy = nearest_source(flip_y ? h - 1 - dy : dy, h, pic.Height());
    for (int dx = from_x; dx < to_x; ++dx) {
      int sx = nearest_source(flip_x ? w - 1 - dx : dx, w, pic.Width());
      Color& d = m_pixels[size_t(y0 + dy) * size_t(m_width) + size_t(x0 + dx)];
      d = apply_op(d, pic.at(sx, sy), op);
    }
  }
}

// A 24-bit uncompressed bitmap, rows padded to 4 bytes, bytes blue, green, red. A positive
// height stores the bottom row first; the source rectangle's y counts from that bottom row,
// as the platform counts it for such bitmaps.
void Surface::StretchDIBits(int x, int y, int w, int h, int sx, int sy, int sw, int sh,
                            const std::uint8_t* bits, const BitmapInfoHeader& header) {
  if (!bits || header.biBitCount != 24 || header.biCompression != 0 || header.biWidth <= 0 ||
      header.biHeight == 0)
    return;
  if (w == 0 || h == 0 || sw <= 0 || sh <= 0) return;
  Wide bw = header.biWidth,
       bh = header.biHeight < 0 ? -Wide(header.biHeight) : Wide(header.biHeight);
  bool bottom_up = header.biHeight > 0;
  Wide stride = (bw * 3 + 3) / 4 * 4;
  bool flip_x = w < 0, flip_y = h < 0;
  Wide x0 = flip_x ? Wide(x) + w : x, y0 = flip_y ? Wide(y) + h : y;
  Wide aw = flip_x ? -Wide(w) : w, ah = flip_y ? -Wide(h) : h;
  if (device_layer())
    dev_stretch(x0, y0, aw, ah, flip_x, flip_y, sw, sh, RasterOp::SrcCopy,
                [&](long long col, long long srow, Color& c) {
                  const Wide row = bottom_up ? Wide(sy) + sh - 1 - srow : Wide(sy) + srow;
                  col += sx;
                  if (row < 0 || row >= bh || col < 0 || col >= bw) return false;
                  const std::uint8_t* p = bits + row * stride + col * 3;
                  c = RGB(p[2], p[1], p[0]);
                  return true;
                });
  if (!box_layer()) return;
  Wide from_x = std::max<Wide>(0, -x0), to_x = std::min<Wide>(aw, m_width - x0);
  Wide from_y = std::max<Wide>(0, -y0), to_y = std::min<Wide>(ah, m_height - y0);
  if (from_x >= to_x || from_y >= to_y) return;
  ensure_rows(static_cast<int>(y0 + to_y));
  for (Wide dy = from_y; dy < to_y; ++dy) {
    // Row of the source rectangle counted from its top, then the row in memory.
    Wide srow = nearest_source(flip_y ? ah - 1 - dy : dy, ah, sh);
    Wide row = bottom_up ? Wide(sy) + sh - 1 - srow : Wide(sy) + srow;
    if (row < 0 || row >= bh) continue;
    const std::uint8_t* line = bits + row * stride;
    for (Wide dx = from_x; dx < to_x; ++dx) {
      Wide col = Wide(sx) + nearest_source(flip_x ? aw - 1 - dx : dx, aw, sw);
      if (col < 0 || col >= bw) continue;
      const std::uint8_t* p = line + col * 3;
      m_pixels[size_t(y0 + dy) * size_t(m_width) + size_t(x0 + dx)] = RGB(p[2], p[1], p[0]);
    }
  }
}

void Surface::blit(const Surface& src, int x, int y, const Rect* clip) {
  if (device_layer()) dev_blit(src, x, y, clip);
  if (!box_layer()) return;
  Wide l = 0, t = 0, r = m_width, b = m_height;
  if (clip) {
    l = std::max<Wide>(l, clip->left);
    t = std::max<Wide>(t, clip->top);
    r = std::min<Wide>(r, clip->right);
    b = std::min<Wide>(b, clip->bottom);
  }
  Wide from_x = std::max<Wide>(l - x, 0), to_x = std::min<Wide>(src.m_width, r - x);
  Wide from_y = std::max<Wide>(t - y, 0), to_y = std::min<Wide>(src.m_height, b - y);
  if (from_x >= to_x || from_y >= to_y) return;
  // The source's rows not stored are its BackColor; over rows not stored here of the same
  // colour they change nothing, so only the rows that differ get stored.
  const bool same_back = src.m_back_rgb == m_back_rgb;
  const Wide need = same_back ? std::min<Wide>(to_y, src.m_rows) : to_y;
  if (need > from_y) ensure_rows(static_cast<int>(need + y));
  for (Wide sy = from_y; sy < to_y; ++sy) {
    if (sy + y >= m_rows) break;  // from here on BackColor on both sides
    auto to = m_pixels.begin() + (sy + y) * m_width + (from_x + x);
    if (sy < src.m_rows)
      std::copy(src.m_pixels.begin() + sy * src.m_width + from_x,
                src.m_pixels.begin() + sy * src.m_width + to_x, to);
    else fill_pixels(to, size_t(to_x - from_x), src.m_back_rgb);
  }
}

const std::vector<Color>& Surface::pixels() const {
  ensure_rows(m_height);
  return m_pixels;
}

// The picture gets every row; the surface stores no more rows for it.
Picture Surface::to_picture() const {
  Picture pic(m_width, m_height);
  std::copy(m_pixels.begin(), m_pixels.end(), pic.pixels().begin());
  fill_pixels(pic.pixels().data() + m_pixels.size(), pic.pixels().size() - m_pixels.size(),
              m_back_rgb);
  return pic;
}

Picture Surface::take_picture() {
  ensure_rows(m_height);
  Picture pic(m_width, m_height, std::move(m_pixels));
  *this = Surface();
  return pic;
}

}  // namespace vl
