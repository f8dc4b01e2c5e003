// The pieces of a background scene: star colour, materials, meshes, the
// planet's spin and the star's flare.

#include <cmath>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/render/color.hpp"
#include "engine/render/light.hpp"
#include "src/background/animation.hpp"
#include "src/background/scene.hpp"

namespace zephyrion::background {
namespace {

namespace render = engine::render;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Each channel is 1 + draw * brightness * bloom and alpha is fixed at 2. In the first row red is 1
// + 0.5 * 10 * 1 = 6 and green is 1 + 0.25 * 10 * 1 = 3.5.
TEST(StarColorTest, WhitePlusTheDrawsTimesBrightnessAndBloom) {
  struct Case {
    float r, g, b, brightness, bloom;
    glm::vec4 expected;
  };
  const std::vector<Case> cases{
      {0.5f, 0.25f, 0.0f, 10.0f, 1.0f, {6.0f, 3.5f, 1.0f, 2.0f}},
      {0.999f, 0.999f, 0.999f, 10.0f, 1.0f, {10.99f, 10.99f, 10.99f, 2.0f}},  // below 11
      {0.7f, 0.3f, 0.9f, 10.0f, 0.0f, {1.0f, 1.0f, 1.0f, 2.0f}},              // bloom off
      {0.5f, 0.5f, 0.5f, 10.0f, 0.5f, {3.5f, 3.5f, 3.5f, 2.0f}},
      {0.7f, 0.3f, 0.9f, 10.0f, kNaN, {1.0f, 1.0f, 1.0f, 2.0f}},  // a damaged option counts as 0
      {0.1f, 0.0f, 0.0f, 10.0f, kInf, {1.0f + 0.1f * 10.0f * zephyrion_interface::game::kMaxBloomIntensity, 1.0f,
                                        1.0f, 2.0f}},
  };
  for (const Case& c : cases) {
    const glm::vec4 got = star_color(c.r, c.g, c.b, c.brightness, c.bloom);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-4f) << "bloom " << c.bloom << " channel " << i;
    // The last row is the sharp case: its green and blue draws are 0, and 0 times infinity is NaN.
    // Bloom must be capped before it is multiplied for those channels to come out as 1.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isfinite(got[i]));
  }
}

TEST(SceneMaterialsTest, EachPartHasItsColourBlendingAndLighting) {
  const auto star = star_material({6.0f, 3.5f, 1.0f, 2.0f});
  // Components above 1 must pass through unclamped, as they carry the extra brightness.
  EXPECT_EQ(star.base_color, render::Color::srgb(6.0f, 3.5f, 1.0f, 2.0f)) << "sRGB components, alpha kept";
  EXPECT_FALSE(star.unlit);
  EXPECT_EQ(star.alpha_mode, render::AlphaMode::Opaque);

  const auto light = star_light({6.0f, 3.5f, 1.0f, 2.0f}, 1e8f, 1e4f);
  EXPECT_EQ(light.color, star.base_color) << "the light shares the star's colour";
  EXPECT_EQ(light.intensity, 1e8f);
  EXPECT_EQ(light.range, 1e4f);
  EXPECT_EQ(light.radius, 0.0f);
  // A power that is not a number turns the light off, while an infinite one is cut to the largest
  // power allowed, so neither reaches the renderer.
  EXPECT_EQ(star_light({1, 1, 1, 2}, kNaN, 1.0f).intensity, 0.0f);
  EXPECT_EQ(star_light({1, 1, 1, 2}, kInf, 1.0f).intensity, render::kMaxLightPower);

  const auto with_image = backdrop_material(0.06f, {});
  EXPECT_EQ(with_image.base_color, render::Color::linear(1.0f, 1.0f, 1.0f, 0.06f));
  EXPECT_EQ(with_image.alpha_mode, render::AlphaMode::Blend);
  EXPECT_TRUE(with_image.unlit);

  const auto black = backdrop_fallback_material();
  EXPECT_EQ(black.base_color, render::kBlack);
  EXPECT_EQ(black.alpha_mode, render::AlphaMode::Opaque);
  EXPECT_TRUE(black.unlit);
  EXPECT_TRUE(black.base_color_texture.is_null());

  const auto planet = planet_sphere_material();
  EXPECT_EQ(planet.base_color, render::kWhite);
  EXPECT_FALSE(planet.unlit);
  EXPECT_EQ(planet.alpha_mode, render::AlphaMode::Opaque);
  // The four materials differ in colour, blending and lighting but must agree on these surface
  // values.
  for (const auto* m : {&star, &with_image, &black, &planet}) {
    EXPECT_EQ(m->perceptual_roughness, 0.5f);
    EXPECT_EQ(m->metallic, 0.0f);
    EXPECT_EQ(m->reflectance, 0.5f);
    EXPECT_FALSE(m->double_sided);
  }
}

// Checks the counts at 0, 1 and 5 subdivisions. With none it is the plain icosahedron: 12 vertices
// and 20 triangles, hence 60 indices.
TEST(SceneMeshesTest, IcospheresHaveTheirCountsAndRadius) {
  for (std::uint64_t s : {0u, 1u, 5u}) {
    const render::MeshData sphere = build_icosphere(10.0f, s);
    // Each edge is cut into s + 1 parts, so each of the 20 faces becomes (s + 1)^2 triangles. For
    // s = 5 that is 36 a face, 720 in all and 2160 indices, with vertices shared between
    // neighbours.
    const std::size_t n = (s + 1) * (s + 1);
    EXPECT_EQ(sphere.positions.size(), 10 * n + 2) << s;
    EXPECT_EQ(sphere.indices.size(), 3 * 20 * n) << s;
    EXPECT_EQ(sphere.normals.size(), sphere.positions.size());
    EXPECT_EQ(sphere.uvs.size(), sphere.positions.size());
    for (std::size_t i = 0; i < sphere.positions.size(); ++i) {
      ASSERT_NEAR(glm::length(sphere.positions[i]), 10.0f, 1e-4f);
      // The sphere is centred on the origin, so a vertex position is also the outward direction
      // there, and a positive dot product means the normal points the same way.
      ASSERT_GT(glm::dot(sphere.normals[i], sphere.positions[i]), 0.0f) << "normals point out";
    }
  }
  EXPECT_THROW(build_icosphere(10.0f, 1000), std::invalid_argument);
  // The low 32 bits of 2^40 are all zero. Were the count narrowed before the check, it would pass
  // as 0 and give a plain icosahedron instead of an error.
  EXPECT_THROW(build_icosphere(10.0f, std::uint64_t{1} << 40), std::invalid_argument) << "past 32 bits";
  EXPECT_THROW(build_icosphere(-1.0f, 5), std::invalid_argument);
}

TEST(SceneMeshesTest, TheBackdropRectangleFacesPlusZWithItsImageUpright) {
  const render::MeshData rect = render::make_rectangle(375.0f, 375.0f);
  ASSERT_EQ(rect.positions.size(), rect.uvs.size());
  // Two triangles of three corners each.
  ASSERT_EQ(rect.indices.size(), 6u);
  for (std::size_t i = 0; i < rect.positions.size(); ++i) {
    const glm::vec3 p = rect.positions[i];
    EXPECT_EQ(std::abs(p.x), 187.5f);
    EXPECT_EQ(std::abs(p.y), 187.5f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(rect.normals[i], glm::vec3(0.0f, 0.0f, 1.0f));
    // Seen from +Z, x grows to the right and y upwards: the image's left edge
    // (u 0) on the left and its top row (v 0) at the top.
    EXPECT_EQ(rect.uvs[i].x, p.x < 0.0f ? 0.0f : 1.0f) << "unmirrored";
    EXPECT_EQ(rect.uvs[i].y, p.y > 0.0f ? 0.0f : 1.0f) << "upright";
  }
  for (std::size_t t = 0; t < rect.indices.size(); t += 3) {
    const glm::vec3 a = rect.positions[rect.indices[t]], b = rect.positions[rect.indices[t + 1]],
                    c = rect.positions[rect.indices[t + 2]];
    // The z of this cross product is positive when the corners run counter-clockwise. For (0,0),
    // (1,0), (1,1) it is 1 * 1 - 0 * 1 = 1, and swapping the last two corners gives -1.
    EXPECT_GT(glm::cross(b - a, c - a).z, 0.0f) << "counter-clockwise seen from +Z";
  }
}

TEST(PlanetSpinTest, TurnsAboutItsOwnYAxisByRateTimesFrameTime) {
  engine::transform::Transform t{{8.0f, -8.0f, 30.0f}};
  // Three different factors, so that a turn which disturbed or mixed the scale would show.
  t.scale = {2.0f, 3.0f, 4.0f};
  rotate_planet(t, 0.05f, 0.0f);
  EXPECT_EQ(t.rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) << "no time, no turn";

  rotate_planet(t, 0.5f, 1.0f);  // 0.5 rad
  // A turn by an angle a about Y is the quaternion (cos(a/2), 0, sin(a/2), 0), so 0.5 rad shows up
  // as 0.25 in both terms.
  EXPECT_NEAR(t.rotation.w, std::cos(0.25f), 1e-6f);
  EXPECT_NEAR(t.rotation.y, std::sin(0.25f), 1e-6f);
  EXPECT_EQ(t.rotation.x, 0.0f);
  EXPECT_EQ(t.rotation.z, 0.0f);
  EXPECT_EQ(t.translation, glm::vec3(8.0f, -8.0f, 30.0f));
  EXPECT_EQ(t.scale, glm::vec3(2.0f, 3.0f, 4.0f));

  // A planet tipped 90 degrees about X has its own Y along world Z: the turn
  // applies in its own frame, so its Y axis stays where it is and its X axis
  // swings round that axis.
  engine::transform::Transform tipped;
  tipped.rotation = glm::angleAxis(glm::half_pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f));
  // The order of multiplication decides this case. Applied in the world's frame instead, the
  // quarter turn would carry the planet's own Y from world Z to world X, and the first distance
  // below would be far from 0.
  rotate_planet(tipped, glm::half_pi<float>(), 1.0f);
  const glm::vec3 own_y = tipped.rotation * glm::vec3(0.0f, 1.0f, 0.0f);
  const glm::vec3 own_x = tipped.rotation * glm::vec3(1.0f, 0.0f, 0.0f);
  EXPECT_NEAR(glm::distance(own_y, glm::vec3(0.0f, 0.0f, 1.0f)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(own_x, glm::vec3(0.0f, 1.0f, 0.0f)), 0.0f, 1e-5f);
}

TEST(PlanetSpinTest, AFullTurnAtTheFastestRateTakesAboutTwoMinutes) {
  engine::transform::Transform t;
  const float dt = 1.0f / 60.0f;
  // 2 * pi / 0.05 is about 125.66 s, or 7540 frames at 60 a second. Rounding to whole frames
  // misses a full turn by under 0.001 rad, well inside the tolerance.
  const int frames = static_cast<int>(std::round(2.0f * glm::pi<float>() / 0.05f / dt));  // 125.7 s
  for (int i = 0; i < frames; ++i) rotate_planet(t, 0.05f, dt);
  const glm::vec3 x = t.rotation * glm::vec3(1.0f, 0.0f, 0.0f);
  EXPECT_NEAR(glm::distance(x, glm::vec3(1.0f, 0.0f, 0.0f)), 0.0f, 2e-3f);
  // A full turn brings the quaternion to w = -1, not 1, because it holds half the angle. Both
  // signs mean the same orientation, hence the absolute value.
  EXPECT_NEAR(std::abs(t.rotation.w), 1.0f, 1e-3f) << "back where it started";
}

// The factor for one frame is 65 * dt, so the power holds steady at exactly 65 frames a second. At
// 60 it grows by 65/60, about 1.083 a frame, and at 144 it falls to about 0.451 of its value.
TEST(StarFlareTest, PowerIsMultipliedByIntensityTimesFrameTime) {
  struct Case {
    float power, dt, expected;
  };
  const std::vector<Case> cases{
      {1e8f, 1.0f / 60.0f, 1e8f * 65.0f / 60.0f},  // grows at 60 fps
      {1e8f, 1.0f / 65.0f, 1e8f},                  // unchanged
      {1e8f, 1.0f / 144.0f, 1e8f * 65.0f / 144.0f},  // shrinks at higher frame rates
      {1e8f, 0.0f, 0.0f},                          // no time: goes out
      {1e19f, 1.0f, render::kMaxLightPower},       // saturates instead of overflowing
      {kNaN, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    // The tolerance scales with the expected power, so the rows that expect 0 must give exactly 0.
    EXPECT_NEAR(flared_power(c.power, 65.0f, c.dt), c.expected, c.expected * 1e-5f) << c.power << " " << c.dt;
  }
}

}  // namespace
}  // namespace zephyrion::background
