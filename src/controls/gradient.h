// The two-colour gradient fill that paints the faces of the push buttons.
#pragma once

#include "host/drawing_surface.h"

namespace vl {

// Directions of DrawGradient.
inline constexpr int kGradientHorizontal = 0;  // colour1 at the left
inline constexpr int kGradientVertical = 1;    // colour1 at the bottom

// Fills the rectangle (right and bottom exclusive) with a linear gradient from colour1 to
// colour2, the last row or column one step short of colour2. The highest byte of each colour
// is ignored. Any other direction draws nothing. A rectangle with no height (vertical) or no
// width (horizontal) is reported as a failure of "DrawGradient" and nothing is drawn.
void DrawGradient(Surface& hdc, const Rect& rectangle, Color colour1, Color colour2, int direction);

}  // namespace vl
