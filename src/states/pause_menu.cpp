/*
 * Handles the pause and resume actions, with `toggle` doing the shared work for both systems: it
 * checks the released action, requests the target state, tries the sound and sets both physics
 * flags. The sound is played only if its asset is already there, and nothing is queued for later.
 * `load_menu_input_sound_system` therefore has to run well before the first pause for that pause
 * to be heard.
 */
#include "src/states/pause_menu.hpp"

#include <spdlog/spdlog.h>

namespace zephyrion::states {

using namespace engine::ecs;
using zephyrion_interface::input::MenuAction;

namespace {
void play_menu_sound(engine::assets::AssetServer& server, const engine::assets::Assets<engine::assets::AudioSource>& clips,
                     engine::audio::AudioChannel<audio::MenuAudioChannel>& channel) {
  auto handle = server.load<engine::assets::AudioSource>(kMenuInputSound);
  if (const auto* source = clips.get(handle)) {
    channel.play(source->clip);
  } else {
    // Reached both while the asset is loading and after a failed load; the pause itself goes ahead
    // either way.
    spdlog::debug("Menu sound '{}' is not loaded; not played", kMenuInputSound);
  }
}

void toggle(MenuExplorerQuery& explorer, MenuAction action, GameStates target, bool physics_on,
            ResMut<NextState<GameStates>>& next, ResMut<engine::physics::PhysicsConfig>& physics,
            ResMut<engine::assets::AssetServer>& server, Res<engine::assets::Assets<engine::assets::AudioSource>>& clips,
            ResMut<engine::audio::AudioChannel<audio::MenuAudioChannel>>& channel) {
  const auto& actions = main_menu_explorer_state(explorer);
  // Reacts to the release, not the press, so holding the key down does not toggle repeatedly.
  if (!actions.just_released(action)) return;
  next->set(target);
  play_menu_sound(*server, *clips, *channel);
  // Both pipelines get the same value, so stepping and scene queries stop and resume together.
  physics->physics_pipeline_active = physics_on;
  physics->query_pipeline_active = physics_on;
}
}  // namespace

void load_menu_input_sound_system(Commands commands, ResMut<engine::assets::AssetServer> server) {
  // Storing the handle in a resource keeps it alive after this system returns.
  commands.insert_resource(MenuInputSound{server->load<engine::assets::AudioSource>(kMenuInputSound)});
}

void open_pause_menu_system(MenuExplorerQuery explorer, ResMut<NextState<GameStates>> next,
                            ResMut<engine::physics::PhysicsConfig> physics,
                            ResMut<engine::assets::AssetServer> server,
                            Res<engine::assets::Assets<engine::assets::AudioSource>> clips,
                            ResMut<engine::audio::AudioChannel<audio::MenuAudioChannel>> menu_channel) {
  toggle(explorer, MenuAction::PauseGame, GameStates::Paused, false, next, physics, server, clips, menu_channel);
}

void close_pause_menu_system(MenuExplorerQuery explorer, ResMut<NextState<GameStates>> next,
                             ResMut<engine::physics::PhysicsConfig> physics,
                             ResMut<engine::assets::AssetServer> server,
                             Res<engine::assets::Assets<engine::assets::AudioSource>> clips,
                             ResMut<engine::audio::AudioChannel<audio::MenuAudioChannel>> menu_channel) {
  toggle(explorer, MenuAction::ExitPauseMenu, GameStates::Playing, true, next, physics, server, clips, menu_channel);
}

}  // namespace zephyrion::states
