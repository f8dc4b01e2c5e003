// The audio engine inside the app: AudioPlugin, the AudioOutput resource and
// typed channels.
//
//   struct MusicChannel {};                           // a marker type names a channel
//   app.add_plugins(AudioPlugin{});                   // mixer + sound output
//   add_audio_channel<MusicChannel>(app);             // resource AudioChannel<MusicChannel>
//
//   void change_music(ResMut<AudioChannel<MusicChannel>> music, ...) {
//     if (music->is_playing()) music->stop(AudioTween::linear(2s));
//     music->play(track, {.loop_from = 0.0});
//   }
//
// Each channel gets two systems: one in PreUpdate refreshes its playback
// states (so `is_playing` answers from the state at the start of the frame),
// one in PostUpdate carries out the commands queued during the frame, in
// order (channel.hpp). Channels are flushed in the order they were added.
//
// `AudioPlugin{.open_device = false}` builds the mixer without any output:
// nothing renders unless the caller calls `mixer().render(...)` (tests drive
// time this way). With a device, a missing sound card only gives a warning
// (audio_device.hpp).
//
// Errors: add_audio_channel without AudioPlugin is a fatal framework error;
// adding the same channel type twice does nothing the second time.
#pragma once

#include <memory>
#include <string>

#include "engine/app/app.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/audio/channel.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/ecs/error.hpp"

namespace engine::audio {

// Resource: the mixer and, when opened, the device that plays it.
class AudioOutput {
 public:
  AudioOutput(bool open_device, const AudioDeviceOptions& options);

  Mixer& mixer() noexcept { return *mixer_; }
  const Mixer& mixer() const noexcept { return *mixer_; }
  // None also when no device was asked for.
  AudioDevice::Output output() const noexcept;

 private:
  std::unique_ptr<Mixer> mixer_;
  std::unique_ptr<AudioDevice> device_;  // destroyed before the mixer
};

struct AudioPlugin {
  bool open_device = true;
  AudioDeviceOptions device;

  void build(app::App& app);
};

// The channel resource named by the marker type `Tag`.
template <typename Tag>
class AudioChannel : public Channel {
 public:
  using Channel::Channel;
};

template <typename Tag>
app::App& add_audio_channel(app::App& app) {
  ecs::World& world = app.world();
  if (world.has_resource<AudioChannel<Tag>>()) return app;
  auto* output = world.try_resource_mut<AudioOutput>();
  if (output == nullptr) {
    ecs::fail("add_audio_channel<" + std::string(ecs::type_name<Tag>()) + ">: add AudioPlugin first");
  }
  world.insert_resource(AudioChannel<Tag>(output->mixer().add_channel(1.0f)));
  const std::string name(ecs::type_name<Tag>());
  app.add_systems(app::PreUpdate, ecs::system(
                                      [](ecs::World& w) {
                                        w.resource_mut<AudioChannel<Tag>>().refresh_states(
                                            w.resource<AudioOutput>().mixer());
                                      },
                                      "refresh_audio_states<" + name + ">"));
  app.add_systems(app::PostUpdate, ecs::system(
                                       [](ecs::World& w) {
                                         w.resource_mut<AudioChannel<Tag>>().flush(
                                             w.resource_mut<AudioOutput>().mixer());
                                       },
                                       "flush_audio_commands<" + name + ">"));
  return app;
}

}  // namespace engine::audio
