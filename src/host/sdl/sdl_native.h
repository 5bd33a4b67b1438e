// The window system's own id of an SDL window, kept apart because the window system's headers
// define macros (None, Bool, ...) that clash with the library's names.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace vl::host {

// The X11 window id, or 0 on other window systems.
std::uint64_t native_id_of(SDL_Window* window);

}  // namespace vl::host
