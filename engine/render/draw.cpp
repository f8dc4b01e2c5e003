/*
 * Builds a sprite from one atlas frame, and empties a frame's lists for reuse; size, clear colour
 * and ambient light keep their values across clear().
 */
#include "engine/render/draw.hpp"

#include "engine/render/texture.hpp"

namespace engine::render {

SpriteDraw SpriteDraw::atlas(const Texture& texture, const AtlasLayout& layout, std::size_t index, Color tint,
                             const glm::mat4& world) {
  SpriteDraw s;
  s.texture = &texture;
  s.rect = layout.frame(index);
  s.color = tint;
  s.world = world;
  return s;
}

void Frame::clear() {
  cameras.clear();
  meshes.clear();
  point_lights.clear();
  sprites.clear();
  texts.clear();
  ui.clear();
}

}  // namespace engine::render
