// Which cameras the renderer draws: a camera hidden under an opaque one or
// with nothing to show costs nothing. The pixels must stay what drawing every
// camera would give (the reference pictures check whole frames; here the
// cases are checked where they show).

#include <gtest/gtest.h>

#include <optional>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh.hpp"
#include "tests/support/gl_context.hpp"

namespace engine::render {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

::testing::AssertionResult near(Rgba actual, Rgba expected, int tolerance = 2) {
  for (int c = 0; c < 3; ++c) {
    if (std::abs(int(actual[c]) - int(expected[c])) > tolerance) {
      return ::testing::AssertionFailure() << "got (" << int(actual[0]) << ", " << int(actual[1]) << ", "
                                           << int(actual[2]) << ") expected (" << int(expected[0]) << ", "
                                           << int(expected[1]) << ", " << int(expected[2]) << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

class CameraPasses : public zephyrion::testing::GlTest {
 protected:
  bool context_made_ = zephyrion::testing::gl_context_error().empty();
  Mesh quad = Mesh::from_data(make_rectangle(200.0F, 200.0F));
  Material red;

  // A 64x64 frame: a 3-D camera (order 0) looking at a red square that fills
  // the view, and a 2-D camera (order 1) over it that does not clear; the
  // sprite list is left to each case.
  Frame scene() {
    red.base_color = Color::linear(1.0F, 0.0F, 0.0F);
    red.unlit = true;
    Frame f;
    f.size = {64, 64};
    Camera c3 = Camera::make_3d();
    c3.tonemapping = Tonemapping::None;
    c3.deband_dither = false;
    c3.world = glm::translate(glm::mat4(1.0F), glm::vec3(0.0F, 0.0F, 50.0F));
    Camera c2 = Camera::make_2d();
    c2.order = 1;
    c2.clear.mode = ClearMode::None;
    f.cameras = {c3, c2};
    f.meshes.push_back(MeshDraw{&quad, &red, glm::mat4(1.0F)});
    return f;
  }
};

SpriteDraw green_square() {
  SpriteDraw s;
  s.color = Color::linear(0.0F, 1.0F, 0.0F);
  s.custom_size = glm::vec2(16.0F);
  return s;
}

struct PassCase {
  const char* name;
  void (*edit)(Frame&);
  int cameras;  // drawn
};

const PassCase kPassCases[] = {
    {"an empty 2-D camera that does not clear is skipped", [](Frame&) {}, 1},
    {"a 2-D camera drawing over the 3-D one is drawn", [](Frame& f) { f.sprites.push_back(green_square()); }, 2},
    {"a camera clearing to an opaque colour hides the ones before it",
     [](Frame& f) { f.cameras[1].clear.mode = ClearMode::Default; }, 1},
    {"a camera clearing to a see-through colour does not",
     [](Frame& f) { f.cameras[1].clear = {ClearMode::Custom, Color::linear(0.0F, 0.0F, 1.0F, 0.5F)}; }, 2},
    {"a camera clearing to nothing at all is skipped like one that does not clear",
     [](Frame& f) { f.cameras[1].clear = {ClearMode::Custom, Color::linear(0.0F, 0.0F, 1.0F, 0.0F)}; }, 1},
    {"a 3-D camera without meshes that clears still shows its colour", [](Frame& f) { f.meshes.clear(); }, 1},
    {"inactive cameras are not drawn",
     [](Frame& f) {
       for (Camera& c : f.cameras) c.active = false;
     },
     0},
};

TEST_F(CameraPasses, HiddenAndEmptyCamerasCostNothing) {
  for (const PassCase& c : kPassCases) {
    SCOPED_TRACE(c.name);
    Frame f = scene();
    c.edit(f);
    renderer().render(f);
    EXPECT_EQ(renderer().last_stats().cameras, c.cameras);
  }
}

TEST_F(CameraPasses, SkippedCamerasLeaveThePictureAsDrawingThemWould) {
  Frame f = scene();
  EXPECT_TRUE(near(render_and_read(f).pixel(32, 32), {255, 0, 0, 255})) << "the 3-D camera under an empty 2-D one";

  f.sprites.push_back(green_square());
  ImageData img = render_and_read(f);
  EXPECT_TRUE(near(img.pixel(32, 32), {0, 255, 0, 255})) << "the sprite";
  EXPECT_TRUE(near(img.pixel(4, 4), {255, 0, 0, 255})) << "the 3-D camera around it";

  f.cameras[1].clear = {ClearMode::Custom, Color::linear(0.0F, 0.0F, 1.0F)};
  img = render_and_read(f);
  EXPECT_TRUE(near(img.pixel(4, 4), {0, 0, 255, 255})) << "the opaque 2-D camera hides the 3-D one";
  EXPECT_TRUE(near(img.pixel(32, 32), {0, 255, 0, 255}));

  f.cameras[1].clear = {ClearMode::Custom, Color::linear(0.0F, 0.0F, 1.0F, 0.5F)};
  img = render_and_read(f);
  EXPECT_TRUE(near(img.pixel(4, 4), {188, 0, 188, 255}, 3)) << "half blue over red, blended in linear light";

  f = scene();
  for (Camera& c : f.cameras) c.active = false;
  EXPECT_TRUE(near(render_and_read(f).pixel(32, 32), {0, 0, 0, 255})) << "no camera: black";
}

// A camera that clears to an opaque colour and draws nothing is not drawn
// pass by pass: its one colour, bloomed and tonemapped, is worked out at once.
// It must come out as the same camera covered by a mesh of that colour.
TEST_F(CameraPasses, ACameraShowingOneColourLooksAsIfDrawn) {
  struct BloomCase {
    const char* name;
    std::optional<BloomSettings> bloom;
  };
  BloomSettings additive;
  additive.composite_mode = BloomCompositeMode::Additive;
  additive.intensity = 0.3F;
  additive.prefilter_threshold = 0.8F;
  additive.prefilter_threshold_softness = 0.5F;
  const BloomCase cases[] = {{"no bloom", std::nullopt},
                             {"energy conserving bloom", BloomSettings{}},
                             {"additive bloom over a threshold", additive}};
  const Color colour = Color::linear(2.0F, 0.8F, 0.3F);
  for (const BloomCase& c : cases) {
    SCOPED_TRACE(c.name);
    Frame f = scene();
    f.cameras[0].clear = {ClearMode::Custom, colour};
    f.cameras[0].hdr = true;
    f.cameras[0].tonemapping = Tonemapping::Filmic;
    f.cameras[0].bloom = c.bloom;
    red.base_color = colour;  // the mesh covers the whole view
    const Rgba drawn = render_and_read(f).pixel(32, 32);
    f.meshes.clear();
    EXPECT_TRUE(near(render_and_read(f).pixel(32, 32), drawn));
  }
}

}  // namespace
}  // namespace engine::render
