// The state of a living mob segment, copied from its `MobSegmentData` when it
// is spawned. `behaviors` is replaced by the mob's behaviour sequence and,
// once the segment is cut off from its mob, by its kind's disconnected
// behaviours. Collision sorting reads `collision_damage` and
// `collision_sound`, the bottom gate `defense_interaction`.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "zephyrion_interface/src/loot.hpp"
#include "src/spawnable/mob/mob_component.hpp"
#include "src/spawnable/mob/mob_segment/behavior.hpp"
#include "src/spawnable/mob/mob_segment/mob_segment_data.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/spawnable.hpp"

namespace zephyrion::spawnable::mob::mob_segment {

struct MobSegmentComponent {
  zephyrion_interface::spawnable::MobSegmentType mob_segment_type;
  std::vector<MobSegmentBehavior> behaviors;
  MobSpawnerGroups mob_spawners;
  std::uint64_t collision_damage = 0;
  zephyrion_interface::audio::CollisionSoundType collision_sound =
      zephyrion_interface::audio::CollisionSoundType::Normal;
  std::optional<zephyrion_interface::spawnable::DefenseInteraction> defense_interaction;
  zephyrion_interface::loot::DropListType consumable_drops = zephyrion_interface::loot::DropListType::Nothing;

  static MobSegmentComponent from_data(const MobSegmentData& data);
};

}  // namespace zephyrion::spawnable::mob::mob_segment
