// Whole frames compared with reference pictures: the game's two cameras (a
// 3-D one with filmic tonemapping, dither and bloom under a 2-D one that does
// not clear, with its own bloom), a lit scene, sprites, world and UI text.
// However the renderer arranges its passes, these pictures must not change
// beyond rounding. The references live in data/; see
// tests/support/reference_image.hpp for how to renew one on purpose.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/render/mesh.hpp"
#include "engine/render/readback.hpp"
#include "engine/render/texture.hpp"
#include "engine/transform/transform.hpp"
#include "tests/support/gl_context.hpp"
#include "tests/support/reference_image.hpp"

namespace engine::render {
namespace {

using transform::Transform;

constexpr int kWidth = 480;
constexpr int kHeight = 300;
const std::filesystem::path kData = RENDER_TEST_DATA_DIR;
// Rounding of the intermediate images may move a channel by a step or two;
// anything a viewer could see is far past this.
constexpr zephyrion::testing::ImageTolerance kTolerance{.channel = 3, .outliers = 0.002, .max_channel = 12};

// Compares, and says how close it came (in the test's output) either way.
void expect_matches(const ImageData& image, const char* reference) {
  const ::testing::AssertionResult result = zephyrion::testing::matches_reference(image, kData / reference, kTolerance);
  EXPECT_TRUE(result);
  if (result) std::printf("%s\n", result.message());
}

std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0F, 1.0F) * 255.0F)); }

// A smooth coloured nebula with a few bright dots, opaque.
ImageData nebula() {
  ImageData img = ImageData::filled(128, 128, {0, 0, 0, 255});
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      auto* p = &img.pixels[static_cast<std::size_t>((y * 128 + x) * 4)];
      p[0] = byte(0.35F + 0.35F * std::sin(static_cast<float>(x) * 0.07F + static_cast<float>(y) * 0.02F));
      p[1] = byte(0.15F + 0.15F * std::sin(static_cast<float>(y) * 0.09F));
      p[2] = byte(0.5F + 0.4F * std::cos(static_cast<float>(x + y) * 0.05F));
      if ((x * 7 + y * 13) % 97 == 0) p[0] = p[1] = p[2] = 255;
    }
  }
  return img;
}

// A sheet of 4 x 4 frames of 32 x 32 pixels: discs with soft edges in sixteen colours.
ImageData sprite_sheet() {
  ImageData img = ImageData::filled(128, 128, {0, 0, 0, 0});
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      const int frame = (y / 32) * 4 + x / 32;
      const float dx = static_cast<float>(x % 32) - 15.5F;
      const float dy = static_cast<float>(y % 32) - 15.5F;
      const float edge = std::clamp(14.0F - std::sqrt(dx * dx + dy * dy), 0.0F, 1.0F);
      auto* p = &img.pixels[static_cast<std::size_t>((y * 128 + x) * 4)];
      p[0] = static_cast<std::uint8_t>(64 + (frame % 4) * 60);
      p[1] = static_cast<std::uint8_t>(64 + (frame / 4) * 60);
      p[2] = static_cast<std::uint8_t>(255 - frame * 12);
      p[3] = byte(edge);
    }
  }
  return img;
}

// The game's cameras, both at z = 50 looking down -z.
Camera camera_3d() {
  Camera c = Camera::make_3d();
  c.order = 0;
  c.hdr = true;
  c.tonemapping = Tonemapping::Filmic;
  c.projection = Perspective{0.78539816339F, 0.1F, 10000.0F};
  c.bloom = BloomSettings{.intensity = 0.15F,
                          .low_frequency_boost = 0.7F,
                          .low_frequency_boost_curvature = 0.95F,
                          .high_pass_frequency = 1.0F,
                          .prefilter_threshold = 0.0F,
                          .prefilter_threshold_softness = 0.0F,
                          .composite_mode = BloomCompositeMode::EnergyConserving};
  c.world = glm::translate(glm::mat4(1.0F), glm::vec3(0.0F, 0.0F, 50.0F));
  return c;
}

Camera camera_2d() {
  Camera c = Camera::make_2d();
  c.order = 1;
  c.hdr = true;
  c.clear.mode = ClearMode::None;
  c.tonemapping = Tonemapping::Filmic;
  c.projection = Orthographic{-1000.0F, 1000.0F, 1.0F};
  c.bloom = BloomSettings{.intensity = 0.05F,
                          .low_frequency_boost = 0.7F,
                          .low_frequency_boost_curvature = 0.95F,
                          .high_pass_frequency = 1.0F,
                          .prefilter_threshold = 1.0F,
                          .prefilter_threshold_softness = 0.2F,
                          .composite_mode = BloomCompositeMode::Additive};
  c.world = glm::translate(glm::mat4(1.0F), glm::vec3(0.0F, 0.0F, 50.0F));
  return c;
}

