// Small sounds built in memory for the audio tests.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/audio/mixer.hpp"
#include "engine/audio/sound_data.hpp"

namespace engine::audio::test {

// `frames` frames of the same value on both sides.
inline std::shared_ptr<const SoundData> constant_sound(std::uint32_t rate, std::size_t frames, float value) {
  return std::make_shared<const SoundData>(rate, std::vector<float>(frames * kOutputChannels, value));
}

// Frame i holds i / 100 on the left and -i / 100 on the right, so that the
// output shows which frame of the sound played.
inline std::shared_ptr<const SoundData> counting_sound(std::uint32_t rate, std::size_t frames) {
  std::vector<float> samples;
  for (std::size_t i = 0; i < frames; ++i) {
    samples.push_back(static_cast<float>(i) / 100.0f);
    samples.push_back(-static_cast<float>(i) / 100.0f);
  }
  return std::make_shared<const SoundData>(rate, std::move(samples));
}

// Renders `frames` frames and returns the left samples.
inline std::vector<float> render_left(Mixer& mixer, std::size_t frames) {
  std::vector<float> buffer(frames * kOutputChannels);
  mixer.render(buffer);
  std::vector<float> left(frames);
  for (std::size_t i = 0; i < frames; ++i) left[i] = buffer[i * kOutputChannels];
  return left;
}

}  // namespace engine::audio::test
