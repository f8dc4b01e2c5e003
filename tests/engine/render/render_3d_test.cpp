// Offscreen renders of the 3-D pass: placement, textures, lighting (one light
// and many), blending,
// culling, colours above 1 with bloom, and the 3-D pass under the 2-D one.

#include <cmath>
#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/render/mesh.hpp"
#include "engine/render/texture.hpp"
#include "engine/transform/transform.hpp"
#include "tests/support/gl_context.hpp"

namespace engine::render {
namespace {

using transform::Transform;
using Rgba = std::array<std::uint8_t, 4>;

// Clamps to 0..1 before the sRGB curve, so an expected value stays within 0..255. With the
// standard curve 0.5 gives 188 and 0.25 gives 137.
int srgb8_of(float linear) { return static_cast<int>(std::lround(linear_to_srgb(std::clamp(linear, 0.0F, 1.0F)) * 255.0F)); }

::testing::AssertionResult near_rgb(Rgba actual, std::array<int, 3> expected, int tolerance = 3) {
  // Alpha is not compared; the first channel that is off by more than the tolerance ends the loop.
  for (int c = 0; c < 3; ++c) {
    if (std::abs(int(actual[c]) - expected[c]) > tolerance) {
      // The casts make the bytes print as numbers; a std::uint8_t would be streamed as a
      // character.
      return ::testing::AssertionFailure() << "got (" << int(actual[0]) << ", " << int(actual[1]) << ", "
                                           << int(actual[2]) << ") expected (" << expected[0] << ", " << expected[1]
                                           << ", " << expected[2] << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// The draws in each test point at these meshes and at materials local to the test, so both must
// stay alive until the last render of that frame.
class Render3dTest : public zephyrion::testing::GlTest {
 protected:
  // At the camera's roughly 1.55 pixels per unit, 20 units cover about 31 pixels, from 16.5 to
  // 47.5 of the 64. The pixels sampled below rely on that extent.
  Mesh rectangle = Mesh::from_data(make_rectangle(20.0F, 20.0F));
  Mesh sphere = Mesh::from_data(make_icosphere(10.0F, 5));
};

TEST_F(Render3dTest, ThreeDimensionalPassIsDrawnBehindTheTwoDimensionalOne) {
  Frame f = zephyrion::testing::frame_3d();
  f.clear_color = Color::linear(0.0F, 0.0F, 1.0F);
  Material red;
  red.base_color = Color::linear(1.0F, 0.0F, 0.0F);
  red.unlit = true;
  f.meshes.push_back(MeshDraw{&rectangle, &red, glm::mat4(1.0F)});
  Camera overlay = Camera::make_2d();
  overlay.order = 1;
  // The overlay draws into the same output after the mesh, so it must not clear: a clear here
  // would wipe out the red and blue that the last two checks look for.
  overlay.clear.mode = ClearMode::None;
  f.cameras.push_back(overlay);
  SpriteDraw sprite;
  sprite.color = Color::linear(0.0F, 1.0F, 0.0F);
  sprite.custom_size = glm::vec2(8.0F);
  f.sprites.push_back(sprite);
  const ImageData img = render_and_read(f);
  EXPECT_TRUE(near_rgb(img.pixel(32, 32), {0, 255, 0})) << "the sprite over the mesh";
  EXPECT_TRUE(near_rgb(img.pixel(20, 20), {255, 0, 0})) << "the mesh around it";
  EXPECT_TRUE(near_rgb(img.pixel(2, 2), {0, 0, 255})) << "the 3-D camera's clear colour at the edge";
}

TEST_F(Render3dTest, RectangleShowsItsTextureUprightAndUnmirrored) {
  ImageData quadrants = ImageData::filled(2, 2, {0, 0, 0, 255});
  const Rgba colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
  // Four bytes a pixel, row by row from the top: index 2 starts at byte 8, the first pixel of the
  // lower row, so blue is bottom-left.
  for (int i = 0; i < 4; ++i) std::copy(colours[i].begin(), colours[i].end(), quadrants.pixels.begin() + i * 4);
  const Texture texture = Texture::from_image(quadrants);
  Frame f = zephyrion::testing::frame_3d();
  Material m;
  m.base_color_texture = &texture;
  m.unlit = true;
  f.meshes.push_back(MeshDraw{&rectangle, &m, glm::mat4(1.0F)});
  const ImageData img = render_and_read(f);
  // Each sample lies 8 pixels from the centre both ways, near the middle of a texel, so filtering
  // hardly mixes in its neighbours. As the four colours differ, a flip or a turn would fail at
  // least two checks.
  EXPECT_TRUE(near_rgb(img.pixel(24, 24), {255, 0, 0})) << "image top-left at the top-left";
  EXPECT_TRUE(near_rgb(img.pixel(40, 24), {0, 255, 0}));
  EXPECT_TRUE(near_rgb(img.pixel(24, 40), {0, 0, 255}));
  EXPECT_TRUE(near_rgb(img.pixel(40, 40), {255, 255, 0}));
}

TEST_F(Render3dTest, PointLightLightsTheFacingSideAndBadPowersAreGuarded) {
  Frame f = zephyrion::testing::frame_3d();
  Material white;  // lit, white, the default roughness
  f.meshes.push_back(MeshDraw{&sphere, &white, glm::mat4(1.0F)});
  PointLight light;
  // About 31.6 units from the sphere's centre, so 21.6 from its nearest point: a range of 100
  // reaches it, a range of 5 does not.
  light.position = {30.0F, 0.0F, 10.0F};
  light.intensity = 4e6F;
  light.range = 100.0F;
  // Two pixels about ten to either side of the centre. Red alone is enough, since the material is
  // white.
  auto sides = [&](const ImageData& img) { return std::pair{img.pixel(22, 32)[0], img.pixel(42, 32)[0]}; };

  // Drawn before the light is added; the later cases are measured against these two values.
  const auto [ambient_left, ambient_right] = sides(render_and_read(f));
  EXPECT_GT(ambient_left, 20) << "ambient light 80 lights every side a little";
  EXPECT_NEAR(ambient_left, ambient_right, 3);

  f.point_lights.push_back(light);
  const auto [left, right] = sides(render_and_read(f));
  // Near (-5, 0, 8.6) the normal is about (-0.5, 0, 0.86) and the light lies along (35, 0, 1.4).
  // Their dot product is about -16, so this point faces away.
  EXPECT_NEAR(left, ambient_left, 3) << "the far side gets no direct light";
  EXPECT_GT(right, left + 40) << "the side facing the light is brighter";

  f.point_lights[0].range = 5.0F;  // the light stops short of the sphere
  EXPECT_NEAR(sides(render_and_read(f)).second, ambient_right, 3);

  // The range goes back first; with 5 the light would not reach the sphere and the NaN case would
  // pass without testing anything.
  f.point_lights[0].range = 100.0F;
  f.point_lights[0].intensity = std::nanf("");
  auto [nan_left, nan_right] = sides(render_and_read(f));
  EXPECT_NEAR(nan_left, ambient_left, 3) << "a NaN power is no light, not a black hole";
  EXPECT_NEAR(nan_right, ambient_right, 3);

  f.point_lights[0].intensity = std::numeric_limits<float>::infinity();
  auto [inf_left, inf_right] = sides(render_and_read(f));
  EXPECT_EQ(inf_right, 255) << "an infinite power saturates";
  // Infinity times a zero cosine is NaN, so the unlit side needs its own check beside the
  // saturated one.
  EXPECT_NEAR(inf_left, ambient_left, 3);
}

// Each number of lights has a program of its own: every light of the frame
// counts, up to the sixteenth; the ones after it are left out.
TEST_F(Render3dTest, EveryPointLightCountsUpToTheSixteenth) {
  Frame f = zephyrion::testing::frame_3d();
  // Without ambient light, what the samples show comes from the point lights alone.
  f.ambient.brightness = 0.0F;
  Material white;
  f.meshes.push_back(MeshDraw{&sphere, &white, glm::mat4(1.0F)});
  auto light_at = [](float x, Color colour) {
    PointLight l;
    l.position = {x, 0.0F, 10.0F};
    l.color = colour;
    l.intensity = 4e6F;
    l.range = 100.0F;
    return l;
  };
  const PointLight red_right = light_at(30.0F, Color::linear(1.0F, 0.0F, 0.0F));
  const PointLight blue_left = light_at(-30.0F, Color::linear(0.0F, 0.0F, 1.0F));
  // This filler takes up a place in the list without touching the sampled pixels: it sits at the
  // sphere's front, and they show points about 5 units away.
  PointLight unlit = light_at(0.0F, kWhite);
  unlit.range = 1.0F;  // reaches nothing
  const Rgba dark = render_and_read(f).pixel(42, 32);

  f.point_lights = {red_right, blue_left};
  ImageData img = render_and_read(f);
  EXPECT_GT(img.pixel(42, 32)[0], img.pixel(42, 32)[2] + 40) << "the red light on the right";
  EXPECT_GT(img.pixel(22, 32)[2], img.pixel(22, 32)[0] + 40) << "the blue light on the left";

  // assign replaces the earlier lights, so 15 fillers and the red one make exactly 16.
  f.point_lights.assign(15, unlit);
  f.point_lights.push_back(red_right);  // the sixteenth
  img = render_and_read(f);
  EXPECT_GT(img.pixel(42, 32)[0], dark[0] + 40);
  EXPECT_TRUE(near_rgb(img.pixel(22, 32), {dark[0], dark[1], dark[2]}));

  // Now the fillers take all 16 places. The same red light raised this pixel by more than 40 in
  // the case before, so a dark result shows that it was left out.
  f.point_lights.assign(16, unlit);
  f.point_lights.push_back(red_right);  // the seventeenth
  EXPECT_TRUE(near_rgb(render_and_read(f).pixel(42, 32), {dark[0], dark[1], dark[2]}));
}

TEST_F(Render3dTest, BlendedMeshesAreSortedBackToFront) {
  Frame f = zephyrion::testing::frame_3d();
  Material red, blue;
  red.base_color = Color::linear(1.0F, 0.0F, 0.0F, 0.5F);
  blue.base_color = Color::linear(0.0F, 0.0F, 1.0F, 0.5F);
  red.unlit = blue.unlit = true;
  red.alpha_mode = blue.alpha_mode = AlphaMode::Blend;
  // The near one first: the renderer must still draw the far one first.
  f.meshes.push_back(MeshDraw{&rectangle, &red, glm::translate(glm::mat4(1.0F), glm::vec3(0.0F, 0.0F, 10.0F))});
  f.meshes.push_back(MeshDraw{&rectangle, &blue, glm::mat4(1.0F)});
  // Over black, blue first leaves (0, 0, 0.5); red over it gives 0.5 red and 0.5 * 0.5 = 0.25
  // blue, or (188, 0, 137). The wrong order would swap the two values.
  EXPECT_TRUE(near_rgb(render_and_read(f).pixel(32, 32), {srgb8_of(0.5F), 0, srgb8_of(0.25F)}));
  // Opaque alpha ignores the colour's alpha.
  red.alpha_mode = AlphaMode::Opaque;
  // Only the red mesh is left, and its draw sees the new mode through the material pointer. Its
  // alpha is still 0.5, so blending over black would give 188 instead of 255.
  f.meshes.pop_back();
  EXPECT_TRUE(near_rgb(render_and_read(f).pixel(32, 32), {255, 0, 0}));
}

TEST_F(Render3dTest, BackFacesAreCulledUnlessDoubleSided) {
  Frame f = zephyrion::testing::frame_3d();
  Material m;
  m.unlit = true;
  Transform turned;
  // Half a turn about y points the front from +z, where the camera is, to -z.
  turned.rotation = glm::angleAxis(glm::radians(180.0F), glm::vec3(0.0F, 1.0F, 0.0F));
  f.meshes.push_back(MeshDraw{&rectangle, &m, turned.matrix()});
  EXPECT_TRUE(near_rgb(render_and_read(f).pixel(32, 32), {0, 0, 0})) << "the rectangle faces away";
  m.double_sided = true;
  EXPECT_TRUE(near_rgb(render_and_read(f).pixel(32, 32), {255, 255, 255}));
}

TEST_F(Render3dTest, ColoursAboveOneGlowThroughBloomInHdr) {
  Frame f = zephyrion::testing::frame_3d();
  // A reference into the frame's vector: adding a camera while it is in use could leave it
  // dangling.
  Camera& cam = f.cameras[0];
  cam.hdr = true;
  cam.tonemapping = Tonemapping::Filmic;
  cam.bloom = BloomSettings{};  // the 3-D camera's settings: energy-conserving, threshold 0
  Material star;
  star.base_color = Color::srgb(11.0F, 6.0F, 1.0F, 2.0F);
  star.unlit = true;
  const glm::mat4 small = glm::scale(glm::mat4(1.0F), glm::vec3(0.3F));
  f.meshes.push_back(MeshDraw{&sphere, &star, small});
  const ImageData img = render_and_read(f);
  EXPECT_GT(img.pixel(32, 32)[0], 240) << "the star itself";
  // Ten pixels out is about twice the star's radius, so light here can only come from bloom.
  EXPECT_GT(img.pixel(32 + 10, 32)[0], 15) << "glow beyond its 3-unit (5 px) radius";
  // The bloom settings stay in place, so this shows that they have no effect once HDR is off.
  cam.hdr = false;
  EXPECT_LT(render_and_read(f).pixel(32 + 10, 32)[0], 3) << "no bloom without HDR";
}

}  // namespace
}  // namespace engine::render
