// Weapon timers and firing: when weapons fire, what the fire event carries,
// and what stops a weapon.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ecs/ecs.hpp"
#include "engine/physics/components.hpp"
#include "engine/transform/transform.hpp"
#include "src/weapon/plugin.hpp"
#include "tests/support/headless_app.hpp"
#include "zephyrion_interface/src/spawnable.hpp"
#include "zephyrion_interface/src/states.hpp"
#include "zephyrion_interface/src/weapon.hpp"

namespace zephyrion::weapon {
namespace {

namespace ecs = engine::ecs;
using namespace zephyrion_interface::weapon;
using zephyrion_interface::spawnable::Faction;
using zephyrion_interface::spawnable::ProjectileType;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;

// Every frame in these tests lasts this long, so a reload of 0.5 s takes 2 frames and one of 1.0 s
// takes 4.
constexpr std::chrono::milliseconds kStep{250};  // exact in binary: no rounding in the sums

// The default count of 2 equals the default capacity in weapon(), so a test that must tell the two
// apart has to change one of them.
WeaponProjectileData shot(std::uint64_t count = 2) {
  WeaponProjectileData s;
  s.ammunition = ProjectileType::blast(Faction::Enemy);
  s.damage = 10;
  s.position = SpawnPosition::local({0.0f, -40.0f});
  s.speed = 400.0f;
  s.direction = 4.71239f;
  s.despawn_time = 2.5f;
  s.count = count;
  s.spread_pattern = ArcPatternData{{0.5f, 1.0f}, 1.5708f, 3.14159f};
  s.sound = zephyrion_interface::audio::SoundEffectKind::EnemyFireBlast;
  return s;
}

// Reload comes before initial delay, and both are floats, so swapped arguments would compile
// without complaint.
WeaponData weapon(float reload, float initial, FireMode mode = FireMode::Automatic, std::uint64_t capacity = 2) {
  return WeaponData{reload, initial, mode, capacity, shot()};
}

// A game in play with the weapon plugin and a reader of fire events.
struct Armory {
  testing::HeadlessApp h{kStep};
  std::vector<FireWeaponEvent> fired;
  // Runs parallel to fired: entry i is the frame in which fired[i] was written.
  std::vector<int> fired_frames;
  int frame = 0;

