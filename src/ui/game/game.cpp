/*
 * Sets up the in-game display and schedules the systems that keep it current. Setup spawns the
 * fixed layout with empty texts and containers, each tagged with a marker type, and the update
 * systems later find their nodes through such markers instead of stored entity ids. The layout is
 * therefore a contract: a node must carry the components its system queries for, or it is passed
 * over. Sizes are mostly percentages of the parent, so the bands and columns follow the window.
 */
#include "src/ui/game/game.hpp"

#include "engine/ui/style.hpp"
#include "engine/ui/visuals.hpp"
#include "src/sets.hpp"
#include "src/ui/game/border_gradient.hpp"
#include "src/ui/game/game_center.hpp"
#include "src/ui/game/level.hpp"
#include "src/ui/game/parent.hpp"
#include "src/ui/game/phase.hpp"
#include "src/ui/game/player.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::ui {

void GameUiPlugin::build(engine::app::App& app) const {
  using engine::ecs::in_state;
  using engine::ecs::system;
  using zephyrion_interface::states::AppStates;
  using zephyrion_interface::states::GameStates;
  using namespace game;  // NOLINT(google-build-using-namespace)

  // Registered here because the gate system writes this event and the start system reads it.
  app.add_event<BorderGradientType>();
  app.add_systems(engine::ecs::OnEnter(AppStates::Game),
                  system(setup_game_ui_system, "setup_game_ui_system").after(GameEnterSet::BuildUi));
  // The condition covers the whole group, so the timers of the centre text and the flashes stand
  // still outside Playing and carry on from the same point afterwards. No after() ties these
  // systems to each other, so a flash sent by the gate system may be picked up by the start system
  // a frame later.
  app.add_systems(
      engine::app::Update,
      engine::ecs::systems(
          system(update_player_health_ui_system, "update_player_health_ui_system"),
          system(update_player_shields_ui_system, "update_player_shields_ui_system"),
          system(update_player_armor_ui_system, "update_player_armor_ui_system"),
          system(update_player_abilities_ui_system, "update_player_abilities_ui_system"),
          system(update_phase_ui_system, "update_phase_ui_system"),
          system(update_level_ui_system, "update_level_ui_system"),
          system(update_center_text_ui_system, "update_center_text_ui_system"),
          system(text_fade_out_system, "text_fade_out_system"),
          system(border_gradient_start_system, "border_gradient_start_system"),
          system(border_gradient_update_system, "border_gradient_update_system"),
          system(border_gradient_on_gate_interaction_system, "border_gradient_on_gate_interaction_system"))
          .run_if(in_state(AppStates::Game) && in_state(GameStates::Playing)));
}

}  // namespace zephyrion::ui

