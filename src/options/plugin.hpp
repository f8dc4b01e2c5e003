#pragma once
// OptionsPlugin: the input bindings, the arcade flag and the window keys.
//
// Building it, in order: adds the input-action mapper for MenuAction; reads
// <working directory>/config/input.ron (a file that cannot be read or does not
// parse throws std::runtime_error "Failed to read the input bindings: ..."
// and nothing is inserted); inserts InputsResource built from it and
// PlayingOnArcadeResource; registers spawn_menu_explorer_system and
// set_window_icon at start-up, toggle_fullscreen_system every frame and
// toggle_zoom_system every frame in Game.

#include "engine/app/app.hpp"

namespace zephyrion::options {

// True when the game runs on the arcade cabinet (-a / --arcade).
struct PlayingOnArcadeResource {
  bool value = false;
};

struct OptionsPlugin {
  bool arcade = false;

  void build(engine::app::App& app) const;
};

}  // namespace zephyrion::options
