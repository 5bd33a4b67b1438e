// The error trap and the central error handler: both trap modes, the six-line report, the
// error log switch and records, the external error-handling component (in process and as a
// shared library), records of two processes at once, GetRegValue and GetProcessPath.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <locale.h>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "fixtures/temp_folder.h"
#include "host/headless/headless_host.h"
#include "host/system/components.h"
#include "host/system/environment.h"
#include "host/system/process.h"
#include "host/system/settings.h"
#include "msgbox/frm_box.h"
#include "msgbox/icon_figures.h"
#include "services/error_handler.h"
#include "services/error_log.h"
#include "services/error_trap.h"
#include "vorlane/error.h"
#include "vorlane/msg_input.h"

namespace vl {
namespace {

namespace st = host::settings;
using st::Root;
using st::Value;
using test::read_bytes;

// One id serves two routes to the component: tests register an in-process factory under it, or
// store a library path under its settings key. The tests that build a component library expect the
// same id in the call it records.
constexpr std::string_view kHandlerProgId = "VorlaneErrorHandler.ErrorHandler";
// The parentheses matter: they select the count-and-character constructor and give thirty dashes,
// while braces would make a string of two characters.
const std::string kDashes(30, '-');

// Splits at the CR LF pair only, so a lone line feed or carriage return stays inside its line. A
// closing CR LF adds no empty last line: "a\r\nb\r\n" and "a\r\nb" both give two lines, and an
// empty text gives none. A check of the line count therefore says nothing about the final line
// end.
std::vector<std::string> split_crlf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  // Keeps a last line that has no CR LF after it, which is how build_report ends its text.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Gives each test a new headless host, a settings sandbox and a log folder. The silent flag, the
// factory registration and LC_ALL belong to the whole process, so they are set or cleared by hand
// around each test.
class ErrorHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("LC_ALL", "C", 1);
    // Replacing the host is what makes boxes() start empty, so tests can compare its size with
    // absolute counts.
    host::set_host(std::make_unique<host::HeadlessHost>());
    SetSilentError(false);
  }
  // The flag and the factory outlive the fixture object. A factory left registered would take the
  // reports of later tests, and one test's factory holds a reference to a local vector that is
  // gone by then.
  void TearDown() override {
    SetSilentError(false);
    host::unregister_factory(kHandlerProgId);
  }
  // Refers to the live list of the current host, so a test that wants to compare counts must copy
  // size() before it causes the next failure.
  const std::vector<host::MsgBoxRecord>& boxes() const { return host::headless()->message_boxes(); }
  // Stores a folder, or the word *app*, not a file name; the handler adds VorlaneError.txt itself.
  void set_log(const std::string& setting) {
    st::write_value(Root::CurrentUser, "Software\\Vorlane", "ErrorLog", Value::text(setting));
  }
  std::string log_file() const { return logs.file("VorlaneError.txt"); }
  // Drives the whole path from a raised failure through a trap to the handler. The trap is new on
  // each call, so an earlier failure does not stop a later one from being reported. The failure
  // does not reach the caller, and it appears in the report as number 53.
  static void fail_once(const char* procedure = "Form_Activate") {
    Trap t{"frmBox", Kind::Form, procedure};
    t([] { raise(err::FileNotFound, "Datei nicht gefunden"); });
  }

  test::SettingsSandbox sandbox;
  // Kept apart from the settings sandbox, so a test can count the entries here to find files the
  // handler should not have made.
  test::TempFolder logs;
};

// The 32 x 32 pixels at (left, top) of a picture.
std::vector<Color> block(const Picture& p, int left, int top) {
  std::vector<Color> out;
  // Goes row by row, so two blocks are equal only if the pixels match at the same offsets from
  // their corners. A full block has 32 x 32 = 1024 entries, which the callers check.
  for (int y = top; y < top + 32; ++y)
    for (int x = left; x < left + 32; ++x) out.push_back(p.at(x, y));
  return out;
}

// The expected pixels come from a message box rendered in the same run, not from a stored picture,
// so both drawings may change together but not apart.
TEST_F(ErrorHandlerTest, TheReportBoxDrawsTheStopIconAsTheMessageBoxDrawsItsOwn) {
  host::HeadlessHost& h = *host::headless();
  // The box's own critical icon, at its place (12, 12) on the same button-face background.
  std::vector<Color> boxes_icon;
  {
    vorlane::vlMsgInput box;
    // The script is set before Show because Show does not return until the box is closed. The
    // pixels are copied to a variable outside, since the form exists only while the box is open,
    // and the Return key then ends it.
    h.script([&] {
      boxes_icon = block(open_box()->render(false), 12, 12);
      h.key(host::vk::Return);
    });
    box.Show({.sText = "Stopp", .eIcons = vorlane::cMICritical});
  }
  // Guards against a script that never ran, which would leave the vector empty.
  ASSERT_EQ(boxes_icon.size(), 1024u);
  std::vector<Color> reports_icon;
  Picture report;
  // With this set the report opens as a form that can be rendered and needs a key to close. Tests
  // that leave it off read the recorded text, title and flags from boxes().
  h.show_msgboxes = true;
  h.script([&] {
    ASSERT_NE(h.active_form(), nullptr);
    report = h.active_form()->render(false);
    // The report has its icon at (12, 16), four pixels lower than the message box has its own, so
    // the two blocks are cut at different places.
    reports_icon = block(report, 12, 16);
    h.key(host::vk::Return);
  });
  fail_once();
  ASSERT_EQ(reports_icon.size(), 1024u) << "no report box was shown";
  EXPECT_EQ(reports_icon, boxes_icon) << "the report's icon room does not show the box's stop icon";
  // Two blank areas would also be equal, so the block is compared with a flat one in the colour of
  // pixel (2, 2), which lies outside the icon.
  EXPECT_NE(reports_icon, std::vector<Color>(1024, report.at(2, 2))) << "the icon room is empty";
}

