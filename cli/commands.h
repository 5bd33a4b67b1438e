// The commands of the vlmsg tool. Each takes the arguments after its own name and returns the
// process's exit status: 0 done, 1 the box could not be shown, 2 bad usage, 3 a box left open.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vlcli {

using Args = std::vector<std::string>;

constexpr int kExitOk = 0;
constexpr int kExitNotShown = 1;
constexpr int kExitUsage = 2;
constexpr int kExitStillOpen = 3;
constexpr int kExitZenityError = 255;
constexpr int kExitInterrupted = 130;  // Ctrl+C closed the box (128 + SIGINT, as the shells say) //
                                       // with --exit-codes zenity: the box could not be shown

int cmd_show(const Args& args);     // show one box and report its outcome as JSON
int cmd_sample(const Args& args);   // the sample box of the README
int cmd_tag(const Args& args);      // print one markup tag as the tag builder writes it
int cmd_code(const Args& args);     // print the source code the markup editor makes of a text
int cmd_gallery(const Args& args);  // every control in every scheme and look on one sheet
int cmd_render(const Args& args);   // one control alone, at its own size
int cmd_design(const Args& args);   // the designer window for a stored control
int cmd_zenity(const Args& args);   // zenity's dialogs, options, output and exit statuses
// `vlmsg [TOOL OPTIONS] zenity …`: the exit status, or nothing when the arguments are not of
// that shape.
std::optional<int> zenity_after_tool_options(const Args& args);
int cmd_check(const Args& args);  // the markup mistakes of a text, without a box

// The markup mistakes of a text as the tool prints them: "SOURCE line L, column C: MESSAGE".
std::vector<std::string> markup_finding_lines(const std::string& source, const std::string& text);

}  // namespace vlcli
