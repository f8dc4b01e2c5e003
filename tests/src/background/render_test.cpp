// The background scene drawn offscreen through the app and the renderer:
// the planet and the star's bloom over the backdrop, and the fallbacks.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <vector>

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include "engine/app/app.hpp"
#include "engine/asset_collections/plugin.hpp"
#include "engine/assets/asset_server.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/render/components.hpp"
#include "engine/render/plugin.hpp"
#include "engine/render/readback.hpp"
#include "engine/transform/transform.hpp"
#include "engine/time/time.hpp"
#include "src/background/background.hpp"
#include "tests/support/files.hpp"
#include "tests/support/gl_context.hpp"
#include "tests/support/log.hpp"
#include "zephyrion_interface/src/game.hpp"
#include "zephyrion_interface/src/name.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::background {
namespace {

namespace fs = std::filesystem;
namespace render = engine::render;
namespace ecs = engine::ecs;
using zephyrion_interface::Name;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;

// The image is square, so one scale factor serves both x and y when world positions are turned
// into pixels.
constexpr int kSize = 128;
// Half the height of the view at distance 1, about 0.414 for 45 degrees. It must match the field
// of view of the camera in render_scene, or the computed star position would miss the drawn one.
const float kTanHalfFov = std::tan(glm::quarter_pi<float>() / 2.0f);

struct Rendered {
  render::ImageData image;
  glm::ivec2 star{0};       // the star's centre in pixels (rows from the top)
  float star_radius = 0.0f;  // in pixels
  // Takes the brightest channel, so an upper limit on it bounds all three channels and a coloured
  // tint can't pass as black.
  int brightness(int x, int y) const {
    const auto p = image.pixel(x, y);
    return std::max({int{p[0]}, int{p[1]}, int{p[2]}});
  }
};

// A seed whose star (the first two draws: x, then z) stands well inside the
// view of the camera at (0, 0, 50).
std::uint64_t seed_with_visible_star(const BackgroundsResource& bg) {
  // The search has no upper limit, so it ends only if the ranges allow a star inside the window
  // below. Ranges that put x outside it for every z would loop forever.
  for (std::uint64_t seed = 1;; ++seed) {
    engine::random::Rng rng(seed);
    const float x = draw(rng, bg.star_position_x_range);
    const float z = draw(rng, bg.star_position_z_range);
    // Horizontal position from -1 at the left edge to 1 at the right. For x = -45 and z = -200 the
    // depth is 250, which gives -45 / (250 * 0.414), about -0.43, so that seed is accepted.
    const float ndc = x / ((50.0f - z) * kTanHalfFov);
    if (ndc > -0.55f && ndc < -0.35f) return seed;
  }
}

// Draws one main-menu scene with the 3-D camera the game uses (HDR, filmic,
// bloom unless switched off), from `workdir` with its asset root there.
Rendered render_scene(const fs::path& workdir, bool bloom) {
  // Set before the plugin is added and kept until the function returns, because the scene looks
  // for its folders relative to the working directory.
  testing::WorkingDirectory cwd(workdir);
  engine::app::App app;
  app.init_state(AppStates::LoadingAssets);
  app.init_state(GameStates::Playing);
  ecs::World& world = app.world();
  world.insert_resource(engine::time::TimeUpdateStrategy::manual(std::chrono::microseconds(16'000)));
  world.insert_resource(zephyrion_interface::game::GameOptions{true, 1.0f, false});
  app.add_plugins(engine::assets::AssetPlugin{(workdir / "assets").string()});
  app.add_plugins(render::RenderPlugin{});
  // Must equal the size read back at the end, as the star's pixel position is computed from kSize
  // too.
  world.resource_mut<render::RenderContext>().size = {kSize, kSize};
  render::Camera camera = render::Camera::make_3d();
  camera.hdr = true;
  // Dithering adds small offsets to pixels, which would disturb the checks that expect nearly pure
  // black.
  camera.deband_dither = false;
  camera.projection = render::Perspective{glm::quarter_pi<float>(), 0.1f, 10000.0f};
  if (bloom) {
    camera.bloom = render::BloomSettings{};
  } else {
    camera.bloom.reset();
  }
  world.spawn(camera, render::Camera3d{}, engine::transform::Transform::from_xyz(0.0f, 0.0f, 50.0f));
  app.add_plugins(BackgroundPlugin{});

  const BackgroundsResource& bg = world.resource<BackgroundsResource>();
  // The scene draws from the thread's generator, so it is seeded before the MainMenu update. A
  // draw added ahead of the star's x and z would put the star somewhere else than the seed search
  // assumed.
  engine::random::seed_thread_rng(seed_with_visible_star(bg));
  app.update();  // LoadingAssets
  world.resource_mut<ecs::NextState<AppStates>>().set(AppStates::MainMenu);
  app.update();  // builds the scene
  // Loading runs in the background. Waiting here makes the next updates see the finished assets
  // instead of depending on timing.
  world.resource_mut<engine::assets::AssetServer>().wait_idle();
  app.update();  // the loaded model and image arrive
  app.update();

  Rendered out;
  out.image = render::read_framebuffer_rgba8({kSize, kSize});
  ecs::Query<const engine::transform::Transform&, const Name&> q(world, 0, world.change_tick());
  for (auto [t, name] : q) {
    if (name.value != "Star") continue;
    const float depth = 50.0f - t.translation.z;
    const float ndc_x = t.translation.x / (depth * kTanHalfFov);
    // Maps -1..1 to 0..128: -0.43 gives (0.57 * 0.5) * 128, about 36. The row is the middle one,
    // which holds for a star at the camera's height.
    out.star = {static_cast<int>(std::lround((ndc_x + 1.0f) * 0.5f * kSize)), kSize / 2};
    // The same projection applied to a length: radius 10 at depth 250 is about 0.097 of half the
    // image, or 6 pixels.
    out.star_radius = bg.star_radius / (depth * kTanHalfFov) * 0.5f * kSize;
  }
  world.remove_resource<render::RenderContext>();  // GPU objects go while the context is current
  return out;
}

class BackgroundRenderTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no rendering is tried without a
  // context.
  void SetUp() override { ASSERT_TRUE(testing::gl_context_error().empty()) << testing::gl_context_error(); }
};

TEST_F(BackgroundRenderTest, FallbacksGiveABlackBackdropAWhitePlanetAndABloomingStar) {
  testing::TempDir dir;  // no asset folders at all
  testing::CapturedLog log;
  const Rendered lit = render_scene(dir.path(), true);
  // Both runs find the same seed from the same ranges, so the star is in the same place and
  // lit.star can be used to read either image.
  const Rendered flat = render_scene(dir.path(), false);
  ASSERT_GT(lit.star.x, 0) << "the star was built";
  ASSERT_GT(lit.star_radius, 2.0f);

  EXPECT_LE(flat.brightness(kSize - 4, 3), 2) << "opaque black backdrop";
  EXPECT_LE(flat.brightness(3, 3), 2);
  // The planet is 8 right and 8 down at depth 20, where half the view is about 8.3 wide. Its
  // centre is thus near the lower right corner, and this pixel towards the middle is expected to
  // lie on its disc.
  const auto planet = flat.image.pixel(3 * kSize / 4, 3 * kSize / 4);
  EXPECT_GT(int{planet[0]}, 10) << "the white sphere catches light";
  EXPECT_NEAR(int{planet[0]}, int{planet[1]}, 3) << "and stays grey-white";
  EXPECT_NEAR(int{planet[1]}, int{planet[2]}, 3);

  EXPECT_GT(flat.brightness(lit.star.x, lit.star.y), 200) << "the star glows past white";
  // Just outside the star's disc the bloom lights the black backdrop.
  const int ring_y = lit.star.y - static_cast<int>(std::ceil(lit.star_radius)) - 3;
  // Three pixels of margin keep the sample clear of the disc's edge. With a radius of 6.2 and
  // centre row 64 the row is 64 - 7 - 3 = 54.
  ASSERT_GE(ring_y, 0);
  EXPECT_LE(flat.brightness(lit.star.x, ring_y), 2) << "nothing there without bloom";
  EXPECT_GT(lit.brightness(lit.star.x, ring_y), flat.brightness(lit.star.x, ring_y) + 10) << "the bloom halo";
}

TEST_F(BackgroundRenderTest, ThePickedImageShowsUprightBehindThePickedPlanet) {
  const fs::path planet = testing::repo_assets_dir() / "models/planets/cinder.gltf";
  if (!fs::exists(planet)) GTEST_SKIP() << "the generated asset pack is missing (make assets)";
  testing::TempDir dir;
  fs::create_directories(dir.path() / "assets/models/planets");
  fs::copy_file(planet, dir.path() / "assets/models/planets/cinder.gltf");
  // Top half red, bottom half blue.
  fs::create_directories(dir.path() / "assets/texture/backgrounds");
  // Filling with 255 sets alpha to opaque, so the loop needs to write only the three colour
  // channels.
  std::vector<unsigned char> pixels(16 * 16 * 4, 255);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      unsigned char* p = &pixels[static_cast<std::size_t>((y * 16 + x) * 4)];
      p[0] = y < 8 ? 255 : 0;
      p[1] = 0;
      p[2] = y < 8 ? 0 : 255;
    }
  }
  const std::string png = (dir.path() / "assets/texture/backgrounds/split.png").string();
  // Rows are written from the top, so y < 8 is the upper half of the picture. The function returns
  // 0 on failure.
  ASSERT_NE(stbi_write_png(png.c_str(), 16, 16, 4, pixels.data(), 16 * 4), 0);

  testing::CapturedLog log;
  const Rendered with_assets = render_scene(dir.path(), true);
  // A missing or unusable folder falls back with a logged message, so this makes sure the colours
  // below come from the picked files.
  EXPECT_EQ(log.text().find("Failed"), std::string::npos) << log.text();
  const auto top = with_assets.image.pixel(3, 3);
  const auto bottom = with_assets.image.pixel(3, kSize - 4);
  // Rows in the image count from the top, so an upside-down backdrop would swap the two colours
  // and fail both checks.
  EXPECT_GT(int{top[0]}, int{top[2]} + 5) << "red at the top";
  EXPECT_GT(int{bottom[2]}, int{bottom[0]} + 5) << "blue at the bottom";
  EXPECT_LT(int{top[0]}, 128) << "the image is a faint veil over black (alpha 0.06)";

  testing::TempDir empty;
  // Drawn with the same seed and bloom setting but without assets, so the planet pixel can be
  // compared between the two images.
  const Rendered fallback = render_scene(empty.path(), true);
  const auto model = with_assets.image.pixel(3 * kSize / 4, 3 * kSize / 4);
  const auto sphere = fallback.image.pixel(3 * kSize / 4, 3 * kSize / 4);
  // Adds up the differences over the three channels, so a change in hue counts even when the
  // overall brightness is similar.
  const int difference = std::abs(int{model[0]} - int{sphere[0]}) + std::abs(int{model[1]} - int{sphere[1]}) +
                         std::abs(int{model[2]} - int{sphere[2]});
  EXPECT_GT(difference, 10) << "the model, not the white sphere";
  EXPECT_GT(with_assets.brightness(with_assets.star.x, with_assets.star.y), 200);
}

}  // namespace
}  // namespace zephyrion::background
