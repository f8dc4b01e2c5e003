/*
 * Runs the layout and interaction systems on small worlds and checks the components and resources
 * they leave behind. Layout reads Style, the hierarchy, the viewport and the text measure, then
 * writes Node rects and the UiDrawList. Interaction depends on an earlier layout: it takes the
 * pointer and sets Interaction on the buttons. Change ticks are compared to show that unchanged
 * values are not written again.
 */
#include "engine/ui/systems.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/ecs/world.hpp"
#include "tests/engine/ui/style_builder.hpp"
#include "tests/engine/ui/test_text.hpp"

namespace engine::ui {
namespace {

using ecs::Entity;
using ecs::Tick;
using ecs::World;
using test::S;

struct Label {
  std::string value;
};

Entity spawn_node(World& world, const Style& style, Entity parent = Entity::null()) {
  Entity e = world.spawn(Style(style));
  if (!parent.is_null()) ecs::set_parent(world, e, parent);
  return e;
}

// The entity must already have a Node, so call this after a layout. Comparing the tick between
// runs reveals a write even when the value stayed the same.
Tick node_changed_tick(const World& world, Entity e) {
  const auto* storage = world.find_storage<Node>();
  return storage->ticks_at(storage->slot_of(e)).changed;
}

// Back to front: parents come before their children, and later roots after earlier ones.
std::vector<Entity> draw_order(const World& world) {
  std::vector<Entity> out;
  for (const UiDrawEntry& d : world.resource<UiDrawList>().entries) out.push_back(d.entity);
  return out;
}

TEST(UiSystems, LayoutWritesNodesFromTheHierarchy) {
  World world;
  world.insert_resource(UiViewport{{800, 600}});
  Entity not_ui = world.spawn(Label{"not a node"});
  Entity first = spawn_node(world, S().size(Percent(100), Percent(100)).centred());
  Entity second = spawn_node(world, S().size(Px(100), Px(100)), not_ui);  // a root: its parent is no node
  Entity button = spawn_node(world, S().size(Px(200), Px(50)), first);
  Entity label = spawn_node(world, S(), button);
  // Marks the node as text, so its size comes from the UiTextMeasure below, which looks up the
  // string in the entity's Label.
  world.insert(label, UiContent::text());
  world.insert(label, Label{"Start Game"});
  world.insert(second, UiRenderScale{{2.0f, 2.0f}});
  world.insert_resource(UiTextMeasure{[](const World& w, Entity e, float max_width) {
    return measure_text(w.get<Label>(e).value, max_width, test::kLine, test::mono_advance);
  }});

  ui_layout_system(world);
  // The button is centred in its parent: (800 - 200) / 2 = 300 and (600 - 50) / 2 = 275. The label
  // is 10 glyphs * 10 px = 100 wide; its line is only 20 high, but the node fills the button's 50.
  EXPECT_EQ(world.get<Node>(first).rect, (Rect{0, 0, 800, 600}));
  EXPECT_EQ(world.get<Node>(button).rect, (Rect{300, 275, 200, 50}));
  EXPECT_EQ(world.get<Node>(label).rect, (Rect{300, 275, 100, 50}));
  EXPECT_EQ(world.get<Node>(second).rect, (Rect{0, 0, 100, 100}));
  EXPECT_FALSE(world.has<Node>(not_ui));

  EXPECT_EQ(draw_order(world), (std::vector<Entity>{first, button, label, second}));
  // The draw list carries the scaled rect while Node keeps the laid-out one: 100 by 100 doubled
  // about its centre (50, 50) starts at -50.
  EXPECT_EQ(world.resource<UiDrawList>().entries.back().rect, (Rect{-50, -50, 200, 200}));

  // Hiding a subtree takes it out of the draw list and zeroes its nodes.
  world.get_mut<Style>(button).display = Display::None;
  ui_layout_system(world);
  EXPECT_EQ(draw_order(world), (std::vector<Entity>{first, second}));
  EXPECT_EQ(world.get<Node>(label).rect, Rect{});
}

TEST(UiSystems, NodeIsWrittenOnlyWhenItChanges) {
  World world;
  world.insert_resource(UiViewport{{800, 600}});
  Entity root = spawn_node(world, S().size(Percent(100), Percent(100)));
  Entity fixed = spawn_node(world, S().size(Px(10), Px(10)), root);

  // Each run gets its own tick, so a write made in it can be told from earlier ones.
  world.increment_change_tick();
  ui_layout_system(world);
  const Tick first_root = node_changed_tick(world, root);
  const Tick first_fixed = node_changed_tick(world, fixed);

  // Nothing changed since the last run, so a newer tick on the root would mean a needless write.
  world.increment_change_tick();
  ui_layout_system(world);
  EXPECT_EQ(node_changed_tick(world, root), first_root);

  world.increment_change_tick();
  // The root follows the viewport and is rewritten; the 10 by 10 child keeps its rect and
  // therefore its old tick.
  world.resource_mut<UiViewport>().size = {1024, 768};
  ui_layout_system(world);
  EXPECT_GT(node_changed_tick(world, root), first_root);
  EXPECT_EQ(node_changed_tick(world, fixed), first_fixed);
  EXPECT_EQ(world.get<Node>(root).rect, (Rect{0, 0, 1024, 768}));
}

TEST(UiSystems, InteractionGoesToTheTopmostButtonAndIsWrittenOnChange) {
  World world;
  world.insert_resource(UiViewport{{800, 600}});
  // Two overlapping buttons: the later root draws on top.
  Entity below = spawn_node(world, S().size(Px(200), Px(100)));
  // Covers x 0 to 100 of the lower button's 0 to 200, so x = 50 hits both and x = 150 only the
  // lower one.
  Entity above = spawn_node(world, S().size(Px(100), Px(100)));
  // Spawned last and as large as the viewport, it would win every hit if undisplayed nodes took
  // part.
  Entity hidden = spawn_node(world, S().size(Px(800), Px(600)).hidden());
  for (Entity b : {below, above, hidden}) {
    world.insert(b, Button{});
    world.insert(b, Interaction::None);
  }
  ui_layout_system(world);

  // Layout is not run again here: all frames hit-test against the one layout above. The braces
  // passed in give position, down, just_pressed, just_released.
  auto frame = [&](PointerInput input) {
    world.increment_change_tick();
    world.insert_resource(UiPointer{input});
    ui_interaction_system(world);
  };
  auto state = [&](Entity e) { return world.get<Interaction>(e); };

  frame({Vec2{50, 50}, false, false, false});
  EXPECT_EQ(state(above), Interaction::Hovered);
  EXPECT_EQ(state(below), Interaction::None);
  EXPECT_EQ(state(hidden), Interaction::None);

  frame({Vec2{150, 50}, false, false, false});
  EXPECT_EQ(state(above), Interaction::None);
  EXPECT_EQ(state(below), Interaction::Hovered);

  const auto* storage = world.find_storage<Interaction>();
  const Tick hovered_at = storage->ticks_at(storage->slot_of(below)).changed;
  // The pointer moves but stays on the same button, so Hovered must not be written again.
  frame({Vec2{160, 50}, false, false, false});
  EXPECT_EQ(storage->ticks_at(storage->slot_of(below)).changed, hovered_at);

  frame({Vec2{160, 50}, true, true, false});
  EXPECT_EQ(state(below), Interaction::Pressed);
  // With no pointer position the button falls back from Pressed to None.
  frame({std::nullopt, false, false, false});
  EXPECT_EQ(state(below), Interaction::None);
}

TEST(UiSystems, PluginRunsInteractionBeforeAndLayoutAfterTheGame) {
  app::App app;
  app.add_plugins(UiLayoutPlugin{});
  World& world = app.world();
  world.resource_mut<UiViewport>().size = {640, 480};
  // Auto margins on all sides centre it: (640 - 100) / 2 = 270 and (480 - 40) / 2 = 220. The
  // pointer set below is at its very middle.
  Entity button = spawn_node(world, S().size(Px(100), Px(40)).margin(Edges::all(Auto)));
  world.insert(button, Button{});
  world.insert(button, Interaction::None);
  world.resource_mut<UiPointer>().input = {Vec2{320, 240}, false, false, false};

  app.update();  // the first layout happens after this frame's interaction step
  EXPECT_EQ(world.get<Node>(button).rect, (Rect{270, 220, 100, 40}));
  // Interaction ran before any layout existed, so there was nothing to hit; the next update sees
  // this one's layout, a delay of one frame.
  EXPECT_EQ(world.get<Interaction>(button), Interaction::None);
  app.update();
  EXPECT_EQ(world.get<Interaction>(button), Interaction::Hovered);
}

}  // namespace
}  // namespace engine::ui
