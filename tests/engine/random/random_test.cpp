/*
 * Checks that reseeding the thread generator replays its sequence, and that integer and float
 * ranges respect their bounds, closed or half-open. The range test uses its own generator with a
 * fixed seed, so its draws repeat from run to run.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/random/random.hpp"

using namespace engine::random;

TEST(Random, SeedHookRepeatsTheSequence) {
  seed_thread_rng(42);
  auto a = next_u64(thread_rng());
  seed_thread_rng(42);
  EXPECT_EQ(a, next_u64(thread_rng()));
}

TEST(Random, RangesHoldTheirBounds) {
  Rng rng(7);
  std::set<int> ints;
  for (int i = 0; i < 2000; ++i) {
    ints.insert(range_inclusive(rng, 1, 3));
    int h = range(rng, 1, 3);
    EXPECT_TRUE(h == 1 || h == 2);
    float f = range_inclusive(rng, -1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
    float g = range(rng, 0.0f, 1.0f);
    EXPECT_LT(g, 1.0f);
  }
  EXPECT_EQ(ints, (std::set<int>{1, 2, 3})) << "both ends of a closed range come up";
  EXPECT_EQ(range_inclusive(rng, 5.0f, 5.0f), 5.0f);
  // Equal bounds give that value even for the half-open form; reversed bounds throw.
  EXPECT_EQ(range(rng, 5, 5), 5);
  EXPECT_THROW(range_inclusive(rng, 2.0f, 1.0f), std::invalid_argument);
  EXPECT_THROW(range(rng, 3, 1), std::invalid_argument);
}
