/*
 * Checks that segment kinds refer to each other, and mobs to segment kinds, without gaps or loops.
 * Both checks return a description of the first fault, or nothing. The tree check runs from the
 * record's `validate`; the mob check needs both resources and so stands apart.
 */
#include "src/spawnable/mob/mob_segment/mob_segment_data.hpp"

#include <unordered_map>

namespace zephyrion::spawnable::mob::mob_segment {

namespace {

using zephyrion_interface::spawnable::data_text;
using zephyrion_interface::spawnable::MobSegmentType;

// `OnPath` marks kinds whose anchor points are still being followed; meeting one again means a
// loop. `Done` kinds are skipped, so two parents may share a child kind.
enum class Mark { Unvisited, OnPath, Done };

// Depth-first walk over the anchor points; the first fault ends it.
struct TreeWalk {
  const MobSegmentsResource& resource;
  std::unordered_map<MobSegmentType, Mark> marks;
  std::optional<std::string> problem;

  void visit(const MobSegmentType& kind) {
    Mark& mark = marks[kind];
    if (mark == Mark::Done) return;
    if (mark == Mark::OnPath) {
      problem = "the anchor points of " + data_text(kind) + " lead back to it";
      return;
    }
    mark = Mark::OnPath;
    // `at` finds an entry because callers pass either a key of the map or a kind just checked with
    // `contains`.
    const MobSegmentData& data = resource.mob_segments.at(kind);
    if (data.mob_segment_anchor_points) {
      for (const MobSegmentAnchorPointData& anchor : *data.mob_segment_anchor_points) {
        if (!resource.mob_segments.contains(anchor.mob_segment_type)) {
          problem = "the segment kind " + data_text(anchor.mob_segment_type) + " hinged to " + data_text(kind) +
                    " has no entry";
          return;
        }
        visit(anchor.mob_segment_type);
        if (problem) return;
      }
    }
    marks[kind] = Mark::Done;
  }
};

}  // namespace

std::optional<std::string> mob_segment_tree_problem(const MobSegmentsResource& resource) {
  TreeWalk walk{resource, {}, std::nullopt};
  // Starts from each entry, since a loop may be out of reach from the others.
  for (const auto& [kind, data] : resource.mob_segments) {
    walk.visit(kind);
    if (walk.problem) return walk.problem;
  }
  return std::nullopt;
}

std::optional<std::string> mob_segment_reference_problem(const MobsResource& mobs, const MobSegmentsResource& segments) {
  for (const auto& [kind, data] : mobs.mobs) {
    for (const MobSegmentAnchorPointData& anchor : data.mob_segment_anchor_points) {
      if (!segments.mob_segments.contains(anchor.mob_segment_type)) {
        return "the segment kind " + data_text(anchor.mob_segment_type) + " hinged to the mob " +
               zephyrion_interface::spawnable::data_text(kind) + " has no entry in 'mob_segments.ron'";
      }
    }
  }
  return std::nullopt;
}

}  // namespace zephyrion::spawnable::mob::mob_segment
