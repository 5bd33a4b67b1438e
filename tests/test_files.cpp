// Whole files read and replaced: only regular files, never a wait on a FIFO, links followed,
// the umask kept, the old file or the new one whole after a crash, errors by their numbers.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "fixtures/temp_folder.h"
#include "host/failure.h"
#include "host/headless/headless_host.h"
#include "host/system/files.h"
#include "host/system/property_bag.h"
#include "host/system/settings.h"
#include "services/error_log.h"
#include "support/file_bytes.h"
#include "support/small_disk.h"
#include "vorlane/msg_input.h"

namespace vl {
namespace {

namespace files = host::files;
namespace fs = std::filesystem;

using test::put;
using test::slurp;

// Lists the names directly in the folder, hidden ones included, so a leftover temporary file with
// a leading dot shows up. The sort is needed because a directory iterator gives no fixed order and
// the tests compare against literal lists.
std::vector<std::string> entries(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Turns the outcome of f into a number the tests can compare: 0 when it returns normally,
// otherwise the number the Failure carries. An exception of another type passes through and fails
// the test.
std::int32_t failure_number(const std::function<void()>& f) {
  try {
    f();
  } catch (const Failure& e) {
    return e.number();
  }
  return 0;
}

// Gives the permission bits of what the path leads to, since stat follows links. The mask 07777
// drops the file type and keeps the set-id and sticky bits beside the nine ordinary ones.
mode_t mode_of(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(FilesTest, ReplaceFollowsALinkAndReplacesItsTarget) {
  test::TempFolder dir;
  put(dir.file("real.txt"), "alt");
  // The link's text is relative, so it has to be resolved against the link's own folder and not
  // against the working directory of the test.
  fs::create_symlink("real.txt", dir.file("link.txt"));
  files::replace(dir.file("link.txt"), "neu");
  EXPECT_TRUE(fs::is_symlink(dir.file("link.txt"))) << "the link stays a link";
  EXPECT_EQ(slurp(dir.file("real.txt")), "neu");
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"link.txt", "real.txt"}))
      << "no temporary file stays";
}

TEST(FilesTest, ANewFileFollowsTheUmaskAndAnOldOneKeepsItsPermissions) {
  test::TempFolder dir;
  // The masks go into the names as decimal numbers, 022 as "new18", 077 as "new63" and 002 as
  // "new2", so each pass makes a file that was not there before.
  for (mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
    // The umask belongs to the whole process, so the old one is kept and put back right after the
    // replacement, before anything is checked.
    const mode_t old = ::umask(mask);
    const std::string file = dir.file("new" + std::to_string(mask));
    files::replace(file, "x");
    ::umask(old);
    // A new file asks for 0666 less the mask: 022 gives 0644, 077 gives 0600 and 002 gives 0664.
    EXPECT_EQ(mode_of(file), 0666 & ~mask) << "umask " << std::oct << mask;
  }
  // 0604 is a mode that none of the three masks above gives, so a replacement that set up its file
  // as a new one would show here.
  put(dir.file("kept"), "a");
  ::chmod(dir.file("kept").c_str(), 0604);
  files::replace(dir.file("kept"), "b");
  EXPECT_EQ(mode_of(dir.file("kept")), 0604u);
}

TEST(FilesTest, StaleTemporaryFilesOfAGoneProcessAreRemoved) {
  test::TempFolder dir;
  // Makes a process number that belongs to nobody: the child ends at once and waitpid reaps it.
  // Without the wait it would stay a zombie, whose number still counts as in use. _exit keeps the
  // child from running the test program's own exit handlers.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string stale = ".list.txt.vltmp." + std::to_string(gone) + ".a1b2c3";
  // The test's own process number stands for a save still under way, whose temporary file must be
  // left alone.
  const std::string alive = ".list.txt.vltmp." + std::to_string(::getpid()) + ".d4e5f6";
  put(dir.file(stale), "half");
  put(dir.file(alive), "busy");
  files::replace(dir.file("list.txt"), "ganz");
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{alive, "list.txt"}))
      << "the file of the gone process goes; that of a running one stays";
}

