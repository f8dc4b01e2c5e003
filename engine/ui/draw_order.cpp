/*
 * Walks the forest depth first, composing a per-axis scale and offset on the way down and
 * appending each node's mapped rect before visiting its children. Each call builds its own
 * transform, so siblings cannot affect one another.
 */
#include "engine/ui/draw_order.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

namespace engine::ui {

namespace {

// p -> scale * p + offset, per axis.
struct Affine {
  Vec2 scale{1.0f, 1.0f};
  Vec2 offset{0.0f, 0.0f};
};

Rect apply(const Affine& a, const Rect& r) {
  const float x0 = a.scale.x * r.x + a.offset.x;
  const float x1 = a.scale.x * (r.x + r.width) + a.offset.x;
  const float y0 = a.scale.y * r.y + a.offset.y;
  const float y1 = a.scale.y * (r.y + r.height) + a.offset.y;
  // A negative scale swaps the mapped edges, hence the smaller edge as origin and the absolute
  // difference as size.
  return {std::fmin(x0, x1), std::fmin(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

void visit(const LayoutTree& tree, std::span<const Rect> rects, NodeId node, const Affine& parent, std::size_t depth,
           std::vector<DrawItem>& out) {
  // Roots start at depth 0, so the deepest level drawn is kMaxDepth - 1, which also bounds the
  // recursion.
  if (depth >= kMaxDepth || tree.style(node).display == Display::None) return;
  const Rect& r = rects[node];
  const Vec2 s = tree.render_scale(node);
  const Vec2 c = r.centre();
  // Local: p -> s * (p - c) + c, then the parent's transform.
  const Affine local{s, {c.x * (1.0f - s.x), c.y * (1.0f - s.y)}};
  // The local transform applies first, so its offset is scaled by the parent. With x 0, width 100
  // and scale 2, the local offset is 50 * (1 - 2) = -50, mapping 0..100 to -50..150.
  const Affine total{{parent.scale.x * local.scale.x, parent.scale.y * local.scale.y},
                     {parent.scale.x * local.offset.x + parent.offset.x,
                      parent.scale.y * local.offset.y + parent.offset.y}};
  out.push_back({node, apply(total, r)});
  for (NodeId child = tree.first_child(node); child != kNoNode; child = tree.next_sibling(child)) {
    visit(tree, rects, child, total, depth + 1, out);
  }
}

}  // namespace

Rect scale_about_centre(const Rect& rect, Vec2 scale) {
  const Vec2 c = rect.centre();
  return apply(Affine{scale, {c.x * (1.0f - scale.x), c.y * (1.0f - scale.y)}}, rect);
}

void build_draw_list(const LayoutTree& tree, std::span<const Rect> rects, std::vector<DrawItem>& out) {
  // The walk indexes rects by node id unchecked, so a mismatch must throw here, while out is still
  // untouched.
  if (rects.size() != tree.size()) {
    throw std::invalid_argument("ui draw list: " + std::to_string(rects.size()) + " rects for " +
                                std::to_string(tree.size()) + " nodes");
  }
  out.clear();
  for (NodeId root : tree.roots()) visit(tree, rects, root, Affine{}, 0, out);
}

std::vector<DrawItem> build_draw_list(const LayoutTree& tree, std::span<const Rect> rects) {
  std::vector<DrawItem> out;
  out.reserve(tree.size());
  build_draw_list(tree, rects, out);
  return out;
}

}  // namespace engine::ui
