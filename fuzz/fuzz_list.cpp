// Fuzz target for the list file reader: any bytes as a list file. ListRead must take one item
// per line (lines end at CR LF or at a lone CR; a last line without an end counts too) and
// report nothing; the items saved again with ListSave and read once more must come back the
// same, and the saved file must hold exactly the items, each ended by CR LF.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/headless/headless_host.h"
#include "services/error_trap.h"
#include "vorlane/spev.h"

namespace {

void require(bool ok) {
  if (!ok) __builtin_trap();
}

class Items : public vorlane::List {
 public:
  int ListCount() const override { return static_cast<int>(items.size()); }
  std::string Item(int index) const override { return items.at(static_cast<std::size_t>(index)); }
  void AddItem(std::string text) override { items.push_back(std::move(text)); }
  std::vector<std::string> items;
};

// The lines of the file as the list file format describes them, counted independently.
std::vector<std::string> expected_lines(std::string_view data) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] == '\r') {
      lines.push_back(line);
      line.clear();
      if (i + 1 < data.size() && data[i + 1] == '\n') ++i;
    } else {
      line += data[i];
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string g_path;

// The list file is a real file in a folder of its own: saving replaces it by renaming a new
// file over it, which a file that lives only in memory cannot take.
void put(std::string_view bytes) {
  const int fd = ::open(g_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  require(fd >= 0);
  require(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

std::string get() {
  const int fd = ::open(g_path.c_str(), O_RDONLY | O_CLOEXEC);
  require(fd >= 0);
  std::string out;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    require(n >= 0);
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("VL_BACKEND", "headless", 1);
  setenv("VL_SETTINGS_FILE", "/nonexistent/vorlane-fuzz/settings.ini", 1);
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/vorlane-fuzz-list.XXXXXX";
  require(::mkdtemp(folder.data()) != nullptr);
  g_path = folder + "/list.txt";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  vl::SetSilentError(false);
  const std::size_t reports = vl::host::headless()->message_boxes().size();
  put(bytes);

  Items first;
  first.items.push_back("schon da");  // reading appends
  vorlane::SpEv::ListRead(first, g_path);
  const std::vector<std::string> want = expected_lines(bytes);
  require(first.items.size() == want.size() + 1 && first.items.front() == "schon da");
  for (std::size_t i = 0; i < want.size(); ++i) require(first.items[i + 1] == want[i]);

  first.items.erase(first.items.begin());
  vorlane::SpEv::ListSave(first, g_path);
  const std::string saved = get();
  std::string expected_file;
  for (const std::string& item : first.items) expected_file += item + "\r\n";
  require(saved == expected_file);

  Items second;
  vorlane::SpEv::ListRead(second, g_path);
  require(second.items == first.items);
  require(vl::host::headless()->message_boxes().size() == reports);  // nothing to report
  return 0;
}
