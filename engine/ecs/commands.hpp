// Deferred world changes.
//
// Systems queue changes through `Commands`; the framework applies a system's
// queue right after that system runs, in the order issued. A spawned entity's
// id is reserved at once, so it can be named (by a joint, a parent) before the
// queue is applied.
//
//   void spawn_ship(Commands cmd) {
//     Entity ship = cmd.spawn(Position{}, Ship{}).id();
//     cmd.entity(ship).with_child(Sprite{}, Outline{});
//   }
//
// Despawning an entity that is already gone does nothing. Inserting into or
// removing from a gone entity is skipped with an error log (two systems racing
// on one entity is a game bug worth seeing, not worth a crash).
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/ecs/entity.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/ecs/world.hpp"

namespace engine::ecs {

class CommandQueue {
 public:
  void push(std::function<void(World&)> command) { commands_.push_back(std::move(command)); }
  // Runs and clears the queued commands; commands queued while applying run too.
  void apply(World& world);
  bool empty() const noexcept { return commands_.empty(); }

 private:
  std::vector<std::function<void(World&)>> commands_;
};

namespace detail {
void log_gone(const char* what, Entity entity, std::string_view type);
}

class Commands;

class EntityCommands {
 public:
  EntityCommands(Entity entity, Commands& commands) : entity_(entity), commands_(&commands) {}
  Entity id() const noexcept { return entity_; }

  template <typename... C>
  EntityCommands& insert(C&&... components);
  template <typename C>
  EntityCommands& remove();
  void despawn();
  void despawn_recursive();
  EntityCommands& despawn_descendants();
  // Appends `child` to this entity's children.
  EntityCommands& add_child(Entity child);
  // Spawns a child with the given components and appends it.
  template <typename... C>
  EntityCommands& with_child(C&&... components);
  // Spawns children through a callback: f(ChildBuilder&), see below.
  template <typename F>
  EntityCommands& with_children(F&& f);
  // Re-parents this entity under `parent`, appending it to the parent's children.
  EntityCommands& set_parent(Entity parent);
  // Detaches the given children without despawning them.
  EntityCommands& remove_children(std::vector<Entity> children);

 private:
  Entity entity_;
  Commands* commands_;
};

class Commands {
 public:
  Commands(World& world, CommandQueue& queue) : world_(&world), queue_(&queue) {}

  template <typename... C>
  EntityCommands spawn(C&&... components) {
    Entity e = world_->spawn_empty();
    EntityCommands ec(e, *this);
    if constexpr (sizeof...(C) > 0) ec.insert(std::forward<C>(components)...);
    return ec;
  }
  EntityCommands entity(Entity e) { return EntityCommands(e, *this); }

  template <typename R>
  void insert_resource(R resource) {
    push([r = std::move(resource)](World& w) mutable { w.insert_resource(std::move(r)); });
  }
  template <typename R>
  void remove_resource() {
    push([](World& w) { w.remove_resource<R>(); });
  }
  // Any deferred whole-world change.
  void push(std::function<void(World&)> command) { queue_->push(std::move(command)); }
  World& world_for_reservation() { return *world_; }

 private:
  World* world_;
  CommandQueue* queue_;
};

// Spawns children of one parent, in order.
class ChildBuilder {
 public:
  ChildBuilder(Entity parent, Commands& commands) : parent_(parent), commands_(&commands) {}
  template <typename... C>
  EntityCommands spawn(C&&... components) {
    EntityCommands child = commands_->spawn(std::forward<C>(components)...);
    commands_->entity(parent_).add_child(child.id());
    return child;
  }
  Entity parent() const noexcept { return parent_; }

 private:
  Entity parent_;
  Commands* commands_;
};

template <typename... C>
EntityCommands& EntityCommands::insert(C&&... components) {
  commands_->push([e = entity_, ... cs = std::forward<C>(components)](World& w) mutable {
    if (!w.alive(e)) {
      (detail::log_gone("insert", e, type_name<std::decay_t<C>>()), ...);
      return;
    }
    (w.insert(e, std::move(cs)), ...);
  });
  return *this;
}

template <typename C>
EntityCommands& EntityCommands::remove() {
  commands_->push([e = entity_](World& w) {
    if (!w.alive(e)) return detail::log_gone("remove", e, type_name<C>());
    w.remove<C>(e);
  });
  return *this;
}

template <typename... C>
EntityCommands& EntityCommands::with_child(C&&... components) {
  ChildBuilder(entity_, *commands_).spawn(std::forward<C>(components)...);
  return *this;
}

template <typename F>
EntityCommands& EntityCommands::with_children(F&& f) {
  ChildBuilder builder(entity_, *commands_);
  f(builder);
  return *this;
}

}  // namespace engine::ecs
