// Whole-file reading, atomic replacement and appending; see files.h.
#include "host/system/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "host/failure.h"

namespace vl::host::files {

namespace {

constexpr std::int32_t kPathFileAccess = 75;  // "Fehler beim Zugriff auf Pfad/Datei"
constexpr int kMaxLinks = 40;                 // as the kernel's own limit on a path's links
constexpr std::string_view kTempMark = ".vltmp.";
constexpr std::size_t kTempUniqueLength = 6;  // the XXXXXX of the pattern

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

[[noreturn]] void raise_number(std::int32_t number, const std::string& path,
                               const std::string& reason, Detail detail) {
  std::string text = file_error_description(number);
  if (detail == Detail::PathAndReason) text += ": " + path + " (" + reason + ")";
  raise(number, text);
}

void write_all(int fd, std::string_view data, const std::string& path, Detail detail) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) raise_error(errno, FileAccess::Write, path, detail);
    if (n == 0) raise_error(ENOSPC, FileAccess::Write, path, detail);
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The process's umask, read without changing it (other threads may create files meanwhile).
mode_t current_umask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0)
      return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  const mode_t mask = ::umask(022);  // no /proc: the classic way, briefly changed
  ::umask(mask);
  return mask;
}

// The permissions the new file takes: owner only for files that may name code to load, else
// those of the file it replaces, or what a new file gets.
mode_t mode_for(const std::string& target, Permissions permissions) {
  if (permissions == Permissions::OwnerOnly) return 0600;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  return 0666 & ~current_umask();
}

bool process_alive(long pid) {
  return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// The process id in a name of our temporary pattern ".NAME.vltmp.PID.XXXXXX"; 0 for any
// other name.
long temp_owner_pid(std::string_view entry) {
  if (entry.size() < 2 || entry.front() != '.') return 0;
  const std::size_t mark = entry.rfind(kTempMark);
  if (mark == std::string_view::npos || mark == 0) return 0;
  std::string_view rest = entry.substr(mark + kTempMark.size());
  const std::size_t dot = rest.find('.');
  if (dot == 0 || dot == std::string_view::npos || rest.size() - dot - 1 != kTempUniqueLength)
    return 0;
  long pid = 0;
  for (char c : rest.substr(0, dot)) {
    if (c < '0' || c > '9' || pid > 99999999) return 0;
    pid = pid * 10 + (c - '0');
  }
  for (char c : rest.substr(dot + 1))
    if (!std::isalnum(static_cast<unsigned char>(c))) return 0;
  return pid;
}

}  // namespace

// Named temporary files of ours in `folder` whose process has gone: a kill between creating
// and renaming one left it behind. Only regular files of this user's own are removed, so a
// shared folder loses nothing of another user's.
void remove_stale_temps(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* e = ::readdir(dir)) {
    const long pid = temp_owner_pid(e->d_name);
    if (pid == 0 || process_alive(pid)) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) ::unlinkat(::dirfd(dir), e->d_name, 0);
  }
  ::closedir(dir);
}

namespace {

std::string temp_pattern(const std::string& folder, const std::string& name) {
  return folder + "/." + name + std::string(kTempMark) + std::to_string(::getpid()) + ".XXXXXX";
}

// A file without a name in `folder`, or an invalid Fd where the file system has none.
Fd unnamed_file(const std::string& folder) {
#ifdef O_TMPFILE
  return Fd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
#else
  (void)folder;
  return Fd();
#endif
}

// Gives the complete unnamed file a name of its own beside the target; false when the system
// refuses (the caller then writes a named file instead).
bool link_in(int fd, std::string& temp) {
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = temp;
    static std::atomic<unsigned> counter{0};
    const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
    const unsigned unique = static_cast<unsigned>(tick) * 2654435761u + counter++;
    name.replace(name.size() - 6, 6, std::to_string(unique % 900000 + 100000));
    if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temp = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

void sync_folder(const std::string& folder) {
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir) ::fsync(dir.get());  // durability of the rename; a folder that refuses is no error
}

}  // namespace

void Fd::reset() {
  if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
}

void Fd::close(const std::string& path) {
  if (m_fd < 0) return;
  if (::close(std::exchange(m_fd, -1)) != 0 && errno != EINTR)
    raise_error(errno, FileAccess::Write, path, Detail::PathAndReason);
}

void raise_error(int errnum, FileAccess access, const std::string& path, Detail detail) {
  raise_number(file_error_number(errnum, access), path, std::strerror(errnum), detail);
}

