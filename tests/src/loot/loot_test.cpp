// The loot lists: the built-in text, its reading rules and the rolls.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/loot/loot.hpp"

namespace {

using namespace zephyrion::loot;
using namespace zephyrion_interface::loot;
using zephyrion_interface::spawnable::ConsumableType;
using zephyrion_interface::spawnable::ItemType;

// Meets the standard's requirements for a random bit generator, with results over the full 64
// bits. It hands out the scripted values in order and then its maximum, which fails a roll of any
// probability below 1.0; draws counts both kinds.
struct ScriptedRng {
  using result_type = std::uint64_t;
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }
  std::deque<result_type> values;
  int draws = 0;
  result_type operator()() {
    ++draws;
    if (values.empty()) return max();
    const result_type v = values.front();
    values.pop_front();
    return v;
  }
};

// What one roll of a list sent, in order: consumables by kind, items as "item".
struct Drops {
  // Consumables and items share one list so that their relative order can be checked; which item
  // was sent is not kept.
  std::vector<std::string> events;
  int consumables(ConsumableType kind) const {
    return static_cast<int>(std::count(events.begin(), events.end(), std::string(display_text(kind))));
  }
};

// Turns the two callbacks of roll_loot_drops() into one record. The generator comes in by
// reference, so its state and draw count carry on from one roll to the next.
template <class Rng>
Drops roll_list(const LootDropsResource& resource, DropListType list, Rng& rng) {
  Drops drops;
  roll_loot_drops(
      resource, list, rng, [&](ConsumableType kind) { drops.events.emplace_back(display_text(kind)); },
      [&](ItemType) { drops.events.emplace_back("item"); });
  return drops;
}

const LootDropsResource& built_in() {
  static const LootDropsResource resource = load_loot_drops();
  return resource;
}

TEST(LootText, BuiltInLists) {
  const auto& drops = built_in().drops;
  ASSERT_EQ(drops.size(), 4u);
  EXPECT_TRUE(drops.at(DropListType::Nothing).empty());

  const auto& standard = drops.at(DropListType::Standard);
  ASSERT_EQ(standard.size(), 3u);
  EXPECT_EQ(standard[0], LootDrop{(ConsumableLootDrop{1, 0.03, ConsumableType::Armor})});
  EXPECT_EQ(standard[1], LootDrop{(ConsumableLootDrop{1, 0.06, ConsumableType::HealthWrench})});
  EXPECT_EQ(standard[2], LootDrop{(ConsumableLootDrop{2, 0.1, ConsumableType::Money1})});

  const auto& boss = drops.at(DropListType::Boss);
  ASSERT_EQ(boss.size(), 5u);
  EXPECT_EQ(boss[0], LootDrop{ItemType::EnhancedPlating});
  EXPECT_EQ(boss[2], LootDrop{(ConsumableLootDrop{2, 0.4, ConsumableType::HealthWrench})});
  EXPECT_EQ(boss[4], LootDrop{(ConsumableLootDrop{1, 1.0, ConsumableType::GainProjectiles})});

  const auto& asteroid = drops.at(DropListType::MoneyAsteroid);
  ASSERT_EQ(asteroid.size(), 3u);
  EXPECT_EQ(asteroid[0], LootDrop{(ConsumableLootDrop{1, 1.0, ConsumableType::Money1})});
  EXPECT_EQ(asteroid[1], LootDrop{(ConsumableLootDrop{5, 0.2, ConsumableType::Money1})});
  EXPECT_EQ(asteroid[2], LootDrop{(ConsumableLootDrop{1, 0.1, ConsumableType::Money3})});
}

