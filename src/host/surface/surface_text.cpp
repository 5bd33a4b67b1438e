// Text on the surface: printing at the current position, measuring, and DrawTextA's word
// wrapping, centring and access-key underlining. Lines break at CR LF, LF or CR.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "host/drawing_surface.h"
#include "host/surface/font_engine.h"

namespace vl {
namespace {

const Font kDefaultFont{};  // Tahoma 8.25 pt, for a surface whose font was never set
constexpr unsigned DT_RIGHT_FLAG = 0x2;

const Font& font_or_default(const FontRef& f) { return f ? *f : kDefaultFont; }

int to_pixel(float v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(std::floor(static_cast<double>(v) + 0.5), -1.0e9, 1.0e9));
}

using Wide = std::int64_t;

int clamp_int(Wide v) { return static_cast<int>(std::clamp<Wide>(v, INT_MIN, INT_MAX)); }

bool is_blank(char32_t c) { return c == U' ' || c == U'\t'; }

// Splits text into lines at CR LF, LF and CR; always at least one line.
std::vector<std::u32string_view> split_lines(std::u32string_view text) {
  std::vector<std::u32string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != U'\r' && text[i] != U'\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
    start = i + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

// Text with its access-key marks taken out: "&x" is x underlined, "&&" one "&", and a
// lone "&" at the end is not drawn.
struct MarkedText {
  std::u32string chars;
  std::vector<bool> underlined;
};

MarkedText strip_prefixes(std::u32string_view text) {
  MarkedText out;
  for (size_t i = 0; i < text.size(); ++i) {
    bool mark = false;
    if (text[i] == U'&') {
      if (++i == text.size()) break;
      mark = text[i] != U'&';
    }
    out.chars.push_back(text[i]);
    out.underlined.push_back(mark);
  }
  return out;
}

// One line of DrawTextA's layout: a range of the stripped text and its width.
struct LaidLine {
  size_t begin = 0, end = 0;
  int width = 0;
};

class Wrapper {
 public:
  Wrapper(const Font& font, const std::u32string& chars) : m_font(font), m_chars(chars) {}

  int width(size_t b, size_t e) const {
    return host::width_of(m_font, std::u32string_view(m_chars).substr(b, e - b));
  }

  // Breaks [b, e) at blanks so that each line fits max_width. A word that alone is wider
  // stays whole on its own line and runs past the edge, as the platform's word break does.
  void wrap(size_t b, size_t e, int max_width, std::vector<LaidLine>& out) const {
    size_t start = b;
    do {
      size_t fit_end = npos, p = start;
      while (p < e) {
        size_t word_end = p;
        while (word_end < e && is_blank(m_chars[word_end])) ++word_end;
        while (word_end < e && !is_blank(m_chars[word_end])) ++word_end;
        if (fit_end != npos && width(start, word_end) > max_width) break;
        fit_end = word_end;
        p = word_end;
      }
      if (fit_end == npos) fit_end = e;
      out.push_back(LaidLine{start, fit_end, width(start, fit_end)});
      start = fit_end;
      while (start < e && is_blank(m_chars[start])) ++start;
    } while (start < e);
  }

 private:
  static constexpr size_t npos = static_cast<size_t>(-1);
  const Font& m_font;
  const std::u32string& m_chars;
};

std::vector<LaidLine> lay_out(const Font& font, const MarkedText& text, int max_width,
                              bool word_break) {
  std::vector<LaidLine> lines;
  Wrapper wrapper(font, text.chars);
  std::u32string_view all(text.chars);
  for (std::u32string_view para : split_lines(all)) {
    size_t b = static_cast<size_t>(para.data() - all.data()), e = b + para.size();
    if (word_break && b < e) wrapper.wrap(b, e, max_width, lines);
    else lines.push_back(LaidLine{b, e, wrapper.width(b, e)});
  }
  return lines;
}

// One laid-out line of DrawTextA, with the underlines of its access keys.
void draw_line(host::PixelTarget& target, int x, int y, const MarkedText& text, const LaidLine& l,
               const Font& font, Color color) {
  std::u32string_view all(text.chars);
  host::render_text(target, x, y, all.substr(l.begin, l.end - l.begin), font, color);
  for (size_t k = l.begin; k < l.end; ++k) {
    if (!text.underlined[k]) continue;
    int offset = host::width_of(font, all.substr(l.begin, k - l.begin));
    host::render_underline(target, x + offset, y, host::advance_of(font, all[k]), font, color);
  }
}

}  // namespace

// Glyphs may reach a little outside their line box; the rows of the line and two more line
// heights below it are stored before drawing, and the drawing is clipped to the stored rows.
int Surface::text_rows(long long y, int lines, int line_height) const {
  const long long bottom = y + (static_cast<long long>(std::max(lines, 0)) + 2) * line_height;
  return static_cast<int>(std::clamp<long long>(bottom, 0, m_height));
}

int Surface::line_height_of(const vl::Font& font) const {
  if (m_line_height < 0 || !(font == m_line_font)) {
    m_line_height = text_height(font);
    m_line_font = font;
  }
  return m_line_height;
}

void Surface::draw_text(int x, int y, std::string_view utf8, const vl::Font& font, Color c) {
  const std::u32string text = host::decode_utf8(utf8);
  if (device_layer()) dev_text(x, y, text, font, resolve_color(c), Rect{0, 0, m_width, m_height});
  if (!box_layer()) return;
  if (m_rows < m_height) ensure_rows(text_rows(y, 1, line_height_of(font)));
  host::PixelTarget target{m_pixels.data(), m_width, m_rows, Rect{0, 0, m_width, m_rows}};
  host::render_text(target, x, y, text, font, resolve_color(c));
}

// Prints at the current position; a line break inside the text starts a new line at the
// left edge, one line height lower.
void Surface::Print(std::string_view utf8) {
  const vl::Font& font = font_or_default(m_font);
  std::u32string text = host::decode_utf8(utf8);
  auto lines = split_lines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      CurrentX = 0;
      CurrentY += static_cast<float>(text_height(font));
    }
    const int x = to_pixel(CurrentX), y = to_pixel(CurrentY);
    if (device_layer())
      dev_text(x, y, lines[i], font, resolve_color(m_fore), Rect{0, 0, m_width, m_height});
    if (!box_layer()) {
      CurrentX += static_cast<float>(host::width_of(font, lines[i]));
      continue;
    }
    if (m_rows < m_height) ensure_rows(text_rows(y, 1, line_height_of(font)));
    host::PixelTarget target{m_pixels.data(), m_width, m_rows, Rect{0, 0, m_width, m_rows}};
    int w = host::render_text(target, x, y, lines[i], font, resolve_color(m_fore));
    CurrentX += static_cast<float>(w);
  }
}

