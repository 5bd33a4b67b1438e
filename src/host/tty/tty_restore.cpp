// Signal handlers that restore the terminal; see tty_restore.h.
#include "host/tty/tty_restore.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace vl::host::tty {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kResetMax = 256;

// Read inside the handler: plain data, set before the handlers are installed.
struct Saved {
  volatile sig_atomic_t armed = 0;
  int fd = -1;
  termios modes{};
  char reset[kResetMax] = {};
  std::size_t reset_len = 0;
  struct sigaction before[65] = {};
};
Saved g_saved;

void restore_now() {
  if (!g_saved.armed) return;
  g_saved.armed = 0;
  if (g_saved.reset_len) {
    ssize_t ignored = ::write(g_saved.fd, g_saved.reset, g_saved.reset_len);
    (void)ignored;
  }
  ::tcsetattr(g_saved.fd, TCSANOW, &g_saved.modes);
}

void on_signal(int sig) {
  const int saved_errno = errno;
  restore_now();
  for (int s : kSignals) ::sigaction(s, &g_saved.before[s], nullptr);
  errno = saved_errno;
  // The earlier disposition handles the signal now; a crash signal comes again when the
  // handler returns to the faulting instruction.
  ::raise(sig);
}

}  // namespace

void arm_restore(int fd, const termios& modes, std::string reset) {
  if (g_saved.armed) disarm_restore();
  g_saved.fd = fd;
  g_saved.modes = modes;
  g_saved.reset_len = std::min(reset.size(), kResetMax);
  std::memcpy(g_saved.reset, reset.data(), g_saved.reset_len);
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_NODEFER;
  for (int s : kSignals) ::sigaction(s, &sa, &g_saved.before[s]);
  g_saved.armed = 1;
}

void disarm_restore() {
  if (!g_saved.armed) return;
  g_saved.armed = 0;
  for (int s : kSignals) ::sigaction(s, &g_saved.before[s], nullptr);
}

}  // namespace vl::host::tty
