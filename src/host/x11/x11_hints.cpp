// Window manager hints and desktop queries over Xlib, loaded at run time.
#include "host/x11/x11_hints.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "host/system/utf8.h"

namespace vl::host::x11 {

namespace {
// The Xlib functions used here, from the library the process has (or can) load.
struct Xlib {
  // decltype only names the function's type, so taking it here creates no link-time dependency on
  // libX11.
  decltype(&XInternAtom) intern_atom = nullptr;
  decltype(&XChangeProperty) change_property = nullptr;
  decltype(&XGetWindowProperty) get_property = nullptr;
  decltype(&XTranslateCoordinates) translate = nullptr;
  decltype(&XGetWindowAttributes) attributes = nullptr;
  decltype(&XQueryTree) query_tree = nullptr;
  decltype(&XGetClassHint) class_hint = nullptr;
  decltype(&XFree) free = nullptr;
  decltype(&XOpenDisplay) open_display = nullptr;
  decltype(&XCloseDisplay) close_display = nullptr;
  decltype(&XResourceManagerString) resources = nullptr;
  decltype(&XSetErrorHandler) set_error_handler = nullptr;
  decltype(&XSync) sync = nullptr;
  // True only when every pointer above was resolved. Public functions test it before calling
  // through the table.
  bool ok = false;
};

// The table is filled on the first call and then shared. The library handle is never closed,
// because the stored pointers must stay valid for the whole process.
const Xlib& xlib() {
  static const Xlib x = [] {
    Xlib l;
    void* h = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!h) return l;
    auto get = [h](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(h, name));
      return fn != nullptr;
    };
    // The chain stops at the first missing symbol and leaves the later pointers null, so a table
    // without ok must not be called through.
    l.ok = get(l.intern_atom, "XInternAtom") && get(l.change_property, "XChangeProperty") &&
           get(l.get_property, "XGetWindowProperty") && get(l.translate, "XTranslateCoordinates") &&
           get(l.attributes, "XGetWindowAttributes") && get(l.query_tree, "XQueryTree") &&
           get(l.class_hint, "XGetClassHint") && get(l.free, "XFree") &&
           get(l.open_display, "XOpenDisplay") && get(l.close_display, "XCloseDisplay") &&
           get(l.resources, "XResourceManagerString") &&
           get(l.set_error_handler, "XSetErrorHandler") && get(l.sync, "XSync");
    return l;
  }();
  return x;
}

// Motif window manager hints: which functions and decorations the window wants.
constexpr long kMwmHintsFunctions = 1, kMwmHintsDecorations = 2;
// These bits list what is allowed. Resize, minimise and maximise are refused simply by being left
// out of the mask.
constexpr long kMwmFuncMove = 4, kMwmFuncClose = 32;
constexpr long kMwmDecorBorder = 2, kMwmDecorTitle = 8, kMwmDecorMenu = 16;

// A window that vanishes between the listing and the question is no error worth dying for.
int ignore_errors(Display*, XErrorEvent*) { return 0; }

// Scope guard that swaps Xlib's error handler. The handler is process-wide, not per display, so
// the guard should live only as long as the queries it covers.
class QuietErrors {
 public:
  explicit QuietErrors(Display* d) : m_display(d) {
    // Requests are buffered and errors arrive late. This sync delivers errors of earlier requests
    // to the previous handler before it is replaced.
    xlib().sync(d, False);
    m_previous = xlib().set_error_handler(ignore_errors);
  }
  ~QuietErrors() {
    // Collects the errors of the guarded requests while they are still ignored; without it they
    // could reach the restored handler.
    xlib().sync(m_display, False);
    xlib().set_error_handler(m_previous);
  }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  Display* m_display;
  int (*m_previous)(Display*, XErrorEvent*) = nullptr;
};

// The 32-bit items of a window property (longs, as Xlib hands them out).
std::vector<unsigned long> long_property(Display* d, Window w, const char* name) {
  // Returns an empty vector when the property is absent, unreadable or not in format 32. One read
  // fetches at most 4096 items.
  const Xlib& x = xlib();
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> out;
  if (x.get_property(d, w, x.intern_atom(d, name, False), 0, 4096, False, AnyPropertyType, &type,
                     &format, &count, &after, &data) == Success &&
      data && format == 32) {
    // Format 32 data comes as an array of C longs even where long has 64 bits, so stepping through
    // it as 32-bit integers would give wrong values.
    auto* items = reinterpret_cast<unsigned long*>(data);
    out.assign(items, items + count);
  }
  if (data) x.free(data);
  return out;
}

