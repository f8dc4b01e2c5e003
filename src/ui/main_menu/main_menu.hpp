#pragma once
// The main menu: the animated logo over the column of four buttons, with the
// main music.
//
// MainMenuUIPlugin: setup_main_menu_system on entering MainMenu, and
// main_menu_button_selection_and_click_system (main_menu/button.hpp) every
// frame while in MainMenu.
//
// setup_main_menu_system: asks for the `Main` track (looped from 0 s, 2 s
// fade-in, 2 s fade-out of the playing track) and spawns the screen under a
// root carrying MainMenuCleanup: a full-size column whose upper half holds the
// logo (frame 0 of "zephyrion_logo", 70 % wide between 300 and 900 px, 16:9,
// animated forward at 0.1 s a frame) and whose lower half holds the buttons
// "Start Game", "Options", "Compendium" and "Exit Game" (spawn_button, the
// UiAssets font).

#include "engine/app/app.hpp"
#include "engine/ecs/ecs.hpp"
#include "src/assets/ui.hpp"
#include "src/ui/main_menu/button.hpp"
#include "zephyrion_interface/src/audio.hpp"

namespace zephyrion::ui {

// Marks the logo image.
struct MainMenuLogo {};

void setup_main_menu_system(engine::ecs::Commands commands,
                            engine::ecs::EventWriter<zephyrion_interface::audio::ChangeBackgroundMusicEvent> music,
                            engine::ecs::Res<assets::UiAssets> ui_assets);

struct MainMenuUIPlugin {
  void build(engine::app::App& app) const;
};

}  // namespace zephyrion::ui
