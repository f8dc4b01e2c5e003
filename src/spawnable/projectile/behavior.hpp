// projectile_execute_behavior_system: what projectiles do on hits and over
// time.
//
// Every frame it collects the unread sorted collision events, then walks the
// projectiles in query order; for each, its behaviours in order, and for each
// behaviour the events naming this projectile, in the order sent. A projectile
// whose despawn was asked for keeps running its remaining behaviours this
// frame, so one that touched several things acts on each.
//
// F is the projectile's faction; "other side" means a mob or segment whose
// faction differs from F; "hostile" means F is Enemy or Neutral.
//   ExplodeOnIntersection   player overlap, hostile: EnemyBlastExplosion,
//                           despawn. Mob / segment overlap, other side:
//                           MobHit, the blast explosion of F (none for
//                           Neutral), despawn.
//   ExplodeOnContact        player touch, hostile: EnemyBulletExplosion,
//                           despawn. Mob / segment touch, any side: MobHit, the
//                           bullet explosion of F, despawn. Bullet touch: the
//                           bullet explosion of F, despawn.
//   DealDamageOnIntersection  mob / segment overlap, other side, the target
//                           still a mob / segment, damage not 0: damage.
//                           Player overlap, hostile, still a player, damage
//                           not 0: damage, then PlayerHit.
//   DealDamageOnContact     player touch, hostile: PlayerHit, then damage when
//                           still a player and not 0. Mob / segment touch,
//                           other side: BulletDing, then damage likewise.
//   TimedDespawn            time_alive grows by the frame time; once it is
//                           above the lifetime (strictly): the despawn effect
//                           of the projectile's kind (none for Neutral),
//                           despawn.
// An effect is requested at the projectile's translation and scale with no
// rotation, no text and no motion. A despawn removes the projectile with its
// children when the commands are applied; asking twice does nothing more.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/ecs/ecs.hpp"
#include "engine/transform/transform.hpp"
#include "engine/time/time.hpp"
#include "src/spawnable/mob/mob_component.hpp"
#include "src/spawnable/mob/mob_segment/mob_segment_component.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/collision.hpp"
#include "zephyrion_interface/src/health.hpp"
#include "zephyrion_interface/src/player.hpp"
#include "zephyrion_interface/src/spawnable.hpp"

namespace zephyrion::spawnable::projectile {

// A collision event as the projectile behaviours see it.
struct ProjectileHit {
  enum class Kind : std::uint8_t {
    PlayerIntersection,
    PlayerContact,
    MobIntersection,
    MobContact,
    MobSegmentIntersection,
    MobSegmentContact,
    ProjectileContact,
  };
  Kind kind = Kind::PlayerIntersection;
  engine::ecs::Entity projectile;
  zephyrion_interface::spawnable::Faction projectile_faction = zephyrion_interface::spawnable::Faction::Ally;
  engine::ecs::Entity other;  // the player, mob or segment (null for a bullet touch)
  zephyrion_interface::spawnable::Faction other_faction = zephyrion_interface::spawnable::Faction::Ally;
  std::uint64_t damage = 0;
};

// The event's projectile view; nothing for the variants projectiles ignore.
std::optional<ProjectileHit> projectile_hit(const zephyrion_interface::collision::SortedCollisionEvent& event);

void projectile_execute_behavior_system(
    engine::ecs::EventReader<zephyrion_interface::collision::SortedCollisionEvent> collisions,
    engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Query<engine::ecs::Entity, const engine::transform::Transform&,
                       engine::ecs::Mut<zephyrion_interface::spawnable::ProjectileComponent>>
        projectiles,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<zephyrion_interface::player::PlayerComponent>> players,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<mob::MobComponent>> mobs,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<mob::mob_segment::MobSegmentComponent>>
        segments,
    engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnEffectEvent> effects,
    engine::ecs::EventWriter<zephyrion_interface::audio::PlaySoundEffectEvent> sounds,
    engine::ecs::EventWriter<zephyrion_interface::health::DamageDealtEvent> damage, engine::ecs::Commands commands);

}  // namespace zephyrion::spawnable::projectile
