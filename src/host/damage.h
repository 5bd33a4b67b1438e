// Which pixels of a window changed since its last frame: a window back end sends only those.
#pragma once

#include <optional>

#include "host/drawing_surface.h"

namespace vl::host {

// The bounding box of the pixels that differ; the whole picture when the sizes differ or
// nothing was presented before (an empty `before`); nothing when every pixel is the same.
std::optional<Rect> changed_bounds(const Picture& before, const Picture& after);

}  // namespace vl::host
