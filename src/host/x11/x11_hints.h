// What a dialog box tells an X11 window manager, and what it asks the X server about the
// desktop, for any back end that has an Xlib connection and a window id (SDL's X11 driver
// today). Xlib is not linked to the library: the functions come from the libX11 that the back
// end has loaded already, so nothing here costs a process that never opens an X display.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/drawing_surface.h"
#include "host/variant.h"

namespace vl::host::x11 {

// The hints of a dialog window, set before it is mapped.
struct DialogHints {
  bool allow_close = true;          // false: no close button (Motif hints, allowed actions)
  std::uint64_t transient_for = 0;  // the window it belongs to (0: none)
};

// Sets the hints on an unmapped window; false when Xlib cannot be reached.
bool set_dialog_hints(void* display, std::uint64_t window, const DialogHints& hints);

// The title as the WM_NAME property holds it for clients that read no _NET_WM_NAME (xdotool,
// older window managers and pagers): a title of Latin-1 characters as Latin-1 bytes typed
// STRING; one with other characters (or control characters, which STRING does not hold) as
// its UTF-8 bytes typed UTF8_STRING, as toolkits write it.
struct WmName {
  bool utf8 = false;  // the type: UTF8_STRING, else STRING
  std::string bytes;
};
WmName wm_name(std::string_view utf8_title);

// Sets WM_NAME (as wm_name gives it) and _NET_WM_NAME (UTF-8) of a window; false when Xlib
// cannot be reached.
bool set_window_title(void* display, std::uint64_t window, std::string_view utf8_title);

// The window's outer rectangle on the screen, the window manager's frame included when there
// is one; nothing when the window does not exist. Without a display (nullptr) it asks over a
// connection of its own to the display named by DISPLAY.
std::optional<Rect> window_rect(void* display, std::uint64_t window);

// The top left corners of the frames (of the windows themselves without a window manager) of
// the other mapped top-level windows of the same class as `window`: the other boxes of the
// program, and of other processes of it, asked for all together.
std::vector<Point> same_class_corners(void* display, std::uint64_t window);

// Whether a WM_CLASS property (the instance name, a NUL, the class name, a NUL) names the class
// `class_name`; the instance name does not count.
bool wm_class_is(std::string_view property, std::string_view class_name);

// The scale factor for a resolution in dots per inch: dpi / 96 to the nearest quarter, from 1
// to 4 (120 is 1.25, 144 is 1.5, 168 is 1.75, 192 is 2).
double scale_for_dpi(double dpi);

// The value of `Xft.dpi` in a resource string (the root window's RESOURCE_MANAGER); nothing
// when it is not there.
std::optional<double> xft_dpi(std::string_view resources);

// The resource string of the X display named by DISPLAY, read over a connection of its own;
// empty when the display cannot be opened.
std::string display_resources();

}  // namespace vl::host::x11
