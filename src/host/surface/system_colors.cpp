// System colours of the XP look's default blue theme, and the resolution of colour values
// whose highest bit names a system colour (&H800000nn, nn the index).
#include "host/drawing_surface.h"

#include <array>

namespace vl {
namespace {

// Indexed by the system colour number. Index 25 is not defined by the platform and reads
// as black, as the platform answers for an unknown index.
constexpr std::array<Color, 31> kSystemColors = {
    0xC8D0D4,  //  0 scroll bar             (212,208,200)
    0x984E00,  //  1 desktop                (0,78,152)
    0xE35400,  //  2 active caption         (0,84,227)
    0xDF967A,  //  3 inactive caption       (122,150,223)
    0xFFFFFF,  //  4 menu                   (255,255,255)
    0xFFFFFF,  //  5 window                 (255,255,255)
    0x000000,  //  6 window frame           (0,0,0)
    0x000000,  //  7 menu text              (0,0,0)
    0x000000,  //  8 window text            (0,0,0)
    0xFFFFFF,  //  9 caption text           (255,255,255)
    0xC8D0D4,  // 10 active border          (212,208,200)
    0xC8D0D4,  // 11 inactive border        (212,208,200)
    0x808080,  // 12 application workspace  (128,128,128)
    0xC56A31,  // 13 highlight              (49,106,197)
    0xFFFFFF,  // 14 highlight text         (255,255,255)
    0xD8E9EC,  // 15 button face            (236,233,216)
    0x99A8AC,  // 16 button shadow          (172,168,153)
    0x99A8AC,  // 17 grey text              (172,168,153)
    0x000000,  // 18 button text            (0,0,0)
    0xF8E4D8,  // 19 inactive caption text  (216,228,248)
    0xFFFFFF,  // 20 button highlight       (255,255,255)
    0x646F71,  // 21 dark shadow            (113,111,100)
    0xE2EFF1,  // 22 light                  (241,239,226)
    0x000000,  // 23 tooltip text           (0,0,0)
    0xE1FFFF,  // 24 tooltip background     (255,255,225)
    0x000000,  // 25 (not defined)
    0x800000,  // 26 hot-tracking           (0,0,128)
    0xFF953D,  // 27 active caption gradient   (61,149,255)
    0xEBB99D,  // 28 inactive caption gradient (157,185,235)
    0xC56A31,  // 29 menu highlight         (49,106,197)
    0xD8E9EC,  // 30 menu bar               (236,233,216)
};

}  // namespace

Color system_color(int index) {
  if (index < 0 || index >= static_cast<int>(kSystemColors.size())) return 0;
  return kSystemColors[static_cast<size_t>(index)];
}

Color resolve_color(Color c) {
  // The index is the low byte, as the platform reads it; the other bits are ignored.
  if (is_system_color(c)) return system_color(static_cast<int>(c & 0xFF));
  return c & 0xFFFFFF;
}

}  // namespace vl
