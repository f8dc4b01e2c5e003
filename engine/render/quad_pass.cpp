/*
 * Turns a frame's sprites, texts and UI items into a list of textured quads on the CPU, then
 * uploads and draws that list. draw_scene and draw_ui follow the same path: refill quads_, write
 * the drawing order to order_, set the GL state with begin, then call upload_and_draw, which
 * relies on that state. Both share the member vectors, which keep their memory between calls, so
 * each refill starts by clearing quads_. The caller binds the target framebuffer and sets the
 * viewport beforehand.
 */
#include "engine/render/quad_pass.hpp"

#include <algorithm>
#include <cstddef>
#include <numeric>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl_util.hpp"
#include "engine/render/pass_common.hpp"
#include "engine/render/shaders.hpp"

namespace engine::render::detail {

QuadPass::QuadPass() {
  program_ = compile_program(kQuadVertex, kQuadFragment, "quad");
  view_proj_ = glGetUniformLocation(program_, "u_view_proj");
  glUseProgram(program_);
  // Unit 0 matches the glActiveTexture call in upload_and_draw; glUniform1i acts on the program in
  // use, hence the bind around it.
  glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);
  glUseProgram(0);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The vertex array records this binding, so upload_and_draw reaches ebo_ later just by binding
  // vao_.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);
}

QuadPass::~QuadPass() {
  delete_program(program_);
  if (ebo_ != 0) glDeleteBuffers(1, &ebo_);
  if (vbo_ != 0) glDeleteBuffers(1, &vbo_);
  if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
}

// Corners: origin + (+-half.x) * ax + (+-half.y) * ay, in the order of Quad::v.
void QuadPass::fill_quad(Quad& q, GLuint texture, glm::vec3 origin, glm::vec3 ax, glm::vec3 ay, glm::vec2 uv_min,
                         glm::vec2 uv_max, Color c) {
  q.texture = texture;
  // ax and ay are already half extents: origin (10, 20) with ax (4, 0) and ay (0, 3) spans (6, 17)
  // to (14, 23).
  const glm::vec3 p[4] = {origin - ax - ay, origin + ax - ay, origin + ax + ay, origin - ax + ay};
  // Texture v runs down the image: the top corners take uv_min.y.
  const glm::vec2 uv[4] = {{uv_min.x, uv_max.y}, {uv_max.x, uv_max.y}, {uv_max.x, uv_min.y}, {uv_min.x, uv_min.y}};
  // All four corners get the same colour, which lets upload_and_draw judge a quad's opacity by
  // v[0] alone.
  for (int i = 0; i < 4; ++i) q.v[i] = Vertex{p[i].x, p[i].y, p[i].z, uv[i].x, uv[i].y, c.r, c.g, c.b, c.a};
}

void QuadPass::append_text(const Font& font, const TextLayout& layout, float size, Color color,
                           const glm::mat4& world, bool y_up, glm::vec2 block_offset) {
  const Color c = safe_color(color);
  // The axes are not normalised, so any scale in the world matrix also scales the glyphs and their
  // spacing.
  const glm::vec3 ax_unit = glm::vec3(world[0]);
  const glm::vec3 ay_unit = glm::vec3(world[1]);
  const glm::vec3 origin = glm::vec3(world[3]);
  for (const auto& g : layout.glyphs) {
    const Font::AtlasGlyph a = font.atlas_glyph(g.codepoint, size);
    if (a.texture == 0) continue;
    // Glyph centre in block space (pixels), then into the draw's space.
    const glm::vec2 centre = g.position + g.size * 0.5F + block_offset;
    // Layout y grows downwards: with y_up a glyph centre at (5, 8) moves to (5, -8).
    const glm::vec2 local = y_up ? glm::vec2(centre.x, -centre.y) : centre;
    Quad q;
    const glm::vec3 o = origin + ax_unit * local.x + ay_unit * local.y;
    const glm::vec3 ax = ax_unit * (g.size.x * 0.5F);
    // Quad::v goes bottom-left first: "down" is -y in world space, +y on screen.
    const glm::vec3 ay = ay_unit * (g.size.y * 0.5F) * (y_up ? 1.0F : -1.0F);
    fill_quad(q, a.texture, o, ax, ay, a.uv_min, a.uv_max, c);
    quads_.push_back(q);
    // Every glyph takes the z of its text's origin, so the stable sort keeps a text's glyphs in
    // layout order.
    quad_z_.push_back(origin.z);
  }
}