TEST(FilesTest, StaleTemporaryFilesOfAnyNameAreRemovedAtTheNextReadOrSaveInTheFolder) {
  test::TempFolder dir;
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string g = std::to_string(gone);
  put(dir.file("text.txt"), "alt");
  // Neither name belongs to text.txt, the file read below, so the cleaning has to go by the
  // pattern and not by the file in use.
  const std::vector<std::string> stale = {".other.txt.vltmp." + g + ".123456",
                                          ".props.json.vltmp." + g + ".Ab3xYz"};
  // Near misses that must stay: a suffix of seven characters instead of six, an empty process
  // number, and a name without the leading dot.
  const std::vector<std::string> not_ours = {".x.vltmp." + g + ".1234567", ".x.vltmp..123456",
                                             "x.vltmp." + g + ".123456"};
  for (const auto& names : {stale, not_ours})
    for (const auto& name : names) put(dir.file(name), "half");
  // This read is the one call between making the files and listing the folder, so the cleaning
  // must come from reading alone.
  EXPECT_EQ(files::read(dir.file("text.txt"), 100), "alt");
  std::vector<std::string> left = not_ours;
  left.push_back("text.txt");
  std::sort(left.begin(), left.end());
  EXPECT_EQ(entries(dir.path()), left)
      << "a read in the folder leaves the half-written files of a killed save";
  // Another user's file of the pattern in a shared folder is left alone.
  if (::geteuid() != 0) return;
  const std::string theirs = ".their.txt.vltmp." + g + ".654321";
  put(dir.file(theirs), "x");
  // Giving a file away needs root, hence the return above for other users. The process number in
  // the name is a gone one, so the owner is all that protects this file.
  ASSERT_EQ(::chown(dir.file(theirs).c_str(), 65534, 65534), 0);
  files::replace(dir.file("text.txt"), "neu");
  EXPECT_TRUE(fs::exists(dir.file(theirs))) << "a file of another user was removed";
}

// A link planted in a sticky folder that others may write (/tmp) by another user: followed
// only where the kernel's protection of such links would follow it.
TEST(FilesTest, ALinkInASharedFolderIsFollowedOnlyAsTheKernelWould) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  constexpr uid_t kOther = 65534;  // nobody
  struct Case {
    const char* what;
    mode_t folder_mode;
    uid_t folder_owner;
    uid_t link_owner;
    // Whether replace and append are expected to go through the link.
    bool follows;
  };
  // The first row is the refused one: sticky folder, writable by others, and a link owned by
  // neither the running user nor the folder's owner. Each later row changes one of these
  // conditions, and that is enough for the link to be followed.
  const Case cases[] = {
      {"another user's link in a sticky, world-writable folder", 01777, 0, kOther, false},
      {"my own link there", 01777, 0, 0, true},
      {"a link of the folder's owner", 01777, kOther, kOther, true},
      {"another user's link in a world-writable folder that is not sticky", 0777, 0, kOther, true},
      {"another user's link in a sticky folder only its owner writes", 01755, 0, kOther, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder shared, home;
    ASSERT_EQ(::chmod(shared.path().c_str(), c.folder_mode), 0);
    ASSERT_EQ(::chown(shared.path().c_str(), c.folder_owner, c.folder_owner), 0);
    const std::string victim = home.file(".bashrc");
    put(victim, "alias ls='ls -F'\n");
    const std::string link = shared.file("box.png");
    fs::create_symlink(victim, link);
    // lchown changes the link itself; chown would go through it and change the owner of the victim
    // file.
    ASSERT_EQ(::lchown(link.c_str(), c.link_owner, c.link_owner), 0);
    const std::int32_t number = failure_number([&] { files::replace(link, "PNG"); });
    EXPECT_EQ(number, c.follows ? 0 : 70) << "70 Zugriff verweigert";
    // This has to be read before the append below, which adds "record" to the same file where the
    // link is followed.
    EXPECT_EQ(slurp(victim), c.follows ? "PNG" : "alias ls='ls -F'\n");
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
    // append reports a refusal by returning false, where replace throws.
    EXPECT_EQ(files::append(link, "record"), c.follows) << "the error log goes the same way";
  }
}