// At a device scale the report's stop icon is the figure drawn at the device size from its
// shapes, as the box draws its own, not the 32 pixels enlarged.
TEST_F(ErrorHandlerTest, AtADeviceScaleTheReportsIconIsDrawnAtTheDeviceSize) {
  host::HeadlessHost& h = *host::headless();
  h.show_msgboxes = true;
  for (double scale : {1.5, 2.0}) {
    SCOPED_TRACE(scale);
    // Lives for one pass of the loop, so the report is rendered, and its expected place worked
    // out, under the same scale.
    const DeviceScaleScope scope(scale);
    Picture report;
    h.script([&] {
      ASSERT_NE(h.active_form(), nullptr);
      report = h.active_form()->render_device(false);
      h.key(host::vk::Return);
    });
    fail_once();
    const int q = quarters_of(scale);
    const int left = int(device_coord(12, q)), top = int(device_coord(16, q));
    // The size is the distance between the scaled top and bottom edges, not the icon size scaled
    // by itself, so it includes the rounding of both edges.
    const int size = int(device_coord(16 + kIconSize, q)) - top;
    const IconImages& figure = icon_figure(kIconCritical, size);
    // Stops before pixels are read if the script never ran and the picture is still the default
    // one.
    ASSERT_GE(report.Width(), left + size) << "no report box was shown";
    // Only pixels with mask 0 belong to the figure. The others let the form's background through
    // and would differ without any error in the drawing, so they are left out.
    int differ = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        if (figure.mask.at(x, y) == 0)
          differ += report.at(left + x, top + y) != figure.picture.at(x, y);
    EXPECT_EQ(differ, 0) << "the report's icon is not the figure at " << size << " pixels";
  }
}

// A procedure of five statements whose third fails; returns its result so far.
int five_statements(std::vector<int>& ran) {
  // The result and the list show different things: the result is what the caller gets back, the
  // list is which statements ran. With silent errors off, the trap lets nothing run after the
  // third statement, giving 2 and {1, 2}. With silent errors on, it goes on with the fourth,
  // giving 5 and {1, 2, 4, 5}.
  int result = 0;
  Trap t{"frmBox", Kind::Form, "Form_Activate"};
  t([&] { ran.push_back(1), result = 1; });
  t([&] { ran.push_back(2), result = 2; });
  t([&] { raise(err::FileNotFound, "Datei nicht gefunden"); });
  t([&] { ran.push_back(4), result = 4; });
  t([&] { ran.push_back(5), result = 5; });
  if (!t) return result;
  return result;
}

TEST_F(ErrorHandlerTest, WithSilentErrorOffTheFailureIsReportedAndTheProcedureLeft) {
  set_log(logs.path());
  std::vector<int> ran;
  EXPECT_EQ(five_statements(ran), 2) << "the procedure did not return its result so far";
  EXPECT_EQ(ran, (std::vector<int>{1, 2})) << "statements after the failing one still ran";
  ASSERT_EQ(boxes().size(), 1u) << "the failure was not shown once";
  EXPECT_EQ(boxes()[0].text,
            build_report(53, "Datei nicht gefunden", "Form_Activate", 0, "Formular", "frmBox"));
  EXPECT_EQ(boxes()[0].title, "Error");
  EXPECT_EQ(boxes()[0].flags, 16) << "the message box lacks the stop icon and single OK button";
  EXPECT_TRUE(test::exists(log_file())) << "the failure was not logged";
}

TEST_F(ErrorHandlerTest, WithSilentErrorOnTheFailingStatementIsSkippedAndNothingReported) {
  // The log is switched on although no record is expected; otherwise the missing file would prove
  // nothing about silent errors.
  set_log(logs.path());
  vorlane::Error::SetSilentError(true);
  std::vector<int> ran;
  EXPECT_EQ(five_statements(ran), 5);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 4, 5}))
      << "silent errors must go on with the next statement";
  EXPECT_TRUE(boxes().empty()) << "a message box appeared although errors are silent";
  EXPECT_FALSE(test::exists(log_file())) << "a record was written although errors are silent";
}

