// The SDL2 back end: real top-level windows on X11 or Wayland.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/host.h"

namespace vl::host {

// A host on SDL2, or nullptr when no display can be opened (no video, or only SDL's
// offscreen and dummy drivers); then `why` (when given) says which display failed, in one line.
std::unique_ptr<Host> make_sdl_host(std::string* why = nullptr);

// True when SDL's video runs already (started by the program the library lives in).
bool sdl_video_in_use();

// The X11 id of the SDL window that shows the form; 0 when there is none or the process runs
// on another back end.
std::uint64_t sdl_native_window_id(const Form& form);

}  // namespace vl::host
