// The button kit: the tree each action builds, the actions' effects and the
// bouncing prompt.

#include "src/ui/button.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/interaction.hpp"
#include "engine/ui/visuals.hpp"
#include "tests/src/ui/ui_fixture.hpp"

namespace zephyrion::ui {
namespace {

using engine::ecs::Children;
using engine::ecs::Entity;
using engine::ecs::World;
using engine::ui::Auto;
using engine::ui::Percent;
using engine::ui::Px;
using engine::ui::Val;

// Returns a reference in both cases, with a shared empty vector for an entity without children.
// The reference points into the world otherwise, so use it before the entity's children change.
const std::vector<Entity>& children_of(const World& world, Entity e) {
  static const std::vector<Entity> none;
  const Children* c = world.try_get<Children>(e);
  return c != nullptr ? c->entities : none;
}

// The entities found by build. An empty label or icon_row means the button was made without that
// part, so check it before dereferencing.
struct Built {
  Entity button;
  Entity image;
  std::optional<Entity> label;
  std::optional<Entity> icon_row;
};

// Spawns one button under a fresh root and finds its parts by walking down the tree: root, button,
// image, then label and icon row. The structure checks here apply to every case of the table.
Built build(World& world, const assets::UiAssets& a, ButtonActionComponent action,
            std::optional<ButtonPromptDevice> input) {
  engine::ecs::CommandQueue queue;
  engine::ecs::Commands commands(world, queue);
  const Entity root = world.spawn(engine::ui::Style{});
  commands.entity(root).with_children(
      [&](engine::ecs::ChildBuilder& b) { spawn_button(b, a, a.font_lunchds, action, input); });
  // Until the queue is applied the commands are only recorded, and the root would still have no
  // children.
  queue.apply(world);
  Built out{};
  EXPECT_EQ(children_of(world, root).size(), 1u);
  // EXPECT does not stop the function on a wrong count, so at(0) turns a missing child into an
  // exception instead of an invalid read.
  out.button = children_of(world, root).at(0);
  EXPECT_EQ(children_of(world, out.button).size(), 1u) << "the image is the button's only child";
  out.image = children_of(world, out.button).at(0);
  for (Entity e : children_of(world, out.image)) {
    // Children are told apart by their text component alone; whatever has no TextNode is taken for
    // the icon row.
    if (world.has<engine::ui::TextNode>(e)) {
      EXPECT_FALSE(out.icon_row.has_value()) << "the label comes before the icon row";
      out.label = e;
    } else {
      out.icon_row = e;
    }
  }
  return out;
}

// One row of expectations. A null label means no text child, an empty icons list means no icon
// row, and icons are listed in the order in which they must be spawned.
struct ButtonCase {
  const char* name;
  ButtonActionComponent action;
  std::optional<ButtonPromptDevice> input;
  Val width, height, min_width, max_width;
  std::optional<float> aspect;
  Val margin_side, margin_vertical;
  const char* sheet;
  const char* label;
  std::vector<const char*> icons;
};

const assets::UiAssets::Image& sheet_image(const assets::UiAssets& a, const std::string& name) {
  if (name == "zephyrion_menu_button") return a.zephyrion_menu_button_image;
  if (name == "large_menu_button") return a.large_menu_button_image;
  if (name == "arrow_right") return a.arrow_right_image;
  if (name == "arrow_left") return a.arrow_left_image;
  if (name == "gamepad_button_a") return a.gamepad_button_a_image;
  // Every name not matched above ends up here, so a misspelt sheet or icon in a case is compared
  // with the return key image and not reported as unknown.
  return a.keyboard_key_return_image;
}

TEST(SpawnButton, EachActionBuildsItsSizeSheetLabelAndIcons) {
  // About 4.71 as width over height: a button at its minimum width of 200 px is 42.5 px high.
  const float menu = 80.0f / 17.0f;
  // About 2.08, so the join button is much taller: 96.25 px at a width of 200 px, which leaves
  // room for its icons below the text.
  const float join = 160.0f / 77.0f;
  const std::vector<ButtonCase> cases = {
      {"start", ButtonAction::EnterCharacterSelection, std::nullopt, Percent(25), Auto, Px(200), Px(500), menu, Auto,
       Percent(1), "zephyrion_menu_button", "Start Game", {}},
      {"options", ButtonAction::EnterOptions, std::nullopt, Percent(25), Auto, Px(200), Px(500), menu, Auto,
       Percent(1), "zephyrion_menu_button", "Options", {}},
      {"compendium", ButtonAction::EnterCompendium, std::nullopt, Percent(25), Auto, Px(200), Px(500), menu, Auto,
       Percent(1), "zephyrion_menu_button", "Compendium", {}},
      {"exit", ButtonAction::QuitGame, std::nullopt, Percent(25), Auto, Px(200), Px(500), menu, Auto, Percent(1),
       "zephyrion_menu_button", "Exit Game", {}},
      {"join ignores the input", ButtonAction::CharacterSelectJoin, ButtonPromptDevice::Keyboard, Percent(100), Auto,
       Px(200), Px(500), join, Auto, Percent(1), "large_menu_button", "Join",
       {"gamepad_button_a", "keyboard_key_return"}},
      {"ready without input", ButtonActionComponent::character_select_ready(1), std::nullopt, Percent(85), Auto,
       Px(300), Px(500), std::nullopt, Auto, Percent(1), "zephyrion_menu_button", "Ready", {}},
      {"ready on a pad", ButtonActionComponent::character_select_ready(1), ButtonPromptDevice::Gamepad, Percent(85),
       Auto, Px(300), Px(500), std::nullopt, Auto, Percent(1), "zephyrion_menu_button", "Ready",
       {"gamepad_button_a"}},
      {"ready on the keyboard", ButtonActionComponent::character_select_ready(0), ButtonPromptDevice::Keyboard,
       Percent(85), Auto, Px(300), Px(500), std::nullopt, Auto, Percent(1), "zephyrion_menu_button", "Ready",
       {"keyboard_key_return"}},
      {"right arrow", ButtonActionComponent::character_select_right(2), ButtonPromptDevice::Gamepad, Auto,
       Percent(10), Auto, Auto, std::nullopt, Px(0), Px(0), "arrow_right", nullptr, {}},
      {"left arrow", ButtonActionComponent::character_select_left(3), std::nullopt, Auto, Percent(10), Auto, Auto,
       std::nullopt, Px(0), Px(0), "arrow_left", nullptr, {}},
  };
  for (const ButtonCase& c : cases) {
    // Adds the case name to each failure in this pass, since the checks are the same for all rows.
    SCOPED_TRACE(c.name);
    // A new world for each case keeps entities of earlier rows out of the tree. The assets are
    // made in it too, so the handles match this world.
    World world;
    const assets::UiAssets a = test::make_ui_assets(world);
    const Built b = build(world, a, c.action, c.input);

    // The comparison covers kind and slot, so a button built for slot 2 but storing slot 1 fails
    // here.
    EXPECT_EQ(world.get<ButtonActionComponent>(b.button), c.action) << "the slot travels with the action";
    EXPECT_TRUE(world.has<engine::ui::Button>(b.button));
    EXPECT_EQ(world.get<engine::ui::Interaction>(b.button), engine::ui::Interaction::None);
    const auto& s = world.get<engine::ui::Style>(b.button);
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.height);
    EXPECT_EQ(s.min_width, c.min_width);
    EXPECT_EQ(s.max_width, c.max_width);
    EXPECT_EQ(s.min_height, Auto);
    // Both sides are optional: for the ready and arrow buttons this demands that no ratio is set
    // at all.
    EXPECT_EQ(s.aspect_ratio, c.aspect);
    // The two sides come first and the two vertical edges after them, so each expected value
    // appears twice.
    EXPECT_EQ(s.margin, (engine::ui::Edges{c.margin_side, c.margin_side, c.margin_vertical, c.margin_vertical}));
    EXPECT_EQ(s.padding, engine::ui::Edges::all(Px(0)));

    const auto& img = world.get<engine::ui::ImageNode>(b.image);
    EXPECT_EQ(img.image, sheet_image(a, c.sheet));
    EXPECT_EQ(img.tint, engine::render::kWhite);
    // A new button starts on frame 0 of its sheet, the unselected look.
    EXPECT_EQ(world.get<engine::render::TextureAtlas>(b.image).index, 0u);
    EXPECT_EQ(world.get<engine::ui::Style>(b.image).padding,
              (engine::ui::Edges{Px(0), Px(0), Percent(5), Px(0)}));

    if (c.label == nullptr) {
      EXPECT_FALSE(b.label.has_value());
    } else {
      // ASSERT, not EXPECT, because the optional is dereferenced right after.
      ASSERT_TRUE(b.label.has_value());
      const auto& text = world.get<engine::ui::TextNode>(*b.label);
      EXPECT_EQ(text.value, c.label);
      EXPECT_EQ(text.font, a.font_lunchds);
      EXPECT_EQ(text.size, 30.0f);
      EXPECT_EQ(text.color, engine::render::kBlack);
      EXPECT_EQ(text.justify, engine::ui::TextJustify::Centre);
    }

    if (c.icons.empty()) {
      EXPECT_FALSE(b.icon_row.has_value());
      // Goes on to the next case, so checks that concern every button must stand above this point.
      continue;
    }
    ASSERT_TRUE(b.icon_row.has_value());
    const auto& row = world.get<engine::ui::Style>(*b.icon_row);
    EXPECT_EQ(row.height, Percent(35));
    EXPECT_EQ(row.margin, (engine::ui::Edges{Px(0), Px(0), engine::ui::Vh(1), Px(0)}));
    EXPECT_EQ(row.justify_content, engine::ui::JustifyContent::Center);
    const auto& icons = children_of(world, *b.icon_row);
    // The sizes must match before the loop, which indexes the expected names by the position of
    // the actual icons.
    ASSERT_EQ(icons.size(), c.icons.size());
    for (std::size_t i = 0; i < icons.size(); ++i) {
      // Compared position by position, so the join button must show the gamepad icon before the
      // keyboard one.
      EXPECT_EQ(world.get<engine::ui::ImageNode>(icons[i]).image, sheet_image(a, c.icons[i])) << i;
      EXPECT_EQ(world.get<engine::ui::Style>(icons[i]).margin,
                (engine::ui::Edges{engine::ui::Vw(0.5f), engine::ui::Vw(0.5f), Px(0), Px(0)}));
    }
  }
}

TEST(ButtonActionComponentTest, ComparesKindAndSlotAndPrintsDebugNames) {
  EXPECT_EQ(ButtonActionComponent::character_select_left(1), ButtonActionComponent::character_select_left(1));
  EXPECT_NE(ButtonActionComponent::character_select_left(1), ButtonActionComponent::character_select_left(2));
  EXPECT_NE(ButtonActionComponent::character_select_left(1), ButtonActionComponent::character_select_right(1));
  EXPECT_EQ(zephyrion_interface::ui::debug_string(ButtonActionComponent::character_select_ready(2)),
            "CharacterSelectReady(2)");
  EXPECT_EQ(zephyrion_interface::ui::debug_string(ButtonAction::QuitGame), "QuitGame");
  // The number follows from the order of the enum. Inserting or moving a variant before QuitGame
  // changes it and breaks this check.
  EXPECT_EQ(static_cast<int>(ButtonAction::QuitGame), 7) << "stored tag is the variant's position";
}

// Registers just the event and the one system under test. The update at the end settles the
// initial state, so a test's first event meets an app that is already in the main menu.
engine::app::App action_app() {
  engine::app::App app;
  app.init_state(zephyrion_interface::states::AppStates::MainMenu);
  app.add_event<ButtonActionComponent>();
  app.add_systems(engine::app::Update, button_action_change_state_system);
  app.update();
  return app;
}

TEST(ButtonActions, OnlyStartGameChangesTheStateAndOnlyExitEndsTheProgram) {
  using zephyrion_interface::states::AppStates;
  for (ButtonActionComponent quiet :
       {ButtonActionComponent(ButtonAction::EnterOptions), ButtonActionComponent(ButtonAction::EnterCompendium),
        ButtonActionComponent(ButtonAction::CharacterSelectJoin), ButtonActionComponent::character_select_ready(0)}) {
    SCOPED_TRACE(zephyrion_interface::ui::debug_string(quiet));
    // Each action gets its own app, so a state change caused by one cannot be blamed on another.
    engine::app::App app = action_app();
    app.world().resource_mut<engine::ecs::Events<ButtonActionComponent>>().send(quiet);
    app.update();
    // A state change asked for in one frame is applied in the next, so a single update could miss
    // an unwanted one.
    app.update();
    EXPECT_EQ(app.world().resource<engine::ecs::State<AppStates>>().get(), AppStates::MainMenu);
    EXPECT_FALSE(app.exit_requested().has_value());
  }

  engine::app::App start = action_app();
  start.world().resource_mut<engine::ecs::Events<ButtonActionComponent>>().send(ButtonAction::EnterCharacterSelection);
  start.update();
  // After the first update the system has read the event and made the request, but the state
  // itself changes only in the second.
  EXPECT_EQ(start.world().resource<engine::ecs::NextState<AppStates>>().pending(), AppStates::CharacterSelection);
  start.update();
  EXPECT_EQ(start.world().resource<engine::ecs::State<AppStates>>().get(), AppStates::CharacterSelection);

  engine::app::App quit = action_app();
  quit.world().resource_mut<engine::ecs::Events<ButtonActionComponent>>().send(ButtonAction::QuitGame);
  quit.update();
  // The optional must hold 0; an empty one, meaning no exit was asked for, does not compare equal.
  EXPECT_EQ(quit.exit_requested(), 0) << "Exit Game ends the program with status 0";
}

TEST(BouncingPrompt, PulsesBetweenOneAndOnePointTwoAndRestsWhenInactive) {
  struct Step {
    double advance;
    float scale;
  };
  EXPECT_FLOAT_EQ(bouncing_prompt_scale(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(bouncing_prompt_scale(1.0f), 1.2f);
  // Half way through, the scale is 1.15 and not the 1.1 of a straight line: the prompt grows
  // quickly at first and slows towards its peak.
  EXPECT_FLOAT_EQ(bouncing_prompt_scale(0.5f), 1.15f);

  World world;
  world.insert_resource(engine::time::Time{});
  // One full pulse takes two seconds, one to grow and one to shrink. Repeating makes the timer
  // start over instead of stopping at the end.
  const auto repeating = engine::time::Timer::from_seconds(2.0, engine::time::TimerMode::Repeating);
  const Entity active = world.spawn(engine::ui::UiRenderScale{}, BouncingPromptComponent{repeating, true});
  BouncingPromptComponent held{repeating, false};
  // The inactive prompt starts with 0.7 seconds on its timer and a scale of 1.3, so the reset to 0
  // and 1.0 expected below is visible and not just the defaults.
  held.timer.tick(engine::time::from_seconds(0.7));
  const Entity inactive = world.spawn(engine::ui::UiRenderScale{{1.3f, 1.3f}}, held);
  auto system = engine::ecs::make_system(bouncing_prompt_system);
  // The elapsed time goes 0.5, 1.0, 2.0 and 2.5 seconds. At 2.0 the timer wraps to its start and
  // the scale is 1.0; the last step is 0.5 into the second pulse and repeats the first value.
  for (const Step& s : {Step{0.5, 1.15f}, Step{0.5, 1.2f}, Step{1.0, 1.0f}, Step{0.5, 1.15f}}) {
    // The system takes its time step from this resource, so the clock must move before each run.
    world.resource_mut<engine::time::Time>().advance_by(engine::time::from_seconds(s.advance));
    system->run(world);
    const auto scale = world.get<engine::ui::UiRenderScale>(active).scale;
    EXPECT_NEAR(scale.x, s.scale, 1e-5f);
    EXPECT_NEAR(scale.y, s.scale, 1e-5f);
    // Checked after every step, so the inactive prompt must be at rest from the first run on and
    // stay there while the other one pulses.
    EXPECT_EQ(world.get<engine::ui::UiRenderScale>(inactive).scale, (engine::ui::Vec2{1.0f, 1.0f}));
    EXPECT_EQ(world.get<BouncingPromptComponent>(inactive).timer.elapsed_secs(), 0.0f);
  }
}

}  // namespace
}  // namespace zephyrion::ui
