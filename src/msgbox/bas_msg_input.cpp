// The module basMsgInput: sounds, temporary resource files, file tests and font copies.
#include "msgbox/bas_msg_input.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

#include "host/host.h"
#include "host/system/process.h"
#include "msgbox/builtin_sounds.h"
#include "services/error_trap.h"
#include "vorlane/spev.h"

namespace vl {

namespace {
constexpr std::string_view kModule = "basMsgInput";

// The library's own resources: the built-in sounds of type "WAV".
std::vector<std::uint8_t> LoadResData(std::int32_t id, std::string_view type) {
  std::vector<std::uint8_t> bytes;
  if (type == "WAV") bytes = builtin_sound(id);
  if (bytes.empty())
    raise(err::ResourceNotFound, "Ressource mit ID " + std::to_string(id) + " nicht gefunden");
  return bytes;
}

void write_all(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) host::raise_file_error(errno, host::FileAccess::Write);
    done += std::size_t(n);
  }
}
}  // namespace

FontRef CloneFont(const FontRef& font) {
  FontRef copy;
  Trap t{kModule, Kind::Module, "CloneFont"};
  t([&] {
    if (font) copy = font->Clone();
  });
  return copy;
}

void PlayMusic(const std::string& path) {
  Trap t{kModule, Kind::Module, "PlayMusic"};
  t([&] { host::host().play_sound(path); });
}

// The temporary file lives only while the sound is being started: the host reads the whole
// recording before play_sound returns, so the file is deleted at once.
void PlayResSound(std::int32_t resource) {
  Trap t{kModule, Kind::Module, "PlayResSound"};
  std::vector<std::uint8_t> bytes;
  std::string path;
  t([&] { bytes = LoadResData(resource, "WAV"); });
  t([&] { path = resSaveDataTemp(bytes); });
  // No file was made: there is nothing to play and nothing to delete.
  if (path.empty()) return;
  t([&] { host::host().play_sound(path); });
  t([&] {
    if (std::remove(path.c_str()) != 0) host::raise_file_error(errno, host::FileAccess::Write);
  });
}

// The file is created exclusively under an unpredictable name, so no other user of the
// temporary folder can put a file or a link there first.
std::string resSaveDataTemp(const std::vector<std::uint8_t>& bytes) {
  std::string result;
  Trap t{kModule, Kind::Module, "resSaveDataTemp"};
  std::string path;
  int fd = -1;
  t([&] {
    std::string templ = host::temp_path() + "~RESXXXXXX.TMP";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    fd = ::mkstemps(buf.data(), 4);
    if (fd < 0) host::raise_file_error(errno, host::FileAccess::Write);
    path = buf.data();
  });
  t([&] { write_all(fd, bytes); });
  if (fd >= 0) ::close(fd);
  if (!t) {
    if (!path.empty()) std::remove(path.c_str());  // a half-written file does not stay behind
    return result;
  }
  result = path;
  return result;
}

bool FileExists(const std::string& path) {
  bool found = false;
  Trap t{kModule, Kind::Module, "FileExists"};
  t([&] { found = vorlane::SpEv::FileExists(path); });
  return found;
}

}  // namespace vl
