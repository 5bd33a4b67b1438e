// The public calls for programs with a loop of their own: the idle handler, the event
// descriptor and its dispatch, and parent windows from SDL.
#include "host/host.h"
#include "host/system/library_context.h"
#include "services/error_trap.h"
#include "services/ui_thread.h"
#include "vorlane/events.h"

namespace vorlane {

namespace {
constexpr std::string_view kObject = "basMsgInput";
}

void SetIdleHandler(std::function<void()> handler) {
  if (!vl::on_ui_thread(kObject, vl::Kind::Module, "SetIdleHandler")) return;
  vl::Trap t{kObject, vl::Kind::Module, "SetIdleHandler"};
  t([&] { vl::host::host().set_idle_handler(std::move(handler)); });
}

void SetDisplayLostHandler(std::function<void(const std::string& why)> handler) {
  if (!vl::on_ui_thread(kObject, vl::Kind::Module, "SetDisplayLostHandler")) return;
  vl::library().set_display_lost_handler(std::move(handler));
}

int EventFd() {
  if (!vl::on_ui_thread(kObject, vl::Kind::Module, "EventFd")) return -1;
  int fd = -1;
  vl::Trap t{kObject, vl::Kind::Module, "EventFd"};
  t([&] { fd = vl::host::host().event_fd(); });
  return fd;
}

void DispatchEvents() {
  if (!vl::on_ui_thread(kObject, vl::Kind::Module, "DispatchEvents")) return;
  vl::Trap t{kObject, vl::Kind::Module, "DispatchEvents"};
  t([&] { vl::host::host().dispatch_events(); });
}

std::uint64_t ParentFromSdl(SDL_Window* window) {
  std::uint64_t id = 0;
  vl::Trap::ignore([&] { id = vl::host::parent_from_sdl(window); });
  return id;
}

}  // namespace vorlane
