// The segments hanging from a mob or a segment, found through the parents
// their joints name (a joint keeps naming its parent after the parent is
// gone, so a dead mob's segments are still found from it).
#pragma once

#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/ecs/entity.hpp"

namespace zephyrion::spawnable::mob::mob_segment {

// One segment and the parent its joint names.
struct JointLink {
  engine::ecs::Entity parent;
  engine::ecs::Entity segment;
};

// Every segment whose chain of joint parents leads to `root`: its children,
// their children, and so on (never `root` itself).
std::unordered_set<engine::ecs::Entity> segments_hanging_from(engine::ecs::Entity root,
                                                              const std::vector<JointLink>& links);

}  // namespace zephyrion::spawnable::mob::mob_segment