// Root coordinates of the client area's top-left corner, or nothing when the window is gone or not
// viewable, for example because an ancestor is unmapped.
std::optional<Point> client_origin_of(Display* d, Window w) {
  const Xlib& x = xlib();
  XWindowAttributes a{};
  if (!x.attributes(d, w, &a) || a.map_state != IsViewable) return std::nullopt;
  int rx = 0, ry = 0;
  Window child = 0;
  if (!x.translate(d, w, a.root, 0, 0, &rx, &ry, &child)) return std::nullopt;
  return Point{rx, ry};
}

bool has_class(Display* d, Window w, std::string_view wm_class) {
  XClassHint hint{};
  if (!xlib().class_hint(d, w, &hint)) return false;
  // The comparison must come before the frees, since the hint's strings belong to Xlib's
  // allocation. A missing class never matches, not even an empty name.
  const bool same = hint.res_class && wm_class == hint.res_class;
  if (hint.res_name) xlib().free(hint.res_name);
  if (hint.res_class) xlib().free(hint.res_class);
  return same;
}

// The top-level client windows: the window manager's list, else the root's children.
std::vector<Window> top_levels(Display* d) {
  const Xlib& x = xlib();
  const Window root = DefaultRootWindow(d);
  std::vector<unsigned long> listed = long_property(d, root, "_NET_CLIENT_LIST");
  // An empty list counts like a missing one and leads to the query of the root's children.
  if (!listed.empty()) return {listed.begin(), listed.end()};
  Window root_out = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  std::vector<Window> out;
  if (x.query_tree(d, root, &root_out, &parent, &children, &count) && children) {
    out.assign(children, children + count);
    x.free(children);
  }
  return out;
}
}  // namespace

bool set_dialog_hints(void* display, std::uint64_t window, const DialogHints& hints) {
  const Xlib& x = xlib();
  if (!x.ok || !display || !window) return false;
  auto* d = static_cast<Display*>(display);
  const Window w = Window(window);
  // A fixed dialog: it moves and (when allowed) closes; no minimise, maximise or resize.
  long mwm[5] = {kMwmHintsFunctions | kMwmHintsDecorations,
                 kMwmFuncMove | (hints.allow_close ? kMwmFuncClose : 0),
                 kMwmDecorBorder | kMwmDecorTitle | kMwmDecorMenu, 0, 0};
  // The property's type is the same atom as its name. The data are five longs, as Xlib expects for
  // format 32, in the order flags, functions, decorations, input mode, status.
  const Atom motif = x.intern_atom(d, "_MOTIF_WM_HINTS", False);
  x.change_property(d, w, motif, motif, 32, PropModeReplace, reinterpret_cast<unsigned char*>(mwm),
                    5);
  // A zero owner leaves any existing transient hint untouched.
  if (hints.transient_for) {
    Window parent = Window(hints.transient_for);
    x.change_property(d, w, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&parent), 1);
  }
  return true;
}

// Picks the encoding for the whole title at once. "é" (U+00E9) becomes the single byte E9, while
// one "€" (U+20AC) anywhere makes it return the complete title as UTF-8 and drop the bytes
// gathered so far.
WmName wm_name(std::string_view utf8_title) {
  WmName out;
  // STRING is Latin-1 with no control character but tab and newline (ICCCM 2.7.1).
  const auto fits_string = [](char32_t c) {
    return c == '\t' || c == '\n' || (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF);
  };
  const std::u32string wide = utf8::decode(utf8_title);
  for (char32_t c : wide) {
    if (!fits_string(c)) return {true, std::string(utf8_title)};
    out.bytes.push_back(char(static_cast<unsigned char>(c)));
  }
  return out;
}

