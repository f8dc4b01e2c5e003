/*
 * Decodes an image file with stb_image into an IconImage that owns its pixels, or returns the
 * reason for the failure as text.
 */
#include "engine/window/icon.hpp"

#include <stb/stb_image.h>

namespace engine::window {

std::variant<IconImage, std::string> load_icon_image(const std::filesystem::path& path) {
  int width = 0;
  int height = 0;
  int channels = 0;
  // The final 4 forces RGBA output whatever the file holds; the copy below counts on it.
  stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (pixels == nullptr) {
    const char* reason = stbi_failure_reason();
    return std::string(reason != nullptr ? reason : "unknown error");
  }
  IconImage image;
  image.width = static_cast<std::uint32_t>(width);
  image.height = static_cast<std::uint32_t>(height);
  image.rgba.assign(pixels, pixels + std::size_t{image.width} * image.height * 4);
  stbi_image_free(pixels);
  return image;
}

}  // namespace engine::window
