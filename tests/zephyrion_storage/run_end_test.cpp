// The play counters and the database plugin together: what the file holds
// after each way a run can end, and two copies of the game sharing one file.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "src/game/counters.hpp"
#include "tests/support/combat_events.hpp"
#include "tests/support/env.hpp"
#include "tests/support/files.hpp"
#include "tests/support/headless_app.hpp"
#include "tests/support/log.hpp"
#include "tests/zephyrion_storage/raw_db.hpp"
#include "zephyrion_interface/src/states.hpp"
#include "zephyrion_storage/src/core.hpp"
#include "zephyrion_storage/src/plugin.hpp"

namespace {

namespace fs = std::filesystem;
namespace metrics = zephyrion_interface::game;
using engine::ecs::Entity;
using zephyrion::testing::CapturedLog;
using zephyrion::testing::RawDb;
using zephyrion::testing::Rows;
using zephyrion::testing::ScopedEnv;
using zephyrion::testing::TempDir;
using zephyrion_interface::collision::MobToProjectileIntersection;
using zephyrion_interface::collision::SortedCollisionEvent;
using zephyrion_interface::player::PlayerComponent;
using zephyrion_interface::player::PlayerIDComponent;
using zephyrion_interface::spawnable::EnemyMobType;
using zephyrion_interface::spawnable::MobDestroyedEvent;
using zephyrion_interface::spawnable::MobType;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;
using zephyrion_interface::weapon::FireWeaponEvent;

// How a run is left: for the main menu, or by closing the game.
enum class Ending : std::uint8_t { GameOver, Victory, ResetFromPause, ClosedOnGameOverScreen, ClosedMidRun };

bool closes_the_game(Ending ending) { return ending == Ending::ClosedOnGameOverScreen || ending == Ending::ClosedMidRun; }

// What one run counts.
struct RunCounts {
  int shots = 0;
  int hits = 0;
  std::vector<EnemyMobType> kills;
};

// One start of the game: the counters and the database plugin in a headless
// app, with player one's ship and the game's events sent as the game's own
// systems send them.
class Program {
 public:
  Program() {
    auto& app = h.app();
    app.init_state(AppStates::LoadingAssets);
    app.init_state(GameStates::Playing);
    app.insert_resource(metrics::GameOptions{});
    zephyrion::testing::add_queued_combat_events(app);
    app.add_plugins(zephyrion::game::counters::CountingMetricsPlugin{});
    app.add_plugins(zephyrion_storage::plugin::DBPlugin{});
    ship = h.world().spawn(PlayerComponent{}, PlayerIDComponent::One);
    mob = h.world().spawn();
    h.frames(1);
    h.go_to(AppStates::MainMenu);
  }

  // Plays a run from the main menu and leaves it as `ending` says, back to
  // the main menu. Half the counts arrive in the run's last frame and are
  // counted only on the end screen.
  void play(const RunCounts& run, Ending ending) {
    h.go_to(AppStates::Game);
    send(run, 0, 2);
    h.frames(3);
    send(run, 1, 2);
    switch (ending) {
      case Ending::GameOver: h.go_to(AppStates::GameOver); break;
      case Ending::Victory: h.go_to(AppStates::Victory); break;
      case Ending::ResetFromPause: h.go_to(GameStates::Paused); break;
      case Ending::ClosedOnGameOverScreen:
        h.go_to(AppStates::GameOver);
        h.frames(2);
        close();
        return;
      case Ending::ClosedMidRun:
        h.frames(1);
        close();
        return;
    }
    h.frames(3);
    h.go_to(AppStates::MainMenu);
    h.go_to(GameStates::Playing);
    h.frames(2);
  }

  // The window is closed: the app's last frame.
  void close() {
    h.world().resource_mut<engine::ecs::Events<engine::app::AppExit>>().send(engine::app::AppExit{0});
    h.frames(1);
  }

  const metrics::UserStat& completed() {
    return h.world().resource<metrics::UserStatsByPlayerForCompletedGamesCache>().at(metrics::kLocalUserId);
  }

  zephyrion::testing::HeadlessApp h;

