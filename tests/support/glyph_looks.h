// The looks of the check box and the option button, as one table: both controls test the same
// state in the same order (disabled, normal, hot, pressed), so both tests walk these rows.
#pragma once

#include <ostream>

#include "controls/glyph_control.h"

namespace vl::testing {

struct LookCase {
  bool enabled, hover, mouse_down, key;
  GlyphLook look;

  GlyphInput input() const {
    GlyphInput in;
    in.hover = hover;
    in.mouse_state = mouse_down ? "down" : "";
    in.key_down = key;
    return in;
  }
  friend std::ostream& operator<<(std::ostream& os, const LookCase& c) {
    return os << "enabled " << c.enabled << " hover " << c.hover << " down " << c.mouse_down
              << " key " << c.key;
  }
};

inline constexpr LookCase kLookCases[] = {
    {false, true, true, true, GlyphLook::Disabled},  // disabled wins over everything
    {false, false, false, false, GlyphLook::Disabled},
    {true, false, false, false, GlyphLook::Normal},
    {true, false, true, false, GlyphLook::Normal},  // pressed and moved away
    {true, true, false, false, GlyphLook::Hot},
    {true, true, true, false, GlyphLook::Pressed},
    {true, false, false, true, GlyphLook::Pressed},  // the space bar held
    {true, true, false, true, GlyphLook::Pressed},
};

}  // namespace vl::testing
