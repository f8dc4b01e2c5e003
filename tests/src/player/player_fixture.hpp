// A headless app with the player plugin and what it needs from elsewhere:
// game parameters with the built-in values, the game's default input maps,
// stand-in player images, and the events other plugins would register.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "engine/ecs/ecs.hpp"
#include "src/assets/player.hpp"
#include "src/options/config.hpp"
#include "src/options/input.hpp"
#include "src/player/player.hpp"
#include "tests/support/fake_assets.hpp"
#include "tests/support/headless_app.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/game_parameters.hpp"
#include "zephyrion_interface/src/player.hpp"
#include "zephyrion_interface/src/run.hpp"
#include "zephyrion_interface/src/states.hpp"
#include "zephyrion_interface/src/spawnable/effect.hpp"
#include "zephyrion_interface/src/weapon.hpp"

namespace player_test {

using engine::ecs::Entity;
using zephyrion_interface::character::CharacterType;
using zephyrion_interface::player::PlayerData;
using zephyrion_interface::player::PlayerInput;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;

inline zephyrion_interface::game::GameParametersResource built_in_parameters() {
  zephyrion_interface::game::GameParametersResource p{};
  p.player_spawn_distance = 200.0f;
  p.sprite_scale = 3.0f;
  p.stop_threshold = 0.1f;
  p.max_player_projectiles = 10;
  p.max_speed = 10000.0f;
  return p;
}

struct PlayerGame {
  zephyrion::testing::HeadlessApp h;

  // `more` adds what a test needs beside the player plugin (other plugins,
  // resources), before the first frame.
  explicit PlayerGame(std::vector<std::optional<PlayerData>> slots,
                      std::chrono::nanoseconds step = zephyrion::testing::kFixedStep,
                      const std::function<void(engine::app::App&)>& more = {})
      : h(step) {
    auto& app = h.app();
    app.init_state(AppStates::MainMenu);
    app.init_state(GameStates::Playing);
    app.insert_resource(built_in_parameters());
    auto bindings = zephyrion::options::input::read_input_bindings(zephyrion::options::default_input_text);
    app.insert_resource(zephyrion::options::input::build_input_maps(*bindings));
    app.insert_resource(zephyrion::testing::fake_collection<zephyrion::assets::PlayerAssets>());
    app.add_event<zephyrion_interface::run::RunEndEvent>();
    app.add_event<zephyrion_interface::spawnable::SpawnEffectEvent>();
    app.add_event<zephyrion_interface::weapon::FireWeaponEvent>();
    app.add_event<zephyrion_interface::audio::PlaySoundEffectEvent>();
    app.add_plugins(zephyrion::player::PlayerPlugin{});
    if (more) more(app);
    h.frames(1);  // the main menu is entered (which clears the joined players) before anyone joins
    h.world().resource_mut<zephyrion_interface::player::PlayersResource>().player_data = std::move(slots);
  }

  void enter_game() { h.go_to(AppStates::Game); }

  std::vector<Entity> ships() {
    engine::ecs::Query<Entity, engine::ecs::With<zephyrion_interface::player::PlayerComponent>> q(
        h.world(), 0, h.world().change_tick());
    return q.entities();
  }
};

inline std::optional<PlayerData> joined(CharacterType character, PlayerInput input = PlayerInput::keyboard()) {
  return PlayerData{input, character};
}

}  // namespace player_test
