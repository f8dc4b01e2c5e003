// A 3-D camera whose scene has barely moved shows the image it drew before:
// how far a mesh moves on screen, when that image is kept, and that a kept
// image (and its bloom) looks as a new drawing would.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh.hpp"
#include "engine/render/readback.hpp"
#include "engine/render/still_scene.hpp"
#include "tests/support/gl_context.hpp"
#include "tests/support/reference_image.hpp"

namespace engine::render {
namespace {

using detail::kStillMotion;
using detail::screen_motion;

constexpr float kInf = std::numeric_limits<float>::infinity();

glm::mat4 turn_z(float radians) { return glm::rotate(glm::mat4(1.0F), radians, glm::vec3(0.0F, 0.0F, 1.0F)); }
glm::mat4 shift(glm::vec3 by) { return glm::translate(glm::mat4(1.0F), by); }

TEST(ScreenMotion, IsHowFarTheVertexThatMovesMostMovesInPixels) {
  // Orthographic, 64x64 pixels for 64x64 units: one unit is one pixel.
  const glm::mat4 ortho = glm::ortho(-32.0F, 32.0F, -32.0F, 32.0F, -100.0F, 100.0F);
  // Perspective from (0, 0, 10) towards -z.
  const glm::mat4 persp = glm::perspective(0.78539816F, 1.0F, 0.1F, 100.0F) *
                          glm::lookAt(glm::vec3(0.0F, 0.0F, 10.0F), glm::vec3(0.0F), glm::vec3(0.0F, 1.0F, 0.0F));
  const float px_per_unit_at_10 = 32.0F / (10.0F * std::tan(0.78539816F / 2.0F));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    glm::mat4 view_proj;
    std::vector<glm::vec3> positions;
    glm::mat4 before, after;
    float expected;
  };
  const Case cases[] = {
      {"the same transform", ortho, {{1, 2, 3}}, shift({5, 0, 0}), shift({5, 0, 0}), 0.0F},
      {"a shift of three units sideways", ortho, {{0, 0, 0}, {4, 4, 0}}, glm::mat4(1.0F), shift({3, 0, 0}), 3.0F},
      {"a shift along the view of an orthographic camera", ortho, {{1, 1, 0}}, glm::mat4(1.0F), shift({0, 0, 5}), 0.0F},
      {"a quarter turn of a vertex two units from the axis",
       ortho,
       {{2, 0, 0}},
       glm::mat4(1.0F),
       turn_z(1.5707963F),
       2.0F * std::sqrt(2.0F)},
      {"the vertex farthest from the axis counts",
       ortho,
       {{0, 0, 0}, {4, 0, 0}, {1, 0, 0}},
       glm::mat4(1.0F),
       turn_z(0.1F),
       8.0F * std::sin(0.05F)},
      {"seen in perspective at distance 10",
       persp,
       {{0, 0, 0}},
       glm::mat4(1.0F),
       shift({0.5F, 0, 0}),
       0.5F * px_per_unit_at_10},
      {"twice as far, half as far on screen",
       persp,
       {{0, 0, -10}},
       glm::mat4(1.0F),
       shift({0.5F, 0, 0}),
       0.25F * px_per_unit_at_10},
      {"a vertex behind the camera", persp, {{0, 0, 20}}, glm::mat4(1.0F), shift({0.01F, 0, 0}), kInf},
      {"a transform that is not a number", ortho, {{1, 0, 0}}, glm::mat4(1.0F), shift({nan, 0, 0}), kInf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float got = screen_motion(c.view_proj, glm::vec2(64.0F), c.positions, c.before, c.after);
    if (std::isinf(c.expected)) {
      EXPECT_EQ(got, kInf);
    } else {
      EXPECT_NEAR(got, c.expected, 1e-3F);
    }
  }
}

// 64x64, the 3-D camera of frame_3d (at z = 50, one unit at z = 0 about 1.55
// pixels; bloomed) with its own renderer, looking at a red square lit by one
// light; `draw_fresh` draws a frame with a new renderer, to compare against.
class StillScenes : public zephyrion::testing::GlTest {
 protected:
  bool context_made_ = zephyrion::testing::gl_context_error().empty();  // before the GL objects below
  Mesh square = Mesh::from_data(make_rectangle(12.0F, 12.0F));
  Material red;
  Renderer kept;

  // How many units at z = 0 make `pixels` on screen, from the camera's projection.
  static float units_for(float pixels) { return pixels * 2.0F * 50.0F * std::tan(0.78539816F / 2.0F) / 64.0F; }

