/*
 * Keeps a list of playing voices and adds them up into stereo blocks. play appends a voice, stop
 * turns its level into a ramp down to silence, and render advances each voice through mix_voice
 * and removes those that end. Voices are found by id, and an id without a voice counts as stopped,
 * so no record of ended sounds is kept. One mutex covers voices, channel volumes and the discard
 * flag; the private helpers expect the caller to hold it.
 */
#include "engine/audio/mixer.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include <spdlog/spdlog.h>

namespace engine::audio {

namespace {

// NaN, infinite and negative values become 0. Values above 1 pass, since render clips the final
// sum.
float sanitize_volume(float volume) { return std::isfinite(volume) && volume > 0.0f ? volume : 0.0f; }

}  // namespace

Mixer::Mixer(std::uint32_t sample_rate) : sample_rate_(sample_rate) {
  if (sample_rate_ == 0) throw std::invalid_argument("Mixer: sample rate must be positive");
  // Up to 128 voices can be added without the list reallocating while the lock is held.
  voices_.reserve(128);
}

void Mixer::check_channel(ChannelId channel) const {
  if (channel >= channel_volumes_.size()) {
    throw std::out_of_range("Mixer: unknown channel " + std::to_string(channel));
  }
}

ChannelId Mixer::add_channel(float volume) {
  std::lock_guard lock(mutex_);
  channel_volumes_.push_back(sanitize_volume(volume));
  // The id is the index into channel_volumes_. Channels are never removed, so an id stays valid
  // for the mixer's life.
  return static_cast<ChannelId>(channel_volumes_.size() - 1);
}

void Mixer::set_channel_volume(ChannelId channel, float volume) {
  std::lock_guard lock(mutex_);
  check_channel(channel);
  channel_volumes_[channel] = sanitize_volume(volume);
}

float Mixer::channel_volume(ChannelId channel) const {
  std::lock_guard lock(mutex_);
  check_channel(channel);
  return channel_volumes_[channel];
}

InstanceId Mixer::play(ChannelId channel, std::shared_ptr<const SoundData> sound, const PlaySettings& settings) {
  std::lock_guard lock(mutex_);
  check_channel(channel);
  // The id is used up even if the sound is refused below. No voice carries it then, so its state
  // reads as Stopped.
  const InstanceId id = next_id_++;
  if (discard_) return id;
  if (!sound) {
    spdlog::error("audio: play without sound data ignored");
    return id;
  }
  if (sound->sample_rate() != sample_rate_) {
    spdlog::error("audio: sound at {} Hz cannot play on the {} Hz mixer", sound->sample_rate(), sample_rate_);
    return id;
  }
  Voice voice;
  voice.id = id;
  voice.channel = channel;
  if (settings.loop_from) {
    voice.looped = true;
    const double start = *settings.loop_from * static_cast<double>(sample_rate_);
    const double frames = static_cast<double>(sound->frame_count());
    // The rounded value is compared, because rounding can reach the end: in a sound of 48000
    // frames at 48000 Hz, 0.99999 s is frame 47999.52, which rounds to 48000 and is rejected.
    // Checking in double also keeps an out-of-range value from being cast.
    if (std::isfinite(start) && start >= 0.0 && std::round(start) < frames) {
      voice.loop_start = static_cast<std::size_t>(std::round(start));
    } else if (!(std::isfinite(start) && start == 0.0)) {
      spdlog::warn("audio: loop start {} s lies outside the sound ({} s); looping from the beginning",
                   *settings.loop_from, sound->duration_seconds());
    }
  }
  voice.sound = std::move(sound);
  const std::uint64_t fade = settings.fade_in ? tween_frames(*settings.fade_in, sample_rate_) : 0;
  // Without a ramp the voice keeps its default level of 1 and starts at full volume.
  if (fade > 0) {
    voice.level = 0.0f;
    voice.ramp_from = 0.0f;
    voice.ramp_to = 1.0f;
    voice.ramp_length = fade;
  }
  voices_.push_back(std::move(voice));
  return id;
}

float Mixer::current_level(const Voice& voice) const {
  if (voice.ramp_length == 0) return voice.level;
  const float t = static_cast<float>(static_cast<double>(voice.ramp_elapsed) / static_cast<double>(voice.ramp_length));
  return voice.ramp_from + (voice.ramp_to - voice.ramp_from) * t;
}

void Mixer::stop(InstanceId instance, const AudioTween& fade_out) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == instance; });
  if (it == voices_.end()) return;
  const std::uint64_t fade = tween_frames(fade_out, sample_rate_);
  // Read before the ramp fields are overwritten. A stop halfway through a fade-in starts from 0.5,
  // so the loudness does not jump.
  const float level = current_level(*it);
  // A voice that is already silent has nothing to fade and is removed now, for example one stopped
  // before the first block of its fade-in.
  if (fade == 0 || level <= 0.0f) {
    *it = std::move(voices_.back());
    voices_.pop_back();
    return;
  }
  it->stopping = true;
  it->level = level;
  it->ramp_from = level;
  it->ramp_to = 0.0f;
  it->ramp_length = fade;
  it->ramp_elapsed = 0;
}

