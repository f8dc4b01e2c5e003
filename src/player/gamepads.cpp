#include "src/player/gamepads.hpp"

#include <spdlog/spdlog.h>

namespace zephyrion::player {

void rebind_reconnected_gamepads_system(
    engine::ecs::Res<engine::input::InputDevices> devices,
    engine::ecs::Query<engine::ecs::Mut<engine::input::InputMap<zephyrion_interface::input::PlayerAction>>,
                       engine::ecs::With<zephyrion_interface::player::PlayerComponent>>
        ships) {
  for (const auto& connection : devices->gamepad_connections()) {
    if (!connection.connected) continue;
    bool in_use = false;
    for (auto map : ships) in_use = in_use || map.read().gamepad() == connection.gamepad;
    if (in_use) continue;
    for (auto map : ships) {
      const auto pad = map.read().gamepad();
      if (!pad || devices->gamepad_connected(*pad)) continue;
      spdlog::info("Gamepad {} takes over the ship of gamepad {}", connection.gamepad.id, pad->id);
      map->set_gamepad(connection.gamepad);
      break;
    }
  }
}

}  // namespace zephyrion::player
