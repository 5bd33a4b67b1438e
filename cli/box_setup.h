// vlmsg show, the box's set-up: the files a request names read and checked, the control's
// properties applied and the buttons planned, before anything is shown.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "request.h"

namespace vorlane {
class vlMsgInput;
}

namespace vlcli {

// What the request makes of the buttons beyond the library's own request.
struct ButtonPlan {
  std::vector<std::string> captions;  // the captions shown, in order (without a countdown)
  bool right_to_left = false;         // the user's language is written from right to left
  int timeout_button = 0;             // 1 to 3 with --timeout
};

// The text of a file, or of standard input for "-"; bad usage naming `option` when it is none.
std::string read_input(const std::string& path, const char* option);
// Bad usage naming `option` when the path is given and names no file.
void require_file(const std::optional<std::string>& path, const char* option);
// Bad usage naming `option` when the path is given and its folder does not exist.
void require_folder_of(const std::optional<std::string>& path, const char* option);
std::string drop_last_line_end(std::string s);
// The request's looks and switches set on the control; it always shows modally.
void apply_properties(const Request& req, vorlane::vlMsgInput& box);
// The captions the box shows and the button the countdown presses.
ButtonPlan plan_buttons(const Request& req);
// The captions handed to the box: none when they are the set's own German ones, so that the
// box is exactly the library's; the countdown's button shows the seconds from the start.
std::vector<std::string> shown_captions(const Request& req, const ButtonPlan& plan);

}  // namespace vlcli
