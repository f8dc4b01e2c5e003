/*
 * Turns raw physics events, whose two entities come in no useful order, into typed game events
 * with a fixed order. Both sorters work alike: drop events of the wrong phase, rank both entities,
 * then branch on the kind of the primary and after that on the kind of the secondary. The
 * component found by each lookup supplies the damage, faction and sound that go into the outgoing
 * events. The sorters keep no state between events and change no entity; acting on the result is
 * left to the readers of the sorted events.
 */
#include "src/collision/collision.hpp"

#include <utility>

#include <spdlog/spdlog.h>

#include "src/sets.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::collision {

using engine::ecs::Entity;
using engine::physics::EntityCollisionEvent;
using zephyrion_interface::audio::CollisionSoundType;
using zephyrion_interface::audio::PlaySoundEffectEvent;
using zephyrion_interface::audio::SoundEffectKind;
using zephyrion_interface::audio::SoundEffectType;
using zephyrion_interface::spawnable::Faction;
using zephyrion_interface::spawnable::MobSegmentType;
using zephyrion_interface::spawnable::MobType;
using zephyrion_interface::spawnable::ProjectileType;
namespace ev = zephyrion_interface::collision;

namespace {

// A mob that is neither enemy nor ally counts as Neutral.
Faction faction_of(const MobType& type) {
  if (type.is_enemy()) return Faction::Enemy;
  if (type.is_ally()) return Faction::Ally;
  return Faction::Neutral;
}

// Segments are never reported as Ally: whatever is not an enemy is Neutral.
Faction faction_of(const MobSegmentType& type) { return type.is_enemy() ? Faction::Enemy : Faction::Neutral; }

// One squishy side is enough: Normal with Normal stays Normal, and every other pairing sounds
// Squishy.
SoundEffectType contact_sound(CollisionSoundType a, CollisionSoundType b) {
  const bool both_normal = a == CollisionSoundType::Normal && b == CollisionSoundType::Normal;
  return SoundEffectType::collision_sound(both_normal ? CollisionSoundType::Normal : CollisionSoundType::Squishy);
}

// Puts the pair in ascending order of `rank`: the second entity goes first
// only when it ranks strictly lower. Returns (secondary, primary).
template <class Rank>
std::pair<Entity, Entity> order(const EntityCollisionEvent& event, Rank&& rank) {
  // The lower rank comes first in the returned pair, so callers must unpack it as [secondary,
  // primary]. With a mob (4) first and a projectile (1) second, 1 < 4 swaps them and the mob ends
  // up primary. On a tie the event's second entity becomes primary.
  if (rank(event.second) < rank(event.first)) return {event.second, event.first};
  return {event.first, event.second};
}

}  // namespace

