// Reading and writing whole files, the one way every part of the library does it (property
// files, the settings file, text and list files, the error log).
//
// Reading opens only regular files, without blocking (a FIFO or a device named where a file
// belongs is refused, not waited on), and reads at most a given number of bytes.
//
// Replacing writes the new bytes to a temporary file in the target's own folder, flushes it to
// the disk and renames it over the target, so that a reader (or a crash, or a full disk) leaves
// the old file or the new one, whole:
//  - where the file system allows it the temporary file has no name until it is complete
//    (O_TMPFILE); it is then linked in under a name of its own and renamed. Elsewhere it is a
//    named file ".NAME.vltmp.PID.XXXXXX"; such files left by a process that no longer runs are
//    removed at the next replacement in that folder;
//  - a symbolic link is followed and its target replaced (the link stays a link); a target
//    that is no regular file (a device, a FIFO, a folder) is refused (75), never renamed over;
//  - an existing file keeps its permissions; a new one gets 0666 less the process's umask.
// Every failure raises vl::Failure with the run time's error number for the system's error
// (61 for a full disk, 70 for a denied or read-only place, 76 for a missing folder, ...).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/system/process.h"

namespace vl::host::files {

// An open file descriptor, closed when it goes.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : m_fd(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& o) noexcept : m_fd(std::exchange(o.m_fd, -1)) {}
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      reset();
      m_fd = std::exchange(o.m_fd, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int get() const { return m_fd; }
  explicit operator bool() const { return m_fd >= 0; }
  int release() { return std::exchange(m_fd, -1); }
  void reset();
  // Closes now; a failing close (a write the disk refused late) raises.
  void close(const std::string& path);

 private:
  int m_fd = -1;
};

// How a failure names its file: the run time's description alone ("53 / Datei nicht
// gefunden"), or followed by ": PATH (system's reason)".
enum class Detail { None, PathAndReason };

// Raises the run time's error for the system's error number `errnum`.
[[noreturn]] void raise_error(int errnum, FileAccess access, const std::string& path,
                              Detail detail);

// The file's bytes. Raises when the file cannot be opened (53 when it is missing), when it is
// no regular file (75), or when it holds more than `limit` bytes (7).
std::string read(const std::string& path, std::size_t limit, Detail detail = Detail::PathAndReason);
// The same, but a missing file (or folder) gives nothing instead of a failure.
std::optional<std::string> read_if_exists(const std::string& path, std::size_t limit,
                                          Detail detail = Detail::PathAndReason);

// Replaces the file (or creates it) with `data`, atomically, as described above.
void replace(const std::string& path, std::string_view data, Detail detail = Detail::PathAndReason);

// Appends `data` with one write to a regular file opened for appending (created when missing):
// records of two processes never mix. Returns false when the file cannot be opened, is no
// regular file (a FIFO is never waited on), or the write fails.
bool append(const std::string& path, std::string_view data);

// Holds an exclusive advisory lock on the file PATH.lock beside `path` (created when missing)
// until the returned descriptor goes: read-change-write cycles of several processes take it
// so that none loses another's change.
Fd lock_beside(const std::string& path);

// The path a replacement writes to: `path` with every symbolic link on its last part
// followed; `path` itself when it is no link.
std::string link_target(const std::string& path);

}  // namespace vl::host::files
