// Whole files as tables of cases: reads, replacements and appends through every shape of
// symbolic link, and what a replacement that fails leaves behind (the old file, no temporary
// file) when the write itself fails and when the final rename does.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/temp_folder.h"
#include "host/failure.h"
#include "host/system/files.h"
#include "support/file_bytes.h"

namespace vl {
namespace {

namespace files = host::files;
namespace fs = std::filesystem;

using test::put;
using test::slurp;

// The names in the folder and in its subfolders (links are names, never followed).
std::vector<std::string> entries(const std::string& folder, const std::string& prefix = "") {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = prefix + e.path().filename().string();
    out.push_back(name);
    if (fs::is_directory(fs::symlink_status(e.path()))) {
      const auto inner = entries(e.path().string(), name + "/");
      out.insert(out.end(), inner.begin(), inner.end());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::int32_t failure_number(const std::function<void()>& f) {
  try {
    f();
  } catch (const Failure& e) {
    return e.number();
  }
  return 0;
}

constexpr std::int32_t kFileNotFound = 53, kPathFileAccess = 75;

// Each folder holds real.txt ("alt") and sub/; `make` adds the link "the" names.
struct LinkCase {
  const char* why;
  const char* the;  // the path used, relative to the folder
  std::function<void(const test::TempFolder&)> make;
  std::int32_t read_failure;     // 0: the read gives `read_text`
  const char* read_text;         // nullptr: read_if_exists gives nothing
  std::int32_t replace_failure;  // 0: the replacement writes `written`
  const char* written;           // the file that holds "neu" afterwards, relative
};

void link(const test::TempFolder& dir, const std::string& to, const std::string& name) {
  fs::create_symlink(to, dir.file(name));
}

const LinkCase kLinkCases[] = {
    {"a relative link", "l", [](auto& d) { link(d, "real.txt", "l"); }, 0, "alt", 0, "real.txt"},
    {"an absolute link", "l", [](auto& d) { link(d, d.file("real.txt"), "l"); }, 0, "alt", 0,
     "real.txt"},
    {"a link to a link", "l",
     [](auto& d) {
       link(d, "real.txt", "m");
       link(d, "m", "l");
     },
     0, "alt", 0, "real.txt"},
    {"a link in a subfolder, relative to its own folder", "sub/l",
     [](auto& d) { link(d, "../real.txt", "sub/l"); }, 0, "alt", 0, "real.txt"},
    {"a dangling link: nothing to read, the replacement makes its target", "l",
     [](auto& d) { link(d, "new.txt", "l"); }, 0, nullptr, 0, "new.txt"},
    {"a link into a folder that is not there", "l", [](auto& d) { link(d, "gone/new.txt", "l"); },
     0, nullptr, 76, nullptr},
    {"a link to a folder: no regular file", "l", [](auto& d) { link(d, "sub", "l"); },
     kPathFileAccess, nullptr, kPathFileAccess, nullptr},
    {"a loop of links", "l",
     [](auto& d) {
       link(d, "m", "l");
       link(d, "l", "m");
     },
     kPathFileAccess, nullptr, kPathFileAccess, nullptr},
};

TEST(FilesTable, ReadsReplacementsAndAppendsThroughLinks) {
  for (const LinkCase& c : kLinkCases) {
    SCOPED_TRACE(c.why);
    test::TempFolder dir;
    put(dir.file("real.txt"), "alt");
    fs::create_directory(dir.file("sub"));
    c.make(dir);
    const std::string path = dir.file(c.the);
    const std::vector<std::string> before = entries(dir.path());

    std::optional<std::string> read;
    EXPECT_EQ(failure_number([&] { read = files::read_if_exists(path, 1000); }), c.read_failure);
    if (c.read_failure == 0) {
      EXPECT_EQ(read.has_value(), c.read_text != nullptr);
      EXPECT_EQ(read.value_or("-"), c.read_text ? c.read_text : "-");
      EXPECT_EQ(failure_number([&] { files::read(path, 1000); }), c.read_text ? 0 : kFileNotFound);
    }

    EXPECT_EQ(failure_number([&] { files::replace(path, "neu"); }), c.replace_failure);
    EXPECT_TRUE(fs::is_symlink(path)) << "the link stays a link";
    std::vector<std::string> after = before;
    if (c.written) {
      EXPECT_EQ(slurp(dir.file(c.written)), "neu");
      if (!std::ranges::count(after, c.written)) after.push_back(c.written);
      std::sort(after.begin(), after.end());
      EXPECT_TRUE(files::append(path, "+"));
      EXPECT_EQ(slurp(dir.file(c.written)), "neu+") << "an append reaches the same file";
    } else {
      EXPECT_EQ(slurp(dir.file("real.txt")), "alt");
    }
    EXPECT_EQ(entries(dir.path()), after) << "no temporary file stays, nothing else is made";
  }
}

TEST(FilesTable, AnAppendThatRefusesLinksFollowsNone) {
  test::TempFolder dir;
  put(dir.file("real.txt"), "alt");
  link(dir, "real.txt", "l");
  EXPECT_FALSE(files::append(dir.file("l"), "+", files::AppendLinks::Refuse));
  EXPECT_EQ(slurp(dir.file("real.txt")), "alt");
}

// Runs `body` in a child process and gives its exit status: the failure number it met, 0 for
// none, kNoSetUp when the child could not set itself up (a system without user namespaces;
// the rest of the test is then skipped).
int in_child(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

constexpr int kNoSetUp = 254;

// A replacement that fails leaves the old file whole and no temporary file: when the write
// runs out of room (the file size limit stands in for a full disk, also for a process
// without root) and when the final rename is refused (the target is a mount point, made in a
// namespace of the child's own).
TEST(FilesTable, AFailedReplacementLeavesTheOldFileAndNoTemporaryFile) {
  struct Case {
    const char* why;
    std::function<bool(const std::string& folder, const std::string& file)> set_up;  // in child
    std::string data;
  };
  const Case cases[] = {
      {"the write fails",
       [](const std::string&, const std::string&) {
         ::signal(SIGXFSZ, SIG_IGN);
         const rlimit small{4096, 4096};
         return ::setrlimit(RLIMIT_FSIZE, &small) == 0;
       },
       std::string(100000, 'x')},
      {"the rename fails",
       [](const std::string& folder, const std::string& file) {
         if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
         return ::mount((folder + "/other").c_str(), file.c_str(), nullptr, MS_BIND, nullptr) == 0;
       },
       "neu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    test::TempFolder dir;
    const std::string file = dir.file("list.txt");
    put(file, "alt");
    put(dir.file("other"), "anderes");
    const int status = in_child([&] {
      if (!c.set_up(dir.path(), file)) return kNoSetUp;
      return failure_number([&] { files::replace(file, c.data); });
    });
    if (status == kNoSetUp) GTEST_SKIP() << c.why << ": the child could not set itself up";
    EXPECT_EQ(status, kPathFileAccess) << "the failure is reported";
    EXPECT_EQ(slurp(file), "alt") << "the old file stays whole";
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"list.txt", "other"}))
        << "no temporary file is left";
  }
}

}  // namespace
}  // namespace vl
