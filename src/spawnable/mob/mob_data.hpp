// The mob data: `MobData`, one record per mob kind, and its sub-records.
//
// The built-in text `mobs.ron` is one map from `MobType` to `MobData`; the
// spawnable plugin reads it once at start-up into `MobsResource`
// (see spawnable/data_texts.hpp) and mob spawning looks records up by kind.
// Absent fields take the defaults written here; `mob_type`, `colliders`,
// `animation`, `health` and `z_level` are required.
//
// The records shared with the segment data live here too: `ColliderData`
// (interface), `ThrusterData`, `JointType`, `MobSegmentAnchorPointData` (one
// child segment hinged to its parent) and `MobSpawnerData` (one timed spawner;
// a spawner map names groups of them). `MobSpawner` is the run-time form of a
// `MobSpawnerData` (a repeating timer of its period); `make_mob_spawners`
// builds a whole spawner map of them. Spawner periods are checked to be finite
// and not negative when the text is read.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/time/timer.hpp"
#include "zephyrion_interface/src/loot.hpp"
#include "src/spawnable/behavior_sequence.hpp"
#include "src/spawnable/mob/behavior.hpp"
#include "src/spawnable/mob/mob_segment/behavior.hpp"
#include "zephyrion_interface/src/animation.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/spawnable.hpp"
#include "zephyrion_interface/src/weapon.hpp"

namespace zephyrion::spawnable::mob {

using zephyrion_interface::spawnable::ColliderData;

enum class JointType : std::uint8_t { Revolute };
inline constexpr std::array<std::string_view, 1> joint_type_names{"Revolute"};

// One child segment hinged to its parent.
struct MobSegmentAnchorPointData {
  glm::vec2 position{0.0f};  // the hinge in the parent's frame
  zephyrion_interface::spawnable::MobSegmentType mob_segment_type;
  JointType joint = JointType::Revolute;
  float target_pos = 0.0f;  // radians
  float stiffness = 0.0f;
  float damping = 0.0f;
  friend bool operator==(const MobSegmentAnchorPointData&, const MobSegmentAnchorPointData&) = default;
};

// One timed spawner.
struct MobSpawnerData {
  zephyrion_interface::spawnable::MobType mob_type;
  float period = 0.0f;  // seconds
  zephyrion_interface::weapon::SpawnPosition position;
  friend bool operator==(const MobSpawnerData&, const MobSpawnerData&) = default;
};

// Spawner groups by name ("missile", "mobs-left"), each in data order.
using MobSpawnerMap = std::map<std::string, std::vector<MobSpawnerData>, std::less<>>;

// For a posture, the behaviours each kind of segment follows.
using MobSegmentBehaviorMap =
    std::unordered_map<MobSegmentControlBehavior,
                       std::unordered_map<zephyrion_interface::spawnable::MobSegmentType,
                                          std::vector<mob_segment::MobSegmentBehavior>>>;

// An animated thruster sprite attached to a mob. `bloom_color` holds the
// components as the text writes them (`Rgba(red: ..., green: ..., blue: ...,
// alpha: ...)`), which may exceed 1.0.
struct ThrusterData {
  float y_offset = 0.0f;
  zephyrion_interface::animation::AnimationData animation;
  zephyrion_interface::spawnable::RgbaColor bloom_color;
};

struct MobData {
  zephyrion_interface::spawnable::MobType mob_type;
  std::vector<zephyrion_interface::spawnable::SpawnableBehavior> spawnable_behaviors;
  std::optional<behavior_sequence::MobBehaviorSequenceType> behavior_sequence_type;
  std::vector<MobBehavior> mob_behaviors;
  std::vector<MobSegmentControlBehavior> control_behaviors;
  std::optional<MobSegmentBehaviorMap> mob_segment_behaviors;
  bool can_rotate = false;
  glm::vec2 acceleration{0.0f};
  glm::vec2 deceleration{0.0f};
  glm::vec2 speed{0.0f};
  float angular_acceleration = 0.0f;
  float angular_deceleration = 0.0f;  // held, read by nothing
  float angular_speed = 0.0f;
  zephyrion_interface::spawnable::InitialMotion initial_motion;
  std::vector<ColliderData> colliders;
  zephyrion_interface::animation::AnimationData animation;
  std::optional<ThrusterData> thruster;
  std::uint64_t collision_damage = 0;
  zephyrion_interface::audio::CollisionSoundType collision_sound = zephyrion_interface::audio::CollisionSoundType::Normal;
  std::optional<zephyrion_interface::spawnable::DefenseInteraction> defense_interaction;
  std::uint64_t health = 0;
  zephyrion_interface::loot::DropListType consumable_drops = zephyrion_interface::loot::DropListType::Nothing;
  float z_level = 0.0f;
  std::vector<MobSegmentAnchorPointData> mob_segment_anchor_points;
  MobSpawnerMap mob_spawners;
  std::optional<std::vector<zephyrion_interface::weapon::WeaponData>> weapons;
  float density = 1.0f;
};

struct MobsResource {
  std::unordered_map<zephyrion_interface::spawnable::MobType, MobData> mobs;
};

// The spawner of one `MobSpawnerData` while its mob or segment lives: a
// repeating timer of `period` seconds, starting at zero.
struct MobSpawner {
  engine::time::Timer timer;
  zephyrion_interface::weapon::SpawnPosition position;
  zephyrion_interface::spawnable::MobType mob_type;

