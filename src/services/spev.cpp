// The global class SpEv: text and list files, sound files, the colour scheme and the mouse
// buttons, each function under the library's error trap but FileExists.
#include "vorlane/spev.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "host/host.h"
#include "host/system/files.h"
#include "host/system/process.h"
#include "services/error_log.h"
#include "services/error_trap.h"
#include "services/ui_thread.h"

namespace vorlane {

namespace {

using vl::Kind;
using vl::Trap;

constexpr std::string_view kObject = "SpEv";
constexpr std::string_view kLineEnd = "\r\n";
constexpr char kCr = '\r';
constexpr char kLf = '\n';

constexpr std::string_view kSchemeKey = "Software\\Vorlane";
constexpr std::string_view kSchemeValue = "ColorScheme";

struct SchemeStyle {
  std::string_view scheme;
  cActiveXPTheme style;
};
constexpr SchemeStyle kSchemeStyles[] = {
    {"NormalColor", styleBlue},
    {"Metallic", styleSilver},
    {"HomeStead", styleOlive},
};

struct ButtonKey {
  int vkey;
  cMouseButton button;
};
// Asked in this order; the first that answers wins.
constexpr ButtonKey kButtonKeys[] = {
    {vl::host::vk::LButton, mouseLeft},
    {vl::host::vk::RButton, mouseRight},
    {vl::host::vk::MButton, mouseMiddle},
};

// Larger text and list files are refused rather than read into memory.
constexpr std::size_t kMaxFileSize = std::size_t(256) << 20;

std::string read_file(const std::string& path) {
  return vl::host::files::read(path, kMaxFileSize, vl::host::files::Detail::None);
}

// Replaces the file whole: a crash or a full disk leaves the old file or the new one.
void write_file(const std::string& path, std::string_view data) {
  vl::host::files::replace(path, data, vl::host::files::Detail::None);
}

// Calls `take` for each line: a line ends at CR LF or at a lone CR; a last line without an
// end counts too. Stops when `take` returns false.
template <class Take>
void for_each_line(std::string_view data, Take&& take) {
  std::size_t start = 0;
  while (start < data.size()) {
    std::size_t cr = data.find(kCr, start);
    std::size_t end = cr == std::string_view::npos ? data.size() : cr;
    std::size_t next = end + 1;
    if (cr != std::string_view::npos && next < data.size() && data[next] == kLf) ++next;
    if (!take(std::string(data.substr(start, end - start)))) return;
    start = next;
  }
}

bool has_wildcards(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

// Only "*" and "?" are wildcards; every other character stands for itself.
std::string fnmatch_pattern(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '[' || c == ']' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

bool any_entry_matches(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  std::string pattern = fnmatch_pattern(name);
  bool found = false;
  while (const dirent* e = ::readdir(dir))
    if (::fnmatch(pattern.c_str(), e->d_name, 0) == 0) {
      found = true;
      break;
    }
  ::closedir(dir);
  return found;
}

}  // namespace

std::string SpEv::TextRead(const std::string& Filename) {
  if (!vl::on_ui_thread(kObject, Kind::ClassModule, "TextRead")) return {};
  std::string text;
  Trap t{kObject, Kind::ClassModule, "TextRead"};
  t([&] { text = read_file(Filename); });
  return text;
}

void SpEv::TextSave(const std::string& Filename, const std::string& Text) {
  if (!vl::on_ui_thread(kObject, Kind::ClassModule, "TextSave")) return;
  Trap t{kObject, Kind::ClassModule, "TextSave"};
  t([&] { write_file(Filename, Text); });
}

void SpEv::PlayMusic(const std::string& Filename) {
  if (!vl::on_ui_thread(kObject, Kind::ClassModule, "PlayMusic")) return;
  Trap t{kObject, Kind::ClassModule, "PlayMusic"};
  t([&] { vl::host::host().play_sound(Filename); });
}

// The count is a 32-bit number, so lists of any length are saved whole. The lines are
// gathered first and the file is written once: a list that fails to answer leaves an existing
// file as it was instead of emptied.
void SpEv::ListSave(const List& list, const std::string& Filename,
                    const std::string& TextBeforeListText, const std::string& TextAfterListText) {
  if (!vl::on_ui_thread(kObject, Kind::ClassModule, "ListSave")) return;
  Trap t{kObject, Kind::ClassModule, "ListSave"};
  int count = 0;
  if (!t([&] { count = list.ListCount(); })) return;
  std::string content;
  for (int i = 0; i < count; ++i) {
    // Each line is made whole before it joins the content: with silent errors an item that
    // fails is left out entirely instead of leaving its prefix before the next line.
    t([&] {
      content += TextBeforeListText + list.Item(i) + TextAfterListText + std::string(kLineEnd);
    });
    if (!t) return;
  }
  t([&] { write_file(Filename, content); });
}

// A file that cannot be opened ends the function in both trap modes, with nothing added.
void SpEv::ListRead(List& list, const std::string& Filename) {
  if (!vl::on_ui_thread(kObject, Kind::ClassModule, "ListRead")) return;
  Trap t{kObject, Kind::ClassModule, "ListRead"};
  std::string content;
  if (!t([&] { content = read_file(Filename); })) return;
  for_each_line(content, [&](std::string line) {
    t([&] { list.AddItem(std::move(line)); });
    return static_cast<bool>(t);
  });
}

// As a directory search: only the last part of the path may hold wildcards, and an entry of
// any kind (file, folder, even a dangling link) counts.
bool SpEv::FileExists(const std::string& sFile) {
  if (!vl::on_ui_thread(kObject, Kind::ClassModule, "FileExists")) return false;
  try {
    if (sFile.empty()) return false;
    std::size_t slash = sFile.rfind('/');
    std::string name = slash == std::string::npos ? sFile : sFile.substr(slash + 1);
    if (!has_wildcards(name)) {
      struct stat st {};
      return ::lstat(sFile.c_str(), &st) == 0;
    }
    std::string folder = slash == std::string::npos ? "."
                         : slash == 0               ? "/"
                                                    : sFile.substr(0, slash);
    if (has_wildcards(folder)) return false;
    return any_entry_matches(folder, name);
  } catch (...) {
    return false;
  }
}

// The platform has no visual styles of its own: the scheme is the user's setting.
cActiveXPTheme SpEv::ActiveXPTheme() {
  if (!vl::on_ui_thread(kObject, Kind::ClassModule, "ActiveXPTheme")) return styleClassic;
  cActiveXPTheme style = styleClassic;
  Trap t{kObject, Kind::ClassModule, "ActiveXPTheme"};
  std::string scheme;
  t([&] {
    scheme = vl::GetRegValue(vl::host::settings::Root::CurrentUser, kSchemeKey, kSchemeValue);
  });
  for (const auto& s : kSchemeStyles)
    if (scheme == s.scheme) style = s.style;
  return style;
}

cMouseButton SpEv::MouseButtonPressed() {
  if (!vl::on_ui_thread(kObject, Kind::ClassModule, "MouseButtonPressed")) return mouseNone;
  cMouseButton pressed = mouseNone;
  Trap t{kObject, Kind::ClassModule, "MouseButtonPressed"};
  t([&] {
    for (const auto& b : kButtonKeys)
      if (vl::host::host().GetAsyncKeyState(b.vkey) != 0) {
        pressed = b.button;
        return;
      }
  });
  return pressed;
}

}  // namespace vorlane
