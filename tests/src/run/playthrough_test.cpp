// The first level of the built-in run, played with every gameplay plugin at
// a quarter of a second per frame (sixteen physics steps each): the test
// shoots down whatever appears, and the level's phases pass in the order its
// text gives them until the next level begins.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/src/run/run_app.hpp"
#include "tests/support/events.hpp"

namespace zephyrion::run::test {
namespace {

namespace rn = zephyrion_interface::run;
namespace sp = zephyrion_interface::spawnable;
using namespace std::chrono_literals;
using zephyrion_interface::states::AppStates;

constexpr std::chrono::nanoseconds kQuarterSecond = 250ms;

// One phase as it was played.
struct Played {
  std::string name;
  int frames = 0;                 // frames it was the current phase
  std::size_t formations = 0;     // formations drawn while it was current
  std::vector<sp::SpawnMobEvent> bosses;  // boss spawns while it was current
  std::size_t bosses_destroyed = 0;
};

TEST(PlayedRun, TheFirstLevelPassesItsPhasesInOrderAndTheNextLevelBegins) {
  RunApp run(built_in_run_texts(), kQuarterSecond);
  run.add_play();
  run.start_built_in();
  ASSERT_EQ(run.app_state(), AppStates::Game);
  ASSERT_EQ(run.ships().size(), 1u);
  ASSERT_EQ(run.level().name, "Test Level I");
  run.take<SpawnFormationEvent>();
  run.take<sp::SpawnMobEvent>();
  run.take<rn::CyclePhaseEvent>();

  const auto& levels = run.world().resource<rn::PremadeRunsResource>().runs.at(std::string(kPlayedRun));
  const rn::LevelData& data = run.world().resource<rn::PremadeLevelsResource>().levels_data.at(levels.front());
  testing::EventLog<sp::MobDestroyedEvent> destroyed;
  // The frame that entered Game already played the first quarter second.
  std::vector<Played> played = {{run.level().current_phase->phase_type.get_name(), 1}};
  for (int frame = 0; frame < 1000 && run.level().name == "Test Level I" && run.level().current_phase; ++frame) {
    const std::string phase = run.level().current_phase->phase_type.get_name();
    if (!run.take<rn::CyclePhaseEvent>().empty()) played.push_back({phase});
    Played& now = played.back();
    run.kill_mobs();  // whatever is out there is shot down this frame
    run.frames(1);
    ++now.frames;
    now.formations += run.take<SpawnFormationEvent>().size();
    for (const sp::SpawnMobEvent& spawn : run.take<sp::SpawnMobEvent>()) {
      if (spawn.boss) now.bosses.push_back(spawn);
    }
    for (const sp::MobDestroyedEvent& d : destroyed.take(run.world())) now.bosses_destroyed += d.is_boss ? 1 : 0;
    ASSERT_EQ(run.app_state(), AppStates::Game) << "in " << phase;
  }
  run.frames(1);  // the finished level gives way to the next

  ASSERT_EQ(played.size(), data.phases.size());
  for (std::size_t i = 0; i < played.size(); ++i) {
    SCOPED_TRACE("phase " + std::to_string(i) + ": " + played[i].name);
    const rn::LevelPhaseType& want = data.phases[i].phase_type;
    EXPECT_EQ(played[i].name, want.get_name());
    if (const auto* timer = want.phase_timer()) {
      // A timed phase lasts its timer, to the frame.
      const auto frames = timer->duration() / kQuarterSecond;
      EXPECT_EQ(played[i].frames, frames);
    }
    if (std::holds_alternative<rn::FormationSpawnPhase>(want.kind)) {
      EXPECT_GE(played[i].formations, 2u) << "formations keep coming";
    } else {
      EXPECT_EQ(played[i].formations, 0u);
    }
    if (const auto* boss = std::get_if<rn::BossPhase>(&want.kind)) {
      ASSERT_EQ(played[i].bosses.size(), 1u);
      EXPECT_EQ(played[i].bosses[0].mob_type, boss->mob_type);
      EXPECT_EQ(played[i].bosses[0].position, boss->position);
      EXPECT_EQ(played[i].bosses_destroyed, 1u) << "the phase ended when its boss went down";
    } else {
      EXPECT_TRUE(played[i].bosses.empty());
      EXPECT_EQ(played[i].bosses_destroyed, 0u);
    }
  }

  EXPECT_EQ(run.app_state(), AppStates::Game);
  const rn::CurrentRunProgressResource& progress = run.progress();
  ASSERT_EQ(progress.completed_levels.size(), 1u);
  EXPECT_EQ(progress.completed_levels[0].name, "Test Level I");
  EXPECT_EQ(progress.completed_levels[0].objective->defense().defense, 100u) << "nothing got past";
  ASSERT_TRUE(progress.current_level.has_value());
  EXPECT_EQ(progress.current_level->name, "Test Level II");
  ASSERT_TRUE(progress.current_level->current_phase.has_value());
  EXPECT_EQ(progress.current_level->current_phase->phase_type.get_name(), "Formation Invasion");
  EXPECT_EQ(run.ships().size(), 1u) << "the ship flies on";
}

}  // namespace
}  // namespace zephyrion::run::test
