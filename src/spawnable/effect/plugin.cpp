/*
 * Wires the effect systems, their event and their two data resources into the app. `EffectPlugin`
 * is the entry point: it adds the behaviour and spawner plugins, then parses both texts and stores
 * the results the spawners read each frame. A parse failure leaves `build` as an exception, so
 * play never begins with half the data.
 */
#include "src/spawnable/effect/plugin.hpp"

#include <stdexcept>
#include <utility>

#include <spdlog/spdlog.h>

#include "engine/ecs/state.hpp"
#include "src/sets.hpp"
#include "src/spawnable/effect/effect.hpp"
#include "zephyrion_interface/src/spawnable.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::spawnable::effect {

namespace {

engine::ecs::Condition playing() {
  using engine::ecs::in_state;
  using zephyrion_interface::states::AppStates;
  using zephyrion_interface::states::GameStates;
  // Both states must hold: leaving `Playing` while still in `Game` stops the spawners and the
  // behaviours together, which is what freezes the fade timers.
  return in_state(AppStates::Game) && in_state(GameStates::Playing);
}

// Unwraps a parse result or ends start-up. `parsed` is taken by value so that the map inside can
// be moved out instead of copied; the error is logged before the throw, so it is in the log
// whoever catches the exception.
template <class T>
T take(engine::ron::Expected<T, std::string> parsed) {
  if (!parsed) {
    spdlog::error("{}", parsed.error());
    throw std::runtime_error(parsed.error());
  }
  return std::move(parsed).value();
}

}  // namespace

void EffectBehaviorPlugin::build(engine::app::App& app) const {
  using engine::ecs::system;
  app.add_systems(engine::app::Update,
                  system(despawn_after_animation_effect_behavior_system,
                         "despawn_after_animation_effect_behavior_system")
                      .in_set(GameUpdateSet::ExecuteBehavior)
                      .run_if(playing()));
  app.add_systems(engine::app::Update,
                  system(fade_out_text_effect_behavior_system, "fade_out_text_effect_behavior_system")
                      .in_set(GameUpdateSet::ExecuteBehavior)
                      .run_if(playing()));
  app.add_systems(engine::app::Update,
                  system(fade_out_sprite_effect_behavior_system, "fade_out_sprite_effect_behavior_system")
                      .in_set(GameUpdateSet::ExecuteBehavior)
                      .run_if(playing()));
  app.add_systems(engine::app::Update,
                  system(fade_out_despawn_after_animation_effect_behavior_system,
                         "fade_out_despawn_after_animation_effect_behavior_system")
                      .in_set(GameUpdateSet::ExecuteBehavior)
                      .run_if(playing()));
}

void EffectSpawnPlugin::build(engine::app::App& app) const {
  using engine::ecs::system;
  app.add_systems(engine::app::Update, system(spawn_effect_system, "spawn_effect_system").run_if(playing()));
  app.add_systems(engine::app::Update, system(spawn_text_effect_system, "spawn_text_effect_system").run_if(playing()));
}

void EffectPlugin::build(engine::app::App& app) const {
  app.add_plugins(EffectBehaviorPlugin{});
  app.add_plugins(EffectSpawnPlugin{});
  app.add_event<zephyrion_interface::spawnable::SpawnEffectEvent>();
  // Both texts are parsed before either resource is inserted, so a fault in the second one leaves
  // neither in the app.
  EffectsResource effects = take(parse_effects(effects_text));
  TextEffectsResource text_effects = take(parse_text_effects(text_effects_text));
  app.insert_resource(std::move(effects));
  app.insert_resource(std::move(text_effects));
}

}  // namespace zephyrion::spawnable::effect
