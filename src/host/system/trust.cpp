// Owner, mode and folder checks for files that name or hold code to load; see trust.h.
#include "host/system/trust.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

namespace vl::host::trust {

namespace {

bool owner_ok(const struct stat& st) { return st.st_uid == ::geteuid() || st.st_uid == 0; }

bool folder_safe(const struct stat& st) {
  if (!S_ISDIR(st.st_mode) || !owner_ok(st)) return false;
  return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX) != 0;
}

}  // namespace

bool owned_safely(const struct stat& st) {
  return owner_ok(st) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool folders_safe(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  const std::string named = slash == std::string::npos ? "." : file.substr(0, slash + 1);
  char resolved[PATH_MAX];
  if (::realpath(named.c_str(), resolved) == nullptr) return false;
  std::string folder = resolved;
  for (;;) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !folder_safe(st)) return false;
    if (folder == "/") return true;
    const std::size_t up = folder.rfind('/');
    folder = up == 0 ? "/" : folder.substr(0, up);
  }
}

files::Fd open_code(const std::string& path) {
  if (path.empty() || path.front() != '/') return {};  // no search path, no current folder
  files::Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) return {};
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !owned_safely(st)) return {};
  // The folders of the file as it is now named; the file opened must be the one they hold.
  char resolved[PATH_MAX];
  struct stat named {};
  if (::realpath(path.c_str(), resolved) == nullptr || ::stat(resolved, &named) != 0 ||
      named.st_dev != st.st_dev || named.st_ino != st.st_ino || !folders_safe(resolved))
    return {};
  return fd;
}

}  // namespace vl::host::trust
