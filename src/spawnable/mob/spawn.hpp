// Mob spawning: `spawn_mob_system` turns each `SpawnMobEvent` into one mob
// built from its kind's `MobData`, with its segments.
//
// A mob is one entity: its sprite sheet (frame 0) at the event's position and
// rotation, the data's z and the sprite scale; the sheet's animation; a
// dynamic body with the data's compound collider (see body.hpp), density and
// start velocity; `MobComponent`, `HealthComponent` (the data's health, no
// shields), `SpawnableComponent` (the data's movement values), collision
// events on, `GameCleanup`, the name "Enemy", "Ally" or "Neutral";
// `BossComponent` when the event asks for a boss; the rotation locked unless
// the data let it turn; weapons when the data have some. A mob with a
// thruster gets one child named "Thruster": the thruster sheet drawn
// `y_offset` below the body (z -1 relative to it) and tinted 1 + colour x
// bloom intensity. Then one segment branch per anchor point (segment spawn).
//
// A kind without data stops the game ("no entry found for key", logged and
// thrown as std::out_of_range); the built-in data cover every kind.
#pragma once

#include "engine/ecs/ecs.hpp"
#include "src/assets/mob.hpp"
#include "src/spawnable/mob/mob_data.hpp"
#include "src/spawnable/mob/mob_segment/mob_segment_data.hpp"
#include "zephyrion_interface/src/game.hpp"
#include "zephyrion_interface/src/game_parameters.hpp"
#include "zephyrion_interface/src/spawnable.hpp"

namespace zephyrion::spawnable::mob {

// Queues one mob (and its segments) for `event`; returns its entity.
engine::ecs::Entity spawn_mob(const zephyrion_interface::spawnable::SpawnMobEvent& event, const MobsResource& mobs,
                              const mob_segment::MobSegmentsResource& segments, const assets::MobAssets& mob_assets,
                              const zephyrion_interface::game::GameParametersResource& parameters,
                              const zephyrion_interface::game::GameOptions& options,
                              engine::ecs::Commands& commands);

void spawn_mob_system(engine::ecs::Commands commands,
                      engine::ecs::EventReader<zephyrion_interface::spawnable::SpawnMobEvent> events,
                      engine::ecs::Res<MobsResource> mobs, engine::ecs::Res<mob_segment::MobSegmentsResource> segments,
                      engine::ecs::Res<assets::MobAssets> mob_assets,
                      engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
                      engine::ecs::Res<zephyrion_interface::game::GameOptions> options);

}  // namespace zephyrion::spawnable::mob
