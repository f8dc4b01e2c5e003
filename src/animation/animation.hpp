// Sprite-sheet animation.
//
// An entity is animated when it carries an `AnimationComponent` and an
// `engine::render::TextureAtlas`. `animate_sprite_system` advances each
// entity's timer by the frame time; when the timer completed at least one
// period it makes exactly one step (the timer keeps the remainder, so an
// animation never moves more than one frame per rendered frame):
//   - `None`: nothing changes;
//   - `Forward`: index + 1 modulo the layout's frame count; wrapping to 0
//     sends `AnimationCompletedEvent` with the entity;
//   - `PingPong(Forward)`: up one frame while below the last, then turns to
//     `Backward` once on the last frame; `PingPong(Backward)` mirrors it
//     towards frame 0. A ping-pong animation never sends the event.
// An entity whose layout is not loaded, or has no frames, is skipped for that
// step (its timer still runs).
//
// `SpriteAnimationPlugin` runs the system in `Update` while the application is
// in `Game` with play `Playing`, and (a second instance) in `MainMenu`; it
// registers `AnimationCompletedEvent`.
#pragma once

#include <cstddef>

#include "engine/app/app.hpp"
#include "engine/assets/assets.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/render/atlas.hpp"
#include "engine/render/sprite.hpp"
#include "engine/time/time.hpp"
#include "zephyrion_interface/src/animation.hpp"

namespace zephyrion::animation {

using zephyrion_interface::animation::AnimationCompletedEvent;
using zephyrion_interface::animation::AnimationComponent;
using zephyrion_interface::animation::AnimationData;
using zephyrion_interface::animation::AnimationDirection;
using zephyrion_interface::animation::AnimationDirectionKind;
using zephyrion_interface::animation::PingPongDirection;

// One animation step on `index` for a layout of `frame_count` frames; may
// turn a ping-pong `direction`. Returns true when a `Forward` animation
// wrapped to frame 0. Does nothing for a layout without frames.
bool step_animation(AnimationDirection& direction, std::size_t& index, std::size_t frame_count);

void animate_sprite_system(
    engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Res<engine::assets::Assets<engine::render::AtlasLayout>> layouts,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::Mut<AnimationComponent>,
                       engine::ecs::Mut<engine::render::TextureAtlas>>
        animated,
    engine::ecs::EventWriter<AnimationCompletedEvent> completed);

struct SpriteAnimationPlugin {
  void build(engine::app::App& app);
};

}  // namespace zephyrion::animation
