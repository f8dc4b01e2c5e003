#include <gtest/gtest.h>

#include "engine/physics/components.hpp"
#include "engine/transform/transform.hpp"
#include "src/player/abilities.hpp"
#include "tests/src/player/player_fixture.hpp"
#include "tests/support/events.hpp"
#include "zephyrion_interface/src/health.hpp"

using namespace player_test;
using engine::input::KeyCode;
using engine::physics::Velocity;
using zephyrion_interface::abilities::AbilitiesResource;
using zephyrion_interface::abilities::AbilityCooldownComponent;
using zephyrion_interface::abilities::AbilityDescriptionsResource;
using zephyrion_interface::character::CharactersResource;
using zephyrion_interface::health::HealthComponent;
using zephyrion_interface::player::ActivateAbilityEvent;
using zephyrion_interface::player::InputRestrictionsAtSpawn;
using zephyrion_interface::player::PlayersResource;

TEST(PlayerPlugin, InsertsItsResourcesAndEvent) {
  PlayerGame game({});
  auto& w = game.h.world();
  EXPECT_EQ(w.resource<CharactersResource>().characters.size(), 2u);
  EXPECT_EQ(w.resource<AbilitiesResource>().charge_ability.ability.impulse, 12000.0f);
  EXPECT_EQ(w.resource<AbilityDescriptionsResource>().slot_two.size(), 2u);
  EXPECT_FALSE(w.resource<InputRestrictionsAtSpawn>().forbid_slot_one_ability_reason.has_value());
  EXPECT_FALSE(w.resource<InputRestrictionsAtSpawn>().forbid_slot_two_ability_reason.has_value());
  EXPECT_TRUE(w.has_resource<engine::ecs::Events<ActivateAbilityEvent>>());

  zephyrion::testing::HeadlessApp fresh;
  fresh.app().add_plugins(zephyrion::player::PlayerPlugin{});
  EXPECT_TRUE(fresh.world().resource<PlayersResource>().player_data.empty());
}

TEST(PlayerPlugin, KeyboardDrivesTheShipThroughTheWholePlugin) {
  PlayerGame game({joined(CharacterType::Captain)});
  game.enter_game();
  const Entity ship = game.ships()[0];
  zephyrion::testing::EventLog<zephyrion_interface::weapon::FireWeaponEvent> shots;
  game.h.devices().keyboard.press(KeyCode::KeyD);
  game.h.devices().keyboard.press(KeyCode::Space);
  game.h.frames(4);
  EXPECT_FLOAT_EQ(game.h.world().get<Velocity>(ship).linvel.x, 100.0f);
  std::size_t fired = 0;
  for (int i = 0; i < 20; ++i) {  // 0.25 s of play since the spawn passes, the next 0.5 s cooldown does not
    game.h.frames(1);
    fired += shots.take(game.h.world()).size();
  }
  EXPECT_EQ(fired, 1u);
}

TEST(PlayerPlugin, NoPlayerSystemRunsWhilePausedOrOutsideTheGame) {
  for (AppStates outside : {AppStates::Game, AppStates::GameOver}) {
    SCOPED_TRACE(static_cast<int>(outside));
    PlayerGame game({joined(CharacterType::Juggernaut)});
    game.enter_game();
    auto& w = game.h.world();
    const Entity ship = game.ships()[0];
    const Entity ability = w.get<engine::ecs::Children>(ship).entities[0];
    if (outside == AppStates::Game) {
      game.h.go_to(GameStates::Paused);
    } else {
      game.h.go_to(outside);
    }
    const auto cooldown_before = w.get<AbilityCooldownComponent>(ability).cooldown_timer.elapsed();
    w.get_mut<zephyrion_interface::player::PlayerInventoryComponent>(ship).money = 50;
    w.get_mut<HealthComponent>(ship).health = 0;
    game.h.devices().keyboard.press(KeyCode::KeyD);
    game.h.devices().keyboard.press(KeyCode::ShiftLeft);
    game.h.frames(100);
    EXPECT_TRUE(w.alive(ship));
    EXPECT_EQ(w.get<Velocity>(ship).linvel, glm::vec2(0.0f));
    EXPECT_EQ(w.get<AbilityCooldownComponent>(ability).cooldown_timer.elapsed(), cooldown_before);
    EXPECT_FLOAT_EQ(w.get<zephyrion_interface::player::PlayerOutgoingDamageComponent>(ship).cooldown_multiplier,
                    2.7f);
    EXPECT_FLOAT_EQ(w.get<zephyrion_interface::player::PlayerIncomingDamageComponent>(ship).multiplier, 1.0f);
  }
}
