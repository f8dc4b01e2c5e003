// The text form of the framework's durations and timers.
//
// A duration is `(secs: <u64>, nanos: <u32>)`; nanoseconds of one billion or
// more carry into the seconds, and a total beyond what a Duration holds (about
// 292 years) is rejected.
//
// A timer is a record of five fields, all required:
//
//   (stopwatch: (elapsed: (secs: 0, nanos: 0), paused: false),
//    duration: (secs: 20, nanos: 0), mode: Once, finished: false,
//    times_finished_this_tick: 0)
//
// The timer is restored exactly as written: a timer written part-way elapsed
// starts part-way, and `mode` is kept.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>
#include <tuple>

#include "engine/ron/binding.hpp"
#include "engine/time/timer.hpp"

namespace engine::ron::detail {

struct DurationText {
  std::uint64_t secs = 0;
  std::uint32_t nanos = 0;
};

struct StopwatchText {
  time::Duration elapsed{0};
  bool paused = false;
};

struct TimerText {
  StopwatchText stopwatch;
  time::Duration duration{0};
  time::TimerMode mode = time::TimerMode::Once;
  bool finished = false;
  std::uint32_t times_finished_this_tick = 0;
};

}  // namespace engine::ron::detail

template <>
struct engine::ron::Record<engine::ron::detail::DurationText> {
  using T = engine::ron::detail::DurationText;
  static constexpr std::string_view name = "Duration";
  static constexpr auto fields = std::tuple{field("secs", &T::secs), field("nanos", &T::nanos)};
};

template <>
struct engine::ron::Custom<engine::time::Duration> {
  static void read(Parser& p, time::Duration& out) {
    const std::size_t start = p.mark();
    detail::DurationText text;
    engine::ron::read(p, text);
    constexpr std::uint64_t kBillion = 1'000'000'000;
    constexpr std::uint64_t kMaxSecs =
        static_cast<std::uint64_t>(std::numeric_limits<time::Duration::rep>::max()) / kBillion;
    const std::uint64_t carry = text.nanos / kBillion;
    const std::uint64_t nanos = text.nanos % kBillion;
    const std::uint64_t max_rep = static_cast<std::uint64_t>(std::numeric_limits<time::Duration::rep>::max());
    if (text.secs > kMaxSecs - carry || (text.secs + carry) * kBillion > max_rep - nanos) {
      p.fail_at(start, Error{.kind = ErrorKind::InvalidValue,
                             .name = "Duration",
                             .text = "the duration is too large"});
    }
    out = time::Duration(static_cast<time::Duration::rep>((text.secs + carry) * kBillion + nanos));
  }
};

template <>
struct engine::ron::Enum<engine::time::TimerMode> {
  static constexpr std::string_view name = "TimerMode";
  static constexpr Unit<time::TimerMode> variants[] = {{"Once", time::TimerMode::Once},
                                                       {"Repeating", time::TimerMode::Repeating}};
};

template <>
struct engine::ron::Record<engine::ron::detail::StopwatchText> {
  using T = engine::ron::detail::StopwatchText;
  static constexpr std::string_view name = "Stopwatch";
  static constexpr auto fields = std::tuple{field("elapsed", &T::elapsed), field("paused", &T::paused)};
};

template <>
struct engine::ron::Record<engine::ron::detail::TimerText> {
  using T = engine::ron::detail::TimerText;
  static constexpr std::string_view name = "Timer";
  static constexpr auto fields = std::tuple{
      field("stopwatch", &T::stopwatch),
      field("duration", &T::duration),
      field("mode", &T::mode),
      field("finished", &T::finished),
      field("times_finished_this_tick", &T::times_finished_this_tick),
  };
};

template <>
struct engine::ron::Custom<engine::time::Timer> {
  static void read(Parser& p, time::Timer& out) {
    detail::TimerText text;
    engine::ron::read(p, text);
    time::Stopwatch stopwatch;
    stopwatch.set_elapsed(text.stopwatch.elapsed);
    if (text.stopwatch.paused) stopwatch.pause();
    out = time::Timer(text.duration, text.mode);
    out.restore(stopwatch, text.finished, text.times_finished_this_tick);
  }
};
