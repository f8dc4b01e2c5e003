/*
 * Turns the current phase into the top bar's title and contents. The data node is emptied and
 * refilled on every run that finds a phase and the node, so nothing has to be remembered between
 * frames and a phase change needs no special handling. The bar builder here also serves the level
 * bar, which passes its own colours.
 */
#include "src/ui/game/phase.hpp"

#include <variant>

#include "engine/ui/style.hpp"

namespace zephyrion::ui::game {

using engine::render::Color;
using engine::ui::Percent;
using engine::ui::Px;

namespace {

const Color kBossTrack = Color::srgb(1.0f, 0.0f, 0.0f, 0.05f);
const Color kBossFill = Color::srgb(1.0f, 0.0f, 0.0f, 0.75f);
constexpr Color kDone = Color::linear(0.0f, 1.0f, 0.0f, 1.0f);

}  // namespace

// Both durations go through shown_seconds before the subtraction, and the difference is formatted
// with no decimals: a 30 s timer with 12 s elapsed gives "18".
std::string time_left_text(const engine::time::Timer& phase_timer) {
  using zephyrion_interface::run::shown_seconds;
  return format_fixed(shown_seconds(phase_timer.duration()) - shown_seconds(phase_timer.elapsed()), 0);
}

// The fill is a child of the track, so its percentages are relative to the track, not to the bar
// area: a percent of 50 covers half the track, which is 40 % of the parent's width. The caller
// passes a percentage, not a fraction.
void spawn_bar(engine::ecs::ChildBuilder& parent, Color track, Color fill, float percent) {
  engine::ui::Style track_style;
  track_style.width = Percent(80);
  track_style.height = Percent(60);
  engine::ui::Style fill_style;
  fill_style.width = Percent(percent);
  fill_style.height = Percent(100);
  parent.spawn(track_style, engine::ui::BackgroundColor{track})
      .with_child(fill_style, engine::ui::BackgroundColor{fill});
}

void update_phase_ui_system(
    engine::ecs::Commands commands, engine::ecs::Res<assets::UiAssets> ui_assets,
    engine::ecs::Res<zephyrion_interface::run::CurrentRunProgressResource> run,
    engine::ecs::Query<engine::ecs::Mut<engine::ui::TextNode>, engine::ecs::With<PhaseNameUi>> name,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<PhaseDataUi>> data,
    engine::ecs::Query<const zephyrion_interface::health::HealthComponent&,
                       engine::ecs::With<zephyrion_interface::spawnable::BossComponent>>
        bosses) {
  namespace run_types = zephyrion_interface::run;
  if (!run->current_level || !run->current_level->current_phase) return;
  const run_types::LevelPhaseType& phase = run->current_level->current_phase->phase_type;

  if (auto text = name.single()) text.value->value = phase.get_name();

  auto node = data.single();
  if (!node) return;
  auto data_node = commands.entity(*node.value);
  // Must be queued before the new children are added; the other way round it would remove them
  // too.
  data_node.despawn_descendants();
  data_node.with_children([&](engine::ecs::ChildBuilder& b) {
    // The timer is tried first, so a phase that has one shows its countdown whatever its kind; the
    // kind is looked at only when the pointer is null.
    if (const engine::time::Timer* timer = phase.phase_timer()) {
      b.spawn(engine::ui::Style{},
              engine::ui::TextNode{time_left_text(*timer), ui_assets->font_lunchds, kNameFontSize, engine::render::kWhite});
    } else if (std::holds_alternative<run_types::BossPhase>(phase.kind)) {
      if (auto boss = bosses.single()) {
        spawn_bar(b, kBossTrack, kBossFill, bar_percent(boss.value->health, boss.value->max_health));
      }
    } else if (const auto* tutorial = std::get_if<run_types::TutorialPhase>(&phase.kind)) {
      engine::ui::Style list;
      list.width = Percent(100);
      list.height = Percent(100);
      list.flex_direction = engine::ui::FlexDirection::Column;
      // The list is as high as the node, so rows that no longer fit continue in a further column:
      // at 100 px, three 30 px rows fit and the fourth wraps.
      list.flex_wrap = engine::ui::FlexWrap::Wrap;
      engine::ui::Style row;
      row.height = Px(kTutorialRowHeight);
      const auto lines = tutorial->tutorial_lesson.get_progress_lines();
      b.spawn(list).with_children([&](engine::ecs::ChildBuilder& rows) {
        for (const auto& line : lines) {
          rows.spawn(row, engine::ui::TextNode{line.text, ui_assets->font_lunchds, kTutorialRowFontSize,
                                               line.completed ? kDone : engine::render::kWhite});
        }
      });
    }
  });
}

}  // namespace zephyrion::ui::game
