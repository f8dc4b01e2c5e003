/*
 * Turns the frame's collision events into effects, sounds, damage and despawns for each
 * projectile. `projectile_hit` reduces an event to a flat `ProjectileHit`; the system sorts these
 * by projectile, finds each projectile's own run by binary search, and hands every hit to the rule
 * function of each behaviour in its list. The rule functions change nothing themselves: they write
 * through `Outputs`, which is rebuilt for each projectile, and ask `Lookups` whether a target
 * still exists. Explosion and damage are separate behaviours, so their order in the list decides
 * the order of the outputs.
 */
#include "src/spawnable/projectile/behavior.hpp"

#include <algorithm>
#include <span>
#include <utility>
#include <variant>
#include <vector>

namespace zephyrion::spawnable::projectile {

namespace si = zephyrion_interface::spawnable;
using si::EffectType;
using si::Faction;
using Kind = ProjectileHit::Kind;
using Sound = zephyrion_interface::audio::SoundEffectKind;
using EffectVariant = EffectType::Variant;

namespace {

// The test used against players, who carry no faction of their own here. Mobs are tested by
// comparing factions instead, so a Neutral shot harms players as well as Ally and Enemy mobs, but
// not Neutral mobs.
bool hostile(Faction f) { return f == Faction::Enemy || f == Faction::Neutral; }

// An empty result is not an error: `Outputs::effect` drops it, so a Neutral blast still sounds and
// despawns, just without a visual.
std::optional<EffectVariant> blast_explosion(Faction f) {
  if (f == Faction::Ally) return EffectVariant::AllyBlastExplosion;
  if (f == Faction::Enemy) return EffectVariant::EnemyBlastExplosion;
  return std::nullopt;
}

std::optional<EffectVariant> bullet_explosion(Faction f) {
  if (f == Faction::Ally) return EffectVariant::AllyBulletExplosion;
  if (f == Faction::Enemy) return EffectVariant::EnemyBulletExplosion;
  return std::nullopt;
}

// Every variant other than Blast gets the bullet effect.
std::optional<EffectVariant> despawn_effect(si::ProjectileType type) {
  const bool blast = type.variant == si::ProjectileType::Variant::Blast;
  if (type.faction == Faction::Ally) return blast ? EffectVariant::AllyBlastDespawn : EffectVariant::AllyBulletDespawn;
  if (type.faction == Faction::Enemy) return blast ? EffectVariant::EnemyBlastDespawn : EffectVariant::EnemyBulletDespawn;
  return std::nullopt;
}

// The outputs of one frame, written in the order the rules produce them.
struct Outputs {
  // The references point at the system's parameters and the current projectile's transform, so an
  // `Outputs` must not be kept beyond the visit of that projectile.
  engine::ecs::EventWriter<si::SpawnEffectEvent>& effects;
  engine::ecs::EventWriter<zephyrion_interface::audio::PlaySoundEffectEvent>& sounds;
  engine::ecs::EventWriter<zephyrion_interface::health::DamageDealtEvent>& damage;
  engine::ecs::Commands& commands;
  const engine::transform::Transform& transform;
  engine::ecs::Entity projectile;

  void sound(Sound kind) { sounds.send({zephyrion_interface::audio::SoundEffectType(kind)}); }
  void effect(std::optional<EffectVariant> kind) {
    if (!kind) return;
    si::SpawnEffectEvent event;
    event.effect_type = EffectType(*kind);
    event.transform.translation = transform.translation;
    event.transform.scale = transform.scale;
    effects.send(std::move(event));
  }
  void hit(engine::ecs::Entity target, std::uint64_t amount) { damage.send({amount, target}); }
  // Only queues the removal. The entity stays in place while the system runs, which is why the
  // rule functions can go on to other hits afterwards.
  void despawn() { commands.entity(projectile).despawn_recursive(); }
};

struct Lookups {
  engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<zephyrion_interface::player::PlayerComponent>>& players;
  engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<mob::MobComponent>>& mobs;
  engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<mob::mob_segment::MobSegmentComponent>>& segments;

