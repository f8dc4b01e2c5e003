/*
 * Turns the entities that carry a Style into a layout tree, writes the computed rects back as Node
 * components and flattens them into UiDrawList, which the interaction system then searches for the
 * button under the pointer. Node ids tie the steps together: an id from the tree indexes both
 * state.entities and the rects of the same run, so the three have to stay in step. Interaction
 * runs in PreUpdate and layout in PostUpdate, so the pointer is tested against the layout finished
 * at the end of the previous frame.
 */
#include "engine/ui/systems.hpp"

#include <algorithm>

#include "engine/app/app.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/ecs/world.hpp"
#include "engine/ui/draw_order.hpp"

namespace engine::ui {

namespace {

// Lets the layout engine, which knows only node ids, call a measure that wants an entity. It keeps
// references only, so the world, the measure and the entity list must outlive it; hence the
// fallback measure in ui_layout_system is a named local and not a temporary.
class EntityTextMeasure final : public TextMeasure {
 public:
  EntityTextMeasure(const ecs::World& world, const UiTextMeasure& measure, const std::vector<ecs::Entity>& entities)
      : world_(world), measure_(measure), entities_(entities) {}

  Size measure(NodeId node, float max_width) const override {
    if (!measure_.measure || node >= entities_.size()) return {};
    return measure_.measure(world_, entities_[node], max_width);
  }

