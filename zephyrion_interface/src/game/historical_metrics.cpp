/*
 * Builds log text by nesting: a per-user map passes each value to the overload for its type, and
 * one shared template adds braces and separators at each map level.
 */
#include "zephyrion_interface/src/game/historical_metrics.hpp"

namespace zephyrion_interface::game {

namespace {
// An empty map gives "{}". Entries follow the hash map's iteration order, so two equal maps can
// print differently.
template <typename Map, typename Entry>
std::string braced(const Map& map, Entry entry) {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : map) {
    if (!first) out += ", ";
    first = false;
    out += entry(key, value);
  }
  return out + "}";
}
}  // namespace

std::string debug_text(const UserStat& stat) {
  return "UserStat { total_shots_fired: " + std::to_string(stat.total_shots_fired) +
         ", total_shots_hit: " + std::to_string(stat.total_shots_hit) +
         ", total_games_lost: " + std::to_string(stat.total_games_lost) + " }";
}

std::string debug_text(const UserStatsByUser& stats) {
  return braced(stats, [](UserId user, const UserStat& stat) { return std::to_string(user) + ": " + debug_text(stat); });
}

// Kinds print by their text name, not their number; inside a per-user map this gives the inner
// braces of "{0: {...}}".
std::string debug_text(const MobKillCounts& kills) {
  return braced(kills, [](spawnable::EnemyMobType kind, std::uint64_t n) {
    return std::string(spawnable::enemy_mob_type_text(kind)) + ": " + std::to_string(n);
  });
}

std::string debug_text(const MobKillsByUser& kills) {
  return braced(kills, [](UserId user, const MobKillCounts& counts) { return std::to_string(user) + ": " + debug_text(counts); });
}

}  // namespace zephyrion_interface::game
