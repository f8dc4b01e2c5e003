/*
 * Draws formations from weighted pools and turns drawn ones into spawn requests.
 * `get_random_formation` scales a random fraction by the pool's total weight and lets
 * `pick_by_weight` find the entry at that point; `spawn_formation_system` later splits a formation
 * event into mob and consumable events. `validate` keeps weights and periods usable, which the
 * draw relies on.
 */
#include "src/run/formation.hpp"

#include <cmath>
#include <stdexcept>
#include <variant>

#include <spdlog/spdlog.h>

#include "engine/time/duration.hpp"

namespace zephyrion::run {

namespace sp = zephyrion_interface::spawnable;

std::optional<std::size_t> pick_by_weight(const std::vector<Formation>& pool, float t) {
  float running = 0.0f;
  for (std::size_t i = 0; i < pool.size(); ++i) {
    running += pool[i].weight;
    // With weights 1, 2 and 1, a target of 1.0 passes over index 0 (1 is not above 1) and picks
    // index 1 (3 is). The strict comparison also keeps an entry of weight 0 from being picked by a
    // target of 0.
    if (running > t) return i;
  }
  return std::nullopt;
}

std::optional<Formation> FormationPoolsResource::get_random_formation(std::string_view key,
                                                                      engine::random::Rng& rng) const {
  const auto found = formation_pools.find(std::string(key));
  if (found == formation_pools.end()) {
    spdlog::error("No formation pool found for given key: {}", key);
    return std::nullopt;
  }
  const std::vector<Formation>& pool = found->second;
  float sum = 0.0f;
  for (const Formation& formation : pool) sum += formation.weight;
  // 24 random bits of a 32-bit draw: r in [0, 1).
  const auto u = static_cast<std::uint32_t>(engine::random::next_u64(rng) >> 32);
  // A float holds every 24-bit integer exactly, so r peaks at 16777215/16777216 and never rounds
  // up to 1, which would put the target at the full sum, where nothing is picked.
  const float r = static_cast<float>(u >> 8) * (1.0f / 16777216.0f);
  const std::optional<std::size_t> index = pick_by_weight(pool, sum * r);
  if (!index) {
    throw std::runtime_error("Could not draw a formation from the pool \"" + std::string(key) +
                             "\": Error in probabilities.");
  }
  return pool[*index];
}

void spawn_formation_system(engine::ecs::EventReader<SpawnFormationEvent> formations,
                            engine::ecs::EventWriter<sp::SpawnMobEvent> mobs,
                            engine::ecs::EventWriter<sp::SpawnConsumableEvent> consumables) {
  formations.for_each([&](const SpawnFormationEvent& event) {
    for (const FormationSpawnable& spawnable : event.formation.formation_spawnables) {
      if (const auto* mob = std::get_if<sp::MobType>(&spawnable.spawnable_type.kind)) {
        mobs.send(sp::SpawnMobEvent{.mob_type = *mob, .position = spawnable.position, .boss = false});
      } else if (const auto* consumable = std::get_if<sp::ConsumableType>(&spawnable.spawnable_type.kind)) {
        consumables.send(sp::SpawnConsumableEvent{.consumable_type = *consumable, .position = spawnable.position});
      }
    }
  });
}

}  // namespace zephyrion::run

std::optional<std::string> engine::ron::Record<zephyrion::run::Formation>::validate(const T& formation) {
  // The finiteness test is needed beside the sign test because NaN < 0 is false.
  if (!std::isfinite(formation.weight) || formation.weight < 0.0f) {
    return "the weight " + std::to_string(formation.weight) + " is negative or not finite";
  }
  // The conversion is run only for its exception; the duration itself is discarded.
  try {
    (void)engine::time::from_seconds(formation.period);
  } catch (const std::invalid_argument&) {
    return "the period " + std::to_string(formation.period) + " s is not a duration (negative, not finite or too large)";
  }
  return std::nullopt;
}
