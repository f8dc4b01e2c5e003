/*
 * Builds triangle meshes on the CPU and puts them into OpenGL buffers. make_icosphere and
 * make_rectangle produce complete MeshData; Mesh::from_data validates such data, fills in missing
 * normals and UVs, and uploads one interleaved vertex buffer plus an index buffer. The resulting
 * Mesh owns its GL names: moves hand them over and release deletes them, so uploading a mesh and
 * destroying a live one both need the GL context current.
 */
#include "engine/render/mesh.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>

#include "engine/render/serial.hpp"

namespace engine::render {

// Covers what from_data later indexes without bounds checks. Normals and UVs may be left out
// entirely, but a count that differs from the positions is rejected. An empty index list passes,
// while any index into a mesh without positions fails.
void MeshData::validate() const {
  const std::size_t n = positions.size();
  if (!normals.empty() && normals.size() != n) {
    throw std::invalid_argument("mesh has " + std::to_string(normals.size()) + " normals for " + std::to_string(n) +
                                " positions");
  }
  if (!uvs.empty() && uvs.size() != n) {
    throw std::invalid_argument("mesh has " + std::to_string(uvs.size()) + " UVs for " + std::to_string(n) +
                                " positions");
  }
  if (indices.size() % 3 != 0) throw std::invalid_argument("mesh index count is not a multiple of 3");
  for (std::uint32_t i : indices) {
    if (i >= n) {
      throw std::invalid_argument("mesh index " + std::to_string(i) + " past its " + std::to_string(n) + " vertices");
    }
  }
}

// Splits each face of an icosahedron into f * f triangles and pushes the points out to the sphere.
// subdivisions counts the points added inside each edge, so 0 gives the plain icosahedron.
MeshData make_icosphere(float radius, std::uint32_t subdivisions) {
  if (!std::isfinite(radius) || radius <= 0.0F) {
    throw std::invalid_argument("icosphere radius must be finite and positive");
  }
  const std::uint64_t f = static_cast<std::uint64_t>(subdivisions) + 1;
  // 12 corners, 30 edges with f - 1 inner points each and 20 faces with (f - 1)(f - 2) / 2 inner
  // points each add up to this. For subdivisions = 1, f is 2 and the sum is 12 + 30 + 0 = 42. It
  // holds only because faces share their corner and edge vertices.
  const std::uint64_t vertex_count = 10 * f * f + 2;
  if (vertex_count > kMaxIcosphereVertices) {
    throw std::invalid_argument("cannot build an icosphere of " + std::to_string(subdivisions) +
                                " subdivisions: it would have " + std::to_string(vertex_count) +
                                " vertices (at most " + std::to_string(kMaxIcosphereVertices) + ")");
  }
  // The golden ratio makes all the icosahedron's edges equally long. The corners are not unit
  // vectors; add_vertex normalizes them.
  const float t = (1.0F + std::sqrt(5.0F)) / 2.0F;
  const std::array<glm::vec3, 12> corners = {{{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                                              {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                                              {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}}};
  // Counter-clockwise seen from outside.
  const std::array<std::array<int, 3>, 20> faces = {{{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                                     {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                                     {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                                     {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}}};
  MeshData mesh;
  mesh.positions.reserve(vertex_count);
  auto add_vertex = [&](glm::vec3 p) {
    const glm::vec3 n = glm::normalize(p);
    mesh.positions.push_back(n * radius);
    mesh.normals.push_back(n);
    // Longitude around the Y axis: +Z maps to u = 0.5 and +X to 0.75.
    const float u = 0.5F + std::atan2(n.x, n.z) / (2.0F * std::numbers::pi_v<float>);
    // v runs from 0 at the +Y pole to 1 at the -Y pole. The clamp keeps a rounding error just past
    // 1 from making acos return NaN.
    const float v = std::acos(std::clamp(n.y, -1.0F, 1.0F)) / std::numbers::pi_v<float>;
    mesh.uvs.emplace_back(u, v);
    return static_cast<std::uint32_t>(mesh.positions.size() - 1);
  };
  std::array<std::uint32_t, 12> corner_ids{};
  for (std::size_t i = 0; i < corners.size(); ++i) corner_ids[i] = add_vertex(corners[i]);
  // Points already made on edges, shared across faces so that neighbours reuse one vertex instead
  // of adding a duplicate.
  std::map<std::tuple<int, int, std::uint64_t>, std::uint32_t> edge_points;
  const auto fi = static_cast<std::int64_t>(f);
  for (const auto& face : faces) {
    // Grid point (i, j): weight i on corner 1, j on corner 2, f - i - j on corner 0.
    auto point_id = [&](std::int64_t i, std::int64_t j) -> std::uint32_t {
      const std::int64_t k = fi - i - j;
      const std::array<std::int64_t, 3> w = {k, i, j};
      int zeros = 0;
      for (auto x : w) zeros += x == 0 ? 1 : 0;
      // Two zero weights mean the point is a corner, which already has a vertex; one zero means it
      // lies on an edge; none means it is inside the face.
      if (zeros == 2) {
        for (int c = 0; c < 3; ++c) {
          if (w[c] == fi) return corner_ids[face[c]];
        }
      }
      const glm::vec3 p = (static_cast<float>(k) * corners[face[0]] + static_cast<float>(i) * corners[face[1]] +
                           static_cast<float>(j) * corners[face[2]]) /
                          static_cast<float>(f);
      if (zeros == 1) {
        int a = -1, b = -1;
        std::int64_t wa = 0;
        for (int c = 0; c < 3; ++c) {
          if (w[c] == 0) continue;
          if (a < 0) {
            a = face[c];
            wa = w[c];
          } else {
            b = face[c];
          }
        }
        // Canonical key: lower corner first, steps counted from it.
        std::uint64_t steps_from_low = static_cast<std::uint64_t>(a < b ? fi - wa : wa);
        const auto key = std::make_tuple(std::min(a, b), std::max(a, b), steps_from_low);
        auto it = edge_points.find(key);
        if (it != edge_points.end()) return it->second;
        const std::uint32_t id = add_vertex(p);
        edge_points.emplace(key, id);
        return id;
      }
      return add_vertex(p);
    };
    // Interior points are unique to this face, so build the grid once per face.
    std::vector<std::vector<std::uint32_t>> grid(f + 1);
    for (std::int64_t i = 0; i <= fi; ++i) {
      grid[i].resize(static_cast<std::size_t>(fi - i + 1));
      for (std::int64_t j = 0; j <= fi - i; ++j) grid[i][j] = point_id(i, j);
    }
    // Each cell gives one triangle pointing the same way as the face and, except at the end of a
    // row, an inverted one filling the gap. Both keep the face's winding. For f = 2 that is 3 + 1
    // = 4 triangles.
    for (std::int64_t i = 0; i < fi; ++i) {
      for (std::int64_t j = 0; j < fi - i; ++j) {
        mesh.indices.insert(mesh.indices.end(), {grid[i][j], grid[i + 1][j], grid[i][j + 1]});
        if (j + 1 < fi - i) {
          mesh.indices.insert(mesh.indices.end(), {grid[i + 1][j], grid[i + 1][j + 1], grid[i][j + 1]});
        }
      }
    }
  }
  return mesh;
}

// The rectangle is centred on the origin in the XY plane and faces +Z, counter-clockwise from that
// side. A zero size is accepted and gives triangles without area.
MeshData make_rectangle(float width, float height) {
  if (!std::isfinite(width) || !std::isfinite(height) || width < 0.0F || height < 0.0F) {
    throw std::invalid_argument("rectangle size must be finite and not negative");
  }
  const float hw = width / 2.0F, hh = height / 2.0F;
  MeshData mesh;
  mesh.positions = {{-hw, -hh, 0.0F}, {hw, -hh, 0.0F}, {hw, hh, 0.0F}, {-hw, hh, 0.0F}};
  mesh.normals.assign(4, glm::vec3(0.0F, 0.0F, 1.0F));
  // v is 0 along the top edge (+Y) and 1 along the bottom.
  mesh.uvs = {{0.0F, 1.0F}, {1.0F, 1.0F}, {1.0F, 0.0F}, {0.0F, 0.0F}};
  mesh.indices = {0, 1, 2, 0, 2, 3};
  return mesh;
}

// Validation comes first because the normal computation uses the indices directly.
Mesh Mesh::from_data(const MeshData& data) {
  data.validate();
  const std::size_t n = data.positions.size();
  std::vector<glm::vec3> normals = data.normals;
  if (normals.empty()) {
    normals.assign(n, glm::vec3(0.0F));
    for (std::size_t t = 0; t + 2 < data.indices.size(); t += 3) {
      const auto a = data.indices[t], b = data.indices[t + 1], c = data.indices[t + 2];
      // The cross product is left unnormalized: its length is twice the triangle's area, so larger
      // triangles weigh more in the vertex normals they share.
      const glm::vec3 face = glm::cross(data.positions[b] - data.positions[a], data.positions[c] - data.positions[a]);
      normals[a] += face;
      normals[b] += face;
      normals[c] += face;
    }
    for (auto& nrm : normals) {
      const float len = glm::length(nrm);
      // A vertex with no triangle, or whose face normals cancel out, has no direction to
      // normalize; +Z avoids dividing by zero.
      nrm = len > 0.0F ? nrm / len : glm::vec3(0.0F, 0.0F, 1.0F);
    }
  }
  std::vector<float> interleaved;
  interleaved.reserve(n * 8);
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec3& p = data.positions[i];
    const glm::vec2 uv = data.uvs.empty() ? glm::vec2(0.0F) : data.uvs[i];
    interleaved.insert(interleaved.end(), {p.x, p.y, p.z, normals[i].x, normals[i].y, normals[i].z, uv.x, uv.y});
  }
  Mesh mesh;
  glGenVertexArrays(1, &mesh.vao_);
  glGenBuffers(1, &mesh.vbo_);
  glGenBuffers(1, &mesh.ebo_);
  // The vertex array must be bound before the index buffer and the attributes, since it records
  // both.
  glBindVertexArray(mesh.vao_);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ebo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  // Eight floats per vertex: position at 0, normal at 3, UV at 6. The attribute locations 0, 1 and
  // 2 and these offsets must match the order written into interleaved above.
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  // The vertex array is unbound first, so later buffer bindings cannot change its recorded index
  // buffer.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  mesh.index_count_ = static_cast<std::int32_t>(data.indices.size());
  mesh.serial_ = detail::next_serial();
  mesh.positions_ = data.positions;
  return mesh;
}

// Zeroing the names makes a second call harmless. A moved-from mesh has only zero names, so
// destroying it makes no GL calls.
void Mesh::release() {
  if (ebo_ != 0) glDeleteBuffers(1, &ebo_);
  if (vbo_ != 0) glDeleteBuffers(1, &vbo_);
  if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
  vao_ = vbo_ = ebo_ = 0;
  index_count_ = 0;
  serial_ = 0;
  positions_.clear();
}

Mesh::~Mesh() { release(); }

// The source is left with zero names, so its destructor cannot delete the buffers now owned here.
Mesh::Mesh(Mesh&& o) noexcept
    : vao_(std::exchange(o.vao_, 0)),
      vbo_(std::exchange(o.vbo_, 0)),
      ebo_(std::exchange(o.ebo_, 0)),
      index_count_(std::exchange(o.index_count_, 0)),
      serial_(std::exchange(o.serial_, 0)),
      positions_(std::exchange(o.positions_, {})) {}

Mesh& Mesh::operator=(Mesh&& o) noexcept {
  // Without this check, self-assignment would release the very buffers it is about to take over.
  // For another source, release runs first so the old GL objects are not leaked.
  if (this != &o) {
    release();
    vao_ = std::exchange(o.vao_, 0);
    vbo_ = std::exchange(o.vbo_, 0);
    ebo_ = std::exchange(o.ebo_, 0);
    index_count_ = std::exchange(o.index_count_, 0);
    serial_ = std::exchange(o.serial_, 0);
    positions_ = std::exchange(o.positions_, {});
  }
  return *this;
}

}  // namespace engine::render
