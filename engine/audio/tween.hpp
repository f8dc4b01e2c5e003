// AudioTween: how a volume change is spread over time (a fade).
//
//   AudioTween::linear(std::chrono::seconds(2))   // a linear 2-second ramp
//
// Only linear easing exists. A zero or negative duration means "at once".
// `tween_frames` converts a duration to a number of frames at a sample rate,
// rounding to the nearest frame; it never overflows (absurdly long fades are
// capped at about a day).
#pragma once

#include <chrono>
#include <cstdint>

namespace engine::audio {

enum class Easing { Linear };

struct AudioTween {
  std::chrono::nanoseconds duration{0};
  Easing easing = Easing::Linear;

  static AudioTween linear(std::chrono::nanoseconds length) { return AudioTween{length, Easing::Linear}; }
};

// The fade applied by a stop that names none: linear, 10 milliseconds.
inline constexpr AudioTween kDefaultStopFade{std::chrono::milliseconds(10), Easing::Linear};

inline std::uint64_t tween_frames(const AudioTween& tween, std::uint32_t sample_rate) {
  constexpr double kMaxSeconds = 86400.0;
  double seconds = std::chrono::duration<double>(tween.duration).count();
  if (!(seconds > 0.0)) return 0;
  if (seconds > kMaxSeconds) seconds = kMaxSeconds;
  return static_cast<std::uint64_t>(seconds * static_cast<double>(sample_rate) + 0.5);
}

}  // namespace engine::audio
