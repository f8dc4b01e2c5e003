/*
 * Builds a small game world that mob tests drive one frame at a time. The constructor puts the
 * world into the playing state, registers a collector for each event type of interest, orders the
 * gameplay sets, adds the spawnables and runs one frame. From then on a test writes requests or
 * contacts into the event queues, and nothing reacts until frame() runs the systems. The
 * collectors run in Last and copy what was sent into Collected resources, which sent() reads and
 * forget() empties.
 */
#include "tests/src/spawnable/mob_fixture.hpp"

#include <algorithm>

#include "engine/physics/plugin.hpp"
#include "engine/transform/transform.hpp"
#include "src/sets.hpp"
#include "src/spawnable/mob/events.hpp"
#include "src/spawnable/mob/mob_component.hpp"
#include "src/spawnable/mob/mob_segment/mob_segment_component.hpp"
#include "tests/support/spawnables.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/game_parameters.hpp"
#include "zephyrion_interface/src/health.hpp"
#include "zephyrion_interface/src/player.hpp"
#include "zephyrion_interface/src/spawnable/consumable.hpp"
#include "zephyrion_interface/src/spawnable/effect.hpp"
#include "zephyrion_interface/src/spawnable/item.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::spawnable::testing {

namespace sp = zephyrion_interface::spawnable;
namespace ecs = engine::ecs;

// Registers the event type, an empty store for it, and a system that appends each event to the
// store. sent() and forget() look the store up without a check, so they may be used just for types
// collected in the constructor.
template <class E>
void MobFixture::collect() {
  app().add_event<E>();
  app().init_resource<Collected<E>>();
  app().add_systems(engine::app::Last,
                    ecs::system(
                        [](ecs::EventReader<E> reader, ecs::ResMut<Collected<E>> out) {
                          reader.for_each([&](const E& e) { out->events.push_back(e); });
                        },
                        "collect_events"));
}

MobFixture::MobFixture(bool physics, std::chrono::nanoseconds step) : headless_(step) {
  using zephyrion_interface::states::AppStates;
  using zephyrion_interface::states::GameStates;
  app().init_state(AppStates::Game);
  app().init_state(GameStates::Playing);
  zephyrion_interface::game::GameParametersResource parameters;
  parameters.sprite_scale = 3.0f;
  parameters.stop_threshold = 0.1f;
  app().insert_resource(parameters);
  // Left out by default, so positions and joint motors can be checked as the gameplay systems
  // wrote them, with no solver acting on them.
  if (physics) app().add_plugins(engine::physics::PhysicsPlugin{});
  collect<zephyrion_interface::collision::SortedCollisionEvent>();
  collect<zephyrion_interface::health::DamageDealtEvent>();
  collect<sp::SpawnEffectEvent>();
  collect<zephyrion_interface::audio::PlaySoundEffectEvent>();
  collect<sp::SpawnConsumableEvent>();
  collect<sp::SpawnItemEvent>();
  // The game's order of the gameplay sets, as the states plugin chains them.
  app().configure_sets(engine::app::Update,
                       ecs::chain_sets(GameUpdateSet::Level, GameUpdateSet::Spawn, GameUpdateSet::NextLevel,
                                       GameUpdateSet::UpdateUi, GameUpdateSet::SetTargetBehavior,
                                       GameUpdateSet::ContactCollision, GameUpdateSet::IntersectionCollision,
                                       GameUpdateSet::ExecuteBehavior, GameUpdateSet::ApplyDisconnectedBehaviors,
                                       GameUpdateSet::Movement, GameUpdateSet::Abilities, GameUpdateSet::ChangeState,
                                       GameUpdateSet::Cleanup));
  zephyrion::testing::add_spawnables(app());
  collect<sp::SpawnMobEvent>();
  collect<sp::MobDestroyedEvent>();
  collect<sp::MobSegmentDestroyedEvent>();
  collect<mob::BossesDestroyedEvent>();
  frame();  // enters the game
}

// Puts a contact straight into the queue, so no bodies have to touch. The entities and damage
// numbers are whatever the test writes, even a null entity.
void MobFixture::send_collision(const zephyrion_interface::collision::SortedCollisionEvent& event) {
  world().resource_mut<ecs::Events<zephyrion_interface::collision::SortedCollisionEvent>>().send(event);
}

void MobFixture::send(const sp::SpawnMobEvent& event) {
  world().resource_mut<ecs::Events<sp::SpawnMobEvent>>().send(event);
}

// The ship gets no health component here, so tests read its damage from DamageDealtEvent.
ecs::Entity MobFixture::spawn_player(glm::vec2 position, float reach, float pull, float incoming_damage) {
  return world().spawn(zephyrion_interface::player::PlayerComponent{},
                       zephyrion_interface::player::PlayerAttractionComponent{reach, pull},
                       zephyrion_interface::player::PlayerIncomingDamageComponent{incoming_damage},
                       engine::transform::Transform::from_xyz(position.x, position.y, 0.0f));
}

ecs::Entity MobFixture::spawn_pickup(glm::vec2 position) {
  sp::SpawnableComponent spawnable;
  spawnable.spawnable_type = sp::SpawnableType{sp::ConsumableType::Money1};
  spawnable.behaviors = {sp::behavior::AttractToPlayer{}};
  return world().spawn(std::move(spawnable), sp::AttractToClosestPlayerComponent{}, engine::physics::Velocity{},
                       engine::transform::Transform::from_xyz(position.x, position.y, 0.0f));
}

// Finds the new mob by comparing the mobs before and after one frame. That frame runs all the
// systems, so requests already queued are served too and the events of the spawn end up in sent().
ecs::Entity MobFixture::spawn_mob(sp::MobType kind, glm::vec2 position, bool boss, glm::quat rotation) {
  const auto mobs = [&] {
    std::vector<ecs::Entity> out;
    ecs::Query<ecs::Entity, ecs::With<mob::MobComponent>> q(world(), 0, world().change_tick());
    for (ecs::Entity e : q) out.push_back(e);
    return out;
  };
  const std::vector<ecs::Entity> before = mobs();
  send({kind, position, rotation, boss});
  frame();
  for (ecs::Entity e : mobs()) {
    if (std::find(before.begin(), before.end(), e) == before.end()) return e;
  }
  // A non-fatal failure: the test goes on with a null entity.
  ADD_FAILURE() << "no mob was spawned";
  return ecs::Entity{};
}

// Covers the segments of all mobs in the world. A test with several mobs notes the size before a
// spawn and reads on from there.
std::vector<ecs::Entity> MobFixture::segments() {
  std::vector<ecs::Entity> out;
  ecs::Query<ecs::Entity, ecs::With<mob::mob_segment::MobSegmentComponent>> q(world(), 0, world().change_tick());
  for (ecs::Entity e : q) out.push_back(e);
  return out;
}

// Must name the same types as the collect calls in the constructor. It clears the collected
// copies, not the queues, so an event sent but not yet collected still turns up after the next
// frame.
void MobFixture::forget_all() {
  forget<zephyrion_interface::collision::SortedCollisionEvent>();
  forget<zephyrion_interface::health::DamageDealtEvent>();
  forget<sp::SpawnEffectEvent>();
  forget<zephyrion_interface::audio::PlaySoundEffectEvent>();
  forget<sp::SpawnConsumableEvent>();
  forget<sp::SpawnItemEvent>();
  forget<sp::SpawnMobEvent>();
  forget<sp::MobDestroyedEvent>();
  forget<sp::MobSegmentDestroyedEvent>();
  forget<mob::BossesDestroyedEvent>();
}

}  // namespace zephyrion::spawnable::testing
