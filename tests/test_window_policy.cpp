// The policy of the window back ends (XCB, SDL) on a window system that only records what it was
// asked to do: where a window is made, when it is mapped, which pixels are sent, where a second
// box goes, how long the loop sleeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host.h"
#include "host/system/library_context.h"
#include "host/window_backend.h"

using namespace vl;
using namespace vl::host;

namespace {

// A window system that records its calls; its clock moves only when the test says so.
class RecordingWindows final : public WindowBackend {
 public:
  RecordingWindows() { m_desktop = {0, 0, 1024, 768}; }
  std::vector<std::string> calls;
  std::vector<Rect> sent;     // the rectangles of pixels sent
  std::vector<Point> others;  // other boxes' corners on the desktop
  std::vector<int> slept;     // how long the loop slept each time
  Picture screen;             // the last picture pixels were sent from
  std::uint64_t clock = 1000;

  std::uint64_t now_ms() const override { return clock; }
  int screen_width() const override { return 1024; }
  int screen_height() const override { return 768; }
  void clipboard_clear() override {}
  void clipboard_set_text(const std::string&) override {}
  std::string clipboard_get_text() override { return {}; }
  void play(SoundRecord&) override {}

  void connection_broke() { lose_display("X connection broken"); }
  // The user dragged the window's client area to `client`.
  void user_moves(Form& f, Point client) { adopt_position(*window_for(f.hWnd()), f, client); }

 private:
  static std::string at(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
  std::unique_ptr<Window> new_window() override { return std::make_unique<Window>(); }
  bool make(Window& w, Form&) override {
    calls.push_back("make " + at(w.outer) + " " + std::to_string(w.width) + "x" +
                    std::to_string(w.height));
    return true;
  }
  void map(Window&, Form&) override { calls.push_back("map"); }
  void configure(Window& w, Form&, bool move, bool resize) override {
    if (move) calls.push_back("move " + at(w.outer));
    if (resize) calls.push_back("size " + std::to_string(w.width) + "x" + std::to_string(w.height));
  }
  void set_title(Window& w) override { calls.push_back("title " + w.title); }
  void put_pixels(Window&, const Picture& pic, const Rect& box) override {
    sent.push_back(box);
    screen = pic;  // only `box` of it is new on the screen: the rest must be as it was
  }
  void unmake(Window&) override { calls.push_back("unmake"); }
  void raise(Window&) override { calls.push_back("raise"); }
  std::vector<Point> other_boxes(Window&) override { return others; }
  bool events_waiting() override { return false; }
  void sleep(int ms) override { slept.push_back(ms); }
};

class WindowPolicyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto b = std::make_unique<RecordingWindows>();
    windows = b.get();
    set_host(std::make_unique<Host>(std::move(b)));
    form = std::make_unique<Form>();
    form->set_rect({0, 0, 200, 100});
    form->SetFormLeft(100 * TwipsPerPixel);
    form->SetFormTop(50 * TwipsPerPixel);
  }
  void TearDown() override {
    form.reset();
    set_host(nullptr);
  }
  Point form_at() const {
    return {int(form->FormLeft()) / TwipsPerPixel, int(form->FormTop()) / TwipsPerPixel};
  }
  RecordingWindows* windows = nullptr;
  std::unique_ptr<Form> form;
};

TEST(CascadeOffset, StepsDownAndRightPastEveryTakenCorner) {
  struct Case {
    const char* what;
    std::vector<Point> taken;
    int offset;
  };
  const Point at{100, 50};
  const Case cases[] = {
      {"nothing there", {}, 0},
      {"another corner elsewhere", {{101, 50}, {100, 74}}, 0},
      {"one box at the same corner", {{100, 50}}, 24},
      {"a row of three", {{100, 50}, {124, 74}, {148, 98}}, 72},
      {"a gap after the first", {{100, 50}, {148, 98}}, 24},
  };
  for (const Case& c : cases) EXPECT_EQ(cascade_offset(at, c.taken), c.offset) << c.what;
  std::vector<Point> full;
  for (int k = 0; k < 40; ++k) full.push_back({at.x + 24 * k, at.y + 24 * k});
  EXPECT_EQ(cascade_offset(at, full), window_loop::kMaxCascade * window_loop::kCascadeStep)
      << "a desktop full of boxes stops the cascade";
}

TEST_F(WindowPolicyTest, AWindowIsMadeAtItsPlaceThenMappedThenSentWhole) {
  form->Show();
  ASSERT_GE(windows->calls.size(), 2u);
  EXPECT_EQ(windows->calls[0], "make 100,50 " + std::to_string(form->client_width()) + "x" +
                                   std::to_string(form->client_height()));
  EXPECT_EQ(windows->calls[1], "map");
  ASSERT_EQ(windows->sent.size(), 1u) << "the first frame goes out at the reveal";
  EXPECT_EQ(windows->sent[0], (Rect{0, 0, form->client_width(), form->client_height()}));
}