// The flag is reached in three ways, through the class, through an object and through the function
// the traps use. The second object is made while the flag is on, because a constructor that reset
// it would show only then.
TEST_F(ErrorHandlerTest, TheErrorObjectsShareOneFlag) {
  EXPECT_FALSE(vorlane::Error::SilentError());
  vorlane::Error::SetSilentError(true);
  vorlane::Error another;
  EXPECT_TRUE(another.SilentError()) << "making an Error object reset the flag";
  EXPECT_TRUE(SilentError()) << "the traps do not see the host's switch";
  another.SetSilentError(false);
  EXPECT_FALSE(vorlane::Error::SilentError());
}

TEST_F(ErrorHandlerTest, TheReportHasItsSixLinesByteForByte) {
  // The project name depends on the running program, so it is read from the host and built into
  // the expected texts instead of being written out.
  const std::string project = host::App().EXEName;
  ASSERT_FALSE(project.empty());
  EXPECT_EQ(project.find('.'), std::string::npos) << "the project name must not carry an extension";
  struct Case {
    std::int32_t number;
    const char* description;
    const char* procedure;
    std::int32_t line;
    const char* kind;
    const char* object;
    std::string expected;
  };
  // The rows cover the edges of the format: a negative number keeps its sign, an empty description
  // keeps its line and the blank after the colon, and a line number stands before the slash, as in
  // 17/BackColor. No CR LF follows the version; the log record adds that one.
  const Case cases[] = {
      {53, "Datei nicht gefunden", "TextRead", 0, "Klassenmodul", "SpEv",
       "Error no.: 53\r\nError description: Datei nicht gefunden\r\nProject: " + project +
           "\r\nModule: Klassenmodul SpEv\r\nLine/Procedure: 0/TextRead\r\nVersion: 2.8.0"},
      {-2147024894, "", "About", 0, "Benutzersteuerelement", "vlMsgInput",
       "Error no.: -2147024894\r\nError description: \r\nProject: " + project +
           "\r\nModule: Benutzersteuerelement vlMsgInput\r\nLine/Procedure: 0/About\r\nVersion: "
           "2.8.0"},
      {380, "Ungültiger Eigenschaftswert", "BackColor", 17, "Eigenschaftenseite", "Syntax",
       "Error no.: 380\r\nError description: Ungültiger Eigenschaftswert\r\nProject: " + project +
           "\r\nModule: Eigenschaftenseite Syntax\r\nLine/Procedure: 17/BackColor\r\nVersion: "
           "2.8.0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(build_report(c.number, c.description, c.procedure, c.line, c.kind, c.object),
              c.expected);
}

// Nothing has been stored in the sandbox here, so its settings file does not exist yet. Reading
// the missing log switch must not create it.
TEST_F(ErrorHandlerTest, NoLogSwitchTouchesNoFileAndShowsTheReport) {
  fail_once();
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "Error");
  EXPECT_TRUE(std::filesystem::is_empty(logs.path()));
  EXPECT_FALSE(test::exists(sandbox.file())) << "the handler wrote to the settings store";
}

TEST_F(ErrorHandlerTest, ALogRecordIsDateTimeReportAndThirtyDashes) {
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 stand for March 2024.
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 15;
  t.tm_hour = 14;
  t.tm_min = 5;
  t.tm_sec = 9;
  // The expected text shows who adds which line end: the record puts CR LF after the time, after
  // the report and after the dashes, while the report brings only its inner ones.
  EXPECT_EQ(format_log_record("R1\r\nR2", t),
            "03/15/24 14:05:09\r\nR1\r\nR2\r\n" + kDashes + "\r\n")
      << "the record does not follow the short date and long time of the C locale";

  // A German user's formats, when the machine has the locale.
  locale_t german = ::newlocale(LC_TIME_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
  // The locale object only answers whether the machine has the locale and is freed at once; the
  // formatter takes its locale from LC_ALL. The check for the C locale has already run when this
  // skips.
  if (!german) GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
  ::freelocale(german);
  ::setenv("LC_ALL", "de_DE.UTF-8", 1);
  // The record is kept in a variable so that LC_ALL is back at C before anything is checked.
  std::string record = format_log_record("R", t);
  ::setenv("LC_ALL", "C", 1);
  EXPECT_EQ(record, "15.03.2024 14:05:09\r\nR\r\n" + kDashes + "\r\n")
      << "the record does not follow the user's own date and time formats";
}

TEST_F(ErrorHandlerTest, TwoFailuresGiveTwoRecordsInOrderWithNothingBetween) {
  set_log(logs.path());
  fail_once("First");
  fail_once("Second");
  std::vector<std::string> lines = split_crlf(read_bytes(log_file()));
  // Each record has one date and time line, six report lines and one line of dashes, so two
  // records give 2 x 8 = 16 lines.
  ASSERT_EQ(lines.size(), 16u) << "expected two records of eight lines each, ended by CR LF";
  // The line count would be the same without the last CR LF, so the end of the file is checked on
  // its own.
  EXPECT_EQ(read_bytes(log_file()).substr(read_bytes(log_file()).size() - 2), "\r\n");
  // The time is that of the run, so only its shape can be checked; the exact text is tested with a
  // fixed time in the format test.
  const std::regex date_time(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d)");
  const char* procedures[] = {"First", "Second"};
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(procedures[r]);
    const auto* rec = &lines[static_cast<std::size_t>(r) * 8];
    EXPECT_TRUE(std::regex_match(rec[0], date_time)) << "date and time line: " << rec[0];
    std::vector<std::string> report = split_crlf(
        build_report(53, "Datei nicht gefunden", procedures[r], 0, "Formular", "frmBox"));
    EXPECT_EQ(std::vector<std::string>(rec + 1, rec + 7), report);
    EXPECT_EQ(rec[7], kDashes);
  }
  EXPECT_EQ(boxes().size(), 2u) << "a logged failure must still be shown";
}

