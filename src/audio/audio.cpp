/*
 * Registers the game's audio channels and turns sound and music events into commands on them. Both
 * event systems resolve an event to a handle through `GameAudioAssets` and pass it to
 * `play_audio_source`, which looks up the clip and queues it. Effects need no memory between runs,
 * while music keeps a held-back clip in `PendingMusic` so that a later request knows there is
 * something to stop.
 */
#include "src/audio/audio.hpp"

#include <spdlog/spdlog.h>

#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::audio {

namespace ecs = engine::ecs;
using engine::assets::Assets;
using engine::audio::AudioSource;
using engine::audio::AudioTween;
using engine::audio::ClipStatus;
using engine::audio::PlaySettings;
using zephyrion_interface::states::AppStates;

void ZephyrionAudioPlugin::build(engine::app::App& app) {
  app.add_event<PlaySoundEffectEvent>();
  app.add_event<ChangeBackgroundMusicEvent>();
  engine::audio::add_audio_channel<BackgroundMusicAudioChannel>(app);
  engine::audio::add_audio_channel<MenuAudioChannel>(app);
  engine::audio::add_audio_channel<SoundEffectsAudioChannel>(app);
  app.add_systems(engine::app::Startup, ecs::system(set_audio_volume_system, "set_audio_volume_system"));
  // Neither event system runs during `LoadingAssets`, since both need the `GameAudioAssets`
  // resource.
  app.add_systems(engine::app::Update, ecs::system(play_sound_effect_system, "play_sound_effect_system")
                                           .run_if(!ecs::in_state(AppStates::LoadingAssets)));
  app.add_systems(engine::app::Update, ecs::system(change_bg_music_system, "change_bg_music_system")
                                           .run_if(!ecs::in_state(AppStates::LoadingAssets)));
}

bool play_audio_source(engine::audio::Channel& channel, const Assets<AudioSource>& sources,
                       const assets::AudioHandle& handle, PlaySettings settings) {
  const AudioSource* source = sources.get(handle);
  // Covers both a handle with no entry in `sources` and an entry without a clip. A clip that is
  // still loading passes and is queued.
  if (source == nullptr || !source->clip) {
    spdlog::error("audio: no loaded sound for '{}'", handle.is_null() ? "(no handle)" : handle.untyped().debug());
    return false;
  }
  channel.play(source->clip, settings);
  return true;
}

void set_audio_volume_system(ecs::ResMut<AudioChannel<BackgroundMusicAudioChannel>> music,
                             ecs::ResMut<AudioChannel<MenuAudioChannel>> menu,
                             ecs::ResMut<AudioChannel<SoundEffectsAudioChannel>> effects) {
  music->set_volume(kBackgroundMusicVolume);
  menu->set_volume(kMenuVolume);
  effects->set_volume(kSoundEffectsVolume);
}

void play_sound_effect_system(ecs::EventReader<PlaySoundEffectEvent> events,
                              ecs::Res<assets::GameAudioAssets> audio_assets, ecs::Res<Assets<AudioSource>> sources,
                              ecs::ResMut<AudioChannel<SoundEffectsAudioChannel>> effects) {
  events.for_each([&](const PlaySoundEffectEvent& event) {
    // The result is ignored on purpose of the loop: a missing sound is already logged, and the
    // remaining events still play.
    play_audio_source(*effects, *sources, audio_assets->get_sound_effect(event.sound_effect_type));
  });
}

void change_bg_music_system(ecs::EventReader<ChangeBackgroundMusicEvent> events,
                            ecs::Res<assets::GameAudioAssets> audio_assets, ecs::Res<Assets<AudioSource>> sources,
                            ecs::ResMut<AudioChannel<BackgroundMusicAudioChannel>> music,
                            ecs::Local<PendingMusic> pending) {
  // A play queued at an earlier frame and held back because its clip was
  // loading. Once the clip is ready it starts at the flush of this frame at
  // the latest, so after this run the playing test covers it.
  bool queued_play = false;
  if (pending->clip) {
    // Loading counts as queued and stays pending; ready counts as queued for this run and is then
    // forgotten; failed is forgotten and leaves nothing to stop.
    const ClipStatus status = pending->clip->status();
    if (status != ClipStatus::Failed) queued_play = true;
    if (status != ClipStatus::Loading) pending->clip.reset();
  }
  // Read once before the loop, so plays queued inside it don't show here; `queued_play` tracks
  // those. With a silent channel and requests A then B in one frame, A queues no stop and sets the
  // flag, then B sees the flag, stops A and plays its own track.
  const bool playing = music->is_playing();
  events.for_each([&](const ChangeBackgroundMusicEvent& event) {
    if (playing || queued_play) {
      std::optional<AudioTween> fade;
      if (event.fade_out) fade = AudioTween::linear(*event.fade_out);
      music->stop(fade);
      queued_play = false;
      *pending = {};  // the stop also cancels a held-back play
    }
    // A request without a track ends here, having done only the stop.
    if (!event.bg_music_type) return;
    PlaySettings settings;
    settings.loop_from = event.loop_from;
    if (event.fade_in) settings.fade_in = AudioTween::linear(*event.fade_in);
    const assets::AudioHandle track = audio_assets->get_bg_music_asset(*event.bg_music_type);
    if (!play_audio_source(*music, *sources, track, settings)) return;
    // The lookup can't give null here, because `play_audio_source` has just returned true for the
    // same handle.
    const engine::audio::ClipHandle& clip = sources->get(track)->clip;
    const ClipStatus status = clip->status();
    if (status == ClipStatus::Failed) return;  // the channel drops it
    queued_play = true;
    // Only a loading clip has to be remembered for later frames; a ready one is covered by the
    // playing test on the next run.
    if (status == ClipStatus::Loading) pending->clip = clip;
  });
}

}  // namespace zephyrion::audio
