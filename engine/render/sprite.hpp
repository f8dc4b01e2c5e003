// 2-D sprite components, drawn by the sprite pass of RenderPlugin.
//
//   commands.spawn(Sprite{.image = sheet.image},
//                  TextureAtlas{.layout = sheet.layout, .index = 0},
//                  Transform{...});
//
// `Sprite` is a picture on an entity: the image (a handle into
// `Assets<Image>`), a linear tint multiplied into its colour (components above
// 1 glow through bloom), an optional size in world units (without one the
// picture's own pixel size, or the atlas frame's, is used) and horizontal and
// vertical flips.
//
// `TextureAtlas` beside a `Sprite` makes it a sprite-sheet sprite: only the
// frame `index` of the `layout` (a handle into `Assets<AtlasLayout>`, frames
// numbered row by row from the top left) is drawn. The sprite animation
// writes `index`.
//
// Nothing is drawn while the image (or the layout) is not loaded, for a null
// handle, or for an `index` past the layout's last frame.
#pragma once

#include <cstddef>
#include <optional>

#include <glm/vec2.hpp>

#include "engine/assets/handle.hpp"
#include "engine/render/assets.hpp"
#include "engine/render/atlas.hpp"
#include "engine/render/color.hpp"

namespace engine::render {

struct Sprite {
  assets::Handle<Image> image;
  Color tint = kWhite;
  std::optional<glm::vec2> custom_size;
  bool flip_x = false;
  bool flip_y = false;
};

struct TextureAtlas {
  assets::Handle<AtlasLayout> layout;
  std::size_t index = 0;
};

}  // namespace engine::render
