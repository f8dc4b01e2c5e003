// AudioClip: a sound as an asset — loading, ready or failed.
//
// The handle that channels play. A loader creates it in the Loading state and,
// from any thread, later calls `finish` with the decoded data or `fail` with a
// reason; a channel holds back a play of a clip that is still loading and drops
// (with an error in the log) a play of a clip that failed.
//
//   ClipHandle clip = load_clip("assets/sounds/menu.wav", mixer.sample_rate());  // synchronous
//   ClipHandle later = AudioClip::loading("sounds/x.ogg");   // for an asynchronous loader
//   later->finish(data);                                        // or later->fail("why")
//
// Only the first `finish` or `fail` counts; later calls are ignored. Handles
// are shared: every copy keeps the sound data alive.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "engine/audio/sound_data.hpp"

namespace engine::audio {

enum class ClipStatus { Loading, Ready, Failed };

class AudioClip {
 public:
  static std::shared_ptr<AudioClip> loading(std::string name);
  static std::shared_ptr<AudioClip> ready(std::string name, std::shared_ptr<const SoundData> data);
  static std::shared_ptr<AudioClip> failed(std::string name, std::string reason);

  explicit AudioClip(std::string name) : name_(std::move(name)) {}

  void finish(std::shared_ptr<const SoundData> data);
  void fail(std::string reason);

  const std::string& name() const noexcept { return name_; }
  ClipStatus status() const;
  std::shared_ptr<const SoundData> data() const;  // null unless Ready
  std::string error() const;                      // empty unless Failed

 private:
  const std::string name_;
  mutable std::mutex mutex_;
  ClipStatus status_ = ClipStatus::Loading;
  std::shared_ptr<const SoundData> data_;
  std::string error_;
};

using ClipHandle = std::shared_ptr<AudioClip>;

// Decodes the file now (decode.hpp) and returns a Ready or Failed clip named
// after the path; a failure is also logged.
ClipHandle load_clip(const std::filesystem::path& path, std::uint32_t sample_rate);

}  // namespace engine::audio
