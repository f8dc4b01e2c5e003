// SoundData: a decoded sound, ready for the mixer.
//
// Interleaved stereo 32-bit float samples (left, right, left, right, ...) at
// one sample rate, the mixer's. Decoders (decode.hpp) convert every file to
// this form once, at load time, so that mixing never resamples or converts.
//
//   auto data = std::make_shared<const SoundData>(48000, std::move(samples));
//   data->frame_count();          // samples.size() / 2
//   data->duration_seconds();
//
// An odd number of samples is a programming error: the constructor throws
// std::invalid_argument, as it does for a sample rate of 0. An empty sound is
// valid; it ends as soon as it starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine::audio {

// Number of interleaved output channels everywhere in the engine.
inline constexpr std::size_t kOutputChannels = 2;

class SoundData {
 public:
  SoundData(std::uint32_t sample_rate, std::vector<float> interleaved_stereo);

  std::uint32_t sample_rate() const noexcept { return sample_rate_; }
  std::size_t frame_count() const noexcept { return samples_.size() / kOutputChannels; }
  double duration_seconds() const noexcept {
    return static_cast<double>(frame_count()) / static_cast<double>(sample_rate_);
  }
  std::span<const float> samples() const noexcept { return samples_; }

 private:
  std::uint32_t sample_rate_;
  std::vector<float> samples_;
};

}  // namespace engine::audio