  Frame scene(float x = 0.0F) {
    red.base_color = Color::linear(0.9F, 0.1F, 0.1F);
    Frame f = zephyrion::testing::frame_3d();
    f.cameras[0].hdr = true;
    f.cameras[0].bloom = BloomSettings{};
    f.point_lights.push_back(PointLight{glm::vec3(0.0F, 0.0F, 20.0F), kWhite, 4.0e5F, 100.0F, 0.0F});
    f.meshes.push_back(MeshDraw{&square, &red, shift({x, 0.0F, 0.0F})});
    return f;
  }

  static ImageData draw(Renderer& r, const Frame& f) {
    r.render(f);
    return read_framebuffer_rgba8(f.size);
  }
  static ImageData draw_fresh(const Frame& f, OpaqueHdrFormat format = OpaqueHdrFormat::Auto,
                              BloomSmallLevels small = BloomSmallLevels::Auto) {
    Renderer fresh(format, small);
    return draw(fresh, f);
  }
};

// The largest channel difference; more than any when the sizes differ.
int largest_difference(const ImageData& a, const ImageData& b) {
  if (a.width != b.width || a.height != b.height) return 256;
  return zephyrion::testing::image_difference(a, b, 0).max_channel;
}

TEST_F(StillScenes, AnImageIsKeptUntilItsMeshesHaveMovedTheLimit) {
  const ImageData first = draw(kept, scene());
  EXPECT_EQ(kept.last_stats().cameras_kept, 0);
  EXPECT_EQ(kept.last_stats().meshes, 1);

  // Quarter steps: kept while the square is less than the limit from where it was drawn.
  const float step = units_for(kStillMotion * 0.25F);
  int kept_frames = 0;
  float x = 0.0F;
  for (int i = 1; i <= 4; ++i) {
    x += step;
    const ImageData shown = draw(kept, scene(x));
    if (kept.last_stats().cameras_kept == 0) break;
    ++kept_frames;
    EXPECT_EQ(kept.last_stats().cameras, 1);
    EXPECT_EQ(kept.last_stats().meshes, 0) << "a kept image draws nothing";
    EXPECT_EQ(largest_difference(shown, first), 0) << "step " << i;
  }
  EXPECT_GE(kept_frames, 2);
  EXPECT_LE(kept_frames, 3) << "the fourth quarter step reaches the limit";
  EXPECT_EQ(largest_difference(draw(kept, scene(x)), draw_fresh(scene(x))), 0) << "drawn again where it is now";

  // A move of twice the limit is drawn at once, where it is.
  x += units_for(kStillMotion * 2.0F);
  const ImageData moved = draw(kept, scene(x));
  EXPECT_EQ(kept.last_stats().cameras_kept, 0);
  EXPECT_EQ(largest_difference(moved, draw_fresh(scene(x))), 0);
  EXPECT_GT(largest_difference(moved, first), 40);
}

TEST_F(StillScenes, AnythingElseThatChangesIsDrawnAgain) {
  Mesh other;
  Material dim;
  struct Edit {
    const char* name;
    std::function<void(Frame&)> apply;
  };
  const Edit edits[] = {
      {"the light's power", [](Frame& f) { f.point_lights[0].intensity *= 0.5F; }},
      {"the light moved", [](Frame& f) { f.point_lights[0].position.x += 1.0F; }},
      {"a second light", [](Frame& f) { f.point_lights.push_back(f.point_lights[0]); }},
      {"the ambient light", [](Frame& f) { f.ambient.brightness += 100.0F; }},
      {"the material's colour, changed in place", [this](Frame&) { red.base_color = Color::linear(0.1F, 0.9F, 0.1F); }},
      {"another material of the same colour but unlit",
       [&](Frame& f) {
         dim = red;
         dim.unlit = true;
         f.meshes[0].material = &dim;
       }},
      {"a new mesh made in the old one's place",
       [this](Frame&) { square = Mesh::from_data(make_rectangle(20.0F, 20.0F)); }},
      {"a second mesh",
       [&](Frame& f) {
         other = Mesh::from_data(make_rectangle(4.0F, 4.0F));
         f.meshes.push_back(MeshDraw{&other, &red, shift({-20.0F, 0.0F, 0.0F})});
       }},
      {"the mesh left out", [](Frame& f) { f.meshes.clear(); }},
      {"the camera moved a little",
       [](Frame& f) {
         f.cameras[0].world = shift({0.0F, 0.0F, 50.01F});
       }},
      {"the clear colour", [](Frame& f) { f.clear_color = Color::linear(0.0F, 0.0F, 0.2F); }},
      {"the frame's size",
       [](Frame& f) {
         f.size = {48, 64};
       }},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    square = Mesh::from_data(make_rectangle(12.0F, 12.0F));
    draw(kept, scene());
    draw(kept, scene());
    ASSERT_EQ(kept.last_stats().cameras_kept, 1) << "the same frame again is kept";
    Frame f = scene();
    e.apply(f);
    const ImageData shown = draw(kept, f);
    EXPECT_EQ(kept.last_stats().cameras_kept, 0);
    EXPECT_EQ(largest_difference(shown, draw_fresh(f)), 0);
  }
}

// The 3-D camera is kept while a 2-D camera over it changes every frame: its
// bloom must stay that of its image while the 2-D camera's is made again
// (alone, where the two were made together), whichever side makes the small
// bloom levels and whichever images the two cameras draw into.
TEST_F(StillScenes, AKeptImageKeepsItsBloomUnderACameraThatChanges) {
  for (auto [format, small] : {std::pair{OpaqueHdrFormat::Rgba16f, BloomSmallLevels::Cpu},
                               std::pair{OpaqueHdrFormat::Rgba16f, BloomSmallLevels::Gpu},
                               std::pair{OpaqueHdrFormat::R11g11b10f, BloomSmallLevels::Cpu},
                               std::pair{OpaqueHdrFormat::R11g11b10f, BloomSmallLevels::Gpu}}) {
    SCOPED_TRACE(format == OpaqueHdrFormat::Rgba16f ? "both images RGBA16F" : "the 3-D image packed");
    SCOPED_TRACE(small == BloomSmallLevels::Cpu ? "small levels on the CPU" : "small levels as passes");
    Renderer r(format, small);
    auto frame = [&](float sprite_x) {
      Frame f = scene();
      red.base_color = Color::linear(6.0F, 1.0F, 0.5F);  // glows
      red.unlit = true;
      Camera top = Camera::make_2d();
      top.order = 1;
      top.hdr = true;
      top.bloom = BloomSettings{};
      top.clear.mode = ClearMode::None;
      f.cameras.push_back(top);
      SpriteDraw s;
      s.color = Color::linear(0.2F, 4.0F, 0.2F);
      s.custom_size = glm::vec2(6.0F);
      s.world = shift({sprite_x, 20.0F, 0.0F});
      f.sprites.push_back(s);
      return f;
    };
    draw(r, frame(-20.0F));
    for (float x : {-10.0F, 0.0F, 10.0F}) {
      SCOPED_TRACE(x);
      const ImageData shown = draw(r, frame(x));
      EXPECT_EQ(r.last_stats().cameras, 2);
      EXPECT_EQ(r.last_stats().cameras_kept, 1);
      EXPECT_EQ(largest_difference(shown, draw_fresh(frame(x), format, small)), 0);
    }
  }
}

// A lone 3-D camera that covers the frame, kept under a UI that changes every
// frame, shows just what a new drawing of the scene where it was drawn would
// (tonemapped and dithered anew each frame), with or without bloom.
TEST_F(StillScenes, AKeptPictureShowsUnderAUiThatChanges) {
  struct Step {
    const char* name;
    float x;                      // where the square is
    std::optional<glm::vec2> ui;  // where a UI quad is
    bool kept;
  };
  const float small = units_for(kStillMotion * 0.2F);
  const Step steps[] = {
      {"drawn", 0.0F, glm::vec2(4.0F, 4.0F), false},
      {"kept, the UI moved", small, glm::vec2(30.0F, 40.0F), true},
      {"kept, no UI", 2.0F * small, std::nullopt, true},
      {"kept, the UI back", 3.0F * small, glm::vec2(4.0F, 4.0F), true},
      {"moved past the limit", 10.0F, glm::vec2(10.0F, 20.0F), false},
      {"kept again", 10.0F + small, std::nullopt, true},
  };
  for (bool bloom : {true, false}) {
    SCOPED_TRACE(bloom ? "bloomed" : "not bloomed");
    Renderer r;
    auto frame = [&](float x, std::optional<glm::vec2> ui) {
      Frame f = scene(x);
      f.cameras[0].tonemapping = Tonemapping::Filmic;
      f.cameras[0].deband_dither = true;
      if (!bloom) f.cameras[0].bloom.reset();
      if (ui) f.ui.push_back(UiQuad{UiRect{*ui, glm::vec2(12.0F)}, Color::linear(0.2F, 0.2F, 1.0F)});
      return f;
    };
    float drawn_x = 0.0F;
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      const ImageData shown = draw(r, frame(step.x, step.ui));
      EXPECT_EQ(r.last_stats().cameras_kept, step.kept ? 1 : 0);
      if (!step.kept) drawn_x = step.x;
      EXPECT_EQ(largest_difference(shown, draw_fresh(frame(drawn_x, step.ui))), 0);
    }
  }
}

}  // namespace
}  // namespace engine::render
