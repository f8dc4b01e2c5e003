/*
 * Runs a small app to check that raw presses in InputDevices become actions on entities before the
 * Update systems run. Presses go straight into the resource, a system in Update records what each
 * ActionState reports, and the test reads the record after two updates. One entity listens to the
 * keyboard and any pad, the other has the same map bound to a single pad.
 */
#include "engine/input/plugin.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace engine::input {
namespace {

enum class PluginAct { Jump, Duck };

// Gains one entry per entity and update, so the frames lie one after the other in the same list.
struct Seen {
  std::vector<std::vector<PluginAct>> just_pressed;  // per frame, as Update systems see it
};

TEST(InputManagerPlugin, UpdatesEveryMappedEntityBeforeUpdate) {
  app::App app;
  app.add_plugins(InputManagerPlugin<PluginAct>{});
  EXPECT_TRUE(app.is_plugin_added<InputPlugin>());
  InputMap<PluginAct> map;
  map.insert(PluginAct::Jump, PhysicalKey(KeyCode::Space));
  map.insert(PluginAct::Duck, GamepadButton(GamepadButtonType::South));
  const auto keyboard_entity = app.world().spawn(map, ActionState<PluginAct>{});
  const auto pad_entity = app.world().spawn(map.bound_to(GamepadId{2}), ActionState<PluginAct>{});
  app.insert_resource(Seen{});
  app.add_systems(app::Update, ecs::system([](ecs::ResMut<Seen> seen, ecs::Query<const ActionState<PluginAct>&> states) {
    for (const auto& state : states) seen->just_pressed.push_back(state.get_just_pressed());
  }));

  app.world().resource_mut<InputDevices>().keyboard.press(KeyCode::Space);
  // Pressed on pad 1, so only the unbound map may turn it into Duck.
  app.world().resource_mut<InputDevices>().press_gamepad_button(GamepadId{1}, GamepadButtonType::South);
  app.update();
  app.update();  // held: nothing new
  const auto& seen = app.world().resource<Seen>().just_pressed;
  // Two entities over two updates: entries 0 and 1 belong to the first frame, 2 and 3 to the
  // second.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], (std::vector<PluginAct>{PluginAct::Jump, PluginAct::Duck}));
  EXPECT_EQ(seen[1], (std::vector<PluginAct>{PluginAct::Jump})) << "pad 1 does not drive the map bound to pad 2";
  EXPECT_TRUE(seen[2].empty());
  EXPECT_TRUE(seen[3].empty());
  EXPECT_TRUE(app.world().get<ActionState<PluginAct>>(keyboard_entity).pressed(PluginAct::Jump));
  EXPECT_FALSE(app.world().get<ActionState<PluginAct>>(pad_entity).pressed(PluginAct::Duck));
  EXPECT_FALSE(app.world().resource<InputDevices>().keyboard.just_pressed(KeyCode::Space))
      << "the frame's marks are cleared at its end";
}

}  // namespace
}  // namespace engine::input
