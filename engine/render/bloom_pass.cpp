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
// The largest level read back when the small levels are worked out on the CPU.
constexpr int kCpuLevelPixels = 4096;

// What the passes' filters do, for levels held on the CPU. `uv` as the
// full-screen triangle gives it at a pixel's centre; sampling is bilinear and
// clamps to the edge, as the chain's textures do.
glm::vec3 texel(const std::vector<glm::vec4>& t, glm::ivec2 size, int x, int y) {
  x = std::clamp(x, 0, size.x - 1);
  y = std::clamp(y, 0, size.y - 1);
  return glm::vec3(t[static_cast<std::size_t>(y * size.x + x)]);
}

glm::vec3 bilinear(const std::vector<glm::vec4>& t, glm::ivec2 size, glm::vec2 uv) {
  const glm::vec2 p = uv * glm::vec2(size) - 0.5F;
  const glm::vec2 base = glm::floor(p);
  const glm::vec2 f = p - base;
  const int x = static_cast<int>(base.x), y = static_cast<int>(base.y);
  const glm::vec3 bottom = glm::mix(texel(t, size, x, y), texel(t, size, x + 1, y), f.x);
  const glm::vec3 top = glm::mix(texel(t, size, x, y + 1), texel(t, size, x + 1, y + 1), f.x);
  return glm::mix(bottom, top, f.y);
}

glm::vec2 pixel_uv(int x, int y, glm::ivec2 size) {
  return (glm::vec2(static_cast<float>(x), static_cast<float>(y)) + 0.5F) / glm::vec2(size);
}

// kBloomDownsampleFragment without FIRST.
void cpu_downsample(const std::vector<glm::vec4>& src, glm::ivec2 src_size, std::vector<glm::vec4>& dst,
                glm::ivec2 dst_size) {
  dst.resize(static_cast<std::size_t>(dst_size.x * dst_size.y));
  const glm::vec2 texel_size = 1.0F / glm::vec2(src_size);
  for (int y = 0; y < dst_size.y; ++y) {
    for (int x = 0; x < dst_size.x; ++x) {
      const glm::vec2 uv = pixel_uv(x, y, dst_size);
      auto fetch = [&](float dx, float dy) { return bilinear(src, src_size, uv + glm::vec2(dx, dy) * texel_size); };
      const glm::vec3 r = fetch(0.0F, 0.0F) * 0.125F +
                          (fetch(-2.0F, 2.0F) + fetch(2.0F, 2.0F) + fetch(-2.0F, -2.0F) + fetch(2.0F, -2.0F)) * 0.03125F +
                          (fetch(0.0F, 2.0F) + fetch(-2.0F, 0.0F) + fetch(2.0F, 0.0F) + fetch(0.0F, -2.0F)) * 0.0625F +
                          (fetch(-1.0F, 1.0F) + fetch(1.0F, 1.0F) + fetch(-1.0F, -1.0F) + fetch(1.0F, -1.0F)) * 0.125F;
      dst[static_cast<std::size_t>(y * dst_size.x + x)] = glm::vec4(r, 1.0F);
    }
  }
}

// kBloomTentFragment.
void cpu_tent(const std::vector<glm::vec4>& src, glm::ivec2 size, std::vector<glm::vec4>& dst) {
  dst.resize(src.size());
  for (int y = 0; y < size.y; ++y) {
    for (int x = 0; x < size.x; ++x) {
      glm::vec3 sum = texel(src, size, x, y) * 4.0F;
      sum += (texel(src, size, x, y + 1) + texel(src, size, x - 1, y) + texel(src, size, x + 1, y) +
              texel(src, size, x, y - 1)) *
             2.0F;
      sum += texel(src, size, x - 1, y + 1) + texel(src, size, x + 1, y + 1) + texel(src, size, x - 1, y - 1) +
             texel(src, size, x + 1, y - 1);
      dst[static_cast<std::size_t>(y * size.x + x)] = glm::vec4(sum / 16.0F, 1.0F);
    }
  }
}

