/*
 * Builds shader programs and off-screen framebuffers, turning driver failures into exceptions.
 * Both builders delete the GL objects they made before throwing. The caller owns a returned
 * program, and a RenderTarget keeps its objects until destroy() is called, as it has no
 * destructor.
 */
#include "engine/render/gl_util.hpp"

#include <stdexcept>
#include <string>

namespace engine::render::detail {
namespace {

GLuint compile_shader(GLenum type, const char* source, const char* name) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint len = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
    // The reported length can be 0; one byte is kept so that the buffer is never empty.
    std::string log(static_cast<std::size_t>(len > 0 ? len : 1), '\0');
    glGetShaderInfoLog(shader, len, nullptr, log.data());
    glDeleteShader(shader);
    throw std::runtime_error(std::string("shader ") + name + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                             " does not compile: " + log);
  }
  return shader;
}

}  // namespace

GLuint compile_program(const char* vertex_source, const char* fragment_source, const char* name) {
  const GLuint vs = compile_shader(GL_VERTEX_SHADER, vertex_source, name);
  GLuint fs = 0;
  try {
    fs = compile_shader(GL_FRAGMENT_SHADER, fragment_source, name);
  } catch (...) {
    // The vertex shader is a bare GL name that nothing else would release when the fragment shader
    // fails.
    glDeleteShader(vs);
    throw;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // An attached shader is only marked for deletion here and goes away with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint len = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<std::size_t>(len > 0 ? len : 1), '\0');
    glGetProgramInfoLog(program, len, nullptr, log.data());
    glDeleteProgram(program);
    throw std::runtime_error(std::string("shader program ") + name + " does not link: " + log);
  }
  return program;
}

void RenderTarget::create(glm::ivec2 new_size, GLenum internal_format, GLuint depth_buffer, GLint filter) {
  // Releasing the old objects first lets create() be called again to resize a target.
  destroy();
  size = new_size;
  glGenTextures(1, &color);
  glBindTexture(GL_TEXTURE_2D, color);
  // Null data allocates storage with undefined contents, so the target must be cleared or fully
  // drawn before it is sampled.
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal_format), size.x, size.y, 0, GL_RGBA, GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  if (depth_buffer != 0) {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_buffer);
    depth = depth_buffer;
  }
  // Checked while the new framebuffer is still bound. Afterwards framebuffer 0 is bound, whatever
  // was bound before.
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    // This resets `size`, so the message below uses new_size.
    destroy();
    throw std::runtime_error("render target " + std::to_string(new_size.x) + "x" + std::to_string(new_size.y) +
                             " is incomplete (status " + std::to_string(status) + ")");
  }
}

// Zeroing the names makes a repeated call harmless; the borrowed depth buffer is only forgotten.
void RenderTarget::destroy() {
  if (fbo != 0) glDeleteFramebuffers(1, &fbo);
  if (color != 0) glDeleteTextures(1, &color);
  fbo = color = depth = 0;
  size = {0, 0};
}

}  // namespace engine::render::detail