TEST_F(ErrorHandlerTest, AFolderWithOrWithoutTrailingSeparatorGivesTheSameFile) {
  // On this platform a backslash is an ordinary character in file names, so the handler itself
  // must treat a trailing one as a separator.
  const std::string settings[] = {logs.path(), logs.path() + "/", logs.path() + "\\"};
  for (const auto& s : settings) {
    SCOPED_TRACE(s);
    // The log is appended to, so without this the second pass would find 16 lines instead of 8.
    std::filesystem::remove(log_file());
    set_log(s);
    fail_once();
    EXPECT_EQ(split_crlf(read_bytes(log_file())).size(), 8u)
        << "the record did not reach " << log_file();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(logs.path()), {}), 1)
        << "a stray file was made";
  }
}

TEST_F(ErrorHandlerTest, AppLogsBesideTheLibrary) {
  const std::string app_log = host::App().Path + "/VorlaneError.txt";
  // This folder lies outside the test's temporary ones, so the file is removed before the test, to
  // keep the count at one record, and again after it.
  std::filesystem::remove(app_log);
  set_log("*app*");
  fail_once();
  EXPECT_EQ(split_crlf(read_bytes(app_log)).size(), 8u) << "no record beside the library file";
  std::filesystem::remove(app_log);
  // The comparison is exact in case and in blanks. A setting that misses it is used as an ordinary
  // folder name, leading blank included.
  EXPECT_EQ(error_log_path("*APP*"), "*APP*/VorlaneError.txt")
      << "only exactly *app* names the library folder";
  EXPECT_EQ(error_log_path(" *app*"), " *app*/VorlaneError.txt");
}

TEST_F(ErrorHandlerTest, BlanksOnlyOrEmptyMeanNoLog) {
  for (const char* s : {"   ", ""}) {
    set_log(s);
    // Without an argument, error_log_path reads the stored setting; an empty result means that no
    // log is kept.
    EXPECT_EQ(error_log_path(), "") << "'" << s << "' switched the log on";
    fail_once();
  }
  EXPECT_EQ(boxes().size(), 2u);
  EXPECT_FALSE(test::exists("   /VorlaneError.txt")) << "blanks were taken for a folder name";
}

TEST_F(ErrorHandlerTest, AMissingLogFolderIsPassedOverInSilence) {
  const std::string missing = logs.file("not-there");
  set_log(missing);
  fail_once();
  EXPECT_FALSE(test::exists(missing)) << "the handler created the missing log folder";
  ASSERT_EQ(boxes().size(), 1u) << "the failure must be shown once, with no extra message";
  EXPECT_EQ(boxes()[0].text,
            build_report(53, "Datei nicht gefunden", "Form_Activate", 0, "Formular", "frmBox"));
}

// An in-process stand-in for the external component.
class FakeHandler : public host::Component {
 public:
  // The vector is borrowed and must outlive the handler. Null is allowed and means that the
  // arguments are not recorded.
  FakeHandler(bool succeed, std::vector<host::ComponentArg>* seen)
      : m_succeed(succeed), m_seen(seen) {}
  void call(std::string_view method, const std::vector<host::ComponentArg>& args) override {
    // Copied before the possible failure, so the arguments of a failing call can be seen too.
    if (m_seen) *m_seen = args;
    // Raising is how a component says that it did not take the report. A wrong method name fails
    // even in a handler meant to succeed, so it would show up as an unexpected message box.
    if (method != "RaiseError" || !m_succeed) raise(5, "fails");
  }

 private:
  bool m_succeed;
  std::vector<host::ComponentArg>* m_seen;
};

// The component replaces the message box but not the log, so both are checked after a single call.
TEST_F(ErrorHandlerTest, ASucceedingComponentTakesTheReportInsteadOfTheMessageBox) {
  set_log(logs.path());
  std::vector<host::ComponentArg> seen;
  host::register_factory(std::string(kHandlerProgId),
                         [&] { return std::make_shared<FakeHandler>(true, &seen); });
  ErrorHandler(91, "Objektvariable nicht festgelegt", "Show", 3, "Benutzersteuerelement",
               "vlMsgInput");
  EXPECT_TRUE(boxes().empty()) << "the message box appeared although the component took the report";
  EXPECT_TRUE(test::exists(log_file()))
      << "the record must be written even when the component takes the report";
  ASSERT_EQ(seen.size(), 8u) << "RaiseError takes eight arguments";
  // The order of the arguments is part of the interface to the component: process path,
  // application, number, description, procedure, line, kind, object. std::get also checks the
  // type, so a number passed as text fails the test.
  EXPECT_EQ(std::get<std::string>(seen[0]), host::GetProcessPath());
  EXPECT_EQ(std::get<host::AppInfo>(seen[1]).EXEName, host::App().EXEName);
  EXPECT_EQ(std::get<std::int32_t>(seen[2]), 91);
  EXPECT_EQ(std::get<std::string>(seen[3]), "Objektvariable nicht festgelegt");
  EXPECT_EQ(std::get<std::string>(seen[4]), "Show");
  EXPECT_EQ(std::get<std::int32_t>(seen[5]), 3);
  EXPECT_EQ(std::get<std::string>(seen[6]), "Benutzersteuerelement");
  EXPECT_EQ(std::get<std::string>(seen[7]), "vlMsgInput");
}

