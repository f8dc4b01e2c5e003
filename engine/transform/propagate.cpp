/*
 * Walks each entity tree from its root, handing the parent's world matrix and visibility down
 * through the recursion. Each entity combines them with its own components, stores the results and
 * passes those on, so parents are always written before their children.
 */
#include "engine/transform/propagate.hpp"

#include <vector>

#include "engine/ecs/ecs.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"

namespace engine::transform {
namespace {

constexpr int kMaxHierarchyDepth = 1024;

void propagate(ecs::World& world, ecs::Entity entity, const glm::mat4& parent, bool parent_visible, int depth) {
  // Roots start at depth 0, so depth 1024 is still written and anything below it keeps its old
  // values.
  if (depth > kMaxHierarchyDepth) return;
  const Transform* local = world.try_get<Transform>(entity);
  const glm::mat4 global = local != nullptr ? parent * local->matrix() : parent;
  const Visibility* vis = world.try_get<Visibility>(entity);
  // An entity without the component behaves as Inherited; Visible under a hidden parent turns its
  // own subtree visible again.
  const bool visible = vis == nullptr || *vis == Visibility::Inherited ? parent_visible : *vis == Visibility::Visible;
  if (GlobalTransform* g = world.try_get_mut<GlobalTransform>(entity)) {
    g->matrix = global;
  } else {
    world.insert(entity, GlobalTransform{global});
  }
  if (InheritedVisibility* iv = world.try_get_mut<InheritedVisibility>(entity)) {
    iv->visible = visible;
  } else {
    world.insert(entity, InheritedVisibility{visible});
  }
  if (const ecs::Children* children = world.try_get<ecs::Children>(entity)) {
    const std::vector<ecs::Entity> list = children->entities;  // copy: inserting may move storages
    for (ecs::Entity child : list) {
      if (world.alive(child)) propagate(world, child, global, visible, depth + 1);
    }
  }
}

}  // namespace

void propagate_transforms(ecs::World& world) {
  // Collected before any propagation, because propagate inserts components, which must not happen
  // while the query is iterating.
  std::vector<ecs::Entity> roots;
  {
    ecs::Query<ecs::Entity, ecs::Without<ecs::Parent>, ecs::Or<ecs::With<Transform>, ecs::With<Visibility>>> q(
        world, 0, world.change_tick());
    for (ecs::Entity e : q) roots.push_back(e);
  }
  for (ecs::Entity e : roots) propagate(world, e, glm::mat4(1.0F), true, 0);
}

}  // namespace engine::transform
