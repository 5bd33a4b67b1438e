// The pictures of the markup page's four `cmdChoose` buttons: small symbols of the element
// each button inserts, on the button face colour.
#pragma once

#include "host/drawing_surface.h"

namespace vl {

inline constexpr int kChooseSymbolCount = 4;

// Picture of `cmdChoose(index)`: 0 check box (13 × 13), 1 option button (13 × 13), 2 text
// field (17 × 17), 3 counter, a stopwatch (17 wide, 21 high). Made once, kept for the run.
// An index outside 0 to 3 throws vl::Failure 9 ("Index außerhalb des gültigen Bereichs").
const Picture& choose_symbol(int index);
// The same symbol drawn at width × height pixels, for a device scale: the check box and the
// option button from their glyphs' scalable designs, the stopwatch from its shapes, the text
// field (pixel art of a bitmap font) enlarged pixel for pixel. At the symbol's own size it is
// choose_symbol(index).
Picture choose_symbol_at(int index, int width, int height);

}  // namespace vl
