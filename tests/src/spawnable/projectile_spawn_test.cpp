// Projectile spawning: a fire event becomes a fire sound and the shot's
// projectiles, placed, aimed, grouped and dressed by kind and faction.
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ecs/ecs.hpp"
#include "engine/physics/components.hpp"
#include "engine/transform/transform.hpp"
#include "engine/render/sprite.hpp"
#include "src/spawnable/data_texts.hpp"
#include "src/spawnable/projectile/spawn.hpp"
#include "tests/support/headless_app.hpp"
#include "tests/support/log.hpp"
#include "zephyrion_interface/src/name.hpp"
#include "zephyrion_interface/src/spawnable.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::spawnable::projectile {
namespace {

namespace ecs = engine::ecs;
namespace physics = engine::physics;
namespace si = zephyrion_interface::spawnable;
using namespace zephyrion_interface::weapon;
using si::Faction;
using si::ProjectileType;
using zephyrion_interface::audio::PlaySoundEffectEvent;
using zephyrion_interface::audio::SoundEffectKind;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;

// Baseline shot that the tests adjust: straight down (4.71239 is three quarters of a turn) from a
// muzzle 40 units below the firer. Tests that check a copied value change it first, so that it
// differs from this baseline.
WeaponProjectileData shot(ProjectileType ammunition, std::uint64_t count) {
  WeaponProjectileData s;
  s.ammunition = ammunition;
  s.damage = 10;
  s.position = SpawnPosition::local({0.0f, -40.0f});
  s.speed = 400.0f;
  s.direction = 4.71239f;
  s.despawn_time = 2.5f;
  s.count = count;
  s.spread_pattern = ArcPatternData{{1.0f, 1.0f}, 1.5708f, 3.14159f};
  s.size = 1.0f;
  s.sound = SoundEffectKind::EnemyFireBlast;
  return s;
}

// The firer's place travels in the event as a value, apart from its entity id. That lets a test
// fire with a default entity that was never spawned, or with one that is gone by the time the
// event is read.
FireWeaponEvent fire(ecs::Entity source, WeaponProjectileData s, engine::transform::Transform at,
                     glm::vec2 firer_velocity = {0.0f, 0.0f}) {
  FireWeaponEvent e;
  e.source_transform = at;
  e.source_entity = source;
  e.weapon_projectile_data = std::move(s);
  e.initial_motion.linvel = firer_velocity;
  return e;
}

// A game in play with the projectile spawner only.
struct Range {
  zephyrion::testing::HeadlessApp h;
  std::vector<PlaySoundEffectEvent> sounds;

