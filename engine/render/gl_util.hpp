#pragma once
// Internal GL helpers of the renderer: program compilation and render targets.
// Everything here needs the GL context current.

#include <cstdint>

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

namespace engine::render::detail {

// Compiles and links a program; throws std::runtime_error with the driver's log on failure.
GLuint compile_program(const char* vertex_source, const char* fragment_source, const char* name);

// A framebuffer with one colour texture and, optionally, a depth renderbuffer
// that the caller owns (several targets of one size may share it).
struct RenderTarget {
  GLuint fbo = 0;
  GLuint color = 0;
  GLuint depth = 0;  // attached, not owned
  glm::ivec2 size{0, 0};

  // Throws std::runtime_error when the driver does not take the framebuffer.
  void create(glm::ivec2 size, GLenum internal_format, GLuint depth_buffer, GLint filter);
  void destroy();
};

}  // namespace engine::render::detail