 private:
  // Sends every `every`-th count of `run` from `first` on.
  void send(const RunCounts& run, int first, int every) {
    auto& pending = h.world().resource_mut<zephyrion::testing::QueuedCombatEvents>();
    for (int i = first; i < run.shots; i += every) {
      FireWeaponEvent shot;
      shot.source_entity = ship;
      pending.fire.push_back(shot);
    }
    for (int i = first; i < run.hits; i += every) {
      pending.collide.emplace_back(MobToProjectileIntersection{.mob_entity = mob, .projectile_source = ship});
    }
    for (std::size_t i = static_cast<std::size_t>(first); i < run.kills.size(); i += static_cast<std::size_t>(every)) {
      pending.destroy.push_back(MobDestroyedEvent{mob, MobType(run.kills[i]), false});
    }
  }
  Entity ship;
  Entity mob;
};

// The stored statistics of a seeded player: 1000 shots, 300 hits, 7 games
// lost and 50 drones.
class StoredRuns : public ::testing::Test {
 protected:
  StoredRuns() {
    {
      CapturedLog quiet;
      zephyrion_storage::core::db_setup_system();
    }
    seed();
  }
  void seed() {
    RawDb(db_path()).exec(
        "DELETE FROM UserStat; DELETE FROM EnemiesKilled; INSERT INTO UserStat VALUES (0, 1000, 300, 7); "
        "INSERT INTO EnemiesKilled VALUES (0, 'Drone', 50)");
  }
  fs::path db_path() const { return dir.path() / "stats.sqlite"; }
  Rows stored_stats() { return RawDb(db_path()).rows("SELECT * FROM UserStat ORDER BY userId"); }
  Rows stored_kills() { return RawDb(db_path()).rows("SELECT * FROM EnemiesKilled ORDER BY userId, enemyMobType"); }

  TempDir dir;
  ScopedEnv db_env{"ZEPHYRION_DB_PATH", db_path().string()};
};

const RunCounts kRun{.shots = 5, .hits = 3, .kills = {EnemyMobType::Drone, EnemyMobType::Pawn, EnemyMobType::Drone}};

// Each way a run ends stores its counts once, when the run is left; the next
// run's start (which moves them into the completed-games totals) and quitting
// add nothing more.
TEST_F(StoredRuns, EveryWayARunEndsStoresItsCountsOnce) {
  struct Step {
    // A run ended so (a closed game starts again), or none: the program quits
    // from the main menu and starts again.
    std::optional<Ending> ending;
    Rows stats;
    Rows kills;
  };
  struct Case {
    std::string name;
    std::vector<Step> steps;
  };
  const Rows one_run_kills = {{"0", "Drone", "52"}, {"0", "Pawn", "1"}};
  const Rows two_runs_kills = {{"0", "Drone", "54"}, {"0", "Pawn", "2"}};
  const std::vector<Case> cases = {
      {"game over", {{Ending::GameOver, {{"0", "1005", "303", "8"}}, one_run_kills}}},
      {"victory", {{Ending::Victory, {{"0", "1005", "303", "7"}}, one_run_kills}}},
      {"reset from pause", {{Ending::ResetFromPause, {{"0", "1005", "303", "7"}}, one_run_kills}}},
      {"two runs in a row",
       {{Ending::GameOver, {{"0", "1005", "303", "8"}}, one_run_kills},
        {Ending::Victory, {{"0", "1010", "306", "8"}}, two_runs_kills}}},
      {"closing the game on the game-over screen",
       {{Ending::ClosedOnGameOverScreen, {{"0", "1005", "303", "8"}}, one_run_kills},
        {Ending::GameOver, {{"0", "1010", "306", "9"}}, two_runs_kills}}},
      {"closing the game mid-run", {{Ending::ClosedMidRun, {{"0", "1005", "303", "7"}}, one_run_kills}}},
      {"quitting from the main menu",
       {{Ending::Victory, {{"0", "1005", "303", "7"}}, one_run_kills},
        {std::nullopt, {{"0", "1005", "303", "7"}}, one_run_kills},
        {Ending::GameOver, {{"0", "1010", "306", "8"}}, two_runs_kills},
        {std::nullopt, {{"0", "1010", "306", "8"}}, two_runs_kills}}},
  };
  for (const auto& c : cases) {
    seed();
    CapturedLog log;
    auto program = std::make_unique<Program>();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const auto& step = c.steps[i];
      if (step.ending) {
        program->play(kRun, *step.ending);
        if (closes_the_game(*step.ending)) {
          program.reset();
          program = std::make_unique<Program>();
        }
      } else {
        program.reset();
        program = std::make_unique<Program>();
      }
      EXPECT_EQ(stored_stats(), step.stats) << c.name << ", step " << i;
      EXPECT_EQ(stored_kills(), step.kills) << c.name << ", step " << i;
    }
    // The next run's start moves the last run into the completed-games
    // totals; they then match the file, and leaving again stores nothing.
    program->h.go_to(AppStates::Game);
    const auto& last = c.steps.back().stats.front();
    EXPECT_EQ(program->completed(), (metrics::UserStat{.total_shots_fired = std::stoull(last[1]),
                                                       .total_shots_hit = std::stoull(last[2]),
                                                       .total_games_lost = std::stoull(last[3])}))
        << c.name;
    program->h.go_to(GameStates::Paused);
    program->h.go_to(AppStates::MainMenu);
    EXPECT_EQ(stored_stats(), c.steps.back().stats) << c.name;
    EXPECT_EQ(stored_kills(), c.steps.back().kills) << c.name;
    EXPECT_EQ(log.count("error"), 0u) << c.name << ": " << log.text();
  }
}

