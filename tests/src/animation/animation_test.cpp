/*
 * Tests sprite animation on two levels. The step function is first run on bare values, where each
 * step's frame, completion flag and final direction can be compared with a table. The system is
 * then run inside an app whose clock advances by a fixed amount per update, with a recorder
 * collecting completion events. The app is updated once while it is being built, so expected
 * frames in the system tests start from the state after that first update.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/assets/assets.hpp"
#include "src/animation/animation.hpp"
#include "zephyrion_interface/src/states.hpp"

using namespace zephyrion::animation;
using engine::render::AtlasLayout;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;

namespace {

const AnimationDirection kNone = AnimationDirection::none();
const AnimationDirection kForward = AnimationDirection::forward();
const AnimationDirection kPingForward = AnimationDirection::ping_pong_towards(PingPongDirection::Forward);
const AnimationDirection kPingBackward = AnimationDirection::ping_pong_towards(PingPongDirection::Backward);

// ---------------------------------------------------------------- one step

TEST(AnimationStep, SequencesOfEveryMode) {
  // The length of shown decides how many steps a case takes, and completed must have the same
  // length.
  struct Case {
    const char* what;
    AnimationDirection direction;
    std::size_t start;
    std::size_t frames;
    std::vector<std::size_t> shown;       // frame after each step
    std::vector<bool> completed;          // event after each step
    AnimationDirection final_direction;
  };
  // Forward play reports completion on the wrap, not on reaching the last frame: from 0 with four
  // frames the index goes 1, 2, 3, then 0 with the event. Ping-pong never completes. It flips
  // direction as soon as it lands on an end, so 1, 2, 3 already finishes Backward. Starting on an
  // end while facing outwards costs one step that only turns. With no frames at all, index and
  // direction stay as they are.
  const Case cases[] = {
      {"forward, four frames", kForward, 0, 4, {1, 2, 3, 0, 1}, {false, false, false, true, false}, kForward},
      {"forward, one frame", kForward, 0, 1, {0, 0, 0}, {true, true, true}, kForward},
      {"ping-pong, four frames", kPingForward, 0, 4, {1, 2, 3, 2, 1, 0, 1, 2},
       {false, false, false, false, false, false, false, false}, kPingForward},
      {"ping-pong ending on the last frame", kPingForward, 0, 4, {1, 2, 3}, {false, false, false}, kPingBackward},
      {"ping-pong backward on frame 0 turns without moving", kPingBackward, 0, 4, {0, 1}, {false, false},
       kPingForward},
      {"ping-pong forward on the last frame turns without moving", kPingForward, 3, 4, {3, 2}, {false, false},
       kPingBackward},
      {"ping-pong, one frame, first step", kPingForward, 0, 1, {0}, {false}, kPingBackward},
      {"ping-pong, one frame, two steps", kPingForward, 0, 1, {0, 0}, {false, false}, kPingForward},
      {"none", kNone, 2, 4, {2, 2, 2}, {false, false, false}, kNone},
      {"forward, no frames", kForward, 0, 0, {0, 0}, {false, false}, kForward},
      {"ping-pong, no frames", kPingForward, 0, 0, {0}, {false}, kPingForward},
  };
  for (const auto& c : cases) {
    AnimationDirection direction = c.direction;
    std::size_t index = c.start;
    std::vector<std::size_t> shown;
    std::vector<bool> completed;
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      // The step changes direction and index in place and returns whether a pass was completed, so
      // the index is recorded after the call.
      completed.push_back(step_animation(direction, index, c.frames));
      shown.push_back(index);
    }
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_EQ(completed, c.completed) << c.what;
    EXPECT_EQ(direction, c.final_direction) << c.what;
  }
}

TEST(AnimationComponent, BuiltFromTheDataRecord) {
  const auto c = AnimationComponent::from_data(AnimationData{kPingForward, 0.15f});
  EXPECT_EQ(c.direction, kPingForward);
  EXPECT_EQ(c.timer.mode(), engine::time::TimerMode::Repeating);
  // Compared with a tolerance because 0.15f is not exactly 0.15 and the timer stores a converted
  // duration.
  EXPECT_NEAR(engine::time::to_seconds(c.timer.duration()), 0.15, 1e-6);
  EXPECT_EQ(c.timer.elapsed(), engine::time::Duration::zero());
  // A duration that is no usable number steps every frame.
  EXPECT_EQ(AnimationComponent::make(-1.0f, kForward).timer.duration(), engine::time::Duration::zero());
  // NaN needs its own check: it compares false with everything, so a test for negative values
  // alone would let it through.
  EXPECT_EQ(AnimationComponent::make(std::numeric_limits<float>::quiet_NaN(), kForward).timer.duration(),
            engine::time::Duration::zero());
}

// ---------------------------------------------------------------- the system

struct Completed {
  // Keeps the entities of completion events beyond the frame in which they were sent, so a test
  // can count them after many updates.
  std::vector<engine::ecs::Entity> entities;
};

// An app in Game / Playing whose every frame lasts `frame_ms`.
struct Rig {
  engine::app::App app;
  engine::ecs::Entity entity;

  Rig(int frames, float frame_duration, AnimationDirection direction, int frame_ms) {
    app.init_state(AppStates::Game);
    app.init_state(GameStates::Playing);
    app.init_resource<engine::assets::Assets<AtlasLayout>>();
    // Manual time makes each update advance the clock by exactly frame_ms, whatever the real time
    // taken, so the expected frames can be worked out by hand.
    app.insert_resource(engine::time::TimeUpdateStrategy::manual(std::chrono::milliseconds(frame_ms)));
    app.insert_resource(Completed{});
    app.add_plugins(SpriteAnimationPlugin{});
    // Recording in Last picks up events sent by the animation earlier in the same frame.
    app.add_systems(engine::app::Last, [](engine::ecs::EventReader<AnimationCompletedEvent> events,
                                          engine::ecs::ResMut<Completed> completed) {
      for (const auto& e : events.read()) completed->entities.push_back(e.entity);
    });
    // One row of `frames` cells, so the layout's cell count is the number of animation frames.
    auto layout = app.world().resource_mut<engine::assets::Assets<AtlasLayout>>().add(
        AtlasLayout::from_grid({8, 8}, frames, 1));
    entity = app.world().spawn(AnimationComponent::make(frame_duration, direction),
                               engine::render::TextureAtlas{layout, 0});
    app.update();  // the first frame already animates (Game, Playing)
  }
  std::size_t index() { return app.world().get<engine::render::TextureAtlas>(entity).index; }
  std::size_t events() { return app.world().resource<Completed>().entities.size(); }
  // Only queues the new state. The transition happens during the next update, so callers must
  // update before checking its effect.
  template <typename S>
  void go(S s) {
    app.world().resource_mut<engine::ecs::NextState<S>>().set(s);
  }
};

TEST(AnimateSpriteSystem, OneFramePerPeriodAndCompletionEvents) {
  // The constructor's update leaves the timer at 50 ms. The first loop update reaches 100 ms and
  // shows frame 1, the third reaches 200 ms and shows frame 2, and the seventh reaches 400 ms,
  // wrapping to 0 with the single event.
  Rig rig(4, 0.1f, kForward, 50);  // two frames per period
  std::vector<std::size_t> shown;
  for (int i = 0; i < 8; ++i) {
    rig.app.update();
    shown.push_back(rig.index());
  }
  EXPECT_EQ(shown, (std::vector<std::size_t>{1, 1, 2, 2, 3, 3, 0, 0}));
  ASSERT_EQ(rig.events(), 1u);
  EXPECT_EQ(rig.app.world().resource<Completed>().entities[0], rig.entity);
}

TEST(AnimateSpriteSystem, LongFrameMovesOneFrameOnlyAndZeroDurationStepsEveryFrame) {
  // Each update spans 300 ms, or three periods of 100 ms, yet the sprite may advance by one frame
  // only.
  Rig slow(4, 0.1f, kForward, 300);  // three periods per frame
  EXPECT_EQ(slow.index(), 1u);
  slow.app.update();
  EXPECT_EQ(slow.index(), 2u);

  // The constructor already moved to frame 1, so four more updates give 2, 0, 1, 2 with one wrap
  // and therefore one event.
  Rig zero(3, 0.0f, kForward, 16);
  EXPECT_EQ(zero.index(), 1u);
  std::vector<std::size_t> shown;
  for (int i = 0; i < 4; ++i) {
    zero.app.update();
    shown.push_back(zero.index());
  }
  EXPECT_EQ(shown, (std::vector<std::size_t>{2, 0, 1, 2}));
  EXPECT_EQ(zero.events(), 1u);
}

TEST(AnimateSpriteSystem, PingPongWritesItsTurnBack) {
  Rig rig(3, 0.0f, kPingForward, 16);
  EXPECT_EQ(rig.index(), 1u);
  std::vector<std::size_t> shown;
  for (int i = 0; i < 4; ++i) {
    rig.app.update();
    shown.push_back(rig.index());
  }
  EXPECT_EQ(shown, (std::vector<std::size_t>{2, 1, 0, 1}));
  // The frames so far were 1, 2, 1, 0, 1, so the last turn was at 0 and the stored direction is
  // Forward. The next update lands on 2 and must store Backward. If the turn were not written back
  // to the component, the sprite could not reverse.
  EXPECT_EQ(rig.app.world().get<AnimationComponent>(rig.entity).direction, kPingForward);
  rig.app.update();
  EXPECT_EQ(rig.app.world().get<AnimationComponent>(rig.entity).direction, kPingBackward);
  EXPECT_EQ(rig.events(), 0u);
}

TEST(AnimateSpriteSystem, PausedPlayFreezesAndResumesMidPeriod) {
  Rig rig(4, 0.1f, kForward, 60);  // 60 ms into the first period
  EXPECT_EQ(rig.index(), 0u);
  const auto elapsed = rig.app.world().get<AnimationComponent>(rig.entity).timer.elapsed();
  rig.go(GameStates::Paused);
  // Five running updates would add 300 ms, so an unchanged timer proves that the pause stops time
  // for the animation and not just the frame change.
  for (int i = 0; i < 5; ++i) rig.app.update();
  EXPECT_EQ(rig.index(), 0u);
  EXPECT_EQ(rig.app.world().get<AnimationComponent>(rig.entity).timer.elapsed(), elapsed);
  rig.go(GameStates::Playing);
  rig.app.update();  // 120 ms: one period done
  EXPECT_EQ(rig.index(), 1u);
}

TEST(AnimateSpriteSystem, RunsInTheMainMenuAndNowhereElse) {
  struct Case {
    AppStates state;
    bool animates;
  };
  const Case cases[] = {
      {AppStates::MainMenu, true},         {AppStates::LoadingAssets, false}, {AppStates::CharacterSelection, false},
      {AppStates::InitializeRun, false},   {AppStates::GameOver, false},      {AppStates::Victory, false},
  };
  for (const auto& c : cases) {
    Rig rig(4, 0.0f, kForward, 16);
    rig.go(c.state);
    rig.app.update();  // the transition frame already runs Update in the new state
    // Taken after the transition frame, so steps made while still in Game do not count.
    const std::size_t before = rig.index();
    // Three steps through four frames cannot end on the starting frame. Four would wrap round and
    // look like no movement.
    for (int i = 0; i < 3; ++i) rig.app.update();
    EXPECT_EQ(rig.index() != before, c.animates) << zephyrion_interface::states::to_string(c.state);
  }
}

TEST(AnimateSpriteSystem, EntityWithoutALoadedLayoutIsLeftAlone) {
  Rig rig(8, 0.0f, kForward, 16);
  // The orphan's atlas holds an empty layout handle, so there is no frame count to step through.
  const auto orphan = rig.app.world().spawn(AnimationComponent::make(0.0f, kForward),
                                            engine::render::TextureAtlas{{}, 2});
  for (int i = 0; i < 3; ++i) rig.app.update();
  EXPECT_EQ(rig.app.world().get<engine::render::TextureAtlas>(orphan).index, 2u);
  // The normal entity went from 1 to 4 in the same updates, which shows the system ran and skipped
  // only the orphan.
  EXPECT_EQ(rig.index(), 4u);
}

}  // namespace
