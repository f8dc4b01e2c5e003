/*
 * Builds the node forest in one flat vector, where nodes refer to their parent, first and last
 * child and next sibling by index. Indices keep their meaning when the vector grows, while
 * references to nodes do not. Nodes are only appended or cleared together, so an id names the same
 * node until clear().
 */
#include "engine/ui/layout_tree.hpp"

#include <stdexcept>
#include <string>

namespace engine::ui {

void LayoutTree::clear() {
  nodes_.clear();
  roots_.clear();
}

void LayoutTree::reserve(std::size_t nodes) {
  nodes_.reserve(nodes);
  roots_.reserve(nodes);
}

NodeId LayoutTree::add_root(const Style& style) {
  const auto id = static_cast<NodeId>(nodes_.size());
  nodes_.push_back(Node{.style = style});
  roots_.push_back(id);
  return id;
}

NodeId LayoutTree::add_child(NodeId parent, const Style& style) {
  at(parent);  // validates before anything changes
  const auto id = static_cast<NodeId>(nodes_.size());
  nodes_.push_back(Node{.style = style, .parent = parent});
  // Taken after push_back, which may reallocate nodes_ and would leave an earlier reference to the
  // parent dangling.
  Node& p = nodes_[parent];
  if (p.last_child == kNoNode) {
    p.first_child = id;
  } else {
    // Linking through last_child avoids walking the siblings: adding 1, 2 and 3 under node 0 gives
    // first_child 1, links 1 to 2 to 3, and last_child 3.
    nodes_[p.last_child].next_sibling = id;
  }
  p.last_child = id;
  return id;
}

void LayoutTree::set_text(NodeId node) { at(node).content = ContentKind::Text; }

void LayoutTree::set_image(NodeId node, Size natural_size) {
  Node& n = at(node);
  n.content = ContentKind::Image;
  n.image_size = natural_size;
}

void LayoutTree::set_render_scale(NodeId node, Vec2 scale) { at(node).render_scale = scale; }

LayoutTree::Node& LayoutTree::at(NodeId node) {
  if (node >= nodes_.size()) {
    throw std::out_of_range("ui layout tree: no node with id " + std::to_string(node));
  }
  return nodes_[node];
}

const LayoutTree::Node& LayoutTree::at(NodeId node) const {
  if (node >= nodes_.size()) {
    throw std::out_of_range("ui layout tree: no node with id " + std::to_string(node));
  }
  return nodes_[node];
}

}  // namespace engine::ui
