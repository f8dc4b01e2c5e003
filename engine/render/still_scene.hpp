#pragma once
// Internal: keeping a 3-D camera's image from one frame to the next.
//
// A 3-D scene seldom changes much between two frames: a planet turning a few
// hundredths of a radian a second moves a fraction of a pixel. `StillScene`
// remembers what a camera's image was drawn from. A later frame whose scene
// differs from that only by meshes whose vertices have all moved, since then,
// less than `kStillMotion` pixels on screen shows the same image again (and
// its bloom) instead of drawing it anew; the image then lags the scene by
// less than that. Anything else that differs means a new drawing: the camera,
// the image's size or clear colour, a mesh or material added, removed, put
// in another order or changed, a light or the ambient light. Meshes and
// textures are told apart by serial number, so one freed and another made in
// its place is never taken for it; materials are compared by value. A texture
// a material reads must not be changed in place (only a font's glyph pages
// are, and no material reads those).

#include <cstdint>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/render/draw.hpp"
#include "engine/render/mesh.hpp"

namespace engine::render::detail {

// How far behind the scene, in pixels, the meshes of a kept image may be.
inline constexpr float kStillMotion = 1.0F;

// How far the vertex at `positions` that moves the most on screen moves when
// its transform goes from `before` to `after`: in pixels of an image of
// `size` seen through `view_proj`; infinity when a vertex is at or behind the
// camera's plane (or a number is not finite), 0 when the transform is the same.
float screen_motion(const glm::mat4& view_proj, glm::vec2 size, std::span<const glm::vec3> positions,
                    const glm::mat4& before, const glm::mat4& after);

class StillScene {
 public:
  // Whether the image drawn last (see `drawn`) still shows `frame`'s meshes
  // and lights, seen through `view_proj` over `clear`, in an image of `size`.
  bool shows(const Frame& frame, const glm::mat4& view_proj, Color clear, glm::ivec2 size) const;
  // The image has just been drawn from these.
  void drawn(const Frame& frame, const glm::mat4& view_proj, Color clear, glm::ivec2 size);
  // The image holds something else now.
  void forget() { valid_ = false; }

 private:
  struct Draw {
    std::uint64_t mesh = 0;
    Material material;
    std::uint64_t base_texture = 0, mr_texture = 0;
    glm::mat4 world{1.0F};
  };
  bool valid_ = false;
  glm::mat4 view_proj_{1.0F};
  Color clear_;
  glm::ivec2 size_{0, 0};
  std::vector<Draw> draws_;
  std::vector<PointLight> lights_;
  AmbientLight ambient_;
};

}  // namespace engine::render::detail
