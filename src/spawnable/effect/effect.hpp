// Effects on screen: `EffectComponent`, the two spawners and the four
// behaviour systems.
//
// Any part of the game asks for an effect with a `SpawnEffectEvent`; every
// event goes to exactly one spawner, chosen by its kind:
//   - `spawn_effect_system` builds a sprite effect: the kind's sheet at frame
//     0 tinted 1 + bloom_intensity * bloom colour (alpha 1), its animation,
//     a kinematic body drifting at the event's initial motion, the event's
//     x, y, rotation and scale at the kind's depth (the event's z is
//     dropped), `GameCleanup` and the kind's name ("MobExplosion");
//   - `spawn_text_effect_system` builds a floating text: the event's text for
//     a damage number ("0" when it carries none), the data's text for a pickup
//     message; the data's font size and colour, centred, in the UI font; at the
//     event's x, y plus an offset drawn from the data's ranges (x first), at
//     the event's z plus the kind's depth, scale (s, s, 0) with s the data's
//     scale. It never moves.
// Both attach an `EffectComponent` (the kind's behaviours in run-time form)
// and a still `SpawnableComponent` of the effect's kind. A kind without data
// stops the game with a logged error (std::runtime_error out of the frame).
//
// The behaviours, each run by its system every frame of play:
//   - `DespawnAfterAnimation`: the effect goes once its frame timer steps the
//     sheet onto the layout's last frame;
//   - `FadeOut`: the first one of an effect fades the text or sprite alpha to
//     1 - elapsed/duration and despawns the effect in the frame its timer
//     finishes (without writing the alpha first);
//   - `FadeOutAndDespawnAfterAnimation`: alpha exp(-ln(1000) * t / T), with t
//     the time since the effect appeared and T one frame's duration times
//     the layout's frames; the effect goes when its animation wraps
//     (`AnimationCompletedEvent`).
// Effects whose layout is not loaded are left alone for the frame. Timers
// advance only while the systems run, so a paused game freezes every fade.
#pragma once

#include <variant>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/render/atlas.hpp"
#include "engine/render/components.hpp"
#include "engine/render/sprite.hpp"
#include "engine/time/time.hpp"
#include "engine/time/timer.hpp"
#include "src/assets/effect.hpp"
#include "src/assets/ui.hpp"
#include "src/spawnable/effect/effect_data.hpp"
#include "zephyrion_interface/src/animation.hpp"
#include "zephyrion_interface/src/game.hpp"
#include "zephyrion_interface/src/spawnable.hpp"

namespace zephyrion::spawnable::effect {

namespace effect_behavior {
struct DespawnAfterAnimation {};
struct FadeOut {
  engine::time::Timer timer;  // once, the fade time
};
struct FadeOutAndDespawnAfterAnimation {
  engine::time::Stopwatch stopwatch;  // time since the effect appeared
};
}  // namespace effect_behavior

using EffectBehavior = std::variant<effect_behavior::DespawnAfterAnimation, effect_behavior::FadeOut,
                                    effect_behavior::FadeOutAndDespawnAfterAnimation>;

struct EffectComponent {
  std::vector<EffectBehavior> behaviors;

  // One run-time behaviour per data behaviour, in order, timers at zero.
  static EffectComponent from_data(const EffectData& data);
};

// ln(1000) in single precision: the alpha reaches 0.001 at the animation's end.
inline constexpr float kFadeExponent = 6.9077554f;

// The sprite colour of a glowing thing: 1 + intensity * bloom per channel,
// alpha 1 (a NaN or infinite intensity is clamped first).
engine::render::Color bloom_tint(const zephyrion_interface::spawnable::RgbaColor& bloom, float intensity);

void spawn_effect_system(engine::ecs::EventReader<zephyrion_interface::spawnable::SpawnEffectEvent> requests,
                         engine::ecs::Res<EffectsResource> effects, engine::ecs::Res<assets::EffectAssets> sheets,
                         engine::ecs::Res<zephyrion_interface::game::GameOptions> options,
                         engine::ecs::Commands commands);

void spawn_text_effect_system(engine::ecs::EventReader<zephyrion_interface::spawnable::SpawnEffectEvent> requests,
                              engine::ecs::Res<EffectsResource> effects,
                              engine::ecs::Res<TextEffectsResource> text_effects,
                              engine::ecs::Res<assets::UiAssets> ui, engine::ecs::Commands commands);

void despawn_after_animation_effect_behavior_system(
    engine::ecs::Res<engine::assets::Assets<engine::render::AtlasLayout>> layouts,
    engine::ecs::Query<engine::ecs::Entity, const EffectComponent&, const engine::render::TextureAtlas&,
                       const zephyrion_interface::animation::AnimationComponent&>
        effects,
    engine::ecs::Commands commands);

void fade_out_text_effect_behavior_system(
    engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::Mut<EffectComponent>, engine::ecs::Mut<engine::render::Text2d>>
        effects,
    engine::ecs::Commands commands);

void fade_out_sprite_effect_behavior_system(
    engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::Mut<EffectComponent>, engine::ecs::Mut<engine::render::Sprite>>
        effects,
    engine::ecs::Commands commands);

void fade_out_despawn_after_animation_effect_behavior_system(
    engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Res<engine::assets::Assets<engine::render::AtlasLayout>> layouts,
    engine::ecs::EventReader<zephyrion_interface::animation::AnimationCompletedEvent> completed,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::Mut<EffectComponent>, engine::ecs::Mut<engine::render::Sprite>,
                       const zephyrion_interface::animation::AnimationComponent&,
                       const engine::render::TextureAtlas&>
        effects,
    engine::ecs::Commands commands);

}  // namespace zephyrion::spawnable::effect
