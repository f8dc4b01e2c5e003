#include "src/player/gamepads.hpp"

#include <spdlog/spdlog.h>

namespace zephyrion::player {

void rebind_reconnected_gamepads_system(
    engine::ecs::Res<engine::input::InputDevices> devices,
    engine::ecs::Query<engine::ecs::Mut<engine::input::InputMap<zephyrion_interface::input::PlayerAction>>,
                       engine::ecs::With<zephyrion_interface::player::PlayerComponent>>
        ships) {
  // Every connected pad, not only this frame's arrivals: a pad plugged back in
  // while the game was not being played is found as well.
  for (const engine::input::GamepadId pad : devices->gamepads()) {
    const engine::input::GamepadIdentity* identity = devices->gamepad_identity(pad);
    if (identity == nullptr) continue;
    bool in_use = false;
    for (auto map : ships) in_use = in_use || map.read().gamepad() == pad;
    if (in_use) continue;
    for (auto map : ships) {
      const auto lost = map.read().gamepad();
      if (!lost || devices->gamepad_connected(*lost)) continue;
      const engine::input::GamepadIdentity* lost_identity = devices->gamepad_identity(*lost);
      if (lost_identity == nullptr || !engine::input::same_device(*lost_identity, *identity)) continue;
      spdlog::info("Gamepad {} is gamepad {} plugged back in; it flies its ship again", pad.id, lost->id);
      map->set_gamepad(pad);
      break;
    }
  }
}

}  // namespace zephyrion::player
