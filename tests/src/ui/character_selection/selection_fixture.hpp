/*
 * Sets up a complete selection screen without a window and lets tests drive it frame by frame. The
 * SelectionApp constructor puts state, events, assets, characters and bindings into the world,
 * adds the plugin and runs one frame, so the screen stands when a test gets it. Input helpers
 * change a device or a pointer state and run the frames themselves; settle adds the frames a join
 * needs. Look-up helpers then search the world by action or slot marker and walk down by child
 * position, so they depend on the order in which the screen spawns its nodes. The character, text
 * and picture builders also serve tests that use no SelectionApp.
 */
#pragma once
// A headless app on the character-selection screen with the game's default
// menu bindings, two characters as the built-in text defines them, and
// helpers to join, click and look the screen's nodes up.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "engine/input/plugin.hpp"
#include "engine/ui/interaction.hpp"
#include "engine/ui/visuals.hpp"
#include "src/options/config.hpp"
#include "src/options/input.hpp"
#include "src/ui/button.hpp"
#include "src/ui/character_selection/carousel.hpp"
#include "src/ui/character_selection/character_selection.hpp"
#include "tests/src/ui/ui_fixture.hpp"
#include "tests/support/headless_app.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::ui::test {

using engine::ecs::Entity;
using zephyrion_interface::character::Character;
using zephyrion_interface::character::CharacterType;
using zephyrion_interface::player::PlayerInput;

// These numbers feed the expected stat bars of the tests, so a change here changes those tables
// too. Health 80 and shields 5, for example, go with a health bar of 53.125 percent, which is 85 /
// 160.
inline Character captain() {
  Character c;
  c.name = "Captain";
  c.health = 80;
  c.shields = 5;
  c.weapon_damage = 10;
  c.projectile_count = 1;
  c.collision_damage = 10;
  c.acceleration = {25.0f, 25.0f};
  c.deceleration = {10.0f, 10.0f};
  c.speed = {300.0f, 300.0f};
  c.cooldown_multiplier = 2.0f;
  c.projectile_despawn_time = 1.0f;
  c.collider_dimensions = {2.0f, 4.0f};
  c.slot_1_ability = zephyrion_interface::abilities::SlotOneAbilityType::StandardBlast;
  c.slot_2_ability = zephyrion_interface::abilities::SlotTwoAbilityType::MegaBlast;
  return c;
}

inline Character juggernaut() {
  // Starts from the captain, so whatever is not set below stays equal: weapon damage 10 and both
  // acceleration and deceleration.
  Character c = captain();
  c.name = "Juggernaut";
  // The captain leaves the type at its default; this character has to name its own, or the two
  // could not be told apart by type.
  c.character_type = CharacterType::Juggernaut;
  c.health = 140;
  c.shields = 10;
  c.projectile_count = 3;
  c.collision_damage = 15;
  c.speed = {250.0f, 250.0f};
  c.cooldown_multiplier = 2.7f;
  c.projectile_despawn_time = 0.4f;
  c.collider_dimensions = {4.0f, 5.5f};
  c.slot_1_ability = zephyrion_interface::abilities::SlotOneAbilityType::StandardBullet;
  c.slot_2_ability = zephyrion_interface::abilities::SlotTwoAbilityType::Charge;
  return c;
}

// Has a text for each of the four abilities the two characters use. Tests that want a missing text
// erase one from their copy.
inline zephyrion_interface::abilities::AbilityDescriptionsResource ability_texts() {
  using namespace zephyrion_interface::abilities;
  AbilityDescriptionsResource d;
  d.slot_one[SlotOneAbilityType::StandardBlast] = "Fires energy blasts.";
  d.slot_one[SlotOneAbilityType::StandardBullet] = "Fires lead bullets.";
  d.slot_two[SlotTwoAbilityType::Charge] = "Charge in a direction.";
  d.slot_two[SlotTwoAbilityType::MegaBlast] = "Fires large, high damage, blasts.";
  return d;
}

