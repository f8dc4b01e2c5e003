// Generated meshes: icosphere and rectangle counts, radius, normals, UVs and
// winding; mesh validation.

#include <cmath>
#include <set>
#include <tuple>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/render/mesh.hpp"

namespace engine::render {
namespace {

// The radius is checked against the origin, so these assertions hold only while the sphere is
// generated centred there. The EXPECT checks report and carry on, but the two ASSERT size checks
// stop the test, because the loop below indexes normals and uvs by position.
TEST(IcosphereTest, CountsRadiusNormalsAndUvs) {
  struct Case {
    float radius;
    std::uint32_t subdivisions;
  };
  // The last case is the largest subdivision count the generator takes: 80 is refused in a later
  // test.
  for (const Case c : {Case{10.0F, 0}, Case{10.0F, 5}, Case{2.5F, 1}, Case{1.0F, 79}}) {
    SCOPED_TRACE(c.subdivisions);
    const MeshData m = make_icosphere(c.radius, c.subdivisions);
    // Each edge of the icosahedron is cut into f pieces. With 5 subdivisions f is 6, giving 10 *
    // 36 + 2 = 362 vertices and 20 * 36 = 720 triangles, or 2160 indices.
    const std::size_t f = c.subdivisions + 1;
    EXPECT_EQ(m.positions.size(), 10 * f * f + 2);
    EXPECT_EQ(m.indices.size(), 3 * 20 * f * f);
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    EXPECT_NO_THROW(m.validate());
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
      ASSERT_NEAR(glm::length(m.positions[i]), c.radius, c.radius * 1e-5F);
      // On a sphere around the origin the outward unit normal is the position divided by the
      // radius.
      ASSERT_NEAR(glm::length(m.normals[i] - m.positions[i] / c.radius), 0.0F, 1e-5F);
      ASSERT_GE(m.uvs[i].x, 0.0F);
      ASSERT_LE(m.uvs[i].x, 1.0F);
      ASSERT_GE(m.uvs[i].y, 0.0F);
      ASSERT_LE(m.uvs[i].y, 1.0F);
    }
  }
}

TEST(IcosphereTest, IsClosedWithOutwardFacingTrianglesAndNoDuplicateVertices) {
  const MeshData m = make_icosphere(10.0F, 5);
  std::set<std::tuple<long, long, long>> seen;
  // Rounding to thousandths makes copies that differ only by float error fall on the same key,
  // while true neighbours at this radius are far further apart.
  for (const auto& p : m.positions) {
    EXPECT_TRUE(seen.emplace(std::lround(p.x * 1000), std::lround(p.y * 1000), std::lround(p.z * 1000)).second)
        << "vertex shared by faces must not be duplicated";
  }
  // In a closed mesh with consistent winding each edge belongs to two triangles that run along it
  // in opposite directions. So no directed edge may appear twice, and the loop after this one
  // looks for the reverse of each.
  std::set<std::pair<std::uint32_t, std::uint32_t>> edges;
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    const auto a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
    const glm::vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    // The sum of the corners points from the origin through the triangle's middle, so a positive
    // dot product means the winding normal faces outwards.
    ASSERT_GT(glm::dot(n, m.positions[a] + m.positions[b] + m.positions[c]), 0.0F) << "triangle " << t / 3;
    for (auto e : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
      EXPECT_TRUE(edges.insert(e).second) << "directed edge used twice";
    }
  }
  for (const auto& [a, b] : edges) EXPECT_TRUE(edges.count({b, a})) << "open edge " << a << "-" << b;
  // The poles carry the ends of the v range.
  float min_v = 1.0F, max_v = 0.0F;
  for (const auto& uv : m.uvs) {
    min_v = std::min(min_v, uv.y);
    max_v = std::max(max_v, uv.y);
  }
  EXPECT_LT(min_v, 0.2F);
  EXPECT_GT(max_v, 0.8F);
}

TEST(IcosphereTest, RefusesTooManySubdivisionsAndBadRadii) {
  try {
    (void)make_icosphere(10.0F, 80);
    FAIL() << "80 subdivisions give 65612 vertices";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("80 subdivisions"), std::string::npos) << e.what();
  }
  // Here 10 * f * f + 2 would overflow even 64 bits, so a limit check on a wrapped product could
  // let it pass.
  EXPECT_THROW((void)make_icosphere(10.0F, 4000000000U), std::invalid_argument);
  EXPECT_THROW((void)make_icosphere(0.0F, 1), std::invalid_argument);
  // NaN compares false with everything, so a plain "radius <= 0" test would not catch it.
  EXPECT_THROW((void)make_icosphere(std::nanf(""), 1), std::invalid_argument);
}

TEST(RectangleTest, FacesPlusZWithUprightUnmirroredUvs) {
  const MeshData m = make_rectangle(375.0F, 200.0F);
  ASSERT_EQ(m.positions.size(), 4U);
  ASSERT_EQ(m.indices.size(), 6U);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(std::abs(m.positions[i].x), 187.5F);
    EXPECT_EQ(std::abs(m.positions[i].y), 100.0F);
    EXPECT_EQ(m.positions[i].z, 0.0F);
    EXPECT_EQ(m.normals[i], glm::vec3(0.0F, 0.0F, 1.0F));
    // Seen from +Z: u grows to the right, v grows downwards (image rows from the top).
    EXPECT_EQ(m.uvs[i].x, m.positions[i].x > 0 ? 1.0F : 0.0F);
    EXPECT_EQ(m.uvs[i].y, m.positions[i].y > 0 ? 0.0F : 1.0F);
  }
  for (std::size_t t = 0; t < 6; t += 3) {
    const glm::vec3 n = glm::cross(m.positions[m.indices[t + 1]] - m.positions[m.indices[t]],
                                   m.positions[m.indices[t + 2]] - m.positions[m.indices[t]]);
    EXPECT_GT(n.z, 0.0F) << "counter-clockwise seen from +Z";
  }
  EXPECT_THROW((void)make_rectangle(-1.0F, 1.0F), std::invalid_argument);
}

TEST(MeshDataTest, ValidateRejectsInconsistentArrays) {
  MeshData m = make_rectangle(1.0F, 1.0F);
  // Three indices are added so that the count stays a multiple of three; index 7 in a mesh of four
  // vertices is then the only fault.
  m.indices.push_back(7);
  m.indices.push_back(0);
  m.indices.push_back(1);
  EXPECT_THROW(m.validate(), std::invalid_argument);
  m = make_rectangle(1.0F, 1.0F);
  m.normals.pop_back();
  EXPECT_THROW(m.validate(), std::invalid_argument);
  m = make_rectangle(1.0F, 1.0F);
  // Five indices no longer make whole triangles.
  m.indices.pop_back();
  EXPECT_THROW(m.validate(), std::invalid_argument);
}

}  // namespace
}  // namespace engine::render