  Armory() {
    h.app().init_state(AppStates::Game);
    h.app().init_state(GameStates::Playing);
    h.app().add_event<FireWeaponEvent>();
    h.app().add_plugins(WeaponPlugin{});
    // Reading in Last, after the frame's updates, catches a shot in the same frame it is written,
    // so the noted number is the frame of firing. The system captures this, so an Armory must stay
    // where it was built and must not be copied or moved.
    h.app().add_systems(engine::app::Last, ecs::system([this](ecs::EventReader<FireWeaponEvent> events) {
                          events.for_each([&](const FireWeaponEvent& e) {
                            fired.push_back(e);
                            fired_frames.push_back(frame);
                          });
                        }));
  }
  // The velocity is not decoration: weapons on an entity without one are not visited at all. The
  // position is away from the origin so that a copied transform can be recognised.
  ecs::Entity armed(std::vector<WeaponData> weapons, glm::vec2 velocity = {0.0f, 0.0f}) {
    return h.world().spawn(WeaponsComponent::from_data(std::move(weapons)),
                           engine::transform::Transform::from_xyz(5.0f, 6.0f, 1.0f),
                           engine::physics::Velocity{velocity, 0.0f});
  }
  // Counts before stepping, so the first frame is number 1 when the reader notes it. Calling
  // h.frames directly would leave the count behind.
  void run(int frames) {
    for (int i = 0; i < frames; ++i) {
      ++frame;
      h.frames(1);
    }
  }
};

// The two timers run one after the other: the reload does not move in the frame that ends the
// initial delay, and surplus delay is lost. With a reload of 0.5 s and a delay of 0.3 s, the delay
// ends in frame 2 at 0.5 s, the reload stands at 0.25 s in frame 3 and reaches 0.5 s in frame 4,
// which fires; then every second frame.
TEST(WeaponTimers, FireOnTheFramesTheirDelaysAndReloadsReach) {
  struct Case {
    const char* name;
    WeaponData weapon;
    // A positive number disables the weapon once that frame has run; a negative one does so before
    // the first frame.
    int disable_after_frame;  // 0: never
    std::vector<int> frames;  // frames (from 1, 0.25 s each) in which a shot is written
  };
  const Case cases[] = {
      // 2 frames of delay; the reload timer first moves in frame 3 and reaches 1.0 s in frame 6;
      // it restarts at zero in the frame of the shot, so every 4 frames after.
      {"initial delay then reload", weapon(1.0f, 0.5f), 0, {6, 10, 14}},
      {"no initial delay still costs one frame", weapon(0.5f, 0.0f), 0, {3, 5, 7, 9, 11, 13}},
      {"no reload fires every frame after the delay frame", weapon(0.0f, 0.0f), 0,
       {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {"a delay overshoot is not carried over", weapon(0.5f, 0.3f), 0, {4, 6, 8, 10, 12, 14}},
      {"capacity is not consulted", weapon(1.0f, 0.5f, FireMode::Automatic, 0), 0, {6, 10, 14}},
      {"manual never fires by itself", weapon(0.0f, 0.0f, FireMode::Manual), 0, {}},
      {"disabled before its first frame stays silent", weapon(0.0f, 0.0f), -1, {}},
      {"disabled after a shot never fires again", weapon(0.5f, 0.0f), 3, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new armory for each case starts the frame count and the timers afresh.
    Armory armory;
    const ecs::Entity mob = armory.armed({c.weapon});
    if (c.disable_after_frame < 0) armory.h.world().get_mut<WeaponsComponent>(mob).disable_all();
    for (int f = 1; f <= 14; ++f) {
      armory.run(1);
      if (f == c.disable_after_frame) armory.h.world().get_mut<WeaponsComponent>(mob).disable_all();
    }
    // Comparing the whole list catches surplus shots as well as missing or late ones.
    EXPECT_EQ(armory.fired_frames, c.frames);
  }
}

TEST(WeaponTimers, ManualReloadRunsAndDisabledTimersStandStill) {
  Armory armory;
  // The two weapons differ only in fire mode, so any difference in behaviour comes from that.
  const ecs::Entity mob = armory.armed({weapon(0.5f, 0.0f, FireMode::Manual), weapon(0.5f, 0.0f)});
  armory.run(3);  // delay frame, then 0.5 s of reload
  // The lambda returns by value, so each call is a snapshot; the one kept in before does not
  // change as the app runs on.
  const auto weapons_of = [&] { return armory.h.world().get<WeaponsComponent>(mob).weapons; };
  EXPECT_TRUE(weapons_of()[0].reload_timer.finished()) << "a manual weapon's reload timer runs";
  EXPECT_EQ(armory.fired.size(), 1u) << "only the automatic one fired";

  armory.h.world().get_mut<WeaponsComponent>(mob).disable_all();
  const auto before = weapons_of();
  // Ten frames are 2.5 s, five times the reload, so a timer that still ran would show it.
  armory.run(10);
  const auto after = weapons_of();
  EXPECT_EQ(after[0].reload_timer, before[0].reload_timer);
  EXPECT_EQ(after[1].reload_timer, before[1].reload_timer);
  EXPECT_FALSE(after[0].is_enabled);
  EXPECT_FALSE(after[1].is_enabled);
  // This weapon's reload had finished before it was disabled, so being disabled is the only thing
  // left to hold the shot back.
  EXPECT_FALSE(armory.h.world().get_mut<WeaponsComponent>(mob).weapons[0].fire_weapon())
      << "a disabled weapon gives no shot even with its reload timer finished";
  EXPECT_EQ(armory.fired.size(), 1u);
}

TEST(WeaponTimers, TheFireEventCarriesTheFirerAndItsMotion) {
  Armory armory;
  WeaponData w = weapon(0.25f, 0.0f);
  w.projectile_data.count = 6;  // differs from the capacity (2)
  const ecs::Entity mob = armory.armed({w}, {0.0f, -50.0f});
  // A turned owner makes the rotation check meaningful; with no turn, an event holding a default
  // transform rotation would pass as well.
  armory.h.world().get_mut<engine::transform::Transform>(mob).rotation =
      glm::angleAxis(1.5708f, glm::vec3(0.0f, 0.0f, 1.0f));
  // Frame 1 ends the delay and frame 2 completes the 0.25 s reload, which gives exactly one shot.
  armory.run(2);
  ASSERT_EQ(armory.fired.size(), 1u);
  // Refers into the fired list, so no further frames may run while it is in use: a new shot could
  // move the elements.
  const FireWeaponEvent& e = armory.fired[0];
  EXPECT_EQ(e.source_entity, mob);
  EXPECT_EQ(e.source_transform.translation, glm::vec3(5.0f, 6.0f, 1.0f));
  EXPECT_EQ(e.source_transform.rotation, armory.h.world().get<engine::transform::Transform>(mob).rotation);
  EXPECT_EQ(e.weapon_projectile_data, w.projectile_data);
  EXPECT_EQ(e.weapon_projectile_data.count, 6u);
  // The owner's linear velocity is handed to the shot as its starting motion, while the spin and
  // random parts stay unset.
  EXPECT_EQ(e.initial_motion.linvel, glm::vec2(0.0f, -50.0f));
  EXPECT_FALSE(e.initial_motion.angvel);
  EXPECT_FALSE(e.initial_motion.random_angvel);
  EXPECT_FALSE(e.initial_motion.random_linvel);
}

TEST(WeaponTimers, WeaponsOfOneOwnerFireIndependentlyInListOrder) {
  Armory armory;
  // Staggered like the eight-gun mob: same reload, delays a step apart.
  std::vector<WeaponData> guns;
  for (int i = 0; i < 3; ++i) {
    // The delays are 0, 0.5 and 1.0 s and end in frames 1, 2 and 4, so the first shots come two
    // frames later, in 3, 4 and 6.
    WeaponData w = weapon(0.5f, 0.5f * static_cast<float>(i));
    // The direction serves as a label that tells which gun a shot came from.
    w.projectile_data.direction = static_cast<float>(i);
    guns.push_back(w);
  }
  armory.armed(guns);
  armory.run(6);
  std::vector<std::pair<int, float>> shots;
  for (std::size_t i = 0; i < armory.fired.size(); ++i) {
    shots.emplace_back(armory.fired_frames[i], armory.fired[i].weapon_projectile_data.direction);
  }
  // In frame 6 the second and third guns both fire, and their events follow the order of the
  // weapon list.
  const std::vector<std::pair<int, float>> expected{{3, 0.0f}, {4, 1.0f}, {5, 0.0f}, {6, 1.0f}, {6, 2.0f}};
  EXPECT_EQ(shots, expected);
}

TEST(WeaponTimers, NothingFiresWithoutABodyOutsidePlayOrWhilePaused) {
  Armory armory;
  // With neither delay nor reload this weapon would fire from frame 2 on if it were visited, so
  // five silent frames are telling.
  const ecs::Entity bodiless =
      armory.h.world().spawn(WeaponsComponent::from_data({weapon(0.0f, 0.0f)}), engine::transform::Transform{});
  armory.run(5);
  EXPECT_TRUE(armory.fired.empty()) << "an entity without a velocity is not visited";
  EXPECT_FALSE(armory.h.world().get<WeaponsComponent>(bodiless).weapons[0].initial_timer.finished());

  const ecs::Entity mob = armory.armed({weapon(0.5f, 0.0f)});
  // The pause must take hold before the weapons run in the next frame. The delay is zero, so a
  // single tick would already finish the initial timer checked below.
  armory.h.world().resource_mut<ecs::NextState<GameStates>>().set(GameStates::Paused);
  armory.run(10);
  EXPECT_TRUE(armory.fired.empty());
  EXPECT_FALSE(armory.h.world().get<WeaponsComponent>(mob).weapons[0].initial_timer.finished())
      << "timers stand still while paused";
  armory.h.world().resource_mut<ecs::NextState<GameStates>>().set(GameStates::Playing);
  armory.run(3);  // resume frame runs: delay, then 0.5 s
  // Exactly one shot shows that the ten paused frames, 2.5 s in all, added nothing to the timers.
  EXPECT_EQ(armory.fired.size(), 1u);
}

TEST(WeaponRecords, ConversionKeepsOrderAndStartsReset) {
  EXPECT_TRUE(WeaponsComponent::from_data({}).weapons.empty());
  // Unlike the first weapon in every value but the shot, so that finding it at index 1 proves the
  // order was kept.
  WeaponData second = weapon(2.0f, 3.0f, FireMode::Manual, 7);
  const WeaponsComponent c = WeaponsComponent::from_data({weapon(1.0f, 0.5f), second});
  ASSERT_EQ(c.weapons.size(), 2u);
  const Weapon& w = c.weapons[1];
  EXPECT_EQ(w.projectile_data, second.projectile_data);
  EXPECT_EQ(w.capacity, 7u);
  EXPECT_EQ(w.reload_time, 2.0f);
  EXPECT_EQ(w.fire_mode, FireMode::Manual);
  EXPECT_TRUE(w.is_enabled);
  EXPECT_EQ(w.reload_timer.duration(), std::chrono::seconds(2));
  EXPECT_EQ(w.initial_timer.duration(), std::chrono::seconds(3));
  // A Once timer stays finished until it is restarted, so a loaded weapon remains ready however
  // long it waits.
  EXPECT_EQ(w.reload_timer.mode(), engine::time::TimerMode::Once);
  EXPECT_FALSE(w.reload_timer.finished());
  EXPECT_EQ(w.reload_timer.elapsed(), engine::time::Duration::zero());
  EXPECT_FALSE(w.initial_timer.finished());
}

// Works on a single Weapon with no app, ticking its timer by hand. A successful shot restarts the
// reload, which is why a second call straight after it gives nothing.
TEST(WeaponRecords, FireWeaponOnlyWhenReloadedAndRestartsTheReload) {
  Weapon w = Weapon::from_data(weapon(1.0f, 0.0f));
  EXPECT_FALSE(w.fire_weapon()) << "not reloaded yet";
  // Half a second more than the reload needs; the surplus must not count towards the next one, so
  // elapsed is zero after the shot and not 500 ms.
  w.reload_timer.tick(std::chrono::milliseconds(1500));
  ASSERT_TRUE(w.reload_timer.finished());
  const auto first = w.fire_weapon();
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, shot());
  EXPECT_FALSE(w.reload_timer.finished());
  EXPECT_EQ(w.reload_timer.elapsed(), engine::time::Duration::zero()) << "restarted, overshoot dropped";
  EXPECT_FALSE(w.fire_weapon());
}

}  // namespace
}  // namespace zephyrion::weapon
