// The built-in icons' figures, drawn at any size from their shapes (icon_figures.cpp).
#pragma once

#include "host/drawing_surface.h"
#include "msgbox/builtin_icons.h"

namespace vl {

struct IconImages {
  Picture picture;  // the figure, exactly white outside it
  Picture mask;     // black where the figure is, white elsewhere
};

// Icon `index` (kIconCritical to kIconInformation) at size × size pixels; an index outside
// raises vl::Failure 9. At kIconSize it is the built-in table.
IconImages draw_icon_figure(int index, int size);
// The same, drawn once per index and size for the rest of the run (a device scale's icons).
const IconImages& icon_figure(int index, int size);

}  // namespace vl
