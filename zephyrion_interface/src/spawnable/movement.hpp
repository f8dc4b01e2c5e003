// The spawnable framework's movement vocabulary: `SpawnableBehavior`,
// `SpawnableComponent`, `InitialMotion` and its conversion into a start
// velocity, and `DespawnTimerComponent` with `tick_despawn_timer`.
//
// `initial_motion_velocity` draws from the random source it is given; it never
// fails, provided every random interval has finite ends with low <= high (the
// data readers reject any other interval).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "engine/ecs/entity.hpp"
#include "engine/ron/binding.hpp"
#include "engine/ron/units.hpp"
#include "engine/time/timer.hpp"

namespace zephyrion_interface::spawnable {

// ---------------------------------------------------------------- movement

// One movement behaviour (run in list order every frame by the spawnable
// behaviour system). `RotateToTarget` carries an optional target point that
// is filled in at run time; `MoveToPosition` its destination.
namespace behavior {
struct RotateToTarget {
  std::optional<glm::vec2> target;
  friend bool operator==(const RotateToTarget&, const RotateToTarget&) = default;
};
struct MoveForward {
  friend constexpr bool operator==(MoveForward, MoveForward) noexcept { return true; }
};
struct MoveDown {
  friend constexpr bool operator==(MoveDown, MoveDown) noexcept { return true; }
};
struct MoveRight {
  friend constexpr bool operator==(MoveRight, MoveRight) noexcept { return true; }
};
struct MoveLeft {
  friend constexpr bool operator==(MoveLeft, MoveLeft) noexcept { return true; }
};
struct BrakeHorizontal {
  friend constexpr bool operator==(BrakeHorizontal, BrakeHorizontal) noexcept { return true; }
};
struct ChangeHorizontalDirectionOnImpact {
  friend constexpr bool operator==(ChangeHorizontalDirectionOnImpact, ChangeHorizontalDirectionOnImpact) noexcept {
    return true;
  }
};
struct MoveToPosition {
  glm::vec2 position{0.0f};
  friend bool operator==(const MoveToPosition&, const MoveToPosition&) = default;
};
struct AttractToPlayer {
  friend constexpr bool operator==(AttractToPlayer, AttractToPlayer) noexcept { return true; }
};
}  // namespace behavior

using SpawnableBehavior =
    std::variant<behavior::RotateToTarget, behavior::MoveForward, behavior::MoveDown, behavior::MoveRight,
                 behavior::MoveLeft, behavior::BrakeHorizontal, behavior::ChangeHorizontalDirectionOnImpact,
                 behavior::MoveToPosition, behavior::AttractToPlayer>;
inline constexpr std::array<std::string_view, 9> spawnable_behavior_names{
    "RotateToTarget", "MoveForward",   "MoveDown",       "MoveRight",      "MoveLeft",
    "BrakeHorizontal", "ChangeHorizontalDirectionOnImpact", "MoveToPosition", "AttractToPlayer"};

// Per-entity movement state. Linear values are in world units per second,
// angular values in radians per second; the steps apply once per frame.
struct SpawnableComponent {
  SpawnableType spawnable_type;
  std::vector<SpawnableBehavior> behaviors;
  glm::vec2 acceleration{0.0f};
  glm::vec2 deceleration{0.0f};
  glm::vec2 speed{0.0f};
  float angular_acceleration = 0.0f;
  float angular_speed = 0.0f;
};

// Marks a spawnable (a dropped consumable or item) that the closest player
// pulls toward itself while it lies within that player's reach.
struct AttractToClosestPlayerComponent {};

// A closed interval [low, high] of a random draw.
template <class T>
struct RandomInterval {
  T low{};
  T high{};
  friend bool operator==(const RandomInterval&, const RandomInterval&) = default;
};

// The start velocity of a spawnable: fixed values plus random draws. Every
// field absent (the default) means the spawnable starts still.
struct InitialMotion {
  std::optional<float> angvel;
  std::optional<RandomInterval<float>> random_angvel;
  std::optional<glm::vec2> linvel;
  std::optional<RandomInterval<glm::vec2>> random_linvel;
  friend bool operator==(const InitialMotion&, const InitialMotion&) = default;
};

// A physics body's velocity: linear (world units per second) and angular
// (radians per second).
struct Velocity {
  glm::vec2 linvel{0.0f};
  float angvel = 0.0f;
};

// Draws uniformly from the closed interval [low, high]: both ends can come
// out, and equal ends always give that value. Takes one 64-bit draw from `rng`
// (which must produce the full 64-bit range, as std::mt19937_64 does).
template <class Rng>
float draw_closed(Rng& rng, float low, float high) {
  static_assert(Rng::min() == 0 && Rng::max() == std::numeric_limits<std::uint64_t>::max(),
                "the random source must produce the full 64-bit range");
  const std::uint64_t bits = static_cast<std::uint64_t>(rng()) >> 11;  // 53 bits
  const double t = static_cast<double>(bits) / static_cast<double>((std::uint64_t{1} << 53) - 1);
  const double value = static_cast<double>(low) + (static_cast<double>(high) - static_cast<double>(low)) * t;
  const float result = static_cast<float>(value);
  return result < low ? low : (result > high ? high : result);
}

// Converts an initial motion into a start velocity: linear = linvel + draw
// from random_linvel (x first, then y); angular = angvel + draw from
// random_angvel. Absent parts contribute zero and draw nothing.
template <class Rng>
Velocity initial_motion_velocity(const InitialMotion& motion, Rng& rng) {
  Velocity velocity;
  if (motion.random_linvel) {
    const auto& [low, high] = *motion.random_linvel;
    velocity.linvel.x = draw_closed(rng, low.x, high.x);
    velocity.linvel.y = draw_closed(rng, low.y, high.y);
  }
  if (motion.random_angvel) {
    velocity.angvel = draw_closed(rng, motion.random_angvel->low, motion.random_angvel->high);
  }
  if (motion.linvel) velocity.linvel += *motion.linvel;
  if (motion.angvel) velocity.angvel += *motion.angvel;
  return velocity;
}

// An empty text when every random interval of `motion` has finite ends with
// low <= high; otherwise a description of the first bad one.
std::string initial_motion_problem(const InitialMotion& motion);

// Removes its entity (with the entity's descendants) once its timer finishes.
struct DespawnTimerComponent {
  engine::time::Timer timer;
};

// Advances the timer by `delta`; true when it finished at least once during
// this advance, i.e. when the entity is to be despawned now.
bool tick_despawn_timer(DespawnTimerComponent& component, engine::time::Duration delta) noexcept;

}  // namespace zephyrion_interface::spawnable

