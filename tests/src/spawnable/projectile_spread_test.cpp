// Spread patterns: the angles, speeds and counts of one shot's projectiles,
// and where a shot starts.
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "engine/random/random.hpp"
#include "src/spawnable/projectile/spread.hpp"

namespace zephyrion::spawnable::projectile {
namespace {

using namespace zephyrion_interface::weapon;

// The arc's gap is shared out over the largest number of projectiles less one, so it isn't itself
// the angle between neighbours.
constexpr float kGap = 3.14159f;
constexpr float kMaxSpread = 1.57080f;

WeaponProjectileData shot(std::uint64_t count, SpreadPattern pattern, float direction = 4.71239f,
                          float speed = 400.0f) {
  WeaponProjectileData s;
  s.speed = speed;
  s.direction = direction;
  s.count = count;
  s.spread_pattern = pattern;
  return s;
}

ArcPatternData arc(glm::vec2 weights = {1.0f, 1.0f}) { return ArcPatternData{weights, kMaxSpread, kGap}; }

// Turns velocities back into angles relative to the shot. atan2 answers within -pi to pi while
// directions run up to a full turn: straight down gives -1.5708, and less 4.71239 that is
// -6.28318, which the loops wrap to about 0.
std::vector<float> offsets_from(const std::vector<glm::vec2>& velocities, float direction) {
  std::vector<float> out;
  for (glm::vec2 v : velocities) {
    float d = std::atan2(v.y, v.x) - direction;
    while (d <= -std::numbers::pi_v<float>) d += 2.0f * std::numbers::pi_v<float>;
    while (d > std::numbers::pi_v<float>) d -= 2.0f * std::numbers::pi_v<float>;
    out.push_back(d);
  }
  return out;
}

TEST(ArcSpread, FansAreCentredAndStopWideningAtTheMaximum) {
  struct Case {
    const char* name;
    std::uint64_t count;
    std::uint16_t max_players;
    std::vector<float> offsets;
  };
  const float g = kGap / 9.0f;  // 0.34907: neighbours' angle with P = 10, until the fan reaches 1.5708
  // The expected step is the smaller of gap / (P - 1) and maximum / (count - 1). Six projectiles
  // at 0.349 would span 1.745, over 1.5708, so the step shrinks to 1.5708 / 5 = 0.31416. With P =
  // 1 the first divisor is zero, and the fan takes the whole maximum.
  const Case cases[] = {
      {"none", 0, 10, {}},
      {"one is centred", 1, 10, {0.0f}},
      {"two", 2, 10, {-g / 2.0f, g / 2.0f}},
      {"three", 3, 10, {-g, 0.0f, g}},
      {"five", 5, 10, {-2.0f * g, -g, 0.0f, g, 2.0f * g}},
      {"six would pass the maximum", 6, 10, {-0.78540f, -0.47124f, -0.15708f, 0.15708f, 0.47124f, 0.78540f}},
      {"ten span the maximum", 10, 10,
       {-0.78540f, -0.61087f, -0.43633f, -0.26180f, -0.08727f, 0.08727f, 0.26180f, 0.43633f, 0.61087f, 0.78540f}},
      {"one with a single-projectile maximum", 1, 1, {0.0f}},
      {"three with a single-projectile maximum span it", 3, 1, {-kMaxSpread / 2.0f, 0.0f, kMaxSpread / 2.0f}},
  };
  // Arc angles are expected exactly, so the seed has no bearing on these results.
  engine::random::Rng rng(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto velocities = spread_velocities(shot(c.count, arc()), c.max_players, rng);
    ASSERT_EQ(velocities.size(), c.count);
    const auto offsets = offsets_from(velocities, 4.71239f);
    for (std::size_t i = 0; i < offsets.size(); ++i) {
      EXPECT_NEAR(offsets[i], c.offsets[i], 1e-4f) << "projectile " << i;
      // Weights of 1 leave the speed alone, whatever the angle.
      EXPECT_NEAR(glm::length(velocities[i]), 400.0f, 1e-2f);
    }
  }
}

TEST(ArcSpread, SpreadWeightsScaleEachComponent) {
  engine::random::Rng rng(1);
  // Weights apply to x and y after the angle is chosen, so unequal ones change both speed and
  // heading. Halving x narrows an upward fan.
  const auto weighted = spread_velocities(shot(3, arc({0.5f, 1.0f}), 1.5708f), 10, rng);
  const auto plain = spread_velocities(shot(3, arc()), 10, rng);
  const auto plain_up = spread_velocities(shot(3, arc(), 1.5708f), 10, rng);
  ASSERT_EQ(weighted.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(weighted[i].x, plain_up[i].x * 0.5f) << "sideways speed halved";
    EXPECT_FLOAT_EQ(weighted[i].y, plain_up[i].y);
  }
  // Fired down, the first projectile sits at 4.71239 - 0.349, where x is about -137, and the last
  // mirrors it at +137.
  EXPECT_GT(plain[2].x, 0.0f);
  EXPECT_LT(plain[0].x, 0.0f) << "the fan runs counter-clockwise from the first projectile";
}

TEST(RandomSpread, AnglesAreTheDirectionTimesAHalfOpenFactor) {
  struct Case {
    const char* name;
    float direction;
    FloatRange angle_range;
    float low_angle, high_angle;
  };
  // Because the factor multiplies the direction, the same range spreads by direction: 4.71239 x
  // 0.2 is 0.942 wide, 1.5708 x 0.2 is 0.314, and 0 stays 0.
  const Case cases[] = {
      {"downward shot spreads wide", 4.71239f, {0.9f, 1.1f}, 4.24115f, 5.18363f},
      {"upward shot spreads narrow", 1.5708f, {0.9f, 1.1f}, 1.41372f, 1.72788f},
      {"direction 0 never spreads", 0.0f, {0.9f, 1.1f}, 0.0f, 0.0f},
      {"equal ends give that factor", 2.0f, {1.5f, 1.5f}, 3.0f, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fixed seed, renewed for each case, keeps the 500 draws repeatable.
    engine::random::Rng rng(7);
    const RandomPatternData pattern{{0.75f, 1.25f}, c.angle_range};
    const auto velocities = spread_velocities(shot(500, pattern, c.direction, 300.0f), 10, rng);
    ASSERT_EQ(velocities.size(), 500u);
    float lowest = 1e9f, highest = -1e9f, slowest = 1e9f, fastest = 0.0f;
    for (glm::vec2 v : velocities) {
      float angle = std::atan2(v.y, v.x);
      // Brings downward angles, which atan2 reports as negative, back to the 4.24 to 5.18 of the
      // table. The limit is -0.5 and not 0, so that a direction of 0 rounded slightly below zero
      // isn't moved to a full turn.
      if (angle < -0.5f) angle += 2.0f * std::numbers::pi_v<float>;
      lowest = std::min(lowest, angle);
      highest = std::max(highest, angle);
      slowest = std::min(slowest, glm::length(v));
      fastest = std::max(fastest, glm::length(v));
    }
    EXPECT_GE(lowest, c.low_angle - 1e-4f);
    EXPECT_LE(highest, c.high_angle + 1e-4f);
    // Cases with equal ends have no width to fill. The others must cover over 80 percent of
    // theirs, which a constant factor would fail.
    if (c.low_angle != c.high_angle) {
      EXPECT_GT(highest - lowest, 0.8f * (c.high_angle - c.low_angle));
    }
    EXPECT_GE(slowest, 300.0f * 0.75f - 1e-2f);
    EXPECT_LT(fastest, 300.0f * 1.25f);
    // The speed factors 0.75 to 1.25 allow 225 to 375, a width of 150.
    EXPECT_GT(fastest - slowest, 100.0f) << "speeds are drawn too";
  }
}

TEST(RandomSpread, FactorsNeverReachTheEndOfTheirRange) {
  engine::random::Rng rng(3);
  // Between 1.0 and the next float, an interpolated draw can easily round up to the excluded end,
  // so a thousand draws must each give 1.0.
  const FloatRange narrow{1.0f, std::nextafter(1.0f, 2.0f)};  // a single float inside
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(draw_factor(narrow, rng), 1.0f);
  const FloatRange reversed{2.0f, 1.0f};
  EXPECT_EQ(draw_factor(reversed, rng), 2.0f) << "an empty range gives its start, never loops";
  // An infinite end has no usable width, so the start is expected here too.
  const FloatRange unbounded{0.0f, INFINITY};
  EXPECT_EQ(draw_factor(unbounded, rng), 0.0f);
}

TEST(SpawnPoint, LocalOffsetsTurnWithTheFirer) {
  engine::transform::Transform firer = engine::transform::Transform::from_xyz(100.0f, 50.0f, 3.0f);
  // A global position comes back as given, whatever the firer's transform.
  EXPECT_EQ(spawn_point(SpawnPosition::global({7.0f, 8.0f}), firer), glm::vec2(7.0f, 8.0f));
  EXPECT_EQ(spawn_point(SpawnPosition::local({0.0f, -40.0f}), firer), glm::vec2(100.0f, 10.0f));
  firer.rotation = glm::angleAxis(std::numbers::pi_v<float> / 2.0f, glm::vec3(0.0f, 0.0f, 1.0f));
  const glm::vec2 p = spawn_point(SpawnPosition::local({0.0f, -40.0f}), firer);
  EXPECT_NEAR(p.x, 140.0f, 1e-3f) << "a quarter turn puts the muzzle 40 units to the side";
  EXPECT_NEAR(p.y, 50.0f, 1e-3f);
  EXPECT_NEAR(firer_angle(firer.rotation), std::numbers::pi_v<float> / 2.0f, 1e-5f);
  // The angle keeps its sign: -2 stays -2 and isn't turned into 4.28.
  EXPECT_NEAR(firer_angle(glm::angleAxis(-2.0f, glm::vec3(0.0f, 0.0f, 1.0f))), -2.0f, 1e-5f);
}

}  // namespace
}  // namespace zephyrion::spawnable::projectile
