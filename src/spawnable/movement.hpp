// How spawnables move: the movement behaviours of `SpawnableComponent`, the
// missiles' aim at the nearest player, and pickups pulled toward players.
//
// Every step changes the velocity of the entity's physics body once per frame
// (not scaled by the frame time); the physics then moves the body.
//
//   - `spawnable_set_target_behavior_system` (set SetTargetBehavior) clears
//     every `RotateToTarget` target, then points those of enemy missiles at
//     the nearest player (the first in query order on a tie).
//   - `spawnable_execute_behavior_system` (set ExecuteBehavior) runs each
//     spawnable's behaviour list in order on its velocity. A list is run from
//     a copy, so a direction swap made by `ChangeHorizontalDirectionOnImpact`
//     on a contact counts from the next frame.
//   - `attract_to_player_system` adds to each pickup's velocity a pull toward
//     the closest player, when the pickup lies within that player's reach.
//     A pickup sitting exactly on the player is not pulled (no direction).
//
// The step functions are exposed for tests and for the tools that replay
// them; the systems only gather their inputs.
#pragma once

#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "engine/ecs/ecs.hpp"
#include "engine/physics/components.hpp"
#include "engine/transform/transform.hpp"
#include "zephyrion_interface/src/collision.hpp"
#include "zephyrion_interface/src/game_parameters.hpp"
#include "zephyrion_interface/src/player.hpp"
#include "zephyrion_interface/src/spawnable.hpp"

namespace zephyrion::spawnable {

// The turn of a rotation about z, in radians (0 for a degenerate quaternion).
float rotation_angle(const glm::quat& rotation) noexcept;

// Applies one movement behaviour of `component` to `velocity`. `position` and
// `rotation` are the entity's; `stop_threshold` is the speed under which
// `BrakeHorizontal` stops. `ChangeHorizontalDirectionOnImpact` and
// `AttractToPlayer` do nothing here.
void apply_movement_behavior(const zephyrion_interface::spawnable::SpawnableBehavior& behavior,
                             const zephyrion_interface::spawnable::SpawnableComponent& component,
                             glm::vec2 position, const glm::quat& rotation, float stop_threshold,
                             engine::physics::Velocity& velocity) noexcept;

// Every `MoveRight` becomes `MoveLeft` and every `MoveLeft` becomes `MoveRight`.
void swap_horizontal_directions(std::vector<zephyrion_interface::spawnable::SpawnableBehavior>& behaviors) noexcept;

// The number of contacts among `events` that turn the mob `entity` around: a
// player, a mob, a mob segment or a barrier touching it.
std::size_t count_direction_changing_contacts(std::span<const zephyrion_interface::collision::SortedCollisionEvent> events,
                                              engine::ecs::Entity entity) noexcept;

// The pull of one player on a pickup at `pickup`: `acceleration` toward the
// player when the pickup lies within `distance` of it, else nothing. A pickup
// exactly on the player gets no pull.
glm::vec2 attraction_pull(glm::vec2 pickup, glm::vec2 player, float distance, float acceleration) noexcept;

void spawnable_set_target_behavior_system(
    engine::ecs::Query<const engine::transform::Transform&, engine::ecs::With<zephyrion_interface::player::PlayerComponent>>
        players,
    engine::ecs::Query<engine::ecs::Mut<zephyrion_interface::spawnable::SpawnableComponent>,
                       const engine::transform::Transform&>
        spawnables);

void spawnable_execute_behavior_system(
    engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
    engine::ecs::EventReader<zephyrion_interface::collision::SortedCollisionEvent> collisions,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::Mut<zephyrion_interface::spawnable::SpawnableComponent>,
                       engine::ecs::Mut<engine::physics::Velocity>, const engine::transform::Transform&>
        spawnables);

void attract_to_player_system(
    engine::ecs::Query<const zephyrion_interface::player::PlayerAttractionComponent&, const engine::transform::Transform&>
        players,
    engine::ecs::Query<engine::ecs::Mut<engine::physics::Velocity>, const engine::transform::Transform&,
                       engine::ecs::With<zephyrion_interface::spawnable::AttractToClosestPlayerComponent>,
                       engine::ecs::With<zephyrion_interface::spawnable::SpawnableComponent>>
        pickups);

}  // namespace zephyrion::spawnable
