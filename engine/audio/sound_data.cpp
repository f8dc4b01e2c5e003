/*
 * Checks a sound once, at construction, so duration_seconds() cannot divide by zero and
 * frame_count() drops no sample.
 */
#include "engine/audio/sound_data.hpp"

#include <stdexcept>
#include <utility>

namespace engine::audio {

SoundData::SoundData(std::uint32_t sample_rate, std::vector<float> interleaved_stereo)
    : sample_rate_(sample_rate), samples_(std::move(interleaved_stereo)) {
  if (sample_rate_ == 0) throw std::invalid_argument("SoundData: sample rate must be positive");
  // An empty sound passes (0 % 2 is 0); 3 samples throw.
  if (samples_.size() % kOutputChannels != 0) {
    throw std::invalid_argument("SoundData: interleaved stereo needs an even number of samples");
  }
}

}  // namespace engine::audio