TEST(LootText, Rejections) {
  const std::string prefix = "Failed to parse LootDropsResource from 'loot_drops.ron': ";
  struct Case {
    const char* name;
    std::string text;
    std::string description;
  };
  // NaN compares false with both bounds, so it is caught only by a check that asks whether the
  // value lies inside the range, not whether it lies outside. 4294967296 is 2^32, one above the
  // largest 32-bit value.
  const Case cases[] = {
      {"probability above one", "(drops: {Standard: [Consumable((rolls: 1, probability: 1.5, consumable: Armor))]})",
       "Invalid `ConsumableLootDrop`: probability must lie between 0.0 and 1.0"},
      {"negative probability", "(drops: {Standard: [Consumable((rolls: 1, probability: -0.1, consumable: Armor))]})",
       "Invalid `ConsumableLootDrop`: probability must lie between 0.0 and 1.0"},
      {"probability not a number", "(drops: {Standard: [Consumable((rolls: 1, probability: NaN, consumable: Armor))]})",
       "Invalid `ConsumableLootDrop`: probability must lie between 0.0 and 1.0"},
      {"missing rolls", "(drops: {Standard: [Consumable((probability: 0.5, consumable: Armor))]})",
       "Unexpected missing field named `rolls` in `ConsumableLootDrop`"},
      {"rolls beyond 32 bits", "(drops: {Standard: [Consumable((rolls: 4294967296, probability: 0.5, consumable: Armor))]})",
       "Integer is out of range for `u32`"},
      {"unknown list", "(drops: {Legendary: []})", "Unexpected variant named `Legendary` in enum `DropListType`"},
      {"unknown entry kind", "(drops: {Standard: [Gold(3)]})",
       "Unexpected variant named `Gold` in enum `LootDrop`, expected either `Consumable` or `Item` instead"},
      {"unknown item", "(drops: {Boss: [Item(Crown)]})", "Unexpected variant named `Crown` in enum `ItemType`"},
      {"unknown consumable", "(drops: {Boss: [Consumable((rolls: 1, probability: 1, consumable: Money2))]})",
       "Unexpected variant named `Money2` in enum `ConsumableType`"},
  };
  for (const Case& c : cases) {
    const auto result = parse_loot_drops(c.text);
    ASSERT_FALSE(result) << c.name;
    // Searching backwards from 0 lets the prefix match only at the very beginning. What stands
    // between the prefix and the description is not checked.
    EXPECT_EQ(result.error().rfind(prefix, 0), 0u) << c.name << ": " << result.error();
    EXPECT_NE(result.error().find(c.description), std::string::npos) << c.name << ": " << result.error();
  }
  // Accepted: the record's name, skipped keys, fields in any order, the later of two lists.
  const auto accepted = parse_loot_drops(
      "LootDropsResource(drops: {Standard: [Item(EnhancedPlating)], Standard: [Consumable((consumable: Armor, "
      "note: 1, probability: 0, rolls: 0,))]})");
  ASSERT_TRUE(accepted) << accepted.error();
  // The second Standard list replaces the first instead of adding to it, so EnhancedPlating is
  // gone. Zero rolls and a probability written as a plain 0 are both valid.
  EXPECT_EQ(accepted->drops.at(DropListType::Standard),
            std::vector<LootDrop>{(ConsumableLootDrop{0, 0.0, ConsumableType::Armor})});
}

