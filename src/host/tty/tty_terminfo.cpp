// Questions to the terminfo database; see tty_terminfo.h.
#include "host/tty/tty_terminfo.h"

#include <curses.h>
#include <term.h>

namespace vl::host::tty {

// Asks terminfo through cur_term: terminal_kind loads an entry just for its questions, while the
// other two use the current one.
TerminalKind terminal_kind(const std::string& term, int fd) {
  TerminalKind kind;
  if (term.empty()) return kind;
  int err = 0;
  // setupterm replaces cur_term; the earlier one is put back after the loaded entry is freed.
  TERMINAL* before = cur_term;
  if (setupterm(term.c_str(), fd, &err) != OK) return kind;
  kind.known = true;
  kind.addressable = !capability("cup").empty();
  std::string cols = "cols";
  if (const int n = tigetnum(cols.data()); n > 0) kind.width = n;
  del_curterm(cur_term);
  set_curterm(before);
  return kind;
}

std::string capability(const char* name) {
  std::string n = name;
  char* s = tigetstr(n.data());
  // tigetstr returns -1 for a name that is no string capability.
  if (!s || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

bool has_flag(const char* name) {
  std::string n = name;
  return tigetflag(n.data()) > 0;
}

}  // namespace vl::host::tty
