/*
 * Turns gate events into short flashes along the window's bottom edge. The gate system translates
 * each event into a BorderGradientType event, the start system rewinds the matching layer's timer,
 * and the update system turns the timer's progress into opacity. The timer is the only record of a
 * flash: a layer stays spawned and is merely transparent when its timer has run out.
 */
#include "src/ui/game/border_gradient.hpp"

#include <cmath>

#include "engine/ui/style.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::ui::game {

using engine::ui::Percent;

// Half a sine wave, about 0 at both ends, so a flash has no visible jump when it ends. A fraction
// of 0.25 gives 0.707 * 0.5, about 0.35.
float border_gradient_alpha(float fraction) {
  constexpr float kPi = 3.1415927f;
  return std::sin(fraction * kPi) * kBorderGradientPeakAlpha;
}

void spawn_border_gradient(engine::ecs::Commands& commands, const assets::UiAssets& ui_assets,
                           BorderGradientType type) {
  engine::ui::Style root;
  root.width = Percent(100);
  root.height = Percent(100);
  // The reversed column stacks from the bottom up, which puts the single strip at the lower edge
  // without a spacer.
  root.flex_direction = engine::ui::FlexDirection::ColumnReverse;

  engine::ui::Style strip;
  strip.width = Percent(100);
  strip.height = Percent(15);

  const auto& image = type == BorderGradientType::Warning ? ui_assets.warning_gradient : ui_assets.defense_gradient;
  auto timer = engine::time::Timer::from_seconds(kBorderGradientSeconds, engine::time::TimerMode::Once);
  // A fresh timer would stand at fraction 0 and play a flash as soon as the game starts.
  timer.set_elapsed(timer.duration());

  commands.spawn(root, engine::ui::BackgroundColor{}, zephyrion_interface::states::GameCleanup{})
      .with_child(strip, engine::ui::ImageNode{image, engine::render::Color::linear(1, 1, 1, 0)},
                  BorderGradientComponent{timer, type});
}

void border_gradient_on_gate_interaction_system(
    engine::ecs::EventReader<zephyrion_interface::objective::MobReachedBottomGateEvent> gate_events,
    engine::ecs::EventWriter<BorderGradientType> flashes) {
  using Interaction = zephyrion_interface::spawnable::DefenseInteraction::Variant;
  gate_events.for_each([&](const zephyrion_interface::objective::MobReachedBottomGateEvent& event) {
    // Every variant other than Heal falls to Warning, including one added later.
    flashes.send(event.defense_interaction.variant == Interaction::Heal ? BorderGradientType::Defense
                                                                         : BorderGradientType::Warning);
  });
}

void border_gradient_start_system(engine::ecs::EventReader<BorderGradientType> flashes,
                                  engine::ecs::Query<engine::ecs::Mut<BorderGradientComponent>> layers) {
  flashes.for_each([&](BorderGradientType type) {
    for (auto layer : layers) {
      // An event during a running flash starts it over from transparent; flashes do not add up,
      // and several events of one type in the same run count as one.
      if (layer.read().gradient_type == type) layer->timer.reset();
    }
  });
}

void border_gradient_update_system(
    engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Query<engine::ecs::Mut<BorderGradientComponent>, engine::ecs::Mut<engine::ui::ImageNode>> layers) {
  for (auto [layer, image] : layers) {
    // The tick comes first so that the alpha matches this frame's time.
    layer->timer.tick(time->delta());
    image->tint.a = border_gradient_alpha(layer.read().timer.fraction());
  }
}

}  // namespace zephyrion::ui::game
