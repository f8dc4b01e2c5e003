/*
 * Shows a phase's intro text and fades it out, with one system that writes the text and rewinds
 * the timer and another that derives both colours from that timer.
 */
#include "src/ui/game/game_center.hpp"

namespace zephyrion::ui::game {

FadeOutUiComponent run_out_fade() {
  auto timer = engine::time::Timer::from_seconds(kCenterTextFadeSeconds, engine::time::TimerMode::Once);
  // With the timer at its end the fraction is 1, so the fade system computes an alpha of 0 for
  // text and background.
  timer.set_elapsed(timer.duration());
  return FadeOutUiComponent{timer};
}

void update_center_text_ui_system(
    engine::ecs::EventReader<zephyrion_interface::run::CyclePhaseEvent> phase_changes,
    engine::ecs::Res<zephyrion_interface::run::CurrentRunProgressResource> run,
    engine::ecs::Query<engine::ecs::Mut<engine::ui::TextNode>, engine::ecs::Mut<engine::ui::BackgroundColor>,
                       engine::ecs::Mut<FadeOutUiComponent>, engine::ecs::With<CenterTextUi>>
        center_text) {
  // One phase change per frame, judged against this frame's run progress.
  if (!phase_changes.next()) return;
  if (!run->current_level || !run->current_level->current_phase) return;
  // Looked up before the intro text is read; without a unique node the phase change passes unseen.
  auto node = center_text.single();
  if (!node) return;
  const auto& intro = run->current_level->current_phase->intro_text;
  if (!intro) return;
  auto& [text, background, fade] = *node.value;
  text->value = *intro;
  background->color = engine::render::Color::linear(0, 0, 0, kCenterTextBackgroundAlpha);
  // The text's colour is not restored here; the rewound timer makes the fade system raise its
  // alpha again.
  fade->timer.reset();
}

void text_fade_out_system(engine::ecs::Res<engine::time::Time> time,
                          engine::ecs::Query<engine::ecs::Mut<engine::ui::TextNode>,
                                             engine::ecs::Mut<engine::ui::BackgroundColor>,
                                             engine::ecs::Mut<FadeOutUiComponent>>
                              faders) {
  for (auto [text, background, fade] : faders) {
    fade->timer.tick(time->delta());
    const float f = fade.read().timer.fraction();
    // After 2 of the 5 seconds f is 0.4, so the background has alpha 0.6 * 0.4 = 0.24 and the text
    // 0.6.
    background->color = engine::render::Color::linear(0, 0, 0, (1.0f - f) * kCenterTextBackgroundAlpha);
    text->color = engine::render::Color::linear(1, 1, 1, 1.0f - f);
  }
}

}  // namespace zephyrion::ui::game