TEST(FilesTest, TheLockIsBesideTheNamedPathAndNoLinkInItsPlaceIsFollowed) {
  test::TempFolder dir, elsewhere;
  put(elsewhere.file("real.json"), "{}");
  fs::create_symlink(elsewhere.file("real.json"), dir.file("props.json"));
  {
    // The lock's name comes from the path as given, "props.json" plus ".lock", not from the file
    // the link leads to.
    files::Fd lock = files::lock_beside(dir.file("props.json"));
    EXPECT_TRUE(fs::exists(dir.file("props.json.lock")));
    EXPECT_FALSE(fs::exists(elsewhere.file("real.json.lock")))
        << "the lock was made beside the link's target";
  }
  // A dangling link at the lock's own name: an open that creates and follows would make the file
  // "victim" in the other folder.
  fs::create_symlink(elsewhere.file("victim"), dir.file("other.json.lock"));
  EXPECT_EQ(failure_number([&] { files::lock_beside(dir.file("other.json")); }), 75);
  EXPECT_FALSE(fs::exists(elsewhere.file("victim"))) << "a file was made through a planted link";
}

TEST(FilesTest, OnlyRegularFilesAreReadAndNothingWaitsOnAFifo) {
  test::TempFolder dir;
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  // A device without end: the refusal must come from the kind of file, not from reaching its end.
  fs::create_symlink("/dev/zero", dir.file("zero"));
  put(dir.file("big"), std::string(2000, 'x'));
  struct Case {
    std::string path;
    std::int32_t number;
  };
  // Reads with a limit of 1000 bytes. The FIFO, the device and the folder give 75, the 2000-byte
  // file gives 7 for being over the limit, and the missing one gives 53.
  for (const Case& c :
       {Case{dir.file("fifo"), 75}, Case{dir.file("zero"), 75}, Case{dir.path(), 75},
        Case{dir.file("big"), 7}, Case{dir.file("missing"), 53}})
    EXPECT_EQ(failure_number([&] { files::read(c.path, 1000); }), c.number) << c.path;
  // The limit is inclusive: 2000 bytes pass a limit of 2000.
  EXPECT_EQ(files::read(dir.file("big"), 2000).size(), 2000u);
  EXPECT_FALSE(files::append(dir.file("fifo"), "record"))
      << "a log in a FIFO's place is not written";
  // Nobody holds the other end of the FIFO, so a plain blocking open would hang the test here
  // instead of failing it.
  EXPECT_EQ(failure_number([&] { files::replace(dir.file("fifo"), "x"); }), 75);
  EXPECT_TRUE(fs::is_fifo(dir.file("fifo"))) << "a FIFO is not renamed over";
}

TEST(FilesTest, TheSystemsErrorIsTheMatchingErrorNumber) {
  // The access is part of the case because one system error can map to two numbers: ENOENT is 53
  // when reading and 76 when writing.
  struct Case {
    int errnum;
    host::FileAccess access;
    std::int32_t number;
  };
  using host::FileAccess;
  for (const Case& c :
       {Case{ENOSPC, FileAccess::Write, 61}, Case{EDQUOT, FileAccess::Write, 61},
        Case{EROFS, FileAccess::Write, 70}, Case{EACCES, FileAccess::Write, 70},
        Case{ENOENT, FileAccess::Write, 76}, Case{ENOENT, FileAccess::Read, 53},
        Case{ENAMETOOLONG, FileAccess::Write, 52}, Case{EMFILE, FileAccess::Read, 67}})
    EXPECT_EQ(host::file_error_number(c.errnum, c.access), c.number) << std::strerror(c.errnum);
}