// The width of the widest line.
float Surface::TextWidth(std::string_view utf8) const {
  const vl::Font& font = font_or_default(m_font);
  std::u32string text = host::decode_utf8(utf8);
  int widest = 0;
  for (auto line : split_lines(text)) widest = std::max(widest, host::width_of(font, line));
  return static_cast<float>(widest);
}

std::vector<float> Surface::TextAdvances(std::u32string_view line) const {
  const std::vector<int> starts = text_advances(font_or_default(m_font), line);
  return std::vector<float>(starts.begin(), starts.end());
}

// One line height per line; an empty text is one line high.
float Surface::TextHeight(std::string_view utf8) const {
  std::u32string text = host::decode_utf8(utf8);
  return static_cast<float>(split_lines(text).size()) *
         static_cast<float>(text_height(font_or_default(m_font)));
}

int Surface::DrawTextA(std::string_view utf8, Rect& rc, unsigned flags) {
  const vl::Font& font = font_or_default(m_font);
  MarkedText text = strip_prefixes(host::decode_utf8(utf8));
  Wide rc_width = Wide(rc.right) - rc.left;
  auto lines = lay_out(font, text, clamp_int(rc_width), (flags & DT_WORDBREAK) != 0);
  int line_height = text_height(font);
  int height = clamp_int(Wide(lines.size()) * line_height);
  if (flags & DT_CALCRECT) {
    int widest = 0;
    for (const auto& l : lines) widest = std::max(widest, l.width);
    rc.right = clamp_int(Wide(rc.left) + widest);
    rc.bottom = clamp_int(Wide(rc.top) + height);
    return height;
  }
  // Drawn text stays inside the rectangle (no DT_NOCLIP) and the surface.
  Rect clip{std::max(rc.left, 0), std::max(rc.top, 0), std::min(rc.right, m_width),
            std::min(rc.bottom, m_height)};
  if (clip.left >= clip.right || clip.top >= clip.bottom) return height;
  // Integer halving as the platform centres: a line wider than the rectangle sticks out on
  // both sides.
  auto line_x = [&](const LaidLine& l) {
    return clamp_int((flags & DT_CENTER)       ? rc.left + (rc_width - l.width) / 2
                     : (flags & DT_RIGHT_FLAG) ? Wide(rc.right) - l.width
                                               : rc.left);
  };
  Color color = resolve_color(m_fore);
  if (device_layer()) {
    std::u32string_view all(text.chars);
    for (size_t i = 0; i < lines.size(); ++i) {
      const LaidLine& l = lines[i];
      const Wide y = Wide(rc.top) + Wide(i) * line_height;
      if (y >= clip.bottom) break;
      if (y + line_height <= clip.top) continue;
      const int x = line_x(l);
      dev_text(x, int(y), all.substr(l.begin, l.end - l.begin), font, color, clip);
      for (size_t k = l.begin; k < l.end; ++k)
        if (text.underlined[k])
          dev_underline(x + host::width_of(font, all.substr(l.begin, k - l.begin)), int(y),
                        host::advance_of(font, all[k]), font, color, clip);
    }
  }
  if (!box_layer()) return height;
  ensure_rows(std::min(
      clip.bottom,
      text_rows(rc.top, static_cast<int>(std::min<size_t>(lines.size(), INT_MAX)), line_height)));
  clip.bottom = std::min(clip.bottom, m_rows);
  if (clip.top >= clip.bottom) return height;
  host::PixelTarget target{m_pixels.data(), m_width, m_rows, clip};
  for (size_t i = 0; i < lines.size(); ++i) {
    const LaidLine& l = lines[i];
    Wide y = Wide(rc.top) + Wide(i) * line_height;
    if (y >= clip.bottom) break;
    if (y + line_height <= clip.top) continue;
    draw_line(target, line_x(l), static_cast<int>(y), text, l, font, color);
  }
  return height;
}

}  // namespace vl
