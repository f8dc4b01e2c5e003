#include "engine/render/tonemap_pass.hpp"

#include <string>

#include <spdlog/spdlog.h>

#include "engine/render/shaders.hpp"

namespace engine::render::detail {

TonemapPass::TonemapPass() { build(variant(Tonemapping::Filmic, true, 0)); }

TonemapPass::~TonemapPass() {
  for (Program& t : programs_) delete_program(t.program);
}

int TonemapPass::variant(Tonemapping mode, bool dither, int bloom) {
  return (mode == Tonemapping::Filmic ? 6 : 0) + (dither ? 3 : 0) + bloom;
}

void TonemapPass::build(int v) {
  Program& t = programs_[static_cast<std::size_t>(v)];
  const std::string fragment =
      with_defines(tonemap_fragment(), {{"TONEMAP", v / 6}, {"DITHER", (v / 3) % 2}, {"BLOOM", v % 3}});
  t.program = compile_program(kFullscreenVertex, fragment.c_str(), "tonemap");
  t.bloom_weight = glGetUniformLocation(t.program, "u_bloom_weight");
  t.inverse_size = glGetUniformLocation(t.program, "u_inverse_size");
  glUseProgram(t.program);
  glUniform1i(glGetUniformLocation(t.program, "u_source"), 0);
  glUniform1i(glGetUniformLocation(t.program, "u_bloom_source"), 1);
}

TonemapPass::Program* TonemapPass::program(int v) {
  const auto index = static_cast<std::size_t>(v);
  Program& t = programs_[index];
  if (t.program == 0 && !failed_[index]) {
    try {
      build(v);
    } catch (const std::exception& e) {
      spdlog::error("renderer: {}; cameras of this kind are not shown", e.what());
      failed_[index] = true;
    }
  }
  return t.program != 0 ? &t : nullptr;
}

bool TonemapPass::draw(const Camera& camera, const RenderTarget& image, const Bloom& bloom, glm::ivec2 size,
                       bool covers, const FullscreenTriangle& triangle, RenderStats& stats) {
  const int bloom_mode = bloom.weight == 0.0F                             ? 0
                         : bloom.mode == BloomCompositeMode::Additive ? 1
                                                                      : 2;
  const Program* t = program(variant(camera.tonemapping, camera.deband_dither, bloom_mode));
  if (t == nullptr) return false;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glUseProgram(t->program);
  glUniform1f(t->bloom_weight, bloom.weight);
  glUniform2f(t->inverse_size, 1.0F / static_cast<float>(size.x), 1.0F / static_cast<float>(size.y));
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, bloom.texture);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, image.color);
  glEnable(GL_FRAMEBUFFER_SRGB);  // the target encodes (and blends in linear light)
  if (covers) {
    glDisable(GL_BLEND);  // nothing under it
  } else {
    // Premultiplied over what is there.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  triangle.draw(stats);
  glDisable(GL_BLEND);
  glDisable(GL_FRAMEBUFFER_SRGB);
  return true;
}

}  // namespace engine::render::detail