namespace zephyrion::ui::game {

using engine::ui::Percent;
using engine::ui::Vh;
using engine::ui::Vw;

// The result is not capped: 30 of 40 gives 75, but 150 of 100 gives 150, so a caller that needs a
// full bar at most must limit it.
float bar_percent(std::uint64_t value, std::uint64_t maximum) {
  if (maximum == 0) return 0.0f;
  // Converting before the division keeps the fraction; in whole numbers every value below the
  // maximum would give 0.
  return static_cast<float>(value) / static_cast<float>(maximum) * 100.0f;
}

namespace {

// Percentages refer to the parent and so multiply when boxes are nested: a 50 % box inside the 80
// % area covers 40 % of the window's width.
engine::ui::Style box(float width_percent, float height_percent,
                      engine::ui::FlexDirection direction = engine::ui::FlexDirection::Row) {
  engine::ui::Style s;
  s.width = Percent(width_percent);
  s.height = Percent(height_percent);
  s.flex_direction = direction;
  return s;
}

// Takes the style by value and returns the altered copy, so it can wrap a box() call directly.
engine::ui::Style centring(engine::ui::Style s) {
  s.align_items = engine::ui::AlignItems::Center;
  s.justify_content = engine::ui::JustifyContent::Center;
  return s;
}

// A data container: padded 1 vw at the sides and 2 vh above and below.
engine::ui::Style data_container() {
  engine::ui::Style s = centring(box(100, 100));
  s.padding = engine::ui::Edges{Vw(1), Vw(1), Vh(2), Vh(2)};
  return s;
}

// Starts blank on purpose: the node exists from the start, and an update system only has to
// replace its value.
engine::ui::TextNode empty_text(const engine::assets::Handle<engine::render::FontAsset>& font, float size,
                                engine::ui::TextJustify justify) {
  return engine::ui::TextNode{"", font, size, engine::render::kWhite, justify};
}

// A bar of the top or bottom band: spacer, name box, data box, spacer.
template <typename NameMarker, typename DataMarker>
void spawn_band(engine::ecs::ChildBuilder& root, const engine::assets::Handle<engine::render::FontAsset>& font) {
  // The marker types are the only difference between the top and bottom bands. The widths 10 + 80
  // + 10 fill the row, and the spacers are as wide as the player columns, so the band's area lines
  // up with the centre area.
  root.spawn(box(100, 13)).with_children([&](engine::ecs::ChildBuilder& bar) {
    bar.spawn(box(10, 100));
    bar.spawn(box(80, 100)).with_children([&](engine::ecs::ChildBuilder& area) {
      area.spawn(centring(box(50, 100))).with_children([&](engine::ecs::ChildBuilder& name_box) {
        name_box.spawn(engine::ui::Style{}, empty_text(font, kNameFontSize, engine::ui::TextJustify::Left),
                       NameMarker{});
      });
      // This box needs no centring of its own, because the container fills it and centres its own
      // children.
      area.spawn(box(50, 100)).with_children([&](engine::ecs::ChildBuilder& data_box) {
        data_box.spawn(data_container(), DataMarker{});
      });
    });
    bar.spawn(box(10, 100));
  });
}

}  // namespace

// Runs once per entry into the game and needs the players and characters in place, as the panels
// are built from them here. The two flash layers are roots of their own, separate from the
// display's root, so each root needs its own GameCleanup. The bands' heights 13 + 74 + 13 fill the
// window.
void setup_game_ui_system(engine::ecs::Commands commands, engine::ecs::Res<assets::UiAssets> ui_assets,
                          engine::ecs::Res<zephyrion_interface::player::PlayersResource> players,
                          engine::ecs::Res<zephyrion_interface::character::CharactersResource> characters) {
  const auto font = ui_assets->font_lunchds;
  spawn_border_gradient(commands, *ui_assets, BorderGradientType::Defense);
  spawn_border_gradient(commands, *ui_assets, BorderGradientType::Warning);

  commands.spawn(box(100, 100, engine::ui::FlexDirection::Column), zephyrion_interface::states::GameCleanup{})
      .with_children([&](engine::ecs::ChildBuilder& root) {
        spawn_band<PhaseNameUi, PhaseDataUi>(root, font);
        root.spawn(box(100, 74)).with_children([&](engine::ecs::ChildBuilder& middle) {
          // The column is spawned whether or not the slot is taken, so the centre area keeps its
          // place with a single player.
          middle.spawn(box(10, 100, engine::ui::FlexDirection::Column))
              .with_children([&](engine::ecs::ChildBuilder& column) {
                spawn_player_ui(column, *characters, 0, players->player_data, *ui_assets);
              });
          middle.spawn(centring(box(80, 100))).with_children([&](engine::ecs::ChildBuilder& centre) {
            // The background and the fade belong on this node even though it starts invisible:
            // both centre-text systems query for them together with the text, and without either
            // one the node would no longer match.
            centre.spawn(engine::ui::Style{}, empty_text(font, kCenterFontSize, engine::ui::TextJustify::Centre),
                         engine::ui::BackgroundColor{}, CenterTextUi{}, run_out_fade());
          });
          middle.spawn(box(10, 100, engine::ui::FlexDirection::Column))
              .with_children([&](engine::ecs::ChildBuilder& column) {
                spawn_player_ui(column, *characters, 1, players->player_data, *ui_assets);
              });
        });
        spawn_band<LevelNameUi, LevelDataUi>(root, font);
      });
}

}  // namespace zephyrion::ui::game