class ReferenceFrames : public zephyrion::testing::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    const std::string size_error = zephyrion::testing::ensure_gl_window_size(kWidth, kHeight);
    ASSERT_TRUE(size_error.empty()) << size_error;
  }

  // The context first: the members below are GPU objects.
  bool context_made_ = zephyrion::testing::gl_context_error().empty();
  Texture backdrop_texture = Texture::from_image(nebula(), TextureOptions{.sampler = Sampler::Linear});
  Texture sheet = Texture::from_image(sprite_sheet());
  AtlasLayout layout = AtlasLayout::from_grid({32, 32}, 4, 4);
  Mesh rectangle = Mesh::from_data(make_rectangle(375.0F, 375.0F));
  Mesh planet = Mesh::from_data(make_icosphere(7.0F, 5));
  Mesh star = Mesh::from_data(make_icosphere(10.0F, 5));
  Mesh moon = Mesh::from_data(make_icosphere(3.0F, 3));
  Font font = Font::from_file(zephyrion::testing::test_font_path());
  Material backdrop_material, planet_material, star_material, glass_material;

  // The background scene under the game's cameras (the 2-D one empty) and a
  // menu of UI panels and text over it.
  Frame menu_frame() {
    Frame f;
    f.size = {kWidth, kHeight};
    f.clear_color = kBlack;
    f.ambient = AmbientLight{kWhite, 80.0F};
    f.cameras = {camera_2d(), camera_3d()};  // listed out of order on purpose
    backdrop_material.base_color = Color::srgb(1.0F, 1.0F, 1.0F, 0.5F);
    backdrop_material.base_color_texture = &backdrop_texture;
    backdrop_material.alpha_mode = AlphaMode::Blend;
    backdrop_material.unlit = true;
    planet_material.base_color = Color::srgb(0.6F, 0.7F, 0.9F);
    planet_material.perceptual_roughness = 0.6F;
    star_material.base_color = Color::srgb(6.0F, 4.0F, 2.0F, 2.0F);
    glass_material.base_color = Color::srgb(0.2F, 1.0F, 0.4F, 0.4F);
    glass_material.alpha_mode = AlphaMode::Blend;
    Transform backdrop{glm::vec3(0.0F, 0.0F, -300.0F)};
    backdrop.scale = {1.5F, 1.5F, 1.0F};
    f.meshes.push_back(MeshDraw{&rectangle, &backdrop_material, backdrop.matrix()});
    f.meshes.push_back(MeshDraw{&planet, &planet_material, Transform{glm::vec3(12.0F, -6.0F, 5.0F)}.matrix()});
    f.meshes.push_back(MeshDraw{&moon, &glass_material, Transform{glm::vec3(4.0F, -2.0F, 15.0F)}.matrix()});
    f.meshes.push_back(MeshDraw{&star, &star_material, Transform{glm::vec3(-60.0F, 10.0F, -200.0F)}.matrix()});
    PointLight light;
    light.position = {-60.0F, 10.0F, -200.0F};
    light.color = Color::srgb(1.0F, 0.8F, 0.6F);
    light.intensity = 1e8F;
    light.range = 10000.0F;
    f.point_lights.push_back(light);
    f.ui.push_back(UiQuad{UiRect{{140.0F, 40.0F}, {200.0F, 60.0F}}, Color::srgb(0.9F, 0.2F, 0.1F)});
    for (int i = 0; i < 3; ++i) {
      const float y = 150.0F + 40.0F * static_cast<float>(i);
      f.ui.push_back(UiQuad{UiRect{{170.0F, y}, {140.0F, 30.0F}}, Color::srgb(0.1F, 0.6F, 0.2F, 0.6F)});
      f.ui.push_back(UiText{&font, i == 0 ? "Start Game" : i == 1 ? "Options" : "Exit", 18.0F, kWhite,
                            TextJustify::Left, std::nullopt, {182.0F, 154.0F + 40.0F * static_cast<float>(i)}});
    }
    f.ui.push_back(UiQuad{UiRect{{20.0F, 240.0F}, {64.0F, 32.0F}}, kWhite, &sheet, PixelRect{{32.0F, 0.0F}, {64.0F, 32.0F}}});
    return f;
  }

  // The menu's scene with a crowd of sprites on the 2-D camera: opaque,
  // see-through and glowing ones (tints above 1 pass the bloom threshold),
  // rotated and overlapping, and world-space text among them.
  Frame game_frame() {
    Frame f = menu_frame();
    f.ui.resize(1);
    for (int i = 0; i < 60; ++i) {
      const float t = static_cast<float>(i);
      Transform tr{glm::vec3(-200.0F + static_cast<float>((i * 37) % 400), -120.0F + static_cast<float>((i * 53) % 240),
                             static_cast<float>(i % 5))};
      tr.rotation = glm::angleAxis(t * 0.4F, glm::vec3(0.0F, 0.0F, 1.0F));
      tr.scale = glm::vec3(0.6F + 0.1F * static_cast<float>(i % 6));
      Color tint = kWhite;
      if (i % 3 == 1) tint = Color::linear(1.0F, 1.0F, 1.0F, 0.5F);
      if (i % 3 == 2) tint = Color::linear(3.0F, 2.0F, 1.5F);
      f.sprites.push_back(SpriteDraw::atlas(sheet, layout, static_cast<std::size_t>(i) % layout.len(), tint, tr.matrix()));
    }
    SpriteDraw beam;
    beam.custom_size = glm::vec2(300.0F, 6.0F);
    beam.color = Color::linear(4.0F, 0.5F, 0.5F);
    beam.world = Transform{glm::vec3(0.0F, 60.0F, 2.0F)}.matrix();
    f.sprites.push_back(beam);
    TextDraw score;
    score.font = &font;
    score.text = "+250";
    score.size = 24.0F;
    score.color = Color::linear(2.0F, 2.0F, 0.5F);
    score.world = Transform{glm::vec3(-120.0F, 90.0F, 3.0F)}.matrix();
    f.texts.push_back(score);
    return f;
  }

  // The menu and game frames drawn by `renderer`, each checked against its
  // reference; returned in that order.
  std::vector<ImageData> menu_and_game(Renderer& renderer) {
    std::vector<ImageData> pictures;
    const Frame menu = menu_frame();
    renderer.render(menu);
    pictures.push_back(read_framebuffer_rgba8(menu.size));
    expect_matches(pictures.back(), "frame_menu.png");
    const Frame game = game_frame();
    renderer.render(game);
    pictures.push_back(read_framebuffer_rgba8(game.size));
    expect_matches(pictures.back(), "frame_game.png");
    return pictures;
  }
};

