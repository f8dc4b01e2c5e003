// Projectile behaviours: what each kind does when the collision sorting
// reports it touching a player, a mob, a segment or another bullet, and when
// its lifetime runs out.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ecs/ecs.hpp"
#include "engine/transform/transform.hpp"
#include "src/spawnable/data_texts.hpp"
#include "src/spawnable/projectile/behavior.hpp"
#include "tests/support/headless_app.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::spawnable::projectile {
namespace {

namespace ecs = engine::ecs;
namespace si = zephyrion_interface::spawnable;
namespace col = zephyrion_interface::collision;
using si::EffectType;
using si::Faction;
using si::ProjectileType;
using zephyrion_interface::audio::PlaySoundEffectEvent;
using zephyrion_interface::audio::SoundEffectKind;
using zephyrion_interface::health::DamageDealtEvent;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;
using E = EffectType::Variant;
using S = SoundEffectKind;

// A quarter of a second is exact in binary, so two steps add up to exactly 0.5 and the lifetime
// test can compare time_alive with EXPECT_EQ.
constexpr std::chrono::milliseconds kStep{250};

// What the behaviours asked for in one run.
struct Outcome {
  // The lists are filled in the order the events are read and never cleared, so a Field gathers
  // everything since it was made. Comparing whole vectors therefore checks order and duplicates
  // too.
  std::vector<S> sounds;
  std::vector<E> effects;
  std::vector<DamageDealtEvent> damage;
  // The same events as in effects, kept whole for the checks on transform, text and initial
  // motion.
  std::vector<si::SpawnEffectEvent> effect_events;
};

// A game in play with the projectile behaviours only.
struct Field {
  zephyrion::testing::HeadlessApp h{kStep};
  Outcome seen;
  // Read from the built-in texts, so the tests cover those behaviour lists together with the
  // system that runs them.
  ProjectileResource data = parse_projectiles(built_in_spawnable_texts().projectiles).value();

  Field() {
    auto& app = h.app();
    app.init_state(AppStates::Game);
    app.init_state(GameStates::Playing);
    app.add_event<col::SortedCollisionEvent>();
    app.add_event<si::SpawnEffectEvent>();
    app.add_event<PlaySoundEffectEvent>();
    app.add_event<DamageDealtEvent>();
    app.add_systems(engine::app::Update,
                    ecs::system(projectile_execute_behavior_system, "projectile_execute_behavior_system"));
    // Recording runs in Last, after the behaviours in Update, so one frame is enough to see what
    // they sent. The lambda holds this, so a Field must stay where it was built and not be copied
    // or moved.
    app.add_systems(engine::app::Last,
                    ecs::system([this](ecs::EventReader<PlaySoundEffectEvent> sounds,
                                       ecs::EventReader<si::SpawnEffectEvent> effects,
                                       ecs::EventReader<DamageDealtEvent> damage) {
                      sounds.for_each([&](const PlaySoundEffectEvent& e) { seen.sounds.push_back(e.sound_effect_type.kind); });
                      effects.for_each([&](const si::SpawnEffectEvent& e) {
                        seen.effects.push_back(e.effect_type.variant);
                        seen.effect_events.push_back(e);
                      });
                      damage.for_each([&](const DamageDealtEvent& e) { seen.damage.push_back(e); });
                    }));
  }
  ecs::World& world() { return h.world(); }

