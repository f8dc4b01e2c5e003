/*
 * Builds WAV data in memory through one template, wav_file, which the two wav_of_samples overloads
 * call with their sample type and format tag. wav_bytes synthesises a constant or square signal
 * and goes through the 16-bit overload, and write_wav puts that result on disk. No state is kept
 * between calls, so equal arguments give equal bytes.
 */
#include "tests/support/wav.hpp"

#include <cstring>
#include <fstream>

namespace zephyrion::testing {
namespace {

// A RIFF/WAVE file with a 16-byte format chunk; samples are written in the
// machine's (little-endian) order.
template <typename Sample>
std::vector<std::uint8_t> wav_file(std::uint16_t format_tag, std::uint16_t channels, std::uint32_t rate,
                                   std::span<const Sample> samples) {
  std::vector<std::uint8_t> out;
  auto text = [&](const char* s) { out.insert(out.end(), s, s + 4); };
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](std::uint16_t v) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
  };
  const auto block = static_cast<std::uint32_t>(channels * sizeof(Sample));
  const auto data_bytes = static_cast<std::uint32_t>(samples.size() * sizeof(Sample));
  text("RIFF");
  // The size field leaves out itself and the tag before it: 4 bytes of WAVE, 24 of format chunk
  // and 8 of data header make 36. 64 mono 16-bit frames give 36 + 128 = 164.
  u32(36 + data_bytes);
  text("WAVE");
  text("fmt ");
  u32(16);
  u16(format_tag);
  u16(channels);
  u32(rate);
  u32(rate * block);
  u16(static_cast<std::uint16_t>(block));
  u16(static_cast<std::uint16_t>(8 * sizeof(Sample)));
  text("data");
  u32(data_bytes);
  const std::size_t at = out.size();
  out.resize(at + data_bytes);
  // An empty span may carry a null pointer, which memcpy must not receive even for zero bytes.
  if (data_bytes > 0) std::memcpy(out.data() + at, samples.data(), data_bytes);
  return out;
}

}  // namespace

std::vector<std::uint8_t> wav_of_samples(std::uint16_t channels, std::uint32_t rate,
                                         std::span<const std::int16_t> samples) {
  return wav_file<std::int16_t>(1, channels, rate, samples);
}

std::vector<std::uint8_t> wav_of_samples(std::uint16_t channels, std::uint32_t rate, std::span<const float> samples) {
  return wav_file<float>(3, channels, rate, samples);
}

std::string wav_bytes(const WavFormat& format) {
  std::vector<std::int16_t> samples;
  samples.reserve(static_cast<std::size_t>(format.frames) * format.channels);
  for (std::uint32_t i = 0; i < format.frames; ++i) {
    std::int16_t v = format.amplitude;
    // With a period of 4, frames 0 and 1 keep the sign and frames 2 and 3 are negated.
    if (format.square_period > 0 && (i % format.square_period) >= format.square_period / 2) v = static_cast<std::int16_t>(-v);
    for (std::uint16_t c = 0; c < format.channels; ++c) samples.push_back(v);
  }
  const std::vector<std::uint8_t> bytes = wav_of_samples(format.channels, format.rate, samples);
  return std::string(bytes.begin(), bytes.end());
}

std::filesystem::path write_wav(const std::filesystem::path& file, const WavFormat& format) {
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes at the end of this statement, so the data is flushed before the
  // path is returned.
  std::ofstream(file, std::ios::binary) << wav_bytes(format);
  return file;
}

}  // namespace zephyrion::testing
