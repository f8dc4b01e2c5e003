/*
 * Runs the behaviour lists of mob segments and swaps those lists when a segment is cut off. The
 * first system turns contacts, health and time into events, motor targets and despawns; it does
 * not change health itself but sends damage as events. When a segment dies it sends
 * `MobSegmentDestroyedEvent`, which the second system reads along with destroyed mobs. That system
 * follows the joints' parent links down from each destroyed entity and overwrites `behaviors`, the
 * list that the first system runs.
 */
#include "src/spawnable/mob/mob_segment/behaviors.hpp"

#include <unordered_set>
#include <tuple>
#include <variant>
#include <vector>

#include "engine/random/random.hpp"
#include "src/spawnable/mob/behavior_support.hpp"
#include "src/spawnable/mob/behaviors.hpp"
#include "src/spawnable/mob/mob_segment/spawn.hpp"
#include "src/spawnable/mob/mob_segment/tree.hpp"

namespace zephyrion::spawnable::mob::mob_segment {

namespace {
namespace sp = zephyrion_interface::spawnable;
namespace coll = zephyrion_interface::collision;
using engine::ecs::Entity;
}  // namespace

// Collects the segments below `root` by repeated passes over the links, since a child's link may
// come before its parent's. With root M and the links (A to B), (M to A), the first pass skips B
// and adds A, the second adds B, and the loop ends with nothing remaining.
std::unordered_set<Entity> segments_hanging_from(Entity root, const std::vector<JointLink>& links) {
  std::unordered_set<Entity> attached;
  std::vector<const JointLink*> remaining;
  remaining.reserve(links.size());
  for (const JointLink& link : links) remaining.push_back(&link);
  while (!remaining.empty()) {
    const std::size_t before = attached.size();
    // The predicate also fills `attached`, so a link later in the same pass can already build on a
    // segment found earlier in it. Links that are used up leave `remaining` and are not looked at
    // again.
    std::erase_if(remaining, [&](const JointLink* link) {
      if (link->parent != root && !attached.contains(link->parent)) return false;
      attached.insert(link->segment);
      return true;
    });
    // A pass that finds no new segment means the remaining links belong to other mobs. Without
    // this exit the loop would never end while such links exist.
    if (attached.size() == before) break;
  }
  // Links that lead back to the root would have put it into the set; it does not count as hanging
  // from itself.
  attached.erase(root);
  return attached;
}

// Visits only entities that have a joint, health and a transform as well as the segment component;
// weapons are optional. Behaviours take effect in list order, so of several motor behaviours in
// one list the last one decides the target.
void mob_segment_execute_behavior_system(
    engine::ecs::Commands commands, engine::ecs::EventReader<coll::SortedCollisionEvent> collisions,
    engine::ecs::Query<Entity, engine::ecs::Mut<MobSegmentComponent>, const engine::transform::Transform&,
                       engine::ecs::Mut<engine::physics::ImpulseJoint>,
                       const zephyrion_interface::health::HealthComponent&,
                       engine::ecs::OptMut<zephyrion_interface::weapon::WeaponsComponent>>
        segments,
    engine::ecs::Query<Entity, const zephyrion_interface::player::PlayerIncomingDamageComponent&> players,
    engine::ecs::Res<zephyrion_interface::loot::LootDropsResource> loot, engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
    engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnEffectEvent> effects,
    engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnConsumableEvent> consumables,
    engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnItemEvent> items,
    engine::ecs::EventWriter<zephyrion_interface::audio::PlaySoundEffectEvent> sounds,
    engine::ecs::EventWriter<sp::SpawnMobEvent> spawn_mob,
    engine::ecs::EventWriter<sp::MobSegmentDestroyedEvent> destroyed,
    engine::ecs::EventWriter<zephyrion_interface::health::DamageDealtEvent> damage) {
  // Read once, before the loop, because every segment and each contact behaviour scans the same
  // events again.
  const std::vector<coll::SortedCollisionEvent> events = collisions.read();
  const float scale = parameters->sprite_scale;
  std::vector<MobSegmentBehavior> behaviors;

  for (auto row : segments) {
    // Named one by one, not as structured bindings, which some compilers
    // cannot capture in the lambdas below.
    const Entity entity = std::get<0>(row);
    auto& segment = std::get<1>(row);
    const engine::transform::Transform& transform = std::get<2>(row);
    auto& joint = std::get<3>(row);
    const zephyrion_interface::health::HealthComponent& health = std::get<4>(row);
    auto& weapons = std::get<5>(row);
    if (segment.read().behaviors.empty()) continue;
    // The loop walks a copy, so the list stays put while behaviours work on the component. The
    // vector is declared outside the loop to reuse its storage from segment to segment.
    behaviors = segment.read().behaviors;
    const auto hurt = [&](std::uint64_t amount, Entity target) {
      if (auto event = damage_event(amount, target)) damage.send(*event);
    };
    // Takes stiffness before damping, as `AngularMotor` is filled here, while the data records
    // list damping first. Both are floats, so the compiler would not notice a swap.
    const auto aim_motor = [&](float angle, float stiffness, float damping) {
      joint->data.motor = engine::physics::AngularMotor{angle, stiffness, damping};
    };

    for (const MobSegmentBehavior& behavior : behaviors) {
      std::visit(
          [&](const auto& b) {
            using B = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<B, segment_behavior::DealDamageToPlayerOnImpact>) {
              for (const coll::SortedCollisionEvent& event : events) {
                const auto* contact = std::get_if<coll::PlayerToMobSegmentContact>(&event);
                if (contact == nullptr || contact->mob_segment_entity != entity) continue;
                // Without a factor for this player the contact is skipped, and the remaining
                // contacts are still handled.
                const std::optional<float> factor = incoming_damage_factor(players, contact->player_entity);
                if (!factor) continue;
                hurt(scaled_contact_damage(contact->mob_segment_damage, *factor), contact->player_entity);
              }
            } else if constexpr (std::is_same_v<B, segment_behavior::ReceiveDamageOnImpact>) {
              for (const coll::SortedCollisionEvent& event : events) {
                // An event holds one kind of contact, so at most one branch applies to it. Several
                // contacts in a frame each send their own damage.
                if (const auto* m = std::get_if<coll::MobToMobSegmentContact>(&event);
                    m != nullptr && m->mob_segment_entity == entity) {
                  hurt(m->mob_damage, entity);
                } else if (const auto* s = std::get_if<coll::MobSegmentToMobSegmentContact>(&event);
                           s != nullptr && s->mob_segment_entity == entity) {
                  hurt(s->colliding_mob_segment_damage, entity);
                } else if (const auto* p = std::get_if<coll::PlayerToMobSegmentContact>(&event);
                           p != nullptr && p->mob_segment_entity == entity &&
                           incoming_damage_factor(players, p->player_entity)) {
                  // The factor only serves as a test that the player is still there; its value is
                  // not used for damage to the segment.
                  hurt(p->player_damage, entity);
                }
              }
            } else if constexpr (std::is_same_v<B, segment_behavior::DieAtZeroHealth>) {
              // This `return` leaves the visitor, not the system: the next behaviour in the list
              // still runs. Damage sent earlier in this pass is not yet part of `health`.
              if (health.health != 0) return;
              sounds.send({zephyrion_interface::audio::SoundEffectKind::MobExplosion});
              effects.send(explosion_effect(transform.translation, scale));
              loot->spawn_loot_drops(segment.read().consumable_drops, consumables, items,
                                     glm::vec2(transform.translation.x, transform.translation.y));
              commands.entity(entity).despawn_recursive();
              // Carries the entity, from which the disconnect system starts its search for
              // segments left hanging.
              destroyed.send({entity, segment.read().mob_segment_type});
            } else if constexpr (std::is_same_v<B, segment_behavior::RandomRotation>) {
              const float angle = engine::random::range_inclusive(engine::random::thread_rng(), b.data.low_angle,
                                                                  b.data.high_angle);
              aim_motor(angle, b.data.stiffness, b.data.damping);
            } else if constexpr (std::is_same_v<B, segment_behavior::FerritharaxProtectHead> ||
                                 std::is_same_v<B, segment_behavior::FerritharaxAttack>) {
              aim_motor(b.data.angle, b.data.stiffness, b.data.damping);
            } else if constexpr (std::is_same_v<B, segment_behavior::SpawnMob>) {
              for (sp::SpawnMobEvent& request :
                   run_spawner_group(segment->mob_spawners, b.spawner_group, time->delta(), transform.translation,
                                     transform.rotation)) {
                spawn_mob.send(std::move(request));
              }
            } else if constexpr (std::is_same_v<B, segment_behavior::DisableWeapons>) {
              // Segments without a weapons component also match the query, hence the test.
              if (weapons) weapons->disable_all();
            }
          },
          behavior);
    }
  }
}

