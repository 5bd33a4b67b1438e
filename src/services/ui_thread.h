// The library's user-interface thread: the thread that first called into the library owns
// it for the rest of the process. A public call from any other thread touches nothing of the
// library's state: it reports error 5 through the error handler and returns its failure value.
//
//   if (!vl::on_ui_thread("vlMsgInput", vl::Kind::UserControl, "Show")) return 0;
#pragma once

#include <string_view>

#include "services/error_trap.h"

namespace vl {

// True on the user-interface thread (the first caller's thread becomes it). On any other
// thread: reports error 5 for this procedure (unless silent errors are on) and returns false.
bool on_ui_thread(std::string_view object, Kind kind, std::string_view procedure) noexcept;

// True when the calling thread is the user-interface thread, or no thread has claimed it yet.
// Reports nothing and claims nothing.
bool is_ui_thread() noexcept;

}  // namespace vl
