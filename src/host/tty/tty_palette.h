// The box's colours on a terminal: as they are where the terminal takes any colour (its
// terminal description says so: the RGB flag with 16.7 million colours), the nearest of the
// 256-colour palette, the nearest of the eight basic colours, or none at all under NO_COLOR,
// on a terminal without colours and on a dumb one.
#pragma once

#include <cstdint>

#include "host/drawing_surface.h"

namespace vl::host::tty {

enum class ColorDepth { None, Basic8, Palette256, Direct };

// What the running terminal offers (curses must be started); NO_COLOR set to any non-empty
// text asks for none.
ColorDepth detect_depth();

// The terminal's colour number for an RGB colour (&H00BBGGRR) at a depth; -1 under None.
int terminal_color(Color rgb, ColorDepth depth);

class Palette {
 public:
  explicit Palette(ColorDepth depth) : m_depth(depth) {}
  ColorDepth depth() const { return m_depth; }
  // The colour pair for a foreground and background, 0 (the terminal's own) under None or when
  // the terminal has no pair left.
  int pair(Color fore, Color back) const;

 private:
  ColorDepth m_depth;
};

}  // namespace vl::host::tty