void QuadPass::upload_and_draw(const std::vector<std::uint32_t>& all, RenderStats& stats) {
  // A quad of no opacity draws nothing (the shader discards every fragment):
  // a faded-out overlay costs no fill.
  visible_.clear();
  for (const std::uint32_t i : all) {
    if (quads_[i].v[0].a > 0.0F) visible_.push_back(i);
  }
  const std::vector<std::uint32_t>& sequence = visible_;
  if (sequence.empty()) return;
  const std::size_t n = sequence.size();
  // The index pattern never depends on the quads, so it is rebuilt only on growth, at least
  // doubling: from capacity 3, four quads give 6 and twenty give 20.
  if (n > capacity_) {
    capacity_ = std::max<std::size_t>(n, capacity_ * 2);
    std::vector<std::uint32_t> indices(capacity_ * 6);
    for (std::size_t i = 0; i < capacity_; ++i) {
      const auto b = static_cast<std::uint32_t>(i * 4);
      // Two triangles share the diagonal b to b + 2; quad 1 gives 4, 5, 6 and 4, 6, 7.
      const std::uint32_t idx[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
      std::copy(idx, idx + 6, indices.begin() + static_cast<std::ptrdiff_t>(i * 6));
    }
    glBindVertexArray(vao_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
  }
  vertices_.resize(n * 4);
  // Copying in drawing order makes each run of quads one contiguous range of the index buffer.
  for (std::size_t i = 0; i < n; ++i) std::copy(quads_[sequence[i]].v, quads_[sequence[i]].v + 4, &vertices_[i * 4]);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Fresh storage first, so the driver need not wait for earlier draws that still read the old
  // contents.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), nullptr,
               GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                  vertices_.data());
  glActiveTexture(GL_TEXTURE0);
  std::size_t run_start = 0;
  // Only neighbours are merged, since blending depends on order: textures A, A, B, A take three
  // draws, the second starting at index 12, byte 48.
  while (run_start < n) {
    const GLuint tex = quads_[sequence[run_start]].texture;
    std::size_t run_end = run_start + 1;
    while (run_end < n && quads_[sequence[run_end]].texture == tex) ++run_end;
    glBindTexture(GL_TEXTURE_2D, tex);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((run_end - run_start) * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(run_start * 6 * sizeof(std::uint32_t)));
    ++stats.draw_calls;
    run_start = run_end;
  }
  stats.quads += static_cast<int>(n);
  glBindVertexArray(0);
}

void QuadPass::begin(const glm::mat4& view_proj) {
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  // A mirroring world matrix or a negative size reverses a quad's winding, and culling could then
  // drop it.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha adds up as coverage: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. Over a transparent
  // target the colour comes out premultiplied.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniformMatrix4fv(view_proj_, 1, GL_FALSE, glm::value_ptr(view_proj));
}

void QuadPass::draw_scene(const Frame& frame, const glm::mat4& view_proj, const Texture& white,
                          RenderStats& stats) {
  quads_.clear();
  quad_z_.clear();
  const GLuint white_name = white.gl_name();
  for (const auto& s : frame.sprites) {
    // A missing or invalid texture falls back to the white one, with a default size of one unit by
    // one.
    const Texture* tex = s.texture != nullptr && s.texture->valid() ? s.texture : nullptr;
    const glm::vec2 tex_size = tex != nullptr ? glm::vec2(tex->size()) : glm::vec2(1.0F);
    const PixelRect rect = s.rect.value_or(PixelRect{{0.0F, 0.0F}, tex_size});
    const glm::vec2 size = s.custom_size.value_or(tex != nullptr ? rect.size : glm::vec2(1.0F));
    // In a 64x32 texture, a rect at (16, 0) of size (16, 32) gives uv (0.25, 0) to (0.5, 1).
    glm::vec2 uv_min = rect.min / tex_size;
    glm::vec2 uv_max = (rect.min + rect.size) / tex_size;
    if (tex == nullptr) {
      uv_min = glm::vec2(0.0F);
      uv_max = glm::vec2(1.0F);
    }
    // Swapping uv mirrors the image while the corners stay in place.
    if (s.flip_x) std::swap(uv_min.x, uv_max.x);
    if (s.flip_y) std::swap(uv_min.y, uv_max.y);
    Quad q;
    fill_quad(q, tex != nullptr ? tex->gl_name() : white_name, glm::vec3(s.world[3]),
              glm::vec3(s.world[0]) * (size.x * 0.5F), glm::vec3(s.world[1]) * (size.y * 0.5F), uv_min, uv_max,
              safe_color(s.color));
    quads_.push_back(q);
    quad_z_.push_back(s.world[3].z);
  }
  for (const auto& t : frame.texts) {
    if (t.font == nullptr) continue;
    const TextLayout layout = t.font->layout(t.text, t.size, t.max_width, t.justify);
    // Half the block size is taken off, so the text is centred on its world position.
    append_text(*t.font, layout, t.size, t.color, t.world, true, -layout.size * 0.5F);
  }
  order_.resize(quads_.size());
  std::iota(order_.begin(), order_.end(), 0U);
  // Needs quad_z_ to run parallel to quads_. At equal z, sprites stay below texts because they
  // were appended first.
  std::stable_sort(order_.begin(), order_.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return quad_z_[a] < quad_z_[b]; });
  begin(view_proj);
  upload_and_draw(order_, stats);
}

void QuadPass::draw_ui(const Frame& frame, const Texture& white, RenderStats& stats) {
  if (frame.ui.empty()) return;
  quads_.clear();
  quad_z_.clear();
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
      quads_.push_back(quad);
    } else {
      const auto& t = std::get<UiText>(item);
      if (t.font == nullptr) continue;
      const TextLayout layout = t.font->layout(t.text, t.size, t.max_width, t.justify);
      // Identity axes keep one layout pixel equal to one screen pixel.
      glm::mat4 world(1.0F);
      world[3] = glm::vec4(t.position, 0.0F, 1.0F);
      append_text(*t.font, layout, t.size, t.color, world, false, glm::vec2(0.0F));
    }
  }
  order_.resize(quads_.size());
  // List order is the drawing order here, so quad_z_ is not read.
  std::iota(order_.begin(), order_.end(), 0U);
  const glm::vec2 size(frame.size);
  // Bottom is size.y and top is 0, which puts pixel (0, 0) in the upper-left corner; the quads' z
  // of 0 lies within the -1 to 1 range.
  begin(glm::ortho(0.0F, size.x, size.y, 0.0F, -1.0F, 1.0F));
  upload_and_draw(order_, stats);
}

}  // namespace engine::render::detail