PlaybackState Mixer::state(InstanceId instance) const {
  PlaybackState result = PlaybackState::Stopped;
  states(std::span(&instance, 1), std::span(&result, 1));
  return result;
}

void Mixer::states(std::span<const InstanceId> instances, std::span<PlaybackState> out) const {
  if (out.size() < instances.size()) throw std::invalid_argument("Mixer::states: output span too short");
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < instances.size(); ++i) {
    out[i] = PlaybackState::Stopped;
    for (const Voice& v : voices_) {
      if (v.id == instances[i]) {
        out[i] = v.stopping ? PlaybackState::Stopping : PlaybackState::Playing;
        break;
      }
    }
  }
}

std::size_t Mixer::voice_count() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void Mixer::set_discard(bool discard) {
  std::lock_guard lock(mutex_);
  discard_ = discard;
  // Voices left in the list would never be rendered to their end and would report Playing forever.
  if (discard_) voices_.clear();
}

void Mixer::render(std::span<float> interleaved_stereo) {
  std::fill(interleaved_stereo.begin(), interleaved_stereo.end(), 0.0f);
  const std::size_t frames = interleaved_stereo.size() / kOutputChannels;
  if (frames == 0) return;
  float* out = interleaved_stereo.data();
  {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < voices_.size();) {
      if (mix_voice(voices_[i], out, frames, channel_volumes_[voices_[i].channel])) {
        ++i;
      } else {
        // The last voice fills the gap, so i must not advance: that voice has not been mixed yet.
        // Order in the list does not matter, as voices are only summed.
        voices_[i] = std::move(voices_.back());
        voices_.pop_back();
      }
    }
  }
  for (std::size_t i = 0; i < frames * kOutputChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// Works through the block in runs that end at the block's end, the sound's end or the ramp's end,
// whichever comes first, so the inner loops need no checks. With length 1000, position 900 and
// loop_start 200, a block of 256 frames takes 100 frames, wraps, then takes 156 and leaves
// position at 356.
bool Mixer::mix_voice(Voice& voice, float* out, std::size_t frames, float channel_volume) {
  const float* source = voice.sound->samples().data();
  const std::size_t length = voice.sound->frame_count();
  std::size_t done = 0;
  while (done < frames) {
    if (voice.position >= length) {
      // Looping an empty sound would never advance, so it ends here. Otherwise play has ensured
      // that loop_start lies before the end.
      if (!voice.looped || length == 0) return false;
      voice.position = voice.loop_start;
    }
    std::size_t n = std::min(frames - done, length - voice.position);
    float* o = out + done * kOutputChannels;
    const float* s = source + voice.position * kOutputChannels;
    if (voice.ramp_length > 0) {
      n = static_cast<std::size_t>(std::min<std::uint64_t>(n, voice.ramp_length - voice.ramp_elapsed));
      const double inv = 1.0 / static_cast<double>(voice.ramp_length);
      const float delta = voice.ramp_to - voice.ramp_from;
      for (std::size_t k = 0; k < n; ++k) {
        // A ramp from 0 to 1 over 4 frames gives 0, 0.25, 0.5 and 0.75; the target itself is
        // reached by the level set after the ramp.
        const float t = static_cast<float>(static_cast<double>(voice.ramp_elapsed + k) * inv);
        const float gain = (voice.ramp_from + delta * t) * channel_volume;
        o[2 * k] += s[2 * k] * gain;
        o[2 * k + 1] += s[2 * k + 1] * gain;
      }
      voice.ramp_elapsed += n;
      if (voice.ramp_elapsed >= voice.ramp_length) {
        voice.level = voice.ramp_to;
        voice.ramp_length = 0;
        voice.ramp_elapsed = 0;
        // The fade-out has reached 0, so the voice ends even if the block has frames left or the
        // sound loops.
        if (voice.stopping) return false;
      }
    } else {
      const float gain = voice.level * channel_volume;
      for (std::size_t k = 0; k < n; ++k) {
        o[2 * k] += s[2 * k] * gain;
        o[2 * k + 1] += s[2 * k + 1] * gain;
      }
    }
    voice.position += n;
    done += n;
  }
  // A sound that ends exactly at the block's end (and does not loop) is over.
  return voice.looped || voice.position < length;
}

}  // namespace engine::audio
