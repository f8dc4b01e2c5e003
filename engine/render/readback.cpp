/*
 * OpenGL returns rows from the bottom up, so the pixels pass through a scratch buffer and are
 * copied out in reverse row order.
 */
#include "engine/render/readback.hpp"

#include <algorithm>

#include <epoxy/gl.h>

namespace engine::render {

ImageData read_framebuffer_rgba8(glm::ivec2 size) {
  ImageData img;
  if (size.x <= 0 || size.y <= 0) return img;
  img.width = size.x;
  img.height = size.y;
  const std::size_t row = static_cast<std::size_t>(size.x) * 4;
  std::vector<std::uint8_t> raw(row * static_cast<std::size_t>(size.y));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Keeps rows tight, as raw expects; an alignment of 8 would pad a 3-pixel row from 12 to 16
  // bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  img.pixels.resize(raw.size());
  for (int y = 0; y < size.y; ++y) {
    // With three rows, output row 0 comes from raw row 2.
    const auto src = raw.begin() + static_cast<std::ptrdiff_t>(row) * (size.y - 1 - y);
    std::copy(src, src + static_cast<std::ptrdiff_t>(row), img.pixels.begin() + static_cast<std::ptrdiff_t>(row) * y);
  }
  return img;
}

}  // namespace engine::render
