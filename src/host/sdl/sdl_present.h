// Presenting of the SDL2 back end: copying pixels &H00BBGGRR into a window surface of whatever
// format the display uses.
#pragma once

#include "host/sdl/sdl_dyn.h"

#include "host/drawing_surface.h"

namespace vl::host {

// Copies the rectangle (clipped to the picture) from the picture to the same place of the
// surface, each pixel as a square of scale × scale surface pixels (clipped to the surface).
void copy_to_surface(const Picture& picture, const Rect& area, SDL_Surface& surface, int scale = 1);

}  // namespace vl::host
