// The timeout of the C interface: the seconds left on the button, and the press when they have
// run out, on the headless clock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "msgbox/frm_box.h"
#include "msgbox/library_state.h"
#include "services/error_trap.h"
#include "vorlane/msg_input.h"
#include "vorlane/vorlane_c.h"

using namespace vl;
using vl::host::HeadlessHost;

namespace {

class CTimeoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vl::host::set_host(std::make_unique<HeadlessHost>());
    h = vl::host::headless();
    box_state() = BoxLibraryState{};
    SetSilentError(false);
    box = vl_msg_input_new();
    vl_msg_input_set_play_sound(box, 0);
  }
  void TearDown() override {
    vl_msg_input_free(box);
    vl::host::set_host(nullptr);
  }
  // Notes the caption of the button at each of the given virtual times (milliseconds from the
  // first look), advancing the clock between them; the last step is the advance to the last
  // time. A box still open when the steps have run out returns 0.
  void look_at(int position, const std::vector<int>& times) {
    int now = 0;
    for (int t : times) {
      h->script([this, t, now] { h->advance(std::uint64_t(t - now)); });
      h->script([this, position] {
        frmBox* b = open_box();
        ASSERT_NE(b, nullptr) << "the box closed before its time";
        seen.push_back(b->button(position).Caption());
      });
      now = t;
    }
  }
  HeadlessHost* h = nullptr;
  vl_msg_input* box = nullptr;
  std::vector<std::string> seen;
};

TEST_F(CTimeoutTest, TheButtonCountsTheSecondsDownAndIsPressed) {
  vl_msg_input_set_timeout(box, 3000, 2);
  vl_show_args args = {};
  args.text = "Weiter? <Obj Check Name='c' Value='1'>";
  args.buttons = VL_OK_CANCEL;
  look_at(2, {0, 999, 1000, 2000, 2999});
  h->script([this] { h->advance(1); });
  EXPECT_EQ(vl_msg_input_show(box, &args), VL_CANCEL);
  EXPECT_EQ(seen, (std::vector<std::string>{"Abbrechen (3)", "Abbrechen (3)", "Abbrechen (2)",
                                            "Abbrechen (1)", "Abbrechen (1)"}));
  EXPECT_EQ(vl_msg_input_timed_out(box), 1);
  EXPECT_EQ(vl_msg_input_get_check_value(box, "c"), 1) << "the values as they stood were lost";
}

TEST_F(CTimeoutTest, AFractionShowsTheWholeSecondsLeftAndAGivenCountIsReplaced) {
  vl_msg_input_set_timeout(box, 1500, 1);
  vl_show_args args = {};
  args.buttons = VL_YES_NO;
  args.captions[0] = "&Yes (2)";  // as a caller gives it, so that the layout leaves room
  look_at(1, {0, 500, 1499});
  h->script([this] { h->advance(1); });
  EXPECT_EQ(vl_msg_input_show(box, &args), VL_YES);
  EXPECT_EQ(seen, (std::vector<std::string>{"&Yes (2)", "&Yes (1)", "&Yes (1)"}));
}

TEST_F(CTimeoutTest, AKeyBeforeTheTimeIsNoTimeoutAndNoneIsTheBoxAsBefore) {
  vl_msg_input_set_timeout(box, 5000, 1);
  vl_show_args args = {};
  args.buttons = VL_OK_CANCEL;
  args.button_esc = VL_ESC_SECOND;
  h->script([this] { h->key(vl::host::vk::Escape); });
  EXPECT_EQ(vl_msg_input_show(box, &args), VL_CANCEL);
  EXPECT_EQ(vl_msg_input_timed_out(box), 0);

  vl_msg_input_set_timeout(box, 0, 1);
  vl_msg_input_close_box(box, 0);  // the result a box left unanswered returns
  look_at(1, {0, 10000});
  EXPECT_EQ(vl_msg_input_show(box, &args), 0) << "the box without a timeout closed itself";
  EXPECT_EQ(seen, (std::vector<std::string>{"OK", "OK"}));
}

TEST_F(CTimeoutTest, AButtonTheSetDoesNotShowGetsNoCountdown) {
  vl_msg_input_set_timeout(box, 1000, 3);
  vl_msg_input_close_box(box, 0);
  vl_show_args args = {};
  args.buttons = VL_OK_CANCEL;
  look_at(1, {0, 5000});
  EXPECT_EQ(vl_msg_input_show(box, &args), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"OK", "OK"}));
  EXPECT_EQ(vl_msg_input_timed_out(box), 0);
}

// A caller that lets go of the box inside the box's own callback: the box closes with 0 and is
// freed once the callback, the tick it came from and Show have returned.
TEST_F(CTimeoutTest, FreeingTheBoxInItsOwnTimerCallbackWaitsUntilTheCallbackHasReturned) {
  struct Seen {
    vl_msg_input** box;
    int events = 0;
  } seen_events{&box};
  vl_msg_input_set_timeout(box, 3000, 1);
  vl_msg_input_on_timer_event(
      box,
      [](void* user, const char*, double) {
        auto* s = static_cast<Seen*>(user);
        ++s->events;
        vl_msg_input_free(*s->box);
        vl_msg_input_free(*s->box);  // twice: the second is no double free
      },
      &seen_events);
  vl_show_args args = {};
  args.text = "Zeit: <Timer Name='t' Start='0' Interval='100' Event='1'>";
  args.buttons = VL_OK_CANCEL;
  EXPECT_EQ(vl_msg_input_show(box, &args), 0) << "the freed box answered for the caller";
  box = nullptr;  // freed as Show returned
  EXPECT_EQ(seen_events.events, 1) << "the freed box still called back";
  EXPECT_EQ(open_box(), nullptr) << "a box stayed open without its control";
}

// The same from the callback that tells a box shown without waiting has finished.
TEST_F(CTimeoutTest, FreeingTheBoxWhenItHasFinishedWaitsForItsUnload) {
  int finished = 0;
  vl_msg_input_set_show_modal(box, 0);
  vl_msg_input_set_timeout(box, 1000, 1);
  struct Seen {
    vl_msg_input* box;
    int* finished;
  } seen{box, &finished};
  vl_msg_input_on_box_finished(
      box,
      [](void* user, int32_t) {
        auto* s = static_cast<Seen*>(user);
        ++*s->finished;
        vl_msg_input_free(s->box);
      },
      &seen);
  vl_show_args args = {};
  args.buttons = VL_OK_CANCEL;
  vl_msg_input_show(box, &args);
  box = nullptr;
  h->advance(1500);
  vl_dispatch();
  vl_dispatch();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(open_box(), nullptr);
}

// The header promises a terminated buffer: so it is, whatever the name (NULL included).
TEST_F(CTimeoutTest, TheTextValueBufferIsTerminatedWhateverTheName) {
  for (const char* name : {static_cast<const char*>(nullptr), "missing"}) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(vl_msg_input_get_text_value(box, name, buffer, sizeof buffer), 0u);
    EXPECT_EQ(buffer[0], '\0') << (name ? name : "NULL");
  }
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(vl_msg_input_get_text_value(nullptr, "t", buffer, sizeof buffer), 0u);
  EXPECT_EQ(buffer[0], '\0') << "no box";
}

}  // namespace
