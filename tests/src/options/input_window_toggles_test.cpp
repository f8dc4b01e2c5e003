// The fixed window keys' effects on the cameras and the options applied to them.
#include "src/camera/game_options.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace zephyrion::camera {
namespace {

namespace render = engine::render;

// Throws for a perspective camera, so call it only on one made by make_2d().
float scale_of(const render::Camera& camera) { return std::get<render::Orthographic>(camera.projection).scale; }

TEST(ZoomToggle, ScaleTable) {
  struct Case {
    float before;
    float after;
  };
  // Only a scale of exactly 1.0 zooms out; everything else returns to 1.0. The last row is the
  // next float above 1.0 and pins the comparison as exact, without a tolerance.
  const Case cases[] = {{1.0f, 3.0f}, {3.0f, 1.0f}, {2.0f, 1.0f}, {0.0f, 1.0f}, {1.0000001f, 1.0f}};
  for (const auto& c : cases) EXPECT_EQ(toggled_zoom_scale(c.before, 3.0f), c.after) << c.before;
}

TEST(ZoomToggle, TwoPressesRestoreAndPerspectiveCamerasAreLeftAlone) {
  render::Camera camera_2d = render::Camera::make_2d();
  toggle_zoom(camera_2d, 3.0f);
  EXPECT_EQ(scale_of(camera_2d), 3.0f);
  toggle_zoom(camera_2d, 3.0f);
  EXPECT_EQ(scale_of(camera_2d), 1.0f);
  render::Camera camera_3d = render::Camera::make_3d();
  toggle_zoom(camera_3d, 3.0f);
  // The call must check the projection type before touching a scale, since a perspective
  // projection has none.
  EXPECT_TRUE(std::holds_alternative<render::Perspective>(camera_3d.projection));
}

TEST(BloomOptions, CameraTable) {
  struct Case {
    bool bloom_enabled;
    float intensity_before;
    bool hdr;
    render::Tonemapping tonemapping;
    float intensity_after;
  };
  const Case cases[] = {
      {true, 0.7f, true, render::Tonemapping::Filmic, 0.7f},
      {false, 0.7f, false, render::Tonemapping::None, 0.0f},
      {false, 0.0f, false, render::Tonemapping::None, 0.0f},  // the all-zero default
  };
  for (const auto& c : cases) {
    render::Camera camera_2d = render::Camera::make_2d();
    render::Camera camera_3d = render::Camera::make_3d();
    // Set so that the disabled rows can show that switching bloom off leaves these settings in
    // place.
    camera_2d.bloom = render::BloomSettings{};
    // A copy, because the function takes the intensity by reference and may write to it: 0.7 stays
    // 0.7 when enabled and becomes 0.0 when disabled.
    float intensity = c.intensity_before;
    apply_bloom_options(c.bloom_enabled, intensity, camera_2d, camera_3d);
    for (const auto* camera : {&camera_2d, &camera_3d}) {
      EXPECT_EQ(camera->hdr, c.hdr) << c.bloom_enabled;
      EXPECT_EQ(camera->tonemapping, c.tonemapping) << c.bloom_enabled;
    }
    EXPECT_EQ(intensity, c.intensity_after) << c.bloom_enabled;
    EXPECT_TRUE(camera_2d.bloom.has_value()) << "bloom settings are left as they are";
  }
}

TEST(BloomOptions, NeedsExactlyOneCameraOfEachKind) {
  render::Camera a = render::Camera::make_2d();
  render::Camera b = render::Camera::make_3d();
  render::Camera c = render::Camera::make_3d();
  float intensity = 0.5f;
  const std::vector<render::Camera*> one_2d{&a};
  const std::vector<render::Camera*> two_3d{&b, &c};
  const std::vector<render::Camera*> none;
  // The list overload returns false unless each list holds exactly one camera. Here there are two
  // 3D cameras, in the next call no 2D one, and neither call may change the intensity or a camera.
  EXPECT_FALSE(apply_bloom_options(false, intensity, one_2d, two_3d));
  EXPECT_FALSE(apply_bloom_options(false, intensity, none, std::vector<render::Camera*>{&b}));
  EXPECT_EQ(intensity, 0.5f);
  EXPECT_EQ(b.tonemapping, render::Tonemapping::Filmic) << "unchanged";
  // The same camera b, now alone in its list, is accepted. This shows that the refusals came from
  // the counts and not from the camera.
  EXPECT_TRUE(apply_bloom_options(false, intensity, one_2d, std::vector<render::Camera*>{&b}));
  EXPECT_EQ(intensity, 0.0f);
  EXPECT_EQ(b.tonemapping, render::Tonemapping::None);
}

}  // namespace
}  // namespace zephyrion::camera
