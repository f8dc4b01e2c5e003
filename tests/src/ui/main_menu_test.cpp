// The main menu: its tree, the selection table, and a scripted run of the
// selection system with keys, pad and pointer.

#include "src/ui/main_menu/main_menu.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/input/action_state.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/interaction.hpp"
#include "engine/ui/visuals.hpp"
#include "tests/src/ui/ui_fixture.hpp"
#include "zephyrion_interface/src/animation.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::ui {
namespace {

using engine::ecs::Entity;
using engine::ui::Interaction;
using zephyrion_interface::audio::ChangeBackgroundMusicEvent;
using zephyrion_interface::audio::PlaySoundEffectEvent;
using zephyrion_interface::audio::SoundEffectKind;
using zephyrion_interface::input::MenuAction;
using zephyrion_interface::states::AppStates;
using Cause = MainMenuSelectionCause;
using State = MainMenuUIState;

// Checks the menu on two levels: the functions that choose selection, sound and direction against
// fixed values, then the whole plugin in an App without a renderer. MainMenuTest plays the input
// side by writing Interaction on the buttons and replacing the explorer's ActionState before each
// update. It reads the outcome from atlas frames, paddings and collected events. A selection
// carries its cause because a pointer selection ends with the hover, while a key selection stays.
// The buttons exist only after a first app.update(), so that has to come before frame().
State sel(std::int16_t i, Cause c) { return State{std::pair{i, c}}; }

TEST(MainMenuSelection, TableOfHoverDirectionAndOldState) {
  struct Row {
    std::optional<ButtonActionComponent> hovered;
    std::optional<MenuDirection> direction;
    State old;
    State expected;
  };
  const auto up = MenuDirection::Up;
  const auto down = MenuDirection::Down;
  // Hover goes before direction, and direction before the old state. In row 1 Up from 0 would also
  // wrap to 3, so only the MouseOver cause shows that the pointer won. In row 2 the hovered action
  // is no entry of this menu, so the selection is cleared and Down is ignored. Rows 4 and 5 start
  // from nothing and give 0 for either direction. Rows 6 and 7 differ only in cause: the pointer's
  // selection is dropped, the key's is kept.
  const std::vector<Row> rows = {
      {ButtonAction::EnterCompendium, std::nullopt, {}, sel(2, Cause::MouseOver)},
      {ButtonAction::QuitGame, up, sel(0, Cause::UpDownInputs), sel(3, Cause::MouseOver)},
      {ButtonAction::CharacterSelectJoin, down, sel(1, Cause::UpDownInputs), {}},
      {std::nullopt, std::nullopt, {}, {}},
      {std::nullopt, up, {}, sel(0, Cause::UpDownInputs)},
      {std::nullopt, down, {}, sel(0, Cause::UpDownInputs)},
      {std::nullopt, std::nullopt, sel(1, Cause::MouseOver), {}},
      {std::nullopt, std::nullopt, sel(1, Cause::UpDownInputs), sel(1, Cause::UpDownInputs)},
      {std::nullopt, up, sel(0, Cause::UpDownInputs), sel(3, Cause::UpDownInputs)},
      {std::nullopt, down, sel(3, Cause::MouseOver), sel(0, Cause::UpDownInputs)},
      {std::nullopt, down, sel(1, Cause::UpDownInputs), sel(2, Cause::UpDownInputs)},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    EXPECT_EQ(next_main_menu_state(r.hovered, r.direction, r.old), r.expected)
        << "row " << i << ": " << debug_string(next_main_menu_state(r.hovered, r.direction, r.old));
  }

  // The sound follows from the old and new index: a new index selects, a lost one releases, and an
  // equal one is silent.
  EXPECT_EQ(selection_sound({}, sel(0, Cause::UpDownInputs)), SoundEffectKind::ButtonSelect);
  EXPECT_EQ(selection_sound(sel(0, Cause::MouseOver), sel(1, Cause::MouseOver)), SoundEffectKind::ButtonSelect);
  EXPECT_EQ(selection_sound(sel(0, Cause::MouseOver), {}), SoundEffectKind::ButtonRelease);
  EXPECT_EQ(selection_sound(sel(0, Cause::UpDownInputs), sel(0, Cause::MouseOver)), std::nullopt)
      << "a change of cause alone is silent";
  EXPECT_EQ(selection_sound({}, {}), std::nullopt);

  // Actions that are not up or down are passed over, so Confirm does not hide the Down behind it.
  // Up and Down together give Up, and Left gives no direction.
  EXPECT_EQ(menu_direction({MenuAction::Confirm, MenuAction::NavigateDownGamepad}), MenuDirection::Down);
  EXPECT_EQ(menu_direction({MenuAction::NavigateUpKeyboard, MenuAction::NavigateDownKeyboard}), MenuDirection::Up);
  EXPECT_EQ(menu_direction({MenuAction::NavigateLeftKeyboard}), std::nullopt);
}

class MainMenuTest : public ::testing::Test {
 protected:
  MainMenuTest() {
    app.init_state(AppStates::MainMenu);
    app.add_event<PlaySoundEffectEvent>();
    app.add_event<ChangeBackgroundMusicEvent>();
    app.add_event<ButtonActionComponent>();
    // Assets and events are in place before the first update, in which the menu builds its tree
    // and asks for its music.
    app.insert_resource(test::make_ui_assets(world()));
    app.add_plugins(MainMenuUIPlugin{});
    // Removes whatever carries MainMenuCleanup when the menu is left. The test that leaves and
    // comes back relies on it, since buttons() expects one button per index.
    app.add_systems(engine::ecs::OnExit(AppStates::MainMenu),
                    engine::ecs::clear_state_system<zephyrion_interface::states::MainMenuCleanup>);
    explorer = world().spawn(engine::input::ActionState<MenuAction>{}, zephyrion_interface::input::MainMenuExplorer{});
  }
  engine::ecs::World& world() { return app.world(); }

