// Pausing and resuming a running game.
//
// Releasing the pause action during play requests `GameStates::Paused`,
// switches both physics pipelines off and plays the menu sound; releasing the
// exit-pause action while paused does the reverse. The pause overlay itself is
// built by the menus on entering `Paused`.
#pragma once

#include "engine/assets/asset_server.hpp"
#include "engine/assets/types.hpp"
#include "engine/audio/audio_plugin.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/physics/components.hpp"
#include "src/audio/audio.hpp"
#include "src/states/states.hpp"

namespace zephyrion::states {

inline constexpr const char* kMenuInputSound = "sounds/menu_input_success.wav";

// Keeps the menu sound loaded from start-up on, so that the first pause is heard.
struct MenuInputSound {
  engine::assets::Handle<engine::assets::AudioSource> handle;
};
void load_menu_input_sound_system(engine::ecs::Commands commands,
                                  engine::ecs::ResMut<engine::assets::AssetServer> server);

using MenuExplorerQuery =
    engine::ecs::Query<const MenuActionState&, engine::ecs::With<zephyrion_interface::input::MainMenuExplorer>>;

void open_pause_menu_system(MenuExplorerQuery explorer, engine::ecs::ResMut<engine::ecs::NextState<GameStates>> next,
                            engine::ecs::ResMut<engine::physics::PhysicsConfig> physics,
                            engine::ecs::ResMut<engine::assets::AssetServer> server,
                            engine::ecs::Res<engine::assets::Assets<engine::assets::AudioSource>> clips,
                            engine::ecs::ResMut<engine::audio::AudioChannel<audio::MenuAudioChannel>> menu_channel);

void close_pause_menu_system(MenuExplorerQuery explorer, engine::ecs::ResMut<engine::ecs::NextState<GameStates>> next,
                             engine::ecs::ResMut<engine::physics::PhysicsConfig> physics,
                             engine::ecs::ResMut<engine::assets::AssetServer> server,
                             engine::ecs::Res<engine::assets::Assets<engine::assets::AudioSource>> clips,
                             engine::ecs::ResMut<engine::audio::AudioChannel<audio::MenuAudioChannel>> menu_channel);

}  // namespace zephyrion::states
