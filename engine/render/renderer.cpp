#include "engine/render/renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <glm/common.hpp>
#include <spdlog/spdlog.h>

#include "engine/render/bloom_pass.hpp"
#include "engine/render/gl_util.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_pass.hpp"
#include "engine/render/pass_common.hpp"
#include "engine/render/present_pass.hpp"
#include "engine/render/quad_pass.hpp"
#include "engine/render/still_scene.hpp"
#include "engine/render/tonemap.hpp"
#include "engine/render/tonemap_pass.hpp"

namespace engine::render {
namespace {

using detail::RenderTarget;

int required_gl_version() {
  const int version = epoxy_gl_version();
  if (version < 33) {
    throw std::runtime_error("the renderer needs OpenGL 3.3 core; the current context is version " +
                             std::to_string(version / 10) + "." + std::to_string(version % 10));
  }
  return version;
}

// Mesa's llvmpipe and softpipe, and other rasterisers that run on the CPU.
bool software_rasteriser() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string renderer = name != nullptr ? name : "";
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
    if (renderer.find(software) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

// The frame: which cameras show, the targets they draw into, and the order of
// the passes (one file each: mesh_pass, quad_pass, bloom_pass, tonemap_pass,
// present_pass).
struct Renderer::Impl {
  int gl_version = required_gl_version();
  bool software = software_rasteriser();
  detail::FullscreenTriangle triangle;
  detail::MeshPass mesh_pass;
  detail::QuadPass quad_pass;
  detail::BloomPass bloom_pass;
  detail::TonemapPass tonemap_pass;
  detail::PresentPass present_pass;
  Texture white = Texture::from_image(ImageData::filled(1, 1, {255, 255, 255, 255}), {});

  // HDR images: RGBA16F for cameras drawn over others; for a camera that
  // clears to an opaque colour (alpha stays 1) the cheaper of RGBA16F and
  // R11G11B10F (no alpha, a third of the precision, all of the range, half the
  // bytes): see OpaqueHdrFormat. One depth buffer serves both. The output
  // holds the tonemapped picture, sRGB-encoded as the screen is.
  GLenum opaque_format = GL_RGBA16F;
  // A second RGBA16F image (`hdr_second`) serves a camera tonemapped in one
  // pass with the one under it when that one has no opaque image of its own.
  RenderTarget hdr_alpha, hdr_opaque, hdr_second, output;
  bool second_refused = false;  // the driver refused hdr_second at this size
  // Where this frame's picture is put together: the window itself when it
  // stores sRGB and needs no scaling (no copy to make), else `output`.
  GLuint picture = 0;
  GLuint depth = 0;
  glm::ivec2 target_size{0, 0};
  glm::ivec2 requested_size{0, 0};  // the window size the targets were made for
  glm::ivec2 present_size{0, 0};    // the window's viewport when presenting

  // What each HDR image holds: the scene a 3-D camera drew into it, kept for
  // later frames that would draw it the same (see still_scene.hpp), and a
  // count of its drawings. A bloom result remembers the drawing it blurred, so
  // a kept image keeps its blur too.
  struct Held {
    detail::StillScene scene;
    std::uint64_t drawing = 0;
  };
  Held held[3];
  struct Blurred {
    const RenderTarget* image = nullptr;
    std::uint64_t drawing = 0;
    BloomSettings settings;
  };
  std::optional<Blurred> blurred[2];  // per bloom result

  RenderStats stats;

  Impl(OpaqueHdrFormat format, BloomSmallLevels small_levels, BloomFirstFilter first_filter)
      : bloom_pass(small_levels == BloomSmallLevels::Cpu || (small_levels == BloomSmallLevels::Auto && software),
                   first_filter == BloomFirstFilter::Box || (first_filter == BloomFirstFilter::Auto && software)) {
    if (format == OpaqueHdrFormat::Auto) format = software ? OpaqueHdrFormat::Rgba16f : OpaqueHdrFormat::R11g11b10f;
    opaque_format = format == OpaqueHdrFormat::R11g11b10f ? GL_R11F_G11F_B10F : GL_RGBA16F;
  }

  ~Impl() { destroy_targets(); }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // --- targets ---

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

  static glm::ivec2 max_viewport() {
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    return {viewport[0], viewport[1]};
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

  void destroy_targets() {
    forget_held();
    hdr_alpha.destroy();
    hdr_opaque.destroy();
    hdr_second.destroy();
    output.destroy();
    bloom_pass.destroy_targets();
    if (depth != 0) glDeleteRenderbuffers(1, &depth);
    depth = 0;
  }

  // The formats: RGBA16F where alpha is needed, the opaque format for opaque
  // images, and 8-bit sRGB for the picture, as the screen stores it.
  void create_targets(glm::ivec2 size) {
    destroy_targets();
    second_refused = false;
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    try {
      hdr_alpha.create(size, GL_RGBA16F, depth, GL_LINEAR);
      if (opaque_format != GL_RGBA16F) hdr_opaque.create(size, opaque_format, depth, GL_LINEAR);
      output.create(size, GL_SRGB8_ALPHA8, 0, GL_LINEAR);
      bloom_pass.create_targets(size);
    } catch (...) {
      destroy_targets();
      throw;
    }
    target_size = size;
  }

  Held& held_by(const RenderTarget& image) { return held[&image == &hdr_alpha ? 0 : &image == &hdr_opaque ? 1 : 2]; }

  void forget_held() {
    for (Held& h : held) {
      h.scene.forget();
      ++h.drawing;
    }
    blurred[0].reset();
    blurred[1].reset();
  }

  // --- cameras ---

  // The clear colour a camera's image starts from (premultiplied; transparent
  // for a camera that does not clear).
  static Color start_color(const Frame& frame, const Camera& camera) {
    Color clear = kTransparent;
    if (camera.clear.mode == ClearMode::Default) clear = frame.clear_color;
    if (camera.clear.mode == ClearMode::Custom) clear = camera.clear.color;
    clear = detail::safe_color(clear);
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

  // The HDR image of a camera tonemapped alone or under another.
  const RenderTarget& first_image(const CameraPass& pass) const {
    return pass.opaque && hdr_opaque.fbo != 0 ? hdr_opaque : hdr_alpha;
  }

  // The HDR image of the camera over it: the RGBA16F one when the first took
  // the opaque image, else a second RGBA16F image made when first needed;
  // null when the driver refuses that.
  const RenderTarget* second_image(const RenderTarget& first) {
    if (&first != &hdr_alpha) return &hdr_alpha;
    if (hdr_second.fbo == 0) {
      if (second_refused) return nullptr;
      try {
        hdr_second.create(target_size, GL_RGBA16F, depth, GL_LINEAR);
      } catch (const std::runtime_error& e) {
        spdlog::warn("renderer: {}; cameras are tonemapped one by one", e.what());
        second_refused = true;
        return nullptr;
      }
    }
    return &hdr_second;
  }

  // Draws a camera into its HDR image: a layer for the tonemap pass (its bloom
  // comes from `bloom`). A 3-D camera whose image still shows its scene is
  // not drawn again.
  detail::TonemapPass::Layer draw_camera(const Frame& frame, const CameraPass& pass, const RenderTarget& image) {
    const Camera& camera = *pass.camera;
    detail::TonemapPass::Layer layer;
    layer.camera = &camera;
    layer.image = image.color;
    ++stats.cameras;
    const Color clear = start_color(frame, camera);
    const glm::mat4 view = camera.view_matrix();
    const glm::mat4 view_proj = camera.projection_matrix(glm::vec2(frame.size)) * view;
    Held& held_image = held_by(image);
    if (camera.kind == CameraKind::Scene3d && held_image.scene.shows(frame, view_proj, clear, target_size)) {
      ++stats.cameras_kept;
      return layer;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, image.fbo);
    glViewport(0, 0, target_size.x, target_size.y);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    // 2-D cameras do not use depth.
    glClear(GL_COLOR_BUFFER_BIT | (camera.kind == CameraKind::Scene3d ? GL_DEPTH_BUFFER_BIT : 0));
    ++held_image.drawing;
    if (camera.kind == CameraKind::Scene3d) {
      mesh_pass.draw(frame, camera, view, view_proj, white, stats);
      held_image.scene.drawn(frame, view_proj, clear, target_size);
    } else {
      held_image.scene.forget();
      quad_pass.draw_scene(frame, view_proj, white, stats);
    }
    return layer;
  }

  // Blooms the layers whose cameras ask for it (two of them in the same
  // passes), layer i into the bloom pass's result i; a result that already
  // holds the blur of the same drawing of the image stays.
  void bloom(detail::TonemapPass::Layer* layers, const RenderTarget* const* images, int count) {
    detail::BloomPass::Job jobs[2];
    int n = 0;
    for (int i = 0; i < count; ++i) {
      if (!has_bloom(*layers[i].camera)) continue;
      const detail::BloomPass::Job job{sanitized(*layers[i].camera->bloom), images[i], i};
      detail::TonemapPass::Layer& layer = layers[i];
      layer.bloom_weight = bloom_pass.weight(job.settings);
      layer.bloom = bloom_pass.result(i);
      layer.bloom_mode = job.settings.composite_mode;
      const std::uint64_t drawing = held_by(*images[i]).drawing;
      const std::optional<Blurred>& done = blurred[i];
      if (done && done->image == images[i] && done->drawing == drawing && done->settings == job.settings) continue;
      jobs[n++] = job;
      blurred[i] = Blurred{images[i], drawing, job.settings};
    }
    if (n == 0) return;
    bloom_pass.run(jobs, n, triangle, stats);
  }

  // Tonemaps one or two layers into the picture: covering it outright when
  // the first is the opaque camera that starts the frame, else composited
  // over what is there.
  void tonemap(const detail::TonemapPass::Layer* layers, int count, bool covers_picture) {
    glBindFramebuffer(GL_FRAMEBUFFER, picture);
    glViewport(0, 0, target_size.x, target_size.y);
    if (!tonemap_pass.draw(layers, count, target_size, covers_picture, triangle, stats) && covers_picture) {
      glClearColor(0.0F, 0.0F, 0.0F, 1.0F);
      glClear(GL_COLOR_BUFFER_BIT);
    }
  }

  // The cameras in order, two at a time where they can share a tonemap pass
  // (laying the second over the first in the shader is the same as blending
  // its tonemapped image over the first's). A camera that shows one colour
  // takes no pass at all.
  void render_cameras(const Frame& frame, const std::vector<CameraPass>& passes, bool covered) {
    std::size_t i = 0;
    while (i < passes.size()) {
      const bool covers = i == 0 && covered;
      if (passes[i].opaque && !draws_anything(frame, *passes[i].camera)) {
        show_single_colour(frame, *passes[i].camera);
        ++i;
        continue;
      }
      detail::TonemapPass::Layer layers[2];
      const RenderTarget& first = first_image(passes[i]);
      layers[0] = draw_camera(frame, passes[i], first);
      const RenderTarget* second = i + 1 < passes.size() ? second_image(first) : nullptr;
      if (second == nullptr) {
        const RenderTarget* images[1] = {&first};
        bloom(layers, images, 1);
        tonemap(layers, 1, covers);
        ++i;
        continue;
      }
      layers[1] = draw_camera(frame, passes[i + 1], *second);
      const RenderTarget* images[2] = {&first, second};
      bloom(layers, images, 2);
      tonemap(layers, 2, covers);
      i += 2;
    }
  }

  // A camera that clears to an opaque colour and draws nothing shows that one
  // colour everywhere: its bloom and tonemapping are worked out here, and the
  // picture (which it covers: an opaque camera comes first) is cleared to the
  // result, with no image, blur or full-screen pass. The blur of an even
  // colour is its prefiltered colour, kept by every level and summed with the
  // levels' weights when additive.
  void show_single_colour(const Frame& frame, const Camera& camera) {
    ++stats.cameras;
    const Color clear = start_color(frame, camera);
    glm::vec3 c(clear.r, clear.g, clear.b);
    if (has_bloom(camera)) {
      const BloomSettings s = sanitized(*camera.bloom);
      const glm::vec3 blur = bloom_prefilter(s, c) * bloom_pass.level_sum(s);
      const float w = bloom_pass.weight(s);
      c = s.composite_mode == BloomCompositeMode::Additive ? c + blur * w : c * (1.0F - w) + blur * w;
    }
    const glm::vec3 shown = render::tonemap(camera.tonemapping, c);
    glBindFramebuffer(GL_FRAMEBUFFER, picture);
    glViewport(0, 0, target_size.x, target_size.y);
    glDisable(GL_FRAMEBUFFER_SRGB);  // the colour is encoded here
    glClearColor(srgb_encode(shown.r), srgb_encode(shown.g), srgb_encode(shown.b), 1.0F);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  static float srgb_encode(float c) {
    return c <= 0.0031308F ? c * 12.92F : 1.055F * std::pow(c, 1.0F / 2.4F) - 0.055F;
  }

  void render(const Frame& frame) {
    stats = RenderStats{};
    if (frame.size.x <= 0 || frame.size.y <= 0) return;
    ensure_targets(frame.size);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const bool direct = target_size == present_size && detail::PresentPass::window_encodes_srgb();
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
    render_cameras(frame, passes, covered);

    // The UI, blended in linear light into the sRGB picture.
    glBindFramebuffer(GL_FRAMEBUFFER, picture);
    glViewport(0, 0, target_size.x, target_size.y);
    glEnable(GL_FRAMEBUFFER_SRGB);
    quad_pass.draw_ui(frame, white, stats);
    glDisable(GL_FRAMEBUFFER_SRGB);

    if (!direct) present_pass.present(output, present_size, triangle, stats);

    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
  }
};


Renderer::Renderer(OpaqueHdrFormat opaque_format, BloomSmallLevels small_bloom_levels,
                   BloomFirstFilter first_bloom_filter)
    : impl_(std::make_unique<Impl>(opaque_format, small_bloom_levels, first_bloom_filter)) {}
Renderer::~Renderer() = default;

void Renderer::render(const Frame& frame) { impl_->render(frame); }
const Texture& Renderer::white_texture() const { return impl_->white; }
RenderStats Renderer::last_stats() const { return impl_->stats; }

}  // namespace engine::render
