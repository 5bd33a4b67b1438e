// Timer ticks that let the loop run inside them (DoEvents), as a box's counters do: a timer
// never fires inside its own tick, ticks nest only so deep, and no timer fires more often
// than the platform's clock tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "host/headless/headless_host.h"

using namespace vl;
using namespace vl::host;

namespace {

class TimerTest : public ::testing::Test {
 protected:
  void start(std::uint64_t tick_ms) {
    set_host(std::make_unique<HeadlessHost>());
    h = headless();
    h->set_timer_tick_ms(tick_ms);  // as a real platform's clock ticks
    form = std::make_unique<Form>();
    form->set_rect({0, 0, 100, 100});
  }
  void TearDown() override {
    form.reset();
    set_host(nullptr);
  }
  Timer& timer(int interval) {
    auto& t = form->add(std::make_unique<Timer>());
    t.SetInterval(interval);
    t.SetTimerEnabled(true);
    return t;
  }
  HeadlessHost* h = nullptr;
  std::unique_ptr<Form> form;
};

TEST_F(TimerTest, ATimerNeverFiresInsideItsOwnTick) {
  start(1);
  Timer& t = timer(1);
  int depth = 0, deepest = 0, ticks = 0;
  t.Tick = [&](int) {
    ++ticks;
    deepest = std::max(deepest, ++depth);
    if (ticks < 50) h->advance(3);  // time passes while the tick lets the loop run
    --depth;
  };
  h->advance(10);
  EXPECT_EQ(deepest, 1) << "the tick ran inside itself";
  EXPECT_GE(ticks, 3);
}

TEST_F(TimerTest, TicksNestThroughDoEventsOnlyABoundedDepth) {
  start(1);
  int depth = 0, deepest = 0, ticks = 0;
  for (int i = 0; i < 300; ++i)
    timer(1).Tick = [&](int) {
      ++ticks;
      deepest = std::max(deepest, ++depth);
      h->DoEvents();
      --depth;
    };
  h->advance(20);
  EXPECT_LE(deepest, 8) << "each tick's DoEvents fired the next timer inside it";
  EXPECT_EQ(ticks, 300 * 20) << "every timer still fires once a millisecond";
}

TEST_F(TimerTest, ShortIntervalsStepAtMostAtThePlatformTick) {
  struct Case {
    int timers;
    int interval;
    int most_ticks_each;  // in 160 ms on a 16 ms clock
  };
  for (const Case c : {Case{1, 1, 10}, Case{50, 1, 10}, Case{50, 5, 10}, Case{3, 40, 4}}) {
    start(16);
    std::vector<int> ticks(std::size_t(c.timers), 0);
    for (int i = 0; i < c.timers; ++i)
      timer(c.interval).Tick = [&, i](int) {
        ++ticks[std::size_t(i)];
        h->DoEvents();
      };
    h->advance(160);
    for (int n : ticks) {
      EXPECT_LE(n, c.most_ticks_each) << c.timers << " timers of " << c.interval << " ms";
      EXPECT_GE(n, c.most_ticks_each - 1) << c.timers << " timers of " << c.interval << " ms";
    }
    TearDown();
  }
}

TEST_F(TimerTest, WorkAfterTheTicksRunsOnceWhenTheRoundIsOver) {
  start(1);
  int runs = 0, ticks_before = 0, ticks = 0;
  for (int i = 0; i < 20; ++i)
    timer(1).Tick = [&](int) {
      ++ticks;
      h->after_ticks([&] {
        ++runs;
        ticks_before = ticks;
      });
      h->DoEvents();
    };
  h->advance(1);
  EXPECT_EQ(ticks, 20);
  EXPECT_EQ(ticks_before, 20) << "the work waited for every tick of the round";
  EXPECT_EQ(runs, 20) << "each request runs once";
}

}  // namespace
