#include "tests/src/run/run_app.hpp"

namespace zephyrion::run::test {

namespace rn = zephyrion_interface::run;
namespace sp = zephyrion_interface::spawnable;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;

template <class E>
void RunApp::record() {
  app().add_event<E>();
  app().init_resource<Recorded<E>>();
  app().add_systems(engine::app::Last,
                    engine::ecs::system([](engine::ecs::EventReader<E> reader, engine::ecs::ResMut<Recorded<E>> out) {
                      reader.for_each([&](const E& e) { out->events.push_back(e); });
                    }));
}

RunApp::RunApp(RunTexts texts, std::chrono::nanoseconds step) : h_(step) {
  app().init_state(AppStates::MainMenu);
  app().init_state(GameStates::Playing);
  app().configure_sets(engine::app::Update, engine::ecs::chain_sets(GameUpdateSet::Level, GameUpdateSet::Spawn));
  app().init_resource<zephyrion_interface::player::InputRestrictionsAtSpawn>();
  app().add_event<spawnable::mob::BossesDestroyedEvent>();
  app().add_event<sp::MobDestroyedEvent>();
  app().add_event<sp::MobSegmentDestroyedEvent>();
  app().add_event<zephyrion_interface::objective::MobReachedBottomGateEvent>();
  app().add_plugins(RunPlugin{texts});
  record<sp::SpawnMobEvent>();
  record<sp::SpawnConsumableEvent>();
  record<SpawnFormationEvent>();
  record<zephyrion_interface::audio::PlaySoundEffectEvent>();
  record<zephyrion_interface::audio::ChangeBackgroundMusicEvent>();
  record<rn::RunEndEvent>();
  record<rn::CyclePhaseEvent>();
  frames(1);
}

void RunApp::start(const std::vector<rn::LevelData>& levels) {
  rn::PremadeRunsResource runs;
  rn::PremadeLevelsResource premade;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const std::string key = "level_" + std::to_string(i);
    runs.runs[std::string(kPlayedRun)].push_back(key);
    premade.levels_data[key] = levels[i];
  }
  world().insert_resource(std::move(runs));
  world().insert_resource(std::move(premade));
  go_to(AppStates::InitializeRun);
  frames(1);  // the request for Game takes effect
}

engine::time::Timer once(std::chrono::nanoseconds duration) {
  return engine::time::Timer(duration, engine::time::TimerMode::Once);
}

rn::LevelPhase phase(rn::LevelPhaseType type) { return rn::LevelPhase{.phase_type = std::move(type)}; }

rn::LevelData level_of(std::vector<rn::LevelPhase> phases, std::optional<std::uint64_t> defense) {
  rn::LevelData data{.phases = std::move(phases), .name = "Level"};
  if (defense) data.objective = zephyrion_interface::objective::Objective{zephyrion_interface::objective::DefenseData{*defense, 100}};
  return data;
}

}  // namespace zephyrion::run::test
