/*
 * Builds a headless app around the run plugin, drives it into a run and records what it sends. The
 * constructor supplies the states, events and resources the plugin needs, and systems in Last copy
 * the recorded events into resources that take() empties. A run is entered by going to
 * InitializeRun, which builds it from the premade resources, and then running one frame to reach
 * Game. start() first replaces those resources with the caller's levels, while start_built_in()
 * keeps the ones already there. add_play() has to come before either, as it adds systems that run
 * on entering Game.
 */
#include "tests/src/run/run_app.hpp"

#include "engine/physics/plugin.hpp"
#include "src/arena/arena.hpp"
#include "src/assets/player.hpp"
#include "src/collision/collision.hpp"
#include "src/game/game_plugin.hpp"
#include "src/game/setup_physics.hpp"
#include "src/health/health.hpp"
#include "src/options/config.hpp"
#include "src/options/input.hpp"
#include "src/player/player.hpp"
#include "src/spawnable/mob/mob_component.hpp"
#include "src/spawnable/mob/mob_segment/mob_segment_component.hpp"
#include "src/states/states.hpp"
#include "src/weapon/plugin.hpp"
#include "tests/support/fake_assets.hpp"
#include "tests/support/spawnables.hpp"
#include "zephyrion_interface/src/health.hpp"

namespace zephyrion::run::test {

namespace rn = zephyrion_interface::run;
namespace sp = zephyrion_interface::spawnable;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;

// take() works only for types passed through here, since it reads the Recorded resource added
// below. The template body is visible in this file alone, so new event types are added in the
// constructor.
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
  // Level before Spawn lets a formation drawn in a frame send its spawn requests in that same
  // frame.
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
  // Keys follow the list order, level_0, level_1 and so on, and the run names them in that order.
  // An empty list leaves no entry for kPlayedRun at all.
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const std::string key = "level_" + std::to_string(i);
    runs.runs[std::string(kPlayedRun)].push_back(key);
    premade.levels_data[key] = levels[i];
  }
  world().insert_resource(std::move(runs));
  world().insert_resource(std::move(premade));
  go_to(AppStates::InitializeRun);
  // This frame already ticks the first phase once: with the default step its timer stands at 100
  // ms on return, and a phase of 100 ms is over.
  frames(1);  // the request for Game takes effect
}

engine::time::Timer once(std::chrono::nanoseconds duration) {
  return engine::time::Timer(duration, engine::time::TimerMode::Once);
}

rn::LevelPhase phase(rn::LevelPhaseType type) { return rn::LevelPhase{.phase_type = std::move(type)}; }

// The ceiling is fixed at 100 whatever defense is given, and no clamping is done here. A defense
// of 0 is still an objective; only nullopt leaves the level without one.
rn::LevelData level_of(std::vector<rn::LevelPhase> phases, std::optional<std::uint64_t> defense) {
  rn::LevelData data{.phases = std::move(phases), .name = "Level"};
  if (defense) data.objective = zephyrion_interface::objective::Objective{zephyrion_interface::objective::DefenseData{*defense, 100}};
  return data;
}

}  // namespace zephyrion::run::test

namespace zephyrion::run::test {

namespace {

// Refilling at the end of the frame keeps damage from adding up over frames. The write is made
// only when the values differ, so a ship at full health is left untouched.
void keep_ships_whole(engine::ecs::Query<engine::ecs::Mut<zephyrion_interface::health::HealthComponent>,
                                         engine::ecs::With<zephyrion_interface::player::PlayerComponent>>
                          ships) {
  for (auto health : ships) {
    if (health.read().health != health.read().max_health) health->health = health.read().max_health;
  }
}

}  // namespace

void RunApp::start_built_in() {
  go_to(AppStates::InitializeRun);
  frames(1);  // the request for Game takes effect
}

void RunApp::add_play() {
  auto& a = app();
  a.add_plugins(game::GamePlugin{});
  states::configure_game_sets(a);
  a.add_systems(engine::ecs::OnEnter(AppStates::Game),
                engine::ecs::system(game::setup_physics, "setup_physics").in_set(GameEnterSet::Initialize));

  // The default input text has to parse, as the result is used directly on the next line.
  auto bindings = options::input::read_input_bindings(options::default_input_text);
  a.insert_resource(options::input::build_input_maps(*bindings));
  // Nothing is drawn: stand-in pictures.
  a.insert_resource(zephyrion::testing::fake_collection<assets::PlayerAssets>());

  a.add_plugins(player::PlayerPlugin{});
  zephyrion::testing::add_spawnables(a);
  a.add_plugins(weapon::WeaponPlugin{});
  a.add_plugins(collision::CollisionPlugin{});
  a.add_plugins(health::HealthPlugin{});
  a.add_plugins(engine::physics::PhysicsPlugin{});
  a.add_plugins(arena::ArenaPlugin{});
  a.add_systems(engine::app::Last, engine::ecs::system(keep_ships_whole, "keep_ships_whole"));

  world().resource_mut<zephyrion_interface::player::PlayersResource>().player_data = {
      zephyrion_interface::player::PlayerData{zephyrion_interface::player::PlayerInput::keyboard(),
                                              zephyrion_interface::character::CharacterType::Captain}};
}

void RunApp::kill_mobs() {
  auto& w = world();
  // Built straight from the world because this is no system. Or picks entities with either
  // component, so mobs and their segments are hit in one pass.
  engine::ecs::Query<engine::ecs::Mut<zephyrion_interface::health::HealthComponent>,
                     engine::ecs::Or<engine::ecs::With<spawnable::mob::MobComponent>,
                                     engine::ecs::With<spawnable::mob::mob_segment::MobSegmentComponent>>>
      doomed(w, 0, w.change_tick());
  for (auto health : doomed) {
    if (health.read().health != 0) health->health = 0;
  }
}

std::vector<engine::ecs::Entity> RunApp::ships() {
  engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<zephyrion_interface::player::PlayerComponent>> q(
      world(), 0, world().change_tick());
  return q.entities();
}

}  // namespace zephyrion::run::test
