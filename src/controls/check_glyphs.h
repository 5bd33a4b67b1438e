// The twelve pre-rendered 13 × 13 glyphs of the check box, one per value (0 unchecked,
// 1 checked, 2 intermediate) and look (normal, hot, pressed, disabled).
#pragma once

#include "host/drawing_surface.h"

namespace vl {

inline constexpr int kCheckGlyphSize = 13;
inline constexpr int kCheckGlyphCount = 12;

// Look offsets added to the value to give the glyph index.
inline constexpr int kCheckLookNormal = 0;
inline constexpr int kCheckLookHot = 3;
inline constexpr int kCheckLookPressed = 6;
inline constexpr int kCheckLookDisabled = 9;

// Glyph `img(index)`, index = value + look offset. The pictures are made once and live for the
// rest of the run. An index outside 0 to 11 has no image: it throws vl::Failure 9
// ("Index außerhalb des gültigen Bereichs"), which the check box's repaint reports.
const Picture& check_glyph(int index);
// The same glyph drawn from its design at size × size pixels (a device scale's 13 box pixels):
// the frame as wide as a box pixel is there, the gradients and the check mark's strokes at that
// resolution. Made anew on each call; the same index rules.
Picture check_glyph_at(int index, int size);

}  // namespace vl
