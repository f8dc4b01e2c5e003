#pragma once
// CPU images: 8-bit RGBA pixels, rows from the top.
//
// `decode_image` reads PNG (and the other formats stb_image reads) from memory,
// `load_image` from a file; both convert to RGBA8 and throw std::runtime_error
// naming the source and the decoder's reason when the bytes are not an image.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace engine::render {

struct ImageData {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes, rows from the top

  // RGBA of pixel (x, y), y counted from the top. Out-of-range coordinates throw std::out_of_range.
  std::array<std::uint8_t, 4> pixel(int x, int y) const;
  // A width x height image filled with one RGBA value.
  static ImageData filled(int width, int height, std::array<std::uint8_t, 4> rgba);
};

ImageData decode_image(std::span<const std::uint8_t> bytes, const std::string& name = "<memory>");
ImageData load_image(const std::filesystem::path& path);

}  // namespace engine::render
