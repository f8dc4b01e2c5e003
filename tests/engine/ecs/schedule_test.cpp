/*
 * Checks how a Schedule orders systems through sets, chains and run conditions, and how state is
 * kept per system instance. Most tests add logger systems, which append their name to the Log
 * resource, and then read the order from its lines. Log must therefore be inserted before the
 * schedule runs.
 */
#include <gtest/gtest.h>

#include "engine/ecs/ecs.hpp"

using namespace engine::ecs;

namespace {
// Serves both as the label of a schedule and as the names of the sets inside it. Empty1 and Empty2
// never get a member.
enum class Step : std::uint8_t { A, B, Empty1, Empty2, C };
struct Log {
  std::vector<std::string> lines;
};
struct Thing {};

auto logger(std::string name) {
  // The name is used twice: captured as the line to log, and passed on as the system's own name,
  // which the cycle error has to mention.
  return system([name](ResMut<Log> log) { log->lines.push_back(name); }, name);
}
}  // namespace

TEST(Schedule, ChainedSetsOrderMembersAndEmptySetsPassTheOrderOn) {
  World world;
  world.insert_resource(Log{});
  Schedule s(Label::of(Step::A));
  // Added in reverse to show the order comes from the chain, not insertion.
  s.add_systems(logger("c1").in_set(Step::C));
  s.add_systems(logger("b1").in_set(Step::B));
  s.add_systems(logger("a1").in_set(Step::A));
  s.add_systems(logger("a2").in_set(Step::A));
  s.add_systems(logger("free"));
  s.add_systems(logger("after_b").after(Step::B));
  s.configure_sets(chain_sets(Step::A, Step::B, Step::Empty1, Step::Empty2, Step::C));
  s.run(world);
  auto& l = world.resource<Log>().lines;
  // A name that was never logged gives the position past the end, which would satisfy some of the
  // comparisons below. The final size check of six lines rules that out.
  auto pos = [&](const std::string& n) { return std::find(l.begin(), l.end(), n) - l.begin(); };
  EXPECT_LT(pos("a1"), pos("b1"));
  EXPECT_LT(pos("a2"), pos("b1"));
  EXPECT_LT(pos("b1"), pos("c1"));
  EXPECT_LT(pos("b1"), pos("after_b"));
  EXPECT_EQ(l.size(), 6u);
}

TEST(Schedule, CommandsOfOneLinkAreVisibleToTheNext) {
  World world;
  Schedule s(Label::of(Step::A));
  // Starts at a value the query can't produce here, so a second link that never ran would be
  // noticed.
  std::size_t seen = 99;
  s.add_systems(chain([](Commands cmd) { cmd.spawn(Thing{}); },
                      [&](Query<const Thing&> q) { seen = q.count(); }));
  s.run(world);
  EXPECT_EQ(seen, 1u);
}

TEST(Schedule, RunConditionsCombine) {
  World world;
  world.insert_resource(Log{});
  Schedule s(Label::of(Step::A));
  Condition yes([](World&) { return true; });
  Condition no([](World&) { return false; });
  s.add_systems(logger("and").run_if(yes && no));
  s.add_systems(logger("or").run_if(yes || no));
  s.add_systems(logger("not").run_if(!no));
  s.add_systems(logger("res").run_if(resource_exists<Log>()));
  s.run(world);
  EXPECT_EQ(world.resource<Log>().lines, (std::vector<std::string>{"or", "not", "res"}));
}

TEST(Schedule, CycleIsAFatalErrorNamingTheSystems) {
  World world;
  world.insert_resource(Log{});
  Schedule s(Label::of(Step::A));
  s.add_systems(logger("x").in_set(Step::A).after(Step::B));
  s.add_systems(logger("y").in_set(Step::B).after(Step::A));
  try {
    s.run(world);
    FAIL();
  } catch (const EcsError& e) {
    EXPECT_NE(std::string(e.what()).find("x"), std::string::npos);
  }
}

TEST(Schedule, LocalStateBelongsToEachInstance) {
  World world;
  std::vector<int> counts;
  auto counter = [&](Local<int> n) { counts.push_back(++*n); };
  Schedule s(Label::of(Step::A));
  s.add_systems(systems(counter, counter));
  s.run(world);
  s.run(world);
  // Each instance counts 1 and then 2 by itself. A shared Local would give 1, 2, 3, 4.
  EXPECT_EQ(counts, (std::vector<int>{1, 1, 2, 2}));
}
