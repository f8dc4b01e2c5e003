#include "engine/input/plugin.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace engine::input {
namespace {

enum class Act { Jump, Duck };

struct Seen {
  std::vector<std::vector<Act>> just_pressed;  // per frame, as Update systems see it
};

TEST(InputManagerPlugin, UpdatesEveryMappedEntityBeforeUpdate) {
  app::App app;
  app.add_plugins(InputManagerPlugin<Act>{});
  EXPECT_TRUE(app.is_plugin_added<InputPlugin>());
  InputMap<Act> map;
  map.insert(Act::Jump, PhysicalKey(KeyCode::Space));
  map.insert(Act::Duck, GamepadButton(GamepadButtonType::South));
  const auto keyboard_entity = app.world().spawn(map, ActionState<Act>{});
  const auto pad_entity = app.world().spawn(map.bound_to(GamepadId{2}), ActionState<Act>{});
  app.insert_resource(Seen{});
  app.add_systems(app::Update, ecs::system([](ecs::ResMut<Seen> seen, ecs::Query<const ActionState<Act>&> states) {
    for (const auto& state : states) seen->just_pressed.push_back(state.get_just_pressed());
  }));

  app.world().resource_mut<InputDevices>().keyboard.press(KeyCode::Space);
  app.world().resource_mut<InputDevices>().press_gamepad_button(GamepadId{1}, GamepadButtonType::South);
  app.update();
  app.update();  // held: nothing new
  const auto& seen = app.world().resource<Seen>().just_pressed;
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], (std::vector<Act>{Act::Jump, Act::Duck}));
  EXPECT_EQ(seen[1], (std::vector<Act>{Act::Jump})) << "pad 1 does not drive the map bound to pad 2";
  EXPECT_TRUE(seen[2].empty());
  EXPECT_TRUE(seen[3].empty());
  EXPECT_TRUE(app.world().get<ActionState<Act>>(keyboard_entity).pressed(Act::Jump));
  EXPECT_FALSE(app.world().get<ActionState<Act>>(pad_entity).pressed(Act::Duck));
  EXPECT_FALSE(app.world().resource<InputDevices>().keyboard.just_pressed(KeyCode::Space))
      << "the frame's marks are cleared at its end";
}

}  // namespace
}  // namespace engine::input
