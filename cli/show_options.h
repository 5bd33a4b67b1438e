// The options of `vlmsg show`, one row each: the table from which the arguments are read, the
// help text is made and the three shell completion scripts are written (completions/ holds
// what `vlmsg completion SHELL` prints; a test keeps them, the help and docs/vlmsg.md equal).
//
// A new option is its row here, its field in Request and its case in request.cpp's apply().
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vlcli {

enum class Opt {
  Help,
  Text,
  TextFile,
  Title,
  Buttons,
  Default,
  Escape,
  Icon,
  Scheme,
  Font,
  Fore,
  Back,
  Sound,
  NoSound,
  NoClose,
  Properties,
  Control,
  CloseOn,
  Headless,
  Tty,
  Screen,
  Input,
  InputFile,
  Render,
  Layout,
  ExitResult,
  Attach,
  Captions,
  Timeout,
  Output,
  ExitCodes,
  NoMarkup,
  Width,
  Events,
  Listen,
  Strict,
  Focus
};

// Where the help lists an option; General ones (--help) it does not list.
enum class OptionGroup { General, Box, Where, Driving, Output };

struct ShowOption {
  Opt opt;
  std::string_view name;   // "--text"
  std::string_view value;  // what follows it, as the help writes it ("TEXT"); empty: a switch
  OptionGroup group;
  // The help's description; '\n' starts a continuation line (an empty one is a blank line).
  std::string_view help;
  std::string_view summary;  // one line for the completion menus
  std::string_view words;    // the values a completion offers, separated by blanks
  // Completions offer file names: "*" any, "*.png" those; empty: none.
  std::string_view files;
  bool repeatable = false;
};

std::span<const ShowOption> show_options();
// The row of an option name ("--text", or "-h" for --help); null when there is none.
const ShowOption* find_show_option(std::string_view name);

// The help text of `vlmsg show`.
std::string show_help();

// A command of the tool, for the completion scripts.
struct CommandSummary {
  std::string_view name;
  std::string_view summary;
};
// The completion script for "bash", "zsh" or "fish"; empty for another shell.
std::string completion_script(std::string_view shell, std::span<const CommandSummary> commands);

}  // namespace vlcli
