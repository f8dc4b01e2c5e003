// Pausing and resuming a running game.
//
// Releasing the pause action during play requests `GameStates::Paused`,
// switches both physics pipelines off and plays the menu sound; releasing the
// exit-pause action while paused does the reverse. The pause overlay itself is
// built by the menus on entering `Paused`.
#pragma once

#include "engine/assets/asset_server.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_plugin.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/physics/components.hpp"
#include "src/audio/audio.hpp"
#include "src/states/states.hpp"

#include <vector>

namespace zephyrion::states {

inline constexpr const char* kMenuInputSound = "sounds/menu_input_success.wav";

// Keeps the menu sound loaded from start-up on, so that the first pause is heard.
struct MenuInputSound {
  engine::assets::Handle<engine::audio::AudioSource> handle;
};
void load_menu_input_sound_system(engine::ecs::Commands commands,
                                  engine::ecs::ResMut<engine::assets::AssetServer> server);

// Plays of the menu sound made while its clip was still loading: the channel
// holds them back until finish_held_menu_sounds_system (every frame) finishes
// them from the loaded asset, or fails them when the load failed.
struct HeldMenuSounds {
  std::vector<engine::audio::ClipHandle> clips;
};

// Plays the menu sound on the channel; a clip still loading is played once it
// is ready, a clip that failed to load is not played.
void play_menu_sound(engine::assets::AssetServer& server,
                     const engine::assets::Assets<engine::audio::AudioSource>& clips,
                     engine::audio::AudioChannel<audio::MenuAudioChannel>& channel, HeldMenuSounds& held);
void finish_held_menu_sounds_system(engine::ecs::ResMut<HeldMenuSounds> held,
                                    engine::ecs::ResMut<engine::assets::AssetServer> server,
                                    engine::ecs::Res<engine::assets::Assets<engine::audio::AudioSource>> clips);

using MenuExplorerQuery =
    engine::ecs::Query<const MenuActionState&, engine::ecs::With<zephyrion_interface::input::MainMenuExplorer>>;

void open_pause_menu_system(MenuExplorerQuery explorer, engine::ecs::ResMut<engine::ecs::NextState<GameStates>> next,
                            engine::ecs::ResMut<engine::physics::PhysicsConfig> physics,
                            engine::ecs::ResMut<engine::assets::AssetServer> server,
                            engine::ecs::Res<engine::assets::Assets<engine::audio::AudioSource>> clips,
                            engine::ecs::ResMut<engine::audio::AudioChannel<audio::MenuAudioChannel>> menu_channel,
                            engine::ecs::ResMut<HeldMenuSounds> held);

void close_pause_menu_system(MenuExplorerQuery explorer, engine::ecs::ResMut<engine::ecs::NextState<GameStates>> next,
                             engine::ecs::ResMut<engine::physics::PhysicsConfig> physics,
                             engine::ecs::ResMut<engine::assets::AssetServer> server,
                             engine::ecs::Res<engine::assets::Assets<engine::audio::AudioSource>> clips,
                             engine::ecs::ResMut<engine::audio::AudioChannel<audio::MenuAudioChannel>> menu_channel,
                            engine::ecs::ResMut<HeldMenuSounds> held);

}  // namespace zephyrion::states
