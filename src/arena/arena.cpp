/*
 * Builds the walls, the despawn gate and the glow effects on entering the game, then removes
 * spawnables that touch the gate during play. Both kinds of wall go through one helper, so they
 * differ only in name, place, size and collision groups. Side walls and a top wall close three
 * sides, while the bottom is left to the gate below the lower pass barrier. An overlap there
 * arrives as a collision event, which the update system turns into a despawn and, where a defense
 * interaction is set, a gate event.
 */
#include "src/arena/arena.hpp"

#include <glm/gtc/quaternion.hpp>

#include "engine/transform/transform.hpp"
#include "src/sets.hpp"
#include "zephyrion_interface/src/name.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::arena {

namespace physics = engine::physics;
namespace sp = zephyrion_interface::spawnable;
using engine::ecs::Entity;
using zephyrion_interface::Name;
using zephyrion_interface::objective::ArenaBarrierComponent;
using zephyrion_interface::objective::MobReachedBottomGateEvent;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameCleanup;
using zephyrion_interface::states::GameStates;

namespace {

// Equals the distance between the side wall centres, 500 - (-500), so a pass barrier reaches into
// both walls and leaves no gap. Change it together with those x positions.
constexpr float kPassBarrierWidth = 1000.0f;
constexpr float kBarrierThickness = 30.0f;

// `size` is the full extent, but the collider takes half extents: 1000 x 30 becomes cuboid(500,
// 15) centred on `position`.
void spawn_wall(engine::ecs::Commands& commands, const char* name, glm::vec2 position, glm::vec2 size,
                physics::CollisionGroups groups) {
  commands.spawn(Name{name}, engine::transform::Transform::from_xyz(position.x, position.y, 0.0f),
                 physics::RigidBody::fixed(), physics::Collider::cuboid(size.x / 2.0f, size.y / 2.0f), groups,
                 physics::Restitution{1.0f, physics::CombineRule::Average},
                 physics::Friction{0.0f, physics::CombineRule::Average}, physics::ActiveEvents{},
                 ArenaBarrierComponent{}, GameCleanup{});
}

sp::SpawnEffectEvent glow(glm::vec3 translation, glm::quat rotation, glm::vec3 scale) {
  return sp::SpawnEffectEvent{
      .effect_type = sp::EffectType(sp::EffectType::Variant::BarrierGlow),
      .transform = engine::transform::Transform{translation, rotation, scale},
      .initial_motion = {},
      .text = std::nullopt,
  };
}

}  // namespace

void spawn_barrier(engine::ecs::Commands& commands, glm::vec2 position, glm::vec2 size) {
  spawn_wall(commands, "Barrier", position, size, physics::CollisionGroups{});
}

void spawn_spawnables_pass_barrier(engine::ecs::Commands& commands, float y) {
  // The filter has every bit set except bit 0, so a collider that is only in group 0x1 is masked
  // out (0x1 & 0xFFFFFFFE = 0), while one in group 0x2 is kept.
  spawn_wall(commands, "Spawnables-Pass Barrier", {0.0f, y}, {kPassBarrierWidth, kBarrierThickness},
             physics::CollisionGroups{.memberships = 0x2u, .filter = 0xFFFFFFFEu});
}

void spawn_barriers_system(engine::ecs::Commands commands, engine::ecs::EventWriter<sp::SpawnEffectEvent> effects,
                           engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters) {
  spawn_spawnables_pass_barrier(commands, 360.0f);
  spawn_spawnables_pass_barrier(commands, -360.0f);
  // Reaches from y = -5000 to 5000, past the top wall at 2250 and the gate at -600, so the sides
  // have no open end near either.
  spawn_barrier(commands, {500.0f, 0.0f}, {kBarrierThickness, 10000.0f});
  spawn_barrier(commands, {-500.0f, 0.0f}, {kBarrierThickness, 10000.0f});
  spawn_barrier(commands, {0.0f, 2250.0f}, {3000.0f, kBarrierThickness});

  const float s = parameters->sprite_scale;
  const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
  // cos 45° = sin 45° = 0.7071, a 90 degree turn about z. The x scale of 7.3 then runs along y, up
  // the side wall, and `s` lies across it.
  const glm::quat quarter_turn(0.70710677f, 0.0f, 0.0f, 0.70710677f);  // w, x, y, z
  effects.send(glow({0.0f, -355.0f, 1.0f}, none, {10.0f, s, 1.0f}));
  effects.send(glow({0.0f, 355.0f, 1.0f}, none, {10.0f, s, 1.0f}));
  effects.send(glow({495.0f, 0.0f, 1.0f}, quarter_turn, {7.3f, s, 1.0f}));
  effects.send(glow({-495.0f, 0.0f, 1.0f}, quarter_turn, {7.3f, s, 1.0f}));
}

