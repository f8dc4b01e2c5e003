#pragma once
// The input layer's ECS glue.
//
// InputPlugin: the `InputDevices` resource (this frame's device snapshot) and
// the end-of-frame system that forgets its just-pressed / just-released marks.
// Device sampling (the window plugin's event pump, or a test writing into the
// resource) runs in `InputSet::Sample` in PreUpdate.
//
// InputManagerPlugin<Action>: every entity with an `InputMap<Action>` and an
// `ActionState<Action>` gets its state updated in PreUpdate, in
// `InputSet::Actions`, after sampling and before the game's Update systems.
// It adds InputPlugin when that is not there yet.
//
//   app.add_plugins(engine::input::InputManagerPlugin<MenuAction>{});
//   commands.spawn(ActionState<MenuAction>{}, inputs.menu, MainMenuExplorer{});

#include "engine/app/app.hpp"
#include "engine/input/action_state.hpp"
#include "engine/input/devices.hpp"
#include "engine/input/input_map.hpp"

namespace engine::input {

enum class InputSet { Sample, Actions };

struct InputPlugin {
  void build(app::App& app) const;
};

template <class Action>
struct InputManagerPlugin {
  void build(app::App& app) const {
    if (!app.is_plugin_added<InputPlugin>()) app.add_plugins(InputPlugin{});
    app.add_systems(app::PreUpdate,
                    ecs::system(
                        [](ecs::Res<InputDevices> devices,
                           ecs::Query<const InputMap<Action>&, ecs::Mut<ActionState<Action>>> query) {
                          for (auto [map, state] : query) state->update(map, *devices);
                        },
                        "update_action_state<" + std::string(ecs::type_name<Action>()) + ">")
                        .in_set(InputSet::Actions)
                        .after(InputSet::Sample));
  }
};

}  // namespace engine::input
