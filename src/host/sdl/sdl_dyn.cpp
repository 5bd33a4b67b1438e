// Loading libSDL2 at run time.
#define VL_SDL_NO_REDIRECT
#include "host/sdl/sdl_dyn.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace vl::host {

namespace {
// Debian's run-time name of SDL 2, then the development link for other installations.
constexpr const char* kSdlNames[] = {"libSDL2-2.0.so.0", "libSDL2.so"};

SdlApi load() {
  SdlApi api;
  void* h = nullptr;
  for (const char* name : kSdlNames)
    if ((h = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
  if (!h) return api;
  bool all = true;
#define VL_SDL_LOAD(name)                                           \
  api.name = reinterpret_cast<decltype(api.name)>(dlsym(h, #name)); \
  all = all && api.name != nullptr;
  VL_SDL_FUNCTIONS(VL_SDL_LOAD)
#undef VL_SDL_LOAD
  api.SDL_GetWindowWMInfo =
      reinterpret_cast<decltype(api.SDL_GetWindowWMInfo)>(dlsym(h, "SDL_GetWindowWMInfo"));
  api.SetPrimarySelectionText = reinterpret_cast<decltype(api.SetPrimarySelectionText)>(
      dlsym(h, "SDL_SetPrimarySelectionText"));
  api.GetPrimarySelectionText = reinterpret_cast<decltype(api.GetPrimarySelectionText)>(
      dlsym(h, "SDL_GetPrimarySelectionText"));
  api.GetWindowSizeInPixels =
      reinterpret_cast<decltype(api.GetWindowSizeInPixels)>(dlsym(h, "SDL_GetWindowSizeInPixels"));
  api.loaded = all && api.SDL_GetWindowWMInfo;
  return api;  // the library stays loaded for the process's life
}
}  // namespace

const SdlApi& sdl_api() {
  static const SdlApi api = load();
  return api;
}

// Looked up among the objects the process has mapped: dlopen with RTLD_NOLOAD would still open
// the file to compare it.
bool sdl_loaded_already() {
  return dl_iterate_phdr(
             [](dl_phdr_info* info, std::size_t, void*) {
               const char* name = info->dlpi_name;
               return name && std::strstr(name, "/libSDL2") ? 1 : 0;
             },
             nullptr) != 0;
}

}  // namespace vl::host