TEST(FilesTest, OnAFullDiskTheOldFileStaysAndTheErrorSaysDiskFull) {
  test::TempFolder dir;
  fs::create_directory(dir.file("disk"));
  SmallDisk disk(dir.file("disk"));
  if (!disk.mounted()) GTEST_SKIP() << "mounting a small file system needs root";
  const std::string file = dir.file("disk/list.txt");
  // More than the small disk can take, so that writing it runs out of room part way.
  const std::string big(200000, 'x');
  host::PropertyFile properties;
  properties.bag("box").WriteProperty("Text", host::Variant(big), host::Variant(""));
  test::SettingsSandbox settings;
  ::setenv("VL_SETTINGS_FILE", file.c_str(), 1);
  // Three ways down to the same file: a plain replacement, a property file, and a settings value,
  // which lands there because VL_SETTINGS_FILE names it.
  const std::vector<std::function<void()>> writers = {
      [&] { files::replace(file, big); },
      [&] { properties.save(file); },
      [&] {
        host::settings::write_value(host::settings::Root::CurrentUser, "Software\\Vorlane", "x",
                                    host::settings::Value::text(big));
      },
  };
  for (std::size_t i = 0; i < writers.size(); ++i) {
    // The old text is put back before each writer, so that every pass starts from the same file.
    put(file, "[HKEY_CURRENT_USER\\Software\\Vorlane]\n");
    EXPECT_EQ(failure_number(writers[i]), 61) << "writer " << i;
    EXPECT_EQ(slurp(file), "[HKEY_CURRENT_USER\\Software\\Vorlane]\n") << "writer " << i;
    // A writer may leave its lock file behind, which is no temporary file. remove does not
    // complain when there is none, so it serves all three.
    std::filesystem::remove(file + ".lock");
    EXPECT_EQ(entries(dir.file("disk")), (std::vector<std::string>{"list.txt"})) << "writer " << i;
  }
}

// Replacements killed at random moments: every time the file is the old one or the new one,
// whole, and after the next replacement no temporary file is left.
TEST(FilesTest, AKilledReplacementLeavesTheOldFileOrTheNewOneWhole) {
  test::TempFolder dir;
  const std::string file = dir.file("list.txt");
  // The two texts differ in letter and in length, so a cut-off or mixed file equals neither.
  const std::string a(300000, 'a'), b(200000, 'b');
  files::replace(file, a);
  // A fixed seed gives the same series of delays in each run; where in a replacement the kill
  // lands still varies.
  std::mt19937 random(7);
  for (int kill = 0; kill < 30; ++kill) {
    // The parent lets the child run for 2000 to 9999 microseconds, then kills it and waits until
    // it is gone, so nothing writes any more when the file is read.
    const pid_t child = ::fork();
    if (child == 0) {
      // Endless on purpose: the kill is what ends the child. It starts with b and then alternates.
      for (int i = 0;; ++i) files::replace(file, i % 2 ? a : b);
    }
    ::usleep(useconds_t(2000 + random() % 8000));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const std::string now = slurp(file);
    ASSERT_TRUE(now == a || now == b)
        << "torn after kill " << kill << ": " << now.size() << " bytes";
  }
  // One more replacement by a living process clears away what up to 30 killed children left.
  files::replace(file, a);
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"list.txt"}));
}

