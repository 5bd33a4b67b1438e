// The room a box's title takes in a window manager's title bar, for the tool's boxes, which
// grow to show their whole title as a toolkit's dialog does.
#pragma once

#include <string>

namespace vlcli {

// The tool's title when none is given (by --title or a stored control).
inline constexpr const char* kDefaultTitle = "Vorlane";

// The client width in pixels that shows `title` whole in a usual title bar: the title in a
// bold sans-serif face at 10 points, the size most desktops use for their title bars
// (openbox 8, KDE 10, GNOME 11), plus the window manager's icon and buttons beside it.
int title_room(const std::string& title);

}  // namespace vlcli
