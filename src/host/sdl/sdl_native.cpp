// The window system below SDL.
#include "host/sdl/sdl_native.h"

#include <SDL_syswm.h>
#include <dlfcn.h>
#include <poll.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xproto.h>
#endif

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

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {
using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
// Xlib keeps one handler per process and calls it without context: the one we replaced.
ErrorHandler g_previous_handler = nullptr;

int ignore_stale_wakeup(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return g_previous_handler ? g_previous_handler(display, error) : 0;
}
}  // namespace

void filter_stale_wakeup_errors() {
  // Installed before SDL opens the display: SDL chains its own handler to ours and puts ours
  // back when it closes its connections at exit, which is when the error usually surfaces.
  // Xlib is not linked to the library: this loads the one SDL is about to load, and keeps it.
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!xlib) return;
  auto set = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"));
  if (!set) return;
  ErrorHandler previous = set(ignore_stale_wakeup);
  if (previous != ignore_stale_wakeup) g_previous_handler = previous;
}

bool NativeWait::attach(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);  // SDL's, already loaded
  if (!xlib) return false;
  auto connection = reinterpret_cast<int (*)(void*)>(dlsym(xlib, "XConnectionNumber"));
  m_flush = reinterpret_cast<int (*)(void*)>(dlsym(xlib, "XFlush"));
  m_queued = reinterpret_cast<int (*)(void*, int)>(dlsym(xlib, "XEventsQueued"));
  if (!connection || !m_flush || !m_queued) return false;
  m_display = info.info.x11.display;
  m_fd = connection(m_display);
  return m_fd >= 0;
}

bool NativeWait::wait(int ms, const std::vector<int>& also) {
  if (m_fd < 0) return true;
  if (ms > 0) m_flush(m_display);  // nobody sleeps on requests not yet sent (XFlush reads, too)
  if (m_queued(m_display, QueuedAlready) > 0) return true;
  std::vector<pollfd> p{{m_fd, POLLIN, 0}};
  for (int fd : also) p.push_back({fd, POLLIN, 0});
  if (::poll(p.data(), nfds_t(p.size()), ms) <= 0) return false;
  return p[0].revents != 0;
}
#else
void filter_stale_wakeup_errors() {}
bool NativeWait::attach(SDL_Window*) { return false; }
bool NativeWait::wait(int, const std::vector<int>&) { return true; }
#endif

}  // namespace vl::host
