// Requests for visual effects.
//
// Whatever wants an effect sends a `SpawnEffectEvent`; the effect spawners
// build it. The kind decides which spawner answers: the eleven sprite kinds
// become animated, glowing sprites; every `Text(...)` kind a floating text.
//   - `transform`: where it appears. A sprite effect takes its x, y, rotation
//     and scale (its depth comes from the kind's data); a text effect its x, y
//     (plus a random offset), z (plus the kind's depth) and rotation.
//   - `initial_motion`: a sprite effect's drift; all parts absent for a still
//     effect. Texts ignore it.
//   - `text`: what a `Text(DamageDealt)` shows, normally the damage as a
//     decimal number ("0" when absent); other kinds ignore it.
#pragma once

#include <optional>
#include <string>

#include "engine/transform/transform.hpp"
#include "zephyrion_interface/src/spawnable/kinds.hpp"
#include "zephyrion_interface/src/spawnable/movement.hpp"

namespace zephyrion_interface::spawnable {

struct SpawnEffectEvent {
  EffectType effect_type;
  engine::transform::Transform transform;
  InitialMotion initial_motion;
  std::optional<std::string> text;
};

}  // namespace zephyrion_interface::spawnable
