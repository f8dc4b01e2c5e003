#pragma once
// Internal: what the renderer's passes share. Everything here needs the GL
// context current.

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

#include "engine/render/color.hpp"
#include "engine/render/renderer.hpp"

namespace engine::render::detail {

inline constexpr float kMaxChannel = 60000.0F;  // below the largest half float

inline float safe_channel(float c) {
  if (std::isnan(c)) return 0.0F;
  return std::clamp(c, -kMaxChannel, kMaxChannel);
}

inline Color safe_color(Color c) {
  return Color{safe_channel(c.r), safe_channel(c.g), safe_channel(c.b), safe_channel(c.a)};
}

// One triangle covering the viewport (drawn with kFullscreenVertex, which
// needs no vertex data).
class FullscreenTriangle {
 public:
  FullscreenTriangle() { glGenVertexArrays(1, &vao_); }
  ~FullscreenTriangle() {
    if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
  }
  FullscreenTriangle(const FullscreenTriangle&) = delete;
  FullscreenTriangle& operator=(const FullscreenTriangle&) = delete;

  void draw(RenderStats& stats) const {
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.draw_calls;
  }

 private:
  GLuint vao_ = 0;
};

// Deletes a program when it is set, and zeroes the name.
inline void delete_program(GLuint& program) {
  if (program != 0) glDeleteProgram(program);
  program = 0;
}

}  // namespace engine::render::detail