  // Guards damage against a target that lost its player, mob or segment component after the event
  // was sent. A projectile touch answers false because its `other` is null.
  bool still_there(const ProjectileHit& hit) {
    switch (hit.kind) {
      case Kind::PlayerIntersection:
      case Kind::PlayerContact: return players.contains(hit.other);
      case Kind::MobIntersection:
      case Kind::MobContact: return mobs.contains(hit.other);
      case Kind::MobSegmentIntersection:
      case Kind::MobSegmentContact: return segments.contains(hit.other);
      case Kind::ProjectileContact: return false;
    }
    return false;
  }
};

void explode_on_intersection(const ProjectileHit& hit, Outputs& out) {
  const Faction f = hit.projectile_faction;
  switch (hit.kind) {
    case Kind::PlayerIntersection:
      if (!hostile(f)) return;
      // Fixed to the enemy effect rather than `blast_explosion(f)`, so a Neutral blast does show
      // an explosion on a player, though it shows none on a mob.
      out.effect(EffectVariant::EnemyBlastExplosion);
      out.despawn();
      return;
    case Kind::MobIntersection:
    case Kind::MobSegmentIntersection:
      // A blast passes over mobs of its own side: an Ally blast over an Ally mob makes no sound
      // and is not despawned.
      if (hit.other_faction == f) return;
      out.sound(Sound::MobHit);
      out.effect(blast_explosion(f));
      out.despawn();
      return;
    default: return;
  }
}

void explode_on_contact(const ProjectileHit& hit, Outputs& out) {
  const Faction f = hit.projectile_faction;
  switch (hit.kind) {
    case Kind::PlayerContact:
      if (!hostile(f)) return;
      out.effect(EffectVariant::EnemyBulletExplosion);
      out.despawn();
      return;
    case Kind::MobContact:
    case Kind::MobSegmentContact:
      // No faction test here, unlike the overlap case: a bullet also bursts on a mob of its own
      // side, while `deal_damage_on_contact` does no harm to that mob.
      out.sound(Sound::MobHit);
      out.effect(bullet_explosion(f));
      out.despawn();
      return;
    // Handles only the projectile the event names; the other one reacts only if an event names it
    // in turn.
    case Kind::ProjectileContact:
      out.effect(bullet_explosion(f));
      out.despawn();
      return;
    default: return;
  }
}

void deal_damage_on_intersection(const ProjectileHit& hit, Outputs& out, Lookups& lookups) {
  const Faction f = hit.projectile_faction;
  switch (hit.kind) {
    case Kind::MobIntersection:
    case Kind::MobSegmentIntersection:
      // Sends damage without a sound, since MobHit belongs to `explode_on_intersection`. A
      // projectile lacking that behaviour hurts mobs silently.
      if (hit.other_faction == f || !lookups.still_there(hit) || hit.damage == 0) return;
      out.hit(hit.other, hit.damage);
      return;
    case Kind::PlayerIntersection:
      if (!hostile(f) || !lookups.still_there(hit) || hit.damage == 0) return;
      out.hit(hit.other, hit.damage);
      // Reached only once damage was sent. In the contact version the sound comes before those
      // checks, so an Enemy projectile with damage 0 is silent on overlap but plays PlayerHit on
      // touch.
      out.sound(Sound::PlayerHit);
      return;
    default: return;
  }
}

void deal_damage_on_contact(const ProjectileHit& hit, Outputs& out, Lookups& lookups) {
  const Faction f = hit.projectile_faction;
  switch (hit.kind) {
    case Kind::PlayerContact:
      if (!hostile(f)) return;
      out.sound(Sound::PlayerHit);
      break;
    case Kind::MobContact:
    case Kind::MobSegmentContact:
      if (hit.other_faction == f) return;
      out.sound(Sound::BulletDing);
      break;
    default: return;
  }
  // Shared end of the player and mob cases. The sound has already gone out, so a vanished target
  // or zero damage suppresses only the damage event.
  if (lookups.still_there(hit) && hit.damage != 0) out.hit(hit.other, hit.damage);
}

}  // namespace

std::optional<ProjectileHit> projectile_hit(const zephyrion_interface::collision::SortedCollisionEvent& event) {
  namespace c = zephyrion_interface::collision;
  return std::visit(
      [](const auto& e) -> std::optional<ProjectileHit> {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, c::PlayerToProjectileIntersection> ||
                      std::is_same_v<E, c::PlayerToProjectileContact>) {
          // The Ally given as the player's faction is a filler: the player cases test only the
          // projectile's faction.
          return ProjectileHit{std::is_same_v<E, c::PlayerToProjectileContact> ? Kind::PlayerContact
                                                                                : Kind::PlayerIntersection,
                               e.projectile_entity, e.projectile_faction, e.player_entity, Faction::Ally,
                               e.projectile_damage};
        } else if constexpr (std::is_same_v<E, c::MobToProjectileIntersection> ||
                             std::is_same_v<E, c::MobToProjectileContact>) {
          return ProjectileHit{std::is_same_v<E, c::MobToProjectileContact> ? Kind::MobContact : Kind::MobIntersection,
                               e.projectile_entity, e.projectile_faction, e.mob_entity, e.mob_faction,
                               e.projectile_damage};
        } else if constexpr (std::is_same_v<E, c::MobSegmentToProjectileIntersection> ||
                             std::is_same_v<E, c::MobSegmentToProjectileContact>) {
          return ProjectileHit{std::is_same_v<E, c::MobSegmentToProjectileContact> ? Kind::MobSegmentContact
                                                                                   : Kind::MobSegmentIntersection,
                               e.projectile_entity, e.projectile_faction, e.mob_segment_entity,
                               e.mob_segment_faction, e.projectile_damage};
        } else if constexpr (std::is_same_v<E, c::ProjectileToProjectileContact>) {
          // The null target and zero damage are never used, because both damage functions skip
          // this kind through their default case.
          return ProjectileHit{Kind::ProjectileContact, e.projectile_entity, e.projectile_faction, {}, Faction::Ally,
                               0};
        } else {
          return std::nullopt;
        }
      },
      event);
}

