// Questions to the terminfo database, kept apart: its header defines many short macros.
#pragma once

#include <string>

namespace vl::host::tty {

// The terminal type is one the database knows (fd: the terminal it describes).
bool known_terminal(const std::string& term, int fd);
// A string capability of the running terminal (curses started), empty when it has none.
std::string capability(const char* name);
// A Boolean capability of the running terminal.
bool has_flag(const char* name);

}  // namespace vl::host::tty
