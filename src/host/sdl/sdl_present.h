// Presenting of the SDL2 back end: which pixels changed since the last frame, and copying
// pixels &H00BBGGRR into a window surface of whatever format the display uses.
#pragma once

#include "host/sdl/sdl_dyn.h"

#include <optional>

#include "host/drawing_surface.h"

namespace vl::host {

// The bounding box of the pixels that differ; the whole picture when the sizes differ or
// nothing was presented before (an empty `before`); nothing when every pixel is the same.
std::optional<Rect> changed_bounds(const Picture& before, const Picture& after);

// Copies the rectangle (clipped to the picture) from the picture to the same place of the
// surface, each pixel as a square of scale × scale surface pixels (clipped to the surface).
void copy_to_surface(const Picture& picture, const Rect& area, SDL_Surface& surface, int scale = 1);

}  // namespace vl::host
