// Process facts from /proc and the dynamic loader, the temporary folder, and the mapping of
// errno values to the run time's file error numbers.
#include "host/system/process.h"
#include "host/system/environment.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "host/failure.h"

namespace vl::host {

namespace {

// Any function of this file, to ask the loader which module holds the library's code.
void module_anchor() {}

}  // namespace

std::string GetProcessPath() {
  std::vector<char> buffer(PATH_MAX + 1);
  ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

std::string module_path() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&module_anchor), &info) == 0 || info.dli_fname == nullptr)
    return GetProcessPath();
  std::string name = info.dli_fname;
  // The executable itself is reported by the name it was started with.
  char resolved[PATH_MAX];
  if (::realpath(name.c_str(), resolved) != nullptr) return resolved;
  return GetProcessPath();
}

std::int32_t current_process_id() { return static_cast<std::int32_t>(::getpid()); }

std::string temp_path() {
  const char* env = vl::host::caller_env("TMPDIR");
  std::string folder = (env && *env) ? env : "";
  struct stat st {};
  if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) folder = "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string temp_file_name(const std::string& folder, std::string_view prefix) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += std::string(prefix.substr(0, 3));
  path += "XXXXXX.tmp";
  std::vector<char> buffer(path.begin(), path.end());
  buffer.push_back('\0');
  int fd = ::mkstemps(buffer.data(), 4);
  if (fd < 0) raise_file_error(errno, FileAccess::Write);
  ::close(fd);
  return std::string(buffer.data());
}

std::int32_t file_error_number(int errnum, FileAccess access) {
  switch (errnum) {
    case ENOENT: return access == FileAccess::Read ? err::FileNotFound : err::PathNotFound;
    case ENOTDIR: return err::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return err::PermissionDenied;
    case ENAMETOOLONG: return err::BadFileName;
    case ENOSPC:
    case EDQUOT: return err::DiskFull;
    case EMFILE:
    case ENFILE: return err::TooManyFiles;
    case ENOMEM: return err::OutOfMemory;
    default: return err::PathFileAccess;
  }
}

std::string file_error_description(std::int32_t number) {
  std::string_view text = error_text(number);
  return std::string(text.empty() ? error_text(err::PathFileAccess) : text);
}

void raise_file_error(int errnum, FileAccess access) {
  std::int32_t number = file_error_number(errnum, access);
  raise(number, file_error_description(number));
}

}  // namespace vl::host
