// The text engine behind the drawing surface: UTF-8 decoding, faces found for font objects,
// cached glyphs and the rendering of a run of code points into a raster of colours.
// Private to src/host/surface.
#pragma once

#include <hb.h>  // types only: the library is opened on first use (shaping_libs.h)

#include <string>
#include <string_view>
#include <vector>

#include "host/drawing_surface.h"

namespace vl::host {

// Decodes UTF-8; every byte that does not start a well-formed sequence becomes U+FFFD.
std::u32string decode_utf8(std::string_view utf8);

// A raster to draw into and the part of it that may change.
struct PixelTarget {
  Color* pixels = nullptr;
  int width = 0;
  int height = 0;
  Rect clip;  // already inside 0..width × 0..height
};

// Hinted advance of one code point, and of a run of them, in pixels.
int advance_of(const Font& font, char32_t cp);
int width_of(const Font& font, std::u32string_view text);

// Draws text with the line's top at y; underline and strikethrough follow the font object.
// Returns the width drawn (the sum of the advances).
int render_text(PixelTarget& target, int x, int y, std::u32string_view text, const Font& font,
                Color color);
// A 1-pixel underline from x to x + width below the line whose top is at y, where the
// font's underline lies.
void render_underline(PixelTarget& target, int x, int y, int width, const Font& font, Color color);

// Draws the glyphs of a run (no lines) of the font at `quarters` / 4 times its size with the
// baseline at `baseline`, within the `span` pixels from x that the run takes at the box's size
// times the scale: text at the device's resolution where the box placed it.
void render_glyphs_scaled(PixelTarget& target, int x, int baseline, std::u32string_view text,
                          const Font& font, int quarters, Color color, int span);
// Where the font's underline lies below its baseline and its strike-through above, in pixels.
int underline_offset_of(const Font& font);
int strike_offset_of(const Font& font);

// ---- faces as the shaper sees them (fonts.cpp)

// One face at one pixel size with its glyphs; lives as long as the process.
class SizedFace;
SizedFace& primary_face(const Font& font);
// The installed face that draws cp when the font's own face lacks it; nullptr for none.
SizedFace* fallback_face(const Font& font, char32_t cp);
bool face_has(SizedFace& face, char32_t cp);
hb_font_t* face_shaper(SizedFace& face);
// Shaped positions of a face come in 26.6 pixels times this (colour strikes are scaled down).
double face_scale(SizedFace& face);
int face_advance(SizedFace& face, char32_t cp);
unsigned face_glyph_index(SizedFace& face, char32_t cp);
FaceFile face_file(SizedFace& face);

// ---- shaping (text_shaper.cpp)

// True when the text can go glyph by glyph at the face's own advances: the face has every
// character and none needs shaping or reordering (no right-to-left, joining or combining
// script, no marks). Asks nothing of fontconfig.
bool plain_text(SizedFace& face, std::u32string_view text);

struct PlacedGlyph {
  SizedFace* face = nullptr;
  unsigned index = 0;  // glyph index in the face
  int x = 0, y = 0;    // pen position from the line's start, y up from the baseline
};
struct ShapedLine {
  std::vector<PlacedGlyph> glyphs;    // left to right on the screen
  std::vector<TextCluster> clusters;  // left to right on the screen
  int width = 0;
};
// One line (no line breaks) in bidirectional order, each run of one script and face shaped.
ShapedLine shape_line(const Font& font, std::u32string_view text);

}  // namespace vl::host
