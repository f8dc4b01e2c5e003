// Behaviour sequences: the timed stances a mob cycles through.
//
// `BehaviorSequenceResource` maps each `MobBehaviorSequenceType` to a
// `MobBehaviorSequence`, a list of elements played in order and repeated from
// the first after the last. Each element replaces, for `time` seconds, the
// mob's movement behaviours, its own behaviours and the control behaviours
// that choose its segments' behaviours. The built-in text is
// `behavior_sequences.ron` (read in spawnable/data_texts.hpp); every sequence
// it holds has at least one element and every `time` is finite and not
// negative (anything else is rejected when the text is read).
#pragma once

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ecs/entity.hpp"
#include "engine/time/timer.hpp"
#include "src/spawnable/mob/behavior.hpp"
#include "zephyrion_interface/src/spawnable.hpp"

namespace zephyrion::spawnable::behavior_sequence {

enum class MobBehaviorSequenceType : std::uint8_t { Ferritharax, MechaFerritharax, MechaSaucetron };
inline constexpr std::array<std::string_view, 3> mob_behavior_sequence_type_names{"Ferritharax", "MechaFerritharax",
                                                                                  "MechaSaucetron"};

struct MobBehaviorSequenceElement {
  std::vector<zephyrion_interface::spawnable::SpawnableBehavior> spawnable_behaviors;
  std::vector<mob::MobBehavior> mob_behaviors;
  std::vector<mob::MobSegmentControlBehavior> control_behaviors;
  float time = 0.0f;  // seconds
};

struct MobBehaviorSequence {
  std::vector<MobBehaviorSequenceElement> behaviors;
};

// A mob's walk through its sequence: a one-shot timer of the current
// element's `time` and the element's position in the list.
struct BehaviorSequenceTracker {
  engine::time::Timer timer;
  std::size_t index = 0;
};

struct BehaviorSequenceResource {
  std::unordered_map<MobBehaviorSequenceType, MobBehaviorSequence> sequences;
};

// A sequenced mob has entered an element: copies of the element's three lists.
struct MobBehaviorUpdateEvent {
  engine::ecs::Entity entity;
  std::vector<zephyrion_interface::spawnable::SpawnableBehavior> spawnable_behaviors;
  std::vector<mob::MobBehavior> mob_behaviors;
  std::vector<mob::MobSegmentControlBehavior> control_behaviors;
};

}  // namespace zephyrion::spawnable::behavior_sequence

// ---------------------------------------------------------------- text forms

RON_UNIT_ENUM(zephyrion::spawnable::behavior_sequence::MobBehaviorSequenceType, "MobBehaviorSequenceType",
                    zephyrion::spawnable::behavior_sequence::mob_behavior_sequence_type_names);

template <>
struct engine::ron::Record<zephyrion::spawnable::behavior_sequence::MobBehaviorSequenceElement> {
  using T = zephyrion::spawnable::behavior_sequence::MobBehaviorSequenceElement;
  static constexpr std::string_view name = "MobBehaviorSequenceElement";
  static constexpr auto fields = std::tuple{
      field("spawnable_behaviors", &T::spawnable_behaviors),
      field("mob_behaviors", &T::mob_behaviors),
      field("control_behaviors", &T::control_behaviors),
      field("time", &T::time),
  };
  // `time` becomes the length of a timer.
  static std::optional<std::string> validate(const T& element) {
    if (!std::isfinite(element.time)) return std::string("time is not a finite number");
    if (element.time < 0.0f) return std::string("time is negative");
    return std::nullopt;
  }
};

template <>
struct engine::ron::Record<zephyrion::spawnable::behavior_sequence::MobBehaviorSequence> {
  using T = zephyrion::spawnable::behavior_sequence::MobBehaviorSequence;
  static constexpr std::string_view name = "MobBehaviorSequence";
  static constexpr auto fields = std::tuple{field("behaviors", &T::behaviors)};
  // A mob that follows a sequence always has an element in force.
  static std::optional<std::string> validate(const T& sequence) {
    if (sequence.behaviors.empty()) return std::string("a sequence needs at least one element");
    return std::nullopt;
  }
};

template <>
struct engine::ron::Record<zephyrion::spawnable::behavior_sequence::BehaviorSequenceResource> {
  using T = zephyrion::spawnable::behavior_sequence::BehaviorSequenceResource;
  static constexpr std::string_view name = "BehaviorSequenceResource";
  static constexpr auto fields = std::tuple{field("sequences", &T::sequences)};
};
