#include "engine/render/renderer.hpp"

#include <algorithm>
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
  GLuint mesh_program = 0;
  struct {
    GLint model, normal_matrix, view_proj, base_color, has_base_texture, base_texture, metallic, roughness,
        reflectance, has_mr_texture, mr_texture, unlit, alpha_mode, alpha_cutoff, camera_position, light_count,
        light_position_range, light_radiance, ambient;
  } mu{};
  GLuint downsample_program = 0;
  GLint down_texel = -1, down_first = -1, down_threshold = -1;
  GLuint upsample_program = 0;
  GLint up_texel = -1;
  GLuint tonemap_program = 0;
  GLint tone_mode = -1, tone_dither = -1;
  GLuint present_program = 0;

  GLuint empty_vao = 0;
  GLuint quad_vao = 0, quad_vbo = 0, quad_ebo = 0;
  std::size_t quad_capacity = 0;

  Texture white;
  RenderTarget hdr, output;
  std::vector<RenderTarget> bloom_mips;
  glm::ivec2 target_size{0, 0};
  glm::ivec2 requested_size{0, 0};  // the window size the targets were made for
  glm::ivec2 present_size{0, 0};    // the window's viewport when presenting

  std::vector<Quad> quads;
  std::vector<float> quad_z;
  std::vector<std::uint32_t> order;
  std::vector<QuadVertex> vertices;
  RenderStats stats;
  bool warned_lights = false;

  Impl() {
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
  }

  ~Impl() {
    release_programs();
    hdr.destroy();
    output.destroy();
    for (auto& m : bloom_mips) m.destroy();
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

    mesh_program = detail::compile_program(detail::kMeshVertex, detail::kMeshFragment, "mesh");
    auto loc = [&](const char* name) { return glGetUniformLocation(mesh_program, name); };
    mu.model = loc("u_model");
    mu.normal_matrix = loc("u_normal_matrix");
    mu.view_proj = loc("u_view_proj");
    mu.base_color = loc("u_base_color");
    mu.has_base_texture = loc("u_has_base_texture");
    mu.base_texture = loc("u_base_texture");
    mu.metallic = loc("u_metallic");
    mu.roughness = loc("u_roughness");
    mu.reflectance = loc("u_reflectance");
    mu.has_mr_texture = loc("u_has_mr_texture");
    mu.mr_texture = loc("u_mr_texture");
    mu.unlit = loc("u_unlit");
    mu.alpha_mode = loc("u_alpha_mode");
    mu.alpha_cutoff = loc("u_alpha_cutoff");
    mu.camera_position = loc("u_camera_position");
    mu.light_count = loc("u_light_count");
    mu.light_position_range = loc("u_light_position_range");
    mu.light_radiance = loc("u_light_radiance");
    mu.ambient = loc("u_ambient");
    glUseProgram(mesh_program);
    glUniform1i(mu.base_texture, 0);
    glUniform1i(mu.mr_texture, 1);

    downsample_program =
        detail::compile_program(detail::kFullscreenVertex, detail::kBloomDownsampleFragment, "bloom downsample");
    down_texel = glGetUniformLocation(downsample_program, "u_texel");
    down_first = glGetUniformLocation(downsample_program, "u_first");
    down_threshold = glGetUniformLocation(downsample_program, "u_threshold");
    glUseProgram(downsample_program);
    glUniform1i(glGetUniformLocation(downsample_program, "u_source"), 0);

    upsample_program =
        detail::compile_program(detail::kFullscreenVertex, detail::kBloomUpsampleFragment, "bloom upsample");
    up_texel = glGetUniformLocation(upsample_program, "u_texel");
    glUseProgram(upsample_program);
    glUniform1i(glGetUniformLocation(upsample_program, "u_source"), 0);

    const std::string tonemap_source = detail::tonemap_fragment();
    tonemap_program = detail::compile_program(detail::kFullscreenVertex, tonemap_source.c_str(), "tonemap");
    tone_mode = glGetUniformLocation(tonemap_program, "u_mode");
    tone_dither = glGetUniformLocation(tonemap_program, "u_dither");
    glUseProgram(tonemap_program);
    glUniform1i(glGetUniformLocation(tonemap_program, "u_source"), 0);

    present_program = detail::compile_program(detail::kFullscreenVertex, detail::kPresentFragment, "present");
    glUseProgram(present_program);
    glUniform1i(glGetUniformLocation(present_program, "u_source"), 0);
    glUseProgram(0);
  }

  void release_programs() {
    for (GLuint* p : {&quad_program, &mesh_program, &downsample_program, &upsample_program, &tonemap_program,
                      &present_program}) {
      if (*p != 0) glDeleteProgram(*p);
      *p = 0;
    }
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

  void create_targets(glm::ivec2 size) {
    hdr.create(size, GL_RGBA16F, true, GL_LINEAR);
    output.create(size, GL_RGBA16F, false, GL_NEAREST);
    for (auto& m : bloom_mips) m.destroy();
    bloom_mips.clear();
    glm::vec2 mip = glm::vec2(size) / 2.0F;
    const float longest = std::max(mip.x, mip.y);
    if (longest > static_cast<float>(kMaxBloomDimension)) mip *= static_cast<float>(kMaxBloomDimension) / longest;
    glm::ivec2 m = glm::max(glm::ivec2(mip), glm::ivec2(1));
    for (int i = 0; i < kMaxBloomMips; ++i) {
      RenderTarget t;
      t.create(m, GL_RGBA16F, false, GL_LINEAR);
      bloom_mips.push_back(t);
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

  void draw_meshes(const Frame& frame, const Camera& camera, const glm::mat4& view, const glm::mat4& view_proj) {
    glUseProgram(mesh_program);
    glUniformMatrix4fv(mu.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj));
    const glm::vec3 cam_pos(camera.world[3]);
    glUniform3fv(mu.camera_position, 1, glm::value_ptr(cam_pos));

    int count = 0;
    glm::vec4 pos_range[detail::kMaxPointLights];
    glm::vec3 radiance[detail::kMaxPointLights];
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
    glUniform1i(mu.light_count, count);
    if (count > 0) {
      glUniform4fv(mu.light_position_range, count, glm::value_ptr(pos_range[0]));
      glUniform3fv(mu.light_radiance, count, glm::value_ptr(radiance[0]));
    }
    const Color ac = safe_color(frame.ambient.color);
    const float brightness = sanitized_power(frame.ambient.brightness);
    const glm::vec3 ambient = glm::max(glm::vec3(ac.r, ac.g, ac.b), glm::vec3(0.0F)) * (brightness * kExposure);
    glUniform3fv(mu.ambient, 1, glm::value_ptr(ambient));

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
    for (const MeshDraw* d : opaque) draw_mesh(*d);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const MeshDraw* d : blended) draw_mesh(*d);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
  }

  void draw_mesh(const MeshDraw& d) {
    const Material& m = *d.material;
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
    const bool has_base = m.base_color_texture != nullptr && m.base_color_texture->valid();
    glUniform1i(mu.has_base_texture, has_base ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, has_base ? m.base_color_texture->gl_name() : white.gl_name());
    const bool has_mr = m.metallic_roughness_texture != nullptr && m.metallic_roughness_texture->valid();
    glUniform1i(mu.has_mr_texture, has_mr ? 1 : 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, has_mr ? m.metallic_roughness_texture->gl_name() : white.gl_name());
    glActiveTexture(GL_TEXTURE0);
    glUniform1f(mu.metallic, std::isfinite(m.metallic) ? m.metallic : 0.0F);
    glUniform1f(mu.roughness, std::isfinite(m.perceptual_roughness) ? m.perceptual_roughness : 0.5F);
    glUniform1f(mu.reflectance, std::isfinite(m.reflectance) ? m.reflectance : 0.5F);
    glUniform1i(mu.unlit, m.unlit ? 1 : 0);
    glUniform1i(mu.alpha_mode, m.alpha_mode == AlphaMode::Opaque ? 0 : m.alpha_mode == AlphaMode::Mask ? 1 : 2);
    glUniform1f(mu.alpha_cutoff, m.alpha_cutoff);
    glBindVertexArray(d.mesh->vao());
    glDrawElements(GL_TRIANGLES, d.mesh->index_count(), GL_UNSIGNED_INT, nullptr);
    ++stats.draw_calls;
    ++stats.meshes;
    glBindVertexArray(0);
  }

  // --- post-processing ---

  void bloom(const BloomSettings& raw) {
    const BloomSettings s = sanitized(raw);
    if (!(s.intensity > 0.0F) || bloom_mips.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(downsample_program);
    const glm::vec4 threshold = bloom_threshold_params(s);
    glUniform4fv(down_threshold, 1, glm::value_ptr(threshold));
    for (std::size_t i = 0; i < bloom_mips.size(); ++i) {
      const RenderTarget& src = i == 0 ? hdr : bloom_mips[i - 1];
      const RenderTarget& dst = bloom_mips[i];
      glBindFramebuffer(GL_FRAMEBUFFER, dst.fbo);
      glViewport(0, 0, dst.size.x, dst.size.y);
      glUniform1i(down_first, i == 0 ? 1 : 0);
      glUniform2f(down_texel, 1.0F / static_cast<float>(src.size.x), 1.0F / static_cast<float>(src.size.y));
      glBindTexture(GL_TEXTURE_2D, src.color);
      draw_fullscreen();
    }
    glUseProgram(upsample_program);
    glEnable(GL_BLEND);
    if (s.composite_mode == BloomCompositeMode::Additive) {
      glBlendFuncSeparate(GL_CONSTANT_COLOR, GL_ONE, GL_ZERO, GL_ONE);
    } else {
      glBlendFuncSeparate(GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_COLOR, GL_ZERO, GL_ONE);
    }
    const float max_mip = static_cast<float>(bloom_mips.size() - 1);
    for (std::size_t i = bloom_mips.size(); i-- > 0;) {
      const RenderTarget& src = bloom_mips[i];
      const RenderTarget& dst = i == 0 ? hdr : bloom_mips[i - 1];
      const float f = bloom_blend_factor(s, static_cast<float>(i), max_mip);
      glBlendColor(f, f, f, f);
      glBindFramebuffer(GL_FRAMEBUFFER, dst.fbo);
      glViewport(0, 0, dst.size.x, dst.size.y);
      glUniform2f(up_texel, 1.0F / static_cast<float>(src.size.x), 1.0F / static_cast<float>(src.size.y));
      glBindTexture(GL_TEXTURE_2D, src.color);
      draw_fullscreen();
    }
    glDisable(GL_BLEND);
  }

  void render_camera(const Frame& frame, const Camera& camera) {
    ++stats.cameras;
    glBindFramebuffer(GL_FRAMEBUFFER, hdr.fbo);
    glViewport(0, 0, target_size.x, target_size.y);
    Color clear = kTransparent;
    if (camera.clear.mode == ClearMode::Default) clear = frame.clear_color;
    if (camera.clear.mode == ClearMode::Custom) clear = camera.clear.color;
    clear = safe_color(clear);
    const float a = std::clamp(clear.a, 0.0F, 1.0F);
    glDepthMask(GL_TRUE);
    glClearColor(clear.r * a, clear.g * a, clear.b * a, a);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const glm::mat4 view = camera.view_matrix();
    const glm::mat4 view_proj = camera.projection_matrix(glm::vec2(frame.size)) * view;
    if (camera.kind == CameraKind::Scene3d) {
      draw_meshes(frame, camera, view, view_proj);
    } else {
      draw_2d(frame, view_proj);
    }
    if (camera.hdr && camera.bloom) bloom(*camera.bloom);

    glBindFramebuffer(GL_FRAMEBUFFER, output.fbo);
    glViewport(0, 0, target_size.x, target_size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(tonemap_program);
    glUniform1i(tone_mode, camera.tonemapping == Tonemapping::Filmic ? 1 : 0);
    glUniform1i(tone_dither, camera.deband_dither ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, hdr.color);
    draw_fullscreen();
    glDisable(GL_BLEND);
  }

  void render(const Frame& frame) {
    stats = RenderStats{};
    if (frame.size.x <= 0 || frame.size.y <= 0) return;
    ensure_targets(frame.size);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    glBindFramebuffer(GL_FRAMEBUFFER, output.fbo);
    glViewport(0, 0, target_size.x, target_size.y);
    glClearColor(0.0F, 0.0F, 0.0F, 1.0F);
    glClear(GL_COLOR_BUFFER_BIT);

    std::vector<std::size_t> cams(frame.cameras.size());
    std::iota(cams.begin(), cams.end(), std::size_t{0});
    std::stable_sort(cams.begin(), cams.end(),
                     [&](std::size_t a, std::size_t b) { return frame.cameras[a].order < frame.cameras[b].order; });
    for (std::size_t i : cams) {
      if (frame.cameras[i].active) render_camera(frame, frame.cameras[i]);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, output.fbo);
    glViewport(0, 0, target_size.x, target_size.y);
    draw_ui(frame);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, present_size.x, present_size.y);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(present_program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, output.color);
    draw_fullscreen();

    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
  }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

void Renderer::render(const Frame& frame) { impl_->render(frame); }
const Texture& Renderer::white_texture() const { return impl_->white; }
RenderStats Renderer::last_stats() const { return impl_->stats; }

}  // namespace engine::render
