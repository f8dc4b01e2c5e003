// Drawing formations by weight and turning drawn formations into spawn
// requests.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tests/src/run/run_app.hpp"
#include "tests/support/log.hpp"

namespace zephyrion::run::test {
namespace {

namespace sp = zephyrion_interface::spawnable;

// Pool order follows list order, so the index that pick_by_weight returns is the position of a
// weight in the list. The shared period of 1.0f lets a test mark one formation by changing its
// period.
std::vector<Formation> weights(std::initializer_list<float> ws) {
  std::vector<Formation> pool;
  for (float w : ws) pool.push_back(Formation{.weight = w, .period = 1.0f});
  return pool;
}

// Weights {1, 3} give running sums 1 and 4: target 0.999 is below the first sum and picks 0, while
// 1.0 is not, so it picks 1. At target 0 a zero weight cannot win, since its sum is not above the
// target. A NaN weight makes every later sum NaN, and comparisons with NaN are false, so nothing
// is picked.
TEST(PickByWeight, TheFirstRunningSumAboveTheTargetWins) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::vector<Formation> pool;
    float target;
    std::optional<std::size_t> picked;
  };
  const Case cases[] = {
      {weights({1.0f, 3.0f}), 0.0f, 0},    {weights({1.0f, 3.0f}), 0.999f, 0},
      {weights({1.0f, 3.0f}), 1.0f, 1},  // a tie goes on to the next
      {weights({1.0f, 3.0f}), 3.999f, 1}, {weights({2.0f}), 0.0f, 0},
      {weights({0.0f, 1.0f}), 0.0f, 1},     {weights({}), 0.0f, std::nullopt},
      {weights({0.0f, 0.0f}), 0.0f, std::nullopt}, {weights({nan, 1.0f}), 0.0f, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pick_by_weight(c.pool, c.target), c.picked) << c.pool.size() << " formations, target " << c.target;
  }
}

TEST(GetRandomFormation, DrawsEveryFormationByItsShare) {
  FormationPoolsResource pools{{{"even", weights({0.5f, 0.5f})}, {"one", weights({1.0f})}}};
  pools.formation_pools["even"][1].period = 2.0f;
  // A fixed seed makes the sequence of draws repeatable, so the count below does not vary from run
  // to run.
  engine::random::seed_thread_rng(7);
  int second = 0;
  for (int i = 0; i < 2000; ++i) {
    auto drawn = pools.get_random_formation("even", engine::random::thread_rng());
    ASSERT_TRUE(drawn);
    // The two formations weigh the same and differ only in period, so a period of 2.0f identifies
    // the second.
    second += drawn->period == 2.0f;
    EXPECT_EQ(pools.get_random_formation("one", engine::random::thread_rng()), pools.formation_pools["one"][0]);
  }
  // With 2000 draws at one half, the expected count is 1000 and the standard deviation about 22,
  // so a margin of 120 catches a skewed share without being tight.
  EXPECT_NEAR(second, 1000, 120);
}

// An unknown key is a soft failure, with one log line and no formation. A pool that exists but
// yields no pick, being empty or having only zero weights, throws instead.
TEST(GetRandomFormation, AMissingPoolIsLoggedAndAnEmptyOneStops) {
  FormationPoolsResource pools{{{"empty", {}}, {"zero", weights({0.0f})}}};
  testing::CapturedLog log;
  EXPECT_EQ(pools.get_random_formation("nowhere", engine::random::thread_rng()), std::nullopt);
  EXPECT_EQ(log.count("error No formation pool found for given key: nowhere"), 1u);
  for (const char* key : {"empty", "zero"}) {
    try {
      pools.get_random_formation(key, engine::random::thread_rng());
      // Reached only when nothing was thrown; without it a silent return would pass.
      ADD_FAILURE() << key << " drew a formation";
    } catch (const std::runtime_error& e) {
      EXPECT_TRUE(std::string(e.what()).ends_with("Error in probabilities.")) << e.what();
    }
  }
}

TEST(SpawnFormation, MobsAndConsumablesInListOrderOtherKindsSkipped) {
  RunApp run;
  run.start({level_of({phase(zephyrion_interface::run::BreakPhase{once(std::chrono::seconds(100))})})});
  const sp::MobType pawn(sp::EnemyMobType::Pawn), drone(sp::EnemyMobType::Drone);
  Formation mixed{.formation_spawnables = {
                      {pawn, {1.0f, 2.0f}},
                      {sp::ProjectileType::blast(sp::Faction::Enemy), {0.0f, 0.0f}},
                      {sp::ConsumableType::Money3, {3.0f, 4.0f}},
                      {sp::ItemType::EnhancedPlating, {0.0f, 0.0f}},
                      {sp::EffectType(sp::EffectType::Variant::MobExplosion), {0.0f, 0.0f}},
                      {sp::MobSegmentType(sp::NeutralMobSegmentType::HaulerBack), {0.0f, 0.0f}},
                      {pawn, {1.0f, 2.0f}},  // the same spot twice: two mobs
                  }};
  Formation second{.formation_spawnables = {{drone, {5.0f, 6.0f}}}};
  // The three events are sent before a single frame, so the checks also cover their order: two
  // pawns from the first, the drone from the second, nothing from the empty one.
  run.send(SpawnFormationEvent{mixed});
  run.send(SpawnFormationEvent{second});
  run.send(SpawnFormationEvent{Formation{}});
  run.frames(1);
  const auto mobs = run.take<sp::SpawnMobEvent>();
  ASSERT_EQ(mobs.size(), 3u);
  EXPECT_EQ(mobs[0].mob_type, pawn);
  EXPECT_EQ(mobs[1].position, glm::vec2(1.0f, 2.0f));
  EXPECT_EQ(mobs[2].mob_type, drone);
  EXPECT_EQ(mobs[2].position, glm::vec2(5.0f, 6.0f));
  for (const auto& m : mobs) {
    EXPECT_FALSE(m.boss);
    // glm::quat takes w first, so this is the identity rotation.
    EXPECT_EQ(m.rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
  const auto coins = run.take<sp::SpawnConsumableEvent>();
  ASSERT_EQ(coins.size(), 1u);
  EXPECT_EQ(coins[0].position, glm::vec2(3.0f, 4.0f));
}

}  // namespace
}  // namespace zephyrion::run::test