void projectile_execute_behavior_system(
    engine::ecs::EventReader<zephyrion_interface::collision::SortedCollisionEvent> collisions,
    engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Query<engine::ecs::Entity, const engine::transform::Transform&, engine::ecs::Mut<si::ProjectileComponent>>
        projectiles,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<zephyrion_interface::player::PlayerComponent>> players,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<mob::MobComponent>> mobs,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<mob::mob_segment::MobSegmentComponent>> segments,
    engine::ecs::EventWriter<si::SpawnEffectEvent> effects,
    engine::ecs::EventWriter<zephyrion_interface::audio::PlaySoundEffectEvent> sounds,
    engine::ecs::EventWriter<zephyrion_interface::health::DamageDealtEvent> damage, engine::ecs::Commands commands) {
  // The frame's hits, grouped by projectile, each group in the order sent:
  // one sorted array, searched per projectile.
  std::vector<ProjectileHit> hits;
  collisions.for_each([&](const zephyrion_interface::collision::SortedCollisionEvent& event) {
    if (auto hit = projectile_hit(event)) hits.push_back(*hit);
  });
  const auto by_projectile = [](const ProjectileHit& a, const ProjectileHit& b) { return a.projectile < b.projectile; };
  // The sort must be stable: hits on the same projectile compare equal, and their sent order sets
  // the order of effects, sounds and damage.
  std::stable_sort(hits.begin(), hits.end(), by_projectile);

  const float delta = time->delta_seconds();
  Lookups lookups{players, mobs, segments};
  projectiles.for_each([&](engine::ecs::Entity entity, const engine::transform::Transform& transform,
                           engine::ecs::Mut<si::ProjectileComponent> projectile) {
    std::span<const ProjectileHit> mine;
    if (!hits.empty()) {
      // Only `projectile` needs filling in, as the comparison reads nothing else. The search must
      // use the same comparison as the sort. The resulting span points into `hits`, which must not
      // grow from here on.
      ProjectileHit key;
      key.projectile = entity;
      const auto [first, last] = std::equal_range(hits.begin(), hits.end(), key, by_projectile);
      mine = std::span<const ProjectileHit>(first, last);
    }
    Outputs out{effects, sounds, damage, commands, transform, entity};
    for (si::ProjectileBehavior& behavior : projectile->behaviors) {
      std::visit(
          [&](auto& b) {
            using B = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<B, si::projectile_behavior::TimedDespawn>) {
              // Age advances only here, once per TimedDespawn in the list, so a projectile without
              // one does not age and two entries would age it twice as fast. With a lifetime of
              // 0.5 and frames of 0.25, the second frame reaches 0.5 and keeps it; the third
              // reaches 0.75 and despawns it.
              projectile->time_alive += delta;
              if (projectile->time_alive > b.despawn_time) {
                out.effect(despawn_effect(projectile.read().projectile_type));
                out.despawn();
              }
            } else {
              // Without hits this loop does nothing, so the hit behaviours cost little on most
              // frames. Each hit is handled in full, even after an earlier one asked for the
              // despawn.
              for (const ProjectileHit& hit : mine) {
                if constexpr (std::is_same_v<B, si::projectile_behavior::ExplodeOnIntersection>) {
                  explode_on_intersection(hit, out);
                } else if constexpr (std::is_same_v<B, si::projectile_behavior::ExplodeOnContact>) {
                  explode_on_contact(hit, out);
                } else if constexpr (std::is_same_v<B, si::projectile_behavior::DealDamageOnIntersection>) {
                  deal_damage_on_intersection(hit, out, lookups);
                } else {
                  // Takes whichever alternative is left, so a new behaviour type added to the
                  // variant would compile and run as contact damage unless it gets its own branch
                  // above.
                  deal_damage_on_contact(hit, out, lookups);
                }
              }
            }
          },
          behavior);
    }
  });
}

}  // namespace zephyrion::spawnable::projectile
