/*
 * Converts seconds to whole nanoseconds and advances timers. A tick first handles the cases that
 * add no time, then moves the stopwatch and compares it with the duration. Every path through the
 * tick rewrites the per-tick count, so it must be read before the next tick.
 */
#include "engine/time/timer.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace engine::time {

Duration from_seconds(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0) {
    throw std::invalid_argument("Duration must be finite and not negative, got " + std::to_string(seconds));
  }
  // Rounded first, since the cast below drops any fraction.
  double nanos = std::round(seconds * 1e9);
  // Past about 292 years a duration saturates: a timer that long never ends.
  if (nanos >= static_cast<double>(std::numeric_limits<Duration::rep>::max())) return Duration::max();
  return Duration(static_cast<Duration::rep>(nanos));
}

Timer& Timer::tick(Duration delta) noexcept {
  if (paused()) {
    times_finished_this_tick_ = 0;
    // A repeating timer's flag describes a single tick, so a paused tick clears it; a one-shot
    // keeps its own.
    if (mode_ == TimerMode::Repeating) finished_ = false;
    return *this;
  }
  if (mode_ != TimerMode::Repeating && finished_) {
    times_finished_this_tick_ = 0;
    return *this;
  }
  stopwatch_.tick(delta);
  finished_ = elapsed() >= duration_;
  if (!finished_) {
    times_finished_this_tick_ = 0;
    return *this;
  }
  if (mode_ == TimerMode::Repeating) {
    if (duration_ == Duration::zero()) {
      times_finished_this_tick_ = std::numeric_limits<std::uint32_t>::max();
      stopwatch_.set_elapsed(Duration::zero());
    } else {
      auto times = elapsed().count() / duration_.count();
      times_finished_this_tick_ = times > std::numeric_limits<std::uint32_t>::max()
                                      ? std::numeric_limits<std::uint32_t>::max()
                                      : static_cast<std::uint32_t>(times);
      // Must come after the count, which needs the full elapsed time: duration 10, elapsed 4 and
      // delta 27 make 31, so 3 finishes with 1 kept.
      stopwatch_.set_elapsed(Duration(elapsed().count() % duration_.count()));
    }
  } else {
    times_finished_this_tick_ = 1;
    stopwatch_.set_elapsed(duration_);
  }
  return *this;
}

float Timer::fraction() const noexcept {
  if (duration_ == Duration::zero()) return 1.0f;
  return static_cast<float>(to_seconds(elapsed()) / to_seconds(duration_));
}

}  // namespace engine::time
