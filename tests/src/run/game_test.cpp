// The run with the arena and physics: enemies that fall through the bottom
// gate wear the level's defense down until the run ends in GameOver.

#include <gtest/gtest.h>

#include "engine/physics/plugin.hpp"
#include "engine/transform/transform.hpp"
#include "src/arena/arena.hpp"
#include "tests/src/run/run_app.hpp"

namespace zephyrion::run::test {
namespace {

namespace ecs = engine::ecs;
namespace physics = engine::physics;
namespace sp = zephyrion_interface::spawnable;
using namespace std::chrono_literals;
using zephyrion_interface::states::AppStates;

// Each enemy deals 12 against the 30 given to level_of: two make 24, which is not enough, and
// three make 36. The run therefore needs all three, and the overshoot of 6 must leave the defense
// at 0.
TEST(RunInTheArena, EnemiesThroughTheGateEndTheRunInGameOver) {
  RunApp run;  // 100 ms frames: about six physics steps each
  auto& app = run.app();
  app.insert_resource(zephyrion_interface::game::GameParametersResource{.sprite_scale = 3.0f});
  app.add_event<sp::SpawnEffectEvent>();
  // Chaining the sets fixes the order in which their systems run on entering Game, so this has to
  // be in place before run.start.
  app.configure_sets(ecs::OnEnter(AppStates::Game),
                     ecs::chain_sets(GameEnterSet::Initialize, GameEnterSet::BuildLevel, GameEnterSet::SpawnPlayer,
                                     GameEnterSet::BuildUi));
  app.add_plugins(physics::PhysicsPlugin{});
  app.add_plugins(arena::ArenaPlugin{});
  run.start({level_of({phase(zephyrion_interface::run::BreakPhase{once(1000s)})}, 30)});

  const sp::MobType pawn(sp::EnemyMobType::Pawn);
  // The enemies start 200 apart, far wider than their colliders, so they fall side by side without
  // touching.
  for (float x : {-200.0f, 0.0f, 200.0f}) {
    spawnable::mob::MobComponent enemy;
    enemy.mob_type = pawn;
    enemy.defense_interaction = sp::DefenseInteraction::damage(12);
    const ecs::Entity e = run.world().spawn(
        engine::transform::Transform::from_xyz(x, 300.0f, 0.0f), physics::RigidBody::dynamic(),
        physics::Collider::cuboid(10.0f, 10.0f), physics::CollisionGroups{0x41u, 0xFFFFFFFDu},
        physics::ActiveEvents{}, physics::Velocity{{0.0f, -400.0f}, 0.0f});
    run.world().insert(e, sp::SpawnableComponent{.spawnable_type = pawn});
    run.world().insert(e, std::move(enemy));
  }
  // At 100 ms a frame, 100 frames are 10 seconds, far less than the 1000 s break, so the level
  // cannot end by finishing its phase.
  EXPECT_TRUE(run.headless().frames_until([&] { return run.app_state() == AppStates::GameOver; }, 100));
  // The level must still be present in GameOver, and this guards the dereference below.
  ASSERT_TRUE(run.progress().current_level.has_value());
  EXPECT_EQ(run.progress().current_level->objective->defense().defense, 0u);
}

}  // namespace
}  // namespace zephyrion::run::test