 private:
  const ecs::World& world_;
  const UiTextMeasure& measure_;
  const std::vector<ecs::Entity>& entities_;
};

// A parent that is dead or has no Style does not count, so a styled node below a plain entity
// starts a tree of its own.
bool is_ui_root(const ecs::World& world, ecs::Entity e) {
  const ecs::Parent* parent = world.try_get<ecs::Parent>(e);
  return parent == nullptr || !world.alive(parent->entity) || !world.has<Style>(parent->entity);
}

void add_subtree(const ecs::World& world, UiLayoutState& state, ecs::Entity e, NodeId parent, std::size_t depth) {
  // Bounds the recursion. A node cut off here gets no id, so this run neither writes its Node nor
  // lists it for drawing.
  if (depth >= kMaxDepth) return;
  // Relies on ui_layout_system having reset the map for this run. An entity listed under two
  // parents stays with the one reached first.
  if (e.index < state.node_of_index.size() && state.node_of_index[e.index] != kNoNode) return;  // a loop
  const Style& style = world.get<Style>(e);
  const NodeId id = parent == kNoNode ? state.tree.add_root(style) : state.tree.add_child(parent, style);
  if (e.index >= state.node_of_index.size()) state.node_of_index.resize(std::size_t{e.index} + 1, kNoNode);
  state.node_of_index[e.index] = id;
  // Must happen before the recursion below: the entity's position in this list has to equal its
  // id, and the children take the following ids.
  state.entities.push_back(e);
  if (const UiContent* content = world.try_get<UiContent>(e)) {
    if (content->kind == ContentKind::Text) state.tree.set_text(id);
    if (content->kind == ContentKind::Image) state.tree.set_image(id, content->natural_size);
  }
  if (const UiRenderScale* scale = world.try_get<UiRenderScale>(e)) state.tree.set_render_scale(id, scale->scale);
  if (const ecs::Children* children = world.try_get<ecs::Children>(e)) {
    for (ecs::Entity child : children->entities) {
      if (world.alive(child) && world.has<Style>(child)) add_subtree(world, state, child, id, depth + 1);
    }
  }
}

}  // namespace

void ui_layout_system(ecs::World& world) {
  UiLayoutState& state = world.init_resource<UiLayoutState>();
  state.tree.clear();
  state.entities.clear();
  std::fill(state.node_of_index.begin(), state.node_of_index.end(), kNoNode);

  if (const auto* styles = world.find_storage<Style>()) {
    for (ecs::Entity e : styles->dense_entities()) {
      if (!e.is_null() && world.alive(e) && is_ui_root(world, e)) add_subtree(world, state, e, kNoNode, 0);
    }
  }

  const UiViewport* viewport = world.try_resource<UiViewport>();
  const Size window = viewport != nullptr ? viewport->size : Size{};
  const UiTextMeasure no_measure{};
  const UiTextMeasure* measure = world.try_resource<UiTextMeasure>();
  const EntityTextMeasure text(world, measure != nullptr ? *measure : no_measure, state.entities);
  const std::vector<Rect>& rects = state.engine.compute(state.tree, window, &text);

  // Walks the collected list, not a component storage, so inserting a Node cannot disturb the
  // iteration. An entity that has left the tree is not visited and keeps its last Node.
  for (std::size_t i = 0; i < state.entities.size(); ++i) {
    const ecs::Entity e = state.entities[i];
    const Node computed{rects[i]};
    if (const Node* node = world.try_get<Node>(e)) {
      if (*node != computed) world.get_mut<Node>(e) = computed;
    } else {
      world.insert(e, computed);
    }
  }

  build_draw_list(state.tree, rects, state.draw_scratch);
  UiDrawList& draw = world.init_resource<UiDrawList>();
  draw.entries.clear();
  for (const DrawItem& item : state.draw_scratch) draw.entries.push_back({state.entities[item.node], item.rect});
}

void ui_interaction_system(ecs::World& world) {
  const UiPointer* pointer = world.try_resource<UiPointer>();
  if (pointer == nullptr) return;
  const PointerInput& input = pointer->input;

  ecs::Entity over = ecs::Entity::null();
  if (input.position) {
    if (const UiDrawList* draw = world.try_resource<UiDrawList>()) {
      // Backwards, because later entries are drawn on top: of two overlapping buttons the later
      // one wins. Going through the list also leaves out entities with a stale Node. Entries that
      // are not buttons are skipped, so a panel drawn over a button does not block it.
      for (auto it = draw->entries.rbegin(); it != draw->entries.rend(); ++it) {
        const ecs::Entity e = it->entity;
        if (!world.alive(e) || !world.has<Button>(e) || !world.has<Interaction>(e)) continue;
        const Node* node = world.try_get<Node>(e);
        // Tests the layout rect, not the entry's rect, which has render scales applied; a scaled
        // button keeps its unscaled hit area.
        if (node != nullptr && node->rect.contains(*input.position)) {
          over = e;
          break;
        }
      }
    }
  }

  auto* interactions = world.find_storage<Interaction>();
  if (interactions == nullptr) return;
  // Runs even when nothing was hit: `over` is then null, and each button steps as not being under
  // the pointer.
  for (ecs::Entity e : interactions->dense_entities()) {
    if (e.is_null() || !world.alive(e) || !world.has<Button>(e)) continue;
    const InteractionStep step = step_interaction(world.get<Interaction>(e), e == over, input);
    if (step.changed) world.get_mut<Interaction>(e) = step.state;
  }
}

void UiLayoutPlugin::build(app::App& app) const {
  app.init_resource<UiViewport>();
  app.init_resource<UiPointer>();
  app.init_resource<UiDrawList>();
  app.init_resource<UiLayoutState>();
  app.configure_sets(app::PreUpdate, ecs::chain_sets(UiSet::Pointer, UiSet::Interaction));
  // Content comes first so that sizes set this frame reach this frame's layout, and Draw last
  // because the layout rebuilds the draw list. Content gets no system here; the order is ready for
  // whoever fills it.
  app.configure_sets(app::PostUpdate, ecs::chain_sets(UiSet::Content, UiSet::Layout, UiSet::Draw));
  app.add_systems(app::PreUpdate,
                  ecs::system(ui_interaction_system, "ui_interaction_system").in_set(UiSet::Interaction));
  app.add_systems(app::PostUpdate, ecs::system(ui_layout_system, "ui_layout_system").in_set(UiSet::Layout));
}

}  // namespace engine::ui