void contact_collision_system(engine::ecs::EventReader<EntityCollisionEvent> raw, ContactPlayers players, Mobs mobs,
                              MobSegments segments, Barriers barriers, Projectiles projectiles,
                              engine::ecs::EventWriter<ev::SortedCollisionEvent> sorted,
                              engine::ecs::EventWriter<PlaySoundEffectEvent> sounds) {
  raw.for_each([&](const EntityCollisionEvent& event) {
    if (!event.stopped()) return;
    // Rank key (is a player, is a mob, is a mob segment, is a projectile) as a number.
    auto rank = [&](Entity e) {
      // Each kind has its own power of two, so a higher kind outranks any mix of lower ones: 8
      // against at most 4 + 2 + 1 = 7. Barriers add nothing and rank 0, which makes them secondary
      // to every ranked kind.
      return (players.contains(e) ? 8 : 0) + (mobs.contains(e) ? 4 : 0) + (segments.contains(e) ? 2 : 0) +
             (projectiles.contains(e) ? 1 : 0);
    };
    const auto [secondary, primary] = order(event, rank);

    // The player query also requires the outgoing damage component, so a player entity without it
    // gets rank 0 from this query and does not enter this branch.
    if (auto player = players.get(primary)) {
      const auto& [player_entity, outgoing] = *player;
      if (const auto* mob = mobs.get(secondary)) {
        // Against a player the mob's own sound is used as it is; contact_sound mixes two sounds
        // only where mobs and segments meet each other.
        sounds.send({SoundEffectType::collision_sound(mob->collision_sound)});
        sorted.send(ev::PlayerToMobContact{primary, secondary, outgoing.collision_damage, mob->collision_damage});
      } else if (barriers.contains(secondary)) {
        // A barrier only bounces the player: a sound is requested, but no sorted event is sent.
        sounds.send({SoundEffectKind::BarrierBounce});
      } else if (const auto* segment = segments.get(secondary)) {
        sounds.send({SoundEffectType::collision_sound(segment->collision_sound)});
        sorted.send(
            ev::PlayerToMobSegmentContact{primary, secondary, outgoing.collision_damage, segment->collision_damage});
      } else if (const auto* projectile = projectiles.get(secondary)) {
        sorted.send(ev::PlayerToProjectileContact{primary, secondary, projectile->projectile_type.faction,
                                                  projectile->damage});
      }
    } else if (const auto* mob = mobs.get(primary)) {
      if (const auto* other = mobs.get(secondary)) {
        sounds.send({contact_sound(mob->collision_sound, other->collision_sound)});
        // Two mobs get one event each, carrying the damage of the other side. If the primary deals
        // 5 and the secondary 3, the primary's event says 3 and the secondary's says 5. Swapping
        // the two would make mobs suffer their own damage.
        sorted.send(ev::MobToMobContact{primary, other->collision_damage});
        sorted.send(ev::MobToMobContact{secondary, mob->collision_damage});
      } else if (barriers.contains(secondary)) {
        sounds.send({SoundEffectKind::BarrierBounce});
        sorted.send(ev::MobToBarrierContact{primary});
      } else if (const auto* segment = segments.get(secondary)) {
        sounds.send({contact_sound(mob->collision_sound, segment->collision_sound)});
        // Unlike a pair of mobs, a mob and a segment share a single event that holds both damage
        // values, the mob's first.
        sorted.send(ev::MobToMobSegmentContact{primary, secondary, mob->collision_damage, segment->collision_damage});
      } else if (const auto* projectile = projectiles.get(secondary)) {
        // The projectile's source travels along so that later readers, such as the hit counter,
        // can tell who fired it.
        sorted.send(ev::MobToProjectileContact{primary, secondary, faction_of(mob->mob_type),
                                               projectile->projectile_type.faction, projectile->damage,
                                               projectile->source});
      }
    } else if (const auto* segment = segments.get(primary)) {
      if (const auto* other = segments.get(secondary)) {
        sounds.send({contact_sound(segment->collision_sound, other->collision_sound)});
        // Same crosswise scheme as for two mobs: each segment is told the other's damage.
        sorted.send(ev::MobSegmentToMobSegmentContact{primary, other->collision_damage});
        sorted.send(ev::MobSegmentToMobSegmentContact{secondary, segment->collision_damage});
      } else if (const auto* projectile = projectiles.get(secondary)) {
        sounds.send({SoundEffectKind::BulletBounce});
        sorted.send(ev::MobSegmentToProjectileContact{primary, secondary, faction_of(segment->mob_segment_type),
                                                      projectile->projectile_type.faction, projectile->damage});
      } else if (barriers.contains(secondary)) {
        sounds.send({SoundEffectKind::BarrierBounce});
      }
    } else {
      const auto* first = projectiles.get(primary);
      const auto* second = projectiles.get(secondary);
      // Here the primary is no player, mob or segment, but it may still be a barrier or an unknown
      // entity, so both lookups can come back null. A projectile touching a barrier ends here too,
      // without sound or event.
      if (first == nullptr || second == nullptr) return;
      // Both sides must be bullets; one projectile of another variant is enough to drop the pair.
      if (first->projectile_type.variant != ProjectileType::Variant::Bullet ||
          second->projectile_type.variant != ProjectileType::Variant::Bullet) {
        return;
      }
      // Each bullet gets its own event with its own faction, not that of the other bullet.
      sorted.send(ev::ProjectileToProjectileContact{primary, first->projectile_type.faction});
      sorted.send(ev::ProjectileToProjectileContact{secondary, second->projectile_type.faction});
    }
  });
}

