/*
 * Builds the character-selection screen and wires up the systems that run it. On entering the
 * state, the setup system splits the player slots into rows and spawns a panel tree for each,
 * tagging its parts with a slot number. The systems registered in the plugin work through those
 * tags and the shared player list, so the spawned tree has to carry them from the start. Only the
 * gamepad forwarding runs outside the CharacterSelection state.
 */
#include "src/ui/character_selection/character_selection.hpp"

#include "engine/input/devices.hpp"
#include "engine/input/plugin.hpp"
#include "engine/render/color.hpp"
#include "engine/ui/style.hpp"
#include "engine/ui/visuals.hpp"
#include "src/ui/button.hpp"
#include "src/ui/character_selection/carousel.hpp"
#include "src/ui/character_selection/input.hpp"
#include "zephyrion_interface/src/character_selection.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::ui {

using engine::ui::Percent;
using engine::ui::Style;
using zephyrion_interface::states::AppStates;

// Fills the first row until it holds two slots, then sends the rest to the second: 5 players give
// {0, 1} and {2, 3, 4}, and 1 player gives just {0}.
std::vector<std::vector<std::uint8_t>> join_rows(std::uint8_t max_players) {
  std::vector<std::uint8_t> first;
  std::vector<std::uint8_t> second;
  for (std::uint8_t i = 0; i < max_players; ++i) (first.size() < 2 ? first : second).push_back(i);
  std::vector<std::vector<std::uint8_t>> rows;
  // Empty rows are dropped, so no half-height blank row is spawned for two players or fewer.
  if (!first.empty()) rows.push_back(std::move(first));
  if (!second.empty()) rows.push_back(std::move(second));
  return rows;
}

// Prepares all styles up front and then spawns one panel per slot. The nested closures capture
// these locals by reference, so they must have run by the time this function returns.
void spawn_player_join_row(engine::ecs::ChildBuilder& parent, const assets::UiAssets& ui_assets,
                           engine::assets::Handle<engine::render::FontAsset> font, std::vector<std::uint8_t> slots) {
  // Works on a copy and sets only the two alignment fields, so sizes and flex direction given
  // beforehand survive.
  const auto centred = [](Style s) {
    s.align_items = engine::ui::AlignItems::Center;
    s.justify_content = engine::ui::JustifyContent::Center;
    return s;
  };
  Style row;
  row.width = Percent(100);
  row.height = Percent(50);
  row.justify_content = engine::ui::JustifyContent::Center;
  Style panel;
  panel.width = Percent(49);
  panel.min_height = Percent(90);
  panel.max_height = Percent(100);
  // Each axis has a margin on one edge only, so neighbouring panels are parted by a single 0.5 gap
  // instead of two added together.
  panel.margin = {engine::ui::Px(0), engine::ui::Vw(0.5f), engine::ui::Px(0), engine::ui::Vh(0.5f)};
  panel = centred(panel);
  Style side;
  // The three columns must add up to the panel's width: 18 + 64 + 18 = 100. The upper and lower
  // centre parts share the height in the same way, 80 + 20.
  side.width = Percent(18);
  side.height = Percent(100);
  side = centred(side);
  Style centre;
  centre.width = Percent(64);
  centre.height = Percent(100);
  centre.flex_direction = engine::ui::FlexDirection::Column;
  centre = centred(centre);
  Style upper;
  upper.width = Percent(100);
  upper.height = Percent(80);
  upper.flex_direction = engine::ui::FlexDirection::Column;
  upper = centred(upper);
  Style lower;
  lower.width = Percent(100);
  lower.height = Percent(20);

  parent.spawn(row).with_children([&](engine::ecs::ChildBuilder& r) {
    for (const std::uint8_t p : slots) {
      r.spawn(panel, engine::ui::BackgroundColor{engine::render::Color::srgb(0.0f, 0.0f, 0.0f, 0.6f)})
          .with_children([&](engine::ecs::ChildBuilder& slot) {
            slot.spawn(side, CharacterSelectionLeft{p});
            slot.spawn(centre).with_children([&](engine::ecs::ChildBuilder& c) {
              c.spawn(upper, CharacterSelectionCenter{p}).with_children([&](engine::ecs::ChildBuilder& u) {
                // Just one Join button is built, and player_join_system does nothing while it
                // can't find one. The font and the UI assets are passed down for this button
                // alone.
                if (p == 0) spawn_button(u, ui_assets, font, ButtonAction::CharacterSelectJoin);
              });
              // Slots nobody has joined also start as not ready; check_players_ready_system skips
              // them by comparing the index with the number of joined players.
              c.spawn(lower, PlayerReadyNode{p, false});
            });
            slot.spawn(side, CharacterSelectionRight{p});
          });
    }
  });
}

// Reads max_players at the moment the state is entered, so a later change to it doesn't alter the
// number of panels until the next entry.
void setup_character_selection_system(engine::ecs::Commands commands,
                                      engine::ecs::ResMut<engine::assets::AssetServer> asset_server,
                                      engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
                                      engine::ecs::Res<assets::UiAssets> ui_assets) {
  const auto font = asset_server->load<engine::render::FontAsset>(kCharacterSelectionFont);
  Style root;
  root.width = Percent(100);
  root.height = Percent(100);
  root.padding = {engine::ui::Vw(0.5f), engine::ui::Vw(0.5f), engine::ui::Vh(0.5f), engine::ui::Vh(0.5f)};
  root.flex_direction = engine::ui::FlexDirection::Column;
  root.align_items = engine::ui::AlignItems::Center;
  root.justify_content = engine::ui::JustifyContent::Center;
  const auto rows = join_rows(parameters->max_players);
  commands.spawn(root, zephyrion_interface::states::CharacterSelectionCleanup{})
      .with_children([&](engine::ecs::ChildBuilder& r) {
        for (const auto& slots : rows) spawn_player_join_row(r, *ui_assets, font, slots);
      });
}

void CharacterSelectionPlugin::build(engine::app::App& app) const {
  app.add_event<zephyrion_interface::character_selection::PlayerJoinEvent>();
  app.add_event<engine::input::GamepadButtonChange>();
  // Ordered after the input sampling so that the changes forwarded are those of the current frame.
  // There is no state condition, so the queue is also fed while other screens are showing.
  app.add_systems(engine::app::PreUpdate,
                  engine::ecs::system(forward_gamepad_button_changes_system, "forward_gamepad_button_changes_system")
                      .after(engine::input::InputSet::Sample));
  // None of these may count on another having run earlier in the frame: a join or a ready flag can
  // be noticed one frame later by a system that had already run.
  app.add_systems(
      engine::app::Update,
      engine::ecs::systems(engine::ecs::system(player_join_system, "player_join_system"),
                           engine::ecs::system(mouse_click_input_system, "mouse_click_input_system"),
                           engine::ecs::system(keyboard_and_gamepad_input_system, "keyboard_and_gamepad_input_system"),
                           engine::ecs::system(update_ui_system, "update_ui_system"),
                           engine::ecs::system(carousel_ui_system, "carousel_ui_system"),
                           engine::ecs::system(init_carousel_ui_system, "init_carousel_ui_system"),
                           engine::ecs::system(player_ready_system, "player_ready_system"),
                           engine::ecs::system(check_players_ready_system, "check_players_ready_system"))
          .run_if(engine::ecs::in_state(AppStates::CharacterSelection)));
  app.add_systems(engine::ecs::OnEnter(AppStates::CharacterSelection),
                  engine::ecs::system(setup_character_selection_system, "setup_character_selection_system"));
}

}  // namespace zephyrion::ui
