// The dialog frame of a window in the XP look, drawn by the library wherever the platform
// draws none (the headless screen): a blue title bar with the caption and the close button,
// and the border around the client area.
#pragma once

#include <string>

#include "host/host.h"

namespace vl::host {

void paint_frame(Surface& out, const Host::Frame& frame, const std::string& caption, bool active,
                 bool close_enabled);

}  // namespace vl::host
