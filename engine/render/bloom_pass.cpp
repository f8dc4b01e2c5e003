#include "engine/render/bloom_pass.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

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
      for (int layers = 1; layers <= 2; ++layers) {
        Downsample& d = downsample_[first][layers - 1];
        d.program = compile_program(
            kFullscreenVertex,
            with_defines(kBloomDownsampleFragment, {{"FIRST", first}, {"LAYERS", layers}}).c_str(),
            "bloom downsample");
        d.texel = glGetUniformLocation(d.program, "u_texel");
        d.threshold[0] = glGetUniformLocation(d.program, "u_threshold");
        d.threshold[1] = glGetUniformLocation(d.program, "u_threshold2");
        glUseProgram(d.program);
        glUniform1i(glGetUniformLocation(d.program, "u_source"), 0);
        glUniform1i(glGetUniformLocation(d.program, "u_source2"), 1);
      }
    }
    for (int layers = 1; layers <= 2; ++layers) {
      GLuint& t = tent_program_[layers - 1];
      t = compile_program(kFullscreenVertex, with_defines(kBloomTentFragment, {{"LAYERS", layers}}).c_str(),
                          "bloom tent");
      glUseProgram(t);
      glUniform1i(glGetUniformLocation(t, "u_source"), 0);
      glUniform1i(glGetUniformLocation(t, "u_source2"), 1);
      Upsample& u = upsample_[layers - 1];
      u.program = compile_program(kFullscreenVertex,
                                  with_defines(kBloomUpsampleFragment, {{"LAYERS", layers}}).c_str(),
                                  "bloom upsample");
      u.factor[0] = glGetUniformLocation(u.program, "u_factor");
      u.factor[1] = glGetUniformLocation(u.program, "u_factor2");
      u.alpha[0] = glGetUniformLocation(u.program, "u_alpha");
      u.alpha[1] = glGetUniformLocation(u.program, "u_alpha2");
      glUseProgram(u.program);
      glUniform1i(glGetUniformLocation(u.program, "u_source"), 0);
      glUniform1i(glGetUniformLocation(u.program, "u_source2"), 1);
    }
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
  for (auto& pair : downsample_) {
    for (Downsample& d : pair) delete_program(d.program);
  }
  for (GLuint& t : tent_program_) delete_program(t);
  for (Upsample& u : upsample_) delete_program(u.program);
}

void BloomPass::destroy_targets() {
  for (Chain& c : chains_) {
    for (auto& m : c.mips) m.destroy();
    for (auto& m : c.tents) m.destroy();
    c.mips.clear();
    c.tents.clear();
  }
  if (!pair_mips_.empty()) glDeleteFramebuffers(static_cast<GLsizei>(pair_mips_.size()), pair_mips_.data());
  if (!pair_tents_.empty()) glDeleteFramebuffers(static_cast<GLsizei>(pair_tents_.size()), pair_tents_.data());
  pair_mips_.clear();
  pair_tents_.clear();
  levels_ = 0;
  cpu_levels_.clear();
  first_cpu_level_ = 0;
}

namespace {

// A framebuffer drawing into two textures (outputs 0 and 1 of the pair programs).
GLuint pair_framebuffer(GLuint first, GLuint second) {
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, first, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, second, 0);
  const GLenum buffers[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
  glDrawBuffers(2, buffers);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    glDeleteFramebuffers(1, &fbo);
    throw std::runtime_error("a bloom level drawing two images is incomplete (status " + std::to_string(status) +
                             ")");
  }
  return fbo;
}

}  // namespace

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
      for (Chain& c : chains_) {
        RenderTarget mip, tent;
        mip.create(m, kFormat, 0, GL_LINEAR);
        c.mips.push_back(mip);
        tent.create(m, kFormat, 0, GL_LINEAR);
        c.tents.push_back(tent);
      }
      pair_mips_.push_back(pair_framebuffer(chains_[0].mips.back().color, chains_[1].mips.back().color));
      pair_tents_.push_back(pair_framebuffer(chains_[0].tents.back().color, chains_[1].tents.back().color));
      if (m.x < 4 || m.y < 4) break;
      m = glm::max(m / 2, glm::ivec2(1));
    }
    levels_ = chains_[0].mips.size();
    first_cpu_level_ = levels_;
    if (small_levels_on_cpu_) {
      // The levels below the first one small enough to read back (never the
      // first level: it is made from the image).
      for (std::size_t i = 0; i + 1 < levels_; ++i) {
        const glm::ivec2 s = chains_[0].mips[i].size;
        if (s.x * s.y <= kCpuLevelPixels) {
          first_cpu_level_ = i + 1;
          break;
        }
      }
      if (first_cpu_level_ < levels_) {
        for (std::size_t i = first_cpu_level_ - 1; i < levels_; ++i) {
          cpu_levels_.push_back(CpuLevel{chains_[0].mips[i].size, {}});
        }
      }
    }
  } catch (...) {
    destroy_targets();
    throw;
  }
}

float BloomPass::level_factor(const BloomSettings& s, std::size_t i) const {
  const float max_level = static_cast<float>(levels_ - 1 + skipped_);
  return bloom_blend_factor(s, static_cast<float>(i + skipped_), max_level);
}

