// Finding the host of the process: the back end is chosen at first use. VL_BACKEND (or
// choose_backend) picks "headless", "xcb", "sdl" or "tty"; else a program that runs SDL's video
// gets the SDL back end (its boxes as its windows' peers), DISPLAY the XCB one (SDL, loaded
// only then, when XCB cannot serve the display), WAYLAND_DISPLAY the SDL one, no display the
// terminal when the process has a controlling terminal, else the headless one. A display that
// is named but cannot be opened, or a back end asked for that cannot run, is an error
// (std::runtime_error, one line naming the display), not a silent fall back to a host whose
// windows nobody sees.
#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "host/headless/headless_host.h"
#include "host/scale.h"
#include "host/sdl/sdl_host.h"
#include "host/system/environment.h"
#include "host/system/library_context.h"
#include "host/tty/tty_host.h"
#include "host/xcb/xcb_host.h"

namespace vl::host {

namespace {
struct HostSlot {
  std::unique_ptr<Host> host;
  std::string wanted = "auto";
};
HostSlot& slot() { return library().part<HostSlot>(); }

// The one list of the back ends' names: the C interface, Python and the checks read it.
constexpr const char* kBackendNames[] = {"auto", "headless", "xcb", "sdl", "tty", nullptr};

// A misspelt VL_BACKEND would otherwise give the headless host, whose boxes nobody sees.
void check_backend_name(const std::string& want) {
  std::string names;
  for (const char* const* n = kBackendNames; *n; ++n) {
    if (want == *n) return;
    names += (names.empty() ? "" : n[1] ? ", " : " or ") + std::string(*n);
  }
  throw std::runtime_error("VL_BACKEND names no back end: '" + want + "' (" + names + ")");
}

std::unique_ptr<Host> make_host() {
  std::string want = slot().wanted;
  if (want == "auto")
    if (const char* env = vl::host::caller_env("VL_BACKEND")) want = env;
  check_backend_name(want);
  if (want == "auto" && sdl_video_in_use())
    if (auto h = make_sdl_host()) return h;
  const bool x11 = vl::host::caller_env("DISPLAY") != nullptr;
  std::string why;
  if (want == "xcb" || (want == "auto" && x11)) {
    if (auto h = make_xcb_host(&why)) return h;
    if (want == "xcb") throw std::runtime_error(why);
  }
  const bool display = display_present();
  if (want == "sdl" || (want == "auto" && display)) {
    std::string sdl_why;
    if (auto h = make_sdl_host(&sdl_why)) return h;
    throw std::runtime_error(why.empty() ? sdl_why : why);
  }
  // Without a display, a program that runs in a terminal shows its boxes there.
  if (want == "tty" || (want == "auto" && !display))
    if (auto h = make_tty_host()) return h;
  return std::make_unique<HeadlessHost>();
}
}  // namespace

Host& host() {
  HostSlot& s = slot();
  if (!s.host) {
    s.host = make_host();
    // Surfaces made from now on draw for the display's scale too; a terminal shows no pixels.
    if (!on_terminal()) set_device_scale(display_scale());
  }
  return *s.host;
}

void set_host(std::unique_ptr<Host> h) { slot().host = std::move(h); }

double display_scale() {
  if (double s = host().backend().display_scale(); s >= 1) return s;
  return std::max(1.0, scale_from_environment());
}

bool display_present() {
  return vl::host::caller_env("DISPLAY") || vl::host::caller_env("WAYLAND_DISPLAY");
}

bool on_terminal() {
  return slot().host && dynamic_cast<TtyBackend*>(&slot().host->backend()) != nullptr;
}

void choose_backend(std::string_view name) { slot().wanted = std::string(name); }

const char* const* backend_names() { return kBackendNames; }

std::uint64_t native_window_id(const Form& form) {
  if (std::uint64_t id = xcb_native_window_id(form)) return id;
  return sdl_native_window_id(form);
}

}  // namespace vl::host
