/*
 * Checks how hits, healing and shield recharge change a HealthComponent, first on the component
 * alone and then through the health plugin in a headless app. Hits use up armor, then shields,
 * then health, while recharge is driven by frame times and stops at the cap. In the app tests a
 * damage event is queued first; the next frame applies it and sends a text effect with the amount.
 * A target needs both a transform and health for this.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/transform/transform.hpp"
#include "src/health/health.hpp"
#include "tests/support/headless_app.hpp"
#include "zephyrion_interface/src/health.hpp"
#include "zephyrion_interface/src/states.hpp"
#include "zephyrion_interface/src/spawnable/effect.hpp"

using engine::ecs::Entity;
using engine::ecs::Events;
using engine::transform::Transform;
using zephyrion_interface::health::DamageDealtEvent;
using zephyrion_interface::health::HealthComponent;
using zephyrion_interface::spawnable::SpawnEffectEvent;
using namespace std::chrono_literals;

namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// The given health and shields also become the caps, because the constructor starts full. Armor is
// set afterwards since a new component has none.
HealthComponent with(std::uint64_t health, std::uint64_t armor, std::uint64_t shields) {
  HealthComponent h(health, shields, 1.0f);
  h.armor = armor;
  return h;
}

}  // namespace

struct HitCase {
  const char* name;
  std::uint64_t armor, shields, health, damage;
  std::uint64_t armor_after, shields_after, health_after;
};

// One point of armor cancels one whole hit, be it 1000 or 0, and leaves shields and health alone.
// Without armor, shields take what they can and the rest goes to health: a hit of 6 on 5 shields
// leaves 1, so 80 becomes 79.
TEST(TakeDamage, ArmorThenShieldsThenHealthNeverBelowZero) {
  const HitCase cases[] = {
      {"armor absorbs a huge hit whole", 2, 5, 80, 1000, 1, 5, 80},
      {"armor absorbs a hit of 0", 1, 5, 80, 0, 0, 5, 80},
      {"shields take an exact hit", 0, 5, 80, 5, 0, 0, 80},
      {"shields overflow into health", 0, 5, 80, 6, 0, 0, 79},
      {"health stops at 0", 0, 0, 3, 10, 0, 0, 0},
      {"the largest hit on bare health", 0, 0, 80, kMax, 0, 0, 0},
      {"the largest hit through shields", 0, 7, 80, kMax, 0, 0, 0},
      {"the largest shields absorb the largest hit", 0, kMax, 80, kMax, 0, 0, 80},
      {"a hit of 0 on bare health", 0, 0, 80, 0, 0, 0, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HealthComponent h = with(c.health, c.armor, c.shields);
    h.take_damage(c.damage);
    EXPECT_EQ(h.armor, c.armor_after);
    EXPECT_EQ(h.shields, c.shields_after);
    EXPECT_EQ(h.health, c.health_after);
    EXPECT_EQ(h.max_health, c.health) << "a hit never changes the cap";
  }
}

TEST(Heal, StopsAtTheCapWithoutWrapping) {
  struct Case {
    std::uint64_t health, max_health, amount, expected;
  };
  // Plain unsigned addition would wrap in the rows that add kMax: 79 + kMax gives 78, less than
  // before the healing, instead of the cap of 80.
  const Case cases[] = {{70, 80, 50, 80}, {10, 80, 5, 15}, {0, 80, 0, 0}, {79, 80, kMax, 80}, {kMax - 1, kMax, kMax, kMax}};
  for (const auto& c : cases) {
    HealthComponent h(c.max_health, 0, 0.0f);
    h.health = c.health;
    h.heal(c.amount);
    EXPECT_EQ(h.health, c.expected) << c.health << " + " << c.amount;
  }
}

TEST(NewHealth, StartsFullWithoutArmor) {
  HealthComponent h(140, 10, 0.75f);
  EXPECT_EQ(h.health, 140u);
  EXPECT_EQ(h.max_health, 140u);
  EXPECT_EQ(h.shields, 10u);
  EXPECT_EQ(h.max_shields, 10u);
  EXPECT_EQ(h.armor, 0u);
  EXPECT_EQ(h.shields_recharge_timer.duration(), 750ms);
  EXPECT_EQ(h.shields_recharge_timer.mode(), engine::time::TimerMode::Repeating);
}

// Shield recharge: each row ticks the given frames in order and expects the
// shields after each.
TEST(RegenerateShields, OnePointPerCompletedPeriodAtMostOnePerFrame) {
  struct Case {
    const char* name;
    float period;
    std::uint64_t shields, max_shields;
    std::vector<std::chrono::milliseconds> frames;
    std::vector<std::uint64_t> expected;
  };
  // In the second row 2500 ms completes two periods but gives one point, 3 to 4, and leaves 500 ms
  // on the timer; 400 ms brings it to 900, and the last 100 ms completes the period for 5. A zero
  // period completes on each frame, so there the number of frames alone sets the refill.
  const Case cases[] = {
      {"a long frame gives one point", 1.0f, 3, 5, {2500ms}, {4}},
      {"the remainder of a long frame carries over", 1.0f, 3, 5, {2500ms, 400ms, 100ms}, {4, 4, 5}},
      {"periods add up over frames", 0.75f, 0, 10, {500ms, 250ms, 500ms, 250ms}, {0, 1, 1, 2}},
      {"never above the cap", 1.0f, 5, 5, {1000ms, 1000ms}, {5, 5}},
      {"no shields, zero period: never any", 0.0f, 0, 0, {16ms, 16ms, 5000ms}, {0, 0, 0}},
      {"zero period refills one point per frame", 0.0f, 0, 3, {16ms, 16ms, 16ms, 16ms}, {1, 2, 3, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HealthComponent h(50, c.max_shields, c.period);
    h.shields = c.shields;
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      h.regenerate_shields(c.frames[i]);
      EXPECT_EQ(h.shields, c.expected[i]) << "after frame " << i;
    }
  }
}

TEST(RegenerateShields, TimerRunsWhileFullSoTheFirstPointMayComeEarly) {
  HealthComponent h(50, 5, 1.0f);
  h.regenerate_shields(900ms);  // full: the timer runs anyway
  // Both points come off the shields, 5 to 3, as there is no armor.
  h.take_damage(2);
  h.regenerate_shields(100ms);  // the period completes 0.1 s after the hit
  EXPECT_EQ(h.shields, 4u);
}

namespace {

struct HealthApp {
  zephyrion::testing::HeadlessApp h{10ms};
  HealthApp() {
    h.app().init_state(zephyrion_interface::states::AppStates::MainMenu);
    h.app().add_event<SpawnEffectEvent>();
    h.app().add_plugins(zephyrion::health::HealthPlugin{});
  }
  // Only queues the hit; health changes when a later frames() call runs the systems.
  void hit(Entity target, std::uint64_t damage) {
    h.world().resource_mut<Events<DamageDealtEvent>>().send({damage, target});
  }
  std::vector<SpawnEffectEvent> effects() {
    std::vector<SpawnEffectEvent> out;
    // The cursor starts at 0 on each call, so the result is whatever the queue still holds, not
    // just the events since the previous call.
    std::size_t cursor = 0;
    h.world().resource<Events<SpawnEffectEvent>>().read_from(cursor, [&](const SpawnEffectEvent& e) {
      out.push_back(e);
    });
    return out;
  }
};

}  // namespace

TEST(DamageSystem, AppliesEventsInOrderWithOneNumberEach) {
  HealthApp f;
  Transform at;
  at.translation = {12.0f, -30.0f, 0.5f};
  at.scale = {3.0f, 3.0f, 1.0f};
  // The ship is rotated but its effects are expected upright: translation and scale carry over,
  // while rotation goes back to the identity.
  at.rotation = glm::quat(0.9f, 0.0f, 0.0f, 0.4f);
  HealthComponent hull = with(80, 1, 5);
  Entity ship = f.h.world().spawn(at, hull);
  f.hit(ship, 1000);  // armor takes it
  f.hit(ship, 7);     // 5 from shields, 2 from health
  f.h.frames(1);

  const auto& h = f.h.world().get<HealthComponent>(ship);
  EXPECT_EQ(h.armor, 0u);
  // One 10 ms frame is far short of the 1 s recharge period set by with(), so no shield point
  // returns.
  EXPECT_EQ(h.shields, 0u);
  EXPECT_EQ(h.health, 78u);

  const auto effects = f.effects();
  ASSERT_EQ(effects.size(), 2u);
  // The number shows the size of the hit, not the harm done: armor took all of the 1000.
  EXPECT_EQ(effects[0].text, std::optional<std::string>("1000"));
  EXPECT_EQ(effects[1].text, std::optional<std::string>("7"));
  for (const auto& e : effects) {
    EXPECT_EQ(e.effect_type, zephyrion_interface::spawnable::EffectType::text_effect(
                                 zephyrion_interface::spawnable::TextEffectType::damage_dealt()));
    EXPECT_EQ(e.transform.translation, at.translation);
    EXPECT_EQ(e.transform.scale, at.scale);
    EXPECT_EQ(e.transform.rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(e.initial_motion, zephyrion_interface::spawnable::InitialMotion{});
  }
}

TEST(DamageSystem, SkipsTargetsThatAreGoneOrHaveNoHealth) {
  HealthApp f;
  Entity gone = f.h.world().spawn(Transform{}, HealthComponent(10, 0, 0.0f));
  f.h.world().despawn(gone);
  Entity rock = f.h.world().spawn(Transform{});
  // With health but no transform the hit is skipped whole, so health stays 10 rather than dropping
  // with no number shown.
  Entity no_place = f.h.world().spawn(HealthComponent(10, 0, 0.0f));
  f.hit(gone, 5);
  f.hit(rock, 5);
  f.hit(no_place, 5);
  f.h.frames(1);
  EXPECT_TRUE(f.effects().empty());
  EXPECT_EQ(f.h.world().get<HealthComponent>(no_place).health, 10u);
}

TEST(HealthPlugin, WorksOutsideTheGameAndWhilePaused) {
  HealthApp f;  // in the main menu
  f.h.app().init_state(zephyrion_interface::states::GameStates::Paused);
  HealthComponent hull(50, 5, 0.02f);
  // With no shields the hit of 3 goes straight to health, 50 to 47; it lands in the first frame,
  // before the 20 ms period can complete.
  hull.shields = 0;
  Entity ship = f.h.world().spawn(Transform{}, hull);
  f.hit(ship, 3);
  f.h.frames(3);  // 30 ms: one 20 ms period completed
  const auto& h = f.h.world().get<HealthComponent>(ship);
  EXPECT_EQ(h.health, 47u);
  EXPECT_EQ(h.shields, 1u);
}
