/*
 * Turns pictures and sound samples into file bytes and puts them on disk. encode_png hands the
 * canvas pixels to stb_image_write, encode_wav writes a header and 16-bit samples itself, and
 * resample changes the rate of float samples beforehand where needed. The encoders return a byte
 * buffer that write_file_atomic can store. Failures that are detected are thrown as
 * std::runtime_error.
 */
#include "tools/assetgen/encode.hpp"

#include <stb/stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <numeric>
#include <stdexcept>
#include <string>

namespace assetgen {

namespace {

// Callback for stb_image_write; context is the Bytes object given by encode_png. It appends, so
// the data may arrive in several pieces.
void append_to(void* context, void* data, int size) {
  auto* out = static_cast<Bytes*>(context);
  const auto* p = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

// Shifting gives little-endian order on any host, as WAV requires: 44100 is 0xAC44 and is written
// 44 AC 00 00.
void put_u32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}
void put_u16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put_tag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

}  // namespace

// Band-limited rate change with a windowed sinc filter. loop_from is the input index where
// playback resumes after the last sample; a negative value means no loop, and reads past the ends
// give silence.
std::vector<float> resample(const std::vector<float>& samples, int from_rate, int to_rate, std::ptrdiff_t loop_from) {
  if (from_rate <= 0 || to_rate <= 0) throw std::runtime_error("cannot resample at a rate of 0 or less");
  if (from_rate == to_rate || samples.empty()) return samples;
  const auto n = static_cast<std::ptrdiff_t>(samples.size());
  const auto at = [&](std::ptrdiff_t k) -> float {
    // Only a loop over the whole sound has samples before its start: with n = 10, k = -1 reads
    // index 9.
    if (k < 0) return loop_from == 0 ? samples[static_cast<std::size_t>((k % n + n) % n)] : 0.0f;
    if (k < n) return samples[static_cast<std::size_t>(k)];
    if (loop_from < 0 || loop_from >= n) return 0.0f;
    // With n = 10 and loop_from = 4, k = 12 reads 4 + 2 % 6 = 6. The check above keeps the divisor
    // above 0.
    return samples[static_cast<std::size_t>(loop_from + (k - n) % (n - loop_from))];
  };
  // Output sample j lies at input position j * up / down; its fractional part
  // takes only `down` values, so the filter is worked out once per phase.
  const int g = std::gcd(from_rate, to_rate);
  // For 44100 to 48000 the divisor is 300, so up = 147 and down = 160.
  const std::int64_t up = from_rate / g;
  const std::int64_t down = to_rate / g;
  constexpr int kLobes = 16;
  // When the rate goes down, the cutoff drops to the output's half rate to prevent aliasing, and
  // the filter widens to match: 48000 to 24000 gives a cutoff of 0.5 and 32 taps a side.
  const double cutoff = std::min(1.0, static_cast<double>(to_rate) / from_rate);  // of the input's half rate
  const int half = static_cast<int>(std::ceil(kLobes / cutoff));                 // taps a side
  const auto sinc = [](double x) { return x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x); };
  std::vector<float> taps(static_cast<std::size_t>(down) * 2 * static_cast<std::size_t>(half));
  for (std::int64_t phase = 0; phase < down; ++phase) {
    const double frac = static_cast<double>(phase) / static_cast<double>(down);
    double sum = 0.0;
    float* row = &taps[static_cast<std::size_t>(phase) * 2 * static_cast<std::size_t>(half)];
    for (int t = 0; t < 2 * half; ++t) {
      // Tap half - 1 is the input sample at or just before the output position, where d equals
      // frac; the next tap has d = frac - 1.
      const double d = frac - (t - half + 1);  // from the tap's input sample to the output position
      const double w = std::abs(d) < half ? cutoff * sinc(cutoff * d) * sinc(d / half) : 0.0;
      row[t] = static_cast<float>(w);
      sum += w;
    }
    for (int t = 0; t < 2 * half; ++t) row[t] = static_cast<float>(row[t] / sum);  // a constant stays the same
  }
  // Rounds to the nearest length: 1000 samples at 147 to 160 become 1088.
  const auto length = static_cast<std::size_t>((static_cast<std::int64_t>(n) * down + up / 2) / up);
  std::vector<float> out(length);
  for (std::size_t j = 0; j < length; ++j) {
    // Integer positions keep long sounds from drifting. With up = 147 and down = 160, j = 2 gives
    // 294, which is base 1 and phase 134.
    const std::int64_t position = static_cast<std::int64_t>(j) * up;
    const std::ptrdiff_t base = static_cast<std::ptrdiff_t>(position / down);
    const float* row = &taps[static_cast<std::size_t>(position % down) * 2 * static_cast<std::size_t>(half)];
    float v = 0.0f;
    for (int t = 0; t < 2 * half; ++t) v += row[t] * at(base + t - half + 1);
    out[j] = v;
  }
  return out;
}

