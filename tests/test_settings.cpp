// The per-user settings store: the file format a person reads and edits, round trips of every
// value type, keys and subkeys, broken files reported and left alone, and writers that do not
// lose each other's changes.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "fixtures/temp_folder.h"
#include "host/system/environment.h"
#include "host/system/process.h"
#include "host/system/settings.h"

namespace vl {
namespace {

using host::settings::Root;
using host::settings::SettingsFormatError;
using host::settings::Value;
namespace st = host::settings;
using test::read_bytes;
using test::write_bytes;

// The path leaves out the root, which each call passes separately, so under Root::CurrentUser it
// becomes the header [HKEY_CURRENT_USER\Software\Vorlane] in the file.
constexpr std::string_view kKey = "Software\\Vorlane";

// GoogleTest builds a new fixture object for each TEST_F, so every test starts with its own
// sandbox and no test sees another's values. Tests reach the store two ways: through the st
// functions, and by reading or writing the raw bytes at sandbox.file().
class SettingsTest : public ::testing::Test {
 protected:
  test::SettingsSandbox sandbox;
};

TEST_F(SettingsTest, ValuesOfEveryTypeComeBackAsWritten) {
  struct Case {
    const char* name;
    Value value;
  };
  // The strings with embedded NULs are built with an explicit length, because construction from a
  // bare char pointer would stop at the first NUL and "a\0b" would test only "a". The last case
  // has an empty value name, which must work as a name like the others.
  const Case cases[] = {
      {"Plain", Value::text("C:\\Logs")},
      {"Quotes", Value::text("say \"hi\" \\ back")},
      {"Lines", Value::text("one\ntwo\r\tthree")},
      {"Nul", Value::text(std::string("a\0b", 3))},
      {"Umlauts", Value::text("Grüße")},
      {"Empty", Value::text("")},
      {"Expand", Value::expand_text("%TEMP%\\x")},
      {"Count", Value::dword(123)},
      {"Minus", Value::dword(0xFFFFFFFFu)},
      {"Blob", Value::raw(st::type::Binary, std::string("\x01\xff\x00", 3))},
      {"Multi", Value::raw(7, std::string("a\0\0", 3))},
      {"with blank", Value::text("x")},
      {"", Value::text("default")},
  };
  // All values are written before the first is read, so each one also has to survive the later
  // writes to the same key.
  for (const auto& c : cases) st::write_value(Root::CurrentUser, kKey, c.name, c.value);
  for (const auto& c : cases) {
    auto got = st::read_value(Root::CurrentUser, kKey, c.name);
    ASSERT_TRUE(got.has_value()) << "value '" << c.name << "' vanished from the settings file";
    EXPECT_EQ(*got, c.value) << "value '" << c.name << "' changed on its way through the file";
  }
  // The same file read as a fresh document, as another process would.
  auto doc = st::Document::parse(read_bytes(sandbox.file()), sandbox.file());
  for (const auto& c : cases)
    EXPECT_EQ(doc.value(Root::CurrentUser, kKey, c.name), c.value) << c.name;
}

TEST_F(SettingsTest, TheFileReadsAsAPersonWouldWriteIt) {
  st::write_value(Root::CurrentUser, kKey, "ErrorLog", Value::text("/var/log/\"vl\""));
  st::write_value(Root::CurrentUser, kKey, "Count", Value::dword(7));
  st::write_value(Root::CurrentUser, "Software\\Classes\\X.Y", "Library", Value::text("/opt/x.so"));
  // The whole file is compared byte for byte: values stay in the order written, a dword appears in
  // decimal, inner quotes are escaped, and one blank line separates two keys. A change in spacing
  // alone fails here.
  EXPECT_EQ(read_bytes(sandbox.file()),
            "[HKEY_CURRENT_USER\\Software\\Vorlane]\n"
            "ErrorLog = \"/var/log/\\\"vl\\\"\"\n"
            "Count = dword:7\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Classes\\X.Y]\n"
            "Library = \"/opt/x.so\"\n")
      << "the settings file is not in the documented, readable form";
}

TEST_F(SettingsTest, AHandWrittenFileIsReadAndItsCommentsSurviveAWrite) {
  // The text differs on purpose from what the store writes itself: CRLF line ends, the short root
  // HKCU, other letter case, loose spacing and a comment after a value.
  const std::string text =
      "; my settings\r\n"
      "\r\n"
      "[HKCU\\software\\VORLANE]   \r\n"
      "# the log\r\n"
      "ErrorLog   =   \"/tmp/logs\"   ; where failures go\r\n"
      "Level=dword:-1\r\n"
      "Hex = dword:0x10\r\n"
      "Raw = hex(4):2a,00,00,00\r\n"
      "\r\n"
      "[HKEY_LOCAL_MACHINE\\Other]\r\n";
  write_bytes(sandbox.file(), text);
  EXPECT_EQ(st::read_value(Root::CurrentUser, kKey, "errorlog"), Value::text("/tmp/logs"))
      << "key paths and value names must not depend on case";
  // A negative dword is taken as its 32-bit two's complement, so -1 reads as 0xFFFFFFFF.
  EXPECT_EQ(st::read_value(Root::CurrentUser, kKey, "Level"), Value::dword(0xFFFFFFFFu));
  EXPECT_EQ(st::read_value(Root::CurrentUser, kKey, "Hex"), Value::dword(16));
  // The four bytes are least significant first: 2a,00,00,00 is 0x0000002A, which is 42. The result
  // compares equal to a value made with Value::dword, so both spellings give the same type.
  EXPECT_EQ(st::read_value(Root::CurrentUser, kKey, "Raw"), Value::dword(42));
  EXPECT_FALSE(st::read_value(Root::LocalMachine, kKey, "ErrorLog")) << "roots are separate";

  // kKey is spelled in another case than the file's header, so the write has to find the existing
  // section instead of appending a second one.
  st::write_value(Root::CurrentUser, kKey, "ErrorLog", Value::text("/srv/logs"));
  std::string after = read_bytes(sandbox.file());
  EXPECT_NE(after.find("; my settings"), std::string::npos) << "a write dropped the user's comment";
  EXPECT_NE(after.find("# the log"), std::string::npos) << "a write dropped the user's comment";
  EXPECT_NE(after.find("[HKCU\\software\\VORLANE]"), std::string::npos)
      << "the user's key line was rewritten";
  EXPECT_NE(after.find("Level=dword:-1"), std::string::npos)
      << "an untouched value line was rewritten";
  // Only the changed line takes on the store's own spacing. The next check makes sure that the old
  // value was replaced and not left beside the new one.
  EXPECT_NE(after.find("ErrorLog = \"/srv/logs\""), std::string::npos);
  EXPECT_EQ(after.find("/tmp/logs"), std::string::npos);
  // The section holds no values, yet its header alone makes the key exist, and the lookup ignores
  // case.
  EXPECT_TRUE(st::key_exists(Root::LocalMachine, "other"));
}

TEST_F(SettingsTest, ABrokenFileIsReportedWithLineAndReasonAndNeverOverwritten) {
  struct Case {
    const char* text;
    int line;
    const char* reason_part;
  };
  const Case cases[] = {
      {"Name = \"x\"\n", 1, "vor dem ersten"},
      {"[HKEY_CURRENT_USER\\A\n", 1, "]"},
      {"; ok\n[HKEY_NOWHERE\\A]\n", 2, "HKEY_NOWHERE"},
      {"[HKCU\\A]\nName \"x\"\n", 2, "="},
      {"[HKCU\\A]\nName = \"x\n", 2, "Anführungszeichen"},
      {"[HKCU\\A]\nName = \"\\q\"\n", 2, "\\q"},
      {"[HKCU\\A]\nName = dword:4294967296\n", 2, "32 Bit"},
      {"[HKCU\\A]\nName = hex:1,2\n", 2, "Hex"},
      {"[HKCU\\A]\nName = text\n", 2, "Wertart"},
      {"[HKCU\\A]\nName = \"x\" y\n", 2, "nach dem Wert"},
      {"[HKCU\\A]\nName = \"x\"\nNAME = \"y\"\n", 3, "zweimal"},
      {"[HKCU\\A]\n\n[hkey_current_user\\a]\n", 3, "zweimal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    write_bytes(sandbox.file(), c.text);
    // A plain try block is used because the fields of the exception are checked as well as its
    // type. An exception of another type leaves the test body and fails the test.
    try {
      st::read_value(Root::CurrentUser, "A", "Name");
      ADD_FAILURE() << "a broken settings file was read without complaint";
    } catch (const SettingsFormatError& e) {
      EXPECT_EQ(e.file(), sandbox.file()) << "the report does not say which file is broken";
      EXPECT_EQ(e.line(), c.line) << "the report points at the wrong line";
      EXPECT_NE(e.reason().find(c.reason_part), std::string::npos) << "reason: " << e.reason();
      EXPECT_NE(e.description().find(sandbox.file()), std::string::npos);
      EXPECT_EQ(e.number(), err::BadFileFormat);
    }
    EXPECT_THROW(st::write_value(Root::CurrentUser, "A", "Other", Value::dword(1)),
                 SettingsFormatError)
        << "a writer must refuse a file it could not parse";
    EXPECT_THROW(st::delete_key(Root::CurrentUser, "A"), SettingsFormatError);
    // Compared after both the refused write and the refused delete, so either of them touching the
    // file would show.
    EXPECT_EQ(read_bytes(sandbox.file()), c.text) << "the broken file was changed";
  }
}

TEST_F(SettingsTest, AMissingFileIsAnEmptyStoreAndReadingDoesNotCreateIt) {
  EXPECT_FALSE(st::read_value(Root::CurrentUser, kKey, "ErrorLog"));
  EXPECT_FALSE(st::key_exists(Root::CurrentUser, kKey));
  EXPECT_TRUE(st::list_keys(Root::CurrentUser, "Software").empty());
  // This check comes last so that it covers all three kinds of lookup above.
  EXPECT_FALSE(test::exists(sandbox.file())) << "a lookup created the settings file";
}

TEST_F(SettingsTest, AChangeByAnotherProgramCountsAtTheNextLookup) {
  write_bytes(sandbox.file(), "[HKCU\\Software\\Vorlane]\nErrorLog = \"/aaaa\"\n");
  // This first lookup matters: it gives the store a chance to remember the content, which the next
  // lookup must then not answer from.
  EXPECT_EQ(st::read_value(Root::CurrentUser, kKey, "ErrorLog"), Value::text("/aaaa"));
  // Same size, same file, changed in place at once.
  write_bytes(sandbox.file(), "[HKCU\\Software\\Vorlane]\nErrorLog = \"/bbbb\"\n");
  EXPECT_EQ(st::read_value(Root::CurrentUser, kKey, "ErrorLog"), Value::text("/bbbb"))
      << "an edit of the settings file was not seen by the next lookup";
  // Removal is a change as well: the store must go back to being empty and not keep its last known
  // content.
  std::filesystem::remove(sandbox.file());
  EXPECT_FALSE(st::read_value(Root::CurrentUser, kKey, "ErrorLog"))
      << "a removed file still answers";
}

TEST_F(SettingsTest, KeysListDeleteAndKeepTheirNeighbours) {
  // The names are picked for their edge cases. "a.Two" sorts before "B.One" only when case is
  // ignored, since by bytes 'B' comes before 'a'. "Classes2" starts with the text "Classes"
  // without lying under it. The subkey "a.Two\Sub" is written before its parent has any value.
  st::write_value(Root::CurrentUser, "Software\\Classes\\B.One", "Library", Value::text("/b"));
  st::write_value(Root::CurrentUser, "Software\\Classes\\a.Two\\Sub", "X", Value::dword(1));
  st::write_value(Root::CurrentUser, "Software\\Classes\\a.Two", "Y", Value::dword(2));
  st::create_key(Root::CurrentUser, "Software\\Classes\\C.Empty");
  st::write_value(Root::CurrentUser, "Software\\Classes2", "Z", Value::dword(3));

  // Only direct children are listed, so "Sub" does not appear, and "C.Empty" does although it has
  // no values.
  EXPECT_EQ(st::list_keys(Root::CurrentUser, "Software\\Classes"),
            (std::vector<std::string>{"a.Two", "B.One", "C.Empty"}));
  EXPECT_EQ(st::list_keys(Root::CurrentUser, "Software"),
            (std::vector<std::string>{"Classes", "Classes2"}));
  // No call wrote a value to this key or created it by name; it exists through the keys below it.
  EXPECT_TRUE(st::key_exists(Root::CurrentUser, "software\\classes"))
      << "a key with only subkeys exists";
  EXPECT_EQ(st::list_values(Root::CurrentUser, "Software\\Classes\\a.Two"),
            (std::vector<std::string>{"Y"}));

  // The lower-case name must match "Library". The second call then returns false because the value
  // is already gone.
  EXPECT_TRUE(st::delete_value(Root::CurrentUser, "Software\\Classes\\B.One", "library"));
  EXPECT_FALSE(st::delete_value(Root::CurrentUser, "Software\\Classes\\B.One", "Library"));
  EXPECT_TRUE(st::key_exists(Root::CurrentUser, "Software\\Classes\\B.One"))
      << "deleting a value removed its key";

  EXPECT_TRUE(st::delete_key(Root::CurrentUser, "Software\\Classes\\A.TWO"));
  EXPECT_FALSE(st::key_exists(Root::CurrentUser, "Software\\Classes\\a.Two\\Sub"))
      << "a subkey outlived its key";
  EXPECT_FALSE(st::delete_key(Root::CurrentUser, "Software\\Classes\\a.Two"));
  // Keys have to be compared by whole path parts: a plain prefix test on "Software\Classes" would
  // match "Software\Classes2" too.
  EXPECT_EQ(st::read_value(Root::CurrentUser, "Software\\Classes2", "Z"), Value::dword(3))
      << "deleting Software\\Classes\\... touched the neighbouring key Software\\Classes2";
  EXPECT_EQ(st::list_keys(Root::CurrentUser, "Software\\Classes"),
            (std::vector<std::string>{"B.One", "C.Empty"}));
}

TEST_F(SettingsTest, AddingAndRemovingAKeyGivesBackTheFileAsItWas) {
  const std::string text = "; mine\n[HKCU\\Software\\Vorlane]\nErrorLog = \"*app*\"\n";
  write_bytes(sandbox.file(), text);
  st::write_value(Root::CurrentUser, "Software\\Classes\\Vorlane.SpEv", "Class",
                  Value::text("SpEv"));
  EXPECT_NE(read_bytes(sandbox.file()), text);
  st::delete_key(Root::CurrentUser, "Software\\Classes\\Vorlane.SpEv");
  // Adding a key also brings in a blank line before its header, so the delete has to take that
  // separator away again. Otherwise each add and remove would make the file grow.
  EXPECT_EQ(read_bytes(sandbox.file()), text);
}

TEST_F(SettingsTest, WritesGoThroughALinkToTheRealFile) {
  test::TempFolder elsewhere;
  std::string real = elsewhere.file("real.ini");
  write_bytes(real, "[HKCU\\Software\\Vorlane]\n");
  // The settings path is now a link into another folder. Renaming a finished file over that path
  // would replace the link itself, so the writer has to resolve it to its target first.
  std::filesystem::create_symlink(real, sandbox.file());
  st::write_value(Root::CurrentUser, kKey, "ErrorLog", Value::text("/x"));
  EXPECT_TRUE(std::filesystem::is_symlink(sandbox.file()))
      << "a write replaced the user's link by a file";
  EXPECT_NE(read_bytes(real).find("ErrorLog"), std::string::npos);
}

// The file can name code to load: whatever the umask, nobody else may read or write it, and
// the library trusts the file it wrote.
TEST_F(SettingsTest, TheFileIsWrittenForItsOwnerAloneWhateverTheUmask) {
  for (mode_t mask : {mode_t(0), mode_t(002), mode_t(022), mode_t(077)}) {
    SCOPED_TRACE("umask " + std::to_string(mask));
    std::filesystem::remove(sandbox.file());
    const mode_t old = ::umask(mask);
    st::write_value(Root::CurrentUser, kKey, "A", Value::dword(mask));
    ::umask(old);
    struct stat info {};
    ASSERT_EQ(::stat(sandbox.file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(st::read_code_value(Root::CurrentUser, kKey, "A"), Value::dword(mask))
        << "the library refused its own file";
  }
  ::chmod(sandbox.file().c_str(), 0644);
  st::write_value(Root::CurrentUser, kKey, "A", Value::dword(7));
  struct stat info {};
  ::stat(sandbox.file().c_str(), &info);
  EXPECT_EQ(info.st_mode & 07777, 0600u) << "an older file readable by others stayed so";
}

TEST_F(SettingsTest, CommentLinesEndingInStrayCarriageReturnsSurviveEveryWrite) {
  // In "\r\r\n" the last carriage return belongs to the line end and the one before it to the
  // comment's text. The file also mixes CRLF with bare line feeds, so each line's own ending has
  // to be kept.
  const std::string text = "; Notiz\r\r\n\n[HKCU\\A]\n; zwei\r\r\r\nName = \"x\"\n";
  write_bytes(sandbox.file(), text);
  st::write_value(Root::CurrentUser, "A", "Name", Value::text("y"));
  // The second write puts the original value back, so the whole file can be compared with its
  // starting bytes after two rewrites.
  st::write_value(Root::CurrentUser, "A", "Name", Value::text("x"));
  EXPECT_EQ(read_bytes(sandbox.file()), "; Notiz\r\r\n\n[HKCU\\A]\n; zwei\r\r\r\nName = \"x\"\n")
      << "a write took a carriage return off a line it did not change";
}

TEST_F(SettingsTest, AKeyWithALineFeedIsRefusedAndTheFileStaysReadable) {
  st::write_value(Root::CurrentUser, kKey, "A", Value::dword(1));
  const std::string before = read_bytes(sandbox.file());
  // A key path stands between brackets on a single line with no quoting, so a line feed in it
  // would split the header and make the file unreadable.
  EXPECT_THROW(st::write_value(Root::CurrentUser, "Software\nX", "A", Value::dword(2)), Failure);
  EXPECT_THROW(st::create_key(Root::CurrentUser, "\n"), Failure);
  EXPECT_EQ(read_bytes(sandbox.file()), before) << "a refused write changed the file";
  EXPECT_EQ(st::read_value(Root::CurrentUser, kKey, "A"), Value::dword(1));
  // Names and texts take any byte: they are quoted with escapes.
  st::write_value(Root::CurrentUser, kKey, "zwei\nZeilen", Value::text("a\nb\r\n\x01"));
  EXPECT_EQ(st::read_value(Root::CurrentUser, kKey, "zwei\nZeilen"), Value::text("a\nb\r\n\x01"));
}

TEST_F(SettingsTest, TheFolderIsCreatedAndNoTemporaryFileStaysBehind) {
  test::TempFolder base;
  // Neither "deep" nor "er" exists yet, so the write has to create both levels before it can place
  // the file.
  std::string file = base.file("deep/er/settings.ini");
  ::setenv("VL_SETTINGS_FILE", file.c_str(), 1);
  st::write_value(Root::CurrentUser, kKey, "A", Value::dword(1));
  EXPECT_EQ(st::read_value(Root::CurrentUser, kKey, "A"), Value::dword(1));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(base.file("deep/er")))
    names.push_back(e.path().filename().string());
  // Directory iteration has no defined order, so the names are sorted before the comparison.
  std::sort(names.begin(), names.end());
  // The lock file is expected to remain beside the settings; any further name would be a leftover
  // of the write.
  EXPECT_EQ(names, (std::vector<std::string>{"settings.ini", "settings.ini.lock"}));
}

TEST_F(SettingsTest, TwoProcessesWritingAtOnceLoseNothing) {
  // Names carry the child's number, P0_0 to P0_39 and P1_0 to P1_39, so no two writes share a name
  // and a correct result has exactly 80 values.
  constexpr int kValuesEach = 40;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      // Failures are counted and sent back through the exit code, because a GoogleTest failure
      // recorded in the child would not reach the parent. Catching everything also keeps an
      // exception from carrying the child out of this loop into the rest of the test run.
      int failures = 0;
      for (int i = 0; i < kValuesEach; ++i) {
        try {
          st::write_value(Root::CurrentUser, kKey,
                          "P" + std::to_string(c) + "_" + std::to_string(i),
                          Value::dword(static_cast<std::uint32_t>(i)));
        } catch (...) {
          ++failures;
        }
      }
      ::_exit(failures == 0 ? 0 : 1);
    }
  }
  // Both children must have ended before the values are counted, or the count could be taken
  // halfway through.
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer process failed";
  }
  // Each write changes a file that holds the other process's values too. If reading, changing and
  // storing were not one locked step, a writer could store an older state over the other's new
  // value and the count would fall below 80.
  EXPECT_EQ(st::list_values(Root::CurrentUser, kKey).size(), 2u * kValuesEach)
      << "values written by one process were lost by the other's write";
}

// Sets or clears an environment variable for the life of the object.
class EnvVar {
 public:
  // A null value clears the variable. The old text is copied before the change, since the pointer
  // from getenv may no longer be valid after setenv or unsetenv.
  EnvVar(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // An empty m_old means the variable was not set before, so it is unset again; one that was set
  // to an empty string gets that empty string back.
  ~EnvVar() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }
  // A copy would restore the variable a second time, possibly at the wrong moment.
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  // The pointer is kept, not the text, so the name must outlive the object; the string literals
  // used here do.
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(SettingsFile, ComesFromTheOverrideOrTheUsersConfigFolder) {
  {
    EnvVar file("VL_SETTINGS_FILE", "/tmp/x/settings.ini");
    EXPECT_EQ(st::settings_file(), "/tmp/x/settings.ini");
  }
  // The override is cleared because it would win over the folders tested below. HOME is fixed as
  // well, so the expected paths do not depend on who runs the test.
  EnvVar file("VL_SETTINGS_FILE", nullptr);
  EnvVar home("HOME", "/home/someone");
  {
    EnvVar xdg("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(st::settings_file(), "/cfg/vorlane/settings.ini");
  }
  {
    // A relative XDG_CONFIG_HOME counts as if it were unset, and the path falls back to .config
    // under HOME.
    EnvVar xdg("XDG_CONFIG_HOME", "relative/ignored");
    EXPECT_EQ(st::settings_file(), "/home/someone/.config/vorlane/settings.ini");
  }
  EnvVar xdg("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(st::settings_file(), "/home/someone/.config/vorlane/settings.ini");
}

// A setuid or setcap program: the caller's environment chooses neither the settings file nor
// the temporary folder, and the settings are those of the user whose rights the program has.
TEST(SettingsFile, ASecureExecutionTakesNothingFromTheCaller) {
  EnvVar file("VL_SETTINGS_FILE", "/tmp/caller/settings.ini");
  EnvVar xdg("XDG_CONFIG_HOME", "/tmp/caller-config");
  EnvVar home("HOME", "/tmp/caller-home");
  test::TempFolder tmp;
  EnvVar tmpdir("TMPDIR", tmp.path().c_str());
  EXPECT_EQ(host::temp_path(), tmp.path() + "/") << "the test's own environment";
  host::simulate_secure_execution(true);
  const std::string settings = st::settings_file();
  const std::string temp = host::temp_path();
  host::simulate_secure_execution(false);
  const passwd* user = ::getpwuid(::geteuid());
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(settings, std::string(user->pw_dir) + "/.config/vorlane/settings.ini");
  EXPECT_EQ(temp, "/tmp/");
}

}  // namespace
}  // namespace vl
