// The XCB back end: the box's windows straight on the X server, without SDL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/host.h"

namespace vl::host {

// A host on the X display named by DISPLAY, or nullptr (with the reason in `why`) when it
// cannot be opened or its screen is not a true-colour one of 24 or 32 bits.
std::unique_ptr<Host> make_xcb_host(std::string* why = nullptr);

// The X11 id of the window that shows the form; 0 when there is none or the process runs on
// another back end.
std::uint64_t xcb_native_window_id(const Form& form);

}  // namespace vl::host
