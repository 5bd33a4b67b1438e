// Colours on a terminal; see tty_palette.h.
#include "host/tty/tty_palette.h"
#include "host/system/environment.h"

#include <curses.h>
#include <cstdlib>

#include "host/tty/tty_terminfo.h"

namespace vl::host::tty {

namespace {

struct Rgb {
  int r, g, b;
};
// Red is the lowest byte of a Color: 0xE35400 splits into r 0, g 84, b 227.
Rgb split(Color c) { return {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)}; }

// A weighted square, green counting most. The root is left out because results are just compared
// with each other; the largest, 9 * 255 * 255, fits an int.
int distance(Rgb a, Rgb b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr * 3 + dg * dg * 4 + db * db * 2;
}

// The eight basic colours as terminals commonly show them, in curses' numbering.
constexpr Rgb kBasic[8] = {{0, 0, 0},   {205, 0, 0},   {0, 205, 0},   {205, 205, 0},
                           {0, 0, 238}, {205, 0, 205}, {0, 205, 205}, {229, 229, 229}};

int nearest_basic(Rgb c) {
  int best = 0;
  for (int i = 1; i < 8; ++i)
    if (distance(c, kBasic[i]) < distance(c, kBasic[best])) best = i;
  return best;
}

// The 6 × 6 × 6 cube (16 to 231) and the grey ramp (232 to 255) of the 256-colour palette.
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// On a tie the lower level stays: 115 is 20 away from both 95 and 135 and gives index 1.
int cube_index(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if (std::abs(v - kCubeLevels[i]) < std::abs(v - kCubeLevels[best])) best = i;
  return best;
}

int nearest_256(Rgb c) {
  const int ri = cube_index(c.r), gi = cube_index(c.g), bi = cube_index(c.b);
  const Rgb cube{kCubeLevels[ri], kCubeLevels[gi], kCubeLevels[bi]};
  // The ramp runs from 8 to 238 in steps of 10, and the + 5 rounds to the nearest step. For 160,
  // 160, 160 this gives (160 - 8 + 5) / 10 = 15, level 158; the cube's best is 175, so the result
  // is 247.
  const int grey_i = std::min(23, std::max(0, ((c.r + c.g + c.b) / 3 - 8 + 5) / 10));
  const int level = 8 + 10 * grey_i;
  const Rgb grey{level, level, level};
  if (distance(c, grey) < distance(c, cube)) return 232 + grey_i;
  return 16 + 36 * ri + 6 * gi + bi;
}

}  // namespace

ColorDepth detect_depth() {
  const char* no_color = vl::host::caller_env("NO_COLOR");
  if (no_color && *no_color) return ColorDepth::None;
  if (!has_colors()) return ColorDepth::None;
  // COLORS has its value from start_color, so the depth tests below must come after this call.
  if (start_color() == ERR) return ColorDepth::None;
  use_default_colors();
  if (has_flag("RGB") && COLORS >= 0x1000000) return ColorDepth::Direct;
  if (COLORS >= 256) return ColorDepth::Palette256;
  if (COLORS >= 8) return ColorDepth::Basic8;
  return ColorDepth::None;
}

int terminal_color(Color rgb, ColorDepth depth) {
  const Rgb c = split(rgb);
  switch (depth) {
    // Red moves to the top byte, the reverse of Color's order: 0xE35400 becomes 0x0054E3.
    case ColorDepth::Direct: return (c.r << 16) | (c.g << 8) | c.b;
    case ColorDepth::Palette256: return nearest_256(c);
    case ColorDepth::Basic8: return nearest_basic(c);
    case ColorDepth::None: break;
  }
  return -1;
}

int Palette::pair(Color fore, Color back) const {
  if (m_depth == ColorDepth::None) return 0;
  int fg = terminal_color(fore, m_depth), bg = terminal_color(back, m_depth);
  // Eight colours cannot tell a light face from white: the text keeps its contrast.
  if (m_depth == ColorDepth::Basic8 && fg == bg) fg = bg == 0 ? 7 : 0;
  // alloc_pair hands back the existing pair for a combination it already knows, so asking again on
  // each repaint uses up no further pairs.
  const int p = alloc_pair(fg, bg);
  return p < 0 ? 0 : p;
}

}  // namespace vl::host::tty
