// Running behaviour sequences.
//
// `mob_behavior_sequence_tracker_system` walks every sequenced mob through its
// elements: on its first pass over a mob it starts element 1 (a one-shot
// timer of the element's time) and announces it; afterwards, when the timer
// runs out, it moves on by one element (back to the first after the last),
// restarts the timer from zero with the new element's time and announces
// that one. A mob moves on by at most one element per frame.
//
// `mob_behavior_sequence_update_system` applies each announcement: the mob's
// own behaviours, its control behaviours and its movement behaviours become
// copies of the element's lists, and every segment still hanging from the mob
// through its joints gets the concatenation of what the mob's segment map
// gives its kind under each control behaviour, in order (nothing for a
// control behaviour or kind the map lacks). An announcement for a mob that is
// gone is dropped.
//
// A mob whose sequence kind has no sequence stops the game ("no entry found
// for key", logged and thrown as std::out_of_range).
#pragma once

#include "engine/ecs/ecs.hpp"
#include "engine/physics/components.hpp"
#include "engine/time/time.hpp"
#include "src/spawnable/behavior_sequence.hpp"
#include "src/spawnable/mob/mob_component.hpp"
#include "src/spawnable/mob/mob_segment/mob_segment_component.hpp"
#include "zephyrion_interface/src/spawnable.hpp"

namespace zephyrion::spawnable::behavior_sequence {

void mob_behavior_sequence_tracker_system(
    engine::ecs::Res<BehaviorSequenceResource> sequences, engine::ecs::Res<engine::time::Time> time,
    engine::ecs::EventWriter<MobBehaviorUpdateEvent> updates,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::Mut<mob::MobComponent>> mobs);

void mob_behavior_sequence_update_system(
    engine::ecs::EventReader<MobBehaviorUpdateEvent> updates,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::Mut<mob::MobComponent>,
                       engine::ecs::Mut<zephyrion_interface::spawnable::SpawnableComponent>>
        mobs,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::Mut<mob::mob_segment::MobSegmentComponent>,
                       const engine::physics::ImpulseJoint&>
        segments);

}  // namespace zephyrion::spawnable::behavior_sequence
