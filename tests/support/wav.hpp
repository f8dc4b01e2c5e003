// Sound files made at test time: WAV bytes, 16-bit integer PCM or 32-bit float.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace zephyrion::testing {

struct WavFormat {
  std::uint16_t channels = 1;
  std::uint32_t rate = 48000;
  std::uint32_t frames = 64;
  // Sample value of every frame's samples; 0 is silence. When `square_period`
  // is above 0 the sign flips every half period (an audible square wave).
  std::int16_t amplitude = 0;
  std::uint32_t square_period = 0;
};

// The whole file's bytes, 16-bit integer PCM.
std::string wav_bytes(const WavFormat& format = {});
// Writes the file (parent directories created) and returns its path.
std::filesystem::path write_wav(const std::filesystem::path& file, const WavFormat& format = {});

// The bytes of a file holding exactly `samples`, interleaved over `channels`:
// 16-bit integer PCM (format tag 1) or 32-bit float (format tag 3).
std::vector<std::uint8_t> wav_of_samples(std::uint16_t channels, std::uint32_t rate,
                                         std::span<const std::int16_t> samples);
std::vector<std::uint8_t> wav_of_samples(std::uint16_t channels, std::uint32_t rate, std::span<const float> samples);

}  // namespace zephyrion::testing