std::optional<std::string> read_if_exists(const std::string& path, std::size_t limit, Detail detail,
                                          struct stat* opened) {
  remove_stale_temps(folder_of(path));
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    raise_error(errno, FileAccess::Read, path, detail);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) raise_error(errno, FileAccess::Read, path, detail);
  if (opened) *opened = st;
  if (!S_ISREG(st.st_mode)) raise_number(kPathFileAccess, path, "keine gewöhnliche Datei", detail);
  if (static_cast<unsigned long long>(st.st_size) > limit)
    raise_number(err::OutOfMemory, path, "größer als " + std::to_string(limit) + " Bytes", detail);
  std::string data;
  data.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) raise_error(errno, FileAccess::Read, path, detail);
    if (n == 0) return data;
    if (data.size() + static_cast<std::size_t>(n) > limit)  // it grew while being read
      raise_number(err::OutOfMemory, path, "größer als " + std::to_string(limit) + " Bytes",
                   detail);
    data.append(buffer, static_cast<std::size_t>(n));
  }
}

std::string read(const std::string& path, std::size_t limit, Detail detail) {
  auto data = read_if_exists(path, limit, detail);
  if (!data) raise_error(ENOENT, FileAccess::Read, path, detail);
  return std::move(*data);
}

bool may_follow_link(const struct stat& link, const struct stat& folder) {
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

namespace {

// The final links of `path` followed as far as the kernel would let another program follow
// them; a link it would refuse raises the access error (70) naming `path`.
std::string follow_links(const std::string& path, Detail detail) {
  std::string target = path;
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat link {};
    if (::lstat(target.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return target;
    struct stat folder {};
    if (::stat(folder_of(target).c_str(), &folder) != 0 || !may_follow_link(link, folder))
      raise_error(EACCES, FileAccess::Write, path, detail);
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t n = ::readlink(target.c_str(), buffer.data(), buffer.size() - 1);
    if (n <= 0) return target;  // gone meanwhile: the rename reports what is there
    std::string next(buffer.data(), static_cast<std::size_t>(n));
    target = next.front() == '/' ? next : folder_of(target) + "/" + next;
  }
  return target;  // a loop of links: the rename reports it
}

}  // namespace

std::string link_target(const std::string& path) {
  return follow_links(path, Detail::PathAndReason);
}

void replace(const std::string& path, std::string_view data, Detail detail,
             Permissions permissions) {
  const std::string target = follow_links(path, detail);
  const std::string folder = folder_of(target);
  const std::string name = name_of(target);
  // A device, FIFO or folder in the file's place is never renamed over.
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    raise_number(kPathFileAccess, path, "keine gewöhnliche Datei", detail);
  const mode_t mode = mode_for(target, permissions);
  std::string temp = temp_pattern(folder, name);
  remove_stale_temps(folder);
  Fd fd = unnamed_file(folder);
  const bool unnamed = static_cast<bool>(fd);
  if (!unnamed) {
    fd = Fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd) raise_error(errno, FileAccess::Write, path, detail);
  }
  bool linked = !unnamed;
  try {
    write_all(fd.get(), data, path, detail);
    if (::fchmod(fd.get(), mode) != 0 || ::fsync(fd.get()) != 0)
      raise_error(errno, FileAccess::Write, path, detail);
    if (unnamed && !link_in(fd.get(), temp)) raise_error(errno, FileAccess::Write, path, detail);
    linked = true;
    fd.close(path);
    if (::rename(temp.c_str(), target.c_str()) != 0)
      raise_error(errno, FileAccess::Write, path, detail);
  } catch (...) {
    if (linked) ::unlink(temp.c_str());
    throw;
  }
  sync_folder(folder);
}

// Beside the path named, never beside a link's target, and never through a link planted in
// the lock's place.
Fd lock_beside(const std::string& path) {
  const std::string lock_path = path + ".lock";
  Fd lock(::open(lock_path.c_str(),
                 O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!lock) raise_error(errno, FileAccess::Write, lock_path, Detail::PathAndReason);
  while (::flock(lock.get(), LOCK_EX) != 0)
    if (errno != EINTR) raise_error(errno, FileAccess::Write, lock_path, Detail::PathAndReason);
  return lock;
}

bool append(const std::string& path, std::string_view data, AppendLinks links) {
  std::string target;
  try {
    target = links == AppendLinks::Follow ? link_target(path) : path;
  } catch (const Failure&) {
    return false;  // a link planted in a shared folder
  }
  const int flags = O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                    (links == AppendLinks::Refuse ? O_NOFOLLOW : 0);
  Fd fd(::open(target.c_str(), flags, links == AppendLinks::Refuse ? 0600 : 0666));
  if (!fd) return false;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  ssize_t n;
  do {
    n = ::write(fd.get(), data.data(), data.size());
  } while (n < 0 && errno == EINTR);
  const bool whole = n == static_cast<ssize_t>(data.size());
  return ::close(fd.release()) == 0 && whole;
}

}  // namespace vl::host::files
