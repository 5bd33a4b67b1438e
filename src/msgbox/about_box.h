// The about window of the Vorlane components, in the look of the message box.
#pragma once

namespace vl {

// Shows the about window modally and returns when it is closed.
void show_about_box();

}  // namespace vl
