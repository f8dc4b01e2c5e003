// Encoders and file output of the asset generator.
//
// encode_png: a canvas as an 8-bit RGBA PNG (stb_image_write), in memory.
// encode_wav: mono 16-bit PCM samples as a RIFF/WAVE file, in memory.
// resample: samples at one rate as samples at another, band-limited (a
// windowed sinc, 16 lobes a side, cut off at the lower rate's half). Outside
// the sound is silence, except that a looping sound (`loop_from` >= 0, the
// sample it jumps back to) goes on from its loop point after its end, and one
// that loops from its start is preceded by its end, so the seam stays as
// smooth as the rest.
// write_file_atomic: writes bytes to a path through a temporary file in the
// same directory and a rename, creating parent directories, so that a reader
// (or a second build writing the same pack at the same time) never sees a
// half-written file. Throws std::runtime_error naming the path on failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "tools/assetgen/canvas.hpp"

namespace assetgen {

using Bytes = std::vector<std::uint8_t>;

Bytes encode_png(const Canvas& canvas);
Bytes encode_wav(const std::vector<float>& samples, int sample_rate);
std::vector<float> resample(const std::vector<float>& samples, int from_rate, int to_rate,
                            std::ptrdiff_t loop_from = -1);
Bytes to_bytes(std::string_view text);

void write_file_atomic(const std::filesystem::path& path, const Bytes& bytes);

}  // namespace assetgen
