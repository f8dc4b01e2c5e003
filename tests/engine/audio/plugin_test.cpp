/*
 * Checks how the audio plugin ties channel resources to the app's frame. Systems queue commands on
 * an AudioChannel; the end of app.update sends them to the mixer held by AudioOutput, and the next
 * update refreshes the channel's states before its systems run. What a channel reports is
 * therefore a snapshot from the last refresh. Channels need the plugin to be added first.
 */
#include "engine/audio/audio_plugin.hpp"

#include <chrono>
#include <thread>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/audio/test_sounds.hpp"

namespace engine::audio {
namespace {

using namespace std::chrono_literals;
using app::App;

// Empty tags: each one makes AudioChannel a distinct type, and so a separate resource in the
// world.
struct MusicChannel {};
struct EffectsChannel {};

// Mixer without a device: time only passes when the test renders.
App make_app() {
  App app;
  app.add_plugins(AudioPlugin{.open_device = false});
  add_audio_channel<MusicChannel>(app);
  add_audio_channel<EffectsChannel>(app);
  return app;
}

// The sound is built at the mixer's own rate, since the mixer refuses any other.
ClipHandle clip(App& app, float value, std::size_t frames) {
  const auto& output = app.world().resource<AudioOutput>();
  return AudioClip::ready("clip", test::constant_sound(output.mixer().sample_rate(), frames, value));
}

TEST(AudioPlugin, CommandsQueuedInUpdateRunAfterItAndStatesRefreshBeforeTheNext) {
  App app = make_app();
  std::vector<bool> seen_playing;
  ClipHandle track = clip(app, 0.5f, 48000);
  app.add_systems(app::Startup, [](ecs::ResMut<AudioChannel<MusicChannel>> music) { music->set_volume(0.2f); });
  app.add_systems(app::Update, [&, frame = 0](ecs::ResMut<AudioChannel<MusicChannel>> music) mutable {
    // Recorded before anything is queued, so the first frame gives false, and the second shows the
    // state refreshed after the first frame's flush.
    seen_playing.push_back(music->is_playing());
    if (frame++ == 0) {
      music->play(track, {.loop_from = 0.0});
      EXPECT_FALSE(music->is_playing()) << "queuing does not change this frame's state";
      EXPECT_EQ(music->queued().size(), 2u) << "the start-up volume and the play";
    }
  });

  app.update();
  // No device renders here, so the voice cannot have advanced or ended since the flush.
  Mixer& mixer = app.world().resource_mut<AudioOutput>().mixer();
  EXPECT_EQ(mixer.voice_count(), 1u) << "flushed after the update";
  EXPECT_FLOAT_EQ(mixer.channel_volume(app.world().resource<AudioChannel<MusicChannel>>().id()), 0.2f)
      << "start-up commands run at the end of the first frame";
  EXPECT_TRUE(app.world().resource<AudioChannel<MusicChannel>>().queued().empty());
  app.update();
  EXPECT_EQ(seen_playing, (std::vector<bool>{false, true}));
  EXPECT_EQ(app.world().resource<AudioOutput>().output(), AudioDevice::Output::None);
}

TEST(AudioPlugin, ChannelsAreSeparateResourcesWithTheirOwnVolumes) {
  App app = make_app();
  auto& music = app.world().resource_mut<AudioChannel<MusicChannel>>();
  auto& effects = app.world().resource_mut<AudioChannel<EffectsChannel>>();
  EXPECT_NE(music.id(), effects.id());
  music.set_volume(0.2f);
  effects.set_volume(0.8f);
  music.play(clip(app, 1.0f, 100));
  effects.play(clip(app, 1.0f, 100));
  effects.stop(AudioTween::linear(0ms));
  app.update();
  auto& mixer = app.world().resource_mut<AudioOutput>().mixer();
  // Commands run in order, so the zero-length stop ends the effect before this render and only the
  // music's 1.0 * 0.2 remains. Had the effect survived, the sum would be 0.2 + 0.8 = 1.
  EXPECT_FLOAT_EQ(test::render_left(mixer, 1)[0], 0.2f);

  add_audio_channel<MusicChannel>(app);  // a second add changes nothing
  EXPECT_EQ(app.world().resource<AudioChannel<MusicChannel>>().id(), music.id());
}

TEST(AudioPlugin, QueuedShowsCommandsInOrder) {
  App app = make_app();
  auto& music = app.world().resource_mut<AudioChannel<MusicChannel>>();
  music.stop(AudioTween::linear(2s));
  music.play(clip(app, 1.0f, 10), {.loop_from = 9.615, .fade_in = AudioTween::linear(2s)});
  music.stop();
  // There has been no app.update, so nothing has been flushed and all three commands are still
  // waiting.
  const std::vector<ChannelCommand> queued = music.queued();
  ASSERT_EQ(queued.size(), 3u);
  ASSERT_TRUE(std::holds_alternative<StopCommand>(queued[0]));
  EXPECT_EQ(std::get<StopCommand>(queued[0]).fade_out->duration, 2s);
  ASSERT_TRUE(std::holds_alternative<PlayCommand>(queued[1]));
  EXPECT_EQ(std::get<PlayCommand>(queued[1]).settings.loop_from, 9.615);
  ASSERT_TRUE(std::holds_alternative<StopCommand>(queued[2]));
  // A stop without an argument leaves the fade unset in the queue, which keeps it distinguishable
  // from a stop that names a length.
  EXPECT_FALSE(std::get<StopCommand>(queued[2]).fade_out.has_value());
}

TEST(AudioPlugin, SoundsEndOnTheirOwnWithTheSilentDevice) {
  App app;
  app.add_plugins(AudioPlugin{.device = {.driver = "dummy"}});
  add_audio_channel<EffectsChannel>(app);
  EXPECT_EQ(app.world().resource<AudioOutput>().output(), AudioDevice::Output::Dummy);
  app.world().resource_mut<AudioChannel<EffectsChannel>>().play(clip(app, 0.5f, 48000));  // 1 s
  // The first update flushes the play to the mixer; the second is needed for the channel to pick
  // up the new state.
  app.update();
  app.update();
  EXPECT_TRUE(app.world().resource<AudioChannel<EffectsChannel>>().is_playing());
  const auto limit = std::chrono::steady_clock::now() + 10s;
  while (app.world().resource<AudioChannel<EffectsChannel>>().is_playing() &&
         std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(5ms);
    // is_playing reads the channel's snapshot, so without this update the loop would run to its
    // time limit even after the sound had ended.
    app.update();
  }
  EXPECT_FALSE(app.world().resource<AudioChannel<EffectsChannel>>().is_playing());
}

TEST(AudioPlugin, ChannelWithoutThePluginIsAFatalError) {
  App app;
  // The app has no audio plugin, so adding the channel must throw at once.
  EXPECT_THROW(add_audio_channel<MusicChannel>(app), ecs::EcsError);
}

}  // namespace
}  // namespace engine::audio
