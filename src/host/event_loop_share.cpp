// Sharing the loop with a program that has its own: the idle handler of the modal loops and
// the event descriptor that a program adds to its loop (a GLib source, a QSocketNotifier,
// poll) for boxes that do not wait.
//
// The descriptor is an epoll set of two: a timer descriptor armed for the library's next work
// (a due timer, a window to compose, posted events, input already read off the connection)
// and the window system's connection itself.
#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>

#include "host/backend.h"
#include "host/host.h"

namespace vl::host {

void Host::run_idle() {
  if (!m_idle || m_in_idle) return;
  m_in_idle = true;
  try {
    auto fn = m_idle;  // the handler may replace itself
    fn();
  } catch (...) {
    // The program's own loop threw: the box goes on.
  }
  m_in_idle = false;
}

int Host::event_fd() {
  if (m_epoll_fd >= 0) return m_epoll_fd;
  const int ep = epoll_create1(EPOLL_CLOEXEC);
  const int tf = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  epoll_event ev{};
  ev.events = EPOLLIN;
  if (ep < 0 || tf < 0 || epoll_ctl(ep, EPOLL_CTL_ADD, tf, &ev) != 0) {
    if (ep >= 0) ::close(ep);
    if (tf >= 0) ::close(tf);
    return -1;
  }
  if (const int native = m_backend->native_fd(); native >= 0)
    epoll_ctl(ep, EPOLL_CTL_ADD, native, &ev);
  m_epoll_fd = ep;
  m_timer_fd = tf;
  arm_event_fd();
  return m_epoll_fd;
}

void Host::wake_event_fd() {
  if (m_timer_fd < 0) return;
  itimerspec at{};
  at.it_value.tv_nsec = 1;  // as soon as possible (zero would disarm)
  timerfd_settime(m_timer_fd, 0, &at, nullptr);
}

void Host::arm_event_fd() {
  if (m_timer_fd < 0) return;
  int ms = m_posted.empty() ? m_backend->work_in_ms(next_due()) : 0;
  if (m_a11y) {
    // The accessibility bus's requests are the library's work too.
    std::vector<int> fds;
    const int limit = m_a11y->prepare_wait(fds);
    epoll_event ev{};
    ev.events = EPOLLIN;
    for (int fd : fds) epoll_ctl(m_epoll_fd, EPOLL_CTL_ADD, fd, &ev);  // EEXIST for those known
    if (limit >= 0 && (ms < 0 || limit < ms)) ms = limit;
  }
  itimerspec at{};
  if (ms == 0) {
    at.it_value.tv_nsec = 1;
  } else if (ms > 0) {
    at.it_value.tv_sec = ms / 1000;
    at.it_value.tv_nsec = long(ms % 1000) * 1000000L;
  }
  timerfd_settime(m_timer_fd, 0, &at, nullptr);  // all zero: disarmed
}

void Host::dispatch_events() {
  if (m_timer_fd >= 0) {
    std::uint64_t expirations = 0;
    while (::read(m_timer_fd, &expirations, sizeof expirations) < 0 && errno == EINTR) {}
  }
  DoEvents();
  arm_event_fd();
}

}  // namespace vl::host
