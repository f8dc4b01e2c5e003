/*
 * Advances sprite-sheet frames in two layers: a pure step function that works on a direction and
 * an index, and a system that ticks timers, looks up the frame count in the atlas layout and
 * stores the result. The plugin registers that system twice, under different state conditions.
 */
#include "src/animation/animation.hpp"

#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::animation {

using engine::ecs::in_state;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;

bool step_animation(AnimationDirection& direction, std::size_t& index, std::size_t frame_count) {
  // Guards the modulo and the `frame_count - 1` below, which would divide by zero and wrap around.
  if (frame_count == 0) return false;
  switch (direction.kind) {
    case AnimationDirectionKind::None:
      return false;
    case AnimationDirectionKind::Forward:
      index = (index + 1) % frame_count;
      return index == 0;
    case AnimationDirectionKind::PingPong:
      // The turn happens in the same step that reaches an end, so end frames are not shown twice:
      // three frames give 0, 1, 2, 1, 0, 1. With a single frame the index stays 0 and only the
      // direction flips.
      if (direction.ping_pong == PingPongDirection::Forward) {
        if (index < frame_count - 1) ++index;
        if (index == frame_count - 1) direction.ping_pong = PingPongDirection::Backward;
      } else {
        if (index > 0) --index;
        if (index == 0) direction.ping_pong = PingPongDirection::Forward;
      }
      return false;
  }
  return false;
}

void animate_sprite_system(
    engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Res<engine::assets::Assets<engine::render::AtlasLayout>> layouts,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::Mut<AnimationComponent>,
                       engine::ecs::Mut<engine::render::TextureAtlas>>
        animated,
    engine::ecs::EventWriter<AnimationCompletedEvent> completed) {
  const auto delta = time->delta();
  for (auto [entity, animation, atlas] : animated) {
    animation->timer.tick(delta);
    if (!animation->timer.just_finished()) continue;
    const auto* layout = layouts->get(atlas.read().layout);
    if (layout == nullptr) continue;
    // The step works on copies, and only values that differ are written back, so an unchanged
    // index causes no mutable access to the atlas.
    AnimationDirection direction = animation.read().direction;
    std::size_t index = atlas.read().index;
    if (step_animation(direction, index, layout->len())) completed.send(AnimationCompletedEvent{entity});
    if (direction != animation.read().direction) animation->direction = direction;
    if (index != atlas.read().index) atlas->index = index;
  }
}

void SpriteAnimationPlugin::build(engine::app::App& app) {
  // While the game is in a state other than Playing neither instance runs, so timers stand still
  // and animations resume where they stopped.
  app.add_systems(engine::app::Update, engine::ecs::system(animate_sprite_system, "animate_sprite_system")
                                           .run_if(in_state(AppStates::Game) && in_state(GameStates::Playing)));
  app.add_systems(engine::app::Update,
                  engine::ecs::system(animate_sprite_system, "animate_sprite_system").run_if(in_state(AppStates::MainMenu)));
  app.add_event<AnimationCompletedEvent>();
}

}  // namespace zephyrion::animation
