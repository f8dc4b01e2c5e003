/*
 * Takes a clip from Loading to one final state, Ready or Failed, under a mutex, so loader and
 * players may be on different threads. `ready` and `failed` go through the same `finish` and
 * `fail` that a background loader calls, and `load_clip` decodes on the calling thread.
 */
#include "engine/audio/audio_clip.hpp"

#include <utility>

#include <spdlog/spdlog.h>

#include "engine/audio/decode.hpp"

namespace engine::audio {

std::shared_ptr<AudioClip> AudioClip::loading(std::string name) { return std::make_shared<AudioClip>(std::move(name)); }

std::shared_ptr<AudioClip> AudioClip::ready(std::string name, std::shared_ptr<const SoundData> data) {
  auto clip = loading(std::move(name));
  clip->finish(std::move(data));
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::failed(std::string name, std::string reason) {
  auto clip = loading(std::move(name));
  clip->fail(std::move(reason));
  return clip;
}

void AudioClip::finish(std::shared_ptr<const SoundData> data) {
  // Handled before locking, because `fail` takes the same non-recursive mutex.
  if (!data) {
    fail("no sound data");
    return;
  }
  std::lock_guard lock(mutex_);
  if (status_ != ClipStatus::Loading) return;
  // Data and status change under one lock, so whoever sees Ready also finds the data.
  data_ = std::move(data);
  status_ = ClipStatus::Ready;
}

void AudioClip::fail(std::string reason) {
  std::lock_guard lock(mutex_);
  if (status_ != ClipStatus::Loading) return;
  error_ = std::move(reason);
  status_ = ClipStatus::Failed;
}

ClipStatus AudioClip::status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

std::shared_ptr<const SoundData> AudioClip::data() const {
  std::lock_guard lock(mutex_);
  return data_;
}

std::string AudioClip::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

ClipHandle load_clip(const std::filesystem::path& path, std::uint32_t sample_rate) {
  DecodeResult result = decode_sound_file(path, sample_rate);
  if (!result) {
    // Logged first, since the next line moves the text away.
    spdlog::error("audio: failed to load {}", result.error);
    return AudioClip::failed(path.string(), std::move(result.error));
  }
  return AudioClip::ready(path.string(), std::move(result.data));
}

}  // namespace engine::audio