TEST_F(ErrorHandlerTest, AFailingComponentLeavesTheMessageBox) {
  host::register_factory(std::string(kHandlerProgId),
                         [] { return std::make_shared<FakeHandler>(false, nullptr); });
  fail_once();
  EXPECT_EQ(boxes().size(), 1u) << "a component that failed in RaiseError hid the report";
}

// Builds a fixture component library; empty when there is no C compiler.
std::string build_component(const std::string& name, const std::string& folder) {
  std::string out = folder + "/lib" + name + ".so";
  // VL_SOURCE_DIR must be a string literal, since it is joined with its neighbours at compile
  // time. The compiler's messages go to the test's own output, where they explain an empty result.
  std::string cmd = "cc -shared -fPIC -I'" VL_SOURCE_DIR "/include' -o '" + out +
                    "' '" VL_SOURCE_DIR "/tests/fixtures/" + name + ".c' 2>&1";
  return std::system(cmd.c_str()) == 0 ? out : std::string();
}

// Asked before build_component, whose empty result cannot tell a missing compiler from a fixture
// that does not compile. The first skips the test, the second fails it.
bool have_c_compiler() { return std::system("cc --version >/dev/null 2>&1") == 0; }

// Here the component is found through a library path in the settings store, not through a
// registered factory. The test library writes its calls to the file named in
// VL_TEST_COMPONENT_LOG, and that file is the sign that it was loaded.
class ComponentLibraryTest : public ErrorHandlerTest {
 protected:
  // Writes the same value each time, so a later call replaces the earlier path; the loops rely on
  // that.
  void register_library(const std::string& path) {
    st::write_value(Root::CurrentUser, host::component_key(kHandlerProgId), "Library",
                    Value::text(path));
  }
  bool failure_loads_library();
  test::TempFolder libs;
};

TEST_F(ComponentLibraryTest, ASucceedingLibraryGetsTheEightArgumentsAndNoBoxIsShown) {
  if (!have_c_compiler()) GTEST_SKIP() << "no C compiler (cc) to build the test component";
  std::string lib = build_component("component_ok", libs.path());
  ASSERT_FALSE(lib.empty()) << "the test component did not compile";
  register_library(lib);
  std::string calls = libs.file("calls.txt");
  ::setenv("VL_TEST_COMPONENT_LOG", calls.c_str(), 1);
  ErrorHandler(-7, "Überlauf", "ListSave", 0, "Klassenmodul", "SpEv");
  ::unsetenv("VL_TEST_COMPONENT_LOG");
  EXPECT_TRUE(boxes().empty()) << "the message box appeared although the component took the report";
  const host::AppInfo& app = host::App();
  // The first line holds the id, the method and the number of arguments, then comes one line per
  // argument with its type in front. The application is written as name, path and version with
  // bars between them.
  EXPECT_EQ(read_bytes(calls),
            "VorlaneErrorHandler.ErrorHandler.RaiseError 8\n"
            "text " +
                host::GetProcessPath() +
                "\n"
                "app " +
                app.EXEName + "|" + app.Path +
                "|2.8.0\n"
                "long -7\n"
                "text Überlauf\n"
                "text ListSave\n"
                "long 0\n"
                "text Klassenmodul\n"
                "text SpEv\n");
}