  // The four buttons, top to bottom.
  std::vector<Entity> buttons() {
    // Sorted by menu index, not by query order. A slot stays null while its button does not exist,
    // as before the first update.
    std::vector<Entity> out(4, Entity::null());
    engine::ecs::Query<Entity, const ButtonActionComponent&> q(world(), 0, world().change_tick());
    for (auto [e, action] : q) out.at(static_cast<std::size_t>(*main_menu_index(action))) = e;
    return out;
  }

  // One frame of input, with buttons given by menu index 0 to 3. A default Input means no pointer
  // on a button and no key.
  struct Input {
    std::optional<int> hover;
    std::optional<int> press;
    std::optional<MenuAction> navigate;
    bool confirm_released = false;
  };
  void frame(const Input& in) {
    const auto b = buttons();
    for (int i = 0; i < 4; ++i) {
      // An empty optional equals no index, so unset fields fall through to None. A pressed button
      // is not also hovered, and if both name the same button, Pressed wins.
      const Interaction want = in.press == i ? Interaction::Pressed : in.hover == i ? Interaction::Hovered
                                                                                   : Interaction::None;
      // Left alone when the value already fits, so a frame that repeats an input does not write to
      // the component again.
      if (world().get<Interaction>(b[static_cast<std::size_t>(i)]) != want) {
        world().get_mut<Interaction>(b[static_cast<std::size_t>(i)]) = want;
      }
    }
    // Built anew for each frame, so a press lasts one frame and nothing is held over to the next.
    engine::input::ActionState<MenuAction> actions;
    if (in.navigate) actions.press(*in.navigate);
    // Confirm acts on release, and a release needs a press before it; both happen within this one
    // frame.
    if (in.confirm_released) {
      actions.press(MenuAction::Confirm);
      actions.release(MenuAction::Confirm);
    }
    world().insert(explorer, actions);
    app.update();
  }
  // The highlighted button (frame 1, padding 8.5 %), checking the others are plain.
  std::optional<int> highlighted() {
    std::optional<int> out;
    const auto b = buttons();
    for (int i = 0; i < 4; ++i) {
      // The atlas and the padding sit on the button's first child, not on the button entity
      // itself.
      const Entity image = world().get<engine::ecs::Children>(b[static_cast<std::size_t>(i)]).entities.front();
      const std::size_t frame = world().get<engine::render::TextureAtlas>(image).index;
      const engine::ui::Val top = world().get<engine::ui::Style>(image).padding.top;
      // Frame and padding have to change together: 8.5 % goes with frame 1 and 5 % with the plain
      // frame, checked on each button and not just on the selected one.
      EXPECT_EQ(top, engine::ui::Percent(frame == 1 ? 8.5f : 5.0f)) << "button " << i;
      if (frame == 1) {
        EXPECT_FALSE(out.has_value()) << "one highlighted button at most";
        out = i;
      }
    }
    return out;
  }

