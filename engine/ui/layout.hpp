#pragma once
// Flex layout: (LayoutTree, window size, text measure) -> one Rect per node.
//
//   engine::ui::LayoutEngine engine;               // keep it between frames
//   const auto& rects = engine.compute(tree, {1280, 720}, &measure);
//   rects[node]  // border box of `node` in window pixels
//
// compute() is a pure function of its arguments; the engine only owns scratch
// memory so that recomputing a tree of a few hundred nodes every frame does not
// allocate once the buffers have grown. `compute_layout` is the one-shot form.
//
// Model (a subset of CSS flexbox, border-box sizing):
// - Each root is laid out on its own against the window, as the only child of
//   a window-sized row container with default alignment: a root of automatic
//   height fills the window's height, one of automatic width is as wide as its
//   content (at most the window), automatic margins centre it. Absolute roots
//   are placed by their offsets from the window's edges.
// - Containers place their in-flow children along the main axis (row, column
//   and their reverses: in a reversed direction the first child sits at the
//   right / bottom edge and `Start` packs towards that edge), optionally
//   wrapping into further lines (lines share spare cross space equally).
// - Flex base size: flex_basis if definite, else the main size, else the
//   content's size. Free space is shared by flex_grow, overflow taken back in
//   proportion to flex_shrink x base size, respecting min and max (the usual
//   freeze loop).
// - An automatic minimum main size (min_width / min_height Auto) is the
//   content's, as flexbox's for items whose overflow is visible (there is no
//   clipping here): an item does not shrink below its min-content size on
//   the main axis (a text's longest word in a row, the height of its wrapped
//   lines in a column; for a node with children, its laid-out content),
//   capped by its own width / height when that is set, and by its max. A
//   node with an aspect ratio (its style's, or a childless image's own)
//   whose cross size is definite keeps the main size the ratio gives. Items
//   that cannot shrink far enough overflow their container; a container of
//   automatic size grows past the room on offer to hold them. Set a min
//   size (Px(0)) to let an item shrink past its content.
// - Automatic margins take the free space on their axis (both automatic =
//   centred); otherwise justify_content and align_items / align_self apply.
//   An item stretched across a single-line container with a definite cross
//   size counts that stretched size as definite, so an image or an
//   aspect-ratio node derives its main size from it.
// - Absolute children are sized from their own style (or from left + right /
//   top + bottom, or their content) and placed by their offsets from the
//   parent's padding box; without offsets they sit at the content start.
// - display: None removes the node and its subtree: their rects are all zero.
// - Childless text nodes are measured by the TextMeasure (may be null: text
//   then measures as empty); childless image nodes use their natural size.
// - Nodes deeper than kMaxDepth (layout_tree.hpp) keep empty rects.
// Rects are not rounded to whole pixels.

#include <vector>

#include "engine/ui/geometry.hpp"
#include "engine/ui/layout_tree.hpp"

namespace engine::ui {

// Measures a text node's content: the size of its text laid out in lines no
// wider than max_width (max_width is +infinity when there is no limit, 0 to ask
// for the narrowest layout, one word per line). See text_layout.hpp.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual Size measure(NodeId node, float max_width) const = 0;
};

class LayoutEngine {
 public:
  LayoutEngine();
  ~LayoutEngine();
  LayoutEngine(LayoutEngine&&) noexcept;
  LayoutEngine& operator=(LayoutEngine&&) noexcept;

  // Returns one rect per node (indexed by NodeId), valid until the next call.
  const std::vector<Rect>& compute(const LayoutTree& tree, Size window, const TextMeasure* text = nullptr);

 private:
  struct Item;
  struct Line;
  struct CacheEntry;
  friend class FlexPass;

  std::vector<Rect> rects_;
  std::vector<Item> items_;
  std::vector<Line> lines_;
  std::vector<CacheEntry> cache_;
};

std::vector<Rect> compute_layout(const LayoutTree& tree, Size window, const TextMeasure* text = nullptr);

}  // namespace engine::ui
