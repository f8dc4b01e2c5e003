#pragma once
// Triangle meshes: CPU data, the two generated shapes the game uses, and the
// GPU mesh made from them.
//
// `MeshData` holds positions, normals, UVs (one each per vertex; normals and UVs
// may be empty) and triangle indices (counter-clockwise front faces).
// `validate` throws std::invalid_argument when the arrays disagree or an index
// points past the vertices; `Mesh::from_data` validates, fills missing normals
// by averaging the face normals and missing UVs with zeros, then uploads.
//
// `make_icosphere(radius, subdivisions)`: a regular icosahedron whose every edge
// is split into subdivisions + 1 segments, with the vertices pushed onto the
// sphere: 10 (s+1)^2 + 2 vertices and 20 (s+1)^2 triangles. Normals point out;
// UVs are u = 0.5 + atan2(x, z) / 2pi, v = acos(y) / pi (v = 0 at the top).
// More than 65535 vertices (s > 79), or a radius that is not finite and
// positive, is refused with std::invalid_argument carrying a readable message.
//
// A Mesh cannot be changed once made: `serial` names its data (no two meshes
// made in one process share one, moves keep it), and it keeps a copy of its
// positions (to tell how far it moves on screen).
//
// `make_rectangle(width, height)`: a flat rectangle in the XY plane centred on
// the origin, facing +Z, its UVs covering it once upright and unmirrored as
// seen from +Z (u right, v down). Non-finite or negative sizes are refused.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine::render {

struct MeshData {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<std::uint32_t> indices;

  void validate() const;
};

inline constexpr std::uint32_t kMaxIcosphereVertices = 65535;

MeshData make_icosphere(float radius, std::uint32_t subdivisions);
MeshData make_rectangle(float width, float height);

// GPU copy of a mesh; create and destroy only with the GL context current. Move-only.
class Mesh {
 public:
  Mesh() = default;
  static Mesh from_data(const MeshData& data);
  ~Mesh();
  Mesh(Mesh&& other) noexcept;
  Mesh& operator=(Mesh&& other) noexcept;
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  std::uint32_t vao() const { return vao_; }
  std::int32_t index_count() const { return index_count_; }
  bool valid() const { return vao_ != 0; }
  std::uint64_t serial() const { return serial_; }
  const std::vector<glm::vec3>& positions() const { return positions_; }

 private:
  void release();
  std::uint32_t vao_ = 0;
  std::uint32_t vbo_ = 0;
  std::uint32_t ebo_ = 0;
  std::int32_t index_count_ = 0;
  std::uint64_t serial_ = 0;
  std::vector<glm::vec3> positions_;
};

}  // namespace engine::render
