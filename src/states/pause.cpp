/*
 * Switches a running game between playing and paused when a menu action is released, and sounds
 * the menu clip each time. Both systems go through `toggle`, which requests the state, calls
 * `play_menu_sound` and sets the physics flags. If the clip is still loading, a placeholder goes
 * both to the channel and into `HeldMenuSounds`; `finish_held_menu_sounds_system` later completes
 * or fails it there, which is what links the two halves.
 */
#include "src/states/pause.hpp"

#include <spdlog/spdlog.h>

namespace zephyrion::states {

using namespace engine::ecs;
using zephyrion_interface::input::MenuAction;

void play_menu_sound(engine::assets::AssetServer& server, const engine::assets::Assets<engine::audio::AudioSource>& clips,
                     engine::audio::AudioChannel<audio::MenuAudioChannel>& channel, HeldMenuSounds& held) {
  auto handle = server.load<engine::audio::AudioSource>(kMenuInputSound);
  if (const auto* source = clips.get(handle)) {
    channel.play(source->clip);
  } else if (server.load_state(handle.id()) == engine::assets::LoadState::Failed) {
    spdlog::debug("Menu sound '{}' could not be loaded; not played", kMenuInputSound);
  } else {
    // The channel holds a play of a loading clip back until the clip is
    // finished; finish_held_menu_sounds_system finishes it from the asset.
    auto clip = engine::audio::AudioClip::loading(kMenuInputSound);
    // The channel gets its handle before the move below empties `clip`; both then refer to the
    // same pending clip.
    channel.play(clip);
    held.clips.push_back(std::move(clip));
  }
}

void finish_held_menu_sounds_system(ResMut<HeldMenuSounds> held, ResMut<engine::assets::AssetServer> server,
                                    Res<engine::assets::Assets<engine::audio::AudioSource>> clips) {
  // Nothing waits in most frames, so the server is not asked at all.
  if (held->clips.empty()) return;
  const auto handle = server->load<engine::audio::AudioSource>(kMenuInputSound);
  if (const auto* source = clips->get(handle)) {
    // Several plays may be waiting, for example a pause and a resume during loading; all are
    // settled in the same run.
    for (auto& clip : held->clips) {
      // An asset can be present although its own clip is not ready; the error is then passed on,
      // so the held play does not wait forever.
      if (source->clip->status() == engine::audio::ClipStatus::Ready) {
        clip->finish(source->clip->data());
      } else {
        clip->fail(source->clip->error());
      }
    }
  } else if (server->load_state(handle.id()) == engine::assets::LoadState::Failed) {
    for (auto& clip : held->clips) clip->fail(server->failure(handle.id()));
  } else {
    // Still loading: the list is kept and looked at again on the next run.
    return;
  }
  // Settled clips are dropped so that the next run does not finish or fail them a second time.
  held->clips.clear();
}

namespace {
void toggle(MenuExplorerQuery& explorer, MenuAction action, GameStates target, bool physics_on,
            ResMut<NextState<GameStates>>& next, ResMut<engine::physics::PhysicsConfig>& physics,
            ResMut<engine::assets::AssetServer>& server, Res<engine::assets::Assets<engine::audio::AudioSource>>& clips,
            ResMut<engine::audio::AudioChannel<audio::MenuAudioChannel>>& channel, ResMut<HeldMenuSounds>& held) {
  const auto& actions = main_menu_explorer_state(explorer);
  if (!actions.just_released(action)) return;
  // This only requests the state, whereas the physics flags below change at once, so physics can
  // already be switched while the old state is still current.
  next->set(target);
  play_menu_sound(*server, *clips, *channel, *held);
  physics->physics_pipeline_active = physics_on;
  physics->query_pipeline_active = physics_on;
}
}  // namespace

void load_menu_input_sound_system(Commands commands, ResMut<engine::assets::AssetServer> server) {
  commands.insert_resource(MenuInputSound{server->load<engine::audio::AudioSource>(kMenuInputSound)});
}

void open_pause_menu_system(MenuExplorerQuery explorer, ResMut<NextState<GameStates>> next,
                            ResMut<engine::physics::PhysicsConfig> physics,
                            ResMut<engine::assets::AssetServer> server,
                            Res<engine::assets::Assets<engine::audio::AudioSource>> clips,
                            ResMut<engine::audio::AudioChannel<audio::MenuAudioChannel>> menu_channel,
                            ResMut<HeldMenuSounds> held) {
  toggle(explorer, MenuAction::PauseGame, GameStates::Paused, false, next, physics, server, clips, menu_channel, held);
}

void close_pause_menu_system(MenuExplorerQuery explorer, ResMut<NextState<GameStates>> next,
                             ResMut<engine::physics::PhysicsConfig> physics,
                             ResMut<engine::assets::AssetServer> server,
                             Res<engine::assets::Assets<engine::audio::AudioSource>> clips,
                             ResMut<engine::audio::AudioChannel<audio::MenuAudioChannel>> menu_channel,
                             ResMut<HeldMenuSounds> held) {
  toggle(explorer, MenuAction::ExitPauseMenu, GameStates::Playing, true, next, physics, server, clips, menu_channel,
         held);
}

}  // namespace zephyrion::states