  engine::app::App app;
  Entity explorer;
};

TEST_F(MainMenuTest, EnteringBuildsTheLogoOverFourButtonsAndStartsTheMainMusic) {
  // Created before the first update, since the music request is sent while the menu is being
  // entered.
  test::Collector<ChangeBackgroundMusicEvent> music(world());
  app.update();
  const auto requests = music.take();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].bg_music_type, zephyrion_interface::audio::BGMusicType::Main);
  EXPECT_EQ(requests[0].loop_from, 0.0);
  EXPECT_EQ(requests[0].fade_in, std::chrono::nanoseconds(std::chrono::seconds(2)));
  EXPECT_EQ(requests[0].fade_out, std::chrono::nanoseconds(std::chrono::seconds(2)));

  engine::ecs::Query<Entity, engine::ecs::With<zephyrion_interface::states::MainMenuCleanup>> roots(world(), 0, 1);
  // One root carries the clean-up marker, so removing it takes the whole tree along.
  ASSERT_EQ(roots.count(), 1u);
  // The logo is found as the one animated entity; single() would fail if a button were animated
  // too.
  engine::ecs::Query<Entity, engine::ecs::With<zephyrion_interface::animation::AnimationComponent>> logo(world(), 0,
                                                                                                      1);
  auto found = logo.single();
  ASSERT_TRUE(found) << found.message();
  const Entity e = *found.value;
  const auto& image = world().get<engine::ui::ImageNode>(e);
  const auto& atlas = world().get<engine::render::TextureAtlas>(e);
  const auto& animation = world().get<zephyrion_interface::animation::AnimationComponent>(e);
  EXPECT_EQ(image.image, world().resource<assets::UiAssets>().zephyrion_logo_image);
  EXPECT_EQ(atlas.index, 0u);
  EXPECT_EQ(animation.direction, zephyrion_interface::animation::AnimationDirection::forward());
  EXPECT_FLOAT_EQ(engine::time::to_seconds_f32(animation.timer.duration()), 0.1f);
  EXPECT_EQ(world().get<engine::ui::Style>(e).aspect_ratio, 16.0f / 9.0f);

  const auto b = buttons();
  const Entity area = world().get<engine::ecs::Parent>(b[0]).entity;
  // The area lists its children in menu order, which is also what lets the index serve as the
  // position on screen.
  EXPECT_EQ(world().get<engine::ecs::Children>(area).entities, b) << "spawned top to bottom in menu order";
  EXPECT_EQ(highlighted(), std::nullopt);
}

TEST_F(MainMenuTest, ScriptedKeysPadAndPointer) {
  struct Step {
    const char* what;
    Input input;
    std::optional<int> selected;
    std::vector<SoundEffectKind> sounds;
    std::optional<ButtonAction> sent;
  };
  using K = SoundEffectKind;
  // Each step starts from the selection the one before it left, so the order matters. Pressing
  // Options clears the selection, because the pointer had made it and a pressed button no longer
  // counts as hovered. That is why ButtonRelease comes before ButtonConfirm. In the later click on
  // button 2 the selection 1 came from the pad, so it stays, and the confirm that would have sent
  // Options is dropped in favour of the click.
  const std::vector<Step> script = {
      {"idle", {}, std::nullopt, {}, std::nullopt},
      {"first press selects Start Game whatever the direction", {.navigate = MenuAction::NavigateUpKeyboard}, 0,
       {K::ButtonSelect}, std::nullopt},
      {"up from Start Game wraps to Exit Game", {.navigate = MenuAction::NavigateUpGamepad}, 3, {K::ButtonSelect},
       std::nullopt},
      {"down from Exit Game wraps to Start Game", {.navigate = MenuAction::NavigateDownKeyboard}, 0,
       {K::ButtonSelect}, std::nullopt},
      {"a key selection stays with the pointer over nothing", {}, 0, {}, std::nullopt},
      {"hovering the selected button only changes the cause", {.hover = 0}, 0, {}, std::nullopt},
      {"leaving it clears the selection", {}, std::nullopt, {K::ButtonRelease}, std::nullopt},
      {"hover Options", {.hover = 1}, 1, {K::ButtonSelect}, std::nullopt},
      {"a press sends at once; the pressed button is no longer hovered", {.press = 1}, std::nullopt,
       {K::ButtonRelease, K::ButtonConfirm}, ButtonAction::EnterOptions},
      {"release of the pointer sends nothing", {}, std::nullopt, {}, std::nullopt},
      {"confirm with nothing selected does nothing", {.confirm_released = true}, std::nullopt, {}, std::nullopt},
      {"pad down", {.navigate = MenuAction::NavigateDownGamepad}, 0, {K::ButtonSelect}, std::nullopt},
      {"pad down again", {.navigate = MenuAction::NavigateDownGamepad}, 1, {K::ButtonSelect}, std::nullopt},
      {"confirm Options: the menu stays", {.confirm_released = true}, 1, {K::ButtonConfirm}, ButtonAction::EnterOptions},
      {"a click and a confirm in one frame send only the click",
       {.press = 2, .confirm_released = true}, 1, {K::ButtonConfirm}, ButtonAction::EnterCompendium},
      {"pointer lets go", {}, 1, {}, std::nullopt},
  };
  // Builds the buttons that frame() writes to. The collectors come after it, so what is sent on
  // entering does not count towards the first step.
  app.update();
  test::Collector<PlaySoundEffectEvent> sounds(world());
  test::Collector<ButtonActionComponent> sent(world());
  for (const Step& s : script) {
    SCOPED_TRACE(s.what);
    frame(s.input);
    EXPECT_EQ(highlighted(), s.selected);
    std::vector<K> heard;
    for (const auto& e : sounds.take()) heard.push_back(e.sound_effect_type.kind);
    // Compares the whole list, so an extra sound or a different order fails as well.
    EXPECT_EQ(heard, s.sounds);
    const auto actions = sent.take();
    if (s.sent) {
      // Fatal, because the next line reads the first element.
      ASSERT_EQ(actions.size(), 1u);
      EXPECT_EQ(actions[0], ButtonActionComponent(*s.sent));
    } else {
      EXPECT_TRUE(actions.empty());
    }
  }
}

