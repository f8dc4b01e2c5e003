// The player panels following their ships: health and shields fills, armor
// strips and the cooldown shades, frame by frame.

#include <gtest/gtest.h>

#include <vector>

#include "tests/src/ui/hud_fixture.hpp"
#include "zephyrion_interface/src/abilities.hpp"
#include "zephyrion_interface/src/health.hpp"

namespace zephyrion::ui::test {
namespace {

using engine::time::Timer;
using engine::time::TimerMode;
using game::AbilityValueUi;
using game::ArmorCounterUi;
using game::ArmorUi;
using game::HealthValueUi;
using game::ShieldsValueUi;
using zephyrion_interface::abilities::AbilityCooldownComponent;
using zephyrion_interface::abilities::AbilitySlotIDComponent;
using zephyrion_interface::health::HealthComponent;
using zephyrion_interface::player::PlayerComponent;
using zephyrion_interface::player::PlayerIDComponent;

// Drives the in-game HUD through HudApp and reads back the nodes it finds by a marker component
// plus a player id. The fixture enters the game and spawns one ship per player, each with two
// child abilities. The tests then edit the ships' components directly and let frames run, and
// after that they compare Style heights or laid-out rectangles. The ships vector is in player
// order, index 0 for One and 1 for Two, and the tests index it by that rule.
HealthComponent ship_health(std::uint64_t health, std::uint64_t shields, std::uint64_t armor) {
  HealthComponent h(health, shields, 1.0f);
  h.armor = armor;
  return h;
}

class PlayerPanels : public ::testing::Test {
 protected:
  PlayerPanels() : hud({CharacterType::Captain, CharacterType::Juggernaut}) {
    hud.enter_game();
    for (auto id : {PlayerIDComponent::One, PlayerIDComponent::Two}) {
      const auto ship = hud.world().spawn(PlayerComponent{}, id, ship_health(100, 50, 0));
      ships.push_back(ship);
      for (auto slot : {AbilitySlotIDComponent::One, AbilitySlotIDComponent::Two}) {
        // Four seconds make each elapsed second worth a quarter of the shade, and a timer with
        // nothing elapsed shows as 100 %.
        const auto ability = hud.world().spawn(slot, AbilityCooldownComponent{Timer::from_seconds(4.0, TimerMode::Once)});
        // The ability carries a slot but no player id, so the parent link is what ties it to a
        // player; cooldown() walks the same link from the ship down.
        engine::ecs::set_parent(hud.world(), ability, ship);
      }
    }
  }
  HealthComponent& health(int player) { return hud.world().get_mut<HealthComponent>(ships.at(player)); }
  // Searches the ship's children for the slot. It returns a reference, so there is no value to
  // stand for "not found" and it throws instead.
  Timer& cooldown(int player, AbilitySlotIDComponent slot) {
    for (auto child : hud.children(ships.at(player))) {
      if (hud.get<AbilitySlotIDComponent>(child) == slot) {
        return hud.world().get_mut<AbilityCooldownComponent>(child).cooldown_timer;
      }
    }
    throw std::runtime_error("no ability");
  }
  // The height set on the node of marker M for `player` (and `slot`), in percent.
  template <typename M>
  float height(PlayerIDComponent player, std::optional<AbilitySlotIDComponent> slot = std::nullopt) {
    // The first node that matches is the answer. AbilityValueUi exists once per slot, so callers
    // must pass the slot for it, while the health and shields fills need only the player.
    for (auto e : hud.all<M, PlayerIDComponent>()) {
      if (hud.get<PlayerIDComponent>(e) != player) continue;
      if (slot && hud.get<AbilitySlotIDComponent>(e) != *slot) continue;
      const auto h = hud.get<engine::ui::Style>(e).height;
      // 50 px and 50 % hold the same number, so the unit is checked before the bare value goes
      // out.
      EXPECT_EQ(h.unit, engine::ui::Val::Unit::Percent);
      return h.value;
    }
    // ASSERT macros cannot be used in a function that returns a value, hence the recorded failure
    // and a -1 that matches no expected percentage.
    ADD_FAILURE() << "no such node";
    return -1.0f;
  }
  // The strips are the direct children of the player's ArmorUi area. The result is empty when the
  // area has no children, and also when no area has this player's id.
  std::vector<engine::ecs::Entity> strips(PlayerIDComponent player) {
    for (auto area : hud.all<ArmorUi>()) {
      if (hud.get<PlayerIDComponent>(area) == player) return hud.children(area);
    }
    return {};
  }

