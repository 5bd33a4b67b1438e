// The gallery sheet: every control of the library in every scheme and look on one picture,
// a row per control kind and look, a column per scheme, labelled in the box's own font.
#pragma once

#include "host/drawing_surface.h"

namespace vlcli {

vl::Picture render_gallery();

}  // namespace vlcli
