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

// The window system's id of the window that shows the form (an X11 window id), or 0 when the
// form has no window or the process runs on another back end. For tools and tests that drive
// the window from outside.
std::uint64_t native_window_id(const Form& form);

}  // namespace vl::host
