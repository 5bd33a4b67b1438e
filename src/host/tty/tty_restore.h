// Putting the terminal back on every way out.
//
// While a box is on the terminal, its modes are the box's (no echo, keys one by one, the
// alternate screen, mouse reports). A normal end restores them through curses. A signal that
// ends the process (SIGTERM, SIGHUP, SIGQUIT) or a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) must restore them too, but inside a signal handler curses may not run: the handler
// puts back the terminal modes saved before curses started (tcsetattr) and writes the reset
// sequences prepared beforehand (write), both safe in a handler, then lets the signal do what
// it did before (the earlier handler, or the default action: the process ends by the signal).
#pragma once

#include <termios.h>
#include <string>

namespace vl::host::tty {

// Installs the handlers; fd is the terminal, modes what to restore, reset the bytes that leave
// the box's screen (normal screen, visible cursor, plain attributes, mouse reports off).
void arm_restore(int fd, const termios& modes, std::string reset);
// Removes them again (after a normal restore).
void disarm_restore();

}  // namespace vl::host::tty