  static MobSpawner from_data(const MobSpawnerData& data);
};

// The run-time spawner groups built from a spawner map, keeping each group's order.
std::map<std::string, std::vector<MobSpawner>, std::less<>> make_mob_spawners(const MobSpawnerMap& map);

}  // namespace zephyrion::spawnable::mob

// ---------------------------------------------------------------- text forms

RON_UNIT_ENUM(zephyrion::spawnable::mob::JointType, "JointType", zephyrion::spawnable::mob::joint_type_names);

template <>
struct engine::ron::Record<zephyrion::spawnable::mob::MobSegmentAnchorPointData> {
  using T = zephyrion::spawnable::mob::MobSegmentAnchorPointData;
  static constexpr std::string_view name = "MobSegmentAnchorPointData";
  static constexpr auto fields = std::tuple{
      field("position", &T::position),
      field("mob_segment_type", &T::mob_segment_type),
      field("joint", &T::joint),
      field("target_pos", &T::target_pos),
      field("stiffness", &T::stiffness),
      field("damping", &T::damping),
  };
};

template <>
struct engine::ron::Record<zephyrion::spawnable::mob::MobSpawnerData> {
  using T = zephyrion::spawnable::mob::MobSpawnerData;
  static constexpr std::string_view name = "MobSpawnerData";
  static constexpr auto fields = std::tuple{
      field("mob_type", &T::mob_type),
      field("period", &T::period),
      field("position", &T::position),
  };
  // `period` becomes the length of a repeating timer.
  static std::optional<std::string> validate(const T& spawner) {
    if (!std::isfinite(spawner.period)) return std::string("period is not a finite number");
    if (spawner.period < 0.0f) return std::string("period is negative");
    return std::nullopt;
  }
};

template <>
struct engine::ron::Record<zephyrion::spawnable::mob::ThrusterData> {
  using T = zephyrion::spawnable::mob::ThrusterData;
  static constexpr std::string_view name = "ThrusterData";
  static constexpr auto fields = std::tuple{
      field("y_offset", &T::y_offset),
      field("animation", &T::animation),
      field("bloom_color", &T::bloom_color),
  };
};

template <>
struct engine::ron::Record<zephyrion::spawnable::mob::MobData> {
  using T = zephyrion::spawnable::mob::MobData;
  static constexpr std::string_view name = "MobData";
  static constexpr auto fields = std::tuple{
      field("mob_type", &T::mob_type),
      optional_field("spawnable_behaviors", &T::spawnable_behaviors),
      field("behavior_sequence_type", &T::behavior_sequence_type),
      optional_field("mob_behaviors", &T::mob_behaviors),
      optional_field("control_behaviors", &T::control_behaviors),
      field("mob_segment_behaviors", &T::mob_segment_behaviors),
      optional_field("can_rotate", &T::can_rotate),
      optional_field("acceleration", &T::acceleration),
      optional_field("deceleration", &T::deceleration),
      optional_field("speed", &T::speed),
      optional_field("angular_acceleration", &T::angular_acceleration),
      optional_field("angular_deceleration", &T::angular_deceleration),
      optional_field("angular_speed", &T::angular_speed),
      optional_field("initial_motion", &T::initial_motion),
      field("colliders", &T::colliders),
      field("animation", &T::animation),
      field("thruster", &T::thruster),
      optional_field("collision_damage", &T::collision_damage),
      optional_field("collision_sound", &T::collision_sound),
      field("defense_interaction", &T::defense_interaction),
      field("health", &T::health),
      optional_field("consumable_drops", &T::consumable_drops),
      field("z_level", &T::z_level),
      optional_field("mob_segment_anchor_points", &T::mob_segment_anchor_points),
      optional_field("mob_spawners", &T::mob_spawners),
      field("weapons", &T::weapons),
      optional_field("density", &T::density),
  };
};

// `mobs.ron` is a bare map from `MobType` to `MobData`.
template <>
struct engine::ron::Custom<zephyrion::spawnable::mob::MobsResource> {
  static void read(Parser& p, zephyrion::spawnable::mob::MobsResource& out) { engine::ron::read(p, out.mobs); }
};