// ---------------------------------------------------------------- text forms

template <>
struct engine::ron::Enum<zephyrion_interface::spawnable::SpawnableBehavior> {
  using B = zephyrion_interface::spawnable::SpawnableBehavior;
  static constexpr std::string_view name = "SpawnableBehavior";
  static constexpr auto variants = std::tuple{
      members("RotateToTarget", &zephyrion_interface::spawnable::behavior::RotateToTarget::target),
      unit("MoveForward", zephyrion_interface::spawnable::behavior::MoveForward{}),
      unit("MoveDown", zephyrion_interface::spawnable::behavior::MoveDown{}),
      unit("MoveRight", zephyrion_interface::spawnable::behavior::MoveRight{}),
      unit("MoveLeft", zephyrion_interface::spawnable::behavior::MoveLeft{}),
      unit("BrakeHorizontal", zephyrion_interface::spawnable::behavior::BrakeHorizontal{}),
      unit("ChangeHorizontalDirectionOnImpact",
           zephyrion_interface::spawnable::behavior::ChangeHorizontalDirectionOnImpact{}),
      members("MoveToPosition", &zephyrion_interface::spawnable::behavior::MoveToPosition::position),
      unit("AttractToPlayer", zephyrion_interface::spawnable::behavior::AttractToPlayer{}),
  };
};

// A random interval is written as a pair `(low, high)`.
template <class T>
struct engine::ron::Tuple<zephyrion_interface::spawnable::RandomInterval<T>> {
  static constexpr auto members = std::tuple{&zephyrion_interface::spawnable::RandomInterval<T>::low,
                                             &zephyrion_interface::spawnable::RandomInterval<T>::high};
};

template <>
struct engine::ron::Record<zephyrion_interface::spawnable::InitialMotion> {
  using T = zephyrion_interface::spawnable::InitialMotion;
  static constexpr std::string_view name = "InitialMotion";
  static constexpr auto fields = std::tuple{
      field("angvel", &T::angvel),
      field("random_angvel", &T::random_angvel),
      field("linvel", &T::linvel),
      field("random_linvel", &T::random_linvel),
  };
  static std::optional<std::string> validate(const T& motion) {
    std::string problem = zephyrion_interface::spawnable::initial_motion_problem(motion);
    if (problem.empty()) return std::nullopt;
    return problem;
  }
};