// The UI sheets of the menus plus a distinct one-pixel image for every icon.
inline assets::UiAssets selection_ui_assets(engine::ecs::World& world) {
  // The shared sheets come first, then the loop replaces the twelve icon fields. In the other
  // order the icons would be overwritten.
  assets::UiAssets a = make_ui_assets(world);
  auto& images = world.init_resource<engine::assets::Assets<engine::render::Image>>();
  // Twelve icons in steps of 10 give shades from 10 to 120, well inside a byte. Each icon also
  // gets its own handle, which is what tests compare to tell which icon a node shows.
  std::uint8_t shade = 10;
  for (auto* field : {&a.ability_icon_mega_blast, &a.ability_icon_charge, &a.ability_icon_standard_blast,
                      &a.ability_icon_standard_bullet, &a.ability_slot_left, &a.ability_slot_right,
                      &a.stat_icon_damage, &a.stat_icon_speed, &a.stat_icon_range, &a.stat_icon_size,
                      &a.stat_icon_fire_rate, &a.stat_icon_health}) {
    *field = images.add(engine::render::Image{
        engine::render::ImageData::filled(16, 16, {shade, shade, shade, 255}), std::nullopt});
    shade = static_cast<std::uint8_t>(shade + 10);
  }
  return a;
}

// Each character gets one flat colour, so a single pixel of a screenshot tells which one is drawn.
// The shapes differ as well: 20 by 40 against 40 by 40.
inline assets::PlayerAssets player_pictures(engine::ecs::World& world) {
  auto& images = world.init_resource<engine::assets::Assets<engine::render::Image>>();
  assets::PlayerAssets p;
  p.captain = images.add(engine::render::Image{engine::render::ImageData::filled(20, 40, {0, 200, 255, 255}),
                                               std::nullopt});
  p.juggernaut = images.add(engine::render::Image{engine::render::ImageData::filled(40, 40, {255, 128, 0, 255}),
                                                  std::nullopt});
  // The outlines reuse the handles of the pictures, so a test cannot tell an outline from its
  // picture.
  p.captain_outline = p.captain;
  p.juggernaut_outline = p.juggernaut;
  return p;
}

// Reads the bindings from the game's own default text, so a changed default key also changes what
// the tap helpers trigger.
inline zephyrion_interface::input::InputsResource default_inputs() {
  auto bindings = options::input::read_input_bindings(options::default_input_text);
  // An EXPECT, because ASSERT returns without a value and cannot be used in a function that
  // returns one.
  EXPECT_TRUE(bindings.has_value());
  return options::input::build_input_maps(*bindings);
}

struct SelectionApp {
  // The order matters in places: resources go in before the first frame runs, and the shared menu
  // entity copies its bindings from the inputs resource, so that has to be inserted before the
  // spawn.
  explicit SelectionApp(std::uint8_t max_players = 2) {
    namespace zi = zephyrion_interface;
    auto& app = h.app();
    // The app starts in the selection state, so no state change is needed to reach the screen.
    app.init_state(zi::states::AppStates::CharacterSelection);
    app.add_event<ButtonActionComponent>();
    app.add_plugins(engine::input::InputManagerPlugin<zi::input::MenuAction>{});
    app.insert_resource(engine::assets::AssetServer(std::filesystem::temp_directory_path()));
    app.insert_resource(selection_ui_assets(world()));
    app.insert_resource(player_pictures(world()));
    zi::character::CharactersResource characters;
    characters.characters[CharacterType::Captain] = captain();
    characters.characters[CharacterType::Juggernaut] = juggernaut();
    app.insert_resource(std::move(characters));
    app.insert_resource(ability_texts());
    app.insert_resource(zi::player::PlayersResource{});
    // The number of slots is fixed here, before the frame that builds the rows. Changing the
    // resource afterwards is not what these tests do; they make a new app for each count.
    zi::game::GameParametersResource parameters;
    parameters.max_players = max_players;
    app.insert_resource(parameters);
    app.insert_resource(default_inputs());
    app.add_plugins(CharacterSelectionPlugin{});
    // Removes the marked nodes when the state is left, which the tests for leaving and entering
    // again rely on.
    app.add_systems(engine::ecs::OnExit(zi::states::AppStates::CharacterSelection),
                    engine::ecs::clear_state_system<zi::states::CharacterSelectionCleanup>);
    shared_menu = world().spawn(engine::input::ActionState<zi::input::MenuAction>{},
                                world().resource<zi::input::InputsResource>().menu, zi::input::MainMenuExplorer{});
    // This frame builds the screen, so join_button() finds its button right after construction.
    h.frames(1);
  }

