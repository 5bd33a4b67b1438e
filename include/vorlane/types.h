// Types shared by the library and its hosts: colour schemes, colours, font objects and
// picture objects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vorlane {

// Colour scheme of the box's push buttons and text fields; stored as a signed 16-bit value.
// No control checks the range: each painter says what it draws for another value.
enum cColorStyle : std::int16_t { cXPBlue = 0, cXPSilver = 1, cXPOlive = 2 };

// A colour &H00BBGGRR (red in the lowest byte). A value with the highest bit set names a
// system colour (&H8000000F is the face colour of buttons).
using Color = std::uint32_t;

// A font object, shared by reference (FontRef). Size in points; 96 dpi.
class Font {
 public:
  std::string Name = "Tahoma";
  double Size = 8.25;
  int Weight = 400;
  bool Italic = false;
  bool Underline = false;
  bool Strikethrough = false;
  int Charset = 0;

  bool Bold() const { return Weight >= 600; }
  // The font object's own copy operation: an independent object with the same attributes.
  std::shared_ptr<Font> Clone() const { return std::make_shared<Font>(*this); }
  friend bool operator==(const Font&, const Font&) = default;
};
using FontRef = std::shared_ptr<Font>;

// A picture object, shared by reference (PictureRef): pixels &H00BBGGRR, row by row from
// the top. Pictures carry no transparency; raster operations decide what shows.
class Picture {
 public:
  Picture() = default;
  Picture(int w, int h, Color fill = 0)
      : m_width(w), m_height(h), m_pixels(size_t(w) * size_t(h), fill) {}
  // Takes over w × h pixels (row by row from the top) without copying them; missing ones are
  // black, extra ones dropped.
  Picture(int w, int h, std::vector<Color>&& pixels)
      : m_width(w), m_height(h), m_pixels(std::move(pixels)) {
    m_pixels.resize(size_t(w) * size_t(h));
  }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  Color at(int x, int y) const { return m_pixels[size_t(y) * size_t(m_width) + size_t(x)]; }
  void set(int x, int y, Color c) { m_pixels[size_t(y) * size_t(m_width) + size_t(x)] = c; }
  const std::vector<Color>& pixels() const { return m_pixels; }
  std::vector<Color>& pixels() { return m_pixels; }

 private:
  int m_width = 0, m_height = 0;
  std::vector<Color> m_pixels;
};
using PictureRef = std::shared_ptr<Picture>;

// The value of a box's element as GetValue hands it back: a check box's state (0, 1 or 2), an
// option button's Boolean, a text or password field's text, a progress bar's or slider's
// number, a drop-down list's or single list's row index (-1 for none), a multi list's ticked
// rows; empty for a name the box did not have.
using Value = std::variant<std::monostate, bool, std::int32_t, double, std::string,
                           std::vector<std::int32_t>>;

}  // namespace vorlane
