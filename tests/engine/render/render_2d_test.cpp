// Offscreen renders of the 2-D pass, the camera chain and the UI pass, checked pixel by pixel.

#include <cmath>
#include <cstdlib>
#include <set>

#include <glm/gtc/matrix_transform.hpp>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "engine/render/readback.hpp"
#include "engine/render/texture.hpp"
#include "engine/transform/transform.hpp"
#include "tests/support/gl_context.hpp"

namespace engine::render {
namespace {

using transform::Transform;

using Rgba = std::array<std::uint8_t, 4>;

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kYellow{255, 255, 0, 255};
constexpr Rgba kWhite8{255, 255, 255, 255};
constexpr Rgba kBlack8{0, 0, 0, 255};

::testing::AssertionResult near(Rgba actual, Rgba expected, int tolerance = 2) {
  // Only red, green and blue are compared; a difference in alpha goes unnoticed.
  for (int c = 0; c < 3; ++c) {
    if (std::abs(int(actual[c]) - int(expected[c])) > tolerance) {
      // The bytes are converted to int because a stream would print a std::uint8_t as a character.
      return ::testing::AssertionFailure() << "got (" << int(actual[0]) << ", " << int(actual[1]) << ", "
                                           << int(actual[2]) << ") expected (" << int(expected[0]) << ", "
                                           << int(expected[1]) << ", " << int(expected[2]) << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// sRGB byte the screen shows for a linear value.
int srgb8(float linear) { return static_cast<int>(std::lround(linear_to_srgb(std::clamp(linear, 0.0F, 1.0F)) * 255.0F)); }

// An 8x8 sheet of four 4x4 frames (red, green, blue, yellow, row by row); each frame's top-left 2x2 is white.
ImageData sheet_image() {
  ImageData img = ImageData::filled(8, 8, kBlack8);
  const Rgba colours[4] = {kRed, kGreen, kBlue, kYellow};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Pixel (5, 6) gives (6 / 4) * 2 + 5 / 4 = 3, the yellow frame. Its place inside the frame
      // is (1, 2), which is below the marker, so it stays yellow.
      const int frame = (y / 4) * 2 + x / 4;
      // The white corner makes each frame asymmetric, so a flipped or turned frame shows up in the
      // tests.
      const bool marker = (x % 4) < 2 && (y % 4) < 2;
      const Rgba c = marker ? kWhite8 : colours[frame];
      std::copy(c.begin(), c.end(), img.pixels.begin() + (y * 8 + x) * 4);
    }
  }
  return img;
}

// World units equal pixels under the plain camera, with the origin at the window's centre and y
// up: world (x, y) lands at pixel (32 + x, 32 - y).
glm::mat4 at(float x, float y, float z = 0.0F, glm::vec3 scale = glm::vec3(1.0F)) {
  Transform t;
  t.translation = {x, y, z};
  t.scale = scale;
  return t.matrix();
}

// A 64x64 frame with one plain 2-D camera (no HDR, no tonemapping) clearing to black.
Frame plain_2d_frame() {
  Frame f;
  f.size = {64, 64};
  f.cameras.push_back(Camera::make_2d());
  return f;
}

class Render2dTest : public zephyrion::testing::GlTest {};

TEST_F(Render2dTest, AtlasFrameAppearsAtItsPlaceUprightAndScaled) {
  const Texture sheet = Texture::from_image(sheet_image());
  const AtlasLayout layout = AtlasLayout::from_grid({4, 4}, 2, 2);
  Frame f = plain_2d_frame();
  // Frame 3 (yellow) at world (10, -5) scaled 2: screen x 38..46, y 33..41 (y down from the top).
  f.sprites.push_back(SpriteDraw::atlas(sheet, layout, 3, kWhite, at(10.0F, -5.0F, 0.0F, {2.0F, 2.0F, 1.0F})));
  // The white marker takes up the top-left quarter, x 38 to 42 and y 33 to 37. The next three
  // samples lie to its right, below it and diagonally across, so a mirrored or turned frame fails
  // at least one of them.
  const ImageData img = render_and_read(f);
  EXPECT_TRUE(near(img.pixel(39, 34), kWhite8)) << "the frame's top-left marker stays top-left";
  EXPECT_TRUE(near(img.pixel(44, 34), kYellow));
  EXPECT_TRUE(near(img.pixel(39, 40), kYellow));
  EXPECT_TRUE(near(img.pixel(45, 40), kYellow));
  // Columns 37 and 46 and rows 32 and 41 are the first ones outside the sprite, so an error of a
  // single pixel in size or place is caught.
  EXPECT_TRUE(near(img.pixel(37, 37), kBlack8)) << "nothing left of the sprite";
  EXPECT_TRUE(near(img.pixel(46, 37), kBlack8)) << "nothing right of the sprite";
  EXPECT_TRUE(near(img.pixel(42, 32), kBlack8)) << "nothing above the sprite";
  EXPECT_TRUE(near(img.pixel(42, 41), kBlack8)) << "nothing below the sprite";
  // Another frame index picks another cell of the same sheet.
  f.sprites[0] = SpriteDraw::atlas(sheet, layout, 1, kWhite, at(10.0F, -5.0F, 0.0F, {2.0F, 2.0F, 1.0F}));
  EXPECT_TRUE(near(render_and_read(f).pixel(44, 40), kGreen));
}

TEST_F(Render2dTest, TintMultipliesTheTextureAndPlainSpritesTakeTheirColour) {
  const Texture sheet = Texture::from_image(sheet_image());
  const AtlasLayout layout = AtlasLayout::from_grid({4, 4}, 2, 2);
  Frame f = plain_2d_frame();
  // Scaled by 4 the frame covers x 8 to 24 and y 24 to 40. The sample at (20, 36) avoids the white
  // marker, and yellow (1, 1, 0) times magenta (1, 0, 1) leaves (1, 0, 0).
  f.sprites.push_back(SpriteDraw::atlas(sheet, layout, 3, Color::linear(1.0F, 0.0F, 1.0F), at(-16.0F, 0.0F, 0.0F, {4.0F, 4.0F, 1.0F})));
  SpriteDraw plain;
  // A colour given in sRGB must come back as the same sRGB bytes: 0.5 * 255 is about 128 and 0.25
  // * 255 about 64.
  plain.color = Color::srgb(0.5F, 0.25F, 1.0F);
  plain.custom_size = glm::vec2(8.0F, 8.0F);
  plain.world = at(16.0F, 0.0F);
  f.sprites.push_back(plain);
  const ImageData img = render_and_read(f);
  EXPECT_TRUE(near(img.pixel(20, 36), kRed)) << "yellow frame tinted magenta is red";
  EXPECT_TRUE(near(img.pixel(48, 32), Rgba{128, 64, 255, 255}));
}

TEST_F(Render2dTest, HigherZDrawsOnTopWhateverTheSubmissionOrder) {
  Frame f = plain_2d_frame();
  SpriteDraw red;
  red.color = Color::linear(1.0F, 0.0F, 0.0F);
  red.custom_size = glm::vec2(20.0F);
  red.world = at(0.0F, 0.0F, 5.0F);
  SpriteDraw green = red;
  green.color = Color::linear(0.0F, 1.0F, 0.0F);
  green.world = at(4.0F, 0.0F, 1.0F);
  // Red covers x 22 to 42 and green 26 to 46, so pixel 32 lies in both and shows the winner, while
  // pixel 44 lies in green alone.
  f.sprites = {red, green};
  ImageData img = render_and_read(f);
  EXPECT_TRUE(near(img.pixel(32, 32), kRed)) << "z 5 over z 1 although submitted first";
  EXPECT_TRUE(near(img.pixel(44, 32), kGreen));
  // Equal z: submission order decides.
  f.sprites[1].world = at(4.0F, 0.0F, 5.0F);
  img = render_and_read(f);
  EXPECT_TRUE(near(img.pixel(32, 32), kGreen));
}

TEST_F(Render2dTest, RotationIsUsedAsGiven) {
  Frame f = plain_2d_frame();
  SpriteDraw bar;
  bar.color = Color::linear(1.0F, 1.0F, 1.0F);
  bar.custom_size = glm::vec2(40.0F, 4.0F);
  Transform t;
  t.rotation = glm::angleAxis(glm::radians(90.0F), glm::vec3(0.0F, 0.0F, 1.0F));
  bar.world = t.matrix();
  f.sprites.push_back(bar);
  ImageData img = render_and_read(f);
  // Upright, the bar covers x 30 to 34 and y 12 to 52. The second sample, (15, 32), would be lit
  // if the rotation were ignored.
  EXPECT_TRUE(near(img.pixel(32, 15), kWhite8)) << "a horizontal bar turned a quarter stands upright";
  EXPECT_TRUE(near(img.pixel(15, 32), kBlack8));
  // An unnormalised quaternion (only z written, as the camera shake does) is not renormalised:
  // (w 1, z 1) maps the x axis to (-1, 2), so a 20-unit bar reaches from (10, -20) to (-10, 20);
  // renormalised it would reach only to about (-4.5, 8.9).
  t.rotation = glm::quat(1.0F, 0.0F, 0.0F, 1.0F);
  f.sprites[0].world = t.matrix();
  // The thickness is stretched as well: the y axis maps to (-2, -1), which makes the bar about 2.2
  // pixels thick, enough to cover the centres of the pixels sampled below.
  f.sprites[0].custom_size = glm::vec2(20.0F, 1.0F);
  img = render_and_read(f);
  // This point is further out than a renormalised bar would reach, so it tells the two behaviours
  // apart.
  EXPECT_TRUE(near(img.pixel(24, 17), kWhite8)) << "world (-7.5, 14.5)";
  EXPECT_TRUE(near(img.pixel(39, 46), kWhite8)) << "world (7.5, -14.5)";
  EXPECT_TRUE(near(img.pixel(32, 5), kBlack8)) << "beyond the bar's end";
}

TEST_F(Render2dTest, TextDrawsGlyphPixelsEvenWithAZeroZScale) {
  const Font font = Font::from_file(zephyrion::testing::test_font_path());
  Frame f = plain_2d_frame();
  TextDraw text;
  text.font = &font;
  text.text = "H";
  text.size = 40.0F;
  text.color = kWhite;
  f.texts.push_back(text);
  auto count_lit = [](const ImageData& img) {
    int lit = 0;
    for (int y = 0; y < img.height; ++y) {
      // The text is white, so red alone tells whether a pixel is lit; the faint edges of the glyph
      // are not counted.
      for (int x = 0; x < img.width; ++x) lit += img.pixel(x, y)[0] > 128 ? 1 : 0;
    }
    return lit;
  };
  const ImageData img = render_and_read(f);
  const int lit = count_lit(img);
  EXPECT_GT(lit, 150) << "an H at 40 px covers a few hundred pixels";
  // The upper bound of half the window rules out a solid box drawn in place of the glyph.
  EXPECT_LT(lit, 64 * 64 / 2);
  // The H's crossbar row is lit across, the gap between its legs above it is not.
  EXPECT_GT(img.pixel(32, 31)[0], 128);
  EXPECT_LT(img.pixel(32, 22)[0], 64);
  // A zero z scale makes the matrix singular, so this breaks if the text path ever comes to depend
  // on inverting it.
  f.texts[0].world = at(0.0F, 0.0F, 0.0F, {1.0F, 1.0F, 0.0F});
  EXPECT_EQ(count_lit(render_and_read(f)), lit) << "scale z = 0 draws the same text";
  f.texts[0].world = at(0.0F, 0.0F, 0.0F, {0.0F, 0.0F, 0.0F});
  EXPECT_EQ(count_lit(render_and_read(f)), 0) << "a fully zero scale draws nothing and does not fail";
}

TEST_F(Render2dTest, TextIsDepthSortedWithSprites) {
  const Font font = Font::from_file(zephyrion::testing::test_font_path());
  Frame f = plain_2d_frame();
  // The sprite fills the window, so the sampled pixel on the H's crossbar shows either the text or
  // the sprite. Sprites and texts are submitted in separate lists, so only z can settle the order
  // between them.
  SpriteDraw cover;
  cover.color = Color::linear(0.0F, 0.0F, 1.0F);
  cover.custom_size = glm::vec2(64.0F);
  cover.world = at(0.0F, 0.0F, 1.0F);
  f.sprites.push_back(cover);
  TextDraw text;
  text.font = &font;
  text.text = "H";
  text.size = 40.0F;
  text.color = Color::linear(1.0F, 0.0F, 0.0F);
  text.world = at(0.0F, 0.0F, 2.0F);
  f.texts.push_back(text);
  EXPECT_TRUE(near(render_and_read(f).pixel(32, 31), kRed)) << "text at z 2 over the sprite at z 1";
  f.texts[0].world = at(0.0F, 0.0F, 0.0F);
  EXPECT_TRUE(near(render_and_read(f).pixel(32, 31), kBlue)) << "text at z 0 under the sprite";
}

TEST_F(Render2dTest, BloomSpreadsABrightSpritesGlowOnlyInHdr) {
  Frame f = plain_2d_frame();
  // This is a reference into the frame, so each later change through it takes effect at the next
  // render. Adding a camera to f.cameras could leave it dangling.
  Camera& cam = f.cameras[0];
  cam.hdr = true;
  cam.tonemapping = Tonemapping::Filmic;
  BloomSettings bloom;  // the 2-D camera's settings
  bloom.intensity = 0.05F;
  bloom.prefilter_threshold = 1.0F;
  bloom.prefilter_threshold_softness = 0.2F;
  bloom.composite_mode = BloomCompositeMode::Additive;
  cam.bloom = bloom;
  SpriteDraw star;
  star.color = Color::linear(10.0F, 10.0F, 2.0F);  // a tint above 1
  // The star covers pixels 30 to 34 only, so light found at 38 must come from the bloom.
  star.custom_size = glm::vec2(4.0F);
  f.sprites.push_back(star);
  const ImageData glowing = render_and_read(f);
  EXPECT_GT(glowing.pixel(32 + 6, 32)[0], 10) << "glow 6 px beside the sprite";
  EXPECT_GT(glowing.pixel(32, 32 - 6)[0], 10);
  EXPECT_GT(glowing.pixel(32 + 4, 32)[0], glowing.pixel(32 + 12, 32)[0]) << "the glow fades with distance";

  cam.hdr = false;  // bloom settings stay, but apply only in HDR
  // The tolerance of 0 demands exact black; even a faint trace of bloom fails here.
  EXPECT_TRUE(near(render_and_read(f).pixel(32 + 6, 32), kBlack8, 0));
  cam.hdr = true;
  f.sprites[0].color = Color::linear(0.5F, 0.5F, 0.5F);  // below the threshold's knee
  EXPECT_TRUE(near(render_and_read(f).pixel(32 + 6, 32), kBlack8, 0));
  f.sprites[0].color = Color::linear(10.0F, 10.0F, 2.0F);
  cam.bloom->intensity = std::nanf("");  // a NaN intensity switches bloom off instead of poisoning the image
  const ImageData nan_bloom = render_and_read(f);
  EXPECT_TRUE(near(nan_bloom.pixel(32 + 6, 32), kBlack8, 0));
  // The star itself must still be drawn: switching the bloom off may not lose the picture under
  // it.
  EXPECT_GT(nan_bloom.pixel(32, 32)[0], 200);
}

TEST_F(Render2dTest, TonemappingOnTheGpuFollowsTheReferenceCurve) {
  Frame f = plain_2d_frame();
  f.cameras[0].tonemapping = Tonemapping::Filmic;
  f.cameras[0].hdr = true;
  SpriteDraw fill;
  fill.custom_size = glm::vec2(64.0F);
  for (float v : {0.18F, 0.5F, 1.0F, 3.0F}) {
    // Red and green test two points of the curve at once: v = 3 checks 3.0 and 1.5. The curve has
    // to work on each channel by itself for both to match.
    fill.color = Color::linear(v, v * 0.5F, 0.0F);
    f.sprites = {fill};
    const Rgba p = render_and_read(f).pixel(10, 10);
    // The expected byte comes from the CPU version of the curve followed by sRGB encoding; one
    // step is allowed for rounding.
    EXPECT_NEAR(p[0], srgb8(filmic_curve(v)), 1) << v;
    EXPECT_NEAR(p[1], srgb8(filmic_curve(v * 0.5F)), 1) << v;
  }
  f.cameras[0].tonemapping = Tonemapping::None;
  fill.color = Color::linear(3.0F, 0.5F, 0.0F);
  f.sprites = {fill};
  // Without tonemapping 3.0 is simply clamped to 255, while linear 0.5 is only encoded, to about
  // 188.
  EXPECT_TRUE(near(render_and_read(f).pixel(10, 10), Rgba{255, static_cast<std::uint8_t>(srgb8(0.5F)), 0, 255}, 1));
}

TEST_F(Render2dTest, DebandDitherStaysWithinOneStep) {
  Frame f = plain_2d_frame();
  f.cameras[0].deband_dither = true;
  SpriteDraw fill;
  fill.custom_size = glm::vec2(64.0F);
  fill.color = Color::linear(0.2F, 0.2F, 0.2F);
  f.sprites = {fill};
  const ImageData img = render_and_read(f);
  // Linear 0.2 encodes to about 124, so each pixel has to be 123, 124 or 125.
  const int expected = srgb8(0.2F);
  std::set<int> values;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      ASSERT_LE(std::abs(int(img.pixel(x, y)[0]) - expected), 1);
      values.insert(img.pixel(x, y)[0]);
    }
  }
  // An undithered fill would give a single value, so this fails if the dither is silently left
  // out.
  EXPECT_GE(values.size(), 2U) << "the dither varies the flat colour";
}

TEST_F(Render2dTest, CamerasDrawInOrderAndANonClearingCameraKeepsWhatIsBelow) {
  Frame f = plain_2d_frame();
  Camera top = Camera::make_2d();
  top.order = 1;
  top.clear.mode = ClearMode::None;
  Camera bottom = Camera::make_2d();
  bottom.order = 0;
  bottom.clear = {ClearMode::Custom, Color::linear(1.0F, 0.0F, 0.0F)};
  f.cameras = {top, bottom};  // listed out of order on purpose
  SpriteDraw sprite;
  sprite.color = Color::linear(0.0F, 1.0F, 0.0F);
  sprite.custom_size = glm::vec2(16.0F);
  f.sprites.push_back(sprite);
  ImageData img = render_and_read(f);
  EXPECT_TRUE(near(img.pixel(32, 32), kGreen));
  // Pixel (2, 2) is far outside the 16-pixel sprite, so it shows whichever clear was the last to
  // take effect.
  EXPECT_TRUE(near(img.pixel(2, 2), kRed)) << "the order-0 camera's clear shows where the top camera drew nothing";
  f.cameras[0].clear.mode = ClearMode::Default;  // now the top camera clears with the frame's colour
  f.clear_color = Color::linear(0.0F, 0.0F, 1.0F);
  img = render_and_read(f);
  EXPECT_TRUE(near(img.pixel(2, 2), kBlue));
  // Index 0 is still the top camera, as f.cameras keeps the order in which it was listed. Its blue
  // clear must vanish along with its drawing, which lets the bottom camera's red show again.
  f.cameras[0].active = false;
  EXPECT_TRUE(near(render_and_read(f).pixel(2, 2), kRed)) << "an inactive camera draws nothing";
}

TEST_F(Render2dTest, ZoomedOutCameraShowsMoreOfTheWorld) {
  Frame f = plain_2d_frame();
  // At scale 2 the 64 pixels span 128 world units, so world x 40 lands at 32 + 40 / 2 = 52 and the
  // 16-unit sprite shrinks to 8 pixels, x 48 to 56. std::get throws if the camera's projection is
  // not orthographic.
  std::get<Orthographic>(f.cameras[0].projection).scale = 2.0F;
  SpriteDraw sprite;
  sprite.custom_size = glm::vec2(16.0F);
  sprite.world = at(40.0F, 0.0F);  // off screen at scale 1, at x 52 at scale 2
  f.sprites.push_back(sprite);
  const ImageData img = render_and_read(f);
  EXPECT_TRUE(near(img.pixel(52, 32), kWhite8));
  EXPECT_TRUE(near(img.pixel(43, 32), kBlack8));
}

TEST_F(Render2dTest, UiIsDrawnOverTheScenesInScreenPixels) {
  const Font font = Font::from_file(zephyrion::testing::test_font_path());
  Frame f = plain_2d_frame();
  f.cameras[0].hdr = true;
  f.cameras[0].tonemapping = Tonemapping::Filmic;
  SpriteDraw sprite;
  sprite.color = Color::linear(1.0F, 0.0F, 0.0F);
  sprite.custom_size = glm::vec2(64.0F);
  // The high z shows that no sprite depth can lift a sprite above the UI.
  sprite.world = at(0.0F, 0.0F, 999.0F);
  f.sprites.push_back(sprite);
  f.ui.push_back(UiQuad{UiRect{{0.0F, 0.0F}, {10.0F, 20.0F}}, Color::linear(0.0F, 0.0F, 1.0F)});
  const Texture sheet = Texture::from_image(sheet_image());
  // The source rectangle is given in texture pixels and picks the sheet's second cell, the green
  // one. Stretched from 4 to 16 pixels its marker covers 40 to 48 on both axes, so (41, 41) is
  // white and (54, 54) green.
  UiQuad image{UiRect{{40.0F, 40.0F}, {16.0F, 16.0F}}, kWhite, &sheet, PixelRect{{4.0F, 0.0F}, {4.0F, 4.0F}}};
  f.ui.push_back(image);
  UiText label;
  label.font = &font;
  label.text = "H";
  label.size = 20.0F;
  label.color = Color::linear(0.0F, 1.0F, 0.0F);
  label.position = {30.0F, 0.0F};
  f.ui.push_back(label);
  const ImageData img = render_and_read(f);
  EXPECT_TRUE(near(img.pixel(5, 2), kBlue)) << "UI colours are not tonemapped";
  EXPECT_TRUE(near(img.pixel(5, 18), kBlue));
  EXPECT_FALSE(near(img.pixel(5, 22), kBlue)) << "the quad is 20 px tall from the top";
  EXPECT_TRUE(near(img.pixel(41, 41), kWhite8)) << "atlas frame 1's marker at the image's top-left";
  EXPECT_TRUE(near(img.pixel(54, 54), kGreen));
  // The counted box holds only the label over the red sprite; the blue quad ends at x 10 and the
  // image starts at y 40. Strong green there can come only from the glyph.
  int green = 0;
  for (int y = 0; y < 24; ++y) {
    for (int x = 30; x < 50; ++x) green += img.pixel(x, y)[1] > 200 ? 1 : 0;
  }
  EXPECT_GT(green, 30) << "UI text shows glyph pixels";
}

// A sprite or UI quad faded out to no opacity (an overlay waiting for its
// flash) is left out of the draw: nothing shows of it and it costs no quad.
TEST_F(Render2dTest, QuadsOfNoOpacityAreLeftOut) {
  Frame f = plain_2d_frame();
  SpriteDraw shown;
  shown.color = Color::linear(1.0F, 0.0F, 0.0F);
  shown.custom_size = glm::vec2(16.0F);
  f.sprites.push_back(shown);
  SpriteDraw faded;
  faded.color = Color::linear(0.0F, 1.0F, 0.0F, 0.0F);
  // It covers the whole window and lies above the red sprite, so it would hide everything if its
  // alpha were ignored.
  faded.custom_size = glm::vec2(64.0F);
  faded.world = at(0.0F, 0.0F, 1.0F);
  f.sprites.push_back(faded);
  f.ui.push_back(UiQuad{UiRect{{0.0F, 0.0F}, {64.0F, 64.0F}}, Color::linear(0.0F, 0.0F, 1.0F, 0.0F)});
  f.ui.push_back(UiQuad{UiRect{{0.0F, 0.0F}, {8.0F, 8.0F}}, Color::linear(0.0F, 0.0F, 1.0F)});
  const ImageData img = render_and_read(f);
  EXPECT_TRUE(near(img.pixel(32, 32), kRed));
  EXPECT_TRUE(near(img.pixel(50, 50), kBlack8));
  EXPECT_TRUE(near(img.pixel(4, 4), kBlue));
  // Blending a quad of zero alpha would leave the same pixels, so only this count shows that the
  // two faded ones of the four submitted were dropped. It reads the statistics of the render just
  // made by render_and_read, so no other render may come in between.
  EXPECT_EQ(renderer().last_stats().quads, 2);
}

TEST_F(Render2dTest, EmptyFrameAndMissingResourcesAreHarmless) {
  Frame f;
  // This frame has not even been given a camera or a size by the test.
  EXPECT_NO_THROW(renderer().render(f));
  f = plain_2d_frame();
  f.texts.push_back(TextDraw{});  // no font
  f.meshes.push_back(MeshDraw{});
  f.ui.push_back(UiText{});
  // The 3-D camera is there so that the empty mesh draw goes through a 3-D pass as well.
  f.cameras.push_back(Camera::make_3d());
  EXPECT_TRUE(near(render_and_read(f).pixel(10, 10), kBlack8, 0));
}

// A window wider or taller than the driver's largest render target is drawn
// at the largest size that fits and scaled to the window; the next frame at a
// normal size draws as before.
TEST_F(Render2dTest, FrameLargerThanTheDriverAllowsIsScaledNotFatal) {
  GLint max_texture = 0;
  // The variable keeps its initial 0 if the query fails, and the assertion below then stops the
  // test before any size is built from it.
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture);
  ASSERT_GT(max_texture, 0);
  // Each size is one pixel over the limit on one side only; the short other side keeps the images
  // small.
  const glm::ivec2 sizes[] = {{max_texture + 1, 100}, {100, max_texture + 1}};
  for (const glm::ivec2 size : sizes) {
    SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
    Frame big = plain_2d_frame();
    big.size = size;
    big.sprites.push_back(SpriteDraw{.custom_size = glm::vec2(40.0F), .color = Color::srgb(1.0F, 0.0F, 0.0F)});
    EXPECT_NO_THROW(renderer().render(big));
    // OpenGL reports a refused size through its error flag and not by an exception, so both checks
    // are needed.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The same renderer goes straight from the oversized frame to a small one, so images or a
    // scale left over from the first would show here.
    Frame normal = plain_2d_frame();
    normal.sprites.push_back(SpriteDraw{.custom_size = glm::vec2(16.0F), .color = Color::srgb(0.0F, 1.0F, 0.0F)});
    const ImageData img = render_and_read(normal);
    EXPECT_TRUE(near(img.pixel(32, 32), kGreen));
  }
}

}  // namespace
}  // namespace engine::render