void intersection_collision_system(engine::ecs::EventReader<EntityCollisionEvent> raw, IntersectionPlayers players,
                                   Consumables consumables, Items items, Mobs mobs, MobSegments segments,
                                   Projectiles projectiles, engine::ecs::EventWriter<ev::SortedCollisionEvent> sorted) {
  raw.for_each([&](const EntityCollisionEvent& event) {
    // Logged ahead of the filter, so events dropped below show up as well. The level test avoids
    // building the text when debug logging is off.
    if (spdlog::should_log(spdlog::level::debug)) spdlog::debug("{}", engine::physics::to_string(event));
    if (!event.started() || !event.sensor || event.removed) return;
    // Rank key (is a player, is a mob, is a mob segment, is a projectile, is an item) as a number.
    auto rank = [&](Entity e) {
      // Same scheme as in the contact sorter with one more bit for items, so a player's 16 still
      // beats 8 + 4 + 2 + 1 = 15. Consumables have no bit and stay at 0, which still leaves them
      // secondary to a player.
      return (players.contains(e) ? 16 : 0) + (mobs.contains(e) ? 8 : 0) + (segments.contains(e) ? 4 : 0) +
             (projectiles.contains(e) ? 2 : 0) + (items.contains(e) ? 1 : 0);
    };
    const auto [secondary, primary] = order(event, rank);

    // Only players react to consumables and items; for mobs and segments the projectile is the one
    // overlap that counts.
    if (players.contains(primary)) {
      if (const auto* projectile = projectiles.get(secondary)) {
        sorted.send(ev::PlayerToProjectileIntersection{primary, secondary, projectile->projectile_type.faction,
                                                       projectile->damage});
      } else if (consumables.contains(secondary)) {
        sorted.send(ev::PlayerToConsumableIntersection{primary, secondary});
      } else if (items.contains(secondary)) {
        sorted.send(ev::PlayerToItemIntersection{primary, secondary});
      }
    } else if (const auto* mob = mobs.get(primary)) {
      if (const auto* projectile = projectiles.get(secondary)) {
        sorted.send(ev::MobToProjectileIntersection{primary, secondary, faction_of(mob->mob_type),
                                                    projectile->projectile_type.faction, projectile->damage,
                                                    projectile->source});
      }
    } else if (const auto* segment = segments.get(primary)) {
      if (const auto* projectile = projectiles.get(secondary)) {
        sorted.send(ev::MobSegmentToProjectileIntersection{primary, secondary, faction_of(segment->mob_segment_type),
                                                           projectile->projectile_type.faction, projectile->damage});
      }
    }
  });
}

void CollisionPlugin::build(engine::app::App& app) {
  using zephyrion_interface::states::AppStates;
  using zephyrion_interface::states::GameStates;
  app.add_event<ev::SortedCollisionEvent>();
  // A factory rather than a shared condition: each call builds a new one, so each sorter gets its
  // own.
  const auto playing = [] {
    return engine::ecs::in_state(AppStates::Game) && engine::ecs::in_state(GameStates::Playing);
  };
  app.add_systems(engine::app::Update, engine::ecs::system(contact_collision_system, "contact_collision_system")
                                           .in_set(GameUpdateSet::ContactCollision)
                                           .run_if(playing()));
  app.add_systems(engine::app::Update,
                  engine::ecs::system(intersection_collision_system, "intersection_collision_system")
                      .in_set(GameUpdateSet::IntersectionCollision)
                      .run_if(playing()));
}

}  // namespace zephyrion::collision
