// The window system below SDL.
// The system window manager header first: the SDL call it declares is redirected after it.
#include <SDL_syswm.h>

#include "host/sdl/sdl_native.h"

#include <dlfcn.h>
#include <poll.h>

#include <atomic>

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

void* native_display_of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info)) return nullptr;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return info.info.x11.display;
#endif
  return nullptr;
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

using IoErrorHandler = int (*)(Display*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
IoErrorHandler g_previous_io_handler = nullptr;
std::atomic<bool> g_connection_lost{false};

// Xlib ends the process when the connection breaks; what ends with it must not talk to the
// server any more (SDL's window teardown would wait for its answer for ever).
int note_lost_connection(Display* display) {
  g_connection_lost = true;
  return g_previous_io_handler ? g_previous_io_handler(display) : 0;
}
}  // namespace

bool x_connection_lost() { return g_connection_lost; }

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
  if (auto set_io = reinterpret_cast<SetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"))) {
    IoErrorHandler previous_io = set_io(note_lost_connection);
    if (previous_io != note_lost_connection) g_previous_io_handler = previous_io;
  }
}

void set_transient_for(SDL_Window* window, std::uint64_t parent) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !parent || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return;
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);  // SDL's, already loaded
  if (!xlib) return;
  using SetTransient = int (*)(Display*, ::Window, ::Window);
  auto set = reinterpret_cast<SetTransient>(dlsym(xlib, "XSetTransientForHint"));
  if (set) set(info.info.x11.display, info.info.x11.window, ::Window(parent));
}

namespace {
struct XlibCalls {
  using CreateWindow = ::Window (*)(Display*, ::Window, int, int, unsigned, unsigned, unsigned, int,
                                    unsigned, Visual*, unsigned long, XSetWindowAttributes*);
  CreateWindow create = nullptr;
  int (*map_raised)(Display*, ::Window) = nullptr;
  int (*destroy)(Display*, ::Window) = nullptr;
  int (*flush)(Display*) = nullptr;
  int (*attributes)(Display*, ::Window, XWindowAttributes*) = nullptr;
  int (*select)(Display*, ::Window, long) = nullptr;
  int (*sync)(Display*, int) = nullptr;
  SetErrorHandler set_handler = nullptr;
  bool loaded() const {
    return create && map_raised && destroy && flush && attributes && select && sync && set_handler;
  }
};

const XlibCalls& xlib_calls() {
  static const XlibCalls calls = [] {
    XlibCalls c;
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);  // SDL's, already loaded
    if (!xlib) return c;
    c.create = reinterpret_cast<XlibCalls::CreateWindow>(dlsym(xlib, "XCreateWindow"));
    c.map_raised = reinterpret_cast<int (*)(Display*, ::Window)>(dlsym(xlib, "XMapRaised"));
    c.destroy = reinterpret_cast<int (*)(Display*, ::Window)>(dlsym(xlib, "XDestroyWindow"));
    c.flush = reinterpret_cast<int (*)(Display*)>(dlsym(xlib, "XFlush"));
    c.attributes = reinterpret_cast<int (*)(Display*, ::Window, XWindowAttributes*)>(
        dlsym(xlib, "XGetWindowAttributes"));
    c.select = reinterpret_cast<int (*)(Display*, ::Window, long)>(dlsym(xlib, "XSelectInput"));
    c.sync = reinterpret_cast<int (*)(Display*, int)>(dlsym(xlib, "XSync"));
    c.set_handler = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"));
    return c;
  }();
  return calls;
}

// Requests about a window of another program, which may be gone (or never was: a wrong id):
// the server's errors for them are counted here instead of ending the program.
class ForeignRequests {
 public:
  ForeignRequests(const XlibCalls& x, Display* d) : m_x(x), m_d(d) {
    m_x.sync(m_d, 0);
    g_foreign_errors = 0;
    m_before = m_x.set_handler(&count);
  }
  ~ForeignRequests() {
    m_x.sync(m_d, 0);
    m_x.set_handler(m_before);
  }
  bool failed() {
    m_x.sync(m_d, 0);
    return g_foreign_errors > 0;
  }

 private:
  static int count(Display*, XErrorEvent*) {
    ++g_foreign_errors;
    return 0;
  }
  static inline int g_foreign_errors = 0;
  const XlibCalls& m_x;
  Display* m_d;
  ErrorHandler m_before = nullptr;
};