  engine::ecs::World& world() { return h.world(); }
  // Enough frames for a join to build its slot and fill its carousel.
  void settle() { h.frames(3); }

  void tap(engine::input::KeyCode key) { h.tap_key(key); }
  // Press and release get a frame each. Without the frame in between, the systems would see only
  // the final, released state.
  void tap_pad(std::int32_t pad, engine::input::GamepadButtonType button) {
    h.devices().press_gamepad_button(engine::input::GamepadId{pad}, button);
    h.frames(1);
    h.devices().release_gamepad_button(engine::input::GamepadId{pad}, button);
    h.frames(1);
  }
  // Sets a button's pointer state and runs a frame.
  void pointer(Entity button, engine::ui::Interaction state) {
    world().get_mut<engine::ui::Interaction>(button) = state;
    h.frames(1);
  }
  // Pressed, then let go over the button.
  void click(Entity button) {
    pointer(button, engine::ui::Interaction::Pressed);
    pointer(button, engine::ui::Interaction::Hovered);
    pointer(button, engine::ui::Interaction::None);
  }

  std::vector<Entity> buttons(ButtonActionComponent action) {
    std::vector<Entity> out;
    engine::ecs::Query<Entity, const ButtonActionComponent&> q(world(), 0, world().change_tick());
    for (auto [e, a] : q) {
      if (a == action) out.push_back(e);
    }
    return out;
  }
  // At most one Join button may exist at a time. None is a valid answer, given when the slots are
  // full or the screen is gone.
  std::optional<Entity> join_button() {
    const auto found = buttons(ButtonAction::CharacterSelectJoin);
    EXPECT_LE(found.size(), 1u);
    if (found.empty()) return std::nullopt;
    return found[0];
  }
  // For buttons that must exist exactly once. Otherwise the test is marked as failed, and the
  // caller gets the first match or a null entity.
  Entity button(ButtonActionComponent action) {
    const auto found = buttons(action);
    EXPECT_EQ(found.size(), 1u) << zephyrion_interface::ui::debug_string(action);
    return found.empty() ? Entity::null() : found[0];
  }

  // Works for any marker with a player_idx field and returns the first node of that slot. A
  // missing node is reported as a failure along with the null entity.
  template <typename Marker>
  Entity node_of_slot(std::uint8_t p) {
    engine::ecs::Query<Entity, const Marker&> q(world(), 0, world().change_tick());
    for (auto [e, m] : q) {
      if (m.player_idx == p) return e;
    }
    ADD_FAILURE() << "no node of slot " << int{p};
    return Entity::null();
  }
  Entity carousel(std::uint8_t p) { return node_of_slot<CharacterCarousel>(p); }
  Entity description(std::uint8_t p) { return node_of_slot<CharacterDescription>(p); }

  // The entity must have children. The result refers to the list inside the world and is no copy,
  // so read it before running more frames.
  const std::vector<Entity>& children(Entity e) { return world().get<engine::ecs::Children>(e).entities; }
  // Unlike children(), this accepts an entity without the component and counts it as 0.
  std::size_t child_count(Entity e) {
    const auto* c = world().try_get<engine::ecs::Children>(e);
    return c == nullptr ? 0 : c->entities.size();
  }
  // The description's name text and its two columns.
  std::string name(std::uint8_t p) { return world().get<engine::ui::TextNode>(children(description(p))[0]).value; }
  // The description's first child is the name and its second holds the two columns, abilities
  // first and stats second.
  Entity ability_column(std::uint8_t p) { return children(children(description(p))[1])[0]; }
  Entity stats_column(std::uint8_t p) { return children(children(description(p))[1])[1]; }

  std::vector<PlayerInput> joined() { return world().resource<zephyrion_interface::player::PlayersResource>().get_used_inputs(); }
  // The slot must be taken: at() throws for an index past the list, and the entry is read without
  // checking that it is filled.
  CharacterType recorded(std::uint8_t p) {
    return world().resource<zephyrion_interface::player::PlayersResource>().player_data.at(p)->character;
  }

  testing::HeadlessApp h;
  Entity shared_menu;
};

}  // namespace zephyrion::ui::test