bool set_window_title(void* display, std::uint64_t window, std::string_view utf8_title) {
  const Xlib& x = xlib();
  if (!x.ok || !display || !window) return false;
  auto* d = static_cast<Display*>(display);
  const Atom utf8_string = x.intern_atom(d, "UTF8_STRING", False);
  const WmName name = wm_name(utf8_title);
  // In format 8 the element count equals the byte count, so the text needs no terminating null.
  auto set = [&](Atom property, Atom type, std::string_view bytes) {
    x.change_property(d, Window(window), property, type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
  };
  set(XA_WM_NAME, name.utf8 ? utf8_string : XA_STRING, name.bytes);
  set(x.intern_atom(d, "_NET_WM_NAME", False), utf8_string, utf8_title);
  return true;
}

// Outer rectangle in root pixels, right and bottom exclusive. Without frame extents it is just the
// client area.
std::optional<Rect> window_rect(void* display, std::uint64_t window) {
  const Xlib& x = xlib();
  if (!x.ok || !window) return std::nullopt;
  if (!display) {
    Display* own = x.open_display(nullptr);
    if (!own) return std::nullopt;
    // The nested call has a display and so recurses only once. Its error guard ends inside it,
    // before the connection is closed.
    auto r = window_rect(own, window);
    x.close_display(own);
    return r;
  }
  auto* d = static_cast<Display*>(display);
  QuietErrors quiet(d);
  XWindowAttributes a{};
  if (!x.attributes(d, Window(window), &a)) return std::nullopt;
  int rx = 0, ry = 0;
  Window child = 0;
  if (!x.translate(d, Window(window), a.root, 0, 0, &rx, &ry, &child)) return std::nullopt;
  Rect r{rx, ry, rx + a.width, ry + a.height};
  std::vector<unsigned long> frame = long_property(d, Window(window), "_NET_FRAME_EXTENTS");
  // A client of 300 by 200 at (100, 100) with extents 1, 1, 24, 1 gives left 99, top 76, right
  // 401, bottom 301.
  if (frame.size() == 4) {  // left, right, top, bottom
    r.left -= int(frame[0]);
    r.right += int(frame[1]);
    r.top -= int(frame[2]);
    r.bottom += int(frame[3]);
  }
  return r;
}

// Outer top-left corners of the other viewable windows that share this window's class. Windows
// that disappear during the loop are skipped.
std::vector<Point> same_class_corners(void* display, std::uint64_t window) {
  const Xlib& x = xlib();
  std::vector<Point> out;
  if (!x.ok || !display || !window) return out;
  auto* d = static_cast<Display*>(display);
  QuietErrors quiet(d);
  XClassHint own{};
  if (!x.class_hint(d, Window(window), &own)) return out;
  // Copied into a string because the hint's memory is freed before the loop compares against it.
  const std::string wm_class = own.res_class ? own.res_class : "";
  if (own.res_name) x.free(own.res_name);
  if (own.res_class) x.free(own.res_class);
  for (Window w : top_levels(d)) {
    if (w == Window(window) || !has_class(d, w, wm_class)) continue;
    auto origin = client_origin_of(d, w);
    if (!origin) continue;
    std::vector<unsigned long> frame =
        long_property(d, w, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
    if (frame.size() == 4) *origin = {origin->x - int(frame[0]), origin->y - int(frame[2])};
    out.push_back(*origin);
  }
  return out;
}

// The property holds two null-terminated strings, instance then class: "app\0Tool\0" matches
// "Tool" but not "app". A missing final null is accepted.
bool wm_class_is(std::string_view property, std::string_view class_name) {
  const std::size_t end_of_instance = property.find('\0');
  if (end_of_instance == std::string_view::npos) return false;
  std::string_view cls = property.substr(end_of_instance + 1);
  cls = cls.substr(0, cls.find('\0'));
  return cls == class_name;
}

// Rounds to quarter steps between 1 and 4: 120 dpi gives 1.25, 100 dpi gives 1, and 500 dpi is
// capped at 4. Non-finite input gives 1.
double scale_for_dpi(double dpi) {
  constexpr double kBaseDpi = 96, kQuarters = 4, kLargest = 4;
  if (!std::isfinite(dpi) || dpi <= kBaseDpi) return 1;
  return std::min(kLargest, std::round(dpi / kBaseDpi * kQuarters) / kQuarters);
}

std::optional<double> xft_dpi(std::string_view resources) {
  constexpr std::string_view key = "Xft.dpi:";
  std::size_t at = 0;
  while ((at = resources.find(key, at)) != std::string_view::npos) {
    // Accepts the key only at the start of a line, so a longer resource name that ends in it is
    // passed over.
    if (at == 0 || resources[at - 1] == '\n') {
      std::string value(
          resources.substr(at + key.size(), resources.find('\n', at) - at - key.size()));
      char* end = nullptr;
      const double dpi = std::strtod(value.c_str(), &end);
      // The first matching line decides. If its value is not a positive number, the search ends
      // without trying later lines.
      if (end != value.c_str() && dpi > 0) return dpi;
      return std::nullopt;
    }
    at += key.size();
  }
  return std::nullopt;
}

std::string display_resources() {
  const Xlib& x = xlib();
  if (!x.ok) return {};
  Display* d = x.open_display(nullptr);
  if (!d) return {};
  const char* text = x.resources(d);
  // The resource string belongs to the display, so it has to be copied before the connection
  // closes.
  std::string out = text ? text : "";
  x.close_display(d);
  return out;
}

}  // namespace vl::host::x11