  // The constructor supplies the events and resources for the spawner and then registers it;
  // nothing is fired until a test sends an event and runs a frame. Intensity 0 is the default, and
  // the look test passes 0.5 to see the tint.
  explicit Range(float bloom_intensity = 0.0f) {
    auto& app = h.app();
    app.init_state(AppStates::Game);
    app.init_state(GameStates::Playing);
    app.add_event<FireWeaponEvent>();
    app.add_event<PlaySoundEffectEvent>();
    app.insert_resource(parse_projectiles(built_in_spawnable_texts().projectiles).value());
    // Default sheets are enough here, because no render plugin is added and nothing is drawn.
    app.insert_resource(assets::ProjectileAssets{});
    zephyrion_interface::game::GameParametersResource parameters;
    parameters.max_player_projectiles = 10;
    parameters.max_speed = 10000.0f;
    parameters.sprite_scale = 3.0f;
    app.insert_resource(parameters);
    app.insert_resource(zephyrion_interface::game::GameOptions{true, bloom_intensity, false});
    app.add_systems(engine::app::Update, ecs::system(spawn_projectile_system, "spawn_projectile_system"));
    // Collecting in Last, after the spawner's Update, lets a single frame both fire a shot and
    // record its sound. The lambda holds this, so a Range must not be copied or moved once built.
    app.add_systems(engine::app::Last, ecs::system([this](ecs::EventReader<PlaySoundEffectEvent> events) {
                      events.for_each([&](const PlaySoundEffectEvent& e) { sounds.push_back(e); });
                    }));
  }
  // Just queues the event; the spawner reacts when the test next calls h.frames.
  void send(FireWeaponEvent e) { h.world().resource_mut<ecs::Events<FireWeaponEvent>>().send(std::move(e)); }
  // Queries the world afresh on each call. The muzzle test pairs result i with the fan's angle i,
  // so it relies on the entities coming back in spawn order.
  std::vector<ecs::Entity> projectiles() {
    ecs::Query<ecs::Entity, ecs::With<si::ProjectileComponent>> q(h.world(), 0, h.world().change_tick());
    return q.entities();
  }
  template <class C>
  const C& get(ecs::Entity e) {
    return h.world().get<C>(e);
  }
};

TEST(ProjectileSpawn, OneSoundPerShotAndCountProjectiles) {
  struct Case {
    const char* name;
    std::uint64_t count;
  };
  // The sound belongs to the shot, not to its projectiles: six projectiles still make one sound,
  // and a count of 0 makes one too.
  for (const Case& c : {Case{"count 0 fires nothing but is heard", 0}, Case{"one", 1}, Case{"six", 6}}) {
    SCOPED_TRACE(c.name);
    // A fresh world per case, so sounds and projectiles of an earlier count can't leak into the
    // next.
    Range range;
    range.send(fire(ecs::Entity{}, shot(ProjectileType::blast(Faction::Enemy), c.count), {}));
    range.h.frames(1);
    ASSERT_EQ(range.sounds.size(), 1u);
    EXPECT_EQ(range.sounds[0].sound_effect_type, SoundEffectKind::EnemyFireBlast);
    EXPECT_EQ(range.projectiles().size(), c.count);
  }
}

TEST(ProjectileSpawn, ProjectilesStartAtTheMuzzleTurnedAndCarriedByTheFirer) {
  Range range;
  // The expected muzzle follows from this pose: a quarter turn takes (0, -40) to (40, 0), and
  // adding (100, 50) gives (140, 50). The depth of 7 differs from the expected 20, so a copied z
  // would show.
  engine::transform::Transform firer = engine::transform::Transform::from_xyz(100.0f, 50.0f, 7.0f);
  firer.rotation = glm::angleAxis(std::numbers::pi_v<float> / 2.0f, glm::vec3(0.0f, 0.0f, 1.0f));
  WeaponProjectileData s = shot(ProjectileType::blast(Faction::Enemy), 3);
  // Size 2 times the sprite scale of 3 gives the expected 6 in x and y; the z scale stays 1.
  s.size = 2.0f;
  range.send(fire(ecs::Entity{}, s, firer, {0.0f, -50.0f}));
  range.h.frames(1);
  const auto projectiles = range.projectiles();
  ASSERT_EQ(projectiles.size(), 3u);
  // Angle between neighbours: the pattern's gap over the maximum of 10 projectiles less one, about
  // 0.349.
  const float g = 3.14159f / 9.0f;
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto& t = range.get<engine::transform::Transform>(projectiles[i]);
    EXPECT_NEAR(t.translation.x, 140.0f, 1e-3f) << "the muzzle (0, -40) turned a quarter";
    EXPECT_NEAR(t.translation.y, 50.0f, 1e-3f);
    EXPECT_EQ(t.translation.z, 20.0f) << "the kind's depth, not the firer's";
    EXPECT_EQ(t.scale, glm::vec3(6.0f, 6.0f, 1.0f)) << "size times sprite scale";
    // All projectiles of one shot share the transform's turn: direction + the firer's.
    const float expected_turn = 4.71239f + std::numbers::pi_v<float> / 2.0f;
    // A quaternion and its negative describe the same rotation, so the dot product is compared by
    // absolute value; 1 means equal turns.
    EXPECT_NEAR(std::abs(glm::dot(t.rotation, glm::angleAxis(expected_turn, glm::vec3(0, 0, 1)))), 1.0f, 1e-5f);
    // Velocity: the fan turned with the firer (down becomes right), plus the firer's own motion.
    const float angle = 4.71239f + (static_cast<float>(i) - 1.0f) * g + std::numbers::pi_v<float> / 2.0f;
    // For the middle projectile, i = 1, the angle is 4.71239 + 1.5708, a full turn. Its own
    // velocity is thus (400, 0), and the firer's (0, -50) makes it (400, -50). The firer's motion
    // is added unrotated.
    const auto& v = range.get<physics::Velocity>(projectiles[i]);
    EXPECT_NEAR(v.linvel.x, std::cos(angle) * 400.0f, 1e-2f);
    EXPECT_NEAR(v.linvel.y, std::sin(angle) * 400.0f - 50.0f, 1e-2f);
    EXPECT_EQ(v.angvel, 0.0f);
  }
}

