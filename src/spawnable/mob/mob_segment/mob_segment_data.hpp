// The mob segment data: `MobSegmentData`, one record per segment kind.
//
// The built-in text `mob_segments.ron` is the record `MobSegmentsResource`
// with one field, `mob_segments`, a map from `MobSegmentType` to
// `MobSegmentData` (read in spawnable/data_texts.hpp). Required fields:
// `animation`, `colliders`, `mob_segment_type`, `collision_damage`, `health`,
// `consumable_drops`, `z_level`, `anchor_point`, `behaviors`; the others take
// the defaults written here. When the text is read, every segment kind named in
// an anchor point must have an entry and the anchor points must form trees.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "zephyrion_interface/src/loot.hpp"
#include "src/spawnable/mob/mob_data.hpp"
#include "src/spawnable/mob/mob_segment/behavior.hpp"
#include "zephyrion_interface/src/animation.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/spawnable.hpp"
#include "zephyrion_interface/src/weapon.hpp"

namespace zephyrion::spawnable::mob::mob_segment {

struct MobSegmentData {
  zephyrion_interface::animation::AnimationData animation;
  std::vector<ColliderData> colliders;
  zephyrion_interface::spawnable::MobSegmentType mob_segment_type;
  std::uint64_t collision_damage = 0;
  zephyrion_interface::audio::CollisionSoundType collision_sound = zephyrion_interface::audio::CollisionSoundType::Normal;
  std::optional<zephyrion_interface::spawnable::DefenseInteraction> defense_interaction;
  std::uint64_t health = 0;
  zephyrion_interface::loot::DropListType consumable_drops = zephyrion_interface::loot::DropListType::Nothing;
  float z_level = 0.0f;
  glm::vec2 anchor_point{0.0f};
  std::optional<std::vector<MobSegmentAnchorPointData>> mob_segment_anchor_points;
  std::vector<MobSegmentBehavior> behaviors;
  std::optional<std::vector<MobSegmentBehavior>> disconnected_behaviors;
  std::optional<MobSpawnerMap> mob_spawners;
  std::optional<std::vector<zephyrion_interface::weapon::WeaponData>> weapons;
  float density = 1.0f;
};

struct MobSegmentsResource {
  std::unordered_map<zephyrion_interface::spawnable::MobSegmentType, MobSegmentData> mob_segments;
};

}  // namespace zephyrion::spawnable::mob::mob_segment

namespace zephyrion::spawnable::mob::mob_segment {

// Nothing when every segment kind named in an anchor point has an entry and
// following anchor points from any entry never leads back to it; otherwise a
// description of the first fault found.
std::optional<std::string> mob_segment_tree_problem(const MobSegmentsResource& resource);

// Nothing when every segment kind that a mob's anchor points name has an
// entry in `segments`; otherwise a description of the first one missing.
std::optional<std::string> mob_segment_reference_problem(const MobsResource& mobs,
                                                         const MobSegmentsResource& segments);

}  // namespace zephyrion::spawnable::mob::mob_segment

// ---------------------------------------------------------------- text forms

template <>
struct engine::ron::Record<zephyrion::spawnable::mob::mob_segment::MobSegmentData> {
  using T = zephyrion::spawnable::mob::mob_segment::MobSegmentData;
  static constexpr std::string_view name = "MobSegmentData";
  static constexpr auto fields = std::tuple{
      field("animation", &T::animation),
      field("colliders", &T::colliders),
      field("mob_segment_type", &T::mob_segment_type),
      field("collision_damage", &T::collision_damage),
      optional_field("collision_sound", &T::collision_sound),
      field("defense_interaction", &T::defense_interaction),
      field("health", &T::health),
      field("consumable_drops", &T::consumable_drops),
      field("z_level", &T::z_level),
      field("anchor_point", &T::anchor_point),
      field("mob_segment_anchor_points", &T::mob_segment_anchor_points),
      field("behaviors", &T::behaviors),
      field("disconnected_behaviors", &T::disconnected_behaviors),
      field("mob_spawners", &T::mob_spawners),
      field("weapons", &T::weapons),
      optional_field("density", &T::density),
  };
};

template <>
struct engine::ron::Record<zephyrion::spawnable::mob::mob_segment::MobSegmentsResource> {
  using T = zephyrion::spawnable::mob::mob_segment::MobSegmentsResource;
  static constexpr std::string_view name = "MobSegmentsResource";
  static constexpr auto fields = std::tuple{field("mob_segments", &T::mob_segments)};
  static std::optional<std::string> validate(const T& resource) {
    return zephyrion::spawnable::mob::mob_segment::mob_segment_tree_problem(resource);
  }
};
