// The run plugin in a headless app, with the events its neighbours would
// register and a recorder of what it sends.
//
//   RunApp run;                         // built-in texts, in MainMenu
//   run.start({level});                 // a run of that level alone, in Game
//   run.frames(3);
//   auto spawns = run.take<SpawnMobEvent>();   // sent since the last take
//
// With `add_play()` the run is played by the gameplay plugins around it (a
// player, mobs, shots, physics, the arena) rather than only ticked:
//
//   RunApp run(built_in_run_texts(), 250ms);   // sixteen physics steps a frame
//   run.add_play();
//   run.start_built_in();
//   run.kill_mobs();                    // the test's guns
//   run.frames(1);
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/ecs/ecs.hpp"
#include "src/run/data.hpp"
#include "src/run/formation.hpp"
#include "src/run/progress.hpp"
#include "src/run/run.hpp"
#include "src/spawnable/mob/events.hpp"
#include "src/sets.hpp"
#include "tests/support/headless_app.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/objective.hpp"
#include "zephyrion_interface/src/player.hpp"
#include "zephyrion_interface/src/run.hpp"
#include "zephyrion_interface/src/spawnable.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::run::test {

template <class E>
struct Recorded {
  std::vector<E> events;
};

// Each frame's step: 100 ms, so that timer arithmetic in the tests is exact.
inline constexpr std::chrono::nanoseconds kStep = std::chrono::milliseconds(100);

class RunApp {
 public:
  explicit RunApp(RunTexts texts = built_in_run_texts(), std::chrono::nanoseconds step = kStep);

  engine::app::App& app() { return h_.app(); }
  engine::ecs::World& world() { return h_.world(); }
  testing::HeadlessApp& headless() { return h_; }
  void frames(int n = 1) { h_.frames(n); }

  zephyrion_interface::run::CurrentRunProgressResource& progress() {
    return world().resource_mut<zephyrion_interface::run::CurrentRunProgressResource>();
  }
  zephyrion_interface::run::Level& level() { return *progress().current_level; }
  zephyrion_interface::states::AppStates app_state() { return h_.state<zephyrion_interface::states::AppStates>(); }
  void go_to(zephyrion_interface::states::AppStates s) { h_.go_to(s); }

  // A run of the given levels, entered the way a real run is: the levels are
  // queued, the first level and its first phase made current (with its music),
  // then the app goes to Game.
  void start(const std::vector<zephyrion_interface::run::LevelData>& levels);
  // The built-in run, entered as the game enters it.
  void start_built_in();

  // Makes the run playable rather than only ticked (call before starting it):
  // the game parameters, one Captain on the keyboard, the mobs with their
  // weapons, shots and loot, collision sorting, health, physics and the arena
  // with its bottom gate, in the game's order of the gameplay sets. The
  // ship is kept at full health at the end of every frame: it cannot die.
  void add_play();
  // Every mob and mob segment now in the world goes to zero health; each
  // dies in the next frame as if shot down (explosion, loot, destroyed event).
  void kill_mobs();
  // The player ships (one once a played run is in Game).
  std::vector<engine::ecs::Entity> ships();

  template <class E>
  void send(E event) {
    world().resource_mut<engine::ecs::Events<E>>().send(std::move(event));
  }
  template <class E>
  std::vector<E> take() {
    return std::exchange(world().resource_mut<Recorded<E>>().events, {});
  }

 private:
  template <class E>
  void record();

  testing::HeadlessApp h_;
};

// Timer text-free helpers for building levels in tests.
engine::time::Timer once(std::chrono::nanoseconds duration);
zephyrion_interface::run::LevelPhase phase(zephyrion_interface::run::LevelPhaseType type);
zephyrion_interface::run::LevelData level_of(std::vector<zephyrion_interface::run::LevelPhase> phases,
                                             std::optional<std::uint64_t> defense = std::nullopt);

}  // namespace zephyrion::run::test
