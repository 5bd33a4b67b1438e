// The drawing surface as the library sees it: a software raster of colours &H00BBGGRR with
// the drawing state and operations of a form's or control's client area, font objects with
// FreeType text metrics, and picture objects. It knows pixels only: no windows, no controls.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/failure.h"
#include "vorlane/types.h"

namespace vl {

// A colour &H00BBGGRR (red in the lowest byte). A value with the highest bit set names a
// system colour (&H8000000F is the face colour of buttons); see resolve_color.
using vorlane::Color;

constexpr Color RGB(int r, int g, int b) {
  return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int red_of(Color c) { return static_cast<int>(c & 0xFF); }
constexpr int green_of(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blue_of(Color c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr bool is_system_color(Color c) { return (c & 0x80000000u) != 0; }

// System colours of the XP look's default blue theme, by index (&H800000nn).
Color system_color(int index);
// Resolves a system colour to its RGB value; any other colour keeps its low 24 bits.
Color resolve_color(Color c);

// A rectangle in pixels; right and bottom are exclusive.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

using vorlane::Font;
using vorlane::FontRef;

FontRef make_font(std::string name, double size_pt, int weight = 400, bool italic = false,
                  bool underline = false, bool strikethrough = false, int charset = 0);

// Text metrics of a font, the way the platform computes them, in pixels.
struct FontMetrics {
  int ascent = 0;   // from the face's Windows ascent
  int descent = 0;  // from the face's Windows descent
  int height() const { return ascent + descent; }
};
FontMetrics font_metrics(const Font& font);
// Width of UTF-8 text: the sum of the hinted advances of its characters (code points).
int text_width(const Font& font, std::string_view utf8);
// Height of a line of text in this font (ascent + descent); the text itself does not matter
// beyond being one line.
int text_height(const Font& font);
// The file that renders a font (for diagnostics and tests).
std::string font_file(const Font& font);

// Text in every script. Characters the font's face lacks come from the nearest installed face
// that has them; runs of one script and face are shaped (joining letters, marks on their
// base, clusters of Indic scripts); a line runs in the order of the bidirectional algorithm.

// One grapheme cluster of a line as it shows: code points [begin, end) of the line, drawn
// from x to x + width, in pixels from the line's start.
struct TextCluster {
  std::size_t begin = 0, end = 0;
  int x = 0, width = 0;
  bool rtl = false;  // part of a right-to-left run
};
// The clusters of one line (no line breaks), left to right as they show.
std::vector<TextCluster> text_clusters(const Font& font, std::u32string_view line);
// How far each code point of a line starts from the line's start, counting the clusters
// before it in logical order, and the line's width last: size + 1 values. A cluster of
// several code points shares its width out among them.
std::vector<int> text_advances(const Font& font, std::u32string_view line);
// The face that draws cp in this font: the font's own, a fallback's, or the font's own when
// no installed face has it (for diagnostics and tests).
struct FaceFile {
  std::string file;
  int index = 0;  // the face's index in a collection file
};
FaceFile font_face_for(const Font& font, char32_t cp);
// True when the line is drawn shaped (a script that joins or combines, right-to-left
// characters, or characters from a fallback face) rather than glyph by glyph.
bool text_needs_shaping(const Font& font, std::u32string_view line);
// True when the text's first strong character (Hebrew, Arabic, ...) runs right to left.
bool starts_right_to_left(std::u32string_view text);
// Where the grapheme clusters of the text start (what a reader takes for one character: a
// base with its marks, an emoji sequence, CR LF), and the text's size last.
std::vector<std::size_t> grapheme_bounds(std::u32string_view text);

using vorlane::Picture;
using vorlane::PictureRef;

// Loads PNG, BMP, GIF or JPEG; throws vl::Failure (number 481, "Ungültiges Bild") on bad data
// and (53, "Datei nicht gefunden") on a missing file.
// A picture over the size limit raises PictureTooLarge (also 481), naming its size.
class PictureTooLarge : public Failure {
 public:
  using Failure::Failure;
};
PictureRef load_picture_file(const std::string& path);
PictureRef load_picture_bytes(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> encode_png(const Picture& picture);
void write_png(const Picture& picture, const std::string& path);

// Raster operations of PaintPicture.
enum class RasterOp : std::uint32_t {
  SrcCopy = 0xCC0020,     // destination = source
  MergePaint = 0xBB0226,  // destination = destination OR NOT source
  SrcAnd = 0x8800C6,      // destination = destination AND source
};

// The header of a device-independent bitmap as StretchDIBits reads it (24 bits, BI_RGB).
struct BitmapInfoHeader {
  std::uint32_t biSize = 40;
  std::int32_t biWidth = 0;
  std::int32_t biHeight = 0;  // positive: bottom-up rows
  std::uint16_t biPlanes = 1;
  std::uint16_t biBitCount = 24;
  std::uint32_t biCompression = 0;  // BI_RGB
};

// DrawTextA flags the library uses.
inline constexpr unsigned DT_CENTER = 0x1;
inline constexpr unsigned DT_WORDBREAK = 0x10;
inline constexpr unsigned DT_CALCRECT = 0x400;

// The device scale: how many pixels of the screen one box pixel covers (1 to 4 in steps of a
// quarter). A box lays out and draws in box pixels as ever; at a scale above 1 every surface
// made while that scale holds also keeps a device raster that many times larger, into which
// each operation draws again at the device's own resolution: text from the face at the scaled
// size, lines and frames as whole device pixels, gradients per device row. At scale 1 there is
// no device raster and nothing else changes.
inline constexpr int kDeviceQuarters = 4;  // quarters of a device pixel per box pixel at scale 1
inline constexpr int kMaxDeviceQuarters = 16;
// A scale in quarters: rounded to the nearest quarter, kept within 1 to 4.
int quarters_of(double scale);
// The scale new surfaces take, in quarters (4: scale 1).
int device_quarters();
// Sets it, rounded to the nearest quarter and kept within 1 to 4; returns the one before.
int set_device_scale(double scale);
// The device scale for a stretch of code (a render at a given scale); the one before after it.
class DeviceScaleScope {
 public:
  explicit DeviceScaleScope(double scale) : m_before(set_device_scale(scale)) {}
  ~DeviceScaleScope() { set_device_scale(m_before / double(kDeviceQuarters)); }
  DeviceScaleScope(const DeviceScaleScope&) = delete;
  DeviceScaleScope& operator=(const DeviceScaleScope&) = delete;

 private:
  int m_before;
};
// Where box coordinate v falls in device pixels at `quarters`: floor(v · quarters / 4).
constexpr long long device_coord(long long v, int quarters) {
  const long long p = v * quarters;
  return p >= 0 ? p / kDeviceQuarters : -((-p + kDeviceQuarters - 1) / kDeviceQuarters);
}

// The box coordinate whose device pixels hold device coordinate d: the inverse of device_coord
// (a click on any device pixel of a box pixel lands on that box pixel).
constexpr long long box_coord(long long d, int quarters) {
  const long long a = (d + 1) * kDeviceQuarters - 1;
  return a >= 0 ? a / quarters : -((-a + quarters - 1) / quarters);
}

// Which rasters an operation draws on: a painter that draws the device raster its own way
// (a gradient per device row) draws the box pixels alone first.
enum class DrawLayers { Both, Box, Device };

// Scale units of ScaleX/ScaleY.
enum class ScaleUnit { Twips = 1, Pixels = 3 };
inline constexpr int TwipsPerPixel = 15;

class Surface {
 public:
  Surface() = default;
  Surface(int width, int height);

  // Size in pixels. Resizing fills new pixels with BackColor. Like a persistent bitmap, the
  // surface keeps what was drawn beyond a smaller size until the next Cls, so a window that
  // shrinks and grows again shows its drawing whole.
  //
  // Rows are stored from the top down only as far as drawing has reached; every row below
  // is BackColor, read as such by every accessor, and is stored once something is drawn on
  // or below it. A box whose first pass sizes it to the screen thus costs the rows it draws,
  // not the screen's. This holds because BackColor changes only through SetBackColor, which
  // clears everything to the new colour as Cls does.
  int ScaleWidth() const { return m_width; }
  int ScaleHeight() const { return m_height; }
  void resize(int width, int height);

  Color ForeColor() const { return m_fore; }
  void SetForeColor(Color c) { m_fore = c; }
  Color BackColor() const { return m_back; }
  // Setting the background colour fills the surface with it, as Cls does.
  void SetBackColor(Color c);
  const FontRef& Font() const { return m_font; }
  void SetFont(FontRef f);

  float CurrentX = 0, CurrentY = 0;

  void Cls();
  // A 1-pixel line from (x1, y1) up to, not including, (x2, y2).
  void Line(int x1, int y1, int x2, int y2);
  void Line(int x1, int y1, int x2, int y2, Color c);
  void PSet(int x, int y);
  void PSet(int x, int y, Color c);
  // Draws the picture at (x, y) scaled to width × height (default its own size).
  void PaintPicture(const Picture& pic, float x, float y, std::optional<float> width = {},
                    std::optional<float> height = {}, RasterOp op = RasterOp::SrcCopy);
  // Prints text at (CurrentX, CurrentY) in Font and ForeColor; CurrentX moves past it.
  void Print(std::string_view utf8);
  float TextWidth(std::string_view utf8) const;
  float TextHeight(std::string_view utf8) const;
  // Where each character of one line starts and the line's width last (see text_advances).
  std::vector<float> TextAdvances(std::u32string_view line) const;
  static float ScaleX(float value, ScaleUnit from, ScaleUnit to);
  static float ScaleY(float value, ScaleUnit from, ScaleUnit to) { return ScaleX(value, from, to); }

  // GDI calls on the surface's device context (pen = ForeColor, selected font and text colour).
  void RoundRect(int left, int top, int right, int bottom, int ew, int eh);
  Color GetPixel(int x, int y) const;  // CLR_INVALID (0xFFFFFFFF) outside
  void StretchDIBits(int x, int y, int w, int h, int sx, int sy, int sw, int sh,
                     const std::uint8_t* bits, const BitmapInfoHeader& header);
  // DT_CALCRECT | DT_WORDBREAK: returns the height of the text wrapped to rc's width and sets
  // rc.bottom. DT_CENTER | DT_WORDBREAK: draws it wrapped, each line centred in rc, from rc.top.
  // "&" underlines the next character and is not drawn; "&&" draws one "&". Returns the height.
  int DrawTextA(std::string_view utf8, Rect& rc, unsigned flags);

  // Raw access for the host (composing windows, presenting, PNG) and for tests.
  // (x, y) must lie on the surface.
  Color pixel(int x, int y) const {
    return y < m_rows ? m_pixels[size_t(y) * size_t(m_width) + size_t(x)] : m_back_rgb;
  }
  void set_pixel(int x, int y, Color c);   // clipped
  void fill_rect(const Rect& r, Color c);  // clipped, c resolved
  // Copies src onto this surface with its top-left at (x, y), clipped.
  void blit(const Surface& src, int x, int y, const Rect* clip = nullptr);
  // Draws UTF-8 text with its top-left (the line's top, not the baseline) at (x, y).
  void draw_text(int x, int y, std::string_view utf8, const vl::Font& font, Color c);
  // All ScaleWidth × ScaleHeight pixels, row by row; stores the rows not stored yet first.
  const std::vector<Color>& pixels() const;
  Picture to_picture() const;
  // The same picture, the pixels handed over rather than copied (a window composed to be
  // shown); the surface is left empty, 0 × 0.
  Picture take_picture();
  // Stores every row at once: a surface that is read whole afterwards (a window being composed)
  // grows once instead of each time a control lower down is copied in.
  void store_all_rows() { ensure_rows(m_height); }

  // --- The device raster (see device_quarters) ---
  // The scale this surface was made at, in quarters; 4 (scale 1): no device raster.
  int quarters() const { return m_quarters; }
  bool has_device_raster() const { return m_quarters != kDeviceQuarters; }
  int device_width() const { return int(device_coord(m_width, m_quarters)); }
  int device_height() const { return int(device_coord(m_height, m_quarters)); }
  // Device pixels between box coordinates from and to.
  int device_span(int from, int to) const {
    return int(device_coord(to, m_quarters) - device_coord(from, m_quarters));
  }
  // The device raster as a picture; the box pixels (to_picture) at scale 1.
  Picture device_picture() const;
  Color device_pixel(int x, int y) const;  // (x, y) on the device raster
  // Draws a picture made at this surface's device scale (a control's device_picture) with its
  // top-left at box (x, y): pixel for pixel on the device raster, and reduced to its box size
  // on the box pixels. At scale 1 the same as PaintPicture(pic, x, y).
  void PaintDevicePicture(const Picture& pic, int x, int y);
  // Draws `pic` at (x, y) on the box pixels and `device`, the same image drawn at the device
  // scale (a glyph from its scalable design), pixel for pixel on the device raster.
  void PaintPicture(const Picture& pic, const Picture& device, int x, int y,
                    RasterOp op = RasterOp::SrcCopy);
  DrawLayers layers() const { return m_layers; }
  void set_layers(DrawLayers l) { m_layers = l; }

 private:
  // Stores the rows above `rows` (clamped to the height), the new ones BackColor. Memory that
  // cannot be had raises error 7 (vl::Failure) and leaves the surface as it was.
  void ensure_rows(int rows) const;
  void store_rows(int rows) const;
  void resize_storage(int width, int height);
  [[noreturn]] static void out_of_memory(int width, int height);
  // Rows a text drawn with its line's top at y may reach: its line and two more below, for
  // glyphs that hang below their line.
  int text_rows(long long y, int lines, int line_height) const;
  // text_height of the font, remembered for the font last asked about: printing word by word
  // asks for it at every word while rows are still to be stored.
  int line_height_of(const vl::Font& font) const;

  // --- device raster (device_raster.cpp) ---
  bool box_layer() const { return m_layers != DrawLayers::Device; }
  bool device_layer() const { return m_quarters != kDeviceQuarters && m_layers != DrawLayers::Box; }
  long long dv(long long v) const { return device_coord(v, m_quarters); }
  // The device rectangle of a box one, clipped to the device raster; empty when nothing is left.
  Rect device_rect(long long l, long long t, long long r, long long b) const;
  void dev_resize();
  void dev_clear();
  void dev_ensure_rows(int rows);
  void dev_fill(const Rect& device_area, Color rgb);
  void dev_line(int x1, int y1, int x2, int y2, Color rgb);
  void dev_round_rect(int left, int top, int right, int bottom, int rx, int ry, Color rgb);
  // Draws a source of sw × sh pixels onto the device pixels of the box rectangle at (x0, y0) of
  // w × h, each device pixel taking the source pixel under its centre; `source` gives it, or
  // false for none there.
  void dev_stretch(long long x0, long long y0, long long w, long long h, bool flip_x, bool flip_y,
                   long long sw, long long sh, RasterOp op,
                   const std::function<bool(long long, long long, Color&)>& source);
  void dev_blit(const Surface& src, int x, int y, const Rect* clip);
  // A picture of device pixels with its top-left at box (x, y).
  void dev_paint(const Picture& pic, int x, int y, RasterOp op);
  // Text of `font` whose line top is at box (x, y), its glyphs at the device size spread over
  // the box width the text has; the device clip is that of the box rectangle `clip`.
  void dev_text(int x, int y, std::u32string_view text, const vl::Font& font, Color rgb,
                const Rect& clip);
  void dev_underline(int x, int y, int width, const vl::Font& font, Color rgb, const Rect& clip);
  // Thickness in device pixels of a line one box pixel wide: rounded, at least one.
  int dev_thickness() const {
    return std::max(1, (m_quarters + kDeviceQuarters / 2) / kDeviceQuarters);
  }

  int m_quarters = device_quarters();
  DrawLayers m_layers = DrawLayers::Both;
  // Device rows stored as far as m_dev_rows (of m_dev_stride pixels, the widest the raster
  // ever was), BackColor below, as the box pixels are.
  std::vector<Color> m_dev;
  int m_dev_stride = 0, m_dev_rows = 0;

  int m_width = 0, m_height = 0;
  // The stored rows: m_pixels holds m_rows × m_width colours, m_rows <= m_height, and each
  // row below is m_back_rgb. Mutable because reading all pixels at once stores the rest: the
  // surface as a caller sees it does not change by that.
  mutable std::vector<Color> m_pixels;
  mutable int m_rows = 0;
  // The drawing as large as it once was, its rows stored as far down as m_kept_rows and
  // BackColor below; empty when nothing is hidden.
  std::vector<Color> m_kept;
  int m_kept_width = 0, m_kept_height = 0, m_kept_rows = 0;
  Color m_fore = 0;
  Color m_back = 0x8000000F;
  Color m_back_rgb = resolve_color(m_back);  // kept with m_back
  FontRef m_font;
  mutable vl::Font m_line_font;
  mutable int m_line_height = -1;  // of m_line_font; -1 before the first text
};

// Draws on the given layers of a surface only, while it lives.
class OnlyLayers {
 public:
  OnlyLayers(Surface& s, DrawLayers l) : m_surface(s), m_before(s.layers()) { s.set_layers(l); }
  ~OnlyLayers() { m_surface.set_layers(m_before); }
  OnlyLayers(const OnlyLayers&) = delete;
  OnlyLayers& operator=(const OnlyLayers&) = delete;

 private:
  Surface& m_surface;
  DrawLayers m_before;
};

}  // namespace vl