// Each destroyed entity is searched separately. If a mob and one of its segments go in the same
// frame, a segment below both is handled twice with the same result, as its list is simply
// assigned again.
void mob_segment_apply_disconnected_behaviors_system(
    engine::ecs::EventReader<sp::MobDestroyedEvent> mobs_destroyed,
    engine::ecs::EventReader<sp::MobSegmentDestroyedEvent> segments_destroyed,
    engine::ecs::Query<Entity, engine::ecs::Mut<MobSegmentComponent>, const engine::physics::ImpulseJoint&> segments,
    engine::ecs::Res<MobSegmentsResource> segment_data_resource) {
  std::vector<Entity> gone;
  mobs_destroyed.for_each([&](const sp::MobDestroyedEvent& e) { gone.push_back(e.entity); });
  segments_destroyed.for_each([&](const sp::MobSegmentDestroyedEvent& e) { gone.push_back(e.entity); });
  if (gone.empty()) return;

  // The links are gathered once and shared by all roots; each pairs a segment with the parent its
  // joint names.
  std::vector<JointLink> links;
  for (auto [entity, segment, joint] : segments) links.push_back({joint.parent, entity});
  for (const Entity root : gone) {
    const std::unordered_set<Entity> attached = segments_hanging_from(root, links);
    if (attached.empty()) continue;
    for (auto [entity, segment, joint] : segments) {
      if (!attached.contains(entity)) continue;
      const MobSegmentData& data = segment_data(*segment_data_resource, segment.read().mob_segment_type);
      if (data.disconnected_behaviors) segment->behaviors = *data.disconnected_behaviors;
    }
  }
}

}  // namespace zephyrion::spawnable::mob::mob_segment
