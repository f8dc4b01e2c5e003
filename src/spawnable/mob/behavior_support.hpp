// Pieces shared by the behaviours of mobs and mob segments: timed spawner
// groups, spawn positions relative to the spawner, contact damage scaled by
// a player's incoming-damage factor, and damage events.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/time/duration.hpp"
#include "src/spawnable/mob/mob_component.hpp"
#include "zephyrion_interface/src/health.hpp"
#include "zephyrion_interface/src/spawnable.hpp"
#include "zephyrion_interface/src/weapon.hpp"

namespace zephyrion::spawnable::mob {

// Where a spawner puts its mob: a `Global` position as it stands; a `Local`
// offset along the spawner's own x and y axes from its translation. A
// rotation that cannot turn an axis (zero or not finite) counts as none.
glm::vec2 spawn_position(const zephyrion_interface::weapon::SpawnPosition& position, const glm::vec3& translation,
                         const glm::quat& rotation) noexcept;

// Advances every timer of the group `name` by `delta` and returns the mob
// requests of the spawners that fired (at most one each), placed and turned
// like the spawner (`translation`, `rotation`), never bosses. A name the
// group map does not have is a fault of the data texts and stops the game
// (logged, std::out_of_range "no entry found for key").
std::vector<zephyrion_interface::spawnable::SpawnMobEvent> run_spawner_group(MobSpawnerGroups& groups,
                                                                            std::string_view name,
                                                                            engine::time::Duration delta,
                                                                            const glm::vec3& translation,
                                                                            const glm::quat& rotation);

// Contact damage scaled by a player's factor: damage x multiplier in single
// precision, rounded half away from zero, clamped to [0, 2^64 - 1] (NaN
// gives 0).
std::uint64_t scaled_contact_damage(std::uint64_t damage, float multiplier) noexcept;

// The damage event for `amount` dealt to `target`, or none when the amount is
// 0. An amount beyond the event's range is clamped to it.
std::optional<zephyrion_interface::health::DamageDealtEvent> damage_event(std::uint64_t amount,
                                                                          engine::ecs::Entity target) noexcept;

// The incoming-damage factor of `player` among `players` (a query of entity
// and `PlayerIncomingDamageComponent`), or none when the player is gone.
template <class Players>
std::optional<float> incoming_damage_factor(Players& players, engine::ecs::Entity player) {
  for (auto [entity, incoming] : players) {
    if (entity == player) return incoming.multiplier;
  }
  return std::nullopt;
}

}  // namespace zephyrion::spawnable::mob
