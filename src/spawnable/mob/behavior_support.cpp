/*
 * Turns contacts and spawner timers into the values that mob behaviours send out.
 * run_spawner_group ticks a group's timers and places each due mob through spawn_position, while
 * contact damage passes first through scaled_contact_damage and then damage_event, which drops
 * amounts that rounded to nothing. The only state changed here is the timers inside the caller's
 * group map.
 */
#include "src/spawnable/mob/behavior_support.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "src/spawnable/convert.hpp"
#include "src/spawnable/mob/body.hpp"

namespace zephyrion::spawnable::mob {

namespace {

bool usable_axis(const glm::vec3& axis) noexcept {
  // A NaN component makes the length NaN, and an overflowing one makes it infinite; both fail
  // isfinite. Zero is refused because normalize would divide by it.
  const float length = glm::length(axis);
  return std::isfinite(length) && length > 0.0f;
}

}  // namespace

glm::vec2 spawn_position(const zephyrion_interface::weapon::SpawnPosition& position, const glm::vec3& translation,
                         const glm::quat& rotation) noexcept {
  using Variant = zephyrion_interface::weapon::SpawnPosition::Variant;
  if (position.variant == Variant::Global) return position.position;
  glm::vec3 x_axis = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
  glm::vec3 y_axis = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
  if (usable_axis(x_axis) && usable_axis(y_axis)) {
    // A quaternion that is not of unit length can stretch the turned axes, so normalizing keeps
    // the offset at its written length. With translation (100, 50), offset (10, 0) and a quarter
    // turn about z, the x axis becomes (0, 1) and the result is (100, 60).
    x_axis = glm::normalize(x_axis);
    y_axis = glm::normalize(y_axis);
  } else {
    x_axis = {1.0f, 0.0f, 0.0f};
    y_axis = {0.0f, 1.0f, 0.0f};
  }
  const glm::vec2 o = position.position;
  return glm::vec2(translation.x, translation.y) + o.x * glm::vec2(x_axis.x, x_axis.y) +
         o.y * glm::vec2(y_axis.x, y_axis.y);
}

std::vector<zephyrion_interface::spawnable::SpawnMobEvent> run_spawner_group(MobSpawnerGroups& groups,
                                                                            std::string_view name,
                                                                            engine::time::Duration delta,
                                                                            const glm::vec3& translation,
                                                                            const glm::quat& rotation) {
  const auto group = groups.find(name);
  if (group == groups.end()) stop_on_missing_entry("spawner group \"" + std::string(name) + "\"");
  std::vector<zephyrion_interface::spawnable::SpawnMobEvent> requests;
  for (MobSpawner& spawner : group->second) {
    // This tick is the only place the timer advances, so a behaviour list naming the same group
    // twice moves its timers by two deltas in one frame.
    spawner.timer.tick(delta);
    if (!spawner.timer.just_finished()) continue;
    requests.push_back({spawner.mob_type, spawn_position(spawner.position, translation, rotation), rotation, false});
  }
  return requests;
}

std::uint64_t scaled_contact_damage(std::uint64_t damage, float multiplier) noexcept {
  // Single precision holds whole numbers exactly only up to 2^24, so larger damages may shift
  // slightly even with a multiplier of 1. For example 5 x 0.5 = 2.5 gives 3, and 1 x 0.4 gives 0,
  // for which damage_event sends nothing.
  const float scaled = static_cast<float>(damage) * multiplier;
  return saturating_round<std::uint64_t>(static_cast<double>(scaled));
}

std::optional<zephyrion_interface::health::DamageDealtEvent> damage_event(std::uint64_t amount,
                                                                          engine::ecs::Entity target) noexcept {
  if (amount == 0) return std::nullopt;
  using Amount = decltype(zephyrion_interface::health::DamageDealtEvent{}.damage);
  // The limit follows the type of the event's own field, so the clamp stays right if that field
  // changes width; a bare cast could wrap a huge hit into a small one.
  constexpr auto most = std::numeric_limits<Amount>::max();
  zephyrion_interface::health::DamageDealtEvent event{};
  event.damage = amount > most ? most : static_cast<Amount>(amount);
  event.target = target;
  return event;
}

}  // namespace zephyrion::spawnable::mob
