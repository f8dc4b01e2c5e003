/*
 * Checks the counters of shots, hits, enemy kills and lost games by running them in a headless
 * app. A test queues fire, collision and destroy events, runs a frame so that they are sent ahead
 * of the counters, and then reads the totals kept as resources in the world. There are two sets of
 * totals, one for the current game and one for completed games, and changes of app state move
 * counts from the first to the second. Player one's numbers are kept under user 0. Hits depend on
 * shots: without a recorded shot, a hit is dropped.
 */
#include "src/game/counters.hpp"

#include <gtest/gtest.h>

#include "tests/support/combat_events.hpp"
#include "tests/support/headless_app.hpp"
#include "tests/support/log.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace {

namespace metrics = zephyrion_interface::game;
using engine::ecs::Entity;
using metrics::MobKillCounts;
using metrics::UserStat;
using zephyrion::game::counters::CountingMetricsPlugin;
using zephyrion::testing::CapturedLog;
using zephyrion_interface::collision::MobToMobContact;
using zephyrion_interface::collision::MobToProjectileContact;
using zephyrion_interface::collision::MobToProjectileIntersection;
using zephyrion_interface::collision::MobSegmentToProjectileIntersection;
using zephyrion_interface::collision::SortedCollisionEvent;
using zephyrion_interface::player::PlayerComponent;
using zephyrion_interface::player::PlayerIDComponent;
using zephyrion_interface::spawnable::AllyMobType;
using zephyrion_interface::spawnable::EnemyMobType;
using zephyrion_interface::spawnable::MobDestroyedEvent;
using zephyrion_interface::spawnable::MobType;
using zephyrion_interface::spawnable::NeutralMobType;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::weapon::FireWeaponEvent;

// The counters in a headless app with two player ships, a HUD node of player
// one (which carries the player id but is no ship) and a mob.
class Counters : public ::testing::Test {
 protected:
  // Looks the queue up in the world on each call, so no reference to it is kept across frames.
  zephyrion::testing::QueuedCombatEvents& pending() {
    return h.world().resource_mut<zephyrion::testing::QueuedCombatEvents>();
  }
  // The order matters: the state and the system that sends queued events go in before the plugin,
  // and the ships exist before the first frame. That frame also creates user 0's empty kill entry.
  Counters() {
    h.app().init_state(AppStates::LoadingAssets);
    // Sends what the test queued, in the frame and ahead of the counters, as
    // the game's own systems do.
    zephyrion::testing::add_queued_combat_events(h.app());
    h.app().add_plugins(CountingMetricsPlugin{});
    ship_one = h.world().spawn(PlayerComponent{}, PlayerIDComponent::One);
    ship_two = h.world().spawn(PlayerComponent{}, PlayerIDComponent::Two);
    // Has player one's id without the player mark. A counter that looked up player one by id alone
    // could take this node for the ship.
    hud_one = h.world().spawn(PlayerIDComponent::One);
    mob = h.world().spawn();
    h.frames(1);
  }
  // Queues one event per listed source, so naming a ship twice means two shots. Nothing is counted
  // until a frame runs.
  void fire(std::initializer_list<Entity> sources) {
    for (Entity source : sources) {
      FireWeaponEvent event;
      event.source_entity = source;
      pending().fire.push_back(event);
    }
  }
  void collide(std::initializer_list<SortedCollisionEvent> events) {
    for (const auto& e : events) pending().collide.push_back(e);
  }
  // Every event names the same mob entity, which stays alive; the tests vary only the kind, the
  // part that decides whether a kill counts.
  void destroy(std::initializer_list<MobType> kinds) {
    for (const auto& kind : kinds) {
      pending().destroy.push_back(MobDestroyedEvent{mob, kind, false});
    }
  }
  // Gives a reference into the world, so the value read is that of the moment. The map stays empty
  // until a shot is recorded, so use at(0) only after one.
  const metrics::UserStatsByPlayerForCurrentGameCache& current_stats() {
    return h.world().resource<metrics::UserStatsByPlayerForCurrentGameCache>();
  }
  const metrics::UserStatsByPlayerForCompletedGamesCache& completed_stats() {
    return h.world().resource<metrics::UserStatsByPlayerForCompletedGamesCache>();
  }
  // Unlike the stats, this map has an entry for user 0 from the start, even with no kills in it.
  const metrics::MobKillsByUser& current_kills() { return h.world().resource<metrics::MobKillsByPlayerForCurrentGame>(); }
  const metrics::MobKillsByUser& completed_kills() {
    return h.world().resource<metrics::MobKillsByPlayerForCompletedGames>().cache;
  }

