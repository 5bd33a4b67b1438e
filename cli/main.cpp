// vlmsg: shows a message box from a shell script and prints what happened as JSON.
// The first argument picks a command; without one (or with an option first) the command is `show`.
#include <cstdio>
#include <exception>
#include <string_view>

#include "commands.h"

namespace {

struct Command {
  std::string_view name;
  int (*run)(const vlcli::Args&);
  std::string_view summary;
};

constexpr Command kCommands[] = {
    {"show", vlcli::cmd_show, "show one box and print its outcome as JSON (the default)"},
    {"sample", vlcli::cmd_sample, "show the sample box (rendered to sample.png without a display)"},
    {"tag", vlcli::cmd_tag, "print a markup tag as the tag builder writes it"},
    {"code", vlcli::cmd_code, "print the source code of a multi-line text"},
    {"gallery", vlcli::cmd_gallery, "render every control in every scheme and look on one sheet"},
    {"render", vlcli::cmd_render, "render one control alone to a PNG file"},
    {"design", vlcli::cmd_design, "edit the text of a stored control in the designer window"},
};

void print_usage() {
  std::printf("Usage: vlmsg [COMMAND] [OPTIONS]\n\nCommands:\n");
  for (const auto& c : kCommands)
    std::printf("  %-9.*s %.*s\n", int(c.name.size()), c.name.data(), int(c.summary.size()), c.summary.data());
  std::printf("\nRun 'vlmsg COMMAND --help' for the options of a command.\n"
              "  --version      print the version\n");
}

}  // namespace

int main(int argc, char** argv) {
  vlcli::Args args(argv + 1, argv + argc);
  const std::string_view first = args.empty() ? std::string_view{} : std::string_view{args.front()};
  if (first == "--version") {
    std::printf("vlmsg 2.8.0\n");
    return vlcli::kExitOk;
  }
  if (first == "--help" || first == "-h" || first == "help") {
    print_usage();
    return vlcli::kExitOk;
  }
  try {
    for (const auto& c : kCommands)
      if (first == c.name) return c.run(vlcli::Args(args.begin() + 1, args.end()));
    if (first.empty() || first.front() == '-') return vlcli::cmd_show(args);
    std::fprintf(stderr, "vlmsg: unknown command '%s'; run 'vlmsg --help'\n", args.front().c_str());
    return vlcli::kExitUsage;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vlmsg: %s\n", e.what());
    return vlcli::kExitNotShown;
  }
}
