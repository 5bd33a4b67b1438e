// A program with a loop and threads of its own: calls from another thread are turned away
// with error 5, the program's error handler sees failures before any window, the idle handler
// runs in modal loops, the event descriptor and its dispatch run boxes that do not wait, and
// the C header's constants are the box's values.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include <string>
#include <thread>
#include <vector>

#include "fixtures/temp_folder.h"
#include "host/headless/headless_host.h"
#include "msgbox/frm_box.h"
#include "msgbox/library_state.h"
#include "services/error_trap.h"
#include "vorlane/error.h"
#include "vorlane/events.h"
#include "vorlane/msg_input.h"
#include "vorlane/spev.h"
#include "vorlane/vorlane_c.h"

namespace vl {
namespace {

using host::HeadlessHost;
using vorlane::ErrorInfo;

// The description that goes with error 5, compared word for word below.
constexpr const char* kInvalidCall = "Unzulässiger Prozeduraufruf oder ungültiges Argument";

// Gives each test a fresh headless host, an empty library state and reports switched on, so that
// message boxes can be counted from zero.
class Embedding : public ::testing::Test {
 protected:
  void SetUp() override {
    // set_host takes ownership; h is fetched afterwards and stays a plain pointer into the
    // installed host.
    host::set_host(std::make_unique<HeadlessHost>());
    h = host::headless();
    box_state() = BoxLibraryState{};
    // With silent errors left on by an earlier test, the checks that expect a report window would
    // fail.
    SetSilentError(false);
  }
  // The handlers often capture locals of the test body, which are gone by now, so they are cleared
  // before the host is torn down and could still report or run a loop.
  void TearDown() override {
    vorlane::Error::SetHandler({});
    vorlane::SetIdleHandler({});
    host::set_host(nullptr);
  }
  bool readable(int fd) {
    // A timeout of 0 asks for the present state without waiting. Only a result of 1 counts: 0
    // means nothing is ready and -1 that poll failed.
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
  }
  test::SettingsSandbox settings;
  HeadlessHost* h = nullptr;
};

// ---------------------------------------------------------------- threads

TEST_F(Embedding, CallsFromAnotherThreadChangeNothingAndReportError5) {
  vorlane::vlMsgInput box;  // this thread (the test's) uses the library first
  box.SetText("vorher");
  std::vector<ErrorInfo> handled;
  // Collects into a vector without a lock. That works because the calls come one after another
  // from a single thread and the vector is read after join.
  vorlane::Error::SetHandler([&](const ErrorInfo& e) {
    handled.push_back(e);
    return false;  // not taken: the library's own report follows
  });
  // The start values differ from what a refused call returns (0, null, empty text), so a call that
  // wrote nothing cannot pass for a refused one.
  struct Seen {
    std::int32_t show = -1;
    vl_msg_input* c_box = reinterpret_cast<vl_msg_input*>(1);
    std::string read = "x";
    ErrorInfo last;
    std::int32_t c_last = 0;
  } seen;
  // The order of these calls is the order of the expected list further down. Show, SetText,
  // SetSilentError, TextRead and vl_msg_input_new are each refused once.
  std::thread other([&] {
    seen.show = box.Show({.sText = "von draußen"});
    box.SetText("von draußen");
    vorlane::Error::SetSilentError(true);
    seen.read = vorlane::SpEv::TextRead("/etc/hostname");
    seen.c_box = vl_msg_input_new();
    // Read on this thread, because the last error is kept per thread; the test's thread would see
    // its own, which is still 0.
    seen.last = vorlane::Error::LastError();
    seen.c_last = vl_last_error()->number;
  });
  // From here on, what the other thread wrote to seen and handled can be read without a race.
  other.join();

  EXPECT_EQ(seen.show, 0);
  EXPECT_EQ(seen.c_box, nullptr);
  EXPECT_EQ(seen.read, "");
  EXPECT_EQ(box.Text(), "vorher") << "the call from the other thread changed the control";
  EXPECT_FALSE(vorlane::Error::SilentError());
  EXPECT_EQ(open_box(), nullptr) << "no box was opened";
  EXPECT_TRUE(h->message_boxes().empty()) << "no window for the other thread's failures";
  // Five refusals for seven calls: reading the last error through either interface is allowed from
  // any thread and reports nothing. The count also guards the indexing in the loop.
  ASSERT_EQ(handled.size(), 5u);
  // Object and procedure are the library's names, not those of the C++ or C function called:
  // SetText reports as Text, and vl_msg_input_new as UserControl_Initialize.
  const std::vector<std::pair<std::string, std::string>> expected{
      {"vlMsgInput", "Show"},
      {"vlMsgInput", "Text"},
      {"Error", "SilentError"},
      {"SpEv", "TextRead"},
      {"vlMsgInput", "UserControl_Initialize"}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(handled[i].number, 5) << i;
    EXPECT_EQ(handled[i].description, kInvalidCall) << i;
    EXPECT_EQ(handled[i].object, expected[i].first) << i;
    EXPECT_EQ(handled[i].procedure, expected[i].second) << i;
  }
  EXPECT_EQ(seen.last.number, 5);
  EXPECT_EQ(seen.last.procedure, "UserControl_Initialize");
  EXPECT_EQ(seen.c_last, 5);
  EXPECT_EQ(vorlane::Error::LastError().number, 0) << "each thread has its own last error";
}

TEST_F(Embedding, TheFirstThreadStaysTheOwner) {
  // Two threads racing for the library: this one used it already; both others are refused.
  vorlane::Error::SetSilentError(false);
  // Atomic, since threads a and b may be in the handler at the same time.
  std::atomic<int> refused{0};
  vorlane::Error::SetHandler([&](const ErrorInfo& e) {
    if (e.number == 5) ++refused;
    // Taken, so no report follows.
    return true;
  });
  // One call each, so two refusals in all, whichever thread comes first. The handler passed here
  // must not be installed, as the last check confirms.
  std::thread a([] { vorlane::SetIdleHandler([] {}); });
  std::thread b([] { (void)vorlane::EventFd(); });
  a.join();
  b.join();
  EXPECT_EQ(refused.load(), 2);
  EXPECT_FALSE(host::host().has_idle_handler());
}

// ---------------------------------------------------------------- the program's error handler

TEST_F(Embedding, TheProgramsHandlerSeesTheFailureFirstAndMayTakeIt) {
  // A fresh folder, so the file named below surely does not exist.
  test::TempFolder folder;
  const std::string missing = folder.file("fehlt.txt");
  struct Case {
    bool take;
    std::size_t windows;
  };
  // The return value decides about the window: true takes the failure and none opens, false lets
  // the library's own report follow.
  for (const Case c : {Case{true, 0}, Case{false, 1}}) {
    std::vector<ErrorInfo> seen;
    // The host keeps the boxes of both rounds, so each round counts from here.
    const std::size_t before = h->message_boxes().size();
    vorlane::Error::SetHandler([&](const ErrorInfo& e) {
      seen.push_back(e);
      return c.take;
    });
    EXPECT_EQ(vorlane::SpEv::TextRead(missing), "");
    ASSERT_EQ(seen.size(), 1u) << "take " << c.take;
    EXPECT_EQ(seen[0].number, 53);
    EXPECT_EQ(seen[0].object, "SpEv");
    EXPECT_EQ(seen[0].kind, "Klassenmodul");
    EXPECT_EQ(seen[0].procedure, "TextRead");
    // The first line of the report: 13 characters and the two of the line end make 15.
    EXPECT_EQ(seen[0].report.substr(0, 15), "Error no.: 53\r\n");
    EXPECT_EQ(h->message_boxes().size() - before, c.windows) << "take " << c.take;
    if (c.windows) {
      // The window shows the same text the handler was given.
      EXPECT_EQ(h->message_boxes().back().text, seen[0].report);
    }
    EXPECT_EQ(vorlane::Error::LastError().report, seen[0].report);
  }
  // An empty function removes the handler. This has to come before the next failure, because the
  // installed one refers to locals of a loop round that is over.
  vorlane::Error::SetHandler({});
  const std::size_t before = h->message_boxes().size();
  vorlane::SpEv::TextRead(missing);
  EXPECT_EQ(h->message_boxes().size(), before + 1) << "without a handler the window reports";
}

TEST_F(Embedding, TheCHandlerGetsTheFailureAndTheLastOneStaysReadable) {
  struct Got {
    int calls = 0;
    std::string object, procedure, description;
    std::int32_t number = 0;
  } got;
  // A lambda without captures converts to the plain function pointer the C interface takes; its
  // state travels through the user pointer instead.
  vl_set_error_handler(
      [](void* user, const vl_error_info* e) {
        auto* g = static_cast<Got*>(user);
        ++g->calls;
        g->number = e->number;
        // Copied into std::string, so the checks below do not depend on how long the pointers in e
        // stay valid.
        g->object = e->object;
        g->procedure = e->procedure;
        g->description = e->description;
        // Nonzero means taken, like true from the C++ handler, which is why no message box is
        // expected.
        return 1;
      },
      &got);
  test::TempFolder folder;
  // The folders on the way are missing, not just the file, so the number is 76 and not the 53 of a
  // missing file.
  vorlane::SpEv::TextSave(folder.file("kein/ordner/da.txt"), "x");
  EXPECT_EQ(got.calls, 1);
  EXPECT_EQ(got.number, 76);
  EXPECT_EQ(got.object, "SpEv");
  EXPECT_EQ(got.procedure, "TextSave");
  EXPECT_TRUE(h->message_boxes().empty());
  const vl_error_info* last = vl_last_error();
  EXPECT_EQ(last->number, 76);
  // Made a string to compare the text; two char pointers would be compared by address.
  EXPECT_EQ(std::string(last->description), got.description);
  // got is a local, so the handler that points to it is removed before it goes out of scope.
  vl_set_error_handler(nullptr, nullptr);
}

// ---------------------------------------------------------------- the program's loop

TEST_F(Embedding, TheIdleHandlerRunsInEveryRoundOfAModalLoopAndNotAfter) {
  int calls = 0;
  vorlane::SetIdleHandler([&] { ++calls; });
  // Queued before Show, which does not return until the box is answered. Five steps that move the
  // clock by 10 and one that presses Return make six rounds, hence at least 6 idle calls.
  for (int i = 0; i < 5; ++i) h->script([this] { h->advance(10); });
  h->script([this] { h->key(host::vk::Return); });
  vorlane::vlMsgInput box;
  box.SetPlaySound(false);
  EXPECT_EQ(box.Show({.sText = "Warte", .eButtons = vorlane::cMIOKCancel}), vorlane::cMIOK);
  EXPECT_GE(calls, 6) << "one call per loop round";
  const int at_close = calls;
  // Events handled outside a modal loop must leave the counter where it was when the box closed.
  h->DoEvents();
  EXPECT_EQ(calls, at_close) << "no modal loop, no idle calls";
}

TEST_F(Embedding, TheIdleHandlerIsNotReentered) {
  // depth counts the handler calls now running and deepest keeps its maximum; a nested call would
  // bring that to 2.
  int depth = 0, deepest = 0, calls = 0;
  vorlane::vlMsgInput box;
  box.SetPlaySound(false);
  vorlane::SetIdleHandler([&] {
    ++calls;
    ++depth;
    deepest = std::max(deepest, depth);
    // Only the first call opens the inner form, so a later one could not start another loop.
    if (calls == 1) {
      // A modal loop inside the handler (the program shows a dialog of its own): its rounds
      // do not call the handler again.
      host::Form inner;
      inner.Name = "frmInner";
      // Three rounds of the inner loop, each a chance to call the handler again wrongly; the step
      // after them unloads the form and so ends the loop.
      for (int i = 0; i < 3; ++i) h->script([this] { h->advance(10); });
      h->script([&inner] { inner.Unload(); });
      // Modal, so it returns only after the unload; until then the reference to inner held by the
      // queued step stays valid.
      inner.Show(true);
      // Queued only now, with the inner loop over, so that Return reaches the outer box.
      h->script([this] { h->key(host::vk::Return); });  // then the box is answered
    }
    --depth;
  });
  box.Show({.sText = "außen"});
  EXPECT_EQ(deepest, 1);
  // The single call comes from the outer loop; the three inner rounds added none, and Return then
  // closed the box.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(h->script_left(), 0u) << "the inner loop ran its rounds";
}

TEST_F(Embedding, TheDescriptorWakesForWorkAndDispatchRunsABoxThatDoesNotWait) {
  const int fd = vorlane::EventFd();
  ASSERT_GE(fd, 0);
  EXPECT_EQ(vorlane::EventFd(), fd) << "one descriptor";
  // Works off whatever is waiting from the start, so the next check sees an idle descriptor.
  vorlane::DispatchEvents();
  EXPECT_FALSE(readable(fd)) << "no work, no wake-up";

  vorlane::vlMsgInput box;
  box.SetPlaySound(false);
  box.SetShowModal(false);
  std::vector<std::int32_t> finished;
  // The box does not wait, so its answer arrives through this callback and not as the result of
  // Show.
  box.BoxFinished = [&](std::int32_t r) { finished.push_back(r); };
  // 0 means no answer yet. The second button is made the default so that Return has to give No,
  // which an answer taken from the first button would not.
  EXPECT_EQ(box.Show({.sText = "Nicht modal",
                      .eButtons = vorlane::cMIYesNo,
                      .eButtonDef = vorlane::cMIDefSecond}),
            0);
  // Opening the box may leave work of its own; it is cleared so that the wake-up below can come
  // only from the posted key.
  vorlane::DispatchEvents();
  EXPECT_FALSE(readable(fd));
  // Posted, not called: the key is handled inside DispatchEvents, as input arriving in the
  // program's loop would be.
  host::host().post([this] { h->key(host::vk::Return); });  // the user answers
  EXPECT_TRUE(readable(fd)) << "posted input wakes the descriptor";
  EXPECT_TRUE(finished.empty()) << "nothing runs before the dispatch";
  vorlane::DispatchEvents();
  // Exactly one result, so the callback ran once.
  EXPECT_EQ(finished, std::vector<std::int32_t>{vorlane::cMINo});
  EXPECT_FALSE(readable(fd));
}

TEST_F(Embedding, TheCBoxThatDoesNotWaitReportsItsResult) {
  vl_msg_input* box = vl_msg_input_new();
  ASSERT_NE(box, nullptr);
  vl_msg_input_set_play_sound(box, 0);
  vl_msg_input_set_show_modal(box, 0);
  // No button has the value -1, so it shows whether the callback ran.
  std::int32_t got = -1;
  vl_msg_input_on_box_finished(
      box, [](void* user, int32_t r) { *static_cast<std::int32_t*>(user) = r; }, &got);
  // Braces set all fields to zero or null; only those the test needs are filled in.
  vl_show_args args{};
  args.text = "C";
  args.buttons = VL_RETRY_CANCEL;
  // Escape stands for the second button, which is Cancel in a Retry and Cancel box; that is the
  // result expected below.
  args.button_esc = VL_ESC_SECOND;
  EXPECT_EQ(vl_msg_input_show(box, &args), 0);
  host::host().post([this] { h->key(host::vk::Escape); });
  vl_dispatch();
  EXPECT_EQ(got, VL_CANCEL);
  vl_msg_input_free(box);
}

// ---------------------------------------------------------------- the C header

TEST_F(Embedding, TheCConstantsAreTheBoxsValues) {
  // The C and C++ constants are declared separately, so a change to one side alone shows up here.
  // Both become int, as the two sides have different types.
  const std::vector<std::pair<int, int>> pairs{
      {VL_OK, vorlane::cMIOK},
      {VL_CANCEL, vorlane::cMICancel},
      {VL_ABORT, vorlane::cMIAbort},
      {VL_RETRY, vorlane::cMIRetry},
      {VL_IGNORE, vorlane::cMIIgnore},
      {VL_YES, vorlane::cMIYes},
      {VL_NO, vorlane::cMINo},
      {VL_OK_ONLY, vorlane::cMIOKOnly},
      {VL_OK_CANCEL, vorlane::cMIOKCancel},
      {VL_CANCEL_RETRY_IGNORE, vorlane::cMICancelRetryIgnore},
      {VL_YES_NO_CANCEL, vorlane::cMIYesNoCancel},
      {VL_YES_NO, vorlane::cMIYesNo},
      {VL_RETRY_CANCEL, vorlane::cMIRetryCancel},
      {VL_DEF_FIRST, vorlane::cMIDefFirst},
      {VL_DEF_SECOND, vorlane::cMIDefSecond},
      {VL_DEF_THIRD, vorlane::cMIDefThird},
      {VL_ESC_FIRST, vorlane::cMIEscFirst},
      {VL_ESC_SECOND, vorlane::cMIEscSecond},
      {VL_ESC_THIRD, vorlane::cMIEscThird},
      {VL_ICON_NONE, vorlane::cMINone},
      {VL_ICON_CRITICAL, vorlane::cMICritical},
      {VL_ICON_QUESTION, vorlane::cMIQuestion},
      {VL_ICON_EXCLAMATION, vorlane::cMIExclamation},
      {VL_ICON_INFORMATION, vorlane::cMIInformation},
      {VL_ICON_OWN, vorlane::cMIOwn},
      {VL_STYLE_BLUE, vorlane::cXPBlue},
      {VL_STYLE_SILVER, vorlane::cXPSilver},
      {VL_STYLE_OLIVE, vorlane::cXPOlive},
  };
  for (std::size_t i = 0; i < pairs.size(); ++i)
    EXPECT_EQ(pairs[i].first, pairs[i].second) << "pair " << i;
}

// The names the C interface lists are the ones the library checks a choice against: a name
// outside the list fails at the first use with exactly those names.
TEST_F(Embedding, TheListedBackEndNamesAreTheOnesTheChoiceIsCheckedAgainst) {
  std::vector<std::string> names;
  // The array has no length; a null pointer marks its end.
  for (const char* const* n = vl_backend_names(); *n; ++n) names.emplace_back(*n);
  // front() on an empty vector is undefined, so this has to stop the test first.
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "auto");
  for (const char* kind : {"headless", "xcb", "sdl", "tty"})
    EXPECT_NE(std::find(names.begin(), names.end(), kind), names.end()) << kind;
  // Joins the names as the error message does: commas between them and "or" before the last, so a,
  // b and c give "a, b or c".
  std::string listed;
  for (std::size_t i = 0; i < names.size(); ++i)
    listed += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  // The choice is looked at when a host is made, so the installed one has to go first; otherwise
  // host() would return it and the name would never be checked.
  host::set_host(nullptr);
  // Outside the try block: choosing accepts any name, and the failure comes at the first use.
  vl_choose_backend("bogus");
  std::string message;
  try {
    host::host();
  } catch (const std::runtime_error& e) {
    message = e.what();
  }
  // Choice and host are put back before the comparison, so a wrong message leaves nothing behind
  // for later tests.
  vl_choose_backend("auto");
  host::set_host(std::make_unique<HeadlessHost>());
  EXPECT_EQ(message, "VL_BACKEND names no back end: 'bogus' (" + listed + ")");
}

}  // namespace
}  // namespace vl