// kBloomUpsampleFragment and the blending of BloomPass::blend.
void cpu_blend_up(const std::vector<glm::vec4>& src, glm::ivec2 src_size, std::vector<glm::vec4>& dst,
              glm::ivec2 dst_size, float f, bool additive) {
  for (int y = 0; y < dst_size.y; ++y) {
    for (int x = 0; x < dst_size.x; ++x) {
      const glm::vec3 up = bilinear(src, src_size, pixel_uv(x, y, dst_size));
      glm::vec4& d = dst[static_cast<std::size_t>(y * dst_size.x + x)];
      const glm::vec3 mixed = additive ? glm::vec3(d) + up * f : glm::vec3(d) * (1.0F - f) + up * f;
      d = glm::vec4(mixed, d.a);
    }
  }
}

}  // namespace

BloomPass::BloomPass(bool small_levels_on_cpu) : small_levels_on_cpu_(small_levels_on_cpu) {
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
  cpu_levels_.clear();
  first_cpu_level_ = 0;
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
    first_cpu_level_ = mips_.size();
    if (small_levels_on_cpu_) {
      // The levels below the first one small enough to read back (never the
      // first level: it is made from the image).
      for (std::size_t i = 0; i + 1 < mips_.size(); ++i) {
        if (mips_[i].size.x * mips_[i].size.y <= kCpuLevelPixels) {
          first_cpu_level_ = i + 1;
          break;
        }
      }
      if (first_cpu_level_ < mips_.size()) {
        for (std::size_t i = first_cpu_level_ - 1; i < mips_.size(); ++i) cpu_levels_.push_back(CpuLevel{mips_[i].size, {}});
      }
    }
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
  for (std::size_t i = 0; i < first_cpu_level_; ++i) {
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
  // The level read back comes back tent-filtered.
  const bool cpu = first_cpu_level_ < mips_.size();
  if (cpu) run_small_levels(s, first_cpu_level_ == 1 && slot == 1 ? second_result_ : tents_[first_cpu_level_ - 1]);
  for (std::size_t i = first_cpu_level_; i-- > 0;) {
    if (!cpu || i + 1 < first_cpu_level_) {
      tent(mips_[i], i == 0 && slot == 1 ? second_result_ : tents_[i], triangle, stats);
    }
    if (i == 0) break;
    blend(s, level_factor(s, i), tents_[i], mips_[i - 1], triangle, stats);
  }
  return w;
}

void BloomPass::run_small_levels(const BloomSettings& s, const RenderTarget& tent_target) {
  const RenderTarget& above = mips_[first_cpu_level_ - 1];
  CpuLevel& top = cpu_levels_.front();
  top.texels.resize(static_cast<std::size_t>(top.size.x * top.size.y));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, above.fbo);
  glReadPixels(0, 0, top.size.x, top.size.y, GL_RGBA, GL_FLOAT, top.texels.data());
  for (std::size_t j = 1; j < cpu_levels_.size(); ++j) {
    cpu_downsample(cpu_levels_[j - 1].texels, cpu_levels_[j - 1].size, cpu_levels_[j].texels, cpu_levels_[j].size);
  }
  const bool additive = s.composite_mode == BloomCompositeMode::Additive;
  for (std::size_t j = cpu_levels_.size(); j-- > 1;) {
    cpu_tent(cpu_levels_[j].texels, cpu_levels_[j].size, cpu_tent_);
    cpu_blend_up(cpu_tent_, cpu_levels_[j].size, cpu_levels_[j - 1].texels, cpu_levels_[j - 1].size,
             level_factor(s, first_cpu_level_ - 1 + j), additive);
  }
  cpu_tent(top.texels, top.size, cpu_tent_);
  glBindTexture(GL_TEXTURE_2D, tent_target.color);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, top.size.x, top.size.y, GL_RGBA, GL_FLOAT, cpu_tent_.data());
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
