// The chained system sets that order the game's systems across plugins.
//
// `GameEnterSet` orders what runs on entering `AppStates::Game`;
// `GameUpdateSet` the per-frame gameplay systems. The states plugin chains
// them (the update chain's order differs from the declaration order); other
// plugins only place their systems in a set. `Enter` is declared and never
// configured.
#pragma once

#include <cstdint>

namespace zephyrion {

enum class GameEnterSet : std::uint8_t {
  Initialize,
  BuildLevel,
  SpawnPlayer,
  BuildUi,
};

enum class GameUpdateSet : std::uint8_t {
  Enter,
  Level,
  Spawn,
  NextLevel,
  UpdateUi,
  Movement,
  Abilities,
  SetTargetBehavior,
  ExecuteBehavior,
  ContactCollision,
  IntersectionCollision,
  ApplyDisconnectedBehaviors,
  ChangeState,
  Cleanup,
};

}  // namespace zephyrion
