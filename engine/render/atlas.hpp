#pragma once
// Texture-atlas layouts: the frames of a sprite sheet as pixel rectangles.
//
// `from_grid` numbers the frames of a grid row by row from the top left:
// frame (column c, row r) has index r * columns + c and its top-left corner at
// offset + (c, r) * (tile + padding). A grid with zero columns or rows, or a
// non-positive tile size, is refused with std::invalid_argument. `frame(i)`
// throws std::out_of_range for an index past the last frame.

#include <cstddef>
#include <vector>

#include <glm/vec2.hpp>

namespace engine::render {

// A rectangle in texture pixels: top-left corner `min` (x right, y down) and size.
struct PixelRect {
  glm::vec2 min{0.0F};
  glm::vec2 size{0.0F};
  bool operator==(const PixelRect&) const = default;
};

struct AtlasLayout {
  glm::ivec2 size{0, 0};  // the size of the image the layout was made for
  std::vector<PixelRect> frames;

  static AtlasLayout from_grid(glm::ivec2 tile_size, int columns, int rows, glm::ivec2 padding = {0, 0},
                               glm::ivec2 offset = {0, 0});
  const PixelRect& frame(std::size_t index) const;
  std::size_t len() const { return frames.size(); }
};

}  // namespace engine::render
