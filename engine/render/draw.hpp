#pragma once
// What one frame draws: cameras and the three draw lists (3-D, 2-D, UI).
//
// The renderer draws `cameras` in ascending order; a `Scene3d` camera draws
// `meshes` lit by `point_lights` and `ambient`, a `Scene2d` camera draws
// `sprites` and `texts` together, sorted by world z (greater z on top; equal z
// keeps submission order, sprites before texts). After every camera, `ui` is
// drawn over the result in list order, in screen pixels (origin top-left, y
// down), without tonemapping or bloom. All referenced resources (textures,
// meshes, materials, fonts) are borrowed and must stay alive until `render`
// returns. Keep one Frame and `clear()` it each frame to reuse its memory.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/render/atlas.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/color.hpp"
#include "engine/render/font.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"

namespace engine::render {

class Texture;
class Mesh;

// A sprite: a quad centred on its transform's origin, `custom_size` or its
// source rectangle's size (the whole texture without `rect`) in world units,
// multiplied by `color` (linear; above 1 glows). No texture: a plain quad of
// `color` (then `custom_size`, default 1x1).
struct SpriteDraw {
  const Texture* texture = nullptr;
  std::optional<PixelRect> rect;
  std::optional<glm::vec2> custom_size;
  Color color = kWhite;
  bool flip_x = false;
  bool flip_y = false;
  glm::mat4 world{1.0F};

  // Frame `index` of `layout` on `texture`; throws std::out_of_range past the last frame.
  static SpriteDraw atlas(const Texture& texture, const AtlasLayout& layout, std::size_t index, Color tint,
                          const glm::mat4& world);
};

// World-space text: the laid-out block centred on the transform's origin, one
// world unit per font pixel before the transform, y up. The transform is only
// applied forward (never inverted), so a zero scale on any axis is fine.
struct TextDraw {
  const Font* font = nullptr;
  std::string text;
  float size = 16.0F;
  Color color = kWhite;
  TextJustify justify = TextJustify::Left;
  std::optional<float> max_width;
  glm::mat4 world{1.0F};
};

struct MeshDraw {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  glm::mat4 world{1.0F};
};

// Screen rectangle in pixels: top-left corner and size.
struct UiRect {
  glm::vec2 min{0.0F};
  glm::vec2 size{0.0F};
};

// A UI quad: a flat colour, or an image (optionally one atlas frame) tinted by `color`.
struct UiQuad {
  UiRect rect;
  Color color = kWhite;
  const Texture* texture = nullptr;
  std::optional<PixelRect> source;
};

// UI text: the block's top-left corner at `position` (pixels).
struct UiText {
  const Font* font = nullptr;
  std::string text;
  float size = 16.0F;
  Color color = kWhite;
  TextJustify justify = TextJustify::Left;
  std::optional<float> max_width;
  glm::vec2 position{0.0F};
};

using UiDraw = std::variant<UiQuad, UiText>;

struct Frame {
  glm::ivec2 size{0, 0};  // drawable size in pixels (one logical pixel each)
  Color clear_color = kBlack;
  std::vector<Camera> cameras;
  std::vector<MeshDraw> meshes;
  std::vector<PointLight> point_lights;
  AmbientLight ambient;
  std::vector<SpriteDraw> sprites;
  std::vector<TextDraw> texts;
  std::vector<UiDraw> ui;

  // Empties the draw lists and cameras, keeping their memory.
  void clear();
};

}  // namespace engine::render
