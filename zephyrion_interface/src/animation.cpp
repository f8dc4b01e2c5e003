#include "zephyrion_interface/src/animation.hpp"

#include <cmath>

namespace zephyrion_interface::animation {

AnimationComponent AnimationComponent::make(float frame_duration, AnimationDirection direction) {
  // Durations are written in the texts as decimal seconds; rounding the f32 to
  // whole microseconds keeps 0.1 at exactly 100 ms instead of 100.000001 ms.
  const double seconds =
      std::isfinite(frame_duration) && frame_duration > 0.0f ? std::round(double{frame_duration} * 1e6) / 1e6 : 0.0;
  return AnimationComponent{engine::time::Timer::from_seconds(seconds, engine::time::TimerMode::Repeating), direction};
}

AnimationComponent AnimationComponent::from_data(const AnimationData& data) {
  return make(data.frame_duration, data.direction);
}

}  // namespace zephyrion_interface::animation
