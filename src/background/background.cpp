/*
 * Connects the background scene to the app's states. Resources go in first, because the systems
 * registered afterwards take them as parameters; the scene is built on entering a state and
 * animated in Update. A parse failure leaves build by exception before any event or system is
 * added.
 */
#include "src/background/background.hpp"

#include <stdexcept>

#include <spdlog/spdlog.h>

#include "src/sets.hpp"
#include "zephyrion_interface/src/run.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::background {

using engine::ecs::in_state;
using engine::ecs::OnEnter;
using engine::ecs::system;
using engine::ecs::systems;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;

void BackgroundPlugin::build(engine::app::App& app) {
  app.insert_resource(StarExplodeResource{false});

  auto parsed = parse_backgrounds(built_in_backgrounds_text());
  if (!parsed) {
    spdlog::error("{}", parsed.error());
    throw std::runtime_error(parsed.error());
  }
  // The value is moved out, so parsed must not be used below this line.
  app.insert_resource(std::move(parsed).value());

  app.add_event<zephyrion_interface::run::RunEndEvent>();

  app.add_systems(OnEnter(AppStates::Game),
                  system(create_background_system, "create_background_system").in_set(GameEnterSet::BuildLevel));
  app.add_systems(OnEnter(AppStates::MainMenu), system(create_background_system, "create_background_system"));
  app.add_systems(engine::app::Update, system(rotate_planet_system, "rotate_planet_system")
                                           .run_if(in_state(AppStates::MainMenu) ||
                                                   in_state(AppStates::CharacterSelection)));
  // The spin system is registered twice, under conditions that name different AppStates values, so
  // the planet is not turned twice in one frame. While Game is not in Playing, neither copy runs
  // and the flare pauses too.
  app.add_systems(engine::app::Update,
                  systems(system(rotate_planet_system, "rotate_planet_system"),
                          system(on_defeat_star_explode_system, "on_defeat_star_explode_system"))
                      .run_if(in_state(AppStates::Game) && in_state(GameStates::Playing)));
}

}  // namespace zephyrion::background
