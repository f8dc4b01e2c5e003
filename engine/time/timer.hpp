// Timers and stopwatches, ticked by the frame time.
//
// A `Once` timer finishes in the tick that makes its elapsed time reach the
// duration: the elapsed time is clamped to the duration, `just_finished()`
// is true for that tick only, and it stays finished (further ticks change
// nothing) until `reset()`. A timer of duration 0 finishes in its first tick.
// A `Repeating` timer reports in every tick whether it passed its duration,
// how many times (`times_finished_this_tick()`), and keeps the time beyond it;
// with duration 0 it finishes on every tick (reported as UINT32_MAX times)
// without dividing by zero. A paused timer does not advance.
// `fraction()` is elapsed / duration, or 1 for a zero duration.
#pragma once

#include <cstdint>

#include "engine/time/duration.hpp"

namespace engine::time {

enum class TimerMode : std::uint8_t { Once, Repeating };

class Stopwatch {
 public:
  void tick(Duration delta) noexcept {
    if (!paused_) elapsed_ += delta;
  }
  Duration elapsed() const noexcept { return elapsed_; }
  float elapsed_secs() const noexcept { return to_seconds_f32(elapsed_); }
  void set_elapsed(Duration d) noexcept { elapsed_ = d; }
  void pause() noexcept { paused_ = true; }
  void unpause() noexcept { paused_ = false; }
  bool paused() const noexcept { return paused_; }
  void reset() noexcept { elapsed_ = Duration::zero(); }

  friend bool operator==(const Stopwatch&, const Stopwatch&) = default;

 private:
  Duration elapsed_{0};
  bool paused_ = false;
};

class Timer {
 public:
  Timer() = default;
  Timer(Duration duration, TimerMode mode) noexcept : duration_(duration), mode_(mode) {}
  static Timer from_seconds(double seconds, TimerMode mode) { return Timer(time::from_seconds(seconds), mode); }

  // Advances by `delta` unless paused; see the class comment for the rules.
  Timer& tick(Duration delta) noexcept;

  bool finished() const noexcept { return finished_; }
  bool just_finished() const noexcept { return times_finished_this_tick_ > 0; }
  std::uint32_t times_finished_this_tick() const noexcept { return times_finished_this_tick_; }
  Duration elapsed() const noexcept { return stopwatch_.elapsed(); }
  float elapsed_secs() const noexcept { return stopwatch_.elapsed_secs(); }
  Duration duration() const noexcept { return duration_; }
  TimerMode mode() const noexcept { return mode_; }
  Duration remaining() const noexcept { return duration_ - elapsed(); }
  float remaining_secs() const noexcept { return to_seconds_f32(remaining()); }
  // elapsed / duration, 1 for a zero duration.
  float fraction() const noexcept;
  float fraction_remaining() const noexcept { return 1.0f - fraction(); }
  bool paused() const noexcept { return stopwatch_.paused(); }
  const Stopwatch& stopwatch() const noexcept { return stopwatch_; }

  void set_elapsed(Duration d) noexcept { stopwatch_.set_elapsed(d); }
  void set_duration(Duration d) noexcept { duration_ = d; }
  void set_mode(TimerMode m) noexcept {
    if (mode_ != TimerMode::Repeating && m == TimerMode::Repeating && finished_) {
      stopwatch_.reset();
      finished_ = just_finished();
    }
    mode_ = m;
  }
  // Restores every field as read from a stored text form.
  void restore(Stopwatch stopwatch, bool finished, std::uint32_t times_finished) noexcept {
    stopwatch_ = stopwatch;
    finished_ = finished;
    times_finished_this_tick_ = times_finished;
  }
  void pause() noexcept { stopwatch_.pause(); }
  void unpause() noexcept { stopwatch_.unpause(); }
  // Elapsed back to zero, not finished.
  void reset() noexcept {
    stopwatch_.reset();
    finished_ = false;
    times_finished_this_tick_ = 0;
  }

  friend bool operator==(const Timer&, const Timer&) = default;

 private:
  Stopwatch stopwatch_;
  Duration duration_{0};
  TimerMode mode_ = TimerMode::Once;
  bool finished_ = false;
  std::uint32_t times_finished_this_tick_ = 0;
};

}  // namespace engine::time
