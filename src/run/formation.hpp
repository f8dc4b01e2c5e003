// Formation pools: named lists of formations (groups of mobs and pickups at
// fixed arena positions), drawn at random by weight by the formation phases.
//
// The pools text (`formation_pools.ron`) is one record with the field
// `formation_pools`, a map from pool key to a list of
//   (formation_spawnables: [(spawnable_type: Mob(Enemy(Pawn)), position: (-300, 500.0)), ...],
//    weight: 1.0, period: 9.0)
// A pool may be empty. The reader refuses a weight that is negative or not
// finite and a period that cannot be a duration (negative, not finite, too
// large), since drawing such a formation would stop the game.
//
// `spawn_formation_system` turns each `SpawnFormationEvent` into spawn
// requests: a `Mob` entry becomes a `SpawnMobEvent` (identity rotation, not a
// boss), a `Consumable` entry a `SpawnConsumableEvent`; entries of any other
// kind are skipped. Positions are used as written.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ecs/ecs.hpp"
#include "engine/random/random.hpp"
#include "engine/ron/binding.hpp"
#include "engine/ron/units.hpp"
#include "zephyrion_interface/src/spawnable/consumable.hpp"
#include "zephyrion_interface/src/spawnable/kinds.hpp"
#include "zephyrion_interface/src/spawnable/mob.hpp"

namespace zephyrion::run {

struct FormationSpawnable {
  zephyrion_interface::spawnable::SpawnableType spawnable_type;
  glm::vec2 position{0.0f};
  friend bool operator==(const FormationSpawnable&, const FormationSpawnable&) = default;
};

struct Formation {
  std::vector<FormationSpawnable> formation_spawnables;
  float weight = 0.0f;
  float period = 0.0f;  // seconds until the phase draws its next formation
  friend bool operator==(const Formation&, const Formation&) = default;
};

struct FormationPoolsResource {
  std::map<std::string, std::vector<Formation>> formation_pools;

  // A copy of one formation of pool `key`, drawn by weight with `rng`.
  // Nothing (with an error logged) when the pool does not exist; throws
  // std::runtime_error ending in "Error in probabilities." when nothing can be
  // drawn (an empty pool, weights adding up to 0).
  std::optional<Formation> get_random_formation(std::string_view key, engine::random::Rng& rng) const;
};

// The index of the formation that target `t` picks: the first whose running
// sum of weights, in pool order, is strictly above `t`; nothing when none is.
std::optional<std::size_t> pick_by_weight(const std::vector<Formation>& pool, float t);

// A drawn formation to be spawned.
struct SpawnFormationEvent {
  Formation formation;
};

void spawn_formation_system(engine::ecs::EventReader<SpawnFormationEvent> formations,
                            engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnMobEvent> mobs,
                            engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnConsumableEvent> consumables);

}  // namespace zephyrion::run

template <>
struct engine::ron::Record<zephyrion::run::FormationSpawnable> {
  using T = zephyrion::run::FormationSpawnable;
  static constexpr std::string_view name = "FormationSpawnable";
  static constexpr auto fields = std::tuple{field("spawnable_type", &T::spawnable_type),
                                            field("position", &T::position)};
};

template <>
struct engine::ron::Record<zephyrion::run::Formation> {
  using T = zephyrion::run::Formation;
  static constexpr std::string_view name = "Formation";
  static constexpr auto fields = std::tuple{
      field("formation_spawnables", &T::formation_spawnables),
      field("weight", &T::weight),
      field("period", &T::period),
  };
  static std::optional<std::string> validate(const T& formation);
};

template <>
struct engine::ron::Record<zephyrion::run::FormationPoolsResource> {
  using T = zephyrion::run::FormationPoolsResource;
  static constexpr std::string_view name = "FormationPoolsResource";
  static constexpr auto fields = std::tuple{field("formation_pools", &T::formation_pools)};
};