void spawn_despawn_gates_system(engine::ecs::Commands commands) {
  // Covers x from -500 to 500 and y from -625 to -575, the whole width between the side walls, so
  // nothing falls past beside it.
  commands.spawn(Name{"Despawn Gate"}, engine::transform::Transform::from_xyz(0.0f, -600.0f, 0.0f),
                 physics::Collider::cuboid(500.0f, 25.0f), physics::Sensor{}, DespawnGateComponent{}, GameCleanup{});
}

void despawn_gates_system(
    engine::ecs::Commands commands, engine::ecs::EventReader<physics::EntityCollisionEvent> collisions,
    engine::ecs::Query<Entity, engine::ecs::With<DespawnGateComponent>> gates,
    engine::ecs::Query<Entity, engine::ecs::With<sp::SpawnableComponent>> spawnables,
    engine::ecs::Query<const spawnable::mob::MobComponent&> mobs,
    engine::ecs::Query<const spawnable::mob::mob_segment::MobSegmentComponent&> segments,
    engine::ecs::EventWriter<MobReachedBottomGateEvent> reached_gate) {
  collisions.for_each([&](const physics::EntityCollisionEvent& event) {
    // Only the start of an overlap counts: acting on the end as well would handle one crossing
    // twice.
    if (!event.started() || !event.sensor || event.removed) return;
    Entity other;
    // The gate may be either member of the pair, so both are tried; a pair without a gate is
    // dropped.
    if (gates.get(event.first)) {
      other = event.second;
    } else if (gates.get(event.second)) {
      other = event.first;
    } else {
      return;
    }
    if (!spawnables.get(other)) return;
    // The despawn is only queued here, so the component lookups below still find the entity's
    // data.
    commands.entity(other).despawn_recursive();
    // The mob test comes first, so an entity is reported as a mob or as a segment, never both, and
    // the event has exactly one of its two type fields set. Without a defense interaction the
    // entity goes unreported.
    if (const auto* mob = mobs.get(other)) {
      if (mob->defense_interaction) {
        reached_gate.send(MobReachedBottomGateEvent{mob->mob_type, std::nullopt, *mob->defense_interaction});
      }
    } else if (const auto* segment = segments.get(other)) {
      if (segment->defense_interaction) {
        reached_gate.send(
            MobReachedBottomGateEvent{std::nullopt, segment->mob_segment_type, *segment->defense_interaction});
      }
    }
  });
}

void ArenaPlugin::build(engine::app::App& app) const {
  using engine::ecs::in_state;
  using engine::ecs::system;
  app.add_event<MobReachedBottomGateEvent>();
  app.add_systems(engine::ecs::OnEnter(AppStates::Game),
                  system(spawn_barriers_system, "spawn_barriers_system").in_set(GameEnterSet::BuildLevel));
  app.add_systems(engine::ecs::OnEnter(AppStates::Game),
                  system(spawn_despawn_gates_system, "spawn_despawn_gates_system").in_set(GameEnterSet::BuildLevel));
  // Both states must hold, so gate events are not handled while the game is in another state than
  // Playing.
  app.add_systems(engine::app::Update, system(despawn_gates_system, "despawn_gates_system")
                                           .run_if(in_state(AppStates::Game) && in_state(GameStates::Playing)));
}

}  // namespace zephyrion::arena
