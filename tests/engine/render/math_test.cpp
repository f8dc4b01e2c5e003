// Pure math of the renderer: colour conversion, tonemapping curve, bloom
// weights and prefilter, guards against non-finite values, transforms, atlas grids.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/render/atlas.hpp"
#include "engine/render/bloom.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/color.hpp"
#include "engine/render/light.hpp"
#include "engine/render/tonemap.hpp"

namespace engine::render {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(ColorTest, SrgbConversionMatchesTheStandardCurveAndExtendsPastOne) {
  struct Case {
    float srgb;
    float linear;
  };
  // 0.04045 is where the standard curve changes from its straight segment to its power segment:
  // 0.04045 / 12.92 = 0.0031308. The pair at 2.0 continues the power segment, ((2 + 0.055) /
  // 1.055)^2.4 = 4.954, so neither direction may clamp at 1.
  const Case cases[] = {{0.0F, 0.0F}, {0.04045F, 0.0031308F}, {0.5F, 0.2140411F}, {1.0F, 1.0F}, {2.0F, 4.9538F}};
  for (const auto& c : cases) {
    EXPECT_NEAR(srgb_to_linear(c.srgb), c.linear, 1e-4F) << c.srgb;
    EXPECT_NEAR(linear_to_srgb(c.linear), c.srgb, 1e-4F) << c.linear;
  }
  const Color bright = Color::srgb(1.0F, 11.0F, 0.0F, 2.0F);
  EXPECT_FLOAT_EQ(bright.r, 1.0F);
  EXPECT_GT(bright.g, 11.0F) << "values above 1 stay above 1 (and grow) so they glow";
  EXPECT_FLOAT_EQ(bright.b, 0.0F);
  EXPECT_FLOAT_EQ(bright.a, 2.0F) << "alpha is not converted";
}

TEST(TonemapTest, FilmicFollowsTheFittedAcesCurve) {
  // Reference values of x(2.51x + 0.03) / (x(2.43x + 0.59) + 0.14), computed independently.
  struct Case {
    float in;
    float out;
  };
  // The last cases need more than the bare formula. At 10 it gives 251.3 / 249.04, about 1.009, so
  // the result is capped at 1. At -1 it gives 2.48 / 1.98, about 1.25, so a negative input has to
  // be caught before the division, not by clamping the result. Infinity would become infinity over
  // infinity, which is NaN.
  const Case cases[] = {{0.0F, 0.0F},       {0.18F, 0.266899F}, {0.5F, 0.616307F}, {1.0F, 0.803797F},
                        {2.0F, 0.914855F},  {10.0F, 1.0F},      {-1.0F, 0.0F},     {kInf, 1.0F},
                        {kNaN, 0.0F}};
  for (const auto& c : cases) EXPECT_NEAR(filmic_curve(c.in), c.out, 1e-5F) << c.in;
  float previous = 0.0F;
  // Steps grow by a factor of 1.3, which samples the steep dark end densely and still reaches the
  // flat top. There the curve stays at 1, so equal neighbours must be accepted.
  for (float x = 0.01F; x < 20.0F; x *= 1.3F) {
    const float y = filmic_curve(x);
    EXPECT_GE(y, previous) << "monotonic at " << x;
    previous = y;
  }
}

TEST(TonemapTest, NoneClampsAndFilmicWorksPerChannel) {
  const glm::vec3 none = tonemap(Tonemapping::None, {2.0F, 0.25F, -1.0F});
  EXPECT_EQ(none, glm::vec3(1.0F, 0.25F, 0.0F));
  // A NaN in one channel turns that channel black and leaves the other two at their usual curve
  // values.
  const glm::vec3 filmic = tonemap(Tonemapping::Filmic, {1.0F, 0.5F, kNaN});
  EXPECT_NEAR(filmic.r, 0.803797F, 1e-5F);
  EXPECT_NEAR(filmic.g, 0.616307F, 1e-5F);
  EXPECT_EQ(filmic.b, 0.0F);
}

TEST(BloomTest, BlendFactorFollowsIntensityBoostAndHighPass) {
  BloomSettings additive;  // the 2-D camera's settings
  additive.intensity = 0.05F;
  additive.prefilter_threshold = 1.0F;
  additive.prefilter_threshold_softness = 0.2F;
  additive.composite_mode = BloomCompositeMode::Additive;
  BloomSettings energy;  // the 3-D camera's settings
  BloomSettings narrow = energy;
  narrow.high_pass_frequency = 0.5F;
  struct Case {
    const BloomSettings* s;
    float mip;
    float max_mip;
    float expected;
  };
  // At the widest mip the additive case gives 0.05 + 0.7 = 0.75, while the energy conserving one
  // gives 0.15 + 0.7 * (1 - 0.15) = 0.745. At mip 0 the boost adds nothing, which leaves the
  // intensity.
  const Case cases[] = {
      {&additive, 0.0F, 7.0F, 0.05F},     // sharpest mip: intensity alone
      {&additive, 7.0F, 7.0F, 0.75F},     // widest: intensity + full boost
      {&energy, 7.0F, 7.0F, 0.745F},      // boost scaled by 1 - intensity
      {&energy, 0.0F, 7.0F, 0.15F},
      {&narrow, 7.0F, 7.0F, 0.0F},        // past twice the high-pass frequency: cut
      {&energy, 0.0F, 0.0F, 0.15F},       // a one-mip chain does not divide by zero
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(bloom_blend_factor(*c.s, c.mip, c.max_mip), c.expected, 1e-4F) << c.mip << "/" << c.max_mip;
  }
}

TEST(BloomTest, PrefilterPassesEverythingAtZeroThresholdAndCutsBelowASoftKnee) {
  const BloomSettings open;  // threshold 0
  const glm::vec3 c(0.3F, 0.2F, 0.1F);
  EXPECT_NEAR(glm::length(bloom_prefilter(open, c) - c), 0.0F, 1e-5F);

  BloomSettings s;
  s.prefilter_threshold = 1.0F;
  s.prefilter_threshold_softness = 0.2F;  // knee from 0.8 to 1.2
  EXPECT_EQ(bloom_prefilter(s, {0.7F, 0.5F, 0.1F}), glm::vec3(0.0F));
  // Brightness 0.9 lies inside the knee but under the threshold, so a little must pass, where a
  // hard cut would give zero.
  const glm::vec3 knee = bloom_prefilter(s, {0.9F, 0.0F, 0.0F});
  EXPECT_GT(knee.r, 0.0F);
  EXPECT_LT(knee.r, 0.1F);
  EXPECT_NEAR(bloom_prefilter(s, {5.0F, 0.0F, 0.0F}).r, 4.0F, 1e-4F) << "above the knee: brightness - threshold";
}

TEST(BloomTest, NonFiniteSettingsAreRepaired) {
  BloomSettings s;
  s.intensity = kNaN;
  s.low_frequency_boost = kInf;
  s.high_pass_frequency = kNaN;
  s.prefilter_threshold = -kInf;
  // Each repaired value depends on the field: NaN intensity turns bloom off, an infinite boost
  // returns to its default, a NaN high-pass frequency becomes 1, and a threshold of minus infinity
  // becomes 0.
  BloomSettings fixed = sanitized(s);
  EXPECT_EQ(fixed.intensity, 0.0F);
  EXPECT_EQ(fixed.low_frequency_boost, BloomSettings{}.low_frequency_boost);
  EXPECT_EQ(fixed.high_pass_frequency, 1.0F);
  EXPECT_EQ(fixed.prefilter_threshold, 0.0F);
  s.intensity = kInf;
  EXPECT_EQ(sanitized(s).intensity, 1.0F);
  // This passes s itself, still holding infinities and a NaN, so the blend factor has to stay
  // finite without the caller running sanitized first.
  for (float mip = 0.0F; mip <= 7.0F; mip += 1.0F) EXPECT_TRUE(std::isfinite(bloom_blend_factor(s, mip, 7.0F)));
}

TEST(LightTest, PowerIsGuardedAgainstNaNAndInfinity) {
  EXPECT_EQ(sanitized_power(kNaN), 0.0F);
  EXPECT_EQ(sanitized_power(-5.0F), 0.0F);
  EXPECT_EQ(sanitized_power(kInf), kMaxLightPower);
  // A large finite power must come through unchanged, so the cap cannot be lowered below 1e8.
  EXPECT_EQ(sanitized_power(1e8F), 1e8F);
  EXPECT_EQ(AmbientLight{}.brightness, 80.0F);
}

TEST(CameraTest, TwoDimensionalProjectionShowsOneUnitPerPixelTimesScale) {
  Camera cam = Camera::make_2d();
  const glm::vec2 viewport(200.0F, 100.0F);
  // At scale 1 a 200 x 100 viewport shows x from -100 to 100 and y from -50 to 50, so this corner
  // lands on 1 in clip space. At scale 3 the same corner is at (300, 150).
  glm::vec4 edge = cam.projection_matrix(viewport) * glm::vec4(100.0F, 50.0F, 999.0F, 1.0F);
  EXPECT_NEAR(edge.x, 1.0F, 1e-5F);
  EXPECT_NEAR(edge.y, 1.0F, 1e-5F);
  EXPECT_LE(std::abs(edge.z), 1.0F) << "z within the -1000..1000 range is visible";
  std::get<Orthographic>(cam.projection).scale = 3.0F;
  edge = cam.projection_matrix(viewport) * glm::vec4(300.0F, 150.0F, 0.0F, 1.0F);
  EXPECT_NEAR(edge.x, 1.0F, 1e-5F);
  EXPECT_NEAR(edge.y, 1.0F, 1e-5F);
  cam.world = glm::mat4(0.0F);  // singular: the view falls back to the identity
  EXPECT_EQ(cam.view_matrix(), glm::mat4(1.0F));
}

TEST(AtlasTest, GridFramesAreNumberedRowByRowWithPaddingAndOffset) {
  const AtlasLayout layout = AtlasLayout::from_grid({16, 8}, 3, 2, {2, 1}, {4, 5});
  ASSERT_EQ(layout.len(), 6U);
  EXPECT_EQ(layout.frame(0), (PixelRect{{4.0F, 5.0F}, {16.0F, 8.0F}}));
  // Column 2 starts at 4 + 2 * (16 + 2) = 40: the offset is added once, the padding once per step.
  // Frame 3 wraps to the second row, at y = 5 + 8 + 1 = 14.
  EXPECT_EQ(layout.frame(2), (PixelRect{{40.0F, 5.0F}, {16.0F, 8.0F}}));
  EXPECT_EQ(layout.frame(3), (PixelRect{{4.0F, 14.0F}, {16.0F, 8.0F}}));
  // Padding lies between frames and not after the last one, hence the subtraction: 56 x 22 texels
  // here.
  EXPECT_EQ(layout.size, glm::ivec2(4 + 3 * 18 - 2, 5 + 2 * 9 - 1));
  EXPECT_THROW((void)layout.frame(6), std::out_of_range);
  EXPECT_THROW(AtlasLayout::from_grid({16, 16}, 0, 2), std::invalid_argument);
  EXPECT_THROW(AtlasLayout::from_grid({16, 16}, 2, 0), std::invalid_argument);
  EXPECT_THROW(AtlasLayout::from_grid({0, 16}, 2, 2), std::invalid_argument);
}

}  // namespace
}  // namespace engine::render
