#pragma once
// LayoutTree: the UI node forest handed to the layout and to the draw order.
//
// Nodes are stored flat and named by their NodeId (0, 1, 2, ... in creation
// order). A node is either a root (add_root) or the last child of its parent
// at the time it was added (add_child); children keep their insertion order.
// Roots keep their creation order, which is also their draw order.
//
// Besides its Style a node may carry content that gives a childless node its
// automatic size:
//   - text: measured through the TextMeasure passed to the layout;
//   - image: a natural size (the frame's size in pixels); when only one of
//     width and height is known, the other follows the image's aspect.
// A node that has children is laid out as a flex container and its content
// does not size it.
//
// `render_scale` is a drawing-only scale about the node's centre (the
// bouncing prompt); it never changes the layout.
//
// The tree is meant to be rebuilt every frame: clear() keeps the storage, so a
// steady-state rebuild does not allocate.
//
// Nodes nested deeper than kMaxDepth levels (a root is at depth 0) are left
// out by the layout (empty rects) and by the draw list, so a runaway tree
// cannot exhaust the stack.
//
// Errors: a parent id that does not name a node throws std::out_of_range.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "engine/ui/geometry.hpp"
#include "engine/ui/style.hpp"

namespace engine::ui {

using NodeId = std::uint32_t;
inline constexpr NodeId kNoNode = std::numeric_limits<NodeId>::max();
inline constexpr std::size_t kMaxDepth = 256;

enum class ContentKind : unsigned char { None, Text, Image };

class LayoutTree {
 public:
  void clear();
  void reserve(std::size_t nodes);

  NodeId add_root(const Style& style);
  NodeId add_child(NodeId parent, const Style& style);

  void set_text(NodeId node);
  void set_image(NodeId node, Size natural_size);
  void set_render_scale(NodeId node, Vec2 scale);

  std::size_t size() const { return nodes_.size(); }
  bool contains(NodeId node) const { return node < nodes_.size(); }

  Style& style(NodeId node) { return at(node).style; }
  const Style& style(NodeId node) const { return at(node).style; }
  ContentKind content(NodeId node) const { return at(node).content; }
  Size image_size(NodeId node) const { return at(node).image_size; }
  Vec2 render_scale(NodeId node) const { return at(node).render_scale; }

  NodeId parent(NodeId node) const { return at(node).parent; }
  NodeId first_child(NodeId node) const { return at(node).first_child; }
  NodeId next_sibling(NodeId node) const { return at(node).next_sibling; }
  std::span<const NodeId> roots() const { return roots_; }

 private:
  struct Node {
    Style style;
    NodeId parent = kNoNode;
    NodeId first_child = kNoNode;
    NodeId last_child = kNoNode;
    NodeId next_sibling = kNoNode;
    ContentKind content = ContentKind::None;
    Size image_size{};
    Vec2 render_scale{1.0f, 1.0f};
  };

  Node& at(NodeId node);
  const Node& at(NodeId node) const;

  std::vector<Node> nodes_;
  std::vector<NodeId> roots_;
};

}  // namespace engine::ui