  HudApp hud;
  std::vector<engine::ecs::Entity> ships;
};

TEST_F(PlayerPanels, HealthAndShieldsFillsFallWithTheirPlayerOnly) {
  hud.frames(1);
  EXPECT_FLOAT_EQ(height<HealthValueUi>(PlayerIDComponent::One), 100.0f);
  EXPECT_FLOAT_EQ(height<ShieldsValueUi>(PlayerIDComponent::One), 100.0f);

  struct Step {
    std::uint32_t damage;  // to player one; shields go first
    float health;
    float shields;
  };
  // The hits add up: 20 leaves 30 of 50 shields, which is 60 %, and 30 more empties them. Then 50
  // halves the health, and the last hit of 60 against the 50 left has to stop at 0 %.
  const Step steps[] = {{20, 100.0f, 60.0f}, {30, 100.0f, 0.0f}, {50, 50.0f, 0.0f}, {60, 0.0f, 0.0f}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.damage);
    health(0).take_damage(s.damage);
    hud.frames(1);
    EXPECT_FLOAT_EQ(height<HealthValueUi>(PlayerIDComponent::One), s.health);
    EXPECT_FLOAT_EQ(height<ShieldsValueUi>(PlayerIDComponent::One), s.shields);
    EXPECT_FLOAT_EQ(height<HealthValueUi>(PlayerIDComponent::Two), 100.0f);
    EXPECT_FLOAT_EQ(height<ShieldsValueUi>(PlayerIDComponent::Two), 100.0f);
  }
  // The layout follows: an empty fill has no height left in its track.
  for (auto fill : hud.all<HealthValueUi>()) {
    if (hud.get<PlayerIDComponent>(fill) == PlayerIDComponent::One) {
      EXPECT_FLOAT_EQ(hud.rect(fill).height, 0.0f);
    }
  }
}

TEST_F(PlayerPanels, AFillStandsOnTheBottomOfItsTrack) {
  health(1).take_damage(50 + 75);  // shields gone, health 25 of 100
  hud.frames(2);
  for (auto fill : hud.all<HealthValueUi>()) {
    if (hud.get<PlayerIDComponent>(fill) != PlayerIDComponent::Two) continue;
    const auto track = hud.rect(hud.get<engine::ecs::Parent>(fill).entity);
    const auto r = hud.rect(fill);
    EXPECT_NEAR(r.height, 0.25f * track.height, 0.01f);
    // y grows downwards, so y plus height is the bottom edge. Equal bottom edges mean the fill
    // shrinks from the top.
    EXPECT_NEAR(r.y + r.height, track.y + track.height, 0.01f);
  }
}

TEST_F(PlayerPanels, AMaximumOfZeroShowsAnEmptyBar) {
  // Inserting replaces the ship's HealthComponent. With a maximum of 0 the fill would be 0 / 0,
  // and a NaN height would fail the comparison below.
  hud.world().insert(ships[1], ship_health(100, 0, 0));
  hud.frames(1);
  EXPECT_FLOAT_EQ(height<ShieldsValueUi>(PlayerIDComponent::Two), 0.0f);
}

TEST_F(PlayerPanels, ArmorShowsOneGoldStripPerPointStackedFromTheBottom) {
  hud.world().insert(ships[0], ship_health(100, 50, 3));
  hud.frames(1);
  auto three = strips(PlayerIDComponent::One);
  // Fatal, because the lines below index the first two strips.
  ASSERT_EQ(three.size(), 3u);
  EXPECT_TRUE(strips(PlayerIDComponent::Two).empty());
  for (auto strip : three) {
    EXPECT_NE(hud.world().try_get<ArmorCounterUi>(strip), nullptr);
    const auto r = hud.rect(strip);
    EXPECT_NEAR(r.width, 10.0f * r.height, 0.01f);
    EXPECT_GT(hud.get<engine::ui::BackgroundColor>(strip).color.a, 0.7f);
  }
  EXPECT_GT(hud.rect(three[0]).y, hud.rect(three[1]).y) << "first strip lowest";
  const auto area = hud.rect(hud.get<engine::ecs::Parent>(three[0]).entity);
  // 0.1 vh of a 720 px high window is 0.72 px, so padding and margin together lift the strip by
  // 1.44 px. The number holds for that window height only.
  EXPECT_NEAR(hud.rect(three[0]).y + hud.rect(three[0]).height, area.y + area.height - 2 * 0.001f * 720.0f, 0.01f)
      << "above the area's 0.1 vh padding and the strip's 0.1 vh margin";

  health(0).take_damage(50);  // one armor point takes the whole hit
  hud.frames(1);
  EXPECT_EQ(strips(PlayerIDComponent::One).size(), 2u);
  health(0).armor = 0;
  hud.frames(1);
  EXPECT_TRUE(strips(PlayerIDComponent::One).empty());
}

TEST_F(PlayerPanels, CooldownShadesShrinkAsTheCooldownRuns) {
  struct Step {
    double seconds;  // cooldown elapsed
    float shade;
  };
  // The shade is the share of the cooldown still to run: 1 s of 4 leaves 75 %, 3 s leave 25 %.
  const Step steps[] = {{0.0, 100.0f}, {1.0, 75.0f}, {3.0, 25.0f}, {4.0, 0.0f}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.seconds);
    // set_elapsed gives an absolute time, so the steps do not add up.
    cooldown(0, AbilitySlotIDComponent::One).set_elapsed(engine::time::from_seconds(s.seconds));
    hud.frames(1);
    EXPECT_NEAR(height<AbilityValueUi>(PlayerIDComponent::One, AbilitySlotIDComponent::One), s.shade, 1e-4f);
    // These two timers are never touched in the loop and stay full over its four frames, so
    // running HUD frames does not advance a cooldown.
    EXPECT_FLOAT_EQ(height<AbilityValueUi>(PlayerIDComponent::One, AbilitySlotIDComponent::Two), 100.0f);
    EXPECT_FLOAT_EQ(height<AbilityValueUi>(PlayerIDComponent::Two, AbilitySlotIDComponent::One), 100.0f);
  }
  // Used again: a new cooldown starts with a full shade.
  cooldown(0, AbilitySlotIDComponent::One) = Timer::from_seconds(2.0, TimerMode::Once);
  hud.frames(1);
  EXPECT_FLOAT_EQ(height<AbilityValueUi>(PlayerIDComponent::One, AbilitySlotIDComponent::One), 100.0f);
  // A zero-length cooldown is done at once.
  cooldown(1, AbilitySlotIDComponent::Two) = Timer::from_seconds(0.0, TimerMode::Once);
  hud.frames(1);
  EXPECT_FLOAT_EQ(height<AbilityValueUi>(PlayerIDComponent::Two, AbilitySlotIDComponent::Two), 0.0f);
}