TEST(ProjectileSpawn, KindAndFactionDecideBodyGroupsLookAndLifetime) {
  struct Case {
    ProjectileType type;
    bool sensor;
    // Bit masks. An ally projectile has bits 0 and 3 (0x9) and its filter clears bits 0, 1 and 3.
    // Enemy and neutral follow the same pattern with bit 4 or 5 in place of 3, so each filter
    // excludes its own faction's bit.
    std::uint32_t memberships, filter;
    float z;
    float glow;  // the sRGB tint at bloom intensity 0.5
    std::string name;
  };
  // A neutral bullet is left out because it has no sheet, and spawning one throws; the last test
  // covers that.
  const Case cases[] = {
      {ProjectileType::blast(Faction::Ally), true, 0x9, 0xFFFFFFF4, 19.0f, 2.0f, "Blast"},
      {ProjectileType::blast(Faction::Enemy), true, 0x11, 0xFFFFFFEC, 20.0f, 2.0f, "Blast"},
      {ProjectileType::blast(Faction::Neutral), true, 0x21, 0xFFFFFFDC, 20.0f, 2.0f, "Blast"},
      {ProjectileType::bullet(Faction::Ally), false, 0x9, 0xFFFFFFF4, 19.0f, 1.5f, "Bullet"},
      {ProjectileType::bullet(Faction::Enemy), false, 0x11, 0xFFFFFFEC, 20.0f, 1.5f, "Bullet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " of faction " + std::to_string(static_cast<int>(c.type.faction)));
    Range range(0.5f);
    // A real entity, so the source check below can't pass by matching a default id.
    const ecs::Entity firer = range.h.world().spawn_empty();
    WeaponProjectileData s = shot(c.type, 1);
    // Damage and lifetime differ from the baseline's 10 and 2.5, which shows that the component
    // follows the event's data.
    s.damage = 12;
    s.despawn_time = 0.8f;
    range.send(fire(firer, s, {}));
    range.h.frames(1);
    const auto projectiles = range.projectiles();
    ASSERT_EQ(projectiles.size(), 1u);
    const ecs::Entity p = projectiles[0];
    ecs::World& w = range.h.world();
    EXPECT_EQ(w.has<physics::Sensor>(p), c.sensor);
    EXPECT_EQ(w.get<physics::CollisionGroups>(p), (physics::CollisionGroups{c.memberships, c.filter}));
    EXPECT_TRUE(w.get<physics::ActiveEvents>(p).collision_events);
    EXPECT_EQ(w.get<physics::RigidBody>(p), physics::RigidBody::dynamic());
    EXPECT_TRUE(w.get<physics::LockedAxes>(p).rotation_locked);
    // The same collider is expected for blasts and bullets; the sprite scale of 3 isn't multiplied
    // into it.
    EXPECT_EQ(w.get<physics::Collider>(p), physics::Collider::cuboid(2.0f, 2.0f));
    EXPECT_EQ(w.get<engine::transform::Transform>(p).translation.z, c.z);
    EXPECT_TRUE(w.has<zephyrion_interface::states::GameCleanup>(p));
    EXPECT_EQ(w.get<zephyrion_interface::Name>(p).value, c.name);
    // The tint depends on kind and not on faction: at intensity 0.5 a blast gets 2.0 and a bullet
    // 1.5 in each colour channel, with alpha kept at 1.
    EXPECT_EQ(w.get<engine::render::Sprite>(p).tint, engine::render::Color::srgb(c.glow, c.glow, c.glow, 1.0f));
    EXPECT_EQ(w.get<engine::render::TextureAtlas>(p).index, 0u);

    const auto& component = w.get<si::ProjectileComponent>(p);
    EXPECT_EQ(component.damage, 12u);
    EXPECT_EQ(component.source, firer);
    EXPECT_EQ(component.time_alive, 0.0f);
    EXPECT_EQ(component.projectile_type, c.type);
    ASSERT_EQ(component.behaviors.size(), 3u) << "the kind's two behaviours and the lifetime";
    // Index 2 relies on the lifetime being appended after the kind's own two behaviours. It
    // carries the shot's despawn_time, not a value from the kind's data.
    EXPECT_EQ(component.behaviors[2], si::ProjectileBehavior{si::projectile_behavior::TimedDespawn{0.8f}});

    const auto& spawnable = w.get<si::SpawnableComponent>(p);
    EXPECT_EQ(spawnable.spawnable_type, si::SpawnableType(c.type));
    // These come from max_speed in the game parameters, on both axes and for turning. The shot's
    // own 400 goes into the physics velocity instead.
    EXPECT_EQ(spawnable.speed, glm::vec2(10000.0f, 10000.0f));
    EXPECT_EQ(spawnable.angular_speed, 10000.0f);
    EXPECT_EQ(spawnable.acceleration, glm::vec2(0.0f));
  }
}

TEST(ProjectileSpawn, GroupsLetOnlyOtherFactionsAndShipsMeet) {
  const auto ally = projectile_collision_groups(Faction::Ally);
  const auto enemy = projectile_collision_groups(Faction::Enemy);
  const auto neutral = projectile_collision_groups(Faction::Neutral);
  // Two sides meet when each one's memberships overlap the other's filter. For an ally and this
  // mob, 0x9 & 0xFFFFFFFD = 0x9 and 0x41 & 0xFFFFFFF4 = 0x40, both nonzero, so they interact.
  const physics::CollisionGroups mob{0x41, 0xFFFFFFFD};
  // One direction isn't enough: an ally's 0x9 passes this filter with 0x8 left, but 0x2 &
  // 0xFFFFFFF4 is 0, so the pair doesn't interact.
  const physics::CollisionGroups pass_barrier{0x2, 0xFFFFFFFE};
  const physics::CollisionGroups wall{};
  for (const auto& g : {ally, enemy, neutral}) {
    // Both directions are the same test here: 0x9 & 0xFFFFFFF4 is 0 for allies, since the filter
    // clears both bits that they carry.
    EXPECT_FALSE(physics::groups_interact(g, g)) << "one faction's projectiles pass each other";
    EXPECT_TRUE(physics::groups_interact(g, mob));
    EXPECT_FALSE(physics::groups_interact(g, pass_barrier));
    EXPECT_TRUE(physics::groups_interact(g, wall));
  }
  EXPECT_TRUE(physics::groups_interact(ally, enemy));
  EXPECT_TRUE(physics::groups_interact(enemy, neutral));
  EXPECT_TRUE(physics::groups_interact(ally, neutral));
}

TEST(ProjectileSpawn, AShotWhoseFirerIsGoneStillFliesFromWhereItWasFired) {
  Range range;
  const ecs::Entity firer = range.h.world().spawn(engine::transform::Transform::from_xyz(30.0f, 40.0f, 0.0f));
  // A copy, taken while the firer still exists; the despawn below removes the component it came
  // from.
  const auto at = range.h.world().get<engine::transform::Transform>(firer);
  range.send(fire(firer, shot(ProjectileType::blast(Faction::Enemy), 2), at));
  range.h.world().despawn(firer);  // destroyed in the frame it fired
  range.h.frames(1);
  const auto projectiles = range.projectiles();
  ASSERT_EQ(projectiles.size(), 2u);
  for (ecs::Entity p : projectiles) {
    // Firer (30, 40) plus the unturned muzzle (0, -40) gives (30, 0). Without a rotation there is
    // no rounding, so an exact comparison holds.
    EXPECT_EQ(glm::vec2(range.get<engine::transform::Transform>(p).translation), glm::vec2(30.0f, 0.0f));
    EXPECT_EQ(range.get<si::ProjectileComponent>(p).source, firer) << "hits are still credited to it";
  }
}

TEST(ProjectileSpawn, KindsWithoutDataOrSheetStopTheGameWithAMessage) {
  {
    Range range;
    // Removes the data after setup but before the shot, so the lookup fails while the spawner
    // runs, not while the texts are parsed.
    range.h.world().resource_mut<ProjectileResource>().projectiles.erase(ProjectileType::blast(Faction::Ally));
    range.send(fire(ecs::Entity{}, shot(ProjectileType::blast(Faction::Ally), 1), {}));
    zephyrion::testing::CapturedLog log;
    EXPECT_THROW(
        {
          try {
            // The inner try checks the exact message, then rethrows so that EXPECT_THROW still
            // sees the exception and its type.
            range.h.frames(1);
          } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "No projectile data for projectile type Blast(Ally)");
            throw;
          }
        },
        std::runtime_error);
    // The message has to reach the log as well as the exception.
    EXPECT_NE(log.text().find("No projectile data for projectile type Blast(Ally)"), std::string::npos);
  }
  {
    Range range;
    range.send(fire(ecs::Entity{}, shot(ProjectileType::bullet(Faction::Neutral), 1), {}));
    EXPECT_THROW(range.h.frames(1), std::runtime_error) << "no sheet for a neutral bullet";
  }
  {
    Range range;
    // The same kind as above with a count of 0: the missing sheet matters when there is a
    // projectile to dress, and the sound is sent regardless.
    range.send(fire(ecs::Entity{}, shot(ProjectileType::bullet(Faction::Neutral), 0), {}));
    EXPECT_NO_THROW(range.h.frames(1)) << "nothing to draw, nothing missing";
    EXPECT_EQ(range.sounds.size(), 1u);
  }
}

}  // namespace
}  // namespace zephyrion::spawnable::projectile
