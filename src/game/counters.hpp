// Per-game play counters: player one's shots and hits, destroyed enemies by
// kind, and lost games.
//
// `CountingMetricsPlugin` inserts the four statistics caches (see
// zephyrion_interface/src/game/historical_metrics.hpp) and counts into the
// current-game caches every frame, in every state. Entering `Game` adds the
// current-game counts into the completed-games caches and empties the
// current-game caches; entering `GameOver` counts one lost game. Everything is
// kept under user 0; player two's shots and hits are not counted. Additions
// are plain unsigned 64-bit additions.
#pragma once

#include "engine/app/app.hpp"
#include "engine/ecs/ecs.hpp"
#include "zephyrion_interface/src/collision.hpp"
#include "zephyrion_interface/src/game/historical_metrics.hpp"
#include "zephyrion_interface/src/player.hpp"
#include "zephyrion_interface/src/spawnable.hpp"
#include "zephyrion_interface/src/weapon.hpp"

namespace zephyrion::game::counters {

namespace metrics = zephyrion_interface::game;
using engine::ecs::Entity;
using engine::ecs::EventReader;
using engine::ecs::Query;
using engine::ecs::ResMut;
using engine::ecs::With;
using PlayerShips = Query<Entity, const zephyrion_interface::player::PlayerIDComponent&,
                          With<zephyrion_interface::player::PlayerComponent>>;

// Counts the fire events whose source is player one's ship (one per event).
void count_shots_fired_by_player_1_system(PlayerShips players,
                                          EventReader<zephyrion_interface::weapon::FireWeaponEvent> fired,
                                          ResMut<metrics::UserStatsByPlayerForCurrentGameCache> stats);
// Counts mob-to-projectile collisions of player one's projectiles, into an
// existing entry only.
void inc_in_memory_projectile_hits_counter_system(
    PlayerShips players, EventReader<zephyrion_interface::collision::SortedCollisionEvent> collisions,
    ResMut<metrics::UserStatsByPlayerForCurrentGameCache> stats);
// Counts destroyed enemy mobs by kind.
void inc_in_memory_mob_destroyed_for_current_game_cache(
    EventReader<zephyrion_interface::spawnable::MobDestroyedEvent> destroyed,
    ResMut<metrics::MobKillsByPlayerForCurrentGame> kills);
void roll_current_game_counters_into_completed_game_metrics(
    ResMut<metrics::MobKillsByPlayerForCurrentGame> current_kills,
    ResMut<metrics::MobKillsByPlayerForCompletedGames> completed_kills,
    ResMut<metrics::UserStatsByPlayerForCurrentGameCache> current_stats,
    ResMut<metrics::UserStatsByPlayerForCompletedGamesCache> completed_stats);
void inc_completed_games_played_counter(ResMut<metrics::UserStatsByPlayerForCompletedGamesCache> completed_stats);

struct CountingMetricsPlugin {
  void build(engine::app::App& app);
};

}  // namespace zephyrion::game::counters
