// The window system's id of an SDL window.
#include "host/sdl/sdl_native.h"

#include <SDL_syswm.h>

namespace vl::host {

std::uint64_t native_id_of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return std::uint64_t(info.info.x11.window);
#endif
  return 0;
}

}  // namespace vl::host
