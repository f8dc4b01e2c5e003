/*
 * Connects the player code to the app: it makes sure the actions are mapped, parses the embedded
 * texts into resources and schedules the systems by app and game state. The resources come first,
 * and a text that fails to parse throws out of `build` before any system is added. On entering the
 * game the spawn system reads those resources to create the ships that the per-frame systems then
 * work on. Ability activations travel as `ActivateAbilityEvent` from the input system to the
 * weapon and charge systems.
 */
#include "src/player/player.hpp"

#include <stdexcept>

#include <spdlog/spdlog.h>

#include "engine/input/plugin.hpp"
#include "src/player/abilities.hpp"
#include "src/player/data.hpp"
#include "src/player/death.hpp"
#include "src/player/gamepads.hpp"
#include "src/player/movement.hpp"
#include "src/player/spawn.hpp"
#include "src/sets.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::player {

using engine::ecs::in_state;
using engine::ecs::OnEnter;
using engine::ecs::OnExit;
using engine::ecs::system;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;

namespace {
// Unwraps a parse result, or logs the error and throws it, so the caller never goes on with a
// missing resource. The value is moved out, which leaves the passed result spent.
template <class T>
T parsed_or_stop(engine::ron::Expected<T, std::string> parsed) {
  if (!parsed) {
    spdlog::error("{}", parsed.error());
    throw std::runtime_error(parsed.error());
  }
  return std::move(parsed).value();
}
}  // namespace

void PlayerPlugin::build(engine::app::App& app) {
  using PlayerAction = zephyrion_interface::input::PlayerAction;
  // Another plugin may already have added the manager for this action type; the check keeps it
  // from being added twice.
  if (!app.is_plugin_added<engine::input::InputManagerPlugin<PlayerAction>>()) {
    app.add_plugins(engine::input::InputManagerPlugin<PlayerAction>{});
  }
  app.add_event<zephyrion_interface::player::ActivateAbilityEvent>();

  app.insert_resource(parsed_or_stop(parse_characters(built_in_characters_text())));
  app.insert_resource(parsed_or_stop(parse_abilities(built_in_abilities_text())));
  app.insert_resource(parsed_or_stop(parse_ability_descriptions(built_in_ability_descriptions_text())));
  // Starts empty; `spawn_players_system` makes one ship for each filled entry, so the entries have
  // to be in place before the game state is entered.
  app.insert_resource(zephyrion_interface::player::PlayersResource{});
  app.insert_resource(zephyrion_interface::player::InputRestrictionsAtSpawn{});

  // Tied to entering `AppStates::Game`, not `GameStates::Playing`, so coming back from a pause
  // does not spawn the ships again.
  app.add_systems(OnEnter(AppStates::Game),
                  system(spawn_players_system, "spawn_players_system").in_set(GameEnterSet::SpawnPlayer));

  // A function rather than a stored condition: each system below gets a freshly built one. Both
  // states are required, so play stops while the app is still in Game but paused.
  const auto playing = [] { return in_state(AppStates::Game) && in_state(GameStates::Playing); };
  app.add_systems(engine::app::Update, system(player_movement_system, "player_movement_system")
                                           .in_set(GameUpdateSet::Movement)
                                           .run_if(playing()));
  app.add_systems(engine::app::Update,
                  system(player_tilt_system, "player_tilt_system").in_set(GameUpdateSet::Movement).run_if(playing()));
  app.add_systems(engine::app::Update, system(player_death_system, "player_death_system").run_if(playing()));
  app.add_systems(engine::app::Update,
                  system(player_ability_cooldown_system, "player_ability_cooldown_system").run_if(playing()));
  app.add_systems(engine::app::Update,
                  system(player_ability_input_system, "player_ability_input_system").run_if(playing()));
  // This system and the charge system below read the same activation event; each queries for its
  // own ability component, so a new kind of ability needs a reader of its own.
  app.add_systems(engine::app::Update,
                  system(standard_weapon_ability_system, "standard_weapon_ability_system").run_if(playing()));
  app.add_systems(engine::app::Update,
                  system(start_charge_ability_system, "start_charge_ability_system").run_if(playing()));
  app.add_systems(engine::app::Update,
                  system(update_charge_ability_system, "update_charge_ability_system").run_if(playing()));
  app.add_systems(engine::app::Update,
                  system(scale_ability_cooldowns_system, "scale_ability_cooldowns_system").run_if(playing()));
  // Pads come and go whether or not the game is paused.
  app.add_systems(engine::app::Update,
                  system(rebind_reconnected_gamepads_system, "rebind_reconnected_gamepads_system")
                      .run_if(in_state(AppStates::Game)));

  // Cleared on leaving the end screens, so the joined players are still listed while those are
  // shown.
  app.add_systems(OnExit(AppStates::GameOver), system(players_reset_system, "players_reset_system"));
  app.add_systems(OnExit(AppStates::Victory), system(players_reset_system, "players_reset_system"));
  // Covers ways back to the menu that pass through neither end screen. Clearing a list that is
  // already empty does nothing, so overlapping resets are harmless.
  app.add_systems(OnEnter(AppStates::MainMenu), system(players_reset_system, "players_reset_system"));
}

}  // namespace zephyrion::player