TEST_F(PlayerPanels, NothingChangesWhilePausedAndTheLastValuesStayAfterDeath) {
  hud.frames(1);
  hud.pause();
  health(0).take_damage(100);
  cooldown(0, AbilitySlotIDComponent::Two).set_elapsed(engine::time::from_seconds(2.0));
  hud.world().insert(ships[0], ship_health(100, 50, 4));
  hud.frames(3);
  EXPECT_FLOAT_EQ(height<HealthValueUi>(PlayerIDComponent::One), 100.0f);
  EXPECT_FLOAT_EQ(height<AbilityValueUi>(PlayerIDComponent::One, AbilitySlotIDComponent::Two), 100.0f);
  EXPECT_TRUE(strips(PlayerIDComponent::One).empty());
  hud.resume();
  // No frames() call comes between, so resume() itself has to bring the panels up to date.
  EXPECT_EQ(strips(PlayerIDComponent::One).size(), 4u);
  EXPECT_FLOAT_EQ(height<AbilityValueUi>(PlayerIDComponent::One, AbilitySlotIDComponent::Two), 50.0f);

  // The armor goes first, or one point would swallow the whole hit. Without it, 75 damage takes
  // the 50 shields and 25 health, which leaves 75 %.
  health(0).armor = 0;
  health(0).take_damage(75);
  hud.frames(1);
  const float last = height<HealthValueUi>(PlayerIDComponent::One);
  EXPECT_FLOAT_EQ(last, 75.0f);
  // Takes the child abilities along with the ship, so the panel has neither health nor cooldowns
  // left to read.
  engine::ecs::despawn_recursive(hud.world(), ships[0]);
  hud.frames(2);
  EXPECT_FLOAT_EQ(height<HealthValueUi>(PlayerIDComponent::One), last) << "the dead ship's last values stay";
  EXPECT_TRUE(strips(PlayerIDComponent::One).empty());
}

}  // namespace
}  // namespace zephyrion::ui::test
