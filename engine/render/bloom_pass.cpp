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

// What the passes' filters do, for levels held on the CPU, with sampling as
// the chain's textures do it: bilinear, clamped to the edge, a pixel's centre
// at (x + 0.5) / size. A bilinear sample is a blend along x then along y, so
// each filter runs along the rows first, then down the columns.
using Tap = BloomTap;
using Texel = BloomTexel;

// The taps of a bilinear sample at texel coordinate `p` (texel centres at
// whole numbers) along an axis of `size` texels.
Tap tap_at(float p, int size) {
  const float base = std::floor(p);
  const int i = static_cast<int>(base);
  return {std::clamp(i, 0, size - 1), std::clamp(i + 1, 0, size - 1), p - base};
}

// Where the centre of pixel `i` of `dst` pixels falls, in texel coordinates
// of the `src` texels along the same axis.
float centre_along(int i, int src, int dst) {
  return (static_cast<float>(i) + 0.5F) * static_cast<float>(src) / static_cast<float>(dst) - 0.5F;
}

// The taps of a sample `offset` source texels from the centre of each of the
// `dst` pixels along an axis of `src` texels.
void taps_along(int src, int dst, float offset, std::vector<Tap>& out) {
  out.resize(static_cast<std::size_t>(dst));
  for (int i = 0; i < dst; ++i) out[static_cast<std::size_t>(i)] = tap_at(centre_along(i, src, dst) + offset, src);
}

// Scratch of at least `n` texels (grown, never shrunk: the levels take turns).
void reserve_texels(std::vector<Texel>& v, std::size_t n) {
  if (v.size() < n) v.resize(n);
}

Texel lerp(const Texel* v, const Tap& t) { return v[t.i0] + (v[t.i1] - v[t.i0]) * t.f; }

}  // namespace

// kBloomDownsampleFragment without FIRST. Its thirteen taps make two row
// filters: (1, 2, 1) at -2, 0, +2 texels, taken at rows -2, 0, +2 with
// weights 1/32, 1/16, 1/32; and (1, 1) at -1, +1, taken at rows -1, +1 with 1/8.
void BloomPass::cpu_downsample(const CpuLevel& src, CpuLevel& dst) {
  const glm::ivec2 s = src.size, d = dst.size;
  dst.texels.resize(static_cast<std::size_t>(d.x * d.y));
  std::vector<Tap>* tx = cpu_taps_x_;
  for (int k = 0; k < 5; ++k) taps_along(s.x, d.x, static_cast<float>(k - 2), tx[k]);
  const auto width = static_cast<std::size_t>(d.x);
  reserve_texels(cpu_rows_a_, static_cast<std::size_t>(s.y) * width);
  reserve_texels(cpu_rows_b_, static_cast<std::size_t>(s.y) * width);
  for (int r = 0; r < s.y; ++r) {
    const Texel* row = src.texels.data() + static_cast<std::size_t>(r * s.x);
    Texel* a = cpu_rows_a_.data() + static_cast<std::size_t>(r) * width;
    Texel* b = cpu_rows_b_.data() + static_cast<std::size_t>(r) * width;
    for (std::size_t x = 0; x < width; ++x) {
      a[x] = lerp(row, tx[0][x]) + lerp(row, tx[2][x]) * 2.0F + lerp(row, tx[4][x]);
      b[x] = lerp(row, tx[1][x]) + lerp(row, tx[3][x]);
    }
  }
  for (int y = 0; y < d.y; ++y) {
    const float py = centre_along(y, s.y, d.y);
    // The rows on either side of each of the five taps: (1, 2, 1) rows at the
    // even taps, (1, 1) rows at the odd ones.
    Tap ty[5];
    const Texel *r0[5], *r1[5];
    for (int k = 0; k < 5; ++k) {
      ty[k] = tap_at(py + static_cast<float>(k - 2), s.y);
      const std::vector<Texel>& rows = k % 2 == 0 ? cpu_rows_a_ : cpu_rows_b_;
      r0[k] = rows.data() + static_cast<std::size_t>(ty[k].i0) * width;
      r1[k] = rows.data() + static_cast<std::size_t>(ty[k].i1) * width;
    }
    Texel* out = dst.texels.data() + static_cast<std::size_t>(y) * width;
    for (std::size_t x = 0; x < width; ++x) {
      auto v = [&](int k) { return r0[k][x] + (r1[k][x] - r0[k][x]) * ty[k].f; };
      out[x] = (v(0) + v(4)) * 0.03125F + v(2) * 0.0625F + (v(1) + v(3)) * 0.125F;
    }
  }
}

// kBloomTentFragment: (1, 2, 1) along the rows, then down the columns, over 16.
void BloomPass::cpu_tent(const CpuLevel& src, std::vector<Texel>& dst) {
  const glm::ivec2 s = src.size;
  const auto width = static_cast<std::size_t>(s.x);
  reserve_texels(cpu_rows_a_, src.texels.size());
  reserve_texels(dst, src.texels.size());
  for (int r = 0; r < s.y; ++r) {
    const Texel* row = src.texels.data() + static_cast<std::size_t>(r) * width;
    Texel* h = cpu_rows_a_.data() + static_cast<std::size_t>(r) * width;
    for (std::size_t x = 0; x < width; ++x) {
      const std::size_t left = x == 0 ? 0 : x - 1, right = x + 1 == width ? x : x + 1;
      h[x] = row[left] + row[x] * 2.0F + row[right];
    }
  }
  for (int y = 0; y < s.y; ++y) {
    const Texel* up = cpu_rows_a_.data() + static_cast<std::size_t>(std::min(y + 1, s.y - 1)) * width;
    const Texel* mid = cpu_rows_a_.data() + static_cast<std::size_t>(y) * width;
    const Texel* down = cpu_rows_a_.data() + static_cast<std::size_t>(std::max(y - 1, 0)) * width;
    Texel* out = dst.data() + static_cast<std::size_t>(y) * width;
    for (std::size_t x = 0; x < width; ++x) out[x] = (up[x] + mid[x] * 2.0F + down[x]) * 0.0625F;
  }
}

