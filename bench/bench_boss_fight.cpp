// A boss fight stepped headless: game logic plus physics per frame.
//
// The heaviest boss of the data (the Mecha-Saucetron: most mass, with its
// seven jointed segments) follows its behaviour sequence while 20 escorts
// sink, strafe and brake around it and 300 shots cross the arena. Shots are
// bare moving sensor bodies with a spawnable component (their own firing and
// hit systems belong to the weapons module and are not part of this
// measure). Each iteration is one frame of 1/64 s: every mob, segment,
// movement and sequence system of the spawnable plugin, then one physics step.
// 600 frames are measured (about 9.4 s of play).
//
// links: zephyrion_spawnable zephyrion_loot engine
#include <chrono>
#include <cstdint>

#include <benchmark/benchmark.h>

#include "engine/app/app.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/physics/plugin.hpp"
#include "engine/random/random.hpp"
#include "engine/transform/transform.hpp"
#include "engine/time/time.hpp"
#include "engine/assets/assets.hpp"
#include "engine/render/atlas.hpp"
#include "src/assets/consumable.hpp"
#include "src/assets/effect.hpp"
#include "src/assets/item.hpp"
#include "src/assets/mob.hpp"
#include "src/assets/projectile.hpp"
#include "src/assets/ui.hpp"
#include "src/loot/plugin.hpp"
#include "src/sets.hpp"
#include "src/spawnable/plugin.hpp"
#include "zephyrion_interface/src/animation.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/collision.hpp"
#include "zephyrion_interface/src/game.hpp"
#include "zephyrion_interface/src/game_parameters.hpp"
#include "zephyrion_interface/src/health.hpp"
#include "zephyrion_interface/src/spawnable.hpp"
#include "zephyrion_interface/src/spawnable/consumable.hpp"
#include "zephyrion_interface/src/spawnable/effect.hpp"
#include "zephyrion_interface/src/spawnable/item.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace {

namespace ecs = engine::ecs;
namespace physics = engine::physics;
namespace sp = zephyrion_interface::spawnable;

constexpr int kEscorts = 20;
constexpr int kShots = 300;
constexpr int kFrames = 600;

void build_fight(engine::app::App& app) {
  using zephyrion_interface::states::AppStates;
  using zephyrion_interface::states::GameStates;
  app.insert_resource(engine::time::TimeUpdateStrategy::manual(std::chrono::nanoseconds(15'625'000)));
  app.init_state(AppStates::Game);
  app.init_state(GameStates::Playing);
  zephyrion_interface::game::GameParametersResource parameters;
  parameters.sprite_scale = 3.0f;
  parameters.stop_threshold = 0.1f;
  app.insert_resource(parameters);
  app.insert_resource(zephyrion_interface::game::GameOptions{});
  // Empty sprite sheets: nothing is drawn.
  app.init_resource<engine::assets::Assets<engine::render::Image>>();
  app.init_resource<engine::assets::Assets<engine::render::AtlasLayout>>();
  app.insert_resource(zephyrion::assets::MobAssets{});
  app.insert_resource(zephyrion::assets::EffectAssets{});
  app.insert_resource(zephyrion::assets::ItemAssets{});
  app.insert_resource(zephyrion::assets::ConsumableAssets{});
  app.insert_resource(zephyrion::assets::ProjectileAssets{});
  app.insert_resource(zephyrion::assets::UiAssets{});
  app.configure_sets(engine::app::Update,
                     ecs::chain_sets(zephyrion::GameUpdateSet::Level, zephyrion::GameUpdateSet::Spawn,
                                     zephyrion::GameUpdateSet::NextLevel, zephyrion::GameUpdateSet::UpdateUi,
                                     zephyrion::GameUpdateSet::SetTargetBehavior,
                                     zephyrion::GameUpdateSet::ContactCollision,
                                     zephyrion::GameUpdateSet::IntersectionCollision,
                                     zephyrion::GameUpdateSet::ExecuteBehavior,
                                     zephyrion::GameUpdateSet::ApplyDisconnectedBehaviors,
                                     zephyrion::GameUpdateSet::Movement, zephyrion::GameUpdateSet::Abilities,
                                     zephyrion::GameUpdateSet::ChangeState, zephyrion::GameUpdateSet::Cleanup));
  app.add_event<zephyrion_interface::animation::AnimationCompletedEvent>();
  app.add_event<zephyrion_interface::collision::SortedCollisionEvent>();
  app.add_event<zephyrion_interface::health::DamageDealtEvent>();
  app.add_event<sp::SpawnEffectEvent>();
  app.add_event<zephyrion_interface::audio::PlaySoundEffectEvent>();
  app.add_event<sp::SpawnConsumableEvent>();
  app.add_event<sp::SpawnItemEvent>();
  app.add_plugins(physics::PhysicsPlugin{});
  app.add_plugins(zephyrion::loot::LootPlugin{});
  app.add_plugins(zephyrion::spawnable::SpawnablePlugin{});

  ecs::World& world = app.world();
  auto& requests = world.resource_mut<ecs::Events<sp::SpawnMobEvent>>();
  requests.send({sp::EnemyMobType::MechaSaucetron, {0.0f, 250.0f}, {}, true});
  const sp::MobType escorts[] = {sp::EnemyMobType::Pawn, sp::EnemyMobType::Drone, sp::EnemyMobType::StraferRight,
                                 sp::EnemyMobType::StraferLeft, sp::EnemyMobType::MissileLauncher};
  for (int i = 0; i < kEscorts; ++i) {
    const float x = -450.0f + 45.0f * static_cast<float>(i);
    requests.send({escorts[i % 5], {x, 420.0f + 30.0f * static_cast<float>(i % 3)}, {}, false});
  }

  engine::random::Rng rng(7);
  for (int i = 0; i < kShots; ++i) {
    sp::SpawnableComponent shot;
    shot.spawnable_type = sp::SpawnableType{sp::ProjectileType::blast(sp::Faction::Ally)};
    shot.behaviors = {sp::behavior::MoveForward{}};
    shot.speed = {600.0f, 600.0f};
    const float x = engine::random::range(rng, -480.0f, 480.0f);
    const float y = engine::random::range(rng, -500.0f, 300.0f);
    world.spawn(std::move(shot), engine::transform::Transform::from_xyz(x, y, 3.0f), physics::RigidBody::dynamic(),
                physics::Collider::cuboid(2.0f, 4.0f), physics::Sensor{}, physics::ActiveEvents{true},
                physics::Velocity{{0.0f, 500.0f}, 0.0f});
  }
}

void BM_BossFight(benchmark::State& state) {
  engine::app::App app;
  build_fight(app);
  app.update();  // spawns the fight
  for (auto _ : state) app.update();
  std::size_t entities = app.world().entity_count();
  state.counters["entities_at_end"] = static_cast<double>(entities);
}
BENCHMARK(BM_BossFight)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
