/*
 * Runs the player plugin as a whole, from key presses to velocity and fired shots, and checks when
 * its systems must stand still. The tests build a PlayerGame, enter the game, press keys on the
 * headless keyboard and advance frames. The last test freezes the game by pausing or by game over,
 * then disturbs the ship in several ways and compares its state before and after.
 */
#include <string>
#include <tuple>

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

  // The fixture writes its own slots into the player list, so a bare app is used to see the list
  // as the plugin leaves it.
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
  // Four frames at an acceleration of 25.
  EXPECT_FLOAT_EQ(game.h.world().get<Velocity>(ship).linvel.x, 100.0f);
  std::size_t fired = 0;
  // The Captain's gun spawns with its base cooldown of 0.25 s. After the shot the cooldown is
  // scaled by the Captain's multiplier, 0.25 x 2.0 = 0.5 s, so a second shot falls outside these
  // frames.
  for (int i = 0; i < 20; ++i) {  // 0.25 s of play since the spawn passes, the next 0.5 s cooldown does not
    game.h.frames(1);
    fired += shots.take(game.h.world()).size();
  }
  EXPECT_EQ(fired, 1u);
}

TEST(PlayerPlugin, NoPlayerSystemRunsWhilePausedOrOutsideTheGame) {
  using zephyrion_interface::abilities::AbilitySlotIDComponent;
  using zephyrion_interface::abilities::ChargeAbilityComponent;
  using zephyrion_interface::player::PlayerIDComponent;
  using zephyrion_interface::player::PlayerIncomingDamageComponent;
  using zephyrion_interface::player::PlayerMovementComponent;
  using zephyrion_interface::player::PlayerOutgoingDamageComponent;
  // Two moments to stop in: just after the spawn, the ship at rest; and in the
  // middle of play, gliding right in a charge with the gun cooling down after
  // a shot. Then held keys, activations still arriving, a money change, zero
  // health and an unsettled lean must all change nothing.
  for (AppStates outside : {AppStates::Game, AppStates::GameOver}) {
    for (bool mid_play : {false, true}) {
      SCOPED_TRACE(std::string(outside == AppStates::Game ? "paused" : "game over") +
                   (mid_play ? " in a charge" : " at the spawn"));
      PlayerGame game({joined(CharacterType::Juggernaut)});
      game.enter_game();
      auto& w = game.h.world();
      auto& keyboard = game.h.devices().keyboard;
      const Entity ship = game.ships()[0];
      Entity gun{};
      Entity charge{};
      // A lone ship has no outline child, so its two children are the abilities, and whichever
      // lacks the charge component is the gun.
      for (Entity child : w.get<engine::ecs::Children>(ship).entities) {
        (w.has<ChargeAbilityComponent>(child) ? charge : gun) = child;
      }
      if (mid_play) {
        keyboard.press(KeyCode::KeyD);
        keyboard.press(KeyCode::Space);
        game.h.frames(200);  // past the charge's first cooldown of 3 s
        keyboard.press(KeyCode::ShiftLeft);
        game.h.frames(5);
        // Guards the setup: if the charge had already ended or the ship stood still, the frozen
        // state below would prove nothing about stopping in the middle of play.
        ASSERT_FALSE(w.get<ChargeAbilityComponent>(charge).action_timer.finished());
        ASSERT_NE(w.get<Velocity>(ship).linvel, glm::vec2(0.0f));
      }
      // Pausing changes the GameStates value and leaves the app in AppStates::Game, while game
      // over changes the AppStates value.
      if (outside == AppStates::Game) {
        game.h.go_to(GameStates::Paused);
      } else {
        game.h.go_to(outside);
      }
      zephyrion::testing::EventLog<zephyrion_interface::weapon::FireWeaponEvent> shots;
      // Takes the shots fired before the stop out of the log, so that the check at the end sees
      // later ones alone.
      shots.take(w);
      // A ship moving right would lean away from 0 on the next tilt step, so in the mid-play cases
      // a tilt system that still ran would show up.
      w.get_mut<engine::transform::Transform>(ship).rotation.z = 0.0f;
      // The tuple deduces plain value types, so it holds copies, and later changes to the
      // components cannot alter a snapshot already taken.
      const auto snapshot = [&] {
        return std::tuple{w.get<Velocity>(ship).linvel,
                          w.get<engine::transform::Transform>(ship).rotation.z,
                          w.get<AbilityCooldownComponent>(gun).cooldown_timer,
                          w.get<AbilityCooldownComponent>(charge).cooldown_timer,
                          w.get<ChargeAbilityComponent>(charge).action_timer,
                          w.get<engine::physics::ExternalImpulse>(ship).impulse,
                          w.get<PlayerMovementComponent>(ship).movement_enabled,
                          w.get<PlayerIncomingDamageComponent>(ship).multiplier,
                          w.get<PlayerOutgoingDamageComponent>(ship).cooldown_multiplier};
      };
      // Taken before the disturbances below. Money and health are left out of the tuple because
      // the test changes them itself.
      const auto before = snapshot();
      w.get_mut<zephyrion_interface::player::PlayerInventoryComponent>(ship).money = 50;
      w.get_mut<HealthComponent>(ship).health = 0;
      keyboard.press(KeyCode::KeyA);
      keyboard.press(KeyCode::Space);
      keyboard.press(KeyCode::ShiftLeft);
      // Sent directly as well as through the keys, so the ability systems are tried even if the
      // input side is what stops.
      auto& activations = w.resource_mut<engine::ecs::Events<ActivateAbilityEvent>>();
      activations.send({PlayerIDComponent::One, AbilitySlotIDComponent::One});
      activations.send({PlayerIDComponent::One, AbilitySlotIDComponent::Two});
      // Half of the 200 frames that outlast 3 s, so more than 1.5 s, which is longer than the 0.5
      // s of a charge. A timer still ticking would have ended it.
      game.h.frames(100);
      EXPECT_TRUE(w.alive(ship));
      EXPECT_EQ(snapshot(), before);
      EXPECT_TRUE(shots.take(w).empty());
      // The Juggernaut's base value. Equal snapshots show that nothing changed, and this shows
      // that the value was the right one to begin with.
      EXPECT_FLOAT_EQ(w.get<PlayerOutgoingDamageComponent>(ship).cooldown_multiplier, 2.7f);
    }
  }
}
