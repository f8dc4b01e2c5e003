// The frame clock.
//
// `Time` is a resource updated once per frame at the start of the frame: the
// time since the previous frame (`delta`) and the total. Under
// `TimeUpdateStrategy::manual(step)` every frame advances by exactly `step`
// (tests, replays); otherwise by the real clock. The first frame's delta is 0.
// `FixedTime` holds the fixed-step period (15.625 ms, 64 runs a second) and the
// accumulator of real time not yet consumed by fixed-step runs.
#pragma once

#include <chrono>
#include <optional>

#include "engine/time/duration.hpp"

namespace engine::time {

class Time {
 public:
  Duration delta() const noexcept { return delta_; }
  float delta_seconds() const noexcept { return to_seconds_f32(delta_); }
  double delta_seconds_f64() const noexcept { return to_seconds(delta_); }
  Duration elapsed() const noexcept { return elapsed_; }
  double elapsed_seconds_f64() const noexcept { return to_seconds(elapsed_); }
  void advance_by(Duration delta) noexcept {
    delta_ = delta;
    elapsed_ += delta;
  }

 private:
  Duration delta_{0};
  Duration elapsed_{0};
};

struct TimeUpdateStrategy {
  std::optional<Duration> manual_step;  // none: the real clock
  static TimeUpdateStrategy manual(Duration step) { return {step}; }
};

struct FixedTime {
  Duration period = std::chrono::microseconds(15625);
  Duration accumulated{0};
};

// The real clock, kept by the app between frames.
struct RealClock {
  std::optional<std::chrono::steady_clock::time_point> last;
};

}  // namespace engine::time
