// Run progression: runs, levels, phases, formations and tutorial lessons.
//
// RunPlugin parses the formation pools, runs and levels texts (a text that does
// not parse stops the build with the reader's message), inserts the empty
// CurrentRunProgressResource, registers SpawnFormationEvent, RunEndEvent and
// CyclePhaseEvent, and adds:
//   init_run_system          on entering InitializeRun
//   tick_run_system,
//   handle_objective_system,
//   run_end_system           GameUpdateSet::Level, in Game while Playing
//   spawn_formation_system   GameUpdateSet::Spawn, in Game while Playing
//   run_reset_system         on leaving GameOver and Victory, on entering MainMenu
#pragma once

#include "engine/app/app.hpp"
#include "src/run/data.hpp"

namespace zephyrion::run {

struct RunPlugin {
  RunTexts texts = built_in_run_texts();
  void build(engine::app::App& app) const;
};

}  // namespace zephyrion::run
