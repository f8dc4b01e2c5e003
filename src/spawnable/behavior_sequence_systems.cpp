/*
 * Moves sequenced mobs from one timed element to the next and applies what each element
 * prescribes. The two systems are joined only by `MobBehaviorUpdateEvent`: the tracker system
 * decides when an element begins and sends its lists, and the update system writes them to the mob
 * and its attached segments. The position in the sequence lives in the mob's own
 * `behavior_sequence_tracker`, so mobs sharing a sequence advance independently. Between
 * announcements the update system leaves behaviours untouched.
 */
#include "src/spawnable/behavior_sequence_systems.hpp"

#include <string>
#include <unordered_set>
#include <vector>

#include "src/spawnable/mob/body.hpp"
#include "src/spawnable/mob/mob_segment/tree.hpp"

namespace zephyrion::spawnable::behavior_sequence {

namespace {

MobBehaviorUpdateEvent announcement(engine::ecs::Entity mob, const MobBehaviorSequenceElement& element) {
  return MobBehaviorUpdateEvent{mob, element.spawnable_behaviors, element.mob_behaviors, element.control_behaviors};
}

// The timer runs once rather than repeating, because the following element may have a different
// length and gets a timer of its own.
engine::time::Timer element_timer(const MobBehaviorSequenceElement& element) {
  return engine::time::Timer::from_seconds(element.time, engine::time::TimerMode::Once);
}

}  // namespace

void mob_behavior_sequence_tracker_system(engine::ecs::Res<BehaviorSequenceResource> sequences,
                                          engine::ecs::Res<engine::time::Time> time,
                                          engine::ecs::EventWriter<MobBehaviorUpdateEvent> updates,
                                          engine::ecs::Query<engine::ecs::Entity, engine::ecs::Mut<mob::MobComponent>> mobs) {
  for (auto [entity, mob] : mobs) {
    // Looked up through `read()`, so a mob without a sequence is skipped before any mutable access
    // marks it as changed.
    const std::optional<MobBehaviorSequenceType> kind = mob.read().behavior_sequence_type;
    if (!kind) continue;
    const auto found = sequences->sequences.find(*kind);
    if (found == sequences->sequences.end()) {
      // Does not return, so `found` is valid below. The name is indexed by the enum's value, which
      // requires `mob_behavior_sequence_type_names` to keep the order of the enumerators.
      mob::stop_on_missing_entry("behaviour sequence " +
                                 std::string(mob_behavior_sequence_type_names[static_cast<std::size_t>(*kind)]));
    }
    const std::vector<MobBehaviorSequenceElement>& elements = found->second.behaviors;
    if (elements.empty()) continue;  // the reader refuses empty sequences

    std::optional<BehaviorSequenceTracker>& tracker = mob->behavior_sequence_tracker;
    // An empty tracker means the mob has not started yet. The `continue` leaves the new timer
    // unticked until the next frame, so the first element does not lose this frame's delta.
    if (!tracker) {
      tracker = BehaviorSequenceTracker{element_timer(elements.front()), 0};
      updates.send(announcement(entity, elements.front()));
      continue;
    }
    tracker->timer.tick(time->delta());
    if (!tracker->timer.just_finished()) continue;
    // With three elements the index runs 0, 1, 2, 0. The `>=` also brings an index beyond the end
    // of the list back to 0.
    tracker->index = tracker->index + 1 >= elements.size() ? 0 : tracker->index + 1;
    const MobBehaviorSequenceElement& next = elements[tracker->index];
    // Time past the end is not carried over: if a 2 second element runs out at 2.05 seconds, the
    // next one still gets its full length.
    tracker->timer = element_timer(next);
    updates.send(announcement(entity, next));
  }
}

void mob_behavior_sequence_update_system(
    engine::ecs::EventReader<MobBehaviorUpdateEvent> updates,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::Mut<mob::MobComponent>,
                       engine::ecs::Mut<zephyrion_interface::spawnable::SpawnableComponent>>
        mobs,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::Mut<mob::mob_segment::MobSegmentComponent>,
                       const engine::physics::ImpulseJoint&>
        segments) {
  updates.for_each([&](const MobBehaviorUpdateEvent& update) {
    auto found = mobs.get(update.entity);
    // Leaves only the lambda; the remaining announcements are still handled.
    if (!found) return;
    auto& [entity, mob, spawnable] = *found;
    mob->behaviors = update.mob_behaviors;
    mob->control_behaviors = update.control_behaviors;
    spawnable->behaviors = update.spawnable_behaviors;

    // Collects the joints of all queried segments, whichever mob they belong to, as parent and
    // child pairs. `segments_hanging_from` then picks out those that lead back to this mob,
    // including segments joined to other segments.
    std::vector<mob::mob_segment::JointLink> links;
    for (auto [segment_entity, segment, joint] : segments) links.push_back({joint.parent, segment_entity});
    const std::unordered_set<engine::ecs::Entity> attached =
        mob::mob_segment::segments_hanging_from(update.entity, links);
    if (attached.empty()) return;

    const std::optional<mob::MobSegmentBehaviorMap>& map = mob.read().mob_segment_behaviors;
    // A second pass over the same query, now writing. Segments of other mobs are passed over
    // before any mutable access.
    for (auto [segment_entity, segment, joint] : segments) {
      if (!attached.contains(segment_entity)) continue;
      std::vector<mob::mob_segment::MobSegmentBehavior> behaviors;
      if (map) {
        // Lists are appended in the order of the control behaviours and duplicates stay: if the
        // first control gives A and the second gives B, A, the segment ends up with A, B, A.
        for (const mob::MobSegmentControlBehavior control : update.control_behaviors) {
          const auto posture = map->find(control);
          if (posture == map->end()) continue;
          const auto list = posture->second.find(segment.read().mob_segment_type);
          if (list == posture->second.end()) continue;
          behaviors.insert(behaviors.end(), list->second.begin(), list->second.end());
        }
      }
      // Assigned even when the list is empty, as it is for a mob without a map. Otherwise a
      // segment would keep the behaviours of the previous element.
      segment->behaviors = std::move(behaviors);
    }
  });
}

}  // namespace zephyrion::spawnable::behavior_sequence
