// Channel: one audio channel as the game sees it — a volume and a queue of
// commands, carried out by the engine once per frame.
//
//   channel.play(clip);                                              // once, at once
//   channel.play(clip, {.loop_from = 9.615, .fade_in = AudioTween::linear(2s)});
//   channel.stop();                                   // default 10 ms linear fade
//   channel.stop(AudioTween::linear(5s));
//   channel.set_volume(0.2f);                         // amplitude factor
//   if (channel.is_playing()) ...
//
// The engine calls `refresh_states` before the frame's update and `flush` after
// it. Queuing never touches the mixer, so commands queued during the update do
// not change what `is_playing` answers in that frame.
//
// `flush` carries out the queued commands in the order queued:
// - play: a clip that is Ready starts a sound on the channel. A clip that is
//   still Loading holds its play back; held-back plays are retried at every
//   flush, before that flush's own commands, and keep their order. A clip that
//   Failed drops the play with an error in the log.
// - stop: stops every sound the channel has started that has not ended (with
//   the given fade, else kDefaultStopFade) and cancels every play that is held
//   back, since those were queued before the stop.
// - set volume: changes the channel's volume at once.
// Commands after a held-back play still run in the same flush.
//
// `is_playing` is true when, at the last `refresh_states`, at least one sound of
// the channel was playing or stopping (fading out); held-back plays do not count.
//
// Threads: the queue has its own lock, so systems may queue commands from
// several threads; `refresh_states` and `flush` belong to the engine's systems.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/audio/tween.hpp"

namespace engine::audio {

struct PlayCommand {
  ClipHandle clip;
  PlaySettings settings;
};
struct StopCommand {
  std::optional<AudioTween> fade_out;  // absent: kDefaultStopFade
};
struct SetVolumeCommand {
  float volume;
};
using ChannelCommand = std::variant<PlayCommand, StopCommand, SetVolumeCommand>;

class Channel {
 public:
  explicit Channel(ChannelId id) : id_(id), mutex_(std::make_unique<std::mutex>()) {}

  ChannelId id() const noexcept { return id_; }

  void play(ClipHandle clip, PlaySettings settings = {});
  void stop(std::optional<AudioTween> fade_out = std::nullopt);
  void set_volume(float amplitude);
  bool is_playing() const;
  // A copy of the commands queued since the last flush, oldest first (for
  // tests and diagnostics; held-back plays are not included).
  std::vector<ChannelCommand> queued() const;

  // Engine side.
  void refresh_states(const Mixer& mixer);
  void flush(Mixer& mixer);

 private:
  void push(ChannelCommand command);
  void run_play(Mixer& mixer, PlayCommand& play, std::vector<PlayCommand>& held_back);

  ChannelId id_;
  std::unique_ptr<std::mutex> mutex_;  // guards queue_ and playing_
  std::vector<ChannelCommand> queue_;
  bool playing_ = false;
  // Touched only by the engine's systems.
  std::vector<PlayCommand> held_back_;
  std::vector<InstanceId> instances_;
};

}  // namespace engine::audio
