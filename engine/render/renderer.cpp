#include "engine/render/renderer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>
#include <spdlog/spdlog.h>

#include "engine/render/gl_util.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/shaders.hpp"

namespace engine::render {
namespace {

using detail::RenderTarget;

constexpr int kMaxBloomMips = 8;
constexpr int kMaxBloomDimension = 512;
// The bloom chain's format (it keeps no alpha).
constexpr GLenum kBloomFormat = GL_RGBA16F;
constexpr float kMaxChannel = 60000.0F;  // below the largest half float

struct QuadVertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
};

struct Quad {
  GLuint texture;
  QuadVertex v[4];  // bottom-left, bottom-right, top-right, top-left (counter-clockwise)
};

float safe_channel(float c) {
  if (std::isnan(c)) return 0.0F;
  return std::clamp(c, -kMaxChannel, kMaxChannel);
}

Color safe_color(Color c) { return Color{safe_channel(c.r), safe_channel(c.g), safe_channel(c.b), safe_channel(c.a)}; }

// Corners: origin + (+-half.x) * ax + (+-half.y) * ay, in the order of Quad::v.
void fill_quad(Quad& q, GLuint texture, glm::vec3 origin, glm::vec3 ax, glm::vec3 ay, glm::vec2 uv_min,
               glm::vec2 uv_max, Color c) {
  q.texture = texture;
  const glm::vec3 p[4] = {origin - ax - ay, origin + ax - ay, origin + ax + ay, origin - ax + ay};
  // Texture v runs down the image: the top corners take uv_min.y.
  const glm::vec2 uv[4] = {{uv_min.x, uv_max.y}, {uv_max.x, uv_max.y}, {uv_max.x, uv_min.y}, {uv_min.x, uv_min.y}};
  for (int i = 0; i < 4; ++i) q.v[i] = QuadVertex{p[i].x, p[i].y, p[i].z, uv[i].x, uv[i].y, c.r, c.g, c.b, c.a};
}

}  // namespace

struct Renderer::Impl {
  // Programs and their uniforms.
  GLuint quad_program = 0;
  GLint quad_view_proj = -1;
  // Mesh programs, one per kind of material (built when first needed).
  struct MeshProgram {
    GLuint program = 0;
    GLint model, normal_matrix, view_proj, base_color, metallic, roughness, reflectance, alpha_cutoff,
        camera_position, light_count, light_position_range, light_radiance, ambient;
    int prepared = -1;  // the camera pass whose uniforms it holds
  };
  std::array<MeshProgram, 24> mesh_programs{};
  int mesh_pass = 0;
  // Downsample: [0] the first pass (from the image), [1] the others.
  struct DownsampleProgram {
    GLuint program = 0;
    GLint texel = -1, threshold = -1;
  };
  std::array<DownsampleProgram, 2> downsample{};
  GLuint tent_program = 0;
  GLuint upsample_program = 0;
  // Tonemapping, one program per combination used (built when first needed).
  struct TonemapProgram {
    GLuint program = 0;
    GLint bloom_weight = -1, inverse_size = -1;
  };
  std::array<TonemapProgram, 12> tonemap_programs{};
  std::array<bool, 36> failed_programs{};  // variants that did not build (logged once, not drawn)
  GLuint present_program = 0;

  GLuint empty_vao = 0;
  GLuint quad_vao = 0, quad_vbo = 0, quad_ebo = 0;
  std::size_t quad_capacity = 0;

  Texture white;
  // HDR images: RGBA16F for cameras drawn over others; for a camera that
  // clears to an opaque colour (alpha stays 1) the cheaper of RGBA16F and
  // R11G11B10F (no alpha, a third of the precision, all of the range, half the
  // bytes): see OpaqueHdrFormat. One depth buffer serves both. The output
  // holds the tonemapped picture, sRGB-encoded as the screen is.
  GLenum opaque_format = GL_RGBA16F;
  RenderTarget hdr_alpha, hdr_opaque, output;
  // Where this frame's picture is put together: the window itself when it
  // stores sRGB and needs no scaling (no copy to make), else `output`.
  GLuint picture = 0;
  GLuint depth = 0;
  std::vector<RenderTarget> bloom_mips;
  std::vector<RenderTarget> bloom_tents;  // each mip tent-filtered; the first is the finished blur
  glm::ivec2 target_size{0, 0};
  glm::ivec2 requested_size{0, 0};  // the window size the targets were made for
  glm::ivec2 present_size{0, 0};    // the window's viewport when presenting

  std::vector<Quad> quads;
  std::vector<float> quad_z;
  std::vector<std::uint32_t> order;
  std::vector<QuadVertex> vertices;
  RenderStats stats;
  bool warned_lights = false;