TEST(LootRolls, NothingSendsNothingAndTheBossItemComesFirst) {
  // With no scripted values, each draw is the maximum. The count runs on into the boss roll below,
  // so it must still be 0 after the empty list.
  ScriptedRng rng;
  EXPECT_TRUE(roll_list(built_in(), DropListType::Nothing, rng).events.empty());
  EXPECT_EQ(rng.draws, 0);

  // Every draw at its highest fails every roll below 1.0.
  const Drops boss = roll_list(built_in(), DropListType::Boss, rng);
  EXPECT_EQ(boss.events, (std::vector<std::string>{"item", "GainProjectiles"}));
  // The item needs no draw either; the five come from one roll for Armor and two each for
  // HealthWrench and Money1.
  EXPECT_EQ(rng.draws, 1 + 2 + 2);  // the roll at 1.0 draws nothing

  // Every draw at zero succeeds every roll above 0.0, in list order.
  ScriptedRng lucky{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
  // The roll uses five of the ten zeros; if they ran out, the generator would turn to its maximum
  // and the later rolls would fail.
  const Drops all = roll_list(built_in(), DropListType::Boss, lucky);
  EXPECT_EQ(all.events, (std::vector<std::string>{"item", "Armor", "HealthWrench", "HealthWrench", "Money1", "Money1",
                                                  "GainProjectiles"}));
}

TEST(LootRolls, ProbabilityThresholds) {
  ScriptedRng rng;
  EXPECT_FALSE(roll(rng, 0.0));
  EXPECT_TRUE(roll(rng, 1.0));
  // Impossible and certain rolls are settled without a draw. For 1.0 this also avoids a threshold
  // of 2^64, which does not fit in 64 bits.
  EXPECT_EQ(rng.draws, 0);
  // 0.5 succeeds below 2^63 only.
  rng.values = {(std::uint64_t{1} << 63) - 1, std::uint64_t{1} << 63};
  // A draw succeeds when it is below probability times 2^64, so this pair is the last success and
  // the first failure.
  EXPECT_TRUE(roll(rng, 0.5));
  EXPECT_FALSE(roll(rng, 0.5));
  // The largest probability below one: threshold 2^64 - 2^11, no overflow.
  const double almost_one = std::nextafter(1.0, 0.0);
  rng.values = {std::numeric_limits<std::uint64_t>::max() - 4096, std::numeric_limits<std::uint64_t>::max()};
  // 2^64 - 4097 lies below the threshold of 2^64 - 2048; the maximum, 2^64 - 1, lies above it.
  EXPECT_TRUE(roll(rng, almost_one));
  EXPECT_FALSE(roll(rng, almost_one));
}

TEST(LootRolls, RatesOverManyRolls) {
  // The seed is fixed and the C++ standard defines this engine's output, so a given roll procedure
  // yields the same counts on each run.
  std::mt19937_64 rng(20261217);
  constexpr int kRolls = 20000;
  int armor = 0, wrenches = 0, coins = 0, asteroid_min = 100, asteroid_max = 0;
  for (int i = 0; i < kRolls; ++i) {
    const Drops standard = roll_list(built_in(), DropListType::Standard, rng);
    // One roll each for Armor and HealthWrench plus two for Money1 make at most 4.
    ASSERT_LE(standard.events.size(), 4u);
    armor += standard.consumables(ConsumableType::Armor);
    wrenches += standard.consumables(ConsumableType::HealthWrench);
    coins += standard.consumables(ConsumableType::Money1);
    const Drops asteroid = roll_list(built_in(), DropListType::MoneyAsteroid, rng);
    const int n = static_cast<int>(asteroid.events.size());
    ASSERT_GE(asteroid.consumables(ConsumableType::Money1), 1);
    ASSERT_LE(asteroid.consumables(ConsumableType::Money3), 1);
    asteroid_min = std::min(asteroid_min, n);
    asteroid_max = std::max(asteroid_max, n);
  }
  // The tolerances are about five standard deviations: for Armor, sqrt(0.03 * 0.97 / 20000) is
  // about 0.0012, against 0.006 allowed. Coins average 0.2 because each list makes two rolls at
  // 0.1.
  EXPECT_NEAR(armor / double(kRolls), 0.03, 0.006);
  EXPECT_NEAR(wrenches / double(kRolls), 0.06, 0.008);
  EXPECT_NEAR(coins / double(kRolls), 0.2, 0.015);
  EXPECT_EQ(asteroid_min, 1);
  // Seven is the sure coin, five more and one Money3. Only the bound is checked, since all seven
  // at once have a chance of 0.2^5 * 0.1, or about 0.64 expected cases in 20000 rolls.
  EXPECT_LE(asteroid_max, 7);
}

TEST(LootRolls, AMissingListStopsTheRoll) {
  LootDropsResource partial;
  // A list that is present but empty, like this one, can be rolled and sends nothing; one that is
  // absent from the map throws instead.
  partial.drops[DropListType::Nothing] = {};
  ScriptedRng rng;
  EXPECT_THROW(roll_list(partial, DropListType::Boss, rng), std::out_of_range);
}

}  // namespace
