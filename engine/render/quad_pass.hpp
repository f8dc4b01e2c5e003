#pragma once
// Internal: the 2-D pass. Sprites and text of a 2-D camera (sorted back to
// front by z, stable), and the UI list (in list order, in screen pixels), as
// textured quads blended over the bound target; one draw call per run of quads
// that share a texture.

#include <cstdint>
#include <vector>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/render/draw.hpp"
#include "engine/render/font.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"

namespace engine::render::detail {

class QuadPass {
 public:
  // Throws std::runtime_error when the driver refuses the program.
  QuadPass();
  ~QuadPass();
  QuadPass(const QuadPass&) = delete;
  QuadPass& operator=(const QuadPass&) = delete;

  void draw_scene(const Frame& frame, const glm::mat4& view_proj, const Texture& white, RenderStats& stats);
  void draw_ui(const Frame& frame, const Texture& white, RenderStats& stats);

 private:
  struct Vertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
  };
  struct Quad {
    GLuint texture;
    Vertex v[4];  // bottom-left, bottom-right, top-right, top-left (counter-clockwise)
  };

  static void fill_quad(Quad& q, GLuint texture, glm::vec3 origin, glm::vec3 ax, glm::vec3 ay, glm::vec2 uv_min,
                        glm::vec2 uv_max, Color c);
  void append_text(const Font& font, const TextLayout& layout, float size, Color color, const glm::mat4& world,
                   bool y_up, glm::vec2 block_offset);
  void begin(const glm::mat4& view_proj);
  void upload_and_draw(const std::vector<std::uint32_t>& sequence, RenderStats& stats);

  GLuint program_ = 0;
  GLint view_proj_ = -1;
  GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
  std::size_t capacity_ = 0;
  std::vector<Quad> quads_;
  std::vector<float> quad_z_;
  std::vector<std::uint32_t> order_, visible_;
  std::vector<Vertex> vertices_;
};

}  // namespace engine::render::detail
