#pragma once
// UI systems over the ECS world (see components.hpp for the data).
//
// ui_layout_system: builds the layout tree from the UI entities, lays it out
// against UiViewport, writes each node's `Node` (inserting it the first time,
// afterwards only when the rect changed) and rebuilds UiDrawList. The layout's
// buffers live in the UiLayoutState resource, so a steady frame does not
// allocate. Missing resources count as defaults (0 x 0 window, no text
// measure); a hierarchy that loops back on itself is laid out once per node.
//
// ui_interaction_system: the topmost Button (last in the draw list) whose
// Node rect contains the UiPointer position is the one under the pointer;
// every Button with an Interaction steps its state (interaction.hpp) and it
// is written only when it changes, so Changed<Interaction> means a real
// change. Buttons not drawn (display None, not laid out yet) are never under
// the pointer. Without a UiPointer resource nothing happens.
//
// UiLayoutPlugin: inserts the resources and adds ui_interaction_system to
// PreUpdate (after whatever fills UiPointer, when that was added earlier) and
// ui_layout_system to PostUpdate, so the game's Update systems see this
// frame's interactions and the renderer sees this frame's layout.
//
// System sets (UiSet), for systems that must run around these two:
//   PreUpdate:  Pointer -> Interaction (ui_interaction_system)
//   PostUpdate: Content -> Layout (ui_layout_system) -> Draw
// Pointer fills UiPointer, Content the nodes' UiContent, Draw reads the
// finished layout (render_glue.hpp uses them).

#include <vector>

#include "engine/ui/components.hpp"
#include "engine/ui/draw_order.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/layout_tree.hpp"

namespace engine::app {
class App;
}
namespace engine::ecs {
class World;
}

namespace engine::ui {

enum class UiSet { Pointer, Interaction, Content, Layout, Draw };

struct UiLayoutState {
  LayoutTree tree;
  LayoutEngine engine;
  std::vector<ecs::Entity> entities;  // by NodeId
  std::vector<NodeId> node_of_index;  // by entity index; kNoNode when not in the tree
  std::vector<DrawItem> draw_scratch;
};

void ui_layout_system(ecs::World& world);
void ui_interaction_system(ecs::World& world);

struct UiLayoutPlugin {
  void build(app::App& app) const;
};

}  // namespace engine::ui