TEST_F(MainMenuTest, AKeySelectionSurvivesLeavingTheMenuAndAPointerOneIsReleased) {
  app.update();
  frame({.navigate = MenuAction::NavigateDownKeyboard});
  ASSERT_EQ(highlighted(), 0);
  frame({.confirm_released = true});
  world().insert(explorer, engine::input::ActionState<MenuAction>{});  // the release is over
  // The change is only requested here; the update below carries it out and runs the clean-up.
  world().resource_mut<engine::ecs::NextState<AppStates>>().set(AppStates::CharacterSelection);
  app.update();
  engine::ecs::Query<Entity, const ButtonActionComponent&> left(world(), 0, world().change_tick());
  EXPECT_EQ(left.count(), 0u) << "the tree is gone with its clean-up";

  // Created after the menu was left, so it hears only what coming back causes.
  test::Collector<PlaySoundEffectEvent> sounds(world());
  world().resource_mut<engine::ecs::NextState<AppStates>>().set(AppStates::MainMenu);
  app.update();
  // The selection outlives the despawned buttons, and the new tree is highlighted from it. The
  // index was 0 before and is 0 now, so no sound is due.
  EXPECT_EQ(highlighted(), 0) << "Start Game is highlighted on the first frame back";
  EXPECT_TRUE(sounds.take().empty());

  // Left while the pointer held the selection: the first frame back clears it.
  frame({.hover = 2});
  // The hover takes over from the key selection, and the cause is now MouseOver.
  ASSERT_EQ(highlighted(), 2);
  world().resource_mut<engine::ecs::NextState<AppStates>>().set(AppStates::CharacterSelection);
  app.update();
  world().resource_mut<engine::ecs::NextState<AppStates>>().set(AppStates::MainMenu);
  // Throws away the sounds made so far, such as the select sound of the hover, so that only the
  // return is measured.
  sounds.take();
  app.update();
  // The rebuilt buttons are not hovered, and a pointer selection without a hover is cleared. That
  // change from 2 to nothing is what makes the single release sound.
  EXPECT_EQ(highlighted(), std::nullopt);
  const auto heard = sounds.take();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].sound_effect_type.kind, SoundEffectKind::ButtonRelease);
}

TEST_F(MainMenuTest, WithoutExactlyOneMenuInputOnlyThePointerWorks) {
  app.update();
  // With two explorers there is no single source of menu input, so the key press below is ignored,
  // although frame() writes it to the first one.
  const Entity second =
      world().spawn(engine::input::ActionState<MenuAction>{}, zephyrion_interface::input::MainMenuExplorer{});
  frame({.navigate = MenuAction::NavigateDownKeyboard});
  EXPECT_EQ(highlighted(), std::nullopt);
  // The pointer works through Interaction on the buttons and does not need an explorer.
  frame({.hover = 3});
  EXPECT_EQ(highlighted(), 3);
  world().despawn(second);
  world().despawn(explorer);
  // A plain update, because frame() would insert into the explorer that was just despawned. The
  // Interaction written before is still on button 3, so the selection holds with no explorer at
  // all.
  app.update();
  EXPECT_EQ(highlighted(), 3) << "still hovered";
}

}  // namespace
}  // namespace zephyrion::ui
