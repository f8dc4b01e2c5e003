// The centre text: a new phase's intro text in large letters that fades out.
//
// update_center_text_ui_system handles at most one CyclePhaseEvent per frame
// (the oldest unread; later ones wait for the next frames). When the run's
// current level has a current phase with an intro text and exactly one node
// carries CenterTextUi (with its text, background and fade), that node shows
// the intro text on black at alpha 0.4 and its fade timer restarts. A phase
// without intro text, no current level or phase, or no unique node: nothing
// changes (the event is consumed all the same).
//
// text_fade_out_system: every node with a TextNode, a BackgroundColor and a
// FadeOutUiComponent advances its 5 s timer by the frame time; with f its
// fraction, the background becomes (0, 0, 0, (1 - f) * 0.4) and the text
// colour (1, 1, 1, 1 - f).
#pragma once

#include "engine/ecs/ecs.hpp"
#include "engine/time/time.hpp"
#include "engine/time/timer.hpp"
#include "engine/ui/visuals.hpp"
#include "src/ui/game/game.hpp"
#include "zephyrion_interface/src/run.hpp"

namespace zephyrion::ui::game {

inline constexpr double kCenterTextFadeSeconds = 5.0;
inline constexpr float kCenterTextBackgroundAlpha = 0.4f;

struct FadeOutUiComponent {
  engine::time::Timer timer;
};

// A fade timer that has already run out: the text stays invisible until reset.
FadeOutUiComponent run_out_fade();

void update_center_text_ui_system(
    engine::ecs::EventReader<zephyrion_interface::run::CyclePhaseEvent> phase_changes,
    engine::ecs::Res<zephyrion_interface::run::CurrentRunProgressResource> run,
    engine::ecs::Query<engine::ecs::Mut<engine::ui::TextNode>, engine::ecs::Mut<engine::ui::BackgroundColor>,
                       engine::ecs::Mut<FadeOutUiComponent>, engine::ecs::With<CenterTextUi>>
        center_text);

void text_fade_out_system(engine::ecs::Res<engine::time::Time> time,
                          engine::ecs::Query<engine::ecs::Mut<engine::ui::TextNode>,
                                             engine::ecs::Mut<engine::ui::BackgroundColor>,
                                             engine::ecs::Mut<FadeOutUiComponent>>
                              faders);

}  // namespace zephyrion::ui::game
