/*
 * Drives `Timer` by hand, without a real clock, and checks what it reports after each tick. A
 * table covers both modes, including zero durations and ticks spanning several passes; separate
 * tests cover pausing, resetting, setting the elapsed time and building from seconds. The state is
 * cumulative, so the order of ticks within a case matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/time/timer.hpp"

using namespace engine::time;
using std::chrono::milliseconds;

namespace {
struct Expect {
  long elapsed_ms;
  bool finished;
  bool just_finished;
  // Passes completed in the latest tick alone, not since the start.
  std::uint32_t times;
};
// `ticks_ms` and `after_each` are read with the same index, so they must have the same length.
struct Case {
  const char* name;
  long duration_ms;
  TimerMode mode;
  std::vector<long> ticks_ms;
  std::vector<Expect> after_each;
};
}  // namespace

TEST(Timer, TicksByTable) {
  const auto kMax = std::numeric_limits<std::uint32_t>::max();
  // Once mode clamps: 400 + 400 + 400 stops at 1000 and stays finished, but `just_finished` holds
  // for a single tick. Repeating mode keeps the rest: 600 + 600 is one pass of 1000 with 200 left,
  // and 350 over 100 is three passes with 50 left. A repeating timer of zero length has no finite
  // count and reports the largest one.
  std::vector<Case> cases = {
      {"once finishes on reaching and clamps",
       1000, TimerMode::Once, {400, 400, 400, 400},
       {{400, false, false, 0}, {800, false, false, 0}, {1000, true, true, 1}, {1000, true, false, 0}}},
      {"once reaching exactly", 500, TimerMode::Once, {500, 10}, {{500, true, true, 1}, {500, true, false, 0}}},
      {"once zero duration finishes in its first tick", 0, TimerMode::Once, {16, 16},
       {{0, true, true, 1}, {0, true, false, 0}}},
      {"repeating keeps the remainder", 1000, TimerMode::Repeating, {600, 600, 600},
       {{600, false, false, 0}, {200, true, true, 1}, {800, false, false, 0}}},
      {"repeating counts several passes in one tick", 100, TimerMode::Repeating, {350},
       {{50, true, true, 3}}},
      {"repeating zero duration finishes every tick", 0, TimerMode::Repeating, {16, 16},
       {{0, true, true, kMax}, {0, true, true, kMax}}},
  };
  for (const auto& c : cases) {
    // A new timer for each case, so no elapsed time carries over.
    Timer t(milliseconds(c.duration_ms), c.mode);
    for (std::size_t i = 0; i < c.ticks_ms.size(); ++i) {
      t.tick(milliseconds(c.ticks_ms[i]));
      const auto& e = c.after_each[i];
      EXPECT_EQ(t.elapsed(), milliseconds(e.elapsed_ms)) << c.name << " tick " << i;
      EXPECT_EQ(t.finished(), e.finished) << c.name << " tick " << i;
      EXPECT_EQ(t.just_finished(), e.just_finished) << c.name << " tick " << i;
      EXPECT_EQ(t.times_finished_this_tick(), e.times) << c.name << " tick " << i;
    }
  }
}

TEST(Timer, ResetPauseFractionAndSetElapsed) {
  Timer t(milliseconds(200), TimerMode::Once);
  EXPECT_FLOAT_EQ(t.fraction(), 0.0f);
  t.tick(milliseconds(50));
  EXPECT_FLOAT_EQ(t.fraction(), 0.25f);
  t.pause();
  t.tick(milliseconds(100));
  // The 100 ms tick came while paused and is dropped, not saved up for later.
  EXPECT_EQ(t.elapsed(), milliseconds(50));
  t.unpause();
  t.set_elapsed(milliseconds(200));
  EXPECT_FLOAT_EQ(t.fraction(), 1.0f);
  // The elapsed time was set to the full duration by hand; the next tick, however short, reports
  // the finish.
  t.tick(milliseconds(1));
  EXPECT_TRUE(t.just_finished());
  t.reset();
  EXPECT_FALSE(t.finished());
  EXPECT_EQ(t.elapsed(), milliseconds(0));
  // A zero-duration timer's fraction is 1, never a division by zero.
  EXPECT_FLOAT_EQ(Timer(milliseconds(0), TimerMode::Once).fraction(), 1.0f);
}

TEST(Timer, SecondsMustBeFiniteAndNotNegative) {
  // 0.1 has no exact binary form, yet the duration must come out as exactly 100 ms.
  EXPECT_EQ(Timer::from_seconds(0.1, TimerMode::Once).duration(), milliseconds(100));
  for (double bad : {-1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(Timer::from_seconds(bad, TimerMode::Once), std::invalid_argument) << bad;
  }
  // Far past the range of a duration: saturates, and such a timer never finishes.
  for (double huge : {1e10, 1e30, std::numeric_limits<double>::max()}) {
    Timer t = Timer::from_seconds(huge, TimerMode::Repeating);
    EXPECT_EQ(t.duration(), Duration::max()) << huge;
    // A year is far below the saturated duration, so not one pass is completed.
    t.tick(std::chrono::hours(24 * 365));
    EXPECT_FALSE(t.finished()) << huge;
    EXPECT_EQ(t.times_finished_this_tick(), 0u) << huge;
  }
}
