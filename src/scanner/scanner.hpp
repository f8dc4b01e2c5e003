// The mob scanner, a diagnostic aid: in every frame of the game screen
// (playing or paused) it finds the first mob within `scan_range` of the mouse
// pointer and writes its entity and health to the debug log:
//   "Mob near mouse: Entity: 12v0\t Health: 40/50"
// The scan point is the pointer's offset from the window's centre in logical
// pixels, y still growing downward, with neither the camera's position nor
// its zoom applied: the log tells what lies under the pointer only while the
// camera sits at the arena's centre unzoomed, and mirrored top to bottom.
#pragma once

#include <optional>

#include <glm/vec2.hpp>

#include "engine/app/app.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/transform/transform.hpp"
#include "engine/ui/components.hpp"
#include "src/spawnable/mob/mob_component.hpp"
#include "zephyrion_interface/src/game_parameters.hpp"
#include "zephyrion_interface/src/health.hpp"

namespace zephyrion::scanner {

// The scan point for a pointer at `pointer` (window pixels from the top-left
// corner) in a window of `size`; nothing when the pointer is outside it.
std::optional<glm::vec2> scan_point(std::optional<glm::vec2> pointer, glm::vec2 size);

void scanner_system(
    engine::ecs::OptRes<engine::ui::UiPointer> pointer, engine::ecs::OptRes<engine::ui::UiViewport> viewport,
    engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
    engine::ecs::Query<engine::ecs::Entity, const zephyrion_interface::health::HealthComponent&,
                       const engine::transform::Transform&, engine::ecs::With<spawnable::mob::MobComponent>>
        mobs);

struct ScannerPlugin {
  void build(engine::app::App& app) const;
};

}  // namespace zephyrion::scanner