Display* x11_display_of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return nullptr;
  return info.info.x11.display;
}
}  // namespace

std::uint64_t cover_window(SDL_Window* ours, std::uint64_t parent, long& listened) {
  Display* d = x11_display_of(ours);
  const XlibCalls& x = xlib_calls();
  if (!d || !parent || !x.loaded()) return 0;
  ForeignRequests requests(x, d);
  XWindowAttributes at{};
  if (!x.attributes(d, ::Window(parent), &at) || requests.failed()) return 0;  // no such window
  XSetWindowAttributes a{};
  // Ours, and stopped here: the program's window below never hears of them.
  a.event_mask = ButtonPressMask;
  a.do_not_propagate_mask =
      ButtonPressMask | ButtonReleaseMask | PointerMotionMask | ButtonMotionMask;
  // Far larger than any window: the server cuts it to the parent's size, whatever that becomes.
  constexpr unsigned kAll = 32767;
  const ::Window cover = x.create(d, ::Window(parent), 0, 0, kAll, kAll, 0, 0, InputOnly, nullptr,
                                  CWEventMask | CWDontPropagate, &a);
  if (!cover || requests.failed()) return 0;
  // What this connection already listens for on the parent stays (it may be SDL's own window).
  listened = at.your_event_mask;
  x.select(d, ::Window(parent), listened | FocusChangeMask);
  x.map_raised(d, cover);
  return requests.failed() ? 0 : std::uint64_t(cover);
}

void uncover_window(SDL_Window* ours, std::uint64_t cover, std::uint64_t parent, long listened) {
  Display* d = x11_display_of(ours);
  const XlibCalls& x = xlib_calls();
  if (!d || !cover || !x.loaded()) return;
  ForeignRequests requests(x, d);  // the parent, and the cover with it, may be gone already
  x.select(d, ::Window(parent), listened);
  x.destroy(d, ::Window(cover));
}

std::uint64_t cover_event_window(const SDL_Event& e) {
  if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return 0;
  const XEvent& x = e.syswm.msg->msg.x11.event;
  if (x.type == ButtonPress) return std::uint64_t(x.xbutton.window);
  if (x.type == FocusIn && x.xfocus.mode == NotifyNormal && x.xfocus.detail != NotifyPointer)
    return std::uint64_t(x.xfocus.window);
  return 0;
}

namespace {
// Xlib's image calls, from SDL's own copy of the library.
struct ImageCalls {
  using CreateImage = XImage* (*)(Display*, Visual*, unsigned, int, int, char*, unsigned, unsigned,
                                  int, int);
  using PutImage = int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned);
  CreateImage create = nullptr;
  PutImage put = nullptr;
  GC (*create_gc)(Display*, Drawable, unsigned long, XGCValues*) = nullptr;
  bool loaded() const { return create && put && create_gc; }
};

const ImageCalls& image_calls() {
  static const ImageCalls calls = [] {
    ImageCalls c;
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);  // SDL's, already loaded
    if (!xlib) return c;
    c.create = reinterpret_cast<ImageCalls::CreateImage>(dlsym(xlib, "XCreateImage"));
    c.put = reinterpret_cast<ImageCalls::PutImage>(dlsym(xlib, "XPutImage"));
    c.create_gc = reinterpret_cast<GC (*)(Display*, Drawable, unsigned long, XGCValues*)>(
        dlsym(xlib, "XCreateGC"));
    return c;
  }();
  return calls;
}

// What sending to one window needs: its visual and depth (asked once) and a graphics context
// of that depth.
struct ImageTarget {
  ::Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
};
}  // namespace

