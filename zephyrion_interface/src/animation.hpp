#pragma once
// Sprite-animation types shared by the data records of mobs, segments,
// projectiles, consumables, effects and items, and the animation event.
//
// - PingPongDirection: `Forward` (towards higher frames) or `Backward`.
// - AnimationDirection: `None` (keep the frame), `Forward` (loop), or
//   `PingPong(<PingPongDirection>)` (back and forth; the payload is the current
//   direction of travel). In C++ a kind plus the ping-pong payload, which is
//   kept at `Forward` for the other kinds so that == is plain:
//     AnimationDirection::forward(), AnimationDirection::ping_pong(PingPongDirection::Backward)
// - AnimationData: the record of the data texts, `(direction: Forward,
//   frame_duration: 0.1)`, fields in any order, optionally named
//   `AnimationData`; both fields required, unknown keys skipped. A
//   frame_duration that is negative, NaN or infinite is rejected when the text
//   is read (a timer cannot take it, so it would otherwise stop the game when
//   the first such sprite is spawned).
// - AnimationComponent: the animation state of an animated entity, a
//   repeating timer whose period is the frame duration and the current
//   direction (a `PingPong` payload is written back as the animation turns).
//   `AnimationComponent::from_data` builds it the way every spawner does: a
//   new repeating timer of `frame_duration` seconds with nothing elapsed and
//   a copy of the direction (the duration rounded to whole microseconds). A
//   negative or non-finite duration counts as 0 (a step every frame).
// - AnimationCompletedEvent: a `Forward` animation has just wrapped to frame 0.

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/ecs/entity.hpp"
#include "engine/ron/binding.hpp"
#include "engine/time/timer.hpp"

namespace zephyrion_interface::animation {

enum class PingPongDirection { Forward, Backward };

enum class AnimationDirectionKind { None, Forward, PingPong };

struct AnimationDirection {
  AnimationDirectionKind kind = AnimationDirectionKind::None;
  PingPongDirection ping_pong = PingPongDirection::Forward;  // payload of `PingPong` only

  static constexpr AnimationDirection none() { return {}; }
  static constexpr AnimationDirection forward() { return {AnimationDirectionKind::Forward, PingPongDirection::Forward}; }
  static constexpr AnimationDirection ping_pong_towards(PingPongDirection d) {
    return {AnimationDirectionKind::PingPong, d};
  }

  friend constexpr bool operator==(const AnimationDirection&, const AnimationDirection&) = default;
};

struct AnimationData {
  AnimationDirection direction;
  float frame_duration = 0.0f;  // seconds each frame is shown

  friend constexpr bool operator==(const AnimationData&, const AnimationData&) = default;
};

struct AnimationComponent {
  engine::time::Timer timer;
  AnimationDirection direction;

  static AnimationComponent from_data(const AnimationData& data);
  // A repeating timer of `frame_duration` seconds and the given direction.
  static AnimationComponent make(float frame_duration, AnimationDirection direction);
};

struct AnimationCompletedEvent {
  engine::ecs::Entity entity;
};

}  // namespace zephyrion_interface::animation

template <>
struct engine::ron::Enum<zephyrion_interface::animation::PingPongDirection> {
  using T = zephyrion_interface::animation::PingPongDirection;
  static constexpr std::string_view name = "PingPongDirection";
  static constexpr Unit<T> variants[] = {{"Forward", T::Forward}, {"Backward", T::Backward}};
};

template <>
struct engine::ron::Enum<zephyrion_interface::animation::AnimationDirection> {
  using T = zephyrion_interface::animation::AnimationDirection;
  static constexpr std::string_view name = "AnimationDirection";
  static constexpr auto variants = std::tuple{
      unit("None", T::none()),
      unit("Forward", T::forward()),
      newtype<zephyrion_interface::animation::PingPongDirection>("PingPong", &T::ping_pong_towards),
  };
};

template <>
struct engine::ron::Record<zephyrion_interface::animation::AnimationData> {
  using T = zephyrion_interface::animation::AnimationData;
  static constexpr std::string_view name = "AnimationData";
  static constexpr auto fields = std::tuple{
      field("direction", &T::direction),
      field("frame_duration", &T::frame_duration),
  };
  static std::optional<std::string> validate(const T& data) {
    if (!std::isfinite(data.frame_duration) || data.frame_duration < 0.0f) {
      return "frame_duration must be a finite number of seconds, 0 or more";
    }
    return std::nullopt;
  }
};
