// Finding the host of the process: the back end is chosen at first use, SDL2 when a display
// is there, else the terminal when the process has a controlling terminal, else headless; or
// the one asked for (VL_BACKEND=headless, sdl or tty, or choose_backend).
// A display that is named but cannot be opened, or SDL asked for without a display, is an
// error (std::runtime_error, one line naming the display), not a silent fall back to a host
// whose windows nobody sees.
#include <cstdlib>
#include <stdexcept>

#include "host/headless/headless_host.h"
#include "host/sdl/sdl_host.h"
#include "host/tty/tty_host.h"

namespace vl::host {

namespace {
struct HostSlot {
  std::unique_ptr<Host> host;
  std::string wanted = "auto";
};
HostSlot& slot() {
  static HostSlot s;
  return s;
}

std::unique_ptr<Host> make_host() {
  std::string want = slot().wanted;
  if (want == "auto")
    if (const char* env = std::getenv("VL_BACKEND")) want = env;
  // A program that shows its own SDL windows gets the boxes as its windows' peers.
  if (want == "auto" && sdl_video_in_use())
    if (auto h = make_sdl_host()) return h;
  const bool display = display_present();
  if (want == "sdl" || (want == "auto" && display)) {
    std::string why;
    if (auto h = make_sdl_host(&why)) return h;
    throw std::runtime_error(why);
  }
  // Without a display, a program that runs in a terminal shows its boxes there.
  if (want == "tty" || (want == "auto" && !display))
    if (auto h = make_tty_host()) return h;
  return std::make_unique<HeadlessHost>();
}
}  // namespace

Host& host() {
  HostSlot& s = slot();
  if (!s.host) s.host = make_host();
  return *s.host;
}

void set_host(std::unique_ptr<Host> h) { slot().host = std::move(h); }

bool display_present() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

bool on_terminal() {
  return slot().host && dynamic_cast<TtyBackend*>(&slot().host->backend()) != nullptr;
}

void choose_backend(std::string_view name) { slot().wanted = std::string(name); }

}  // namespace vl::host
