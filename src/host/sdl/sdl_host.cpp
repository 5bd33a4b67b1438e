// Placeholder until the SDL2 back end lands: no display can be opened.
#include "host/sdl/sdl_host.h"

namespace vl::host {

std::unique_ptr<Host> make_sdl_host() { return nullptr; }

}  // namespace vl::host