// The settings file names a library to load: one that others may write, or that belongs to
// somebody else, names none.
TEST_F(ComponentLibraryTest, ASettingsFileOthersCanChangeLoadsNoLibrary) {
  if (!have_c_compiler()) GTEST_SKIP() << "no C compiler (cc) to build the test component";
  std::string lib = build_component("component_ok", libs.path());
  ASSERT_FALSE(lib.empty()) << "the test component did not compile";
  register_library(lib);
  const std::string file = host::settings::settings_file();
  struct Case {
    mode_t mode;
    uid_t owner;
    bool loads;
  };
  const uid_t me = ::geteuid();
  // The loading modes stand at both ends of the list, so the last row shows that a refusal does
  // not last once the mode is good again.
  std::vector<Case> cases = {
      {0644, me, true}, {0666, me, false}, {0664, me, false}, {0600, me, true}};
  if (me == 0) cases.push_back({0644, 12345, false});  // only root can give a file away
  for (const Case& c : cases) {
    // The mode is printed in decimal, so 0644 appears as 420 and 0666 as 438.
    SCOPED_TRACE(std::to_string(c.mode) + " owner " + std::to_string(c.owner));
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    // A group of -1 leaves the group as it is; only the owner changes.
    ASSERT_EQ(::chown(file.c_str(), c.owner, gid_t(-1)), 0);
    std::string calls = libs.file("calls.txt");
    // A file left by an earlier pass would look like a load in this one.
    std::remove(calls.c_str());
    ::setenv("VL_TEST_COMPONENT_LOG", calls.c_str(), 1);
    const std::size_t before = boxes().size();
    fail_once();
    ::unsetenv("VL_TEST_COMPONENT_LOG");
    EXPECT_EQ(std::filesystem::exists(calls), c.loads);
    // A report goes to exactly one place, so a refused library must add one box and a loaded one
    // none.
    EXPECT_EQ(boxes().size(), before + (c.loads ? 0 : 1))
        << "the report goes to the message box instead";
  }
  // Matters when running as root, where the last case gave the file to another user; for other
  // users the owner is already right.
  EXPECT_EQ(::chown(file.c_str(), me, gid_t(-1)), 0) << "the settings file could not be given back";
}

// Whether a reported failure now loads the registered library (it then writes its call).
bool ComponentLibraryTest::failure_loads_library() {
  // The existence of this file is the whole evidence, so a leftover from an earlier call must go
  // first.
  const std::string calls = libs.file("calls.txt");
  std::remove(calls.c_str());
  ::setenv("VL_TEST_COMPONENT_LOG", calls.c_str(), 1);
  fail_once();
  ::unsetenv("VL_TEST_COMPONENT_LOG");
  return std::filesystem::exists(calls);
}

// As ssh checks its configuration: the folders above the settings file and the library, and
// the library itself, must be safe too; only an absolute path names code.
TEST_F(ComponentLibraryTest, CodeLoadsOnlyFromSafeFilesInSafeFoldersByAbsolutePath) {
  if (!have_c_compiler()) GTEST_SKIP() << "no C compiler (cc) to build the test component";
  const std::string lib = build_component("component_ok", libs.path());
  ASSERT_FALSE(lib.empty()) << "the test component did not compile";
  std::filesystem::create_directory(libs.file("sub"));
  // A real copy in the subfolder makes the relative path lead to a library that exists, so its
  // refusal comes from the form of the path and not from a missing file.
  std::filesystem::copy_file(lib, libs.file("sub/libcomponent_ok.so"));
  register_library(lib);
  // Shows that the setup loads when nothing has been changed; without it the refusals below could
  // have some other cause.
  ASSERT_TRUE(failure_loads_library()) << "a safe library in safe folders";
  struct Case {
    const char* what;
    std::string path;  // the settings file's and the library's folder are changed, then reset
    mode_t mode;
    std::string library;
  };
  const std::string settings_folder = sandbox.folder().path();
  // The first four rows change one mode and keep the absolute path. The last three set the folder
  // to 0700, which lets nobody else write, so there the form of the path decides.
  const Case cases[] = {
      {"the settings file's folder writable by all", settings_folder, 0777, lib},
      {"the settings file's folder writable by its group", settings_folder, 0770, lib},
      {"the library writable by all", lib, 0777, lib},
      {"the library's folder writable by all", libs.path(), 0777, lib},
      {"a path relative to the current folder", libs.path(), 0700, "./libcomponent_ok.so"},
      {"a path into a folder of the current one", libs.path(), 0700, "sub/libcomponent_ok.so"},
      {"a bare name, which the loader looks for on its search path", libs.path(), 0700,
       "libcomponent_ok.so"},
  };
  const std::filesystem::path cwd = std::filesystem::current_path();
  // The relative paths in the table are resolved from here, where the library and its subfolder
  // are.
  std::filesystem::current_path(libs.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Remembers the mode so that a row does not affect the next one. Masking with 07777 on the way
    // back drops the file type bits, which st_mode also holds.
    struct stat before {};
    ASSERT_EQ(::stat(c.path.c_str(), &before), 0);
    register_library(c.library);
    ASSERT_EQ(::chmod(c.path.c_str(), c.mode), 0);
    EXPECT_FALSE(failure_loads_library());
    ::chmod(c.path.c_str(), before.st_mode & 07777);
  }
  // The current folder belongs to the whole process, so later tests would otherwise resolve their
  // relative paths from here.
  std::filesystem::current_path(cwd);
}