TEST_F(ReferenceFrames, MenuOverTheBackgroundScene) {
  expect_matches(render_and_read(menu_frame()), "frame_menu.png");
}

TEST_F(ReferenceFrames, GameSpritesOverTheBackgroundScene) {
  expect_matches(render_and_read(game_frame()), "frame_game.png");
}

// Cameras that do not agree on tonemapping: the 3-D pass plain (no
// tonemapping, no dither), the 2-D pass filmic over it.
TEST_F(ReferenceFrames, CamerasWithDifferentTonemapping) {
  Frame f = game_frame();
  for (Camera& c : f.cameras) {
    if (c.kind == CameraKind::Scene3d) {
      c.tonemapping = Tonemapping::None;
      c.deband_dither = false;
    }
  }
  expect_matches(render_and_read(f), "frame_mixed_tonemapping.png");
}

// A 2-D camera without bloom of its own over the 3-D one, tonemapped and
// dithered alike: see-through sprites over a bright scene show whether each
// camera is still tonemapped on its own.
TEST_F(ReferenceFrames, SeeThroughSpritesOverABrightScene) {
  Frame f = game_frame();
  for (Camera& c : f.cameras) {
    if (c.kind == CameraKind::Scene2d) {
      c.bloom.reset();
      c.deband_dither = true;
    }
  }
  expect_matches(render_and_read(f), "frame_see_through.png");
}

// The packed format for opaque camera images (what graphics hardware gets)
// keeps the pictures too.
TEST_F(ReferenceFrames, PackedOpaqueImagesKeepThePictures) {
  Renderer packed(OpaqueHdrFormat::R11g11b10f);
  menu_and_game(packed);
}

// The small bloom levels, worked out on the CPU where the rasteriser runs on
// it and by the graphics driver elsewhere, give the same pictures either way:
// each matches the reference, and the two differ by at most one step (the
// levels' sizes here are odd as often as even, 75 rows down to 4).
TEST_F(ReferenceFrames, SmallBloomLevelsOnEitherSideKeepThePictures) {
  std::vector<ImageData> pictures[2];
  for (const BloomSmallLevels where : {BloomSmallLevels::Gpu, BloomSmallLevels::Cpu}) {
    SCOPED_TRACE(where == BloomSmallLevels::Gpu ? "by the graphics driver" : "on the CPU");
    Renderer renderer(OpaqueHdrFormat::Auto, where);
    pictures[where == BloomSmallLevels::Cpu ? 1 : 0] = menu_and_game(renderer);
  }
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_LE(zephyrion::testing::image_difference(pictures[0][i], pictures[1][i], 1).max_channel, 1)
        << (i == 0 ? "menu" : "game");
  }
}

// The first bloom level filtered by either filter keeps the pictures (the
// references were made with the wide one), and the filter asked for is the
// one used.
TEST_F(ReferenceFrames, FirstBloomLevelByEitherFilterKeepsThePictures) {
  std::vector<ImageData> pictures[2];
  for (const BloomFirstFilter filter : {BloomFirstFilter::Wide, BloomFirstFilter::Box}) {
    SCOPED_TRACE(filter == BloomFirstFilter::Wide ? "13 taps" : "4x4 box");
    Renderer renderer(OpaqueHdrFormat::Auto, BloomSmallLevels::Auto, filter);
    pictures[filter == BloomFirstFilter::Box ? 1 : 0] = menu_and_game(renderer);
  }
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_GE(zephyrion::testing::image_difference(pictures[0][i], pictures[1][i], 1).max_channel, 2)
        << (i == 0 ? "menu" : "game");
  }
}

}  // namespace
}  // namespace engine::render