  explicit Impl(OpaqueHdrFormat format) {
    const int version = epoxy_gl_version();
    if (version < 33) {
      throw std::runtime_error("the renderer needs OpenGL 3.3 core; the current context is version " +
                               std::to_string(version / 10) + "." + std::to_string(version % 10));
    }
    try {
      build_programs();
    } catch (...) {
      release_programs();
      throw;
    }
    glGenVertexArrays(1, &empty_vao);
    glGenVertexArrays(1, &quad_vao);
    glGenBuffers(1, &quad_vbo);
    glGenBuffers(1, &quad_ebo);
    glBindVertexArray(quad_vao);
    glBindBuffer(GL_ARRAY_BUFFER, quad_vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad_ebo);
    const GLsizei stride = sizeof(QuadVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, r)));
    glBindVertexArray(0);
    white = Texture::from_image(ImageData::filled(1, 1, {255, 255, 255, 255}), {});
    if (format == OpaqueHdrFormat::Auto) format = software_rasteriser() ? OpaqueHdrFormat::Rgba16f : OpaqueHdrFormat::R11g11b10f;
    opaque_format = format == OpaqueHdrFormat::R11g11b10f ? GL_R11F_G11F_B10F : GL_RGBA16F;
  }

  // Mesa's llvmpipe and softpipe, and other rasterisers that run on the CPU.
  static bool software_rasteriser() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = name != nullptr ? name : "";
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
      if (renderer.find(software) != std::string::npos) return true;
    }
    return false;
  }

  ~Impl() {
    release_programs();
    destroy_targets();
    if (quad_ebo != 0) glDeleteBuffers(1, &quad_ebo);
    if (quad_vbo != 0) glDeleteBuffers(1, &quad_vbo);
    if (quad_vao != 0) glDeleteVertexArrays(1, &quad_vao);
    if (empty_vao != 0) glDeleteVertexArrays(1, &empty_vao);
  }

  void build_programs() {
    quad_program = detail::compile_program(detail::kQuadVertex, detail::kQuadFragment, "quad");
    quad_view_proj = glGetUniformLocation(quad_program, "u_view_proj");
    glUseProgram(quad_program);
    glUniform1i(glGetUniformLocation(quad_program, "u_texture"), 0);

    // The two most common variants are built now, so that a driver that
    // cannot build them fails here rather than in a frame.
    build_mesh_program(mesh_variant(false, false, false, AlphaMode::Opaque));
    build_tonemap_program(tonemap_variant(Tonemapping::Filmic, true, 0));

    for (int first = 0; first < 2; ++first) {
      DownsampleProgram& d = downsample[first == 1 ? 0 : 1];
      d.program = detail::compile_program(
          detail::kFullscreenVertex,
          detail::with_defines(detail::kBloomDownsampleFragment, {{"FIRST", first}}).c_str(), "bloom downsample");
      d.texel = glGetUniformLocation(d.program, "u_texel");
      d.threshold = glGetUniformLocation(d.program, "u_threshold");
      glUseProgram(d.program);
      glUniform1i(glGetUniformLocation(d.program, "u_source"), 0);
    }

    tent_program = detail::compile_program(detail::kFullscreenVertex, detail::kBloomTentFragment, "bloom tent");
    glUseProgram(tent_program);
    glUniform1i(glGetUniformLocation(tent_program, "u_source"), 0);

    upsample_program =
        detail::compile_program(detail::kFullscreenVertex, detail::kBloomUpsampleFragment, "bloom upsample");
    glUseProgram(upsample_program);
    glUniform1i(glGetUniformLocation(upsample_program, "u_source"), 0);

    present_program = detail::compile_program(detail::kFullscreenVertex, detail::kPresentFragment, "present");
    glUseProgram(present_program);
    glUniform1i(glGetUniformLocation(present_program, "u_source"), 0);
    glUseProgram(0);
  }

  void release_programs() {
    for (GLuint* p : {&quad_program, &downsample[0].program, &downsample[1].program, &tent_program,
                      &upsample_program, &present_program}) {
      if (*p != 0) glDeleteProgram(*p);
      *p = 0;
    }
    for (MeshProgram& m : mesh_programs) {
      if (m.program != 0) glDeleteProgram(m.program);
      m.program = 0;
    }
    for (TonemapProgram& t : tonemap_programs) {
      if (t.program != 0) glDeleteProgram(t.program);
      t.program = 0;
    }
  }

  static int mesh_variant(bool unlit, bool base_texture, bool mr_texture, AlphaMode alpha) {
    const int alpha_mode = alpha == AlphaMode::Opaque ? 0 : alpha == AlphaMode::Mask ? 1 : 2;
    // An unlit surface reads no metallic-roughness texture.
    return (unlit ? 12 : 0) + (base_texture ? 6 : 0) + (!unlit && mr_texture ? 3 : 0) + alpha_mode;
  }

  void build_mesh_program(int variant) {
    MeshProgram& m = mesh_programs[static_cast<std::size_t>(variant)];
    const std::string fragment = detail::with_defines(detail::kMeshFragment, {{"UNLIT", variant / 12},
                                                                              {"BASE_TEXTURE", (variant / 6) % 2},
                                                                              {"MR_TEXTURE", (variant / 3) % 2},
                                                                              {"ALPHA_MODE", variant % 3}});
    m.program = detail::compile_program(detail::kMeshVertex, fragment.c_str(), "mesh");
    auto loc = [&](const char* name) { return glGetUniformLocation(m.program, name); };
    m.model = loc("u_model");
    m.normal_matrix = loc("u_normal_matrix");
    m.view_proj = loc("u_view_proj");
    m.base_color = loc("u_base_color");
    m.metallic = loc("u_metallic");
    m.roughness = loc("u_roughness");
    m.reflectance = loc("u_reflectance");
    m.alpha_cutoff = loc("u_alpha_cutoff");
    m.camera_position = loc("u_camera_position");
    m.light_count = loc("u_light_count");
    m.light_position_range = loc("u_light_position_range");
    m.light_radiance = loc("u_light_radiance");
    m.ambient = loc("u_ambient");
    m.prepared = -1;
    glUseProgram(m.program);
    glUniform1i(loc("u_base_texture"), 0);
    glUniform1i(loc("u_mr_texture"), 1);
  }

  // The program of a variant, built on first use; null (logged once) when the driver refuses it.
  MeshProgram* mesh_program(int variant) {
    const auto index = static_cast<std::size_t>(variant);
    MeshProgram& m = mesh_programs[index];
    if (m.program == 0 && !failed_programs[index]) {
      try {
        build_mesh_program(variant);
      } catch (const std::exception& e) {
        spdlog::error("renderer: {}; meshes of this kind are not drawn", e.what());
        failed_programs[index] = true;
      }
    }
    return m.program != 0 ? &m : nullptr;
  }

  // bloom: 0 none, 1 additive, 2 energy-conserving.
  static int tonemap_variant(Tonemapping mode, bool dither, int bloom) {
    return (mode == Tonemapping::Filmic ? 6 : 0) + (dither ? 3 : 0) + bloom;
  }

  void build_tonemap_program(int variant) {
    TonemapProgram& t = tonemap_programs[static_cast<std::size_t>(variant)];
    const std::string fragment =
        detail::with_defines(detail::tonemap_fragment(),
                             {{"TONEMAP", variant / 6}, {"DITHER", (variant / 3) % 2}, {"BLOOM", variant % 3}});
    t.program = detail::compile_program(detail::kFullscreenVertex, fragment.c_str(), "tonemap");
    t.bloom_weight = glGetUniformLocation(t.program, "u_bloom_weight");
    t.inverse_size = glGetUniformLocation(t.program, "u_inverse_size");
    glUseProgram(t.program);
    glUniform1i(glGetUniformLocation(t.program, "u_source"), 0);
    glUniform1i(glGetUniformLocation(t.program, "u_bloom_source"), 1);
  }

  TonemapProgram* tonemap_program(int variant) {
    TonemapProgram& t = tonemap_programs[static_cast<std::size_t>(variant)];
    bool& failed = failed_programs[24 + static_cast<std::size_t>(variant)];
    if (t.program == 0 && !failed) {
      try {
        build_tonemap_program(variant);
      } catch (const std::exception& e) {
        spdlog::error("renderer: {}; cameras of this kind are not shown", e.what());
        failed = true;
      }
    }
    return t.program != 0 ? &t : nullptr;
  }

  // The largest render target the driver takes: textures, depth buffers and viewports.
  static glm::ivec2 driver_target_limit() {
    GLint texture = 0, renderbuffer = 0;
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    const int square = std::max(1, std::min(texture, renderbuffer));
    return {std::max(1, std::min(square, viewport[0])), std::max(1, std::min(square, viewport[1]))};
  }

  // Targets for a window of `size`: at most what the driver allows, the
  // window's shape kept; the picture is scaled to the window when presented.
  // A target the driver still refuses is tried at half the size, so a resize
  // never stops the game.
  void ensure_targets(glm::ivec2 size) {
    if (size == requested_size) return;
    const glm::ivec2 limit = driver_target_limit();
    const float scale = std::min({1.0F, static_cast<float>(limit.x) / static_cast<float>(size.x),
                                  static_cast<float>(limit.y) / static_cast<float>(size.y)});
    glm::ivec2 fitted = glm::clamp(glm::ivec2(glm::vec2(size) * scale), glm::ivec2(1), limit);
    if (fitted != size) {
      spdlog::warn("renderer: a {}x{} window is drawn at {}x{}, the largest the graphics driver allows", size.x,
                   size.y, fitted.x, fitted.y);
    }
    for (;;) {
      try {
        create_targets(fitted);
        break;
      } catch (const std::runtime_error& e) {
        if (fitted == glm::ivec2(1)) throw;
        spdlog::warn("renderer: {}; trying half the size", e.what());
        fitted = glm::max(fitted / 2, glm::ivec2(1));
      }
    }
    requested_size = size;
    present_size = glm::min(size, glm::ivec2(std::max(1, max_viewport().x), std::max(1, max_viewport().y)));
  }

  static glm::ivec2 max_viewport() {
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    return {viewport[0], viewport[1]};
  }

  void destroy_targets() {
    hdr_alpha.destroy();
    hdr_opaque.destroy();
    output.destroy();
    for (auto& m : bloom_mips) m.destroy();
    for (auto& m : bloom_tents) m.destroy();
    bloom_mips.clear();
    bloom_tents.clear();
    if (depth != 0) glDeleteRenderbuffers(1, &depth);
    depth = 0;
  }

  // The formats: RGBA16F where alpha is needed and for the bloom chain (its
  // blurs are summed over every level, where a packed format's rounding
  // shows), the opaque format for opaque images, and 8-bit sRGB for the
  // picture, as the screen stores it.
  void create_targets(glm::ivec2 size) {
    destroy_targets();
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    try {
      hdr_alpha.create(size, GL_RGBA16F, depth, GL_LINEAR);
      if (opaque_format != GL_RGBA16F) hdr_opaque.create(size, opaque_format, depth, GL_LINEAR);
      output.create(size, GL_SRGB8_ALPHA8, 0, GL_LINEAR);
    } catch (...) {
      destroy_targets();
      throw;
    }
    glm::vec2 mip = glm::vec2(size) / 2.0F;
    const float longest = std::max(mip.x, mip.y);
    if (longest > static_cast<float>(kMaxBloomDimension)) mip *= static_cast<float>(kMaxBloomDimension) / longest;
    glm::ivec2 m = glm::max(glm::ivec2(mip), glm::ivec2(1));
    for (int i = 0; i < kMaxBloomMips; ++i) {
      RenderTarget mip, tent;
      mip.create(m, kBloomFormat, 0, GL_LINEAR);
      bloom_mips.push_back(mip);
      tent.create(m, kBloomFormat, 0, GL_LINEAR);
      bloom_tents.push_back(tent);
      if (m.x < 4 || m.y < 4) break;
      m = glm::max(m / 2, glm::ivec2(1));
    }
    target_size = size;
  }

  void draw_fullscreen() {
    glBindVertexArray(empty_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.draw_calls;
  }

  // --- quads (2-D scene and UI) ---

  void append_text(const Font& font, const TextLayout& layout, float size, Color color, const glm::mat4& world,
                   bool y_up, glm::vec2 block_offset) {
    const Color c = safe_color(color);
    const glm::vec3 ax_unit = glm::vec3(world[0]);
    const glm::vec3 ay_unit = glm::vec3(world[1]);
    const glm::vec3 origin = glm::vec3(world[3]);
    for (const auto& g : layout.glyphs) {
      const Font::AtlasGlyph a = font.atlas_glyph(g.codepoint, size);
      if (a.texture == 0) continue;
      // Glyph centre in block space (pixels), then into the draw's space.
      const glm::vec2 centre = g.position + g.size * 0.5F + block_offset;
      const glm::vec2 local = y_up ? glm::vec2(centre.x, -centre.y) : centre;
      Quad q;
      const glm::vec3 o = origin + ax_unit * local.x + ay_unit * local.y;
      const glm::vec3 ax = ax_unit * (g.size.x * 0.5F);
      // Quad::v goes bottom-left first: "down" is -y in world space, +y on screen.
      const glm::vec3 ay = ay_unit * (g.size.y * 0.5F) * (y_up ? 1.0F : -1.0F);
      fill_quad(q, a.texture, o, ax, ay, a.uv_min, a.uv_max, c);
      quads.push_back(q);
      quad_z.push_back(origin.z);
    }
  }

  void upload_and_draw(const std::vector<std::uint32_t>& sequence) {
    if (sequence.empty()) return;
    const std::size_t n = sequence.size();
    if (n > quad_capacity) {
      quad_capacity = std::max<std::size_t>(n, quad_capacity * 2);
      std::vector<std::uint32_t> indices(quad_capacity * 6);
      for (std::size_t i = 0; i < quad_capacity; ++i) {
        const auto b = static_cast<std::uint32_t>(i * 4);
        const std::uint32_t idx[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::copy(idx, idx + 6, indices.begin() + static_cast<std::ptrdiff_t>(i * 6));
      }
      glBindVertexArray(quad_vao);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                   indices.data(), GL_STATIC_DRAW);
    }
    vertices.resize(n * 4);
    for (std::size_t i = 0; i < n; ++i) std::copy(quads[sequence[i]].v, quads[sequence[i]].v + 4, &vertices[i * 4]);
    glBindVertexArray(quad_vao);
    glBindBuffer(GL_ARRAY_BUFFER, quad_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(QuadVertex)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(QuadVertex)),
                    vertices.data());
    glActiveTexture(GL_TEXTURE0);
    std::size_t run_start = 0;
    while (run_start < n) {
      const GLuint tex = quads[sequence[run_start]].texture;
      std::size_t run_end = run_start + 1;
      while (run_end < n && quads[sequence[run_end]].texture == tex) ++run_end;
      glBindTexture(GL_TEXTURE_2D, tex);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((run_end - run_start) * 6), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(run_start * 6 * sizeof(std::uint32_t)));
      ++stats.draw_calls;
      run_start = run_end;
    }
    stats.quads += static_cast<int>(n);
    glBindVertexArray(0);
  }

  void begin_quads(const glm::mat4& view_proj) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(quad_program);
    glUniformMatrix4fv(quad_view_proj, 1, GL_FALSE, glm::value_ptr(view_proj));
  }

  void draw_2d(const Frame& frame, const glm::mat4& view_proj) {
    quads.clear();
    quad_z.clear();
    const GLuint white_name = white.gl_name();
    for (const auto& s : frame.sprites) {
      const Texture* tex = s.texture != nullptr && s.texture->valid() ? s.texture : nullptr;
      const glm::vec2 tex_size = tex != nullptr ? glm::vec2(tex->size()) : glm::vec2(1.0F);
      const PixelRect rect = s.rect.value_or(PixelRect{{0.0F, 0.0F}, tex_size});
      const glm::vec2 size = s.custom_size.value_or(tex != nullptr ? rect.size : glm::vec2(1.0F));
      glm::vec2 uv_min = rect.min / tex_size;
      glm::vec2 uv_max = (rect.min + rect.size) / tex_size;
      if (tex == nullptr) {
        uv_min = glm::vec2(0.0F);
        uv_max = glm::vec2(1.0F);
      }
      if (s.flip_x) std::swap(uv_min.x, uv_max.x);
      if (s.flip_y) std::swap(uv_min.y, uv_max.y);
      Quad q;
      fill_quad(q, tex != nullptr ? tex->gl_name() : white_name, glm::vec3(s.world[3]),
                glm::vec3(s.world[0]) * (size.x * 0.5F), glm::vec3(s.world[1]) * (size.y * 0.5F), uv_min, uv_max,
                safe_color(s.color));
      quads.push_back(q);
      quad_z.push_back(s.world[3].z);
    }
    for (const auto& t : frame.texts) {
      if (t.font == nullptr) continue;
      const TextLayout layout = t.font->layout(t.text, t.size, t.max_width, t.justify);
      append_text(*t.font, layout, t.size, t.color, t.world, true, -layout.size * 0.5F);
    }
    order.resize(quads.size());
    std::iota(order.begin(), order.end(), 0U);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      return quad_z[a] < quad_z[b];
    });
    begin_quads(view_proj);
    upload_and_draw(order);
  }

  void draw_ui(const Frame& frame) {
    if (frame.ui.empty()) return;
    quads.clear();
    quad_z.clear();
    for (const auto& item : frame.ui) {
      if (const auto* q = std::get_if<UiQuad>(&item)) {
        const Texture* tex = q->texture != nullptr && q->texture->valid() ? q->texture : nullptr;
        glm::vec2 uv_min(0.0F), uv_max(1.0F);
        if (tex != nullptr && q->source) {
          const glm::vec2 ts(tex->size());
          uv_min = q->source->min / ts;
          uv_max = (q->source->min + q->source->size) / ts;
        }
        Quad quad;
        const glm::vec3 centre(q->rect.min + q->rect.size * 0.5F, 0.0F);
        // Screen y grows downwards: the quad's "bottom" edge is at +y.
        fill_quad(quad, tex != nullptr ? tex->gl_name() : white.gl_name(), centre,
                  glm::vec3(q->rect.size.x * 0.5F, 0.0F, 0.0F), glm::vec3(0.0F, -q->rect.size.y * 0.5F, 0.0F),
                  uv_min, uv_max, safe_color(q->color));
        quads.push_back(quad);
      } else {
        const auto& t = std::get<UiText>(item);
        if (t.font == nullptr) continue;
        const TextLayout layout = t.font->layout(t.text, t.size, t.max_width, t.justify);
        glm::mat4 world(1.0F);
        world[3] = glm::vec4(t.position, 0.0F, 1.0F);
        append_text(*t.font, layout, t.size, t.color, world, false, glm::vec2(0.0F));
      }
    }
    order.resize(quads.size());
    std::iota(order.begin(), order.end(), 0U);
    const glm::vec2 size(frame.size);
    begin_quads(glm::ortho(0.0F, size.x, size.y, 0.0F, -1.0F, 1.0F));
    upload_and_draw(order);
  }

  // --- meshes ---

  // What every mesh program of one camera pass shares.
  struct MeshPass {
    glm::mat4 view_proj;
    glm::vec3 camera_position;
    int light_count = 0;
    glm::vec4 pos_range[detail::kMaxPointLights];
    glm::vec3 radiance[detail::kMaxPointLights];
    glm::vec3 ambient;
  };

  void draw_meshes(const Frame& frame, const Camera& camera, const glm::mat4& view, const glm::mat4& view_proj) {
    ++mesh_pass;
    MeshPass pass;
    pass.view_proj = view_proj;
    pass.camera_position = glm::vec3(camera.world[3]);
    int count = 0;
    glm::vec4* pos_range = pass.pos_range;
    glm::vec3* radiance = pass.radiance;
    for (const auto& light : frame.point_lights) {
      if (count == detail::kMaxPointLights) {
        if (!warned_lights) {
          spdlog::warn("renderer: more than {} point lights; the rest are ignored", detail::kMaxPointLights);
          warned_lights = true;
        }
        break;
      }
      const float range = std::isfinite(light.range) && light.range > 0.0F ? light.range : 0.0F;
      pos_range[count] = glm::vec4(light.position, range);
      const Color c = safe_color(light.color);
      const float candela = sanitized_power(light.intensity) / (4.0F * std::numbers::pi_v<float>);
      radiance[count] = glm::max(glm::vec3(c.r, c.g, c.b), glm::vec3(0.0F)) * (candela * kExposure);
      ++count;
    }
    pass.light_count = count;
    const Color ac = safe_color(frame.ambient.color);
    const float brightness = sanitized_power(frame.ambient.brightness);
    pass.ambient = glm::max(glm::vec3(ac.r, ac.g, ac.b), glm::vec3(0.0F)) * (brightness * kExposure);

    std::vector<const MeshDraw*> opaque, blended;
    for (const auto& d : frame.meshes) {
      if (d.mesh == nullptr || d.material == nullptr || !d.mesh->valid()) continue;
      (d.material->alpha_mode == AlphaMode::Blend ? blended : opaque).push_back(&d);
    }
    auto view_z = [&](const MeshDraw* d) { return (view * d->world[3]).z; };
    // Farther first (more negative view z).
    std::stable_sort(blended.begin(), blended.end(),
                     [&](const MeshDraw* a, const MeshDraw* b) { return view_z(a) < view_z(b); });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const MeshDraw* d : opaque) draw_mesh(*d, pass);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const MeshDraw* d : blended) draw_mesh(*d, pass);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
  }

  void draw_mesh(const MeshDraw& d, const MeshPass& pass) {
    const Material& m = *d.material;
    const bool has_base = m.base_color_texture != nullptr && m.base_color_texture->valid();
    const bool has_mr = m.metallic_roughness_texture != nullptr && m.metallic_roughness_texture->valid();
    MeshProgram* program = mesh_program(mesh_variant(m.unlit, has_base, has_mr, m.alpha_mode));
    if (program == nullptr) return;
    const MeshProgram& mu = *program;
    glUseProgram(mu.program);
    if (program->prepared != mesh_pass) {
      program->prepared = mesh_pass;
      glUniformMatrix4fv(mu.view_proj, 1, GL_FALSE, glm::value_ptr(pass.view_proj));
      glUniform3fv(mu.camera_position, 1, glm::value_ptr(pass.camera_position));
      glUniform1i(mu.light_count, pass.light_count);
      if (pass.light_count > 0) {
        glUniform4fv(mu.light_position_range, pass.light_count, glm::value_ptr(pass.pos_range[0]));
        glUniform3fv(mu.light_radiance, pass.light_count, glm::value_ptr(pass.radiance[0]));
      }
      glUniform3fv(mu.ambient, 1, glm::value_ptr(pass.ambient));
    }
    if (m.double_sided) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
    }
    glUniformMatrix4fv(mu.model, 1, GL_FALSE, glm::value_ptr(d.world));
    const glm::mat3 upper(d.world);
    const float det = glm::determinant(upper);
    // A singular transform (a zero scale) is not inverted: its normals are only renormalised.
    const glm::mat3 normal_matrix =
        std::isfinite(det) && std::abs(det) > 1e-12F ? glm::transpose(glm::inverse(upper)) : upper;
    glUniformMatrix3fv(mu.normal_matrix, 1, GL_FALSE, glm::value_ptr(normal_matrix));
    const Color base = safe_color(m.base_color);
    glUniform4f(mu.base_color, base.r, base.g, base.b, base.a);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, has_base ? m.base_color_texture->gl_name() : white.gl_name());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, has_mr ? m.metallic_roughness_texture->gl_name() : white.gl_name());
    glActiveTexture(GL_TEXTURE0);
    glUniform1f(mu.metallic, std::isfinite(m.metallic) ? m.metallic : 0.0F);
    glUniform1f(mu.roughness, std::isfinite(m.perceptual_roughness) ? m.perceptual_roughness : 0.5F);
    glUniform1f(mu.reflectance, std::isfinite(m.reflectance) ? m.reflectance : 0.5F);
    glUniform1f(mu.alpha_cutoff, m.alpha_cutoff);
    glBindVertexArray(d.mesh->vao());
    glDrawElements(GL_TRIANGLES, d.mesh->index_count(), GL_UNSIGNED_INT, nullptr);
    ++stats.draw_calls;
    ++stats.meshes;
    glBindVertexArray(0);
  }

  // --- post-processing ---

  // Blurs `source` down the mip chain and back up to the first mip, and
  // tent-filters that into `bloom_tents[0]`: the finished blur, which
  // tonemapping mixes into the image with the returned weight, sampling it
  // once per pixel (see kBloomTentFragment).
  // Returns 0 when there is nothing to mix.
  float bloom(const BloomSettings& s, const RenderTarget& source) {
    if (!(s.intensity > 0.0F) || bloom_mips.empty()) return 0.0F;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    const glm::vec4 threshold = bloom_threshold_params(s);
    for (std::size_t i = 0; i < bloom_mips.size(); ++i) {
      const RenderTarget& src = i == 0 ? source : bloom_mips[i - 1];
      const RenderTarget& dst = bloom_mips[i];
      glBindFramebuffer(GL_FRAMEBUFFER, dst.fbo);
      glViewport(0, 0, dst.size.x, dst.size.y);
      const DownsampleProgram& d = downsample[i == 0 ? 0 : 1];
      glUseProgram(d.program);
      if (i == 0) glUniform4fv(d.threshold, 1, glm::value_ptr(threshold));
      glUniform2f(d.texel, 1.0F / static_cast<float>(src.size.x), 1.0F / static_cast<float>(src.size.y));
      glBindTexture(GL_TEXTURE_2D, src.color);
      draw_fullscreen();
    }
    const float max_mip = static_cast<float>(bloom_mips.size() - 1);
    for (std::size_t i = bloom_mips.size(); i-- > 0;) {
      tent(bloom_mips[i], bloom_tents[i]);
      if (i == 0) break;
      blend_bloom(s, bloom_blend_factor(s, static_cast<float>(i), max_mip), bloom_tents[i], bloom_mips[i - 1]);
    }
    return bloom_blend_factor(s, 0.0F, max_mip);
  }

  void tent(const RenderTarget& src, const RenderTarget& dst) {
    glDisable(GL_BLEND);
    glBindFramebuffer(GL_FRAMEBUFFER, dst.fbo);
    glViewport(0, 0, dst.size.x, dst.size.y);
    glUseProgram(tent_program);
    glBindTexture(GL_TEXTURE_2D, src.color);
    draw_fullscreen();
  }

  // Mixes a tent-filtered level into the level above with weight `f`: added,
  // or blended towards for energy conserving.
  void blend_bloom(const BloomSettings& s, float f, const RenderTarget& src, const RenderTarget& dst) {
    glBindFramebuffer(GL_FRAMEBUFFER, dst.fbo);
    glViewport(0, 0, dst.size.x, dst.size.y);
    glEnable(GL_BLEND);
    if (s.composite_mode == BloomCompositeMode::Additive) {
      glBlendFuncSeparate(GL_CONSTANT_COLOR, GL_ONE, GL_ZERO, GL_ONE);
    } else {
      glBlendFuncSeparate(GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_COLOR, GL_ZERO, GL_ONE);
    }
    glBlendColor(f, f, f, f);
    glUseProgram(upsample_program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, src.color);
    draw_fullscreen();
    glDisable(GL_BLEND);
  }

  // --- cameras ---

  // The clear colour a camera's image starts from (premultiplied; transparent
  // for a camera that does not clear).
  static Color start_color(const Frame& frame, const Camera& camera) {
    Color clear = kTransparent;
    if (camera.clear.mode == ClearMode::Default) clear = frame.clear_color;
    if (camera.clear.mode == ClearMode::Custom) clear = camera.clear.color;
    clear = safe_color(clear);
    const float a = std::clamp(clear.a, 0.0F, 1.0F);
    return Color{clear.r * a, clear.g * a, clear.b * a, a};
  }

  static bool has_bloom(const Camera& camera) {
    return camera.hdr && camera.bloom && sanitized(*camera.bloom).intensity > 0.0F;
  }

  static bool draws_anything(const Frame& frame, const Camera& camera) {
    if (camera.kind == CameraKind::Scene3d) {
      return std::any_of(frame.meshes.begin(), frame.meshes.end(), [](const MeshDraw& d) {
        return d.mesh != nullptr && d.material != nullptr && d.mesh->valid();
      });
    }
    return !frame.sprites.empty() ||
           std::any_of(frame.texts.begin(), frame.texts.end(), [](const TextDraw& t) { return t.font != nullptr; });
  }

  // A camera that shows, and whether its image is opaque (it clears to an
  // opaque colour, so alpha stays 1 everywhere).
  struct CameraPass {
    const Camera* camera;
    bool opaque;
  };

  // The cameras that show, in order:
  // - a camera whose clear colour is opaque hides every camera before it;
  // - a camera that draws nothing and clears to nothing shows nothing.
  // Each keeps an image of its own, tonemapped on its own: tonemapping
  // cameras together (over one image) would change their see-through pixels
  // (a soft sprite edge over a bright scene), as the filmic curve is not
  // linear.
  std::vector<CameraPass> plan(const Frame& frame) const {
    std::vector<const Camera*> cams;
    for (const Camera& c : frame.cameras) {
      if (c.active) cams.push_back(&c);
    }
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->order < b->order; });
    std::size_t first = 0;
    for (std::size_t i = cams.size(); i-- > 0;) {
      if (start_color(frame, *cams[i]).a >= 1.0F) {
        first = i;
        break;
      }
    }
    std::vector<CameraPass> passes;
    for (std::size_t i = first; i < cams.size(); ++i) {
      const float clear_alpha = start_color(frame, *cams[i]).a;
      if (clear_alpha <= 0.0F && !draws_anything(frame, *cams[i])) continue;
      passes.push_back(CameraPass{cams[i], clear_alpha >= 1.0F});
    }
    return passes;
  }

  // Draws a camera into its HDR image and tonemaps that into the picture:
  // the first camera that shows covers the picture outright when its image is
  // opaque, else it and every later one are composited over what is there.
  void render_camera(const Frame& frame, const CameraPass& pass, bool covers_picture) {
    const Camera& camera = *pass.camera;
    const RenderTarget& image = pass.opaque && hdr_opaque.fbo != 0 ? hdr_opaque : hdr_alpha;
    glBindFramebuffer(GL_FRAMEBUFFER, image.fbo);
    glViewport(0, 0, target_size.x, target_size.y);
    const Color clear = start_color(frame, camera);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    // 2-D cameras do not use depth.
    glClear(GL_COLOR_BUFFER_BIT | (camera.kind == CameraKind::Scene3d ? GL_DEPTH_BUFFER_BIT : 0));

    ++stats.cameras;
    const glm::mat4 view = camera.view_matrix();
    const glm::mat4 view_proj = camera.projection_matrix(glm::vec2(frame.size)) * view;
    if (camera.kind == CameraKind::Scene3d) {
      draw_meshes(frame, camera, view, view_proj);
    } else {
      draw_2d(frame, view_proj);
    }
    BloomSettings bloom_settings;
    float bloom_weight = 0.0F;
    if (has_bloom(camera)) {
      bloom_settings = sanitized(*camera.bloom);
      bloom_weight = bloom(bloom_settings, image);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, picture);
    glViewport(0, 0, target_size.x, target_size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    const int bloom_mode = bloom_weight == 0.0F                                              ? 0
                           : bloom_settings.composite_mode == BloomCompositeMode::Additive ? 1
                                                                                           : 2;
    const TonemapProgram* tonemap =
        tonemap_program(tonemap_variant(camera.tonemapping, camera.deband_dither, bloom_mode));
    if (tonemap == nullptr) {
      if (covers_picture) {
        glClearColor(0.0F, 0.0F, 0.0F, 1.0F);
        glClear(GL_COLOR_BUFFER_BIT);
      }
      return;
    }
    glUseProgram(tonemap->program);
    glUniform1f(tonemap->bloom_weight, bloom_weight);
    glUniform2f(tonemap->inverse_size, 1.0F / static_cast<float>(target_size.x),
                1.0F / static_cast<float>(target_size.y));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, bloom_tents.empty() ? 0 : bloom_tents.front().color);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, image.color);
    glEnable(GL_FRAMEBUFFER_SRGB);  // the target encodes (and blends in linear light)
    if (covers_picture) {
      glDisable(GL_BLEND);  // nothing under it
    } else {
      // Premultiplied over what is there.
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    draw_fullscreen();
    glDisable(GL_BLEND);
    glDisable(GL_FRAMEBUFFER_SRGB);
  }

  // Presenting is a copy of the encoded bytes into the window (scaled when
  // the window is larger than the driver lets us draw); a multisampled window
  // cannot take a copy and is drawn into instead.
  void present() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint window_samples = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &window_samples);
    if (window_samples == 0) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, output.fbo);
      glBlitFramebuffer(0, 0, target_size.x, target_size.y, 0, 0, present_size.x, present_size.y,
                        GL_COLOR_BUFFER_BIT, target_size == present_size ? GL_NEAREST : GL_LINEAR);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      return;
    }
    glViewport(0, 0, present_size.x, present_size.y);
    glDisable(GL_BLEND);
    glUseProgram(present_program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, output.color);
    draw_fullscreen();
  }

  // Whether the window's framebuffer stores sRGB (it then encodes and blends
  // in linear light as the output texture does).
  static bool window_encodes_srgb() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint draw_buffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &draw_buffer);
    const GLenum attachment =
        draw_buffer == GL_FRONT || draw_buffer == GL_FRONT_LEFT ? GL_FRONT_LEFT : GL_BACK_LEFT;
    GLint encoding = GL_LINEAR;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING,
                                          &encoding);
    if (glGetError() != GL_NO_ERROR) encoding = GL_LINEAR;  // a driver that cannot tell
    return encoding == GL_SRGB;
  }

  void render(const Frame& frame) {
    stats = RenderStats{};
    if (frame.size.x <= 0 || frame.size.y <= 0) return;
    ensure_targets(frame.size);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const bool direct = target_size == present_size && window_encodes_srgb();
    picture = direct ? 0 : output.fbo;

    const std::vector<CameraPass> passes = plan(frame);
    const bool covered = !passes.empty() && passes.front().opaque;
    if (!covered) {
      // Black under whatever shows (only where nothing opaque covers it all).
      glBindFramebuffer(GL_FRAMEBUFFER, picture);
      glViewport(0, 0, target_size.x, target_size.y);
      glClearColor(0.0F, 0.0F, 0.0F, 1.0F);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    for (std::size_t i = 0; i < passes.size(); ++i) render_camera(frame, passes[i], i == 0 && covered);

    // The UI, blended in linear light into the sRGB picture.
    glBindFramebuffer(GL_FRAMEBUFFER, picture);
    glViewport(0, 0, target_size.x, target_size.y);
    glEnable(GL_FRAMEBUFFER_SRGB);
    draw_ui(frame);
    glDisable(GL_FRAMEBUFFER_SRGB);

    if (!direct) present();

    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
  }
};

Renderer::Renderer(OpaqueHdrFormat opaque_format) : impl_(std::make_unique<Impl>(opaque_format)) {}
Renderer::~Renderer() = default;

void Renderer::render(const Frame& frame) { impl_->render(frame); }
const Texture& Renderer::white_texture() const { return impl_->white; }
RenderStats Renderer::last_stats() const { return impl_->stats; }

}  // namespace engine::render
