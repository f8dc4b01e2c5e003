/*
 * Puts the finished picture into the window's framebuffer, by a blit when the window is not
 * multisampled and otherwise by a fullscreen triangle that samples the picture's texture.
 */
#include "engine/render/present_pass.hpp"

#include "engine/render/shaders.hpp"

namespace engine::render::detail {

PresentPass::PresentPass() {
  program_ = compile_program(kFullscreenVertex, kPresentFragment, "present");
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "u_source"), 0);
  glUseProgram(0);
}

PresentPass::~PresentPass() { delete_program(program_); }

void PresentPass::present(const RenderTarget& picture, glm::ivec2 window_size, const FullscreenTriangle& triangle,
                          RenderStats& stats) const {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GLint window_samples = 0;
  glGetIntegerv(GL_SAMPLE_BUFFERS, &window_samples);
  // OpenGL 3.3 does not let a blit that involves a multisampled framebuffer scale or convert
  // formats, so such windows take the triangle path.
  if (window_samples == 0) {
    // Changes only the read binding; the window stays bound for drawing.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture.fbo);
    glBlitFramebuffer(0, 0, picture.size.x, picture.size.y, 0, 0, window_size.x, window_size.y,
                      GL_COLOR_BUFFER_BIT, picture.size == window_size ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  glViewport(0, 0, window_size.x, window_size.y);
  glDisable(GL_BLEND);
  glUseProgram(program_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, picture.color);
  triangle.draw(stats);
}

bool PresentPass::window_encodes_srgb() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GLint draw_buffer = GL_BACK;
  glGetIntegerv(GL_DRAW_BUFFER, &draw_buffer);
  // For the window's framebuffer the attachment query takes names such as GL_BACK_LEFT, not
  // GL_BACK, so the draw buffer is translated first.
  const GLenum attachment = draw_buffer == GL_FRONT || draw_buffer == GL_FRONT_LEFT ? GL_FRONT_LEFT : GL_BACK_LEFT;
  GLint encoding = GL_LINEAR;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING,
                                        &encoding);
  if (glGetError() != GL_NO_ERROR) encoding = GL_LINEAR;  // a driver that cannot tell
  return encoding == GL_SRGB;
}

}  // namespace engine::render::detail
