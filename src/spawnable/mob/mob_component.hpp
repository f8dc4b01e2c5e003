// The state of a living mob: `MobComponent`, copied from its `MobData` when
// the mob is spawned and changed afterwards only by its behaviours (spawner
// timers) and its behaviour sequence (the behaviour lists and the tracker).
// Collision sorting reads `collision_damage` and `collision_sound`, the bottom
// gate `defense_interaction`.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "zephyrion_interface/src/loot.hpp"
#include "src/spawnable/behavior_sequence.hpp"
#include "src/spawnable/mob/behavior.hpp"
#include "src/spawnable/mob/mob_data.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/spawnable.hpp"

namespace zephyrion::spawnable::mob {

// Spawner groups by name, each in data order, with their running timers.
using MobSpawnerGroups = std::map<std::string, std::vector<MobSpawner>, std::less<>>;

struct MobComponent {
  zephyrion_interface::spawnable::MobType mob_type;
  std::vector<MobBehavior> behaviors;
  std::vector<MobSegmentControlBehavior> control_behaviors;
  std::optional<MobSegmentBehaviorMap> mob_segment_behaviors;
  MobSpawnerGroups mob_spawners;
  std::optional<behavior_sequence::MobBehaviorSequenceType> behavior_sequence_type;
  std::optional<behavior_sequence::BehaviorSequenceTracker> behavior_sequence_tracker;
  std::uint64_t collision_damage = 0;
  zephyrion_interface::audio::CollisionSoundType collision_sound =
      zephyrion_interface::audio::CollisionSoundType::Normal;
  std::optional<zephyrion_interface::spawnable::DefenseInteraction> defense_interaction;
  zephyrion_interface::loot::DropListType consumable_drops = zephyrion_interface::loot::DropListType::Nothing;

  // The component of a mob spawned from `data` (no tracker yet; spawner
  // groups with no spawner are left out).
  static MobComponent from_data(const MobData& data);
};

}  // namespace zephyrion::spawnable::mob
