// Entities of every kind the collision sorters know, and an app running the
// collision plugin (with or without physics) in a game being played.
#pragma once

#include <vector>

#include "engine/physics/components.hpp"
#include "engine/physics/plugin.hpp"
#include "engine/transform/transform.hpp"
#include "src/collision/collision.hpp"
#include "src/spawnable/mob/mob_component.hpp"
#include "src/spawnable/mob/mob_segment/mob_segment_component.hpp"
#include "tests/support/events.hpp"
#include "tests/support/headless_app.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/collision.hpp"
#include "zephyrion_interface/src/player.hpp"
#include "zephyrion_interface/src/objective.hpp"
#include "zephyrion_interface/src/spawnable.hpp"
#include "zephyrion_interface/src/spawnable/consumable.hpp"
#include "zephyrion_interface/src/spawnable/item.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace collision_test {

using engine::ecs::Entity;
using zephyrion_interface::audio::CollisionSoundType;
using zephyrion_interface::audio::PlaySoundEffectEvent;
using zephyrion_interface::audio::SoundEffectType;
using zephyrion_interface::collision::SortedCollisionEvent;
using zephyrion_interface::spawnable::Faction;
using zephyrion_interface::spawnable::MobSegmentType;
using zephyrion_interface::spawnable::MobType;
using zephyrion_interface::spawnable::ProjectileType;

// Fills in only the collision damage. The contact sorter knows a player by this component, so an
// entity spawned with nothing else still counts as a player when it hits something.
inline zephyrion_interface::player::PlayerOutgoingDamageComponent player_damage(std::uint64_t collision_damage) {
  zephyrion_interface::player::PlayerOutgoingDamageComponent d;
  d.collision_damage = collision_damage;
  return d;
}

// The empty braces give the fields not set below their defaults or zero. The mob's faction is not
// passed in because the sorted events take it from the type: an EnemyMobType gives Faction::Enemy.
inline zephyrion::spawnable::mob::MobComponent mob(MobType type, std::uint64_t damage,
                                                        CollisionSoundType sound = CollisionSoundType::Normal) {
  zephyrion::spawnable::mob::MobComponent m{};
  m.mob_type = type;
  m.collision_damage = damage;
  m.collision_sound = sound;
  return m;
}

inline zephyrion::spawnable::mob::mob_segment::MobSegmentComponent segment(
    MobSegmentType type, std::uint64_t damage, CollisionSoundType sound = CollisionSoundType::Normal) {
  zephyrion::spawnable::mob::mob_segment::MobSegmentComponent s{};
  s.mob_segment_type = type;
  s.collision_damage = damage;
  s.collision_sound = sound;
  return s;
}

// `source` is the entity credited with the shot. It comes back as the last field of the
// mob-to-projectile events, while the player and segment events do without it.
inline zephyrion_interface::spawnable::ProjectileComponent projectile(ProjectileType type, std::uint64_t damage,
                                                                      Entity source) {
  zephyrion_interface::spawnable::ProjectileComponent p{};
  p.projectile_type = type;
  p.damage = damage;
  p.source = source;
  return p;
}

// One app with its own world and two event logs. The tests build a new one for each case, so no
// event or entity of one case can reach the next.
struct Sorting {
  zephyrion::testing::HeadlessApp h;
  zephyrion::testing::EventLog<SortedCollisionEvent> sorted;
  zephyrion::testing::EventLog<PlaySoundEffectEvent> sounds;

  // With physics, raw collision events come from simulated bodies. Without it, the raw event type
  // has to be registered here, so that the sorters have something to read and a test can send
  // events by hand.
  explicit Sorting(bool physics) {
    auto& app = h.app();
    // The sorters run only in a game that is being played, so both states are set before the first
    // frame.
    app.init_state(zephyrion_interface::states::AppStates::Game);
    app.init_state(zephyrion_interface::states::GameStates::Playing);
    app.add_event<PlaySoundEffectEvent>();
    if (physics) {
      app.add_plugins(engine::physics::PhysicsPlugin{});
    } else {
      app.add_event<engine::physics::EntityCollisionEvent>();
    }
    app.add_plugins(zephyrion::collision::CollisionPlugin{});
    h.frames(1);  // enter the states
  }

  std::vector<SortedCollisionEvent> take_sorted() { return sorted.take(h.world()); }
  // Keeps only the type of each sound, in the order the events were logged, so that a test can
  // compare against a plain list.
  std::vector<SoundEffectType> take_sounds() {
    std::vector<SoundEffectType> out;
    for (const auto& e : sounds.take(h.world())) out.push_back(e.sound_effect_type);
    return out;
  }
};

}  // namespace collision_test
