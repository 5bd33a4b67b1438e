// vlmsg: shows a message box from a shell script and prints what happened (JSON by default).
// The first argument picks a command; without one (or with an option first) the command is `show`.
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "host/system/messages.h"
#include "show_options.h"
#include "tool_words.h"
#include "values.h"
#include "vorlane/events.h"
#include "vorlane/version.h"

namespace {

struct Command {
  std::string_view name;
  int (*run)(const vlcli::Args&);
  std::string_view summary;
};

int cmd_completion(const vlcli::Args& args);

constexpr Command kCommands[] = {
    {"show", vlcli::cmd_show, "show one box and print its outcome (the default)"},
    {"sample", vlcli::cmd_sample, "show the sample box (rendered to sample.png without a display)"},
    {"tag", vlcli::cmd_tag, "print a markup tag as the tag builder writes it"},
    {"code", vlcli::cmd_code, "print the source code of a multi-line text"},
    {"gallery", vlcli::cmd_gallery, "render every control in every scheme and look on one sheet"},
    {"render", vlcli::cmd_render, "render one control alone to a PNG file"},
    {"design", vlcli::cmd_design, "edit the text of a stored control in the designer window"},
    {"zenity", vlcli::cmd_zenity, "zenity's dialogs with zenity's options, output and exit codes"},
    {"check", vlcli::cmd_check, "print the markup mistakes of a text (no box; exit 1 when any)"},
    {"completion", cmd_completion,
     "print a shell completion script ('vlmsg completion bash|zsh|fish')"},
};

// `vlmsg completion SHELL`: the completion script for that shell, made from the commands here
// and the show options' table, printed for the user to load (eval "$(vlmsg completion bash)",
// vlmsg completion fish | source) or to copy into their completion folder. completions/ holds
// the same scripts for the package to install where bash, zsh and fish look for them.
int cmd_completion(const vlcli::Args& args) {
  std::vector<vlcli::CommandSummary> commands;
  for (const auto& c : kCommands) commands.push_back({c.name, c.summary});
  if (args.size() == 1)
    if (const std::string script = vlcli::completion_script(args[0], commands); !script.empty()) {
      std::fputs(script.c_str(), stdout);
      return vlcli::kExitOk;
    }
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::printf(
        "Usage: vlmsg completion bash|zsh|fish\n\nPrints a completion script; load it with\n"
        "  eval \"$(vlmsg completion bash)\"            (bash)\n"
        "  source <(vlmsg completion zsh)               (zsh, after compinit)\n"
        "  vlmsg completion fish | source              (fish)\n");
    return vlcli::kExitOk;
  }
  std::fprintf(
      stderr,
      "vlmsg: completion: the shells supported are bash, zsh and fish ('vlmsg completion bash')\n");
  return vlcli::kExitUsage;
}

// A line of the help in the user's language (the catalogues' context "help").
std::string help_word(const char* english) { return vl::host::said("help", english); }

void print_usage() {
  std::printf("%s\n", help_word("Examples:").c_str());
  std::printf(
      "  vlmsg --buttons yesno --text \"Alle Dateien löschen?\" --output text\n"
      "  vlmsg --buttons okcancel --timeout 10:cancel --text \"Weiter in 10 s\" --exit-codes "
      "zenity\n"
      "  vlmsg --headless --text \"Name: <Obj Text Name='n' Value='' Width='100' Height='0' "
      "Align='0'>\" \\\n"
      "        --input \"click text:n; type Anna; key Enter\"\n\n");
  std::printf("%s\n\n%s\n", help_word("Usage: vlmsg [COMMAND] [OPTIONS]").c_str(),
              help_word("Commands:").c_str());
  for (const auto& c : kCommands)  // (the summaries are literals: NUL follows each)
    std::printf("  %-10.*s %s\n", int(c.name.size()), c.name.data(),
                help_word(c.summary.data()).c_str());
  std::printf("\n%s\n  --version      %s\n",
              help_word("Run 'vlmsg COMMAND --help' for the options of a command.").c_str(),
              help_word("print the version").c_str());
}

int run(int argc, char** argv) {
  // The user's number format, so that markup numbers are read and counters drawn with the
  // user's decimal separator. The tool's own options and its JSON do not depend on it: they
  // are read and written with from_chars and the JSON library, which keep the point. The
  // other categories stay "C": the character type would change how the window's title is
  // handed to the X server (a non-standard encoding that some tools cannot read), and the
  // tool's own messages come from its catalogues (system error texts stay English); error log
  // dates follow the user's LC_TIME on their own.
  std::setlocale(LC_NUMERIC, "");
  // A display that went away leaves nobody to answer the box: the tool ends at once, with the
  // status of a box that could not be shown.
  vorlane::SetDisplayLostHandler([](const std::string& why) {
    std::fprintf(stderr, "vlmsg: %s\n", why.c_str());
    std::exit(vlcli::kExitNotShown);
  });
  vlcli::Args args(argv + 1, argv + argc);
  // Started as `zenity` (a link of that name before zenity on the PATH): zenity's command line.
  const std::string_view program = argc > 0 ? std::string_view(argv[0]) : std::string_view{};
  if (program.substr(program.rfind('/') + 1) == "zenity") {
    try {
      return vlcli::cmd_zenity(args);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "vlmsg: %s\n", e.what());
      return 255;
    }
  }
  const std::string_view first = args.empty() ? std::string_view{} : std::string_view{args.front()};
  if (first == "--version") {
    std::printf("vlmsg %s\n", vorlane::Version());
    return vlcli::kExitOk;
  }
  if (first == "--help" || first == "-h" || first == "help") {
    print_usage();
    return vlcli::kExitOk;
  }
  try {
    for (const auto& c : kCommands)
      if (first == c.name) return c.run(vlcli::Args(args.begin() + 1, args.end()));
    if (auto status = vlcli::zenity_after_tool_options(args)) return *status;
    if (first.empty() || first.front() == '-') return vlcli::cmd_show(args);
    std::fprintf(
        stderr, "vlmsg: %s\n",
        vlcli::tool_line("unknown command " + vlcli::quoted(args.front()) + "; run 'vlmsg --help'")
            .c_str());
    return vlcli::kExitUsage;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vlmsg: %s\n", e.what());
    return vlcli::kExitNotShown;
  }
}
}  // namespace

int main(int argc, char** argv) {
  int status = run(argc, argv);
  // What a script reads is on standard output: a full disk or a closed file there is a failure,
  // as a picture that could not be written is.
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "vlmsg: cannot write to standard output%s%s\n", errno ? ": " : "",
                 errno ? std::strerror(errno) : "");
    status = vlcli::kExitNotShown;
  }
  return status;
}
