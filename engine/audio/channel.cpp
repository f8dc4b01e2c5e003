/*
 * Collects a channel's commands under a lock and carries them out on the mixer later. Callers only
 * append to the queue; flush takes the whole queue, starts or holds back plays through run_play,
 * and passes stops and volumes to the mixer. The ids of started sounds stay in a list that a stop
 * walks and refresh_states prunes.
 */
#include "engine/audio/channel.hpp"

#include <utility>

#include <spdlog/spdlog.h>

namespace engine::audio {

void Channel::push(ChannelCommand command) {
  std::lock_guard lock(*mutex_);
  queue_.push_back(std::move(command));
}

void Channel::play(ClipHandle clip, PlaySettings settings) { push(PlayCommand{std::move(clip), settings}); }

void Channel::stop(std::optional<AudioTween> fade_out) { push(StopCommand{fade_out}); }

void Channel::set_volume(float amplitude) { push(SetVolumeCommand{amplitude}); }

std::vector<ChannelCommand> Channel::queued() const {
  std::lock_guard lock(*mutex_);
  return queue_;
}

bool Channel::is_playing() const {
  std::lock_guard lock(*mutex_);
  return playing_;
}

// Moves the ids that have not stopped forward in place: ids 4, 5, 6 with 5 stopped become 4, 6.
// The lock is taken only to publish the flag.
void Channel::refresh_states(const Mixer& mixer) {
  std::vector<PlaybackState> states(instances_.size());
  mixer.states(instances_, states);
  bool playing = false;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < instances_.size(); ++i) {
    if (states[i] == PlaybackState::Stopped) continue;
    playing = true;
    instances_[kept++] = instances_[i];
  }
  instances_.resize(kept);
  std::lock_guard lock(*mutex_);
  playing_ = playing;
}

void Channel::run_play(Mixer& mixer, PlayCommand& play, std::vector<PlayCommand>& held_back) {
  if (!play.clip) {
    spdlog::error("audio: play of an empty clip handle ignored");
    return;
  }
  switch (play.clip->status()) {
    case ClipStatus::Loading:
      held_back.push_back(std::move(play));
      return;
    case ClipStatus::Failed:
      spdlog::error("audio: cannot play '{}': {}", play.clip->name(), play.clip->error());
      return;
    case ClipStatus::Ready:
      instances_.push_back(mixer.play(id_, play.clip->data(), play.settings));
      return;
  }
}

void Channel::flush(Mixer& mixer) {
  std::vector<ChannelCommand> commands;
  {
    std::lock_guard lock(*mutex_);
    commands.swap(queue_);
  }
  // run_play appends here and not to held_back_, which the next loop is still walking; a clip that
  // is still loading lands here again.
  std::vector<PlayCommand> held_back;
  for (PlayCommand& play : held_back_) run_play(mixer, play, held_back);
  for (ChannelCommand& command : commands) {
    if (auto* play = std::get_if<PlayCommand>(&command)) {
      run_play(mixer, *play, held_back);
    } else if (auto* stop = std::get_if<StopCommand>(&command)) {
      const AudioTween fade = stop->fade_out.value_or(kDefaultStopFade);
      // The ids stay listed after a stop, because a fading sound counts as playing until the mixer
      // reports it stopped.
      for (InstanceId instance : instances_) mixer.stop(instance, fade);
      held_back.clear();
    } else if (auto* volume = std::get_if<SetVolumeCommand>(&command)) {
      mixer.set_channel_volume(id_, volume->volume);
    }
  }
  held_back_ = std::move(held_back);
}

}  // namespace engine::audio