  zephyrion::testing::HeadlessApp h;
  Entity ship_one, ship_two, hud_one, mob;
};

TEST_F(Counters, OnlyPlayerOnesShipCountsShotsOnePerFireEvent) {
  CapturedLog log;
  // Three of the six events come from ship_one. The other ship, the HUD node and the mob must add
  // nothing.
  fire({ship_one, ship_two, hud_one, mob, ship_one, ship_one});
  h.frames(1);
  EXPECT_EQ(current_stats(), (metrics::UserStatsByUser{{0, UserStat{.total_shots_fired = 3}}}));
  // The shots of one frame are added in one step, so there is a single line saying 3 and not three
  // lines saying 1.
  EXPECT_EQ(log.count("debug Incrementing total player 1 shots by 3\n"), 1u) << log.text();
  h.frames(2);  // events are read once
  EXPECT_EQ(current_stats().at(0).total_shots_fired, 3u);
}

TEST_F(Counters, ShotsAndHitsWaitWhilePlayerOneHasNoShip) {
  // Takes away only the player mark. The id stays on the entity, so this shows that the id alone
  // is not enough to count.
  h.world().remove<PlayerComponent>(ship_one);
  fire({ship_one});
  collide({MobToProjectileContact{.mob_entity = mob, .projectile_source = ship_one}});
  h.frames(1);
  EXPECT_TRUE(current_stats().empty());
  // The ship is back while the events are still held (they were sent in the
  // last frame): they count now.
  h.world().insert(ship_one, PlayerComponent{});
  h.frames(1);
  // Both are counted in the same frame. As a hit needs a recorded shot, the shot has to be entered
  // before the hit is looked at.
  EXPECT_EQ(current_stats(), (metrics::UserStatsByUser{{0, UserStat{.total_shots_fired = 1, .total_shots_hit = 1}}}));
}

TEST_F(Counters, HitsArePlayerOnesProjectilesTouchingMobsAndNeedAShotFirst) {
  // Only the first two count: the start of an overlap and a contact, both from ship_one. The
  // others have the wrong source, touch a segment, or involve no projectile.
  const std::initializer_list<SortedCollisionEvent> hits = {
      MobToProjectileIntersection{.mob_entity = mob, .projectile_source = ship_one},
      MobToProjectileContact{.mob_entity = mob, .projectile_source = ship_one},
      MobToProjectileContact{.mob_entity = mob, .projectile_source = ship_two},
      MobToProjectileIntersection{.mob_entity = mob, .projectile_source = hud_one},
      MobSegmentToProjectileIntersection{.mob_segment_entity = mob},
      MobToMobContact{.mob_entity = mob},
  };
  // These hits come before any shot and are lost for good. The same list is sent again after a
  // shot, and the total is then 2, not 4.
  collide(hits);
  h.frames(1);
  EXPECT_TRUE(current_stats().empty()) << "no hit without a recorded shot";
  fire({ship_one});
  h.frames(1);
  collide(hits);
  h.frames(1);
  // One shot, two hits: accuracy can pass 100 %.
  EXPECT_EQ(current_stats(), (metrics::UserStatsByUser{{0, UserStat{.total_shots_fired = 1, .total_shots_hit = 2}}}));
}

