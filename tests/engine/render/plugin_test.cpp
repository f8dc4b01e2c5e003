// The renderer's ECS glue: a world drawn through the app's Render schedule.

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/app/app.hpp"
#include "engine/assets/assets.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/render/components.hpp"
#include "engine/render/plugin.hpp"
#include "engine/render/readback.hpp"
#include "engine/transform/transform.hpp"
#include "engine/render/sprite.hpp"
#include "tests/support/gl_context.hpp"

namespace engine::render {
namespace {

using transform::Transform;
using transform::Visibility;

Transform placed_at(float x, float y, float z = 0.0F) { return Transform::from_xyz(x, y, z); }

class RenderPluginTest : public zephyrion::testing::GlTest {};

TEST_F(RenderPluginTest, DrawsAtlasSpritesOfAHierarchyThroughTheRenderSchedule) {
  app::App app;
  app.add_plugins(RenderPlugin{});
  ecs::World& world = app.world();
  // This must match the size passed to read_framebuffer_rgba8 below, since the sample points are
  // worked out for a 64x64 picture.
  world.resource_mut<RenderContext>().size = {64, 64};
  auto& images = world.init_resource<assets::Assets<engine::render::Image>>();
  ImageData sheet = ImageData::filled(8, 4, {255, 0, 0, 255});  // two 4x4 frames: red, then green
  for (int y = 0; y < 4; ++y) {
    for (int x = 4; x < 8; ++x) {
      // Four bytes per pixel, row by row: pixel (5, 1) starts at byte (8 + 5) * 4 = 52. Only red
      // and green are rewritten; blue stays 0 and alpha 255.
      sheet.pixels[static_cast<std::size_t>((y * 8 + x) * 4)] = 0;
      sheet.pixels[static_cast<std::size_t>((y * 8 + x) * 4 + 1)] = 255;
    }
  }
  const auto image = images.add(engine::render::Image{sheet, std::nullopt});
  const auto layout = world.init_resource<assets::Assets<AtlasLayout>>().add(AtlasLayout::from_grid({4, 4}, 2, 1));
  // Blue appears in neither frame, so a blue pixel means that no sprite was drawn there.
  world.resource_mut<ClearColor>().color = Color::linear(0.0F, 0.0F, 1.0F);

  world.spawn(Camera::make_2d(), Camera2d{}, Transform{});
  Transform parent_t = placed_at(10.0F, 0.0F);
  const ecs::Entity parent = world.spawn(parent_t);
  // Under the parent at (10, 0) this gives world (10, -5), which is pixel (42, 37) as screen y
  // runs down. Scaled by 2 the 4x4 frame covers x 38 to 46; without the parent it would cover 28
  // to 36 and miss the sampled pixel.
  Transform child_t = placed_at(0.0F, -5.0F);
  child_t.scale = {2.0F, 2.0F, 1.0F};
  const ecs::Entity sprite = world.spawn(child_t, engine::render::Sprite{image}, engine::render::TextureAtlas{layout, 1});
  ecs::set_parent(world, sprite, parent);

  app.update();
  ImageData img = read_framebuffer_rgba8({64, 64});
  EXPECT_EQ(img.pixel(42, 37)[1], 255) << "frame 1 (green) at world (10, -5)";
  EXPECT_EQ(img.pixel(42, 37)[0], 0);
  EXPECT_EQ(img.pixel(5, 5)[2], 255) << "the clear colour";

  world.get_mut<engine::render::TextureAtlas>(sprite).index = 0;
  app.update();
  EXPECT_EQ(read_framebuffer_rgba8({64, 64}).pixel(42, 37)[0], 255) << "frame 0 (red)";

  world.get_mut<engine::render::TextureAtlas>(sprite).index = 7;  // past the end: skipped with a warning
  app.update();
  // Blue rather than the red of the previous update: the sprite was skipped and the frame was
  // still cleared.
  EXPECT_EQ(read_framebuffer_rgba8({64, 64}).pixel(42, 37)[2], 255);

  // The index is made valid again first, so that only the hidden parent can explain a missing
  // sprite.
  world.get_mut<engine::render::TextureAtlas>(sprite).index = 1;
  world.insert(parent, Visibility::Hidden);
  app.update();
  EXPECT_EQ(read_framebuffer_rgba8({64, 64}).pixel(42, 37)[2], 255) << "hidden with its parent";
}

TEST_F(RenderPluginTest, DrawsMeshesLitByPointLightsAndTheUiList) {
  app::App app;
  app.add_plugins(RenderPlugin{});
  ecs::World& world = app.world();
  world.resource_mut<RenderContext>().size = {64, 64};
  Camera cam = Camera::make_3d();
  // Without a tone curve or dither the compared bytes follow the lighting alone.
  cam.tonemapping = Tonemapping::None;
  cam.deband_dither = false;
  world.spawn(cam, Camera3d{}, placed_at(0.0F, 0.0F, 50.0F));
  // Unlike the image store above, the mesh and material stores are fetched without init_resource,
  // so they have to exist once the plugin is added.
  const auto mesh = world.resource_mut<assets::Assets<MeshData>>().add(make_icosphere(10.0F, 3));
  const auto material = world.resource_mut<assets::Assets<StandardMaterial>>().add(StandardMaterial{});
  world.spawn(Mesh3d{mesh}, MeshMaterial3d{material}, Transform{});
  PointLight light;
  light.intensity = 4e6F;
  light.range = 100.0F;
  const ecs::Entity light_entity = world.spawn(light, placed_at(30.0F, 0.0F, 10.0F));
  world.resource_mut<UiDrawList>().items.push_back(UiQuad{UiRect{{0.0F, 0.0F}, {8.0F, 8.0F}}, Color::linear(0.0F, 1.0F, 0.0F)});

  app.update();
  ImageData img = read_framebuffer_rgba8({64, 64});
  // The two samples lie ten pixels either side of the centre, on the sphere's right and left
  // halves; the light stands to the right at x 30.
  EXPECT_GT(img.pixel(42, 32)[0], img.pixel(22, 32)[0] + 40) << "the light at its entity's place";
  EXPECT_EQ(img.pixel(3, 3)[1], 255) << "the UI quad";
  EXPECT_TRUE(world.resource<UiDrawList>().items.empty()) << "the UI list is used once";

  // The light is mirrored to the left, so the same two pixels must swap roles.
  world.get_mut<Transform>(light_entity).translation = {-30.0F, 0.0F, 10.0F};
  app.update();
  img = read_framebuffer_rgba8({64, 64});
  EXPECT_GT(img.pixel(22, 32)[0], img.pixel(42, 32)[0] + 40) << "the light moved with its transform";
  // The list was emptied by the first update and not refilled, so the quad must be gone from the
  // second picture.
  EXPECT_EQ(img.pixel(3, 3)[1], 0);
}

}  // namespace
}  // namespace engine::render
