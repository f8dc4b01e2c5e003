/*
 * Turns encoded image bytes into RGBA8 pixels through stb_image, and reads or builds such pixel
 * buffers. load_image only reads the whole file and passes the bytes on to decode_image, so both
 * routes share one layout and one set of decoding errors. The path serves as the name in those
 * errors.
 */
#include "engine/render/image.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <stb_image.h>

namespace engine::render {

std::array<std::uint8_t, 4> ImageData::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) {
    throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") outside a " +
                            std::to_string(width) + "x" + std::to_string(height) + " image");
  }
  // Rows are packed without padding, four bytes a pixel: in a 10-wide image, pixel (3, 2) starts
  // at byte (2 * 10 + 3) * 4 = 92.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

ImageData ImageData::filled(int width, int height, std::array<std::uint8_t, 4> rgba) {
  ImageData img;
  img.width = width;
  img.height = height;
  img.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (std::size_t i = 0; i < img.pixels.size(); i += 4) {
    for (std::size_t c = 0; c < 4; ++c) img.pixels[i + c] = rgba[c];
  }
  return img;
}

ImageData decode_image(std::span<const std::uint8_t> bytes, const std::string& name) {
  if (bytes.empty()) throw std::runtime_error("cannot decode image " + name + ": no data");
  int w = 0, h = 0, channels = 0;
  // The final 4 forces RGBA output whatever channel count the source has; the copy below relies on
  // it for its size.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (data == nullptr) {
    const char* reason = stbi_failure_reason();
    throw std::runtime_error("cannot decode image " + name + ": " + (reason != nullptr ? reason : "unknown error"));
  }
  ImageData img;
  img.width = w;
  img.height = h;
  // The decoder owns its buffer, so the pixels are copied out before it is freed.
  img.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  return img;
}

ImageData load_image(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open image " + path.string());
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decode_image(bytes, path.string());
}

}  // namespace engine::render