// kBloomUpsampleFragment and the blending of the pass: a bilinear sample of
// the tent-filtered level below at each pixel, added with weight `f`, or
// blended towards by `f` for energy conserving bloom.
void BloomPass::cpu_blend_up(const std::vector<Texel>& below, glm::ivec2 below_size, CpuLevel& dst, float f,
                             bool additive) {
  const glm::ivec2 s = below_size, d = dst.size;
  std::vector<Tap>& tx = cpu_taps_x_[0];
  taps_along(s.x, d.x, 0.0F, tx);
  const auto width = static_cast<std::size_t>(d.x);
  reserve_texels(cpu_rows_a_, static_cast<std::size_t>(s.y) * width);
  for (int r = 0; r < s.y; ++r) {
    const Texel* row = below.data() + static_cast<std::size_t>(r * s.x);
    Texel* h = cpu_rows_a_.data() + static_cast<std::size_t>(r) * width;
    for (std::size_t x = 0; x < width; ++x) h[x] = lerp(row, tx[x]);
  }
  // Alpha (never read) stays as it is.
  const float k = additive ? 1.0F : 1.0F - f;
  const Texel keep = {k, k, k, 1.0F}, weight = {f, f, f, 0.0F};
  for (int y = 0; y < d.y; ++y) {
    const Tap ty = tap_at(centre_along(y, s.y, d.y), s.y);
    const Texel* r0 = cpu_rows_a_.data() + static_cast<std::size_t>(ty.i0) * width;
    const Texel* r1 = cpu_rows_a_.data() + static_cast<std::size_t>(ty.i1) * width;
    Texel* out = dst.texels.data() + static_cast<std::size_t>(y) * width;
    for (std::size_t x = 0; x < width; ++x) {
      const Texel up = r0[x] + (r1[x] - r0[x]) * ty.f;
      out[x] = out[x] * keep + up * weight;
    }
  }
}

BloomPass::BloomPass(bool small_levels_on_cpu, bool box_first_level) : small_levels_on_cpu_(small_levels_on_cpu) {
  try {
    for (int first = 0; first < 2; ++first) {
      for (int layers = 1; layers <= 2; ++layers) {
        Downsample& d = downsample_[first][layers - 1];
        d.program = compile_program(
            kFullscreenVertex,
            with_defines(kBloomDownsampleFragment,
                         {{"FIRST", first}, {"BOX", first == 1 && box_first_level ? 1 : 0}, {"LAYERS", layers}})
                .c_str(),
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
      // The level read back and written again by the CPU keeps the CPU's
      // 32-bit floats: copied both ways as it is, with nothing to convert.
      const GLenum format = small_levels_on_cpu_ && i == skipped_ ? GL_RGBA32F : kFormat;
      for (Chain& c : chains_) {
        RenderTarget mip, tent;
        mip.create(m, format, 0, GL_LINEAR);
        c.mips.push_back(mip);
        tent.create(m, format, 0, GL_LINEAR);
        c.tents.push_back(tent);
      }
      pair_mips_.push_back(pair_framebuffer(chains_[0].mips.back().color, chains_[1].mips.back().color));
      pair_tents_.push_back(pair_framebuffer(chains_[0].tents.back().color, chains_[1].tents.back().color));
      if (m.x < 4 || m.y < 4) break;
      m = glm::max(m / 2, glm::ivec2(1));
    }
    levels_ = chains_[0].mips.size();
    // Every level below the first (which is made from the image) is worked
    // out on the CPU, when the rasteriser runs there.
    first_cpu_level_ = small_levels_on_cpu_ && levels_ > 1 ? 1 : levels_;
    if (first_cpu_level_ < levels_) {
      for (std::size_t i = first_cpu_level_ - 1; i < levels_; ++i) {
        cpu_levels_.push_back(CpuLevel{chains_[0].mips[i].size, {}});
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

void BloomPass::run(const Job* given, int given_count, const FullscreenTriangle& triangle, RenderStats& stats) {
  // The jobs with something to mix, in slot order (a pair draws slot 0 to output 0).
  Job jobs[2];
  int count = 0;
  for (int k = 0; k < given_count && k < 2; ++k) {
    if (weight(given[k].settings) != 0.0F) jobs[count++] = given[k];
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
  for (std::size_t j = 1; j < cpu_levels_.size(); ++j) cpu_downsample(cpu_levels_[j - 1], cpu_levels_[j]);
  const bool additive = s.composite_mode == BloomCompositeMode::Additive;
  for (std::size_t j = cpu_levels_.size(); j-- > 1;) {
    cpu_tent(cpu_levels_[j], cpu_tent_);
    cpu_blend_up(cpu_tent_, cpu_levels_[j].size, cpu_levels_[j - 1], level_factor(s, first_cpu_level_ - 1 + j),
                 additive);
  }
  cpu_tent(top, cpu_tent_);
  glBindTexture(GL_TEXTURE_2D, tent_target.color);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, top.size.x, top.size.y, GL_RGBA, GL_FLOAT, cpu_tent_.data());
}

}  // namespace engine::render::detail
