// Parent-child hierarchy.
//
// `Parent` names an entity's parent; `Children` lists an entity's children in
// the order they were added. The functions below keep both sides consistent;
// never edit the components directly. Deferred forms of all of these exist on
// `EntityCommands` (commands.hpp).
//
//   set_parent(world, child, parent)   // appends child to parent's list,
//                                       // leaving any previous parent
//   remove_parent(world, child)        // detaches without despawning
//   despawn_recursive(world, root)     // root and every descendant
//   despawn_descendants(world, root)   // every descendant, keeps root
#pragma once

#include <vector>

#include "engine/ecs/entity.hpp"

namespace engine::ecs {

class World;

struct Parent {
  Entity entity;
};

struct Children {
  std::vector<Entity> entities;
};

void set_parent(World& world, Entity child, Entity parent);
void remove_parent(World& world, Entity child);
// Returns false when `root` was already gone.
bool despawn_recursive(World& world, Entity root);
void despawn_descendants(World& world, Entity root);
// Every descendant of `root`, depth first, in child order.
std::vector<Entity> descendants(const World& world, Entity root);

}  // namespace engine::ecs