  // A projectile of `type` with its kind's built-in behaviours and a lifetime.
  ecs::Entity projectile(ProjectileType type, float lifetime = 10.0f, std::uint64_t damage = 10) {
    si::ProjectileComponent c;
    c.behaviors = data.projectiles.at(type).projectile_behaviors;
    // The lifetime goes in behind the kind's own behaviours, so a hit's effects come before the
    // despawn effect when both fall in one frame. The default of 10 seconds is far beyond the
    // single 0.25 second frame of a hit test.
    c.behaviors.emplace_back(si::projectile_behavior::TimedDespawn{lifetime});
    c.damage = damage;
    c.projectile_type = type;
    // Neither scale nor rotation is the identity, so the hit test can tell that effects take over
    // the position and scale but drop the turn.
    engine::transform::Transform t = engine::transform::Transform::from_xyz(10.0f, 20.0f, 19.0f);
    t.scale = {3.0f, 3.0f, 1.0f};
    t.rotation = glm::angleAxis(1.0f, glm::vec3(0.0f, 0.0f, 1.0f));
    return world().spawn(t, std::move(c));
  }
  // Puts the event straight into the queue, with no physics or collision sorting involved; call it
  // before the frame that should handle it.
  void report(col::SortedCollisionEvent e) { world().resource_mut<ecs::Events<col::SortedCollisionEvent>>().send(e); }
};

// GoneMob and GonePlayer stand for live entities that lack the mob or player component. Bullet
// needs no entity, since its event names just the one projectile.
enum class Other { Player, Mob, Segment, GoneMob, GonePlayer, Bullet };

struct HitCase {
  const char* name;
  ProjectileType type;
  Other other;
  // True sends a contact event, false an intersection event; the Bullet row gets a contact either
  // way.
  bool contact;
  // Has no effect for players and bullets, whose events do not carry it.
  Faction other_faction;
  // Goes into both the projectile and the event, so these rows cannot tell which of the two is
  // used.
  std::uint64_t damage;
  std::vector<S> sounds;
  std::vector<E> effects;
  // Kept apart from despawned because a projectile can be used up without dealing damage.
  bool damaged;
  bool despawned;
};

// Builds the event that the collision sorting would report for a row. The projectile's own faction
// is taken from its type, so a row cannot give an event that contradicts its projectile.
col::SortedCollisionEvent event_for(const HitCase& c, ecs::Entity projectile, ecs::Entity other, Other kind) {
  const Faction f = c.type.faction;
  switch (kind) {
    case Other::Player:
    case Other::GonePlayer:
      if (c.contact) return col::PlayerToProjectileContact{other, projectile, f, c.damage};
      return col::PlayerToProjectileIntersection{other, projectile, f, c.damage};
    case Other::Mob:
    case Other::GoneMob:
      if (c.contact) return col::MobToProjectileContact{other, projectile, c.other_faction, f, c.damage, {}};
      return col::MobToProjectileIntersection{other, projectile, c.other_faction, f, c.damage, {}};
    case Other::Segment:
      if (c.contact) return col::MobSegmentToProjectileContact{other, projectile, c.other_faction, f, c.damage};
      return col::MobSegmentToProjectileIntersection{other, projectile, c.other_faction, f, c.damage};
    case Other::Bullet: return col::ProjectileToProjectileContact{projectile, f};
  }
  // Not reached for any listed Other value; it gives the function a return on every path.
  return col::MobToBarrierContact{};
}

TEST(ProjectileBehaviors, HitsByKindFactionAndTarget) {
  const auto ally_blast = ProjectileType::blast(Faction::Ally);
  const auto enemy_blast = ProjectileType::blast(Faction::Enemy);
  const auto neutral_blast = ProjectileType::blast(Faction::Neutral);
  const auto ally_bullet = ProjectileType::bullet(Faction::Ally);
  const auto enemy_bullet = ProjectileType::bullet(Faction::Enemy);
  const auto neutral_bullet = ProjectileType::bullet(Faction::Neutral);
  const bool overlap = false, touch = true;
  // An ally blast hits enemy mobs but passes through ally mobs and players; an enemy blast hits
  // players and neutral segments. The neutral rows hit an enemy mob, a player and an ally mob
  // alike, with an explosion just for the player. An enemy bullet is spent on an enemy mob with
  // sound and explosion but no damage. At zero damage a blast into a player is silent, while an
  // ally bullet into a segment still sounds BulletDing, then MobHit. A projectile that does not
  // act sends nothing and stays alive.
  const HitCase cases[] = {
      // Blasts act on overlaps: explosion first, then damage.
      {"ally blast into an enemy mob", ally_blast, Other::Mob, overlap, Faction::Enemy, 10, {S::MobHit},
       {E::AllyBlastExplosion}, true, true},
      {"ally blast into an ally mob", ally_blast, Other::Mob, overlap, Faction::Ally, 10, {}, {}, false, false},
      {"ally blast into an enemy segment", ally_blast, Other::Segment, overlap, Faction::Enemy, 10, {S::MobHit},
       {E::AllyBlastExplosion}, true, true},
      {"enemy blast into a neutral segment", enemy_blast, Other::Segment, overlap, Faction::Neutral, 10,
       {S::MobHit}, {E::EnemyBlastExplosion}, true, true},
      {"ally blast into a mob already gone", ally_blast, Other::GoneMob, overlap, Faction::Enemy, 10, {S::MobHit},
       {E::AllyBlastExplosion}, false, true},
      {"enemy blast into a player", enemy_blast, Other::Player, overlap, Faction::Ally, 10, {S::PlayerHit},
       {E::EnemyBlastExplosion}, true, true},
      {"enemy blast of no damage into a player", enemy_blast, Other::Player, overlap, Faction::Ally, 0, {},
       {E::EnemyBlastExplosion}, false, true},
      {"ally blast into a player", ally_blast, Other::Player, overlap, Faction::Ally, 10, {}, {}, false, false},
      {"neutral blast into an enemy mob", neutral_blast, Other::Mob, overlap, Faction::Enemy, 10, {S::MobHit}, {},
       true, true},
      {"neutral blast into a player", neutral_blast, Other::Player, overlap, Faction::Ally, 10, {S::PlayerHit},
       {E::EnemyBlastExplosion}, true, true},
      {"a blast ignores contacts", ally_blast, Other::Mob, touch, Faction::Enemy, 10, {}, {}, false, false},
      // Bullets act on contacts: damage first, then the explosion.
      {"enemy bullet into a player", enemy_bullet, Other::Player, touch, Faction::Ally, 10, {S::PlayerHit},
       {E::EnemyBulletExplosion}, true, true},
      {"enemy bullet into a ship that is no player any more", enemy_bullet, Other::GonePlayer, touch, Faction::Ally,
       10, {S::PlayerHit}, {E::EnemyBulletExplosion}, false, true},
      {"ally bullet into a player", ally_bullet, Other::Player, touch, Faction::Ally, 10, {}, {}, false, false},
      {"ally bullet into an enemy mob", ally_bullet, Other::Mob, touch, Faction::Enemy, 10,
       {S::BulletDing, S::MobHit}, {E::AllyBulletExplosion}, true, true},
      {"enemy bullet into an enemy mob", enemy_bullet, Other::Mob, touch, Faction::Enemy, 10, {S::MobHit},
       {E::EnemyBulletExplosion}, false, true},
      {"ally bullet of no damage into an enemy segment", ally_bullet, Other::Segment, touch, Faction::Enemy, 0,
       {S::BulletDing, S::MobHit}, {E::AllyBulletExplosion}, false, true},
      {"neutral bullet into an ally mob", neutral_bullet, Other::Mob, touch, Faction::Ally, 10,
       {S::BulletDing, S::MobHit}, {}, true, true},
      {"enemy bullet into an ally bullet", enemy_bullet, Other::Bullet, touch, Faction::Ally, 10, {},
       {E::EnemyBulletExplosion}, false, true},
      {"a bullet ignores overlaps", enemy_bullet, Other::Player, overlap, Faction::Ally, 10, {}, {}, false, false},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new Field for each row, so no events or entities carry over into the next.
    Field field;
    const ecs::Entity p = field.projectile(c.type, 10.0f, c.damage);
    ecs::Entity other;
    switch (c.other) {
      case Other::Player: other = field.world().spawn(zephyrion_interface::player::PlayerComponent{}); break;
      case Other::Mob: other = field.world().spawn(mob::MobComponent{}); break;
      case Other::Segment: other = field.world().spawn(mob::mob_segment::MobSegmentComponent{}); break;
      case Other::GoneMob:
      // The entity exists but has no component. Sound, effect and despawn still happen while
      // damage is held back, so the damage step must look at the component and not at whether the
      // entity is alive.
      case Other::GonePlayer: other = field.world().spawn_empty(); break;
      case Other::Bullet: break;
    }
    field.report(event_for(c, p, other, c.other));
    field.h.frames(1);
    EXPECT_EQ(field.seen.sounds, c.sounds);
    EXPECT_EQ(field.seen.effects, c.effects);
    if (c.damaged) {
      EXPECT_EQ(field.seen.damage, (std::vector<DamageDealtEvent>{{c.damage, other}}));
    } else {
      EXPECT_TRUE(field.seen.damage.empty());
    }
    EXPECT_EQ(field.world().alive(p), !c.despawned);
    // Rows without effects skip this loop. The expected position and scale are those set in
    // Field::projectile.
    for (const auto& e : field.seen.effect_events) {
      EXPECT_EQ(e.transform.translation, glm::vec3(10.0f, 20.0f, 19.0f));
      EXPECT_EQ(e.transform.scale, glm::vec3(3.0f, 3.0f, 1.0f));
      EXPECT_EQ(e.transform.rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) << "effects come unturned";
      EXPECT_FALSE(e.text);
      EXPECT_EQ(e.initial_motion, si::InitialMotion{});
    }
  }
}

TEST(ProjectileBehaviors, OneBlastThroughTwoMobsActsOnBothAndOthersIgnoreIt) {
  Field field;
  const ecs::Entity blast = field.projectile(ProjectileType::blast(Faction::Ally));
  const ecs::Entity bystander = field.projectile(ProjectileType::blast(Faction::Ally));
  const ecs::Entity first = field.world().spawn(mob::MobComponent{});
  const ecs::Entity second = field.world().spawn(mob::MobComponent{});
  // Both hits fall in one frame, and the despawn caused by the first must not cut off the second.
  // The events carry 7 while the projectile holds its default of 10, and 7 is expected, so damage
  // comes from the event. The bystander is of the same kind, which shows that events are matched
  // by entity and not by type.
  field.report(col::MobToProjectileIntersection{first, blast, Faction::Enemy, Faction::Ally, 7, {}});
  field.report(col::MobToProjectileIntersection{second, blast, Faction::Enemy, Faction::Ally, 7, {}});
  field.h.frames(1);
  EXPECT_EQ(field.seen.sounds, (std::vector<S>{S::MobHit, S::MobHit}));
  EXPECT_EQ(field.seen.effects, (std::vector<E>{E::AllyBlastExplosion, E::AllyBlastExplosion}));
  EXPECT_EQ(field.seen.damage, (std::vector<DamageDealtEvent>{{7, first}, {7, second}}));
  EXPECT_FALSE(field.world().alive(blast));
  EXPECT_TRUE(field.world().alive(bystander));
}

TEST(ProjectileBehaviors, LifetimesEndStrictlyAfterTheirTimeWithTheKindsDespawnEffect) {
  struct Case {
    ProjectileType type;
    std::vector<E> effects;
  };
  const Case cases[] = {
      {ProjectileType::blast(Faction::Ally), {E::AllyBlastDespawn}},
      {ProjectileType::blast(Faction::Enemy), {E::EnemyBlastDespawn}},
      {ProjectileType::bullet(Faction::Ally), {E::AllyBulletDespawn}},
      {ProjectileType::bullet(Faction::Enemy), {E::EnemyBulletDespawn}},
      {ProjectileType::blast(Faction::Neutral), {}},
      {ProjectileType::bullet(Faction::Neutral), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(si::display_text(c.type)) + " " + std::to_string(static_cast<int>(c.type.faction)));
    Field field;
    const ecs::Entity p = field.projectile(c.type, 0.5f);
    // The time alive runs 0.25, 0.5, 0.75: after two frames it equals the lifetime and the
    // projectile lives on, and the third frame takes it past.
    field.h.frames(2);
    EXPECT_TRUE(field.world().alive(p)) << "alive exactly as long as its lifetime";
    EXPECT_EQ(field.world().get<si::ProjectileComponent>(p).time_alive, 0.5f);
    EXPECT_TRUE(field.seen.effects.empty());
    field.h.frames(1);
    EXPECT_FALSE(field.world().alive(p));
    EXPECT_EQ(field.seen.effects, c.effects);
    // Running out of time is silent, unlike most hits.
    EXPECT_TRUE(field.seen.sounds.empty());
  }
}

TEST(ProjectileBehaviors, AHitInItsLastFrameStillCounts) {
  Field field;
  // A lifetime of 0.2 is shorter than one 0.25 step, so it ends in the very frame of the hit. Both
  // are carried out, and the explosion comes first because TimedDespawn is last in the list.
  // Damage is again the event's 5, not the projectile's 10.
  const ecs::Entity bullet = field.projectile(ProjectileType::bullet(Faction::Enemy), 0.2f);
  const ecs::Entity player = field.world().spawn(zephyrion_interface::player::PlayerComponent{});
  field.report(col::PlayerToProjectileContact{player, bullet, Faction::Enemy, 5});
  field.h.frames(1);
  EXPECT_EQ(field.seen.sounds, std::vector<S>{S::PlayerHit});
  EXPECT_EQ(field.seen.damage, (std::vector<DamageDealtEvent>{{5, player}}));
  EXPECT_EQ(field.seen.effects, (std::vector<E>{E::EnemyBulletExplosion, E::EnemyBulletDespawn}));
  EXPECT_FALSE(field.world().alive(bullet));
}

}  // namespace
}  // namespace zephyrion::spawnable::projectile
