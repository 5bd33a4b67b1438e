// Questions to the terminfo database, kept apart: its header defines many short macros.
#pragma once

#include <string>

namespace vl::host::tty {

// What the database says of a terminal type (fd: the terminal it describes).
struct TerminalKind {
  bool known = false;
  bool addressable = false;  // it can place its cursor anywhere (a dumb terminal cannot)
  int width = 80;            // its width where the terminal cannot tell it
};
TerminalKind terminal_kind(const std::string& term, int fd);
// A string capability of the running terminal (curses started), empty when it has none.
std::string capability(const char* name);
// A Boolean capability of the running terminal.
bool has_flag(const char* name);

}  // namespace vl::host::tty
