// Running a CLI11 parser the same way in every command that uses one.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "tool_words.h"

namespace vlcli {

// Runs a parser over the arguments; returns the exit status when the command ends here
// (help printed: 0; bad usage reported on standard error: 2).
inline std::optional<int> parse_options(CLI::App& app, const Args& args) {
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "vlmsg %s: %s\n%s\n", app.get_name().c_str(), tool_line(e.what()).c_str(),
                 tool_line("Run 'vlmsg " + app.get_name() + " --help' for the options.").c_str());
    return kExitUsage;
  }
  return std::nullopt;
}

}  // namespace vlcli
