// The selection screen's frame, and joining by keyboard, mouse and gamepads.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "src/ui/button.hpp"
#include "src/ui/character_selection/input.hpp"
#include "tests/src/ui/character_selection/selection_fixture.hpp"

namespace zephyrion::ui {
namespace {

using engine::input::GamepadButtonType;
using engine::input::KeyCode;
using engine::ui::Interaction;
using test::Entity;
using test::SelectionApp;
using zephyrion_interface::character_selection::PlayerJoinEvent;
using zephyrion_interface::player::PlayerInput;
using zephyrion_interface::states::AppStates;

// Checks the slot layout twice for each player count: first the plain list from join_rows, then
// the node tree the screen spawned from it. The tree is walked by child position: root, rows,
// panels, then left part, middle and right part, with the middle holding the centre node and the
// ready node. Changing the spawn order of these children breaks the test even if the screen looks
// the same.
TEST(CharacterSelectionScreen, RowsAndSlotsForEachPlayerCount) {
  struct Row {
    std::uint8_t max_players;
    std::vector<std::vector<std::uint8_t>> rows;
  };
  // Slots are numbered row by row. With 3 players the second row holds slot 2 alone, and with 6 it
  // takes four slots, 2 to 5, while the first row stays at two.
  const std::vector<Row> table = {
      {0, {}},
      {1, {{0}}},
      {2, {{0, 1}}},
      {3, {{0, 1}, {2}}},
      {4, {{0, 1}, {2, 3}}},
      {6, {{0, 1}, {2, 3, 4, 5}}},
  };
  for (const Row& r : table) {
    SCOPED_TRACE("max_players " + std::to_string(r.max_players));
    EXPECT_EQ(join_rows(r.max_players), r.rows);
    SelectionApp s(r.max_players);
    // The root is found by its clean-up marker. Exactly one is expected for 0 players too, where
    // it has no rows under it.
    engine::ecs::Query<Entity, engine::ecs::With<zephyrion_interface::states::CharacterSelectionCleanup>> roots(
        s.world(), 0, s.world().change_tick());
    ASSERT_EQ(roots.count(), 1u);
    const Entity root = roots.entities()[0];
    // The size checks are ASSERTs because the loops below index the children by the expected
    // sizes.
    ASSERT_EQ(s.child_count(root), r.rows.size());
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
      const Entity row = s.children(root)[i];
      // A row keeps half the height even when it is the only one.
      EXPECT_EQ(s.world().get<engine::ui::Style>(row).height, engine::ui::Percent(50));
      ASSERT_EQ(s.child_count(row), r.rows[i].size());
      for (std::size_t k = 0; k < r.rows[i].size(); ++k) {
        const std::uint8_t p = r.rows[i][k];
        const Entity panel = s.children(row)[k];
        // The width is the same whether the row has one, two or four panels.
        EXPECT_EQ(s.world().get<engine::ui::Style>(panel).width, engine::ui::Percent(49));
        const auto& parts = s.children(panel);
        ASSERT_EQ(parts.size(), 3u);
        EXPECT_EQ(s.world().get<CharacterSelectionLeft>(parts[0]).player_idx, p);
        EXPECT_EQ(s.world().get<CharacterSelectionRight>(parts[2]).player_idx, p);
        const auto& centre = s.children(parts[1]);
        ASSERT_EQ(centre.size(), 2u);
        EXPECT_EQ(s.world().get<CharacterSelectionCenter>(centre[0]).player_idx, p);
        const PlayerReadyNode ready = s.world().get<PlayerReadyNode>(centre[1]);
        EXPECT_EQ(ready.player_idx, p);
        EXPECT_FALSE(ready.is_ready);
        EXPECT_EQ(s.child_count(centre[0]), p == 0 ? 1u : 0u) << "the Join button starts in slot 0 only";
      }
    }
    // With max_players 0 there is no slot 0 to hold the Join button, so none may exist.
    EXPECT_EQ(s.join_button().has_value(), r.max_players > 0);
  }
}

// Dirties the screen with a joined and readied player, leaves it and comes back. The second visit
// must start as if nobody had joined.
TEST(CharacterSelectionScreen, EnteringAgainBuildsAFreshFrame) {
  SelectionApp s;
  s.tap(KeyCode::Enter);
  s.settle();
  // The ready event is sent directly instead of through a key, so the test depends only on how the
  // screen handles it.
  s.world().resource_mut<engine::ecs::Events<ButtonActionComponent>>().send(
      ButtonActionComponent::character_select_ready(0));
  s.h.frames(1);
  s.h.go_to(AppStates::MainMenu);
  EXPECT_FALSE(s.join_button().has_value()) << "the screen went with its clean-up";
  s.h.go_to(AppStates::CharacterSelection);
  const auto join = s.join_button();
  ASSERT_TRUE(join.has_value());
  // The first join moved the Join button on to slot 1. Finding it under slot 0 shows that the
  // earlier join was forgotten.
  EXPECT_EQ(s.world().get<CharacterSelectionCenter>(s.world().get<engine::ecs::Parent>(*join).entity).player_idx, 0);
  engine::ecs::Query<const PlayerReadyNode&> ready(s.world(), 0, s.world().change_tick());
  for (const PlayerReadyNode& node : ready) EXPECT_FALSE(node.is_ready);
  engine::ecs::Query<Entity, engine::ecs::With<zephyrion_interface::input::MenuExplorer>> explorers(
      s.world(), 0, s.world().change_tick());
  EXPECT_EQ(explorers.count(), 0u) << "the players' menu inputs went with the screen";
}

// One step of a joining script.
using Step = std::function<void(SelectionApp&)>;
Step key_enter() {
  return [](SelectionApp& s) { s.tap(KeyCode::Enter); };
}
// The pad number is captured by value, since the step runs long after this function has returned.
Step pad_south(std::int32_t pad) {
  return [pad](SelectionApp& s) { s.tap_pad(pad, GamepadButtonType::South); };
}
// The button is looked up when the step runs and may be gone by then: in the row with a full
// screen the click does nothing instead of failing.
Step click_join() {
  return [](SelectionApp& s) {
    if (auto join = s.join_button()) s.click(*join);
  };
}
// A click is Pressed followed by Hovered. Here Pressed goes to None, so the button was left while
// held, and coming back later with a plain hover must not complete the old press.
Step press_join_release_elsewhere() {
  return [](SelectionApp& s) {
    // This step needs a Join button on the screen, because the optional is read without a check.
    const Entity join = *s.join_button();
    s.pointer(join, Interaction::Pressed);
    s.pointer(join, Interaction::None);
    s.pointer(join, Interaction::Hovered);
    s.pointer(join, Interaction::None);
  };
}
Step hover_join() {
  return [](SelectionApp& s) {
    const Entity join = *s.join_button();
    s.pointer(join, Interaction::Hovered);
    s.pointer(join, Interaction::None);
  };
}
// Brings both ways of joining to their end in the same frame. Enter goes down while the button is
// already pressed, then the key release is set just before the pointer turns to Hovered, and that
// one call runs the frame which sees both.
Step enter_and_click_together() {
  return [](SelectionApp& s) {
    const Entity join = *s.join_button();
    s.pointer(join, Interaction::Pressed);
    s.h.devices().keyboard.press(KeyCode::Enter);
    s.pointer(join, Interaction::Pressed);
    s.h.devices().keyboard.release(KeyCode::Enter);
    s.pointer(join, Interaction::Hovered);
  };
}

// Each row plays its steps on a fresh app, then compares three things: the recorded players, the
// join events and the nodes on the screen.
TEST(CharacterSelectionJoin, KeyboardMouseAndGamepadsAsATable) {
  const PlayerInput kb = PlayerInput::keyboard();
  struct Row {
    const char* what;
    std::uint8_t max_players;
    std::vector<Step> steps;
    // The expected devices in slot order. The list also gives the expected events, as event i must
    // carry player i and device i.
    std::vector<PlayerInput> joined;
  };
  const std::vector<Row> table = {
      {"releasing Enter joins the keyboard", 2, {key_enter()}, {kb}},
      // The second Enter also readies the keyboard player, which starts the run.
      {"the keyboard joins once", 2, {key_enter(), click_join(), key_enter()}, {kb}},
      {"a click on the Join button joins the keyboard", 2, {click_join()}, {kb}},
      {"press on Join and release elsewhere does nothing", 2, {press_join_release_elsewhere()}, {}},
      {"a hover alone does nothing", 2, {hover_join()}, {}},
      {"Enter and a click in one frame make one player", 2, {enter_and_click_together()}, {kb}},
      {"two gamepads join with their South buttons", 2, {pad_south(3), pad_south(5)},
       {PlayerInput::gamepad(3), PlayerInput::gamepad(5)}},
      {"a pad joins once", 2, {pad_south(3), pad_south(3)}, {PlayerInput::gamepad(3)}},
      {"pad and keyboard share the slots in join order", 2, {pad_south(4), key_enter()},
       {PlayerInput::gamepad(4), kb}},
      {"no join beyond the limit", 2, {key_enter(), pad_south(3), pad_south(5), click_join()},
       {kb, PlayerInput::gamepad(3)}},
      {"a single slot", 1, {pad_south(2), key_enter()}, {PlayerInput::gamepad(2)}},
  };
  for (const Row& r : table) {
    SCOPED_TRACE(r.what);
    SelectionApp s(r.max_players);
    test::Collector<PlayerJoinEvent> joins(s.world());
    std::vector<PlayerJoinEvent> events;
    for (const Step& step : r.steps) {
      step(s);
      // Events are gathered after each step and kept in order, so a second join by the same device
      // would show up as one event too many.
      for (const auto& e : joins.take()) events.push_back(e);
      // The next step may need the moved Join button or the new player's slot, so the screen gets
      // its frames first.
      s.settle();
    }
    EXPECT_EQ(s.joined(), r.joined);
    // The loops below index r.joined by event number, so unequal sizes must stop here.
    ASSERT_EQ(events.size(), r.joined.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
      EXPECT_EQ(events[i], (PlayerJoinEvent{static_cast<std::uint8_t>(i), r.joined[i]}));
      EXPECT_EQ(s.recorded(static_cast<std::uint8_t>(i)), CharacterType::Captain);
    }
    // In the row where the keyboard also readies, the run has started and the clean-up has removed
    // the screen's nodes, so there are no buttons left to look at.
    if (s.h.state<AppStates>() != AppStates::CharacterSelection) continue;
    for (std::size_t i = 0; i < events.size(); ++i) {
      // Every joined player gets a Ready button showing their device's prompt.
      const Entity ready = s.button(ButtonActionComponent::character_select_ready(static_cast<std::uint8_t>(i)));
      // Path to the prompt: the button's first child is its image, the image's second child holds
      // the icons, and the first icon is the device's.
      const Entity image = s.children(ready)[0];
      const Entity icons = s.children(image)[1];
      const auto& ui = s.world().resource<assets::UiAssets>();
      EXPECT_EQ(s.world().get<engine::ui::ImageNode>(s.children(icons)[0]).image,
                r.joined[i].is_gamepad() ? ui.gamepad_button_a_image : ui.keyboard_key_return_image);
    }
    // The Join button waits in the next free slot, and is gone once all are taken.
    const auto join = s.join_button();
    // Slots fill from 0 without gaps, so the number of joined players is also the next free slot:
    // after one join of two, the button sits in slot 1.
    if (r.joined.size() < r.max_players) {
      ASSERT_TRUE(join.has_value());
      EXPECT_EQ(s.world().get<CharacterSelectionCenter>(s.world().get<engine::ecs::Parent>(*join).entity).player_idx,
                r.joined.size());
    } else {
      EXPECT_FALSE(join.has_value());
    }
  }
}

TEST(CharacterSelectionJoin, EachPlayerGetsAMenuInputOfTheirOwnDevice) {
  SelectionApp s;
  s.tap(KeyCode::Enter);
  s.tap_pad(7, GamepadButtonType::South);
  s.settle();
  // The shared menu entity of the fixture carries MainMenuExplorer instead of MenuExplorer, so
  // only the inputs made for joined players match.
  engine::ecs::Query<const zephyrion_interface::input::MenuExplorer&,
                     const engine::input::InputMap<zephyrion_interface::input::MenuAction>&>
      explorers(s.world(), 0, s.world().change_tick());
  std::vector<std::pair<int, std::optional<engine::input::GamepadId>>> got;
  for (auto [explorer, map] : explorers) got.emplace_back(explorer.player_idx, map.gamepad());
  // The vectors are compared in order, so the query has to yield player 0 before player 1.
  const std::vector<std::pair<int, std::optional<engine::input::GamepadId>>> want = {
      {0, std::nullopt}, {1, engine::input::GamepadId{7}}};
  EXPECT_EQ(got, want) << "the keyboard player keeps the menu map's association; a pad player's answers that pad";
}

// Sends the join event by hand with the Join button already gone, to show that building the slot
// does not depend on that button being there.
TEST(CharacterSelectionJoin, AJoinWithoutAJoinButtonStillGetsAReadyButton) {
  SelectionApp s;
  const Entity join = *s.join_button();
  // The event names player 0, so the player list needs its entry 0 before the event is handled.
  s.world().resource_mut<zephyrion_interface::player::PlayersResource>().player_data.emplace_back(
      zephyrion_interface::player::PlayerData{PlayerInput::keyboard(), CharacterType::Captain});
  engine::ecs::despawn_recursive(s.world(), join);
  s.world().resource_mut<engine::ecs::Events<PlayerJoinEvent>>().send(PlayerJoinEvent{0, PlayerInput::keyboard()});
  s.settle();
  EXPECT_EQ(s.buttons(ButtonActionComponent::character_select_ready(0)).size(), 1u);
  EXPECT_EQ(s.name(0), "Captain") << "the slot is built and its carousel filled";

  // And so the player can start the run.
  s.tap(KeyCode::Enter);
  // The state change shows up a frame after the key, so one more frame runs before the check.
  s.h.frames(1);
  EXPECT_EQ(s.h.state<AppStates>(), AppStates::InitializeRun);
}

}  // namespace
}  // namespace zephyrion::ui
