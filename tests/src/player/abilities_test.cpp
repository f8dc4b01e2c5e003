/*
 * Runs the player ability systems in a headless app with a fixed frame time, so that cooldowns and
 * charge times can be checked by counting frames. A held slot action whose cooldown is ready
 * becomes an ActivateAbilityEvent; a weapon answers it with a FireWeaponEvent, a charge by
 * changing the impulse, damage factor and movement of its ship. Tests set the held actions or send
 * events, run frames, then read the event queues or the ship's components. The arithmetic for
 * cooldown multipliers, shots and incoming damage is also checked directly with tables.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/physics/components.hpp"
#include "engine/transform/transform.hpp"
#include "src/player/abilities.hpp"
#include "src/player/data.hpp"
#include "tests/support/headless_app.hpp"

using engine::ecs::Entity;
using engine::ecs::Events;
using engine::physics::ExternalImpulse;
using engine::physics::Velocity;
using engine::transform::Transform;
using zephyrion::player::build_shot;
using zephyrion::player::ChargeAbilityBundle;
using zephyrion::player::PlayerActionState;
using zephyrion::player::StandardWeaponAbilityBundle;
using zephyrion_interface::abilities::AbilitiesResource;
using zephyrion_interface::abilities::AbilityCooldownComponent;
using zephyrion_interface::abilities::AbilitySlotIDComponent;
using zephyrion_interface::abilities::ChargeAbilityComponent;
using zephyrion_interface::audio::SoundEffectKind;
using zephyrion_interface::input::PlayerAction;
using zephyrion_interface::player::ActivateAbilityEvent;
using zephyrion_interface::player::PlayerComponent;
using zephyrion_interface::player::PlayerIDComponent;
using zephyrion_interface::player::PlayerIncomingDamageComponent;
using zephyrion_interface::player::PlayerInventoryComponent;
using zephyrion_interface::player::PlayerMovementComponent;
using zephyrion_interface::player::PlayerOutgoingDamageComponent;
using zephyrion_interface::weapon::FireWeaponEvent;
using namespace std::chrono_literals;

namespace {

const AbilitiesResource& built_in() {
  // Parsed once, on first use, and shared by all tests; callers that want other values must change
  // a copy.
  static const AbilitiesResource abilities = *zephyrion::player::parse_abilities(
      zephyrion::player::built_in_abilities_text());
  return abilities;
}

PlayerOutgoingDamageComponent ship_values(std::uint64_t damage, std::uint64_t count, float cooldown_multiplier = 1.0f) {
  PlayerOutgoingDamageComponent p;
  p.collision_damage = 10;
  p.weapon_damage = damage;
  p.projectile_count = count;
  p.projectile_speed = 800.0f;
  p.projectile_despawn_time = 1.0f;
  p.projectile_size = 1.0f;
  p.base_cooldown_multiplier = cooldown_multiplier;
  // Starts equal to the base value, which is also what a ship with no money gets.
  p.cooldown_multiplier = cooldown_multiplier;
  p.projectile_spawn_position = zephyrion_interface::weapon::SpawnPosition::local({0.0f, 40.0f});
  return p;
}

// Ships with ability children, run by the ability systems in the order the
// player plugin adds them, with 10 ms frames.
struct Abilities {
  zephyrion::testing::HeadlessApp h{10ms};
  Abilities() {
    auto& app = h.app();
    app.add_event<ActivateAbilityEvent>();
    app.add_event<FireWeaponEvent>();
    using namespace zephyrion::player;
    // The order carries meaning. Input sends the activation before the weapon and charge systems
    // run, so an ability takes effect in the frame its action is read. Starting a charge comes
    // before updating it, so the start frame already counts towards its duration.
    app.add_systems(engine::app::Update, player_ability_cooldown_system);
    app.add_systems(engine::app::Update, player_ability_input_system);
    app.add_systems(engine::app::Update, standard_weapon_ability_system);
    app.add_systems(engine::app::Update, start_charge_ability_system);
    app.add_systems(engine::app::Update, update_charge_ability_system);
    app.add_systems(engine::app::Update, scale_ability_cooldowns_system);
  }
  Entity ship(PlayerIDComponent id, PlayerOutgoingDamageComponent outgoing, std::uint64_t money = 0) {
    // Position and scale differ from the defaults so that a shot carrying the ship's transform can
    // be told from one with an empty transform.
    Transform at = Transform::from_xyz(-200.0f, 10.0f, 0.0f);
    at.scale = {3.0f, 3.0f, 1.0f};
    Entity e = h.world().spawn(PlayerComponent{}, id, outgoing, PlayerInventoryComponent{money}, PlayerActionState{},
                               at, Velocity{}, ExternalImpulse{},
                               PlayerMovementComponent{{25.0f, 25.0f}, {10.0f, 10.0f}, {300.0f, 300.0f}, true},
                               PlayerIncomingDamageComponent{});
    return e;
  }
  // The ability is a child entity of its ship, and its slot comes from the data. The order in
  // which children are added matters: it is the order in which their activations are sent.
  Entity weapon(Entity ship, const zephyrion_interface::abilities::StandardWeaponAbilityData& data) {
    auto b = StandardWeaponAbilityBundle::from_data(data);
    Entity child = h.world().spawn(b.slot, b.cooldown, b.ability);
    engine::ecs::set_parent(h.world(), child, ship);
    return child;
  }
  // The built-in charge sits in slot Two, so SlotTwoAbility triggers it.
  Entity charge(Entity ship) {
    auto b = ChargeAbilityBundle::from_data(built_in().charge_ability);
    Entity child = h.world().spawn(b.slot, b.cooldown, b.ability);
    engine::ecs::set_parent(h.world(), child, ship);
    return child;
  }
  void hold(Entity ship, std::vector<PlayerAction> actions) {
    auto& state = h.world().get_mut<PlayerActionState>(ship);
    // Clears earlier actions first, so the list passed in is the complete set held. The loop
    // relies on the enumerators running without gaps from 0 to SlotTwoAbility; an action added
    // after that one needs a new upper bound here.
    for (int a = 0; a <= static_cast<int>(PlayerAction::SlotTwoAbility); ++a) state.release(static_cast<PlayerAction>(a));
    for (PlayerAction a : actions) state.press(a);
  }
  template <class E>
  std::vector<E> sent_this_frame() {
    std::vector<E> out;
    const auto& events = h.world().resource<Events<E>>();
    // next_id minus size is the id of the oldest event still queued, so this returns everything
    // the queue holds. Events can stay for more than one frame, so callers run extra frames first
    // when an earlier event must not show up.
    std::size_t cursor = events.next_id() - events.size();
    events.read_from(cursor, [&](const E& e) { out.push_back(e); });
    return out;
  }
  // Frames (1-based) in which the ship's slot-one weapon fired, holding `actions` for `n` frames.
  std::vector<int> firing_frames(Entity ship, std::vector<PlayerAction> actions, int n) {
    std::vector<int> frames;
    // Kept across the loop so that each event is counted in one frame only, even if the queue
    // still holds it in the next.
    std::size_t cursor = 0;
    for (int i = 1; i <= n; ++i) {
      hold(ship, actions);
      h.frames(1);
      bool fired = false;
      // The player and slot of the event are not looked at, so use this helper in a world where
      // only one ability can fire.
      h.world().resource<Events<ActivateAbilityEvent>>().read_from(cursor, [&](const ActivateAbilityEvent&) {
        fired = true;
      });
      if (fired) frames.push_back(i);
    }
    return frames;
  }
};

}  // namespace

TEST(AbilityCooldowns, FirstShotAfterTheBaseTimeThenScaledByTheMultiplier) {
  Abilities f;
  Entity ship = f.ship(PlayerIDComponent::One, ship_values(10, 1, 2.0f));
  // At 10 ms a frame those times are 25 and 50 frames: shots at 25, 25 + 50 = 75 and 75 + 50 =
  // 125. The run of 130 frames ends before a fourth at 175.
  f.weapon(ship, built_in().standard_blast_ability);
  // 0.25 s at spawn (the multiplier not yet applied), then 0.25 x 2.0 = 0.5 s each.
  EXPECT_EQ(f.firing_frames(ship, {PlayerAction::SlotOneAbility}, 130), (std::vector<int>{25, 75, 125}));
}

TEST(AbilityCooldowns, MoneyShortensOnlyTheNextCooldown) {
  struct Case {
    float base;
    std::uint64_t money;
    float expected;
  };
  // The rows fit 1 + (base - 1) x exp(-money / 10): base 2 with 10 money gives 1 + 0.3678794.
  // Money moves the multiplier towards 1.0 but not below it, and the largest possible amount must
  // land there too.
  const Case cases[] = {{2.0f, 0, 2.0f}, {2.0f, 10, 1.3678794f}, {2.0f, 20, 1.1353353f}, {1.0f, 1000, 1.0f},
                        {2.7f, 0, 2.7f}, {2.0f, std::numeric_limits<std::uint64_t>::max(), 1.0f}};
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(zephyrion::player::cooldown_multiplier_for_money(c.base, c.money), c.expected) << c.money;
  }

  Abilities f;
  Entity ship = f.ship(PlayerIDComponent::One, ship_values(10, 1, 2.0f));
  f.weapon(ship, built_in().standard_blast_ability);
  EXPECT_EQ(f.firing_frames(ship, {PlayerAction::SlotOneAbility}, 30), std::vector<int>{25});
  // Money collected while the 0.5 s cooldown runs: that one keeps its length.
  f.h.world().get_mut<PlayerInventoryComponent>(ship).money = 10;
  f.h.frames(1);
  // The multiplier changes at once, the running timer does not. The counts below start after frame
  // 31: the shot at frame 75 is number 75 - 31 = 44, and the next, 35 frames later at 110, is
  // number 79. 0.34197 s needs 35 frames because 34 would fall just short.
  EXPECT_FLOAT_EQ(f.h.world().get<PlayerOutgoingDamageComponent>(ship).cooldown_multiplier, 1.3678794f);
  // Frame 31 was that extra frame; the running cooldown ends at frame 75; the next lasts 0.34197 s (35 frames).
  EXPECT_EQ(f.firing_frames(ship, {PlayerAction::SlotOneAbility}, 80), (std::vector<int>{44, 79}));
}

TEST(AbilityCooldowns, BulletAndChargeWithTheBuiltInMultiplier) {
  Abilities f;
  Entity ship = f.ship(PlayerIDComponent::One, ship_values(10, 3, 2.7f));
  Entity bullet = f.weapon(ship, built_in().standard_bullet_ability);
  Entity charge = f.charge(ship);
  // 300 frames are 3 s, just the unscaled cooldown of the charge, which is the longer of the two.
  f.h.frames(300);  // both cooldowns ready
  f.hold(ship, {PlayerAction::SlotOneAbility, PlayerAction::SlotTwoAbility});
  f.h.frames(1);
  auto cooldown = [&](Entity e) { return f.h.world().get<AbilityCooldownComponent>(e).cooldown_timer.duration(); };
  // The length has already been scaled in the frame of the activation: 0.3 x 2.7 = 0.81 s for the
  // bullet and 3.0 x 2.7 = 8.1 s for the charge.
  EXPECT_EQ(cooldown(bullet), engine::time::from_seconds(0.3f * 2.7f));
  EXPECT_EQ(cooldown(charge), engine::time::from_seconds(3.0f * 2.7f));
}

TEST(AbilitySlots, EachSlotFiresOnItsOwnActionAndCooldown) {
  Abilities f;
  Entity one = f.ship(PlayerIDComponent::One, ship_values(10, 1, 1.0f));
  Entity two = f.ship(PlayerIDComponent::Two, ship_values(10, 1, 1.0f));
  f.weapon(one, built_in().standard_blast_ability);   // slot One
  f.weapon(one, built_in().mega_blast_ability);       // slot Two
  f.weapon(two, built_in().standard_blast_ability);
  f.h.frames(300);

  struct Case {
    const char* name;
    std::vector<PlayerAction> one, two;
    std::vector<ActivateAbilityEvent> expected;
  };
  const Case cases[] = {
      {"nothing held", {}, {}, {}},
      {"slot one of player one", {PlayerAction::SlotOneAbility}, {}, {{PlayerIDComponent::One, AbilitySlotIDComponent::One}}},
      {"both slots, in child order", {PlayerAction::SlotTwoAbility, PlayerAction::SlotOneAbility}, {},
       {{PlayerIDComponent::One, AbilitySlotIDComponent::One}, {PlayerIDComponent::One, AbilitySlotIDComponent::Two}}},
      {"slot two of a ship without one does nothing", {}, {PlayerAction::SlotTwoAbility}, {}},
      {"player two", {}, {PlayerAction::SlotOneAbility}, {{PlayerIDComponent::Two, AbilitySlotIDComponent::One}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.h.frames(300);  // every cooldown ready again
    f.hold(one, c.one);
    f.hold(two, c.two);
    f.h.frames(1);
    EXPECT_EQ(f.sent_this_frame<ActivateAbilityEvent>(), c.expected);
    // Released before the next case, or the weapons would keep firing through its 300 waiting
    // frames and might still be cooling down when it is checked.
    f.hold(one, {});
    f.hold(two, {});
  }

  // Pressing again while the cooldown runs neither fires nor restarts it.
  f.h.frames(300);
  f.hold(one, {PlayerAction::SlotTwoAbility});
  f.h.frames(1);
  f.hold(one, {});
  f.h.frames(50);
  // Comes 51 frames after the shot, well inside the 2.5 s cooldown.
  f.hold(one, {PlayerAction::SlotTwoAbility});
  f.h.frames(1);
  EXPECT_TRUE(f.sent_this_frame<ActivateAbilityEvent>().empty());
  f.hold(one, {});
  // 50 + 1 + 198 = 249 frames have now passed since the shot, so the press below falls on the
  // 250th. If the early press had restarted the cooldown, this last one would not fire.
  f.h.frames(198);  // 2.5 s after the shot: 250 frames
  f.hold(one, {PlayerAction::SlotTwoAbility});
  f.h.frames(1);
  EXPECT_EQ(f.sent_this_frame<ActivateAbilityEvent>().size(), 1u);
}

TEST(StandardWeaponAbility, BuildsTheShotFromTheShipValues) {
  const auto& blast = built_in().standard_blast_ability.ability;
  const auto& bullet = built_in().standard_bullet_ability.ability;
  const auto& mega = built_in().mega_blast_ability.ability;
  // Takes the ability by value, so the shared built-in data stays unchanged.
  auto with_multiplier = [](auto ability, float damage_multiplier) {
    ability.damage_multiplier = damage_multiplier;
    return ability;
  };
  struct Case {
    const char* name;
    PlayerOutgoingDamageComponent ship;
    zephyrion_interface::abilities::StandardWeaponAbilityComponent ability;
    std::uint64_t damage, count;
    float speed, size;
  };
  // Each row scales the ship's values by the ability's. Mega blast turns 10 damage into 30, speed
  // 800 into 1600, and 3 projectiles into 3 x 0.5 = 1.5, rounded to 2; the count never drops below
  // 1. The negative, NaN and infinite rows matter because converting such floats straight to an
  // unsigned integer is undefined in C++, so they have to be handled before the conversion.
  const Case cases[] = {
      {"standard blast", ship_values(10, 1), blast, 10, 1, 800.0f, 1.0f},
      {"mega blast: 0.5 projectiles round to 1", ship_values(10, 1), mega, 30, 1, 1600.0f, 5.0f},
      {"standard bullet of three", ship_values(10, 3), bullet, 8, 3, 800.0f, 1.0f},
      {"mega blast of three: 1.5 rounds to 2", ship_values(10, 3), mega, 30, 2, 1600.0f, 5.0f},
      {"2.5 damage rounds away from zero", ship_values(5, 1), with_multiplier(blast, 0.5f), 3, 1, 800.0f, 1.0f},
      {"no projectiles still fires one", ship_values(10, 0), mega, 30, 1, 1600.0f, 5.0f},
      {"a negative multiplier deals 0", ship_values(10, 1), with_multiplier(blast, -2.0f), 0, 1, 800.0f, 1.0f},
      {"a NaN multiplier deals 0", ship_values(10, 1), with_multiplier(blast, std::nanf("")), 0, 1, 800.0f, 1.0f},
      {"an infinite multiplier saturates", ship_values(10, 1), with_multiplier(blast, INFINITY),
       std::numeric_limits<std::uint64_t>::max(), 1, 800.0f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto shot = build_shot(c.ship, c.ability);
    EXPECT_EQ(shot.damage, c.damage);
    EXPECT_EQ(shot.count, c.count);
    EXPECT_FLOAT_EQ(shot.speed, c.speed);
    EXPECT_FLOAT_EQ(shot.size, c.size);
    EXPECT_FLOAT_EQ(shot.despawn_time, 1.0f);
    // About pi / 2, which is straight up, whatever the ability.
    EXPECT_FLOAT_EQ(shot.direction, 1.57080f);
    EXPECT_EQ(shot.ammunition, c.ability.ammunition);
    EXPECT_EQ(shot.sound, c.ability.sound);
    EXPECT_EQ(shot.spread_pattern, c.ability.spread_pattern);
    EXPECT_EQ(shot.position, c.ship.projectile_spawn_position);
  }
}

TEST(StandardWeaponAbility, FiresWithTheShipsTransformAndMotion) {
  Abilities f;
  Entity ship = f.ship(PlayerIDComponent::Two, ship_values(10, 1, 2.0f));
  f.weapon(ship, built_in().mega_blast_ability);
  // A motion other than zero, so that the check of initial_motion below can't pass on default
  // values.
  f.h.world().get_mut<Velocity>(ship).linvel = {120.0f, 40.0f};
  f.h.frames(300);
  f.hold(ship, {PlayerAction::SlotTwoAbility});
  f.h.frames(1);
  const auto shots = f.sent_this_frame<FireWeaponEvent>();
  ASSERT_EQ(shots.size(), 1u);
  const auto& transform = f.h.world().get<Transform>(ship);
  EXPECT_EQ(shots[0].source_entity, ship);
  EXPECT_EQ(shots[0].source_transform.translation, transform.translation);
  EXPECT_EQ(shots[0].source_transform.scale, transform.scale);
  EXPECT_EQ(shots[0].weapon_projectile_data.damage, 30u);
  EXPECT_EQ(shots[0].weapon_projectile_data.sound, SoundEffectKind::MegaBlastAbility);
  zephyrion_interface::spawnable::InitialMotion motion;
  motion.linvel = glm::vec2(120.0f, 40.0f);
  EXPECT_EQ(shots[0].initial_motion, motion);

  // An activation for another player fires nothing here.
  f.hold(ship, {});
  f.h.frames(2);  // the shot's event has gone
  // Uses the weapon's own slot, so the player id is the only thing that can rule the event out. It
  // is sent by hand because no ship of player One exists to send it.
  f.h.world().resource_mut<Events<ActivateAbilityEvent>>().send({PlayerIDComponent::One, AbilitySlotIDComponent::Two});
  f.h.frames(1);
  EXPECT_TRUE(f.sent_this_frame<FireWeaponEvent>().empty());
}

TEST(ChargeAbility, DirectionFromTheMovementActions) {
  using A = PlayerAction;
  struct Case {
    std::vector<A> held;
    glm::vec2 impulse;
  };
  // The direction is normalised, so a diagonal charge is as strong as a straight one: 12000 x
  // 0.7071 is about 8485 on each axis.
  const float d = 12000.0f * 0.70710677f;
  // Opposite actions cancel. If nothing remains, as with no keys or left plus right, the charge
  // goes straight up; down, up and right together leave pure right.
  const Case cases[] = {
      {{}, {0.0f, 12000.0f}},
      {{A::MoveRight, A::MoveUp}, {d, d}},
      {{A::MoveLeft, A::MoveRight}, {0.0f, 12000.0f}},
      {{A::MoveLeft}, {-12000.0f, 0.0f}},
      {{A::MoveDown, A::MoveLeft}, {-d, -d}},
      {{A::MoveDown, A::MoveUp, A::MoveRight}, {12000.0f, 0.0f}},
  };
  for (const auto& c : cases) {
    // A new world for each row, so no cooldown or impulse from the row before remains.
    Abilities f;
    Entity ship = f.ship(PlayerIDComponent::One, ship_values(10, 3, 1.0f));
    f.charge(ship);
    f.h.frames(300);
    auto held = c.held;
    held.push_back(A::SlotTwoAbility);
    f.hold(ship, held);
    f.h.frames(1);
    const auto impulse = f.h.world().get<ExternalImpulse>(ship).impulse;
    EXPECT_NEAR(impulse.x, c.impulse.x, 0.01f);
    EXPECT_NEAR(impulse.y, c.impulse.y, 0.01f);
  }
}

TEST(ChargeAbility, LastsItsActionTimeThenRestoresTheShip) {
  Abilities f;
  Entity ship = f.ship(PlayerIDComponent::One, ship_values(10, 3, 1.0f));
  f.charge(ship);
  f.h.frames(300);
  EXPECT_FLOAT_EQ(f.h.world().get<PlayerIncomingDamageComponent>(ship).multiplier, 1.0f)
      << "a charge never used changes nothing";
  EXPECT_TRUE(f.h.world().get<PlayerMovementComponent>(ship).movement_enabled);

  f.hold(ship, {PlayerAction::SlotTwoAbility});
  f.h.frames(1);
  f.hold(ship, {});
  f.h.world().get_mut<Velocity>(ship).linvel = {0.0f, 900.0f};  // what the impulse would give
  // The start frame's own time counts: 48 more frames stay charging.
  for (int i = 0; i < 48; ++i) {
    f.h.frames(1);
    // The start frame plus 48 make 49 frames, or 0.49 s. A factor of 0 means the ship takes no
    // contact damage during that time, and its own movement stays off.
    ASSERT_FLOAT_EQ(f.h.world().get<PlayerIncomingDamageComponent>(ship).multiplier, 0.0f) << i;
    ASSERT_FALSE(f.h.world().get<PlayerMovementComponent>(ship).movement_enabled);
  }
  // The velocity is left alone while charging and is set to zero only when the charge ends, so the
  // ship does not drift on at charge speed.
  EXPECT_EQ(f.h.world().get<Velocity>(ship).linvel, glm::vec2(0.0f, 900.0f));
  f.h.frames(1);  // 0.5 s after the start
  EXPECT_FLOAT_EQ(f.h.world().get<PlayerIncomingDamageComponent>(ship).multiplier, 1.0f);
  EXPECT_TRUE(f.h.world().get<PlayerMovementComponent>(ship).movement_enabled);
  EXPECT_EQ(f.h.world().get<Velocity>(ship).linvel, glm::vec2(0.0f));
  // The restoring must happen once. Repeating it in later frames could push the factor past 1.0 or
  // overwrite what others set.
  f.h.frames(100);
  EXPECT_FLOAT_EQ(f.h.world().get<PlayerIncomingDamageComponent>(ship).multiplier, 1.0f);
}

TEST(ChargeAbility, ARestartWhileChargingLowersTheFactorOnce) {
  Abilities f;
  Entity ship = f.ship(PlayerIDComponent::One, ship_values(10, 3, 1.0f));
  f.charge(ship);
  f.h.frames(300);
  auto& events = f.h.world().resource_mut<Events<ActivateAbilityEvent>>();
  // Sent directly because the cooldown would block a second activation through the slot action so
  // soon.
  events.send({PlayerIDComponent::One, AbilitySlotIDComponent::Two});
  f.h.frames(20);
  f.h.world().resource_mut<Events<ActivateAbilityEvent>>().send({PlayerIDComponent::One, AbilitySlotIDComponent::Two});
  f.h.frames(1);
  // Lowering the factor a second time would take it below 0, and the single restore at the end
  // would then not bring it back to 1.0.
  EXPECT_FLOAT_EQ(f.h.world().get<PlayerIncomingDamageComponent>(ship).multiplier, 0.0f);
  // The second start resets the time. The charge begun in frame 1 would have ended in frame 50,
  // but the restart in frame 21 keeps it on through frame 69, and frame 70 ends it.
  f.h.frames(48);
  EXPECT_FLOAT_EQ(f.h.world().get<PlayerIncomingDamageComponent>(ship).multiplier, 0.0f) << "restarted: still on";
  f.h.frames(1);
  EXPECT_FLOAT_EQ(f.h.world().get<PlayerIncomingDamageComponent>(ship).multiplier, 1.0f);
  EXPECT_TRUE(f.h.world().get<PlayerMovementComponent>(ship).movement_enabled);
}

TEST(PlayerIncomingDamage, ScalesContactDamageAndNeverGoesNegative) {
  struct Case {
    float multiplier;
    std::uint64_t damage, expected;
  };
  // Fractions are cut off here, 15 x 0.5 = 7.5 giving 7, whereas the damage of a shot is rounded.
  // Negative and NaN factors give 0, and a product too large for 64 bits stays at the maximum
  // instead of wrapping round.
  const Case cases[] = {{1.0f, 15, 15}, {0.0f, 15, 0}, {-1.0f, 15, 0}, {0.5f, 15, 7}, {std::nanf(""), 15, 0},
                        {2.0f, std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::uint64_t>::max()}};
  for (const auto& c : cases) {
    EXPECT_EQ(PlayerIncomingDamageComponent{c.multiplier}.scale_damage(c.damage), c.expected) << c.multiplier;
  }
}
