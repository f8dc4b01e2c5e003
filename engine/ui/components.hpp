#pragma once
// UI components and resources for the entity-component-system world.
//
// A UI node is an entity with a `Style` (style.hpp). Nodes form trees through
// the world's hierarchy (`Parent` / `Children`, engine/ecs/hierarchy.hpp): a
// node whose parent is not a UI node is a root. Roots draw in the order they
// got their Style (creation order), children after their parents.
//
// Per node, optional:
//   UiContent      what sizes a childless node: a text (measured through the
//                  UiTextMeasure resource) or an image of a natural size
//   UiRenderScale  drawing-only scale about the node's centre
//   Button + Interaction   a clickable node; ui_interaction_system keeps its
//                  Interaction (interaction.hpp) up to date
// Written by ui_layout_system:
//   Node           the node's border box in window pixels; written only when
//                  it changes, so Changed<Node> means "moved or resized"
//
// Resources:
//   UiViewport     the window's size in logical pixels (kept current by the
//                  window side; 0 x 0 until then)
//   UiPointer      this frame's pointer (position and primary button)
//   UiTextMeasure  the text measure: size of an entity's text laid out in lines
//                  no wider than max_width (see text_layout.hpp); without one,
//                  texts measure as empty
//   UiDrawList     the visible nodes in draw order with their drawn rects
//                  (render scales applied), rebuilt by ui_layout_system

#include <functional>
#include <vector>

#include "engine/ecs/entity.hpp"
#include "engine/ui/geometry.hpp"
#include "engine/ui/interaction.hpp"
#include "engine/ui/layout_tree.hpp"
#include "engine/ui/style.hpp"

namespace engine::ecs {
class World;
}

namespace engine::ui {

struct Node {
  Rect rect{};
  friend constexpr bool operator==(const Node&, const Node&) = default;
};

struct UiContent {
  ContentKind kind = ContentKind::None;
  Size natural_size{};  // images only

  static constexpr UiContent text() { return {ContentKind::Text, {}}; }
  static constexpr UiContent image(Size natural) { return {ContentKind::Image, natural}; }
};

struct UiRenderScale {
  Vec2 scale{1.0f, 1.0f};
};

struct Button {};

struct UiViewport {
  Size size{};
};

struct UiPointer {
  PointerInput input{};
};

struct UiTextMeasure {
  std::function<Size(const ecs::World&, ecs::Entity, float max_width)> measure;
};

struct UiDrawEntry {
  ecs::Entity entity;
  Rect rect{};
};

struct UiDrawList {
  std::vector<UiDrawEntry> entries;
};

}  // namespace engine::ui
