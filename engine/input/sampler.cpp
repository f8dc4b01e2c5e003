/*
 * Translates SDL events, one at a time, into presses, releases, connects and disconnects on the
 * InputDevices the caller passes in. Between events the sampler keeps the open controller handles,
 * keyed by instance id, and that map gates the pad input: button and axis events of a pad not in
 * it are dropped. An added event fills the map and connects the pad; a removed event undoes both.
 * The handles are closed before the controller subsystem they belong to is stopped.
 */
#include "engine/input/sampler.hpp"

#include <SDL2/SDL.h>
#include <spdlog/spdlog.h>

#include <array>
#include <utility>

namespace engine::input {
namespace {

// Between the two thresholds nothing changes: a trigger that reads 17000, 12000, 17000 stays held
// throughout, and it is let go only once it reads below 8192.
constexpr Sint16 kTriggerPress = 16384;    // half travel
constexpr Sint16 kTriggerRelease = 8192;   // a quarter

}  // namespace

DeviceSampler::DeviceSampler() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    controller_subsystem_ = true;
  } else {
    spdlog::warn("Gamepads are not available: {}", SDL_GetError());
  }
}

DeviceSampler::~DeviceSampler() {
  for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
  controllers_.clear();
  if (controller_subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void DeviceSampler::open_controller(int device_index, InputDevices& devices) {
  if (!controller_subsystem_ || !SDL_IsGameController(device_index)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (controller == nullptr) {
    spdlog::warn("Could not open gamepad {}: {}", device_index, SDL_GetError());
    return;
  }
  // Later events name the pad by instance id, not by device index, so the id is read from the
  // opened joystick to give the key they will look up.
  const GamepadId pad{SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))};
  if (!controllers_.try_emplace(pad, controller).second) {
    SDL_GameControllerClose(controller);  // already open: SDL counts references
    return;
  }
  GamepadIdentity identity;
  // SDL writes a GUID as 32 hex digits; the extra element holds the terminator.
  std::array<char, 33> guid{};
  SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(SDL_GameControllerGetJoystick(controller)), guid.data(),
                            static_cast<int>(guid.size()));
  identity.guid = guid.data();
  if (const char* serial = SDL_GameControllerGetSerial(controller)) identity.serial = serial;
  devices.connect_gamepad(pad, std::move(identity));
  spdlog::info("Gamepad {} connected: {}", pad.id, SDL_GameControllerName(controller) ? SDL_GameControllerName(controller) : "");
}

void DeviceSampler::close_controller(GamepadId pad, InputDevices& devices) {
  const auto found = controllers_.find(pad);
  if (found != controllers_.end()) {
    SDL_GameControllerClose(found->second);
    controllers_.erase(found);
  }
  // Asked before the disconnect below, so that a pad the snapshot does not know is not logged as
  // gone.
  if (devices.gamepad_connected(pad)) spdlog::info("Gamepad {} disconnected", pad.id);
  devices.disconnect_gamepad(pad);
}

void DeviceSampler::handle_event(const SDL_Event& event, InputDevices& devices) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (event.key.repeat != 0) return;
      const auto code = key_code_from_scancode(event.key.keysym.scancode);
      if (!code) return;
      if (event.type == SDL_KEYDOWN) {
        devices.keyboard.press(*code);
      } else {
        devices.keyboard.release(*code);
      }
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const auto button = mouse_button_from_sdl(event.button.button);
      if (!button) return;
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        devices.mouse.press(*button);
      } else {
        devices.mouse.release(*button);
      }
      return;
    }
    // SDL fills `which` with a device index in this event but with an instance id in the removed
    // event, hence the different argument types.
    case SDL_CONTROLLERDEVICEADDED:
      open_controller(event.cdevice.which, devices);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      close_controller(GamepadId{event.cdevice.which}, devices);
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const GamepadId pad{event.cbutton.which};
      if (!controllers_.contains(pad)) return;  // a late event of a pad already gone
      const auto button = gamepad_button_from_sdl(event.cbutton.button);
      if (!button) return;
      if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        devices.press_gamepad_button(pad, *button);
      } else {
        devices.release_gamepad_button(pad, *button);
      }
      return;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const GamepadId pad{event.caxis.which};
      if (!controllers_.contains(pad)) return;
      GamepadButton button;
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) {
        button = GamepadButtonType::LeftTrigger2;
      } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        button = GamepadButtonType::RightTrigger2;
      } else {
        return;
      }
      // No trigger state is kept here: each motion at or above the press threshold presses again
      // and each one below the release threshold releases again, so InputDevices receives repeats.
      if (event.caxis.value >= kTriggerPress) {
        devices.press_gamepad_button(pad, button);
      } else if (event.caxis.value < kTriggerRelease) {
        devices.release_gamepad_button(pad, button);
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace engine::input