// Each process saves its five controls six times over, into the one file, at once.
TEST(FilesTest, TwoProcessesSavingPropertiesLoseNoControl) {
  test::SettingsSandbox settings;
  test::TempFolder dir;
  const std::string file = dir.file("box.json");
  constexpr int kSaves = 30;
  // Run by both processes. The prefix keeps their controls apart, "a0" to "a4" and "b0" to "b4",
  // while the file is shared, so a save that does not take in the other's changes would drop them.
  auto saver = [&](const std::string& prefix) {
    host::set_host(std::make_unique<host::HeadlessHost>());
    vorlane::vlMsgInput box;
    for (int i = 0; i < kSaves; ++i) {
      box.SetTitle(prefix + " " + std::to_string(i));
      if (!box.SaveProperties(file, prefix + std::to_string(i % 5))) return false;
    }
    return true;
  };
  // The fork comes before either side saves, so both work on the file at the same time.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(saver("b") ? 0 : 1);
  ASSERT_TRUE(saver("a"));
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(status, 0);
  vorlane::vlMsgInput box;
  for (const char* prefix : {"a", "b"})
    for (int k = 0; k < 5; ++k) {
      ASSERT_TRUE(box.LoadProperties(file, prefix + std::to_string(k)))
          << prefix << k << " was lost";
      // Control k was last saved at step 25 + k: "a3" got the titles "a 3", "a 8" and so on up to
      // "a 28", and the last must be the one found.
      EXPECT_EQ(box.Title(), prefix + std::string(" ") + std::to_string(kSaves - 5 + k))
          << "a stale value";
    }
  host::set_host(nullptr);
}

// Like failure_number, but gives the number and the description in one text, so a test can compare
// the whole message.
std::string failure_text(const std::function<void()>& f) {
  try {
    f();
  } catch (const Failure& e) {
    return std::to_string(e.number()) + " " + e.description();
  }
  return "no failure";
}

TEST(PropertyBagTest, NestingDeeperThanTheLimitIsRefusedBeforeItIsRead) {
  test::TempFolder dir;
  const std::string deep = dir.file("deep.json");
  put(deep, std::string(60000, '['));
  // Balanced brackets this time, deep inside a control's value, so the limit must hold there as
  // well as at the top of the file.
  const std::string in_value =
      "{\"vlMsgInput1\": {\"Title\": " + std::string(10000, '[') + std::string(10000, ']') + "}}";
  // Bytes count from 0: the brackets at bytes 0 to 31 open levels 1 to 32, and the one at byte 32
  // would open the 33rd.
  const std::string said =
      "321 file '" + deep + "' is not valid JSON (nested deeper than 32 levels, at byte 32)";
  EXPECT_EQ(failure_text([&] { host::PropertyFile::load(deep); }), said);
  EXPECT_NE(failure_text([&] {
              host::PropertyFile::parse(in_value, "v.json");
            }).find("nested deeper than 32"),
            std::string::npos);
  // The real nesting here is two levels; the row of brackets is the content of a quoted text.
  const std::string fine = "{\"a\": {\"Title\": \"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"}}";
  EXPECT_EQ(failure_text([&] { host::PropertyFile::parse(fine, "fine.json"); }), "no failure")
      << "brackets inside a text do not nest";
  host::set_host(std::make_unique<host::HeadlessHost>());
  {
    vorlane::vlMsgInput box;
    // The control reports the broken file by returning false, for loading as well as for saving.
    EXPECT_FALSE(box.LoadProperties(deep, "vlMsgInput1"));
    EXPECT_FALSE(box.SaveProperties(deep, "vlMsgInput1"));
    EXPECT_EQ(slurp(deep), std::string(60000, '[')) << "a broken file is not overwritten";
  }
  // The box has gone with its block by now, so it does not outlive the host it was made under.
  host::set_host(nullptr);
}

TEST(PropertyBagTest, APictureOverTheLimitSaysSo) {
  // 9000 x 9000 makes 81,000,000 pixels, over the limit of 67,108,864, which is 8192 x 8192.
  const std::string text = slurp(VL_SOURCE_DIR "/fuzz/corpus/property/picture-too-large.json");
  // The name handed to parse appears in the message, followed by the control, the key and the
  // reason, so that the user can find the entry.
  EXPECT_EQ(failure_text([&] { host::PropertyFile::parse(text, "big.json"); }),
            "321 file 'big.json', control 'vlMsgInput1', key 'Icon': Das Bild ist zu groß: 9000 x "
            "9000 Pixel "
            "(höchstens 67108864 Pixel)");
}

}  // namespace
}  // namespace vl
