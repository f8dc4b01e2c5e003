#include "engine/window/frame_pacer.hpp"

#include <vector>

#include <gtest/gtest.h>

namespace engine::window {
namespace {

using namespace std::chrono_literals;
using TimePoint = PacerClock::time_point;

// Fake time: `work` advances it as if the frame took that long; sleeping moves
// it to the wake-up time and records how long was slept.
struct FakeTime {
  TimePoint now{};
  std::vector<std::chrono::nanoseconds> sleeps;

  PacerClock clock() {
    return {[this] { return now; },
            [this](TimePoint t) {
              sleeps.push_back(t - now);
              if (t > now) now = t;
            }};
  }
};

TEST(FramePacer, RefreshPeriodFallsBackTo60Hz) {
  EXPECT_EQ(refresh_period(60), 16'666'666ns);
  EXPECT_EQ(refresh_period(144), 6'944'444ns);
  EXPECT_EQ(refresh_period(0), refresh_period(60));
  EXPECT_EQ(refresh_period(-5), refresh_period(60));
}

TEST(FramePacer, FastFramesAreHeldToThePeriod) {
  FakeTime time;
  FramePacer pacer(10ms, time.clock());
  pacer.wait();  // the first frame only sets the schedule
  const TimePoint start = time.now;
  for (int i = 0; i < 100; ++i) {
    time.now += 1ms;  // a frame that takes 1 ms and a swap that does not block
    pacer.wait();
  }
  EXPECT_EQ(time.now - start, 1000ms);  // 100 frames at 100 Hz, no drift
  ASSERT_EQ(time.sleeps.size(), 100u);
  EXPECT_EQ(time.sleeps.front(), 9ms);
}

TEST(FramePacer, BlockingSwapOrSlowFramesNeverSleep) {
  FakeTime time;
  FramePacer pacer(10ms, time.clock());
  pacer.wait();
  for (int i = 0; i < 10; ++i) {
    time.now += 12ms;
    pacer.wait();
  }
  EXPECT_TRUE(time.sleeps.empty());
}

TEST(FramePacer, ALateFrameStartsANewScheduleInsteadOfRushing) {
  FakeTime time;
  FramePacer pacer(10ms, time.clock());
  pacer.wait();
  time.now += 55ms;  // a hitch of several periods
  pacer.wait();
  const TimePoint after_hitch = time.now;
  time.now += 2ms;
  pacer.wait();
  EXPECT_EQ(time.now - after_hitch, 10ms);  // one whole period, not an immediate frame
}

TEST(FramePacer, ANonPositivePeriodIsSixtyHertz) {
  FakeTime time;
  FramePacer pacer(0ns, time.clock());
  EXPECT_EQ(pacer.period(), refresh_period(60));
}

}  // namespace
}  // namespace engine::window
