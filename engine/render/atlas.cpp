/*
 * Cuts a regular sprite sheet into pixel rectangles that are then looked up by index. The grid is
 * validated first, so a layout built here has at least one frame, and frame checks its index
 * against the stored list.
 */
#include "engine/render/atlas.hpp"

#include <stdexcept>
#include <string>

namespace engine::render {

AtlasLayout AtlasLayout::from_grid(glm::ivec2 tile_size, int columns, int rows, glm::ivec2 padding,
                                   glm::ivec2 offset) {
  if (columns <= 0 || rows <= 0) {
    throw std::invalid_argument("atlas grid needs at least one column and one row (got " + std::to_string(columns) +
                                " x " + std::to_string(rows) + ")");
  }
  if (tile_size.x <= 0 || tile_size.y <= 0) throw std::invalid_argument("atlas tile size must be positive");
  if (padding.x < 0 || padding.y < 0 || offset.x < 0 || offset.y < 0) {
    throw std::invalid_argument("atlas padding and offset must not be negative");
  }
  AtlasLayout layout;
  const glm::ivec2 step = tile_size + padding;
  // Padding lies only between tiles, so the last one is taken off: 3 columns of 16 px, padding 2,
  // offset 1 give 1 + 18 * 3 - 2 = 53.
  layout.size = offset + step * glm::ivec2(columns, rows) - padding;
  layout.frames.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  // Row by row, so the tile at column c, row r gets index r * columns + c.
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      layout.frames.push_back(PixelRect{glm::vec2(offset + step * glm::ivec2(c, r)), glm::vec2(tile_size)});
    }
  }
  return layout;
}

const PixelRect& AtlasLayout::frame(std::size_t index) const {
  if (index >= frames.size()) {
    throw std::out_of_range("atlas frame " + std::to_string(index) + " out of range (layout has " +
                            std::to_string(frames.size()) + " frames)");
  }
  return frames[index];
}

}  // namespace engine::render
