/*
 * Wires run progression into the app: data first, then events, then systems. Parsing happens
 * before anything is inserted, so a bad text leaves the app without any of these resources. The
 * systems communicate through the progress resource and the registered events, and the state
 * conditions keep the per-frame ones idle outside active play.
 */
#include "src/run/run.hpp"

#include <stdexcept>
#include <utility>

#include <spdlog/spdlog.h>

#include "src/run/formation.hpp"
#include "src/run/progress.hpp"
#include "src/run/tick.hpp"
#include "src/sets.hpp"

namespace zephyrion::run {

namespace rn = zephyrion_interface::run;
using engine::ecs::in_state;
using engine::ecs::OnEnter;
using engine::ecs::OnExit;
using engine::ecs::system;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;

void RunPlugin::build(engine::app::App& app) const {
  // Declared outside the try block so that the loaded data is still there to be moved into the
  // app.
  RunData data;
  try {
    data = load_run_data(texts);
  } catch (const std::runtime_error& error) {
    spdlog::error("{}", error.what());
    // Rethrows the same exception after logging it, so the caller sees the failure and the build
    // does not go on with empty data.
    throw;
  }
  app.insert_resource(std::move(data.formation_pools));
  app.insert_resource(std::move(data.runs));
  app.insert_resource(std::move(data.levels));
  app.insert_resource(rn::CurrentRunProgressResource{});

  app.add_event<SpawnFormationEvent>();
  app.add_event<rn::RunEndEvent>();
  app.add_event<rn::CyclePhaseEvent>();

  // Builds a new condition at each call, so every system below gets its own.
  const auto playing = [] { return in_state(AppStates::Game) && in_state(GameStates::Playing); };
  app.add_systems(OnEnter(AppStates::InitializeRun), system(init_run_system, "init_run_system"));
  app.add_systems(engine::app::Update,
                  system(tick_run_system, "tick_run_system").in_set(GameUpdateSet::Level).run_if(playing()));
  app.add_systems(engine::app::Update, system(handle_objective_system, "handle_objective_system")
                                           .in_set(GameUpdateSet::Level)
                                           .run_if(playing()));
  // Shares the Level set with the two systems above; no order among the three is stated here.
  app.add_systems(engine::app::Update,
                  system(run_end_system, "run_end_system").in_set(GameUpdateSet::Level).run_if(playing()));
  app.add_systems(engine::app::Update, system(spawn_formation_system, "spawn_formation_system")
                                           .in_set(GameUpdateSet::Spawn)
                                           .run_if(playing()));
  app.add_systems(OnExit(AppStates::GameOver), system(run_reset_system, "run_reset_system"));
  app.add_systems(OnExit(AppStates::Victory), system(run_reset_system, "run_reset_system"));
  // Covers a return to the menu that does not pass through GameOver or Victory. After one of those
  // it merely resets an already empty run.
  app.add_systems(OnEnter(AppStates::MainMenu), system(run_reset_system, "run_reset_system"));
}

}  // namespace zephyrion::run
