// The option button's eleven 13 × 13 images: glyphs 0 to 7 (one per look and value) and the
// masks 8 to 10 that cut the round button out of its square.
#pragma once

#include "host/drawing_surface.h"

namespace vl {

inline constexpr int kOptionGlyphSize = 13;
inline constexpr int kOptionImageCount = 11;

// Masks: black where the button is drawn, white elsewhere.
inline constexpr int kOptionMaskDisc = 8;      // the whole round button (enabled looks)
inline constexpr int kOptionMaskRing = 9;      // the disabled ring only
inline constexpr int kOptionMaskRingDot = 10;  // the disabled ring and its dot

// Image `img(index)`: 0 disabled, 1 pressed, 2 pressed set, 3 hot, 4 normal, 5 hot set,
// 6 normal set, 7 disabled set, 8 to 10 the masks. Each glyph is white wherever its mask is
// white, so that drawing the mask with MergePaint and then the glyph with SrcAnd shows the
// background there; the disabled glyphs are white inside their ring as well. The pictures are
// made once and live for the rest of the run. An index outside 0 to 10 throws vl::Failure 9
// ("Index außerhalb des gültigen Bereichs").
const Picture& option_glyph(int index);
// The same image drawn from its geometry at size × size pixels (a device scale's 13 box
// pixels): the circles sampled at that resolution, the dots as round and square shapes. Made
// anew on each call; the same index rules.
Picture option_glyph_at(int index, int size);

}  // namespace vl
