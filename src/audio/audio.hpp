// The game's sound: three audio channels and the two request events.
//
//   app.add_plugins(engine::audio::AudioPlugin{});   // the engine first (the game's plugin group does it)
//   app.add_plugins(ZephyrionAudioPlugin{});
//   writer.send(PlaySoundEffectEvent{SoundEffectKind::MobHit});
//   writer.send(ChangeBackgroundMusicEvent{.loop_from = 0.0, .bg_music_type = BGMusicType::Main,
//                                          .fade_in = 2s, .fade_out = 2s});
//
// Channels (engine::audio::AudioChannel<Tag> resources) and their volumes,
// set once at start-up and never changed:
//   BackgroundMusicAudioChannel 0.2   the music tracks
//   MenuAudioChannel            0.05  the pause and resume sound
//   SoundEffectsAudioChannel    0.8   every sound effect
//
// `play_sound_effect_system` plays each requested effect once on the effects
// channel (a fresh random take for the button sounds); every request starts
// its own sound.
//
// `change_bg_music_system`, for each music request, oldest first:
//   1. if music is on the channel, queues a stop (fading out over `fade_out`,
//      else the engine's 10 ms fade);
//   2. with a track, queues a play of it, looped from `loop_from` when given
//      and fading in over `fade_in` when given.
// "Music is on the channel" is the channel's playing test, and also a play
// this system queued that the test cannot see yet: one queued earlier in the
// same frame, or one held back because its clip is still loading. So of two
// requests in one frame the later one always wins (its stop ends or cancels
// the first track), and a request never leaves an older track running beside
// the new one.
//
// Both systems run in every application state but `LoadingAssets` and need
// the resources `GameAudioAssets` and `Assets<AudioSource>`.
//
// Bad sounds: a handle whose sound is not in `Assets<AudioSource>` is skipped
// with an error in the log; a clip that failed to decode is dropped by the
// channel with an error in the log; a clip still loading plays once it is
// ready (unless a later music request stops it first). None of these stops
// the game or changes what the other requests do.
//
// Errors: building the plugin without engine::audio::AudioPlugin is a fatal
// framework error (add_audio_channel).
#pragma once

#include "engine/app/app.hpp"
#include "engine/assets/assets.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_plugin.hpp"
#include "engine/ecs/ecs.hpp"
#include "src/assets/audio.hpp"
#include "zephyrion_interface/src/audio.hpp"

namespace zephyrion::audio {

using zephyrion_interface::audio::BGMusicType;
using zephyrion_interface::audio::ChangeBackgroundMusicEvent;
using zephyrion_interface::audio::CollisionSoundType;
using zephyrion_interface::audio::PlaySoundEffectEvent;
using zephyrion_interface::audio::SoundEffectKind;
using zephyrion_interface::audio::SoundEffectType;

// Channel markers.
struct BackgroundMusicAudioChannel {};
struct MenuAudioChannel {};
struct SoundEffectsAudioChannel {};

template <typename Tag>
using AudioChannel = engine::audio::AudioChannel<Tag>;

inline constexpr float kBackgroundMusicVolume = 0.2f;
inline constexpr float kMenuVolume = 0.05f;
inline constexpr float kSoundEffectsVolume = 0.8f;

struct ZephyrionAudioPlugin {
  void build(engine::app::App& app);
};

// Queues a play of the sound behind `handle` on `channel`; false (with an
// error in the log) when the sound is not in `sources`.
bool play_audio_source(engine::audio::Channel& channel, const engine::assets::Assets<engine::audio::AudioSource>& sources,
                       const assets::AudioHandle& handle, engine::audio::PlaySettings settings = {});

// A play queued on the music channel that its playing test does not show yet
// (the clip was still loading). Owned by change_bg_music_system.
struct PendingMusic {
  engine::audio::ClipHandle clip;
};

void set_audio_volume_system(engine::ecs::ResMut<AudioChannel<BackgroundMusicAudioChannel>> music,
                             engine::ecs::ResMut<AudioChannel<MenuAudioChannel>> menu,
                             engine::ecs::ResMut<AudioChannel<SoundEffectsAudioChannel>> effects);

void play_sound_effect_system(engine::ecs::EventReader<PlaySoundEffectEvent> events,
                              engine::ecs::Res<assets::GameAudioAssets> audio_assets,
                              engine::ecs::Res<engine::assets::Assets<engine::audio::AudioSource>> sources,
                              engine::ecs::ResMut<AudioChannel<SoundEffectsAudioChannel>> effects);

void change_bg_music_system(engine::ecs::EventReader<ChangeBackgroundMusicEvent> events,
                            engine::ecs::Res<assets::GameAudioAssets> audio_assets,
                            engine::ecs::Res<engine::assets::Assets<engine::audio::AudioSource>> sources,
                            engine::ecs::ResMut<AudioChannel<BackgroundMusicAudioChannel>> music,
                            engine::ecs::Local<PendingMusic> pending);

}  // namespace zephyrion::audio
