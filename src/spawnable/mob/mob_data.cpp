/*
 * Builds running spawners from their data records, giving each its own repeating timer, so that no
 * two share progress.
 */
#include "src/spawnable/mob/mob_data.hpp"

namespace zephyrion::spawnable::mob {

MobSpawner MobSpawner::from_data(const MobSpawnerData& data) {
  return MobSpawner{engine::time::Timer::from_seconds(data.period, engine::time::TimerMode::Repeating), data.position,
                    data.mob_type};
}

std::map<std::string, std::vector<MobSpawner>, std::less<>> make_mob_spawners(const MobSpawnerMap& map) {
  std::map<std::string, std::vector<MobSpawner>, std::less<>> out;
  for (const auto& [name, spawners] : map) {
    // Indexing creates the group even when its list is empty, so a caller that wants empty groups
    // left out must drop them.
    std::vector<MobSpawner>& group = out[name];
    group.reserve(spawners.size());
    for (const MobSpawnerData& data : spawners) group.push_back(MobSpawner::from_data(data));
  }
  return out;
}

}  // namespace zephyrion::spawnable::mob
