// The text engine behind the drawing surface: UTF-8 decoding, faces found for font objects,
// cached glyphs and the rendering of a run of code points into a raster of colours.
// Private to src/host/surface.
#pragma once

#include <string>
#include <string_view>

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

}  // namespace vl::host