bool put_surface_areas(SDL_Window* window, SDL_Surface& surface,
                       const std::vector<SDL_Rect>& rects) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  const XlibCalls& x = xlib_calls();
  const ImageCalls& img = image_calls();
  if (!x.loaded() || !img.loaded() || surface.format->BytesPerPixel != 4 || !surface.pixels)
    return false;
  Display* d = info.info.x11.display;
  const ::Window w = info.info.x11.window;
  // One window at a time shows counters; another window asks anew.
  static ImageTarget target;
  if (target.window != w) {
    XWindowAttributes at{};
    if (!x.attributes(d, w, &at)) return false;
    GC gc = target.gc && target.depth == at.depth ? target.gc : img.create_gc(d, w, 0, nullptr);
    target = ImageTarget{w, at.visual, at.depth, gc};
  }
  if (!target.gc) return false;
  XImage* image = img.create(d, target.visual, unsigned(target.depth), ZPixmap, 0,
                             static_cast<char*>(surface.pixels), unsigned(surface.w),
                             unsigned(surface.h), 32, surface.pitch);
  if (!image) return false;
  // The pixels are in the machine's order, as SDL's own image of the surface says.
  image->byte_order = SDL_BYTEORDER == SDL_BIG_ENDIAN ? MSBFirst : LSBFirst;
  for (const SDL_Rect& r : rects)
    img.put(d, w, target.gc, image, r.x, r.y, r.x, r.y, unsigned(r.w), unsigned(r.h));
  image->data = nullptr;  // SDL's
  image->f.destroy_image(image);
  x.flush(d);
  return true;
}

#else
bool put_surface_areas(SDL_Window*, SDL_Surface&, const std::vector<SDL_Rect>&) { return false; }
void set_transient_for(SDL_Window*, std::uint64_t) {}
std::uint64_t cover_window(SDL_Window*, std::uint64_t, long&) { return 0; }
void uncover_window(SDL_Window*, std::uint64_t, std::uint64_t, long) {}
std::uint64_t cover_event_window(const SDL_Event&) { return 0; }
void filter_stale_wakeup_errors() {}
bool x_connection_lost() { return false; }
#endif

bool NativeWait::attach(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info)) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) {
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
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  // On Wayland SDL's own wait returns only for an event in its queue, which the filter keeps
  // empty: the loop would sleep through typed keys and through a configure of the compositor
  // that the window must answer with a commit.
  if (info.subsystem == SDL_SYSWM_WAYLAND) {
    void* client = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);  // SDL's
    if (!client) return false;
    auto get_fd = reinterpret_cast<int (*)(void*)>(dlsym(client, "wl_display_get_fd"));
    m_flush = reinterpret_cast<int (*)(void*)>(dlsym(client, "wl_display_flush"));
    m_prepare_read = reinterpret_cast<int (*)(void*)>(dlsym(client, "wl_display_prepare_read"));
    m_cancel_read = reinterpret_cast<void (*)(void*)>(dlsym(client, "wl_display_cancel_read"));
    if (!get_fd || !m_flush || !m_prepare_read || !m_cancel_read) return false;
    m_display = info.info.wl.display;
    m_wayland = true;
    m_fd = get_fd(m_display);
    return m_fd >= 0;
  }
#endif
  return false;
}

// Events that an earlier read took off the connection and nobody handled yet.
bool NativeWait::events_read_already() {
  if (!m_wayland) return m_queued(m_display, 0 /* QueuedAlready */) > 0;
  // Preparing a read fails while the queue holds events; a prepared read is given up again.
  if (m_prepare_read(m_display) != 0) return true;
  m_cancel_read(m_display);
  return false;
}

bool NativeWait::wait(int ms, const std::vector<int>& also) {
  if (m_fd < 0) return true;
  if (ms > 0) m_flush(m_display);  // nobody sleeps on requests not yet sent (XFlush reads, too)
  if (events_read_already()) return true;
  std::vector<pollfd> p{{m_fd, POLLIN, 0}};
  for (int fd : also) p.push_back({fd, POLLIN, 0});
  if (::poll(p.data(), nfds_t(p.size()), ms) <= 0) return false;
  return p[0].revents != 0;
}

void commit_surface(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return;
  using Marshal = void* (*)(void*, std::uint32_t, const void*, std::uint32_t, std::uint32_t, ...);
  static const auto calls = [] {
    struct {
      Marshal marshal = nullptr;
      std::uint32_t (*version)(void*) = nullptr;
    } c;
    if (void* client = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL)) {
      c.marshal = reinterpret_cast<Marshal>(dlsym(client, "wl_proxy_marshal_flags"));
      c.version = reinterpret_cast<std::uint32_t (*)(void*)>(dlsym(client, "wl_proxy_get_version"));
    }
    return c;
  }();
  if (!calls.marshal || !calls.version) return;
  constexpr std::uint32_t kSurfaceCommit = 6;  // wl_surface.commit
  calls.marshal(info.info.wl.surface, kSurfaceCommit, nullptr, calls.version(info.info.wl.surface),
                0);
#else
  (void)window;
#endif
}

}  // namespace vl::host