TEST_F(WindowPolicyTest, ASecondBoxAtTheSameCornerMovesBeforeItIsMapped) {
  windows->others = {{100, 50}, {124, 74}};
  form->Show();
  const std::vector<std::string> first_calls(windows->calls.begin(), windows->calls.begin() + 3);
  EXPECT_EQ(first_calls,
            (std::vector<std::string>{"make 100,50 " + std::to_string(form->client_width()) + "x" +
                                          std::to_string(form->client_height()),
                                      "move 148,98", "map"}));
  EXPECT_EQ(form_at(), (Point{148, 98})) << "the form stands where its window went";
}

TEST_F(WindowPolicyTest, OnlyChangedPixelsAreSentAndNothingWhenNoneChanged) {
  form->Show();
  windows->sent.clear();
  windows->clock += 1000;
  vl::host::host().DoEvents();
  EXPECT_TRUE(windows->sent.empty()) << "nothing changed: nothing sent";
  form->surface().Line(10, 20, 30, 20, 0xFF);  // row 20 from x 10 up to 30, the end left out
  form->invalidate();
  vl::host::host().DoEvents();
  ASSERT_EQ(windows->sent.size(), 1u);
  EXPECT_EQ(windows->sent[0], (Rect{10, 20, 30, 21}));
}

TEST(MergeNeighbours, JoinsOverlapsAndCloseRectanglesOfOneLine) {
  struct Case {
    const char* what;
    std::vector<Rect> in, out;
  };
  const Case cases[] = {
      {"apart", {{0, 0, 10, 10}, {0, 30, 10, 40}}, {{0, 0, 10, 10}, {0, 30, 10, 40}}},
      {"one line, 8 apart", {{20, 0, 30, 10}, {0, 0, 12, 10}}, {{0, 0, 30, 10}}},
      {"one line, 9 apart", {{0, 0, 10, 10}, {19, 0, 30, 10}}, {{0, 0, 10, 10}, {19, 0, 30, 10}}},
      {"overlapping", {{0, 0, 10, 10}, {5, 5, 15, 15}}, {{0, 0, 15, 15}}},
      {"close but other rows",
       {{0, 0, 10, 10}, {12, 4, 20, 14}},
       {{0, 0, 10, 10}, {12, 4, 20, 14}}},
  };
  for (const Case& c : cases) EXPECT_EQ(merge_neighbours(c.in), c.out) << c.what;
}

TEST_F(WindowPolicyTest, ChangedAreasAreComposedAndSentEachApart) {
  form->Show();
  windows->clock += 1000;
  vl::host::host().DoEvents();
  windows->sent.clear();
  form->surface().fill_rect({10, 10, 20, 18}, 0xFF);
  form->surface().fill_rect({150, 70, 160, 78}, 0xFF00);
  form->invalidate_areas({{8, 8, 22, 20}, {148, 68, 162, 80}, {100, 40, 110, 50}});
  vl::host::host().DoEvents();
  EXPECT_EQ(windows->sent, (std::vector<Rect>{{8, 8, 22, 20}, {148, 68, 162, 80}}))
      << "the two changed areas, not the box between them nor the unchanged third";
  EXPECT_EQ(windows->screen.pixels(), form->render(false).pixels());

  // Rounds of areas only: the whole window is composed again only after kAreaRecheckMs.
  form->surface().fill_rect({50, 50, 60, 60}, 0xFF0000);  // drawn without saying so
  windows->clock += window_loop::kRecheckMs + 10;
  windows->sent.clear();
  vl::host::host().DoEvents();
  EXPECT_TRUE(windows->sent.empty()) << "no whole recheck while only areas change";
  windows->clock += window_loop::kAreaRecheckMs;
  vl::host::host().DoEvents();
  EXPECT_EQ(windows->sent, (std::vector<Rect>{{50, 50, 60, 60}})) << "the recheck finds it";

  form->surface().fill_rect({0, 0, 5, 5}, 0xFF);
  form->invalidate_areas({{0, 0, 5, 5}});
  form->invalidate();  // and then all of it
  windows->sent.clear();
  vl::host::host().DoEvents();
  EXPECT_EQ(windows->sent, (std::vector<Rect>{{0, 0, 5, 5}})) << "the changed pixels' bounds";
  EXPECT_EQ(windows->screen.pixels(), form->render(false).pixels());
}

TEST_F(WindowPolicyTest, TheWindowFollowsTheFormAndTheFormFollowsTheUser) {
  form->Show();
  windows->calls.clear();
  form->SetFormLeft(300 * TwipsPerPixel);
  EXPECT_EQ(windows->calls, std::vector<std::string>{"move 300,50"});
  windows->calls.clear();
  windows->user_moves(*form, {400, 200});
  EXPECT_EQ(form_at(), (Point{400, 200})) << "the form follows the window";
  EXPECT_TRUE(windows->calls.empty()) << "the window is not moved back";
}