Bytes encode_png(const Canvas& canvas) {
  if (canvas.width() <= 0 || canvas.height() <= 0) throw std::runtime_error("cannot encode an empty picture");
  Bytes out;
  const int ok = stbi_write_png_to_func(append_to, &out, canvas.width(), canvas.height(), 4, canvas.pixels().data(),
                                        canvas.width() * 4);
  if (!ok) throw std::runtime_error("PNG encoding failed");
  return out;
}

Bytes encode_wav(const std::vector<float>& samples, int sample_rate) {
  const std::uint32_t data_size = static_cast<std::uint32_t>(samples.size() * 2);
  Bytes b;
  b.reserve(44 + data_size);
  put_tag(b, "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes.
  put_u32(b, 36 + data_size);
  put_tag(b, "WAVE");
  put_tag(b, "fmt ");
  put_u32(b, 16);
  put_u16(b, 1);  // PCM
  put_u16(b, 1);  // mono
  put_u32(b, static_cast<std::uint32_t>(sample_rate));
  // Bytes per second, then bytes per sample frame and bits per sample; these must agree with the
  // mono 16-bit data written below.
  put_u32(b, static_cast<std::uint32_t>(sample_rate) * 2);
  put_u16(b, 2);
  put_u16(b, 16);
  put_tag(b, "data");
  put_u32(b, data_size);
  for (float s : samples) {
    // NaN and infinities become silence before clamping, so lround gets a finite value.
    const float c = std::clamp(std::isfinite(s) ? s : 0.0f, -1.0f, 1.0f);
    // Scaling by 32767 keeps both signs symmetric: -1 gives -32767, and 0.5 gives 16384 after
    // rounding.
    const auto v = static_cast<std::int16_t>(std::lround(c * 32767.0f));
    put_u16(b, static_cast<std::uint16_t>(v));
  }
  return b;
}

Bytes to_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Writes a temporary file beside the target and renames it into place, so a failed write leaves an
// existing target as it was. The same directory keeps the rename within one file system.
void write_file_atomic(const std::filesystem::path& path, const Bytes& bytes) {
  std::error_code ec;
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) throw std::runtime_error("cannot create directory " + path.parent_path().string() + ": " + ec.message());
  }
  std::filesystem::path tmp = path;
  tmp += ".tmp." + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot open " + tmp.string() + " for writing");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check flushes buffered data, so a late write error still shows in the
    // stream state.
    out.close();
    if (!out) {
      std::filesystem::remove(tmp, ec);
      throw std::runtime_error("cannot write " + tmp.string());
    }
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    // A separate code keeps the rename error in ec for the message below.
    std::error_code ignored;
    std::filesystem::remove(tmp, ignored);
    throw std::runtime_error("cannot rename " + tmp.string() + " to " + path.string() + ": " + ec.message());
  }
}

}  // namespace assetgen
