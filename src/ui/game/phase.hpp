// The top bar: the current phase's name and its data.
//
// update_phase_ui_system, every frame in Game while Playing; with no current
// level or phase it changes nothing. Otherwise the single PhaseNameUi text
// shows the phase's name ("Formation Invasion", "Break", "Boss: <mob name>",
// "Tutorial: <lesson name>"), and the single PhaseDataUi node is emptied and
// refilled:
//   formation wave, break: the seconds left as a whole number (size 48, white)
//   boss: with exactly one BossComponent entity that has a HealthComponent, a
//         red bar 80 % x 60 % whose fill is health / max_health wide; else
//         nothing
//   tutorial: a wrapping top-to-bottom list of the lesson's progress rows
//         (size 24, 30 px high), green when done, white otherwise
// Numbers round to the nearest value shown, an exact half to the even one.
#pragma once

#include <string>

#include "engine/ecs/ecs.hpp"
#include "engine/ui/visuals.hpp"
#include "src/assets/ui.hpp"
#include "src/ui/game/game.hpp"
#include "zephyrion_interface/src/health.hpp"
#include "zephyrion_interface/src/run.hpp"
#include "zephyrion_interface/src/spawnable/mob.hpp"

namespace zephyrion::ui::game {

inline constexpr float kTutorialRowFontSize = 24.0f;
inline constexpr float kTutorialRowHeight = 30.0f;

using zephyrion_interface::run::format_fixed;

// The seconds left on a phase timer, as shown.
std::string time_left_text(const engine::time::Timer& phase_timer);

void update_phase_ui_system(
    engine::ecs::Commands commands, engine::ecs::Res<assets::UiAssets> ui_assets,
    engine::ecs::Res<zephyrion_interface::run::CurrentRunProgressResource> run,
    engine::ecs::Query<engine::ecs::Mut<engine::ui::TextNode>, engine::ecs::With<PhaseNameUi>> name,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<PhaseDataUi>> data,
    engine::ecs::Query<const zephyrion_interface::health::HealthComponent&,
                       engine::ecs::With<zephyrion_interface::spawnable::BossComponent>>
        bosses);

// A bar track (80 % x 60 %) with its fill `percent` wide.
void spawn_bar(engine::ecs::ChildBuilder& parent, engine::render::Color track, engine::render::Color fill,
               float percent);

}  // namespace zephyrion::ui::game