float BloomPass::level_sum(const BloomSettings& s) const {
  if (levels_ == 0 || s.composite_mode != BloomCompositeMode::Additive) return 1.0F;
  // Each level adds the blur of the one below with its weight.
  float sum = 1.0F;
  for (std::size_t i = levels_ - 1; i-- > 0;) sum = 1.0F + level_factor(s, i + 1) * sum;
  return sum;
}

float BloomPass::weight(const BloomSettings& s) const {
  if (!(s.intensity > 0.0F) || levels_ == 0) return 0.0F;
  if (skipped_ == 0) return level_factor(s, 0);
  const float w = bloom_blend_factor(s, 0.0F, static_cast<float>(levels_));
  if (s.composite_mode != BloomCompositeMode::Additive) return w;
  // The missing level would have added itself and the levels below it with their weight.
  const float below = level_sum(s);
  return w * (1.0F + level_factor(s, 0) * below) / below;
}

void BloomPass::bind_level(bool tents, std::size_t level, const Job* jobs, int count) {
  const Chain& c = chains_[jobs[0].slot == 0 ? 0 : 1];
  const RenderTarget& target = tents ? c.tents[level] : c.mips[level];
  glBindFramebuffer(GL_FRAMEBUFFER, count == 2 ? (tents ? pair_tents_ : pair_mips_)[level] : target.fbo);
  glViewport(0, 0, target.size.x, target.size.y);
}

void BloomPass::run(const Job* given, int given_count, float* weights, const FullscreenTriangle& triangle,
                    RenderStats& stats) {
  // The jobs with something to mix, in slot order (a pair draws slot 0 to output 0).
  Job jobs[2];
  int count = 0;
  for (int k = 0; k < given_count && k < 2; ++k) {
    weights[k] = weight(given[k].settings);
    if (weights[k] != 0.0F) jobs[count++] = given[k];
  }
  if (count == 0) return;
  if (count == 2 && jobs[0].slot == jobs[1].slot) count = 1;  // one result per slot
  if (count == 2 && jobs[0].slot != 0) std::swap(jobs[0], jobs[1]);
  const Chain* chain[2] = {&chains_[jobs[0].slot == 0 ? 0 : 1], &chains_[count == 2 ? 1 : 0]};
  const int pair = count - 1;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  auto bind_sources = [&](auto&& source_of) {
    for (int k = count; k-- > 0;) {
      glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + k));
      glBindTexture(GL_TEXTURE_2D, source_of(k));
    }
  };
  for (std::size_t i = 0; i < first_cpu_level_; ++i) {
    bind_level(false, i, jobs, count);
    const Downsample& d = downsample_[i == 0 ? 1 : 0][pair];
    glUseProgram(d.program);
    const glm::ivec2 src_size = i == 0 ? jobs[0].source->size : chain[0]->mips[i - 1].size;
    if (i == 0) {
      for (int k = 0; k < count; ++k) {
        glUniform4fv(d.threshold[k], 1, glm::value_ptr(bloom_threshold_params(jobs[k].settings)));
      }
    }
    glUniform2f(d.texel, 1.0F / static_cast<float>(src_size.x), 1.0F / static_cast<float>(src_size.y));
    bind_sources([&](int k) { return i == 0 ? jobs[k].source->color : chain[k]->mips[i - 1].color; });
    triangle.draw(stats);
  }
  // The level read back comes back tent-filtered.
  const bool cpu = first_cpu_level_ < levels_;
  if (cpu) {
    for (int k = 0; k < count; ++k) run_small_levels(jobs[k].settings, *chain[k]);
  }
  for (std::size_t i = first_cpu_level_; i-- > 0;) {
    if (!cpu || i + 1 < first_cpu_level_) {
      bind_level(true, i, jobs, count);
      glUseProgram(tent_program_[pair]);
      bind_sources([&](int k) { return chain[k]->mips[i].color; });
      triangle.draw(stats);
    }
    if (i == 0) break;
    // Each tent-filtered level mixed into the level above with its weight:
    // added, or blended towards for energy conserving (the shader scales the
    // colour and gives as alpha how much of the level above goes).
    bind_level(false, i - 1, jobs, count);
    const Upsample& u = upsample_[pair];
    glUseProgram(u.program);
    for (int k = 0; k < count; ++k) {
      const float f = level_factor(jobs[k].settings, i);
      glUniform1f(u.factor[k], f);
      glUniform1f(u.alpha[k], jobs[k].settings.composite_mode == BloomCompositeMode::Additive ? 0.0F : f);
    }
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    bind_sources([&](int k) { return chain[k]->tents[i].color; });
    triangle.draw(stats);
    glDisable(GL_BLEND);
  }
  glActiveTexture(GL_TEXTURE0);
}

void BloomPass::run_small_levels(const BloomSettings& s, const Chain& chain) {
  const RenderTarget& above = chain.mips[first_cpu_level_ - 1];
  const RenderTarget& tent_target = chain.tents[first_cpu_level_ - 1];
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

}  // namespace engine::render::detail