TEST_F(Counters, EnemyKillsCountByKindAlliesAndNeutralsDoNot) {
  EXPECT_EQ(current_kills(), (metrics::MobKillsByUser{{0, {}}})) << "user 0 has an entry from the first frame";
  // Six mobs are destroyed and four of them count: two pawns and one each of two other enemy
  // kinds. The ally and the neutral mob leave no entry at all.
  destroy({EnemyMobType::Pawn, EnemyMobType::MechaFerritharax, AllyMobType::Hauler2, NeutralMobType::MoneyAsteroid,
           EnemyMobType::Pawn, EnemyMobType::CrustlingLeft});
  h.frames(1);
  EXPECT_EQ(current_kills(), (metrics::MobKillsByUser{{0,
                                                        {{EnemyMobType::Pawn, 2},
                                                         {EnemyMobType::MechaFerritharax, 1},
                                                         {EnemyMobType::CrustlingLeft, 1}}}}));
}

TEST_F(Counters, RunsRollIntoTheCompletedTotalsAndGameOverCountsALoss) {
  h.go_to(AppStates::MainMenu);
  // Stored totals, as the database load leaves them.
  h.world().resource_mut<metrics::UserStatsByPlayerForCompletedGamesCache>()[0] = UserStat{20, 7, 2};
  // Written after reaching the menu and before entering the game, so that the roll on entry meets
  // totals that are already there.
  h.world().resource_mut<metrics::MobKillsByPlayerForCompletedGames>().cache[0][EnemyMobType::Pawn] = 10;

  h.go_to(AppStates::Game);
  EXPECT_EQ(completed_stats().at(0), (UserStat{20, 7, 2})) << "rolling empty counts changes nothing";
  EXPECT_EQ(completed_kills(), (metrics::MobKillsByUser{{0, {{EnemyMobType::Pawn, 10}}}}));

  // The hit is sent a frame after the shots, so a shot is on record by the time it is counted.
  fire({ship_one, ship_one});
  destroy({EnemyMobType::Pawn, EnemyMobType::Shelly});
  h.frames(1);
  collide({MobToProjectileContact{.mob_entity = mob, .projectile_source = ship_one}});
  h.frames(1);
  h.go_to(AppStates::GameOver);
  // The end screen shows this run; only the loss is in the totals yet.
  EXPECT_EQ(current_stats().at(0), (UserStat{2, 1, 0}));
  // The loss goes straight into the completed totals, 2 to 3, while shots and hits stay at 20 and
  // 7. Adding this run's 2 and 1 here as well would count them twice after the next roll.
  EXPECT_EQ(completed_stats().at(0), (UserStat{20, 7, 3}));
  EXPECT_EQ(completed_kills().at(0), (MobKillCounts{{EnemyMobType::Pawn, 10}}));

  // Starting another game moves the finished run over: 20 + 2 = 22 shots, 7 + 1 = 8 hits, 10 + 1 =
  // 11 pawns and a new entry for Shelly. The losses stay at 3, because the run's own loss count is
  // 0.
  h.go_to(AppStates::MainMenu);
  h.go_to(AppStates::Game);
  EXPECT_EQ(completed_stats(), (metrics::UserStatsByUser{{0, UserStat{22, 8, 3}}}));
  EXPECT_EQ(completed_kills(), (metrics::MobKillsByUser{{0, {{EnemyMobType::Pawn, 11}, {EnemyMobType::Shelly, 1}}}}));
  // The two resets differ: the stats lose user 0's entry until the next shot, while the kills keep
  // that entry with nothing in it.
  EXPECT_TRUE(current_stats().empty());
  EXPECT_EQ(current_kills(), (metrics::MobKillsByUser{{0, {}}}));

  h.go_to(AppStates::Victory);
  EXPECT_EQ(completed_stats().at(0).total_games_lost, 3u) << "a victory is no loss";
}

}  // namespace
