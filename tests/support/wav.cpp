#include "tests/support/wav.hpp"

#include <fstream>

namespace zephyrion::testing {

std::string wav_bytes(const WavFormat& format) {
  std::string out;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](std::uint16_t v) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  const std::uint32_t block = 2u * format.channels;
  const std::uint32_t data_bytes = format.frames * block;
  out += "RIFF";
  u32(36 + data_bytes);
  out += "WAVEfmt ";
  u32(16);
  u16(1);  // integer PCM
  u16(format.channels);
  u32(format.rate);
  u32(format.rate * block);
  u16(static_cast<std::uint16_t>(block));
  u16(16);
  out += "data";
  u32(data_bytes);
  for (std::uint32_t i = 0; i < format.frames; ++i) {
    std::int16_t v = format.amplitude;
    if (format.square_period > 0 && (i % format.square_period) >= format.square_period / 2) v = static_cast<std::int16_t>(-v);
    for (std::uint16_t c = 0; c < format.channels; ++c) u16(static_cast<std::uint16_t>(v));
  }
  return out;
}

std::filesystem::path write_wav(const std::filesystem::path& file, const WavFormat& format) {
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << wav_bytes(format);
  return file;
}

}  // namespace zephyrion::testing