// The file that was read is the file whose owner and mode count: a file swapped in between
// looking at the path and reading it names no code.
TEST_F(ComponentLibraryTest, ASettingsFileSwappedWhileItIsReadLoadsNoLibrary) {
  if (!have_c_compiler()) GTEST_SKIP() << "no C compiler (cc) to build the test component";
  const std::string lib = build_component("component_ok", libs.path());
  ASSERT_FALSE(lib.empty()) << "the test component did not compile";
  register_library(lib);
  const std::string file = host::settings::settings_file();
  const std::string evil = sandbox.folder().file("evil.ini");
  const std::string plain = sandbox.folder().file("plain.ini");
  // Taken while the settings file still names the library, so this copy has the entry but a mode
  // that rules it out. The plain file is the reverse, with an acceptable mode and no entry.
  // Neither may load anything, so a load can only come from mixing the mode of one with the
  // content of the other.
  std::filesystem::copy_file(file, evil);
  ASSERT_EQ(::chmod(evil.c_str(), 0666), 0);  // anybody could have written it
  test::write_bytes(plain, "[HKCU\\Software\\Vorlane]\n");
  ASSERT_EQ(::chmod(plain.c_str(), 0644), 0);
  std::filesystem::copy_file(plain, file, std::filesystem::copy_options::overwrite_existing);
  ASSERT_FALSE(failure_loads_library()) << "the plain file names no library";
  const pid_t swapper = ::fork();
  ASSERT_GE(swapper, 0);
  if (swapper == 0) {
    // A hard link shares the mode and owner of its source, and rename replaces the path in one
    // step. A reader therefore finds one of the two complete files at the path, never a
    // half-written one. The loop has no end of its own; the parent kills the child.
    const std::string next = file + ".next";
    for (;;)
      for (const std::string* source : {&evil, &plain}) {
        // A failed link leaves nothing to rename; the next round tries again.
        if (::link(source->c_str(), next.c_str()) == 0) ::rename(next.c_str(), file.c_str());
      }
  }
  int loads = 0;
  // The overlap depends on timing, so many rounds are needed to make it likely that a swap falls
  // between looking at the file and reading it.
  for (int i = 0; i < 3000; ++i) loads += failure_loads_library() ? 1 : 0;
  ::kill(swapper, SIGKILL);
  ::waitpid(swapper, nullptr, 0);
  EXPECT_EQ(loads, 0) << "a library was loaded from a file others could write";
}

// An element name of the caller's may hold a line feed: in the log it is one escaped line.
TEST_F(ErrorHandlerTest, ControlCharactersInLoggedNamesAndTextsAreEscaped) {
  set_log(logs.path());
  // Holds a line feed, an escape character, a CR LF pair and the two-byte UTF-8 form of the
  // control character U+009B. In the log each of these bytes becomes a backslash, an x and two
  // hexadecimal digits.
  ErrorHandler(5, "zwei\nZeilen\x1b[31m", "ObjectAdd", 0, "Formular", "frm\r\nBox\xc2\x9b");
  const std::vector<std::string> lines = split_crlf(read_bytes(log_file()));
  // An unescaped CR LF in the object name would split the module line and give a ninth line.
  ASSERT_EQ(lines.size(), 8u) << "a name or text added lines of its own to the record";
  EXPECT_EQ(lines[2], "Error description: zwei\\x0AZeilen\\x1B[31m");
  EXPECT_EQ(lines[4], "Module: Formular frm\\x0D\\x0ABox\\xC2\\x9B");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].text.find("zwei\nZeilen"), std::string::npos)
      << "the message box shows the text as it is";
}

// A setuid program appends to its log without following a link the caller may have set up.
TEST_F(ErrorHandlerTest, ASecureExecutionFollowsNoLinkToTheLog) {
  test::TempFolder elsewhere;
  const std::string victim = elsewhere.file("shadow");
  test::write_bytes(victim, "root:x:\n");
  // The log path itself becomes the link, so whatever is appended through it ends up in the other
  // file.
  std::filesystem::create_symlink(victim, log_file());
  EXPECT_TRUE(append_log_record(log_file(), "Satz\r\n")) << "a program of the user's own";
  host::simulate_secure_execution(true);
  // The result is stored so that the simulated state is switched off again before the checks.
  const bool appended = append_log_record(log_file(), "Satz\r\n");
  host::simulate_secure_execution(false);
  EXPECT_FALSE(appended);
  // One record and not two: the first call followed the link and wrote, the second was refused and
  // left the file as it was.
  EXPECT_EQ(read_bytes(victim), "root:x:\nSatz\r\n");
}

TEST_F(ComponentLibraryTest, AFailingOrMissingLibraryLeavesTheMessageBox) {
  if (!have_c_compiler()) GTEST_SKIP() << "no C compiler (cc) to build the test component";
  std::string lib = build_component("component_fail", libs.path());
  ASSERT_FALSE(lib.empty()) << "the test component did not compile";
  // Three ways to fail: a library that loads but fails in the call, a path with no file, and an
  // empty path. Each must add exactly one box.
  for (const std::string& path : {lib, libs.file("libmissing.so"), std::string()}) {
    SCOPED_TRACE(path);
    register_library(path);
    std::size_t before = boxes().size();
    fail_once();
    EXPECT_EQ(boxes().size(), before + 1)
        << "the report was lost with a component that could not take it";
  }
  EXPECT_THROW(host::create_object("Nobody.Registered"), Failure);
  // EXPECT_THROW checks only the type, so the call is repeated to read the error number.
  try {
    host::create_object("Nobody.Registered");
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), err::CantCreateObject);
  }
}

