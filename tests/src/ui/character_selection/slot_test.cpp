// A joined slot: device actions, clicks, the carousel, the stat bars and
// ability rows, readiness and the start of the run.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "src/ui/button.hpp"
#include "src/ui/character_selection/input.hpp"
#include "src/ui/character_selection/stats.hpp"
#include "tests/src/ui/character_selection/selection_fixture.hpp"

namespace zephyrion::ui {
namespace {

using engine::input::GamepadButtonType;
using engine::input::KeyCode;
using test::Entity;
using test::SelectionApp;
using zephyrion_interface::character::Character;
using zephyrion_interface::input::MenuAction;
using zephyrion_interface::states::AppStates;
using Action = ButtonActionComponent;

// Keyboard player in slot 0 and the player of pad 3 in slot 1, both carousels filled.
struct TwoPlayers : SelectionApp {
  // The base constructor has already built the screen when these lines run. The keyboard goes
  // first because slots are given in join order, and the tests rely on it having slot 0.
  TwoPlayers(std::uint8_t max_players = 2) : SelectionApp(max_players) {
    tap(KeyCode::Enter);
    tap_pad(3, GamepadButtonType::South);
    settle();
  }
};

// Tests the mapping alone, without an app. The slot passed in is 2 throughout, so the expected
// events also show that the number is handed on unchanged.
TEST(SelectionActions, DeviceActionsByThePlayersDevice) {
  struct Row {
    MenuAction action;
    bool gamepad_player;
    std::optional<Action> event;
  };
  // An action counts only if its device matches the player's: a pad action means nothing for a
  // keyboard player, and the reverse. Actions outside left, right and ready give no event for
  // either.
  const std::vector<Row> table = {
      {MenuAction::NavigateLeftKeyboard, false, Action::character_select_left(2)},
      {MenuAction::NavigateRightKeyboard, false, Action::character_select_right(2)},
      {MenuAction::PlayerReadyKeyboard, false, Action::character_select_ready(2)},
      {MenuAction::NavigateLeftGamepad, true, Action::character_select_left(2)},
      {MenuAction::NavigateRightGamepad, true, Action::character_select_right(2)},
      {MenuAction::PlayerReadyGamepad, true, Action::character_select_ready(2)},
      {MenuAction::NavigateLeftGamepad, false, std::nullopt},
      {MenuAction::PlayerReadyGamepad, false, std::nullopt},
      {MenuAction::NavigateRightKeyboard, true, std::nullopt},
      {MenuAction::PlayerReadyKeyboard, true, std::nullopt},
      {MenuAction::Confirm, false, std::nullopt},
      {MenuAction::NavigateUpGamepad, true, std::nullopt},
  };
  for (const Row& r : table) {
    EXPECT_EQ(selection_action_for(r.action, r.gamepad_player, 2), r.event)
        << zephyrion_interface::input::menu_action_name(r.action) << (r.gamepad_player ? " by a pad player" : "");
  }
}

// Runs real input through the whole screen and compares the events it sends. Each row has its own
// app, because a ready player from one row would disturb the next.
TEST(SelectionActions, EachPlayersDeviceDrivesOnlyTheirOwnSlot) {
  struct Row {
    const char* what;
    std::function<void(SelectionApp&)> input;
    std::vector<Action> sent;
  };
  const auto key = [](KeyCode k) { return [k](SelectionApp& s) { s.tap(k); }; };
  const auto pad = [](std::int32_t id, GamepadButtonType b) { return [id, b](SelectionApp& s) { s.tap_pad(id, b); }; };
  // The button is looked up inside the step, since the app does not exist yet while the table is
  // built.
  const auto click = [](Action a) { return [a](SelectionApp& s) { s.click(s.button(a)); }; };
  // The mouse belongs to the keyboard player. Clicks therefore work on slot 0, while a click on
  // slot 1's arrow sends nothing because a pad player sits there.
  const std::vector<Row> table = {
      {"D", key(KeyCode::KeyD), {Action::character_select_right(0)}},
      {"left arrow", key(KeyCode::ArrowLeft), {Action::character_select_left(0)}},
      {"the pad player's d-pad right", pad(3, GamepadButtonType::DPadRight), {Action::character_select_right(1)}},
      {"a pad nobody joined with", pad(8, GamepadButtonType::DPadLeft), {}},
      {"the keyboard player's own left arrow", click(Action::character_select_left(0)),
       {Action::character_select_left(0)}},
      {"the keyboard player's Ready button", click(Action::character_select_ready(0)),
       {Action::character_select_ready(0)}},
      {"slot 1's arrow is not the keyboard player's", click(Action::character_select_right(1)), {}},
      {"the pad player's South", pad(3, GamepadButtonType::South), {Action::character_select_ready(1)}},
      {"Enter", key(KeyCode::Enter), {Action::character_select_ready(0)}},
  };
  for (const Row& r : table) {
    SCOPED_TRACE(r.what);
    TwoPlayers s;
    test::Collector<Action> sent(s.world());
    r.input(s);
    EXPECT_EQ(sent.take(), r.sent);
  }
}

TEST(SelectionActions, AKeyboardPlayerBeyondFourSlotsGetsNoClicksButNoFaultEither) {
  SelectionApp s(6);
  // Pads 1 to 5 take slots 0 to 4, which leaves slot 5 for the keyboard.
  for (std::int32_t pad = 1; pad <= 5; ++pad) s.tap_pad(pad, GamepadButtonType::South);
  s.tap(KeyCode::Enter);
  s.settle();
  ASSERT_EQ(s.joined().size(), 6u);
  EXPECT_TRUE(s.joined()[5].is_keyboard());
  test::Collector<Action> sent(s.world());
  // The same player's arrow gives no event when clicked, yet the key below sends one for slot 5.
  // The limit is on clicks, not on the slot.
  s.click(s.button(Action::character_select_right(5)));
  EXPECT_TRUE(sent.take().empty());
  s.tap(KeyCode::KeyD);
  EXPECT_EQ(sent.take(), std::vector<Action>{Action::character_select_right(5)}) << "the keys still work";
}

// The pictures of a carousel, left to right.
std::vector<engine::assets::Handle<engine::render::Image>> pictures(SelectionApp& s, std::uint8_t p) {
  std::vector<engine::assets::Handle<engine::render::Image>> out;
  // The order of the children is the order on screen, so the list can be compared from left to
  // right.
  for (const Entity e : s.children(s.carousel(p))) out.push_back(s.world().get<engine::ui::ImageNode>(e).image);
  return out;
}

// Pins down the full look of a slot just after joining: pictures, tints, sizes, name and the
// number of rows and buttons.
TEST(SelectionCarousel, AFirstJoinShowsCaptainBetweenTwoJuggernauts) {
  SelectionApp s;
  s.tap(KeyCode::Enter);
  s.settle();
  const auto& art = s.world().resource<assets::PlayerAssets>();
  // With only two characters both neighbours of the captain are the same one, so Juggernaut
  // appears on either side.
  EXPECT_EQ(pictures(s, 0), (std::vector{art.juggernaut, art.captain, art.juggernaut}));
  const auto& row = s.children(s.carousel(0));
  const auto grey = engine::render::Color::srgb(0.6f, 0.6f, 0.6f, 0.6f);
  EXPECT_EQ(s.world().get<engine::ui::ImageNode>(row[0]).tint, grey);
  EXPECT_EQ(s.world().get<engine::ui::ImageNode>(row[1]).tint, engine::render::kWhite);
  // The centre picture has full height and the neighbours 80 percent. Together with the grey tint
  // this marks the chosen character.
  EXPECT_EQ(s.world().get<engine::ui::Style>(row[1]).height, engine::ui::Percent(100));
  EXPECT_EQ(s.world().get<engine::ui::Style>(row[2]).height, engine::ui::Percent(80));
  EXPECT_EQ(s.name(0), "Captain");
  EXPECT_EQ(s.world().get<engine::ui::TextNode>(s.children(s.description(0))[0]).color,
            engine::render::Color::srgb(1.0f, 0.84f, 0.0f, 1.0f));
  EXPECT_EQ(s.child_count(s.ability_column(0)), 2u);
  EXPECT_EQ(s.child_count(s.stats_column(0)), 6u);
  EXPECT_EQ(s.buttons(Action::character_select_left(0)).size(), 1u);
  EXPECT_EQ(s.buttons(Action::character_select_right(0)).size(), 1u);
  EXPECT_EQ(s.recorded(0), CharacterType::Captain);
}

// Sends turn events straight to the screen and checks that picture, name, ability rows and the
// recorded choice agree afterwards.
TEST(SelectionCarousel, TurningShowsAndRecordsTheCentreCharacter) {
  struct Row {
    const char* what;
    std::vector<Action> events;  // sent in one frame
    CharacterType centre;
    // The choice expected for slot 1. The default fits the rows that turn slot 0 alone.
    CharacterType slot_one = CharacterType::Captain;
  };
  // Two characters form a ring of two, so left and right lead to the same one. Two lefts in one
  // frame go from Captain to Juggernaut and back; handling just one event per frame would stop at
  // Juggernaut.
  const std::vector<Row> table = {
      {"right once", {Action::character_select_right(0)}, CharacterType::Juggernaut},
      {"left once does the same with two characters", {Action::character_select_left(0)}, CharacterType::Juggernaut},
      {"two presses in one frame come back", {Action::character_select_left(0), Action::character_select_left(0)},
       CharacterType::Captain},
      {"slot 1's events leave slot 0 alone", {Action::character_select_right(1)}, CharacterType::Captain,
       CharacterType::Juggernaut},
  };
  for (const Row& r : table) {
    SCOPED_TRACE(r.what);
    TwoPlayers s;
    auto& events = s.world().resource_mut<engine::ecs::Events<Action>>();
    // The events go out together before any frame runs, so the screen meets them all at once.
    for (const Action& a : r.events) events.send(a);
    s.settle();
    const auto& art = s.world().resource<assets::PlayerAssets>();
    // The character that is not in the centre fills both side places.
    const auto other = r.centre == CharacterType::Captain ? art.juggernaut : art.captain;
    EXPECT_EQ(pictures(s, 0), (std::vector{other, art.get_asset(r.centre), other}));
    EXPECT_EQ(s.name(0), r.centre == CharacterType::Captain ? "Captain" : "Juggernaut");
    EXPECT_EQ(s.recorded(0), r.centre);
    EXPECT_EQ(s.child_count(s.ability_column(0)), 2u) << "the old rows are replaced, not added to";
    EXPECT_EQ(s.child_count(s.stats_column(0)), 6u);
    // Path to the icon: the first ability row, then its frame, then the icon inside. Its picture
    // shows that the rows were rebuilt for the new character and not merely kept at the same
    // count.
    const Entity first_icon = s.children(s.children(s.ability_column(0))[0])[0];
    const auto& ui = s.world().resource<assets::UiAssets>();
    EXPECT_EQ(s.world().get<engine::ui::ImageNode>(s.children(first_icon)[0]).image,
              r.centre == CharacterType::Captain ? ui.ability_icon_standard_blast : ui.ability_icon_standard_bullet);
    // Checks the other slot too, so an event that turned both carousels would be caught.
    EXPECT_EQ(s.recorded(1), r.slot_one);
  }
}

// Follows one game start in order: the first player readies, tries to turn, the second turns and
// readies, and only then does the state change.
TEST(SelectionReady, ReadyLocksTheCarouselTintsTheButtonAndStartsTheRunWhenAllAreReady) {
  TwoPlayers s;
  // Entities are taken before readying and used afterwards, so the button has to be tinted in
  // place; rebuilding it would leave these handles stale.
  const Entity ready0 = s.button(Action::character_select_ready(0));
  const Entity image0 = s.children(ready0)[0];
  s.tap(KeyCode::Enter);
  s.h.frames(1);
  // The ready flag sits on the button's parent node, not on the button.
  EXPECT_TRUE(s.world().get<PlayerReadyNode>(s.world().get<engine::ecs::Parent>(ready0).entity).is_ready);
  EXPECT_EQ(s.world().get<engine::ui::ImageNode>(image0).tint, engine::render::Color::srgb(0.2f, 1.0f, 0.4f, 1.0f));
  EXPECT_EQ(s.h.state<AppStates>(), AppStates::CharacterSelection) << "player two is not ready yet";

  // The key still belongs to slot 0, but the slot is ready by now, so the recorded choice must
  // stay.
  s.tap(KeyCode::KeyD);
  s.settle();
  EXPECT_EQ(s.recorded(0), CharacterType::Captain) << "a ready player's carousel no longer turns";
  EXPECT_EQ(s.name(0), "Captain");

  // The lock holds per slot: the second player can still turn while the first is ready.
  s.tap_pad(3, GamepadButtonType::DPadRight);
  s.settle();
  EXPECT_EQ(s.recorded(1), CharacterType::Juggernaut);
  s.tap_pad(3, GamepadButtonType::South);
  s.h.frames(1);
  EXPECT_EQ(s.h.state<AppStates>(), AppStates::InitializeRun);
  // The recorded choice must outlast the screen, whose nodes are cleaned up when the state is
  // left.
  EXPECT_EQ(s.recorded(1), CharacterType::Juggernaut) << "the choice stays for the run";
}

// Each script plays on a fresh screen and the test then looks only at whether the run began. The
// rule shown is that at least one player has joined and all who joined are ready; free slots do
// not hold the start back.
TEST(SelectionReady, TheReadyCheck) {
  struct Row {
    const char* what;
    std::uint8_t max_players;
    std::function<void(SelectionApp&)> play;
    bool starts;
  };
  const std::vector<Row> table = {
      {"nobody joined", 2, [](SelectionApp&) {}, false},
      {"one joined, not ready", 2, [](SelectionApp& s) { s.tap(KeyCode::Enter); }, false},
      {"the only joined player ready, Join still shown", 2,
       [](SelectionApp& s) {
         s.tap(KeyCode::Enter);
         // The first Enter joins and the second readies. The frames between them let the slot be
         // built.
         s.settle();
         s.tap(KeyCode::Enter);
       },
       true},
      {"a second ready event readies nobody else", 2,
       [](SelectionApp& s) {
         s.tap_pad(2, GamepadButtonType::South);
         s.settle();
         s.tap(KeyCode::Enter);  // the keyboard joins as player two
         s.settle();
         s.tap_pad(2, GamepadButtonType::South);
         // Two ready events now exist with two players joined. Counting events instead of ready
         // players would start the run here, although the second player never readied.
         s.tap_pad(2, GamepadButtonType::South);
       },
       false},
      {"a second ready event leaves the player ready", 2,
       [](SelectionApp& s) {
         s.tap_pad(2, GamepadButtonType::South);
         s.settle();
         s.tap(KeyCode::Enter);  // the keyboard joins as player two
         s.settle();
         s.tap_pad(2, GamepadButtonType::South);
         // A repeated ready must not switch the player back. If it did, the second player's Enter
         // below would find the first one not ready and the run would not start.
         s.tap_pad(2, GamepadButtonType::South);
         s.settle();
         s.tap(KeyCode::Enter);  // player two readies: both are
       },
       true},
  };
  for (const Row& r : table) {
    SCOPED_TRACE(r.what);
    SelectionApp s(r.max_players);
    r.play(s);
    s.settle();
    EXPECT_EQ(s.h.state<AppStates>() == AppStates::InitializeRun, r.starts);
  }
}

// Spawns the stat rows directly under a bare column, so the numbers are checked without a screen
// or a player.
TEST(SelectionDescription, StatBarsPerCharacter) {
  struct Row {
    const char* what;
    Character character;
    // The bar widths in the order of kCharacterStatTypes, which is also the order of the rows.
    std::array<float, 6> percent;  // Health, Damage, Speed, FireRate, Range, Size
  };
  // A despawn time of 1.0 already gives a full range bar, so 1.5 would come to 150 percent without
  // the upper limit.
  Character long_range = test::captain();
  long_range.projectile_despawn_time = 1.5f;
  // The captain's figures can be retraced: damage 10 x 1 + 10 is 20 of 50, or 40 percent; speed
  // 300 + 25 + 10 is 335 of 400, or 83.75; fire rate is 1 - 2.0 / 5, or 60; size 2 x 4 is 8 of 30,
  // or 26.67. Juggernaut's follow the same way, such as 10 x 3 + 15 = 45 of 50 for damage.
  const std::vector<Row> table = {
      {"Captain", test::captain(), {53.125f, 40.0f, 83.75f, 60.0f, 100.0f, 26.666666f}},
      {"Juggernaut", test::juggernaut(), {93.75f, 90.0f, 71.25f, 46.0f, 40.0f, 73.333333f}},
      {"a value above 1 fills the bar and no more", long_range, {53.125f, 40.0f, 83.75f, 60.0f, 100.0f, 26.666666f}},
  };
  for (const Row& r : table) {
    SCOPED_TRACE(r.what);
    testing::HeadlessApp h;
    const assets::UiAssets ui = test::selection_ui_assets(h.world());
    engine::ecs::CommandQueue queue;
    engine::ecs::Commands commands(h.world(), queue);
    const Entity column = commands.spawn(engine::ui::Style{}).id();
    commands.entity(column).with_children([&](engine::ecs::ChildBuilder& b) { spawn_stats(b, ui, r.character); });
    // Commands only queue their work. The column and its rows can be read from the world after
    // this call, not before.
    queue.apply(h.world());
    const auto& rows = h.world().get<engine::ecs::Children>(column).entities;
    ASSERT_EQ(rows.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
      const auto& parts = h.world().get<engine::ecs::Children>(rows[i]).entities;
      ASSERT_EQ(parts.size(), 2u);
      EXPECT_EQ(h.world().get<engine::ui::ImageNode>(parts[0]).image, stat_icon(ui, kCharacterStatTypes[i]));
      const Entity bar = h.world().get<engine::ecs::Children>(parts[1]).entities.at(0);
      const auto& style = h.world().get<engine::ui::Style>(bar);
      EXPECT_EQ(style.width.unit, engine::ui::Val::Unit::Percent);
      // The tolerance is for the widths that are not exact in binary, such as 8 / 30.
      EXPECT_NEAR(style.width.value, r.percent[i], 1e-3f) << "stat " << i;
      EXPECT_EQ(style.height, engine::ui::Percent(50));
      EXPECT_EQ(style.align_self, engine::ui::AlignSelf::Center);
      EXPECT_EQ(h.world().get<engine::ui::BackgroundColor>(bar).color, engine::render::kWhite);
    }
  }
  Character slow = test::captain();
  // A multiplier of 6.0 gives 1 - 6 / 5 = -0.2 for fire rate, the stat at index 3. The value and
  // its percentage both stay negative, so code that uses them must not count on 0 as the lowest
  // result.
  slow.cooldown_multiplier = 6.0f;
  EXPECT_FLOAT_EQ(character_stat_values(slow)[3], -0.2f) << "no lower bound on a stat";
  EXPECT_FLOAT_EQ(stat_bar_percent(-0.2f), -20.0f);
}

// Like the stat test, it spawns the rows under a bare column. The cases separate two kinds of
// absence: a character without an ability has no row, while an ability without a text keeps its
// row.
TEST(SelectionDescription, AbilityRowsPerCharacter) {
  using zephyrion_interface::abilities::AbilityDescriptionsResource;
  using zephyrion_interface::abilities::SlotOneAbilityType;
  struct Row {
    const char* what;
    Character character;
    AbilityDescriptionsResource texts;
    // Icons are named by pointers to members, because the assets with the actual handles are made
    // anew for each row and do not exist while the table is built.
    std::vector<std::pair<engine::assets::Handle<engine::render::Image> assets::UiAssets::*, std::string>> rows;
  };
  // Clears only the first ability, so the row of the second must move up to first place without a
  // gap.
  Character slot_two_only = test::juggernaut();
  slot_two_only.slot_1_ability.reset();
  Character none = test::captain();
  none.slot_1_ability.reset();
  none.slot_2_ability.reset();
  AbilityDescriptionsResource no_blast = test::ability_texts();
  // Removes the text but leaves the captain's ability set, so frame and icon are still expected.
  no_blast.slot_one.erase(SlotOneAbilityType::StandardBlast);
  const std::vector<Row> table = {
      {"Captain", test::captain(), test::ability_texts(),
       {{&assets::UiAssets::ability_icon_standard_blast, "Fires energy blasts."},
        {&assets::UiAssets::ability_icon_mega_blast, "Fires large, high damage, blasts."}}},
      {"Juggernaut", test::juggernaut(), test::ability_texts(),
       {{&assets::UiAssets::ability_icon_standard_bullet, "Fires lead bullets."},
        {&assets::UiAssets::ability_icon_charge, "Charge in a direction."}}},
      {"a missing text leaves frame and icon", test::captain(), no_blast,
       {{&assets::UiAssets::ability_icon_standard_blast, ""},
        {&assets::UiAssets::ability_icon_mega_blast, "Fires large, high damage, blasts."}}},
      {"only slot two", slot_two_only, test::ability_texts(),
       {{&assets::UiAssets::ability_icon_charge, "Charge in a direction."}}},
      {"no abilities", none, test::ability_texts(), {}},
  };
  for (const Row& r : table) {
    SCOPED_TRACE(r.what);
    testing::HeadlessApp h;
    const assets::UiAssets ui = test::selection_ui_assets(h.world());
    const auto font = ui.font_lunchds;
    engine::ecs::CommandQueue queue;
    engine::ecs::Commands commands(h.world(), queue);
    const Entity column = commands.spawn(engine::ui::Style{}).id();
    commands.entity(column).with_children(
        [&](engine::ecs::ChildBuilder& b) { spawn_ability_descriptions(b, ui, font, r.character, r.texts); });
    queue.apply(h.world());
    // try_get, because a character without abilities leaves the column with no children component
    // at all. The loop below then has nothing to run over, and the null pointer is not touched.
    const auto* rows = h.world().try_get<engine::ecs::Children>(column);
    ASSERT_EQ(rows == nullptr ? 0u : rows->entities.size(), r.rows.size());
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
      const auto& parts = h.world().get<engine::ecs::Children>(rows->entities[i]).entities;
      const Entity frame = parts.at(0);
      // The same frame picture is expected in each row, for the second ability as well as the
      // first.
      EXPECT_EQ(h.world().get<engine::ui::ImageNode>(frame).image, ui.ability_slot_left);
      const Entity icon = h.world().get<engine::ecs::Children>(frame).entities.at(0);
      EXPECT_EQ(h.world().get<engine::ui::ImageNode>(icon).image, ui.*(r.rows[i].first));
      // An empty expected text means that no text node is spawned, so the frame is the row's only
      // child.
      if (r.rows[i].second.empty()) {
        EXPECT_EQ(parts.size(), 1u);
        continue;
      }
      ASSERT_EQ(parts.size(), 2u);
      const auto& text = h.world().get<engine::ui::TextNode>(parts[1]);
      EXPECT_EQ(text.value, r.rows[i].second);
      EXPECT_EQ(text.size, 16.0f);
      EXPECT_EQ(text.font, font);
    }
  }
}

}  // namespace
}  // namespace zephyrion::ui
