#pragma once
// DeviceSampler: turns SDL events into the InputDevices snapshot.
//
// Construct it once (it starts SDL's game-controller subsystem; when that
// fails it logs a warning and samples keyboard and mouse only). Each frame:
// `devices.begin_frame()`, then `handle_event` for every polled SDL event
// (the window's event pump forwards them). It opens every game controller
// SDL announces and closes it when it goes away; a pad unplugged mid-game is
// simply dropped from the snapshot. Each pad is connected with its identity
// (SDL's GUID and, when the device reports one, its serial), which a pad
// plugged back in shares although SDL gives it a new instance id. Key repeats, keys without a name and
// events of other kinds are ignored.
//
// The analogue triggers become the buttons LeftTrigger2 / RightTrigger2: held
// from half travel, let go below a quarter (hysteresis against jitter).

#include "engine/input/devices.hpp"

#include <map>

union SDL_Event;
struct _SDL_GameController;

namespace engine::input {

class DeviceSampler {
 public:
  DeviceSampler();
  ~DeviceSampler();
  DeviceSampler(const DeviceSampler&) = delete;
  DeviceSampler& operator=(const DeviceSampler&) = delete;

  void handle_event(const SDL_Event& event, InputDevices& devices);

  bool gamepads_available() const { return controller_subsystem_; }

 private:
  void open_controller(int device_index, InputDevices& devices);
  void close_controller(GamepadId pad, InputDevices& devices);

  bool controller_subsystem_ = false;
  std::map<GamepadId, _SDL_GameController*> controllers_;
};

}  // namespace engine::input
