// The bottom bar: the current level's name and its defense objective.
//
// update_level_ui_system, every frame in Game while Playing; with no current
// level it changes nothing. Otherwise the single LevelNameUi text shows the
// level's name, followed by ": Defense" when it has a defense objective, and
// the single LevelDataUi node is emptied and, with an objective, gets a blue
// bar 80 % x 60 % whose fill is defense / max_defense wide.
#pragma once

#include "engine/ecs/ecs.hpp"
#include "engine/ui/visuals.hpp"
#include "src/ui/game/game.hpp"
#include "zephyrion_interface/src/run.hpp"

namespace zephyrion::ui::game {

void update_level_ui_system(
    engine::ecs::Commands commands, engine::ecs::Res<zephyrion_interface::run::CurrentRunProgressResource> run,
    engine::ecs::Query<engine::ecs::Mut<engine::ui::TextNode>, engine::ecs::With<LevelNameUi>> name,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<LevelDataUi>> data);

}  // namespace zephyrion::ui::game
