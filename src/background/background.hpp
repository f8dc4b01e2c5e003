// The 3-D background scenery behind menus and play.
//
// `BackgroundPlugin`, when built, in this order: inserts `StarExplodeResource`
// (false); parses the built-in backgrounds.ron into `BackgroundsResource` (a
// text that does not parse throws std::runtime_error: the program stops);
// adds `create_background_system` on entering `AppStates::Game` in
// `GameEnterSet::BuildLevel` and on entering `AppStates::MainMenu`;
// `rotate_planet_system` in Update while the state is `MainMenu` or
// `CharacterSelection`; and `rotate_planet_system` with
// `on_defeat_star_explode_system` in Update while the state is `Game` and the
// play state `Playing`. It registers `RunEndEvent` (idempotent; the run plugin
// owns it). The systems need the asset server, the renderer's mesh and
// material stores (RenderPlugin) and `GameOptions` at run time.
//
// The scene itself: scene.hpp; the spin and the flare: animation.hpp; the
// numbers: backgrounds_resource.hpp; the random file pick: random_file.hpp.
#pragma once

#include "engine/app/app.hpp"
#include "src/background/animation.hpp"
#include "src/background/backgrounds_resource.hpp"
#include "src/background/random_file.hpp"
#include "src/background/scene.hpp"

namespace zephyrion::background {

struct BackgroundPlugin {
  void build(engine::app::App& app);
};

}  // namespace zephyrion::background