// A flush that fails keeps its counts: the next run's end stores them.
TEST_F(StoredRuns, CountsOfAFailedFlushAreStoredByTheNextOne) {
  Program program;
  {
    const std::string name = "file:" + db_path().string() + "?mode=ro";
    ScopedEnv read_only("ZEPHYRION_DB_PATH", name);
    CapturedLog log;
    program.play(kRun, Ending::Victory);
    const std::string refused = "Sqlite Error: attempt to write a readonly database: " + name + "\n";
    EXPECT_EQ(log.count("error Failed to flush per-run/game metrics to the database. Skipping. " + refused), 1u)
        << log.text();
    // One line per kind (drones and pawns).
    EXPECT_EQ(log.count("error Error incrementing mob kill count: " + refused), 2u) << log.text();
    EXPECT_EQ(log.count("error"), 3u) << log.text();
  }
  EXPECT_EQ(stored_stats(), (Rows{{"0", "1000", "300", "7"}}));
  EXPECT_EQ(stored_kills(), (Rows{{"0", "Drone", "50"}}));
  program.play(kRun, Ending::GameOver);
  EXPECT_EQ(stored_stats(), (Rows{{"0", "1010", "306", "8"}}));
  EXPECT_EQ(stored_kills(), (Rows{{"0", "Drone", "54"}, {"0", "Pawn", "2"}}));
}

// Two copies of the game started on one file: both load the same totals,
// then play and store their runs at the same time. Each adds its own counts
// to what the file holds, so the file ends with both copies' runs.
TEST_F(StoredRuns, TwoCopiesOnOneFileBothKeepTheirRuns) {
  constexpr int kRuns = 12;
  const std::array<RunCounts, 2> runs = {
      RunCounts{.shots = 13, .hits = 27, .kills = {EnemyMobType::Drone, EnemyMobType::Pawn}},
      RunCounts{.shots = 1, .hits = 0, .kills = {EnemyMobType::Drone, EnemyMobType::Shelly}}};
  const std::array<Ending, 2> endings = {Ending::GameOver, Ending::Victory};
  std::array<int, 2> loaded{};
  std::array<int, 2> go{};
  ASSERT_EQ(::pipe(loaded.data()), 0);
  ASSERT_EQ(::pipe(go.data()), 0);
  std::vector<pid_t> children;
  for (std::size_t copy = 0; copy < runs.size(); ++copy) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      CapturedLog log;
      int status = 0;
      {
        Program program;
        char byte = 0;
        if (program.completed().total_shots_fired != 1000) status |= 1;
        if (::write(loaded[1], "x", 1) != 1 || ::read(go[0], &byte, 1) != 1) status |= 2;
        for (int i = 0; i < kRuns; ++i) program.play(runs[copy], endings[copy]);
      }
      if (log.count("error") != 0) status |= 4;
      ::_exit(status);
    }
    children.push_back(pid);
  }
  // Both copies have read the seeded totals before either stores a run.
  for (std::size_t i = 0; i < children.size(); ++i) {
    char byte = 0;
    ASSERT_EQ(::read(loaded[0], &byte, 1), 1);
  }
  ASSERT_EQ(::write(go[1], "xx", 2), 2);
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: wrong totals loaded, 2: no start signal, 4: an error was logged";
  }
  for (int fd : {loaded[0], loaded[1], go[0], go[1]}) ::close(fd);
  EXPECT_EQ(stored_stats(), (Rows{{"0", std::to_string(1000 + kRuns * 14), std::to_string(300 + kRuns * 27),
                                   std::to_string(7 + kRuns)}}));
  EXPECT_EQ(stored_kills(), (Rows{{"0", "Drone", std::to_string(50 + 2 * kRuns)},
                                  {"0", "Pawn", std::to_string(kRuns)},
                                  {"0", "Shelly", std::to_string(kRuns)}}));
}

}  // namespace
