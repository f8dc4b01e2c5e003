// Building a mob's segments: separate bodies hinged to their parent (the mob
// or another segment) by a revolute joint whose angle motor holds them at a
// target angle.
//
// `spawn_mob_segment` queues one segment and, depth first, every segment
// hanging from it. The segment is placed at parent + anchor - its own anchor
// point, unturned, whatever the parent's rotation: the joint pulls it into
// place over the next physics steps. Segments are not children of the mob in
// the hierarchy; they outlive it and are held only by their joints.
//
// A segment kind without data stops the game ("no entry found for key",
// logged, thrown as std::out_of_range). The data reader rejects cyclic trees;
// should one slip through, spawning stops at `kMaxSegmentDepth` levels below
// the mob with a logged error instead of recursing without end.
#pragma once

#include <cstddef>

#include <glm/vec2.hpp>

#include "engine/ecs/ecs.hpp"
#include "engine/physics/components.hpp"
#include "src/assets/mob.hpp"
#include "src/spawnable/mob/mob_data.hpp"
#include "src/spawnable/mob/mob_segment/mob_segment_component.hpp"
#include "src/spawnable/mob/mob_segment/mob_segment_data.hpp"
#include "zephyrion_interface/src/game_parameters.hpp"

namespace zephyrion::spawnable::mob::mob_segment {

inline constexpr std::size_t kMaxSegmentDepth = 16;

// The entry of `kind`; a missing one stops the game (see above).
const MobSegmentData& segment_data(const MobSegmentsResource& segments,
                                   const zephyrion_interface::spawnable::MobSegmentType& kind);

// The hinge of one anchor point: the anchor's position on the parent, the
// child's own anchor point on the child, and the motor toward `target_pos`.
engine::physics::JointDesc anchor_joint(const MobSegmentAnchorPointData& anchor, const MobSegmentData& child);

// Queues the segment `kind` hinged to `parent` by `joint`, and its branch.
// `parent_position` is the parent's (x, y) at spawn time, `anchor_position`
// the anchor point's position on the parent. `depth` counts the levels above
// (1 for a segment hanging from the mob).
void spawn_mob_segment(const zephyrion_interface::spawnable::MobSegmentType& kind, engine::ecs::Entity parent,
                       const engine::physics::JointDesc& joint, const MobSegmentsResource& segments,
                       const assets::MobAssets& mob_assets, engine::ecs::Commands& commands,
                       glm::vec2 parent_position, glm::vec2 anchor_position,
                       const zephyrion_interface::game::GameParametersResource& parameters, std::size_t depth = 1);

}  // namespace zephyrion::spawnable::mob::mob_segment
