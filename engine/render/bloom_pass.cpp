#include "engine/render/bloom_pass.hpp"

#include <algorithm>

#include <glm/common.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/shaders.hpp"

namespace engine::render::detail {
namespace {

constexpr std::size_t kMaxLevels = 8;  // counting the half-size level
constexpr int kMaxDimension = 512;
// The chain's format (it keeps no alpha; its blurs are summed over every
// level, where a packed format's rounding shows).
constexpr GLenum kFormat = GL_RGBA16F;

}  // namespace

BloomPass::BloomPass() {
  try {
    for (int first = 0; first < 2; ++first) {
      Downsample& d = downsample_[first == 1 ? 0 : 1];
      d.program = compile_program(kFullscreenVertex,
                                  with_defines(kBloomDownsampleFragment, {{"FIRST", first}}).c_str(),
                                  "bloom downsample");
      d.texel = glGetUniformLocation(d.program, "u_texel");
      d.threshold = glGetUniformLocation(d.program, "u_threshold");
      glUseProgram(d.program);
      glUniform1i(glGetUniformLocation(d.program, "u_source"), 0);
    }
    tent_program_ = compile_program(kFullscreenVertex, kBloomTentFragment, "bloom tent");
    glUseProgram(tent_program_);
    glUniform1i(glGetUniformLocation(tent_program_, "u_source"), 0);
    upsample_program_ = compile_program(kFullscreenVertex, kBloomUpsampleFragment, "bloom upsample");
    glUseProgram(upsample_program_);
    glUniform1i(glGetUniformLocation(upsample_program_, "u_source"), 0);
    glUseProgram(0);
  } catch (...) {
    release();
    throw;
  }
}

BloomPass::~BloomPass() {
  release();
  destroy_targets();
}

void BloomPass::release() {
  for (Downsample& d : downsample_) delete_program(d.program);
  delete_program(tent_program_);
  delete_program(upsample_program_);
}

void BloomPass::destroy_targets() {
  for (auto& m : mips_) m.destroy();
  for (auto& m : tents_) m.destroy();
  second_result_.destroy();
  mips_.clear();
  tents_.clear();
}

void BloomPass::create_targets(glm::ivec2 size) {
  destroy_targets();
  glm::vec2 level = glm::vec2(size) / 2.0F;
  const float longest = std::max(level.x, level.y);
  if (longest > static_cast<float>(kMaxDimension)) level *= static_cast<float>(kMaxDimension) / longest;
  glm::ivec2 m = glm::max(glm::ivec2(level), glm::ivec2(1));
  // The half-size level is left out when there are levels below it.
  skipped_ = m.x < 4 || m.y < 4 ? 0 : 1;
  if (skipped_ == 1) m = glm::max(m / 2, glm::ivec2(1));
  try {
    for (std::size_t i = skipped_; i < kMaxLevels; ++i) {
      RenderTarget mip, tent;
      mip.create(m, kFormat, 0, GL_LINEAR);
      mips_.push_back(mip);
      tent.create(m, kFormat, 0, GL_LINEAR);
      tents_.push_back(tent);
      if (m.x < 4 || m.y < 4) break;
      m = glm::max(m / 2, glm::ivec2(1));
    }
    second_result_.create(tents_.front().size, kFormat, 0, GL_LINEAR);
  } catch (...) {
    destroy_targets();
    throw;
  }
}

float BloomPass::level_factor(const BloomSettings& s, std::size_t i) const {
  const float max_level = static_cast<float>(mips_.size() - 1 + skipped_);
  return bloom_blend_factor(s, static_cast<float>(i + skipped_), max_level);
}

float BloomPass::level_sum(const BloomSettings& s) const {
  if (mips_.empty() || s.composite_mode != BloomCompositeMode::Additive) return 1.0F;
  // Each level adds the blur of the one below with its weight.
  float sum = 1.0F;
  for (std::size_t i = mips_.size() - 1; i-- > 0;) sum = 1.0F + level_factor(s, i + 1) * sum;
  return sum;
}

float BloomPass::weight(const BloomSettings& s) const {
  if (!(s.intensity > 0.0F) || mips_.empty()) return 0.0F;
  if (skipped_ == 0) return level_factor(s, 0);
  const float w = bloom_blend_factor(s, 0.0F, static_cast<float>(mips_.size()));
  if (s.composite_mode != BloomCompositeMode::Additive) return w;
  // The missing level would have added itself and the levels below it with their weight.
  const float below = level_sum(s);
  return w * (1.0F + level_factor(s, 0) * below) / below;
}

float BloomPass::run(const BloomSettings& s, const RenderTarget& source, int slot,
                     const FullscreenTriangle& triangle, RenderStats& stats) {
  const float w = weight(s);
  if (w == 0.0F) return 0.0F;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glActiveTexture(GL_TEXTURE0);
  const glm::vec4 threshold = bloom_threshold_params(s);
  for (std::size_t i = 0; i < mips_.size(); ++i) {
    const RenderTarget& src = i == 0 ? source : mips_[i - 1];
    const RenderTarget& dst = mips_[i];
    glBindFramebuffer(GL_FRAMEBUFFER, dst.fbo);
    glViewport(0, 0, dst.size.x, dst.size.y);
    const Downsample& d = downsample_[i == 0 ? 0 : 1];
    glUseProgram(d.program);
    if (i == 0) glUniform4fv(d.threshold, 1, glm::value_ptr(threshold));
    glUniform2f(d.texel, 1.0F / static_cast<float>(src.size.x), 1.0F / static_cast<float>(src.size.y));
    glBindTexture(GL_TEXTURE_2D, src.color);
    triangle.draw(stats);
  }
  for (std::size_t i = mips_.size(); i-- > 0;) {
    tent(mips_[i], i == 0 && slot == 1 ? second_result_ : tents_[i], triangle, stats);
    if (i == 0) break;
    blend(s, level_factor(s, i), tents_[i], mips_[i - 1], triangle, stats);
  }
  return w;
}

void BloomPass::tent(const RenderTarget& src, const RenderTarget& dst, const FullscreenTriangle& triangle,
                     RenderStats& stats) {
  glDisable(GL_BLEND);
  glBindFramebuffer(GL_FRAMEBUFFER, dst.fbo);
  glViewport(0, 0, dst.size.x, dst.size.y);
  glUseProgram(tent_program_);
  glBindTexture(GL_TEXTURE_2D, src.color);
  triangle.draw(stats);
}

// Mixes a tent-filtered level into the level above with weight `f`: added,
// or blended towards for energy conserving.
void BloomPass::blend(const BloomSettings& s, float f, const RenderTarget& src, const RenderTarget& dst,
                      const FullscreenTriangle& triangle, RenderStats& stats) {
  glBindFramebuffer(GL_FRAMEBUFFER, dst.fbo);
  glViewport(0, 0, dst.size.x, dst.size.y);
  glEnable(GL_BLEND);
  if (s.composite_mode == BloomCompositeMode::Additive) {
    glBlendFuncSeparate(GL_CONSTANT_COLOR, GL_ONE, GL_ZERO, GL_ONE);
  } else {
    glBlendFuncSeparate(GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_COLOR, GL_ZERO, GL_ONE);
  }
  glBlendColor(f, f, f, f);
  glUseProgram(upsample_program_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, src.color);
  triangle.draw(stats);
  glDisable(GL_BLEND);
}

}  // namespace engine::render::detail
