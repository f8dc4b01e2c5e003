#pragma once
// Draw order of a laid-out UI forest.
//
// build_draw_list flattens the tree into the order in which nodes are drawn,
// back to front: roots in creation order, each root's subtree depth first with
// a node before its children and children in their order. Nodes with
// display None are left out together with their subtrees, and so are nodes
// deeper than kMaxDepth.
//
// Each entry carries the rect to draw: the layout rect with the render scales
// of the node and its ancestors applied, each about that node's own layout
// centre (a scaled parent scales its children with it). Render scales never
// change the layout or the pointer hit areas.
//
// Errors: `rects` must hold one rect per node (as returned by the layout);
// otherwise std::invalid_argument is thrown.

#include <span>
#include <vector>

#include "engine/ui/geometry.hpp"
#include "engine/ui/layout_tree.hpp"

namespace engine::ui {

struct DrawItem {
  NodeId node = kNoNode;
  Rect rect{};
  friend constexpr bool operator==(const DrawItem&, const DrawItem&) = default;
};

// Scales `rect` by `scale` about its centre. A negative scale mirrors; the
// result always has a non-negative size.
Rect scale_about_centre(const Rect& rect, Vec2 scale);

// Clears `out` and fills it (reusing its storage).
void build_draw_list(const LayoutTree& tree, std::span<const Rect> rects, std::vector<DrawItem>& out);
std::vector<DrawItem> build_draw_list(const LayoutTree& tree, std::span<const Rect> rects);

}  // namespace engine::ui
