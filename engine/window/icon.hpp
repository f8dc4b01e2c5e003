#pragma once
// IconImage: 8-bit RGBA pixels (4 bytes per pixel, rows from the top) for the
// window icon, and a PNG reader that produces one.
//
// load_icon_image never throws: a missing or undecodable file gives an error
// text (the decoder's reason) instead of an image.

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace engine::window {

struct IconImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

  bool valid() const { return width > 0 && height > 0 && rgba.size() == std::size_t{width} * height * 4; }
};

// The image, or an error text.
std::variant<IconImage, std::string> load_icon_image(const std::filesystem::path& path);

}  // namespace engine::window
