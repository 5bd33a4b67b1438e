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
//  - a symbolic link is followed and its target replaced (the link stays a link), but only
//    where the kernel's fs.protected_symlinks would follow it, whatever that switch is set to:
//    in a sticky folder that others may write (/tmp) a link is followed only when it belongs
//    to this user or to the folder's owner. Any other link is refused with the access error
//    (70) and nothing is written, so a link another user planted never redirects a save;
//  - a target that is no regular file (a device, a FIFO, a folder) is refused (75), never
//    renamed over;
//  - an existing file keeps its permissions and a new one gets 0666 less the process's umask;
//    a file that may name code to load (the settings file) is always written 0600.
// Named temporary files of ours whose process has gone are removed at the next read or
// replacement in their folder.
// Every failure raises vl::Failure with the run time's error number for the system's error
// (61 for a full disk, 70 for a denied or read-only place, 76 for a missing folder, ...).
#pragma once

#include <sys/stat.h>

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

// Who may read and write a file that is replaced.
enum class Permissions {
  Kept,       // those of the file replaced; a new file's follow the umask
  OwnerOnly,  // 0600 always
};

// The file's bytes. Raises when the file cannot be opened (53 when it is missing), when it is
// no regular file (75), or when it holds more than `limit` bytes (7).
std::string read(const std::string& path, std::size_t limit, Detail detail = Detail::PathAndReason);
// The same, but a missing file (or folder) gives nothing instead of a failure. `opened`, when
// given, receives the status of the very file that was read (fstat of its descriptor).
std::optional<std::string> read_if_exists(const std::string& path, std::size_t limit,
                                          Detail detail = Detail::PathAndReason,
                                          struct stat* opened = nullptr);

// Replaces the file (or creates it) with `data`, atomically, as described above.
void replace(const std::string& path, std::string_view data, Detail detail = Detail::PathAndReason,
             Permissions permissions = Permissions::Kept);

// Appends `data` with one write to a regular file opened for appending (created when missing):
// records of two processes never mix. Returns false when the file cannot be opened, is no
// regular file (a FIFO is never waited on), or the write fails. A final link is followed as
// `replace` follows it; with AppendLinks::Refuse it is not followed at all and a new file is
// made 0600 (for a process that runs with rights its caller has not).
enum class AppendLinks { Follow, Refuse };
bool append(const std::string& path, std::string_view data,
            AppendLinks links = AppendLinks::Follow);

// Holds an exclusive advisory lock on the file PATH.lock beside `path` as named (created when
// missing; a link in its place is not followed) until the returned descriptor goes:
// read-change-write cycles of several processes take it so that none loses another's change.
Fd lock_beside(const std::string& path);

// The path a replacement writes to: `path` with every symbolic link on its last part
// followed; `path` itself when it is no link. Raises the access error (70) for a link the
// kernel's protection of links in shared folders would not follow.
std::string link_target(const std::string& path);

// Whether the kernel's fs.protected_symlinks lets this process follow the link `link` found
// in `folder`: the folder is not both sticky and writable by others, or the link belongs to
// this user or to the folder's owner.
bool may_follow_link(const struct stat& link, const struct stat& folder);

// Removes the named temporary files of our pattern in `folder` that belong to this user and
// whose process no longer runs.
void remove_stale_temps(const std::string& folder);

}  // namespace vl::host::files
