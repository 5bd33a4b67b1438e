// The SDL2 back end: real top-level windows on X11 or Wayland.
#pragma once

#include <memory>

#include "host/window_host.h"

namespace vl::host {

// A host on SDL2, or nullptr when no display can be opened.
std::unique_ptr<Host> make_sdl_host();

}  // namespace vl::host
