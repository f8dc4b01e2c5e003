// The effect feature's plugins.
//
// `EffectPlugin` builds, in order: `EffectBehaviorPlugin` (the four behaviour
// systems, in `GameUpdateSet::ExecuteBehavior`), `EffectSpawnPlugin` (the two
// spawners, in no set); then registers `SpawnEffectEvent` and inserts
// `EffectsResource` and `TextEffectsResource` read from the built-in texts
// (effects first). Every system runs in `Update` while the application is in
// `Game` and play is `Playing`. A text that does not read stops start-up: the
// error ("Failed to parse EffectsResource from 'effects.ron': ...") is logged
// and thrown as std::runtime_error from `build`; the effects text is read
// first, so when both are broken only its message is given.
#pragma once

#include <string_view>

#include "engine/app/app.hpp"
#include "src/spawnable/effect/effect_data.hpp"

namespace zephyrion::spawnable::effect {

struct EffectBehaviorPlugin {
  void build(engine::app::App& app) const;
};

struct EffectSpawnPlugin {
  void build(engine::app::App& app) const;
};

struct EffectPlugin {
  std::string_view effects_text = built_in_effects_text();
  std::string_view text_effects_text = built_in_text_effects_text();

  void build(engine::app::App& app) const;
};

}  // namespace zephyrion::spawnable::effect
