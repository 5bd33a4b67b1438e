// Questions to the terminfo database; see tty_terminfo.h.
#include "host/tty/tty_terminfo.h"

#include <curses.h>
#include <term.h>

namespace vl::host::tty {

bool known_terminal(const std::string& term, int fd) {
  if (term.empty()) return false;
  int err = 0;
  TERMINAL* before = cur_term;
  if (setupterm(term.c_str(), fd, &err) != OK) return false;
  del_curterm(cur_term);
  set_curterm(before);
  return true;
}

std::string capability(const char* name) {
  std::string n = name;
  char* s = tigetstr(n.data());
  if (!s || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

bool has_flag(const char* name) {
  std::string n = name;
  return tigetflag(n.data()) > 0;
}

}  // namespace vl::host::tty