TEST_F(WindowPolicyTest, TheLoopSleepsUntilTheNextTimerOnThePlatformTick) {
  form->Show();
  windows->clock += 1000;  // past any recheck
  vl::host::host().DoEvents();
  windows->slept.clear();
  windows->wait(windows->clock + 200);
  windows->wait(windows->clock);      // a timer due now: no sleep, a timer round
  windows->wait(windows->clock + 5);  // sooner than one tick after that round
  windows->wait(std::nullopt);
  EXPECT_EQ(windows->slept, (std::vector<int>{200, 16, -1})) << "nothing due: no time limit";
}

TEST_F(WindowPolicyTest, TimersDueWithinOneTickWakeTheLoopOnceAndStayTogether) {
  form->Show();
  windows->clock += 1000;
  vl::host::host().DoEvents();
  std::vector<std::uint64_t> ticks;  // when a counter stepped
  auto counter = [&](std::uint64_t started) {
    windows->clock = started;
    auto& t = form->add(std::make_unique<Timer>());
    t.Tick = [&](int) { ticks.push_back(windows->clock); };
    t.SetInterval(100);
    t.SetTimerEnabled(true);
  };
  const std::uint64_t start = windows->clock;
  counter(start);
  counter(start + 3);
  counter(start + 10);  // all three due within one clock tick of the first
  vl::host::host().DoEvents();
  int rounds = 0;
  while (windows->clock < start + 1000) {
    windows->slept.clear();
    windows->wait(vl::host::host().timers_due_next());
    ASSERT_EQ(windows->slept.size(), 1u);
    ASSERT_GT(windows->slept[0], 0) << "a timer is always due";
    windows->clock += std::uint64_t(windows->slept[0]);
    vl::host::host().DoEvents();
    ++rounds;
  }
  EXPECT_EQ(rounds, 10) << "one wake-up per step of all three";
  ASSERT_EQ(ticks.size(), 30u);
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    EXPECT_EQ(ticks[i], ticks[i - i % 3]) << "the three step in the same round";
    EXPECT_LE(ticks[i], start + 10 + 100 * (i / 3 + 1)) << "none late by more than a tick";
  }
}

// Fifty counters whose ticks each take a millisecond (a step redraws and lets events run):
// the next step of each counts from the round's clock tick, so they do not drift apart.
TEST_F(WindowPolicyTest, TimersWhoseTicksTakeTimeStayInOneRound) {
  form->Show();
  windows->clock += 1000;
  vl::host::host().DoEvents();
  int ticks = 0;
  const std::uint64_t start = windows->clock;
  for (int i = 0; i < 50; ++i) {
    auto& t = form->add(std::make_unique<Timer>());
    t.Tick = [&](int) {
      ++ticks;
      windows->clock += 1;
    };
    t.SetInterval(100);
    t.SetTimerEnabled(true);
  }
  int sleeps = 0;
  while (windows->clock < start + 1000) {
    windows->slept.clear();
    windows->wait(vl::host::host().timers_due_next());
    for (int ms : windows->slept) {
      ASSERT_GT(ms, 0) << "a timer is always due";
      windows->clock += std::uint64_t(ms);
      ++sleeps;
    }
    vl::host::host().DoEvents();
  }
  EXPECT_GE(ticks, 50 * 9) << "the counters step every 100 ms";
  EXPECT_LE(sleeps, 10) << "one wake-up per step of all fifty";
}

TEST_F(WindowPolicyTest, AnEventPostedByTheLoopIsNotSleptOn) {
  form->Show();
  windows->clock += 1000;
  vl::host::host().DoEvents();
  vl::host::host().post([] {});
  windows->slept.clear();
  windows->wait(std::nullopt);
  EXPECT_TRUE(windows->slept.empty()) << "the loop comes straight back for it";
}

TEST_F(WindowPolicyTest, ALostDisplayIsToldOnceAndTheLoopWaitsNoMore) {
  std::vector<std::string> told;
  library().set_display_lost_handler([&](const std::string& why) { told.push_back(why); });
  form->Show();
  EXPECT_TRUE(windows->wait(std::nullopt));
  windows->connection_broke();
  windows->connection_broke();
  EXPECT_EQ(told, std::vector<std::string>{"X connection broken"});
  EXPECT_FALSE(windows->wait(std::nullopt)) << "a modal loop ends instead of waiting for ever";
  EXPECT_EQ(windows->work_in_ms(std::nullopt), -1) << "nor does a program's own loop wake for it";
  library().set_display_lost_handler({});
}

}  // namespace
