// vlmsg sample: the sample box of the README. On a display it is a window that the user
// drives; without one it is shown in the terminal, or, without a terminal too, headless,
// rendered to sample.png in the current folder and closed by its own countdown. Either way the
// countdown closes it with OK after ten seconds, so the command always ends on its own.
#include <cstdio>

#include "commands.h"
#include "input_script.h"
#include "request.h"

namespace vlcli {

namespace {

constexpr const char* kSampleText =
    "Ihr Name / your name: <Obj Text Name='name' Value='Gast' Width='100' Height='0' Align='0'>"
    "  <Obj Check Name='merken' Value='1'> merken / remember\n"
    "Die Box schlie\xC3\x9Ft sich in / the box closes in "
    "<Timer Name='countdown' Start='10' Interval='1000' Event='-1'> s";

const Args kSampleArgs = {
    "--title", "Vorlane vlMsgInput", "--text",     kSampleText,      "--buttons", "okcancel",
    "--icon",  "information",        "--close-on", "countdown=0:ok",
};

}  // namespace

int cmd_sample(const Args& args) {
  return report_usage_errors([&] {
    // The options of `show` may follow and override the sample's own.
    Args all = kSampleArgs;
    all.insert(all.end(), args.begin(), args.end());
    Request req = parse_request(all);
    if (req.help) {
      std::printf(
          "Usage: vlmsg sample [SHOW OPTIONS]\n\n"
          "Shows the sample box: an information icon, a text field, a check box and a countdown\n"
          "that closes the box with OK after ten seconds. On a display it is a window; without\n"
          "one it is drawn in the terminal; without either it is headless and rendered to\n"
          "sample.png in the current folder. Prints the JSON\n"
          "of 'vlmsg show'; any option of 'vlmsg show --help' may follow.\n");
      return kExitOk;
    }
    RunSettings settings;
    if (!req.render) settings.headless_render = "sample.png";
    return run_request(req, settings);
  });
}

}  // namespace vlcli
