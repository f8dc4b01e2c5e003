/*
 * Draws one or two camera images to the bound target with a full-screen triangle, using a shader
 * specialised for their settings. Each layer's settings become a small number, and the numbers of
 * both layers form the key that indexes the program and failure tables. Drawing looks up that key,
 * compiles on first use, then sets uniforms, textures and blending. Uniform locations and sampler
 * units are fixed at build time, so the texture units bound while drawing must match them.
 */
#include "engine/render/tonemap_pass.hpp"

#include <string>

#include <spdlog/spdlog.h>

#include "engine/render/shaders.hpp"

namespace engine::render::detail {

TonemapPass::TonemapPass() {
  Camera game;
  game.tonemapping = Tonemapping::Filmic;
  game.deband_dither = true;
  // Calls build directly, so a compile error leaves the constructor instead of being logged as in
  // program(). The key is 6 + 3 + 0 = 9.
  build(variant(Layer{&game}));
  glGenSamplers(1, &nearest_);
  glSamplerParameteri(nearest_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(nearest_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

TonemapPass::~TonemapPass() {
  for (Program& t : programs_) delete_program(t.program);
  glDeleteSamplers(1, &nearest_);
}

int TonemapPass::variant(const Layer& layer) {
  // A zero weight gives 0 whatever the mode, so such layers share one program.
  const int bloom = layer.bloom_weight == 0.0F                          ? 0
                    : layer.bloom_mode == BloomCompositeMode::Additive ? 1
                                                                       : 2;
  return (layer.camera->tonemapping == Tonemapping::Filmic ? 6 : 0) + (layer.camera->deband_dither ? 3 : 0) + bloom;
}

void TonemapPass::build(int key) {
  Program& t = programs_[static_cast<std::size_t>(key)];
  // Undoes the key made in draw: layers 10 and 4 give 10 + 12 * 5 = 70, and here 70 % 12 = 10 and
  // 70 / 12 - 1 = 4.
  const int first = key % kVariants;
  const int second = key / kVariants - 1;  // -1: one layer
  // With one layer the second set of defines still needs valid values, so it uses variant 0.
  const int top = second < 0 ? 0 : second;
  const std::string fragment = with_defines(tonemap_fragment(), {{"LAYERS", second < 0 ? 1 : 2},
                                                                 {"TONEMAP", first / 6},
                                                                 {"DITHER", (first / 3) % 2},
                                                                 {"BLOOM", first % 3},
                                                                 {"TONEMAP2", top / 6},
                                                                 {"DITHER2", (top / 3) % 2},
                                                                 {"BLOOM2", top % 3}});
  t.program = compile_program(kFullscreenVertex, fragment.c_str(), "tonemap");
  t.bloom_weight[0] = glGetUniformLocation(t.program, "u_bloom_weight");
  t.bloom_weight[1] = glGetUniformLocation(t.program, "u_bloom_weight2");
  t.inverse_size = glGetUniformLocation(t.program, "u_inverse_size");
  glUseProgram(t.program);
  // Sampler uniforms stay with the program, so setting them once is enough: layer i reads its
  // image from unit 2i and its bloom from 2i + 1.
  glUniform1i(glGetUniformLocation(t.program, "u_source"), 0);
  glUniform1i(glGetUniformLocation(t.program, "u_bloom_source"), 1);
  glUniform1i(glGetUniformLocation(t.program, "u_source2"), 2);
  glUniform1i(glGetUniformLocation(t.program, "u_bloom_source2"), 3);
}

TonemapPass::Program* TonemapPass::program(int key) {
  const auto index = static_cast<std::size_t>(key);
  Program& t = programs_[index];
  if (t.program == 0 && !failed_[index]) {
    try {
      build(key);
    } catch (const std::exception& e) {
      spdlog::error("renderer: {}; cameras of this kind are not shown", e.what());
      // Remembered so that later draws neither compile nor log again.
      failed_[index] = true;
    }
  }
  return t.program != 0 ? &t : nullptr;
}

bool TonemapPass::draw(const Layer* layers, int count, glm::ivec2 size, bool covers,
                       const FullscreenTriangle& triangle, RenderStats& stats) {
  // The + 1 keeps two-layer keys at 12 or above, clear of the single-layer ones.
  const int key = variant(layers[0]) + (count == 2 ? kVariants * (variant(layers[1]) + 1) : 0);
  const Program* t = program(key);
  if (t == nullptr) return false;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glUseProgram(t->program);
  glUniform2f(t->inverse_size, 1.0F / static_cast<float>(size.x), 1.0F / static_cast<float>(size.y));
  for (int i = 0; i < count; ++i) {
    glUniform1f(t->bloom_weight[i], layers[i].bloom_weight);
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + 2 * i));
    glBindTexture(GL_TEXTURE_2D, layers[i].image);
    // Overrides the image texture's own filtering; the bloom unit gets no sampler and keeps its
    // texture's.
    glBindSampler(static_cast<GLuint>(2 * i), nearest_);
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE1 + 2 * i));
    glBindTexture(GL_TEXTURE_2D, layers[i].bloom);
  }
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_FRAMEBUFFER_SRGB);  // the target encodes (and blends in linear light)
  if (covers) {
    glDisable(GL_BLEND);  // nothing under it
  } else {
    // Premultiplied over what is there.
    glEnable(GL_BLEND);
    // A source of 0.25 with alpha 0.25 over 0.8 gives 0.25 + 0.8 * 0.75 = 0.85.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  triangle.draw(stats);
  // A sampler left bound would override the filtering of whatever texture is next used on that
  // unit.
  for (int i = 0; i < count; ++i) glBindSampler(static_cast<GLuint>(2 * i), 0);
  glDisable(GL_BLEND);
  glDisable(GL_FRAMEBUFFER_SRGB);
  return true;
}

}  // namespace engine::render::detail
