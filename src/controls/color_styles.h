// The three colour schemes of the XP-style controls (blue, silver, olive) and the colours
// their palettes share. Each control keeps the rest of its palette beside its painter; the
// tables here hold the roles that more than one control, or more than one painter step, use.
#pragma once

#include <cstdint>

#include "host/drawing_surface.h"
#include "vorlane/types.h"

namespace vl {

// The public colour scheme enumeration (vorlane/types.h).
using vorlane::cColorStyle;
using vorlane::cXPBlue;
using vorlane::cXPOlive;
using vorlane::cXPSilver;

inline constexpr int kSchemeCount = 3;

// The table row of a scheme, or -1 for a value outside the three schemes.
constexpr int scheme_index(std::int16_t style) {
  return style >= 0 && style < kSchemeCount ? style : -1;
}

// Shared palette, indexed by scheme (cXPBlue, cXPSilver, cXPOlive). Blue and silver share the
// button's outline and frames; olive has its own throughout.
inline constexpr Color kButtonOutline[kSchemeCount] = {
    0x743C00,  // (0,60,116)
    0x743C00,  // (0,60,116)
    0x066237,  // (55,98,6)
};
inline constexpr Color kButtonHoverFrame[kSchemeCount] = {
    0x79D2FC,  // (252,210,121)
    0x79D2FC,  // (252,210,121)
    0x7DAFE9,  // (233,175,125)
};
inline constexpr Color kButtonFocusFrame[kSchemeCount] = {
    0xECBEA0,  // (160,190,236)
    0xECBEA0,  // (160,190,236)
    0x68C6A1,  // (161,198,104)
};
inline constexpr Color kTextFieldBorder[kSchemeCount] = {
    0xDF967A,  // (122,150,223)
    0xE3DFE0,  // (224,223,227)
    0xBAD6D4,  // (212,214,186)
};

}  // namespace vl
