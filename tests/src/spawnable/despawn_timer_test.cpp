// despawn_timer_system: a finished timer removes its entity with its children.
#include <chrono>

#include <gtest/gtest.h>

#include "engine/app/app.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "src/spawnable/despawn_timer.hpp"

namespace {

using engine::ecs::Entity;
using engine::time::Timer;
using engine::time::TimerMode;
using zephyrion_interface::spawnable::DespawnTimerComponent;

// The clock is manual, so each update adds a fixed 400 ms and the result does not depend on how
// fast the machine runs. Four updates add at most 1.6 s, well short of the 5 s timer.
TEST(DespawnTimer, AFinishedTimerRemovesItsEntityAndChildren) {
  engine::app::App app;
  app.insert_resource(engine::time::TimeUpdateStrategy::manual(std::chrono::milliseconds(400)));
  app.add_systems(engine::app::Update, zephyrion::spawnable::despawn_timer_system);
  engine::ecs::World& world = app.world();
  const Entity short_lived = world.spawn(DespawnTimerComponent{Timer::from_seconds(1.0, TimerMode::Once)});
  const Entity child = world.spawn_empty();
  // The child has no timer of its own, so only the removal of its parent can take it away.
  engine::ecs::set_parent(world, child, short_lived);
  const Entity long_lived = world.spawn(DespawnTimerComponent{Timer::from_seconds(5.0, TimerMode::Once)});

  // 0.4 s per frame (the very first frame may count zero): at most 0.8 s
  // after two frames, at least 1.2 s after four.
  for (int frame = 0; frame < 2; ++frame) {
    app.update();
    ASSERT_TRUE(world.alive(short_lived)) << frame;
  }
  app.update();
  app.update();
  EXPECT_FALSE(world.alive(short_lived));
  EXPECT_FALSE(world.alive(child));
  EXPECT_TRUE(world.alive(long_lived));
}

TEST(DespawnTimer, TickReportsOnlyTheFrameThatFinishes) {
  // The three ticks of 300 ms reach 300, 600 and 900 ms against a limit of 500. Only the second
  // crosses it; the third finds the timer already finished and must report false, so a caller sees
  // the end once.
  DespawnTimerComponent timer{Timer::from_seconds(0.5, TimerMode::Once)};
  using std::chrono::milliseconds;
  EXPECT_FALSE(zephyrion_interface::spawnable::tick_despawn_timer(timer, milliseconds(300)));
  EXPECT_TRUE(zephyrion_interface::spawnable::tick_despawn_timer(timer, milliseconds(300)));
  EXPECT_FALSE(zephyrion_interface::spawnable::tick_despawn_timer(timer, milliseconds(300)));
}

}  // namespace
