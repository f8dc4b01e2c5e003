// Encoders and file output of the asset generator.
//
// encode_png: a canvas as an 8-bit RGBA PNG (stb_image_write), in memory.
// encode_wav: mono 16-bit PCM samples as a RIFF/WAVE file, in memory.
// write_file_atomic: writes bytes to a path through a temporary file in the
// same directory and a rename, creating parent directories, so that a reader
// (or a second build writing the same pack at the same time) never sees a
// half-written file. Throws std::runtime_error naming the path on failure.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "tools/assetgen/canvas.hpp"

namespace assetgen {

using Bytes = std::vector<std::uint8_t>;

Bytes encode_png(const Canvas& canvas);
Bytes encode_wav(const std::vector<float>& samples, int sample_rate);
Bytes to_bytes(std::string_view text);

void write_file_atomic(const std::filesystem::path& path, const Bytes& bytes);

}  // namespace assetgen