TEST_F(ErrorHandlerTest, RecordsOfTwoProcessesFailingAtOnceStayWhole) {
  set_log(logs.path());
  constexpr int kRecordsEach = 300;
  const std::string padding(1500, 'x');  // records of a few KiB, larger than any pipe buffer rule
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      for (int i = 0; i < kRecordsEach; ++i)
        ErrorHandler(i, "child" + std::to_string(c) + " " + padding, "P", 0, "Modul",
                     "basMsgInput");
      ::_exit(0);
    }
  }
  // Both children must have ended before the log is read, or the count below would depend on
  // timing.
  for (pid_t child : children) ::waitpid(child, nullptr, 0);

  std::vector<std::string> lines = split_crlf(read_bytes(log_file()));
  // Two children with 300 records of eight lines each give 4800 lines.
  ASSERT_EQ(lines.size(), 2u * kRecordsEach * 8) << "records were lost or cut";
  // The next number expected from each child. Records of the two may alternate in any way, but
  // those of one child must stay in the order it wrote them.
  int next[2] = {0, 0};
  for (std::size_t r = 0; r < lines.size(); r += 8) {
    const std::string& description = lines[r + 2];
    // A line that does not start with the text of child 1 is counted for child 0; a damaged line
    // then fails the comparison with the expected report.
    int c = description.rfind("Error description: child1", 0) == 0 ? 1 : 0;
    std::vector<std::string> expected = split_crlf(build_report(
        next[c], "child" + std::to_string(c) + " " + padding, "P", 0, "Modul", "basMsgInput"));
    ASSERT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(r) + 1,
                                       lines.begin() + static_cast<long>(r) + 7),
              expected)
        << "record " << r / 8 << " is not whole: two processes' records mixed";
    ASSERT_EQ(lines[r + 7], kDashes);
    ++next[c];
  }
  EXPECT_EQ(next[0], kRecordsEach);
  EXPECT_EQ(next[1], kRecordsEach);
}

TEST_F(ErrorHandlerTest, GetRegValueReadsTextDecimalOrNothing) {
  const std::string key = "Software\\Test";
  struct Case {
    const char* name;
    Value value;
    std::string expected;
  };
  // Text comes back as stored, with %TEMP% not expanded, and ends at the first null character. A
  // number is read as signed, so 0xFFFFFFFF gives -1. Other types give an empty text. The longest
  // text returned has 1023 bytes; one byte more gives an empty text, not a shortened one.
  const Case cases[] = {
      {"Text", Value::text("C:\\Logs"), "C:\\Logs"},
      {"Expand", Value::expand_text("%TEMP%\\x"), "%TEMP%\\x"},
      {"Small", Value::dword(7), "7"},
      {"Signed", Value::dword(0xFFFFFFFFu), "-1"},
      {"Binary", Value::raw(st::type::Binary, "abc"), ""},
      {"Multi", Value::raw(7, std::string("a\0\0", 3)), ""},
      {"Nul", Value::text(std::string("ab\0cd", 5)), "ab"},
      {"Fits", Value::text(std::string(1023, 'a')), std::string(1023, 'a')},
      {"TooLong", Value::text(std::string(1024, 'a')), ""},
  };
  // Everything is written before anything is read, so the reads also show that the entries of one
  // key do not disturb each other.
  for (const auto& c : cases) st::write_value(Root::CurrentUser, key, c.name, c.value);
  for (const auto& c : cases)
    EXPECT_EQ(GetRegValue(Root::CurrentUser, key, c.name), c.expected) << c.name;
  EXPECT_EQ(GetRegValue(Root::CurrentUser, key, "Missing"), "");
  EXPECT_EQ(GetRegValue(Root::CurrentUser, "Software\\Nothing", "Text"), "");
  // The same key and name exist under the current user only, so the lookup must not pass from one
  // root to the other.
  EXPECT_EQ(GetRegValue(Root::LocalMachine, key, "Text"), "");

  // Replaces the whole store with a file whose ErrorLog line cannot be read as a value.
  test::write_bytes(sandbox.file(), "[HKCU\\Software\\Vorlane]\nErrorLog = broken\n");
  EXPECT_EQ(GetRegValue(Root::CurrentUser, "Software\\Vorlane", "ErrorLog"), "")
      << "a broken store must read as empty";
  fail_once();
  EXPECT_EQ(boxes().size(), 1u) << "a broken settings file must not keep the report from showing";
  // The file must be unchanged byte for byte: the handler only reads it and does not rewrite what
  // it cannot understand.
  EXPECT_EQ(read_bytes(sandbox.file()), "[HKCU\\Software\\Vorlane]\nErrorLog = broken\n");
}

TEST(ProcessPath, IsTheExecutableOfThisProcess) {
  std::string path = host::GetProcessPath();
  // On Linux /proc/self/exe is a link to the running program, and canonical follows it to the real
  // path.
  EXPECT_EQ(path, std::filesystem::canonical("/proc/self/exe").string());
  // Ties the test to the name of its executable, so renaming the build target means changing this
  // line too.
  EXPECT_EQ(std::filesystem::path(path).filename(), "test_error_handler");
}

}  // namespace
}  // namespace vl
