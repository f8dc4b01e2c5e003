/*
 * Mirrors the run's current level into the bottom bar, rebuilding the bar node on each run instead
 * of tracking changes. The title is written first, so it still updates when no single data node
 * exists.
 */
#include "src/ui/game/level.hpp"

#include "src/ui/game/phase.hpp"

namespace zephyrion::ui::game {

void update_level_ui_system(
    engine::ecs::Commands commands, engine::ecs::Res<zephyrion_interface::run::CurrentRunProgressResource> run,
    engine::ecs::Query<engine::ecs::Mut<engine::ui::TextNode>, engine::ecs::With<LevelNameUi>> name,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<LevelDataUi>> data) {
  if (!run->current_level) return;
  const auto& level = *run->current_level;

  if (auto text = name.single()) {
    text.value->value = level.objective ? level.name + ": " + level.objective->get_name() : level.name;
  }

  auto node = data.single();
  if (!node) return;
  auto data_node = commands.entity(*node.value);
  // Clearing comes before the objective check, so moving to a level without an objective also
  // removes the bar left by the previous one.
  data_node.despawn_descendants();
  if (!level.objective) return;
  const auto& defense = level.objective->defense();
  data_node.with_children([&](engine::ecs::ChildBuilder& b) {
    spawn_bar(b, engine::render::Color::srgb(0.0f, 0.0f, 1.0f, 0.05f), engine::render::Color::srgb(0.0f, 0.0f, 1.0f, 0.75f),
              bar_percent(defense.defense, defense.max_defense));
  });
}

}  // namespace zephyrion::ui::game
