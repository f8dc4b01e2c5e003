// Images larger than the driver's texture limit, drawn offscreen and read back.

#include <cstdlib>
#include <string>

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "engine/render/texture.hpp"
#include "tests/support/gl_context.hpp"
#include "tests/support/log.hpp"

namespace engine::render {
namespace {

using Rgba = std::array<std::uint8_t, 4>;
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

bool near(Rgba actual, Rgba expected) {
  for (int c = 0; c < 3; ++c) {
    if (std::abs(int(actual[c]) - int(expected[c])) > 2) return false;
  }
  return true;
}
std::string text(Rgba c) { return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]); }

// A width x height image, red in its first half along its longer side and blue in the second.
ImageData halves(int width, int height) {
  ImageData image = ImageData::filled(width, height, kRed);
  const bool across = width >= height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if ((across ? x >= width / 2 : y >= height / 2)) {
        std::copy(kBlue.begin(), kBlue.end(), image.pixels.begin() + (static_cast<std::size_t>(y) * width + x) * 4);
      }
    }
  }
  return image;
}

// The size the driver holds the texture at.
glm::ivec2 stored_size(const Texture& texture) {
  glm::ivec2 size{0, 0};
  glBindTexture(GL_TEXTURE_2D, texture.gl_name());
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size.x);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &size.y);
  glBindTexture(GL_TEXTURE_2D, 0);
  return size;
}

class OversizeTexture : public zephyrion::testing::GlTest {};

// One pixel past the limit, wide (a menu logo of 16385 x 4 on a 16384 driver)
// and high: drawn in its colours at its own size, not as a black rectangle,
// with one warning naming the file and both sizes.
TEST_F(OversizeTexture, IsDrawnScaledDownToTheLimitWithAWarning) {
  GLint limit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  ASSERT_GT(limit, 4);
  struct Case {
    glm::ivec2 size;
    glm::vec2 drawn;                     // sprite size on screen
    glm::ivec2 first_half, second_half;  // screen pixels inside each half
    glm::ivec2 stored;                   // the size it is stored at
  };
  const std::string limit_text = std::to_string(limit);
  const Case cases[] = {
      {{limit + 1, 4}, {64.0F, 16.0F}, {8, 32}, {56, 32}, {limit, 4}},
      {{4, limit + 1}, {16.0F, 64.0F}, {32, 8}, {32, 56}, {4, limit}},
  };
  for (const Case& c : cases) {
    const std::string size = std::to_string(c.size.x) + "x" + std::to_string(c.size.y);
    SCOPED_TRACE(size);
    zephyrion::testing::CapturedLog log;
    const Texture texture = Texture::from_image(halves(c.size.x, c.size.y), {}, "menu/logo.png");
    EXPECT_EQ(texture.size(), c.size) << "laid out at the image's own size";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(log.text(), "warning Image menu/logo.png is " + size +
                              " pixels, larger than the graphics driver's texture limit of " + limit_text +
                              "; drawn scaled down to " + std::to_string(c.stored.x) + "x" +
                              std::to_string(c.stored.y) + "\n");
    EXPECT_EQ(stored_size(texture), c.stored);

    Frame frame;
    frame.size = {64, 64};
    frame.cameras.push_back(Camera::make_2d());
    frame.sprites.push_back(SpriteDraw{.texture = &texture, .custom_size = c.drawn});
    const ImageData shown = render_and_read(frame);
    const Rgba first = shown.pixel(c.first_half.x, c.first_half.y);
    const Rgba second = shown.pixel(c.second_half.x, c.second_half.y);
    EXPECT_TRUE(near(first, kRed)) << text(first);
    EXPECT_TRUE(near(second, kBlue)) << text(second);
  }
}

TEST_F(OversizeTexture, AnImageWithinTheLimitIsStoredAsItIsWithoutAWarning) {
  zephyrion::testing::CapturedLog log;
  const Texture texture = Texture::from_image(halves(64, 4), {}, "menu/logo.png");
  EXPECT_EQ(texture.size(), glm::ivec2(64, 4));
  EXPECT_EQ(stored_size(texture), glm::ivec2(64, 4));
  EXPECT_EQ(log.text(), "");
}

}  // namespace
}  // namespace engine::render
