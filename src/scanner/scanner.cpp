/*
 * Logs one mob close to the mouse pointer per frame. `scanner_system` takes the pointer and window
 * size from the UI resources, lets `scan_point` turn them into a point relative to the window's
 * centre, and compares that point with the mobs' translations. It changes no game state, and an
 * absent resource or a pointer outside the window just ends the frame's scan.
 */
#include "src/scanner/scanner.hpp"

#include <glm/geometric.hpp>
#include <spdlog/spdlog.h>

#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::scanner {

std::optional<glm::vec2> scan_point(std::optional<glm::vec2> pointer, glm::vec2 size) {
  if (!pointer) return std::nullopt;
  // The far edges are excluded: in an 800 by 600 window x = 799 is inside and x = 800 is not. A
  // pointer at (500, 200) there gives (100, -100).
  if (pointer->x < 0.0f || pointer->y < 0.0f || pointer->x >= size.x || pointer->y >= size.y) return std::nullopt;
  // One logical pixel is one physical pixel (the window's scale factor is 1).
  return *pointer - size / 2.0f;
}

void scanner_system(
    engine::ecs::OptRes<engine::ui::UiPointer> pointer, engine::ecs::OptRes<engine::ui::UiViewport> viewport,
    engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
    engine::ecs::Query<engine::ecs::Entity, const zephyrion_interface::health::HealthComponent&,
                       const engine::transform::Transform&, engine::ecs::With<spawnable::mob::MobComponent>>
        mobs) {
  if (!pointer || !viewport) return;
  std::optional<glm::vec2> cursor;
  // The pointer resource can exist without a position; `cursor` then stays empty and `scan_point`
  // returns nothing.
  if (pointer->input.position) cursor = glm::vec2(pointer->input.position->x, pointer->input.position->y);
  const std::optional<glm::vec2> point =
      scan_point(cursor, glm::vec2(viewport->size.width, viewport->size.height));
  if (!point) return;
  for (auto [entity, health, transform] : mobs) {
    // Only x and y count, since the conversion to `vec2` drops z. The comparison is strict, so a
    // mob exactly at `scan_range` is not reported.
    if (glm::distance(*point, glm::vec2(transform.translation)) < parameters->scan_range) {
      spdlog::debug("Mob near mouse: Entity: {}\t Health: {}/{}", engine::ecs::to_string(entity), health.health,
                    health.max_health);
      // Stops at the first match in query order, which need not be the nearest mob.
      return;
    }
  }
}

void ScannerPlugin::build(engine::app::App& app) const {
  using zephyrion_interface::states::AppStates;
  app.add_systems(engine::app::Update, engine::ecs::system(scanner_system, "scanner_system")
                                           .run_if(engine::ecs::in_state(AppStates::Game)));
}

}  // namespace zephyrion::scanner
