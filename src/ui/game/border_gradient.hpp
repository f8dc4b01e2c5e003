// Bottom-edge flashes when a mob or segment reaches the bottom gate.
//
// Two full-window layers, each an image over the bottom 15 % of the window:
// the warning gradient (a mob damaged the defense) and the defense gradient
// (a mob healed it). Between flashes both are fully transparent. A flash lasts
// 0.4 s: the layer's tint alpha follows sin(f * pi) * 0.5, f the fraction of
// its one-shot timer, so it peaks at 0.5 after 0.2 s and is back at 0.
//
// spawn_border_gradient(commands, ui_assets, type): one layer: a 100 % x 100 %
//   reversed-column root carrying GameCleanup, with one image child 100 % wide
//   and 15 % high, tinted (1, 1, 1, 0), carrying a BorderGradientComponent
//   whose timer starts run out (no flash until the first event).
// border_gradient_on_gate_interaction_system: one BorderGradientType event per
//   MobReachedBottomGateEvent, in order: Heal -> Defense, Damage -> Warning.
// border_gradient_start_system: each BorderGradientType event restarts the
//   timer of every layer of that type.
// border_gradient_update_system: advances every layer's timer by the frame
//   time and sets the tint's alpha from its fraction.
#pragma once

#include <cstdint>

#include "engine/ecs/ecs.hpp"
#include "engine/time/time.hpp"
#include "engine/time/timer.hpp"
#include "engine/ui/visuals.hpp"
#include "src/assets/ui.hpp"
#include "zephyrion_interface/src/objective.hpp"

namespace zephyrion::ui::game {

// Also the event that starts a flash of that layer.
enum class BorderGradientType : std::uint8_t {
  Warning,  // "warning_gradient": the defense was damaged
  Defense,  // "defense_gradient": the defense was healed
};

struct BorderGradientComponent {
  engine::time::Timer timer;
  BorderGradientType gradient_type = BorderGradientType::Warning;
};

inline constexpr double kBorderGradientSeconds = 0.4;
inline constexpr float kBorderGradientPeakAlpha = 0.5f;

// The layer's alpha at timer fraction f.
float border_gradient_alpha(float fraction);

void spawn_border_gradient(engine::ecs::Commands& commands, const assets::UiAssets& ui_assets,
                           BorderGradientType type);

void border_gradient_on_gate_interaction_system(
    engine::ecs::EventReader<zephyrion_interface::objective::MobReachedBottomGateEvent> gate_events,
    engine::ecs::EventWriter<BorderGradientType> flashes);

void border_gradient_start_system(engine::ecs::EventReader<BorderGradientType> flashes,
                                  engine::ecs::Query<engine::ecs::Mut<BorderGradientComponent>> layers);

void border_gradient_update_system(
    engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Query<engine::ecs::Mut<BorderGradientComponent>, engine::ecs::Mut<engine::ui::ImageNode>> layers);

}  // namespace zephyrion::ui::game
