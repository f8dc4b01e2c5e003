/*
 * Runs each mob's behaviour list against one shared snapshot of the frame's collision events.
 * Impact behaviours scan that snapshot for contacts naming the mob, SpawnMob advances the mob's
 * own timers, and DieAtZeroHealth looks at health alone. Results leave as events and deferred
 * despawn commands, so nothing done for one mob changes the health or contacts another mob sees in
 * the same run.
 */
#include "src/spawnable/mob/behaviors.hpp"

#include <optional>
#include <tuple>
#include <variant>
#include <vector>

#include "src/spawnable/mob/behavior_support.hpp"

namespace zephyrion::spawnable::mob {

namespace {

namespace sp = zephyrion_interface::spawnable;
namespace coll = zephyrion_interface::collision;
using engine::ecs::Entity;
}  // namespace

zephyrion_interface::spawnable::SpawnEffectEvent explosion_effect(const glm::vec3& translation, float sprite_scale) {
  zephyrion_interface::spawnable::SpawnEffectEvent effect;
  effect.effect_type = sp::EffectType{sp::EffectType::Variant::MobExplosion};
  effect.transform.translation = translation;
  // glm's quaternion constructor takes w first, so this is the identity rotation, not a half turn
  // about x.
  effect.transform.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  effect.transform.scale = {sprite_scale, sprite_scale, 1.0f};
  effect.initial_motion = sp::InitialMotion{};
  effect.text = std::nullopt;
  return effect;
}

void mob_execute_behavior_system(
    engine::ecs::Commands commands, engine::ecs::EventReader<coll::SortedCollisionEvent> collisions,
    engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
    engine::ecs::Res<zephyrion_interface::loot::LootDropsResource> loot,
    engine::ecs::Query<Entity, engine::ecs::Mut<MobComponent>, const engine::transform::Transform&,
                       const zephyrion_interface::health::HealthComponent&, engine::ecs::Opt<sp::BossComponent>>
        mobs,
    engine::ecs::Query<Entity, const zephyrion_interface::player::PlayerIncomingDamageComponent&> players,
    engine::ecs::EventWriter<sp::SpawnMobEvent> spawn_mob,
    engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnEffectEvent> effects,
    engine::ecs::EventWriter<zephyrion_interface::audio::PlaySoundEffectEvent> sounds,
    engine::ecs::EventWriter<zephyrion_interface::health::DamageDealtEvent> damage,
    engine::ecs::EventWriter<sp::MobDestroyedEvent> destroyed,
    engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnConsumableEvent> consumables,
    engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnItemEvent> items) {
  // Read once before the loop, because every mob and every impact behaviour walks the whole list
  // again.
  const std::vector<coll::SortedCollisionEvent> events = collisions.read();
  const float scale = parameters->sprite_scale;
  const zephyrion_interface::audio::PlaySoundEffectEvent explosion_sound{
      zephyrion_interface::audio::SoundEffectKind::MobExplosion};
  // Kept outside the loop so that copying the next mob's list can reuse the storage already
  // allocated.
  std::vector<MobBehavior> behaviors;

  for (auto row : mobs) {
    // Named one by one, not as structured bindings, which some compilers
    // cannot capture in the lambdas below.
    const Entity entity = std::get<0>(row);
    auto& mob = std::get<1>(row);
    const engine::transform::Transform& transform = std::get<2>(row);
    const zephyrion_interface::health::HealthComponent& health = std::get<3>(row);
    const auto& boss = std::get<4>(row);
    if (mob.read().behaviors.empty()) continue;
    // The loop below walks this copy, so it holds no reference into the component while SpawnMob
    // takes write access to it through mob->.
    behaviors = mob.read().behaviors;
    const auto explode = [&] {
      sounds.send(explosion_sound);
      effects.send(explosion_effect(transform.translation, scale));
    };
    const auto hurt = [&](std::uint64_t amount, Entity target) {
      // A zero amount yields no event, so callers can pass contact damage without checking it
      // first.
      if (auto event = damage_event(amount, target)) damage.send(*event);
    };

    for (const MobBehavior& behavior : behaviors) {
      if (const auto* spawn = std::get_if<mob_behavior::SpawnMob>(&behavior)) {
        for (sp::SpawnMobEvent& request : run_spawner_group(mob->mob_spawners, spawn->spawner_group, time->delta(),
                                                            transform.translation, transform.rotation)) {
          spawn_mob.send(std::move(request));
        }
      } else if (std::holds_alternative<mob_behavior::ExplodeOnImpact>(behavior)) {
        for (const coll::SortedCollisionEvent& event : events) {
          const auto* player = std::get_if<coll::PlayerToMobContact>(&event);
          const auto* other_mob = std::get_if<coll::MobToMobContact>(&event);
          const auto* segment = std::get_if<coll::MobToMobSegmentContact>(&event);
          // An event holds one contact kind, so at most one of the three pointers is set. Only the
          // mob_entity side is compared: the other mob of a pair reacts only to an event that
          // names it there.
          const bool hit = (player != nullptr && player->mob_entity == entity) ||
                           (other_mob != nullptr && other_mob->mob_entity == entity) ||
                           (segment != nullptr && segment->mob_entity == entity);
          if (!hit) continue;
          explode();
          commands.entity(entity).despawn_recursive();
        }
      } else if (std::holds_alternative<mob_behavior::DealDamageToPlayerOnImpact>(behavior)) {
        for (const coll::SortedCollisionEvent& event : events) {
          const auto* contact = std::get_if<coll::PlayerToMobContact>(&event);
          if (contact == nullptr || contact->mob_entity != entity) continue;
          const std::optional<float> factor = incoming_damage_factor(players, contact->player_entity);
          // Without a factor the player is no longer in the query, so the contact is skipped
          // rather than dealt unscaled.
          if (!factor) continue;
          // A mob_damage of 10 with a factor of 0.25 gives 2.5, sent as 3; a factor of 0 gives 0
          // and sends nothing.
          hurt(scaled_contact_damage(contact->mob_damage, *factor), contact->player_entity);
        }
      } else if (std::holds_alternative<mob_behavior::ReceiveDamageOnImpact>(behavior)) {
        for (const coll::SortedCollisionEvent& event : events) {
          if (const auto* e = std::get_if<coll::MobToMobContact>(&event); e != nullptr && e->mob_entity == entity) {
            // The mob hurts itself with the other side's damage; its own contact damage plays no
            // part in this branch.
            hurt(e->colliding_mob_damage, entity);
          } else if (const auto* s = std::get_if<coll::MobToMobSegmentContact>(&event);
                     s != nullptr && s->mob_entity == entity) {
            hurt(s->mob_segment_damage, entity);
          } else if (const auto* p = std::get_if<coll::PlayerToMobContact>(&event);
                     p != nullptr && p->mob_entity == entity && incoming_damage_factor(players, p->player_entity)) {
            // The factor lookup in the condition only tests that the player is still present. An
            // optional holding 0.0 still counts as true, so a player who takes no damage still
            // deals it, and the factor is not applied to player_damage.
            hurt(p->player_damage, entity);
          }
        }
      } else if (std::holds_alternative<mob_behavior::DieAtZeroHealth>(behavior)) {
        // Health is only read in this system, so a hit sent by ReceiveDamageOnImpact in this run
        // does not show here until the damage event has been applied elsewhere. The continue moves
        // on to the next behaviour, not the next mob.
        if (health.health != 0) continue;
        explode();
        loot->spawn_loot_drops(mob.read().consumable_drops, consumables, items,
                               glm::vec2(transform.translation.x, transform.translation.y));
        commands.entity(entity).despawn_recursive();
        // check_boss_mobs_system relies on both the entity and the boss flag: the flag selects the
        // event, and the entity marks that boss as reported. ExplodeOnImpact sends no such event,
        // so a boss removed that way is noticed only through the watch list.
        destroyed.send({entity, mob.read().mob_type, boss != nullptr});
      }
    }
  }
}

}  // namespace zephyrion::spawnable::mob
