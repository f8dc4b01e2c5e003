/*
 * Checks what entering the game creates for the joined slots, and how input devices stay tied to
 * their ships. The spawn tests fill the slots through PlayerGame, enter the game and read the
 * components of the ships and their children. The device tests go on from there: they connect,
 * press and unplug gamepads, advance frames and look at the ship's actions, velocity and bound
 * pad. Frames must pass between a device change and its check, since the ship's state follows the
 * devices when the systems run.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/input/action_state.hpp"
#include "engine/input/input_map.hpp"
#include "engine/physics/components.hpp"
#include "engine/transform/transform.hpp"
#include "engine/render/sprite.hpp"
#include "src/player/abilities.hpp"
#include "tests/src/player/player_fixture.hpp"
#include "tests/support/events.hpp"
#include "zephyrion_interface/src/health.hpp"

using namespace player_test;
using engine::ecs::Children;
using engine::input::GamepadButton;
using engine::input::GamepadButtonType;
using engine::input::GamepadId;
using engine::input::InputMap;
using engine::physics::Velocity;
using engine::transform::Transform;
using zephyrion::player::PlayerActionState;
using zephyrion_interface::abilities::AbilityCooldownComponent;
using zephyrion_interface::abilities::AbilitySlotIDComponent;
using zephyrion_interface::abilities::ChargeAbilityComponent;
using zephyrion_interface::abilities::StandardWeaponAbilityComponent;
using zephyrion_interface::health::HealthComponent;
using zephyrion_interface::input::InputsResource;
using zephyrion_interface::input::PlayerAction;
using zephyrion_interface::player::PlayerIDComponent;
using namespace std::chrono_literals;

namespace {

// What one spawned ship must look like. An outline left empty means that the ship must have no
// outline child at all.
struct ShipExpectation {
  PlayerIDComponent id;
  glm::vec3 translation;
  std::string image;
  std::optional<engine::render::Color> outline;
  std::optional<std::int32_t> gamepad;  // none: the keyboard map
};

// The position in `slots` decides the player id, and a null slot is one nobody joined. `ships`
// lists only the ships that should exist, in the order the query returns them.
struct SpawnCase {
  const char* name;
  std::vector<std::optional<PlayerData>> slots;
  std::vector<ShipExpectation> ships;
};

// Slot one is outlined in red and slot two in blue, whichever character flies the ship.
const engine::render::Color kRed{0.7f, 0.0f, 0.0f, 1.0f};
const engine::render::Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};

// An entity without children may lack the Children component altogether, so that case gives an
// empty list instead of failing.
std::vector<Entity> children_of(engine::ecs::World& w, Entity e) {
  const auto* children = w.try_get<Children>(e);
  return children ? children->entities : std::vector<Entity>{};
}

}  // namespace

// A single slot puts the ship in the centre, while two slots put them 200 to either side, the
// spawn distance set by the fixture. An empty first slot still counts: the Captain in slot two
// stays at x 200 with the blue outline, as if the other player were there.
TEST(SpawnPlayers, PlacesOutlinesAndMapsEachJoinedSlot) {
  const SpawnCase cases[] = {
      {"one keyboard player", {joined(CharacterType::Captain)}, {{PlayerIDComponent::One, {0, 0, 0}, "captain", {}, {}}}},
      {"one gamepad player",
       {joined(CharacterType::Juggernaut, PlayerInput::gamepad(1))},
       {{PlayerIDComponent::One, {0, 0, 0}, "juggernaut", {}, 1}}},
      {"two players",
       {joined(CharacterType::Captain), joined(CharacterType::Juggernaut, PlayerInput::gamepad(3))},
       {{PlayerIDComponent::One, {-200, 0, 0}, "captain", kRed, {}},
        {PlayerIDComponent::Two, {200, 0, 0.2f}, "juggernaut", kBlue, 3}}},
      {"an empty first slot", {std::nullopt, joined(CharacterType::Captain)},
       {{PlayerIDComponent::Two, {200, 0, 0.2f}, "captain", kBlue, {}}}},
      {"nobody joined", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerGame game(c.slots);
    game.enter_game();
    auto& w = game.h.world();
    const auto ships = game.ships();
    // Stops here on a mismatch, because the loop below uses the same index for both lists.
    ASSERT_EQ(ships.size(), c.ships.size());
    const auto& inputs = w.resource<InputsResource>();
    for (std::size_t i = 0; i < ships.size(); ++i) {
      const auto& want = c.ships[i];
      const Entity ship = ships[i];
      EXPECT_EQ(w.get<PlayerIDComponent>(ship), want.id);
      const auto& transform = w.get<Transform>(ship);
      EXPECT_EQ(transform.translation, want.translation);
      // The sprite scale of 3 applies to x and y, and z stays at 1 so that the depth offsets of
      // child sprites are not stretched.
      EXPECT_EQ(transform.scale, glm::vec3(3.0f, 3.0f, 1.0f));
      EXPECT_EQ(transform.rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      EXPECT_EQ(w.get<engine::render::Sprite>(ship).image.path(), want.image);

      const auto& map = w.get<InputMap<PlayerAction>>(ship);
      // A gamepad player gets the shared gamepad map bound to one pad id, and a keyboard player
      // gets the keyboard map unchanged.
      if (want.gamepad) {
        EXPECT_EQ(map, inputs.player_gamepad.bound_to(GamepadId{*want.gamepad}));
      } else {
        EXPECT_EQ(map, inputs.player_keyboard);
      }
      EXPECT_TRUE(w.has<PlayerActionState>(ship));

      // The outline is the one child with a sprite.
      std::optional<engine::render::Color> outline;
      for (Entity child : children_of(w, ship)) {
        if (const auto* sprite = w.try_get<engine::render::Sprite>(child)) {
          outline = sprite->tint;
          EXPECT_EQ(sprite->image.path(), want.image + "_outline");
          // Slot one's outline lies 0.1 above its ship, which is still below slot two's ship at
          // 0.2.
          EXPECT_EQ(w.get<Transform>(child).translation, glm::vec3(0.0f, 0.0f, 0.1f));
        }
      }
      // Both must be present or both absent, so once `outline` is set the expected colour can be
      // read as well.
      ASSERT_EQ(outline.has_value(), want.outline.has_value());
      if (outline) {
        // Red and blue are enough to tell the two colours apart: 0.7 and 0 for slot one, 0 and 1
        // for slot two.
        EXPECT_FLOAT_EQ(outline->r, want.outline->r);
        EXPECT_FLOAT_EQ(outline->b, want.outline->b);
      }
    }
  }
}

TEST(SpawnPlayers, EachCharacterGetsItsBodyHealthAndAbilities) {
  struct Case {
    CharacterType character;
    glm::vec2 half_extents;
    float density;
    std::uint64_t health, shields;
    std::chrono::nanoseconds recharge;
    std::uint64_t collision_damage, projectile_count;
    float speed, cooldown_multiplier;
    bool charge;  // slot two: a charge (else a mega blast)
  };
  // The two characters differ in nearly every column, so a value taken from the wrong record shows
  // up. The Captain's second ability is a mega blast and the Juggernaut's a charge, which covers
  // both kinds of slot two.
  const Case cases[] = {
      {CharacterType::Captain, {3.0f, 6.0f}, 1.0f, 80, 5, 1000ms, 10, 1, 300.0f, 2.0f, false},
      {CharacterType::Juggernaut, {6.0f, 8.25f}, 1.5f, 140, 10, 750ms, 15, 3, 250.0f, 2.7f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.character));
    PlayerGame game({joined(c.character)});
    game.enter_game();
    auto& w = game.h.world();
    ASSERT_EQ(game.ships().size(), 1u);
    const Entity ship = game.ships()[0];

    EXPECT_EQ(w.get<engine::physics::RigidBody>(ship), engine::physics::RigidBody::dynamic());
    EXPECT_TRUE(w.get<engine::physics::LockedAxes>(ship).rotation_locked);
    // The half extents are compared as they stand in the character's record, not multiplied by the
    // sprite scale of 3.
    EXPECT_EQ(w.get<engine::physics::Collider>(ship), engine::physics::Collider::cuboid(c.half_extents.x, c.half_extents.y));
    EXPECT_FLOAT_EQ(w.get<engine::physics::ColliderMassProperties>(ship).density, c.density);
    EXPECT_FLOAT_EQ(w.get<engine::physics::Restitution>(ship).coefficient, 1.0f);
    EXPECT_EQ(w.get<engine::physics::Restitution>(ship).combine_rule, engine::physics::CombineRule::Average);
    EXPECT_TRUE(w.get<engine::physics::ActiveEvents>(ship).collision_events);
    EXPECT_EQ(w.get<engine::physics::ExternalImpulse>(ship).impulse, glm::vec2(0.0f));
    EXPECT_TRUE(w.has<zephyrion_interface::states::GameCleanup>(ship));

    const auto& health = w.get<HealthComponent>(ship);
    EXPECT_EQ(health.health, c.health);
    // A ship starts with full health, so the current and the maximum value come from the same
    // number.
    EXPECT_EQ(health.max_health, c.health);
    EXPECT_EQ(health.shields, c.shields);
    EXPECT_EQ(health.armor, 0u);
    EXPECT_EQ(health.shields_recharge_timer.duration(), c.recharge);

    const auto& movement = w.get<zephyrion_interface::player::PlayerMovementComponent>(ship);
    EXPECT_EQ(movement.speed, glm::vec2(c.speed));
    EXPECT_EQ(movement.acceleration, glm::vec2(25.0f));
    EXPECT_TRUE(movement.movement_enabled);
    const auto& outgoing = w.get<zephyrion_interface::player::PlayerOutgoingDamageComponent>(ship);
    EXPECT_EQ(outgoing.collision_damage, c.collision_damage);
    EXPECT_EQ(outgoing.projectile_count, c.projectile_count);
    // The base value and the one in use start out equal. The second can move away from the first
    // during play, so both are checked.
    EXPECT_FLOAT_EQ(outgoing.base_cooldown_multiplier, c.cooldown_multiplier);
    EXPECT_FLOAT_EQ(outgoing.cooldown_multiplier, c.cooldown_multiplier);
    EXPECT_FLOAT_EQ(w.get<zephyrion_interface::player::PlayerIncomingDamageComponent>(ship).multiplier, 1.0f);
    EXPECT_EQ(w.get<zephyrion_interface::player::PlayerInventoryComponent>(ship).money, 0u);
    EXPECT_FLOAT_EQ(w.get<zephyrion_interface::player::PlayerAttractionComponent>(ship).distance, 150.0f);

    // Abilities: slot one first, each with its record's base cooldown, not yet scaled.
    const auto children = children_of(w, ship);
    ASSERT_EQ(children.size(), 2u) << "no outline for a single player";
    EXPECT_EQ(w.get<AbilitySlotIDComponent>(children[0]), AbilitySlotIDComponent::One);
    EXPECT_TRUE(w.has<StandardWeaponAbilityComponent>(children[0]));
    EXPECT_EQ(w.get<AbilitySlotIDComponent>(children[1]), AbilitySlotIDComponent::Two);
    // Slot two holds either a charge or a standard weapon, never both. The mega blast counts as a
    // standard weapon here.
    EXPECT_EQ(w.has<ChargeAbilityComponent>(children[1]), c.charge);
    EXPECT_EQ(w.has<StandardWeaponAbilityComponent>(children[1]), !c.charge);
    const auto& first_cooldown = w.get<AbilityCooldownComponent>(children[0]);
    // 0.3f is not exactly 0.3, so the expected time goes through the same conversion from seconds
    // and is not written as 300ms.
    EXPECT_EQ(first_cooldown.cooldown_timer.duration(),
              c.charge ? engine::time::from_seconds(0.3f) : engine::time::from_seconds(0.25f));
    if (c.charge) {
      const auto& charge = w.get<ChargeAbilityComponent>(children[1]);
      // A finished action timer is what marks a charge as not under way. One that started out
      // running would make the ship spawn in the middle of a charge.
      EXPECT_TRUE(charge.action_timer.finished()) << "idle until the first charge";
      EXPECT_EQ(charge.action_timer.duration(), 500ms);
      EXPECT_FLOAT_EQ(charge.impulse, 12000.0f);
    }
  }
}

// The record is removed after the plugin has inserted the characters and before the game is
// entered, which is when the spawn looks it up. One missing record is enough to request an exit
// with code 1, although the Captain in slot one has its data.
TEST(SpawnPlayers, ACharacterWithoutDataStopsTheGameCleanly) {
  PlayerGame game({joined(CharacterType::Captain), joined(CharacterType::Juggernaut)});
  game.h.world().resource_mut<zephyrion_interface::character::CharactersResource>().characters.erase(
      CharacterType::Juggernaut);
  game.enter_game();
  EXPECT_EQ(game.h.app().exit_requested(), std::optional<int>(1));
}

TEST(PlayerInputDevices, AGamepadPlayerAnswersOnlyToItsPad) {
  PlayerGame game({joined(CharacterType::Captain, PlayerInput::gamepad(1))});
  game.enter_game();
  const Entity ship = game.ships()[0];
  auto& devices = game.h.devices();
  devices.connect_gamepad(GamepadId{1});
  // The same button is pressed on pad 2 first and then on pad 1, so the pad id is the one thing
  // that can make the difference.
  devices.press_gamepad_button(GamepadId{2}, GamepadButton(GamepadButtonType::DPadRight));
  game.h.frames(1);
  EXPECT_FALSE(game.h.world().get<PlayerActionState>(ship).pressed(PlayerAction::MoveRight));
  game.h.devices().press_gamepad_button(GamepadId{1}, GamepadButton(GamepadButtonType::DPadRight));
  game.h.frames(1);
  EXPECT_TRUE(game.h.world().get<PlayerActionState>(ship).pressed(PlayerAction::MoveRight));
}

// Follows one pad through its loss and return. Its ship must let go of the held buttons, ignore
// other pads, and answer again once a pad with the same guid and serial appears.
TEST(PlayerInputDevices, AnUnpluggedPadIdlesItsShipUntilThatPadIsPluggedBack) {
  using engine::input::GamepadIdentity;
  const GamepadIdentity own{"03000000de280000ff11000001000000", "A1"};
  PlayerGame game({joined(CharacterType::Captain), joined(CharacterType::Juggernaut, PlayerInput::gamepad(1))});
  auto& devices = game.h.devices();
  // Connected before the game is entered, so the ship spawns with its pad present and the identity
  // is known before the pad is lost.
  devices.connect_gamepad(GamepadId{1}, own);
  game.enter_game();
  const Entity pad_ship = game.ships()[1];
  auto& w = game.h.world();
  // Looks the map up again on each call, so it reports the binding as it is at that moment.
  const auto bound = [&] { return w.get<InputMap<PlayerAction>>(pad_ship).gamepad(); };
  const GamepadButton right(GamepadButtonType::DPadRight);
  const GamepadButton fire(GamepadButtonType::South);
  devices.press_gamepad_button(GamepadId{1}, right);
  devices.press_gamepad_button(GamepadId{1}, fire);
  game.h.frames(5);
  EXPECT_GT(w.get<Velocity>(pad_ship).linvel.x, 0.0f);

  devices.disconnect_gamepad(GamepadId{1});
  game.h.frames(1);
  const auto& actions = w.get<PlayerActionState>(pad_ship);
  EXPECT_FALSE(actions.pressed(PlayerAction::MoveRight)) << "nothing stays held";
  EXPECT_FALSE(actions.pressed(PlayerAction::SlotOneAbility));
  // Five frames of steering give about 125. Fixed braking steps can overshoot zero and then rock
  // around it, so the check allows a speed of up to 10 instead of asking for exact rest.
  game.h.frames(40);
  EXPECT_LE(std::abs(w.get<Velocity>(pad_ship).linvel.x), 10.0f) << "the ship came (nearly) to rest";

  // Pads that are not the lost one come and are pressed: none of them flies
  // the ship, whether another model, the same model with another serial, or
  // a pad connected without an identity.
  struct Stranger {
    const char* what;
    GamepadId pad;
    GamepadIdentity identity;
  };
  // The first row shares the serial and the second shares the guid, so a match on just one of the
  // two would bind the wrong pad. The third has neither.
  const Stranger strangers[] = {
      {"another model", GamepadId{2}, {"030000005e0400008e02000014010000", "A1"}},
      {"same model, another serial", GamepadId{3}, {own.guid, "B7"}},
      {"no identity", GamepadId{5}, {}},
  };
  // Strangers stay connected with their button held, so by the last round three foreign pads are
  // pressing right at once.
  for (const Stranger& stranger : strangers) {
    SCOPED_TRACE(stranger.what);
    devices.connect_gamepad(stranger.pad, stranger.identity);
    devices.press_gamepad_button(stranger.pad, right);
    game.h.frames(3);
    // While waiting, the ship keeps the id of the lost pad instead of becoming unbound.
    EXPECT_EQ(bound(), GamepadId{1});
    EXPECT_FALSE(w.get<PlayerActionState>(pad_ship).pressed(PlayerAction::MoveRight));
    EXPECT_LE(std::abs(w.get<Velocity>(pad_ship).linvel.x), 10.0f);
  }

  // The pad comes back under a new id (SDL gives it a new instance id).
  devices.connect_gamepad(GamepadId{4}, own);
  // One frame is enough for the ship to take over the new id. The button is pressed after that, so
  // the motion below comes through the new binding.
  game.h.frames(1);
  EXPECT_EQ(bound(), GamepadId{4});
  EXPECT_EQ(w.get<InputMap<PlayerAction>>(game.ships()[0]).gamepad(), std::nullopt) << "the keyboard ship is untouched";
  devices.press_gamepad_button(GamepadId{4}, right);
  // Even from -10, the slowest start allowed above, three frames at 25 bring the speed to about
  // 65, clearly above zero.
  game.h.frames(3);
  EXPECT_GT(w.get<Velocity>(pad_ship).linvel.x, 0.0f);
}
