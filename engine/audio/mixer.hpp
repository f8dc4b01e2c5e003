// Mixer: the software mixer behind every channel.
//
// It holds the sounds that play (voices), each on one mixer channel with its own
// amplitude factor, and renders them into interleaved stereo float frames. It
// knows nothing of devices: the audio device calls `render` from its callback,
// tests and benchmarks call it directly (the offline render path).
//
//   Mixer mixer(48000);
//   ChannelId music = mixer.add_channel(0.2f);
//   InstanceId id = mixer.play(music, data, {.loop_from = 0.0, .fade_in = AudioTween::linear(2s)});
//   mixer.render(buffer);                        // buffer.size() = 2 * frames
//   mixer.stop(id, kDefaultStopFade);
//   mixer.state(id);                              // Playing, Stopping or Stopped
//
// Playback rules:
// - A voice plays its sound from the first frame. Looped with `loop_from`, it
//   goes on from that position (seconds, rounded to a frame) every time it
//   reaches the end; a loop start that is negative, not a number or not before
//   the end of the sound loops from the beginning. An empty sound ends at once,
//   looped or not.
// - A fade-in ramps the voice's level linearly from 0 to 1 over its length; a
//   stop ramps it linearly from its current level to 0 over the stop's fade and
//   then ends the voice (a zero fade ends it at once). A second stop restarts the
//   ramp from the current level with the new length.
// - Each frame's sample is sound × fade level × channel volume; the sum of all
//   voices is clipped to [-1, 1].
// - Instance ids are never reused; an id whose voice has ended reports Stopped.
//
// Errors: an unknown channel id throws std::out_of_range (a programming error).
// A sound at another sample rate than the mixer's is refused with a logged error
// and its instance reports Stopped at once.
//
// Threads: every member may be called from any thread. One mutex guards the
// voices; the audio thread holds it only while rendering a block, the game
// thread only for the few operations of a frame.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "engine/audio/sound_data.hpp"
#include "engine/audio/tween.hpp"

namespace engine::audio {

using InstanceId = std::uint64_t;
using ChannelId = std::uint32_t;

// The state of one started sound. Playing covers a fade-in; Stopping is the
// fade towards the end after a stop.
enum class PlaybackState { Playing, Stopping, Stopped };

struct PlaySettings {
  // Present: the sound loops, every repeat starting at this position (seconds).
  std::optional<double> loop_from;
  // Present: linear fade-in over this length.
  std::optional<AudioTween> fade_in;
};

class Mixer {
 public:
  static constexpr std::uint32_t kDefaultSampleRate = 48000;

  explicit Mixer(std::uint32_t sample_rate = kDefaultSampleRate);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  std::uint32_t sample_rate() const noexcept { return sample_rate_; }

  ChannelId add_channel(float volume = 1.0f);
  // A negative or non-finite volume is taken as 0.
  void set_channel_volume(ChannelId channel, float volume);
  float channel_volume(ChannelId channel) const;

  InstanceId play(ChannelId channel, std::shared_ptr<const SoundData> sound, const PlaySettings& settings = {});
  // Stops one voice with a fade; unknown or ended ids are ignored.
  void stop(InstanceId instance, const AudioTween& fade_out);

  PlaybackState state(InstanceId instance) const;
  // Fills `out[i]` with the state of `instances[i]` under one lock.
  void states(std::span<const InstanceId> instances, std::span<PlaybackState> out) const;
  std::size_t voice_count() const;

  // Without an output (no device at all) nothing would ever render, so voices
  // would never end: in discard mode every play ends at once.
  void set_discard(bool discard);

  // Overwrites `interleaved_stereo` (2 floats per frame; a trailing odd float
  // is zeroed) with the next frames of the mix and advances every voice.
  void render(std::span<float> interleaved_stereo);

 private:
  struct Voice {
    InstanceId id = 0;
    ChannelId channel = 0;
    std::shared_ptr<const SoundData> sound;
    std::size_t position = 0;  // next frame to play
    bool looped = false;
    std::size_t loop_start = 0;
    bool stopping = false;
    float level = 1.0f;         // fade level when no ramp runs
    float ramp_from = 1.0f;     // ramp: level goes from ramp_from to ramp_to
    float ramp_to = 1.0f;
    std::uint64_t ramp_length = 0;   // frames; 0 = no ramp
    std::uint64_t ramp_elapsed = 0;
  };

  // Mixes `frames` frames of `voice` into `out`; false when the voice ended.
  bool mix_voice(Voice& voice, float* out, std::size_t frames, float channel_volume);
  float current_level(const Voice& voice) const;
  void check_channel(ChannelId channel) const;

  const std::uint32_t sample_rate_;
  mutable std::mutex mutex_;
  std::vector<float> channel_volumes_;
  std::vector<Voice> voices_;
  InstanceId next_id_ = 1;
  bool discard_ = false;
};

}  // namespace engine::audio
