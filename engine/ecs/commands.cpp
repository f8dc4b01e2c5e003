/*
 * Runs queued world changes and supplies the non-template EntityCommands methods that queue them.
 * Those methods capture entity ids by value and leave the world alone until CommandQueue::apply
 * runs the lambda, so add_child and set_parent test liveness then, not when called.
 */
#include "engine/ecs/commands.hpp"

#include <spdlog/spdlog.h>

namespace engine::ecs {

void CommandQueue::apply(World& world) {
  // Commands may queue more commands (through a captured Commands); drain by index.
  for (std::size_t i = 0; i < commands_.size(); ++i) {
    // Moved out before the call: a command that pushes may reallocate commands_, which would
    // destroy the function while it runs.
    auto command = std::move(commands_[i]);
    command(world);
  }
  commands_.clear();
}

namespace detail {
void log_gone(const char* what, Entity entity, std::string_view type) {
  spdlog::error("Could not {} component {} on entity {}: the entity does not exist", what, type,
                to_string(entity));
}
}  // namespace detail

void EntityCommands::despawn() {
  commands_->push([e = entity_](World& w) { w.despawn(e); });
}

void EntityCommands::despawn_recursive() {
  commands_->push([e = entity_](World& w) { ecs::despawn_recursive(w, e); });
}

EntityCommands& EntityCommands::despawn_descendants() {
  commands_->push([e = entity_](World& w) { ecs::despawn_descendants(w, e); });
  return *this;
}

EntityCommands& EntityCommands::add_child(Entity child) {
  commands_->push([parent = entity_, child](World& w) {
    // Either id may have died since queuing; the log names the child even when the parent is the
    // one gone.
    if (!w.alive(parent) || !w.alive(child)) return detail::log_gone("parent", child, "Parent");
    ecs::set_parent(w, child, parent);
  });
  return *this;
}

EntityCommands& EntityCommands::set_parent(Entity parent) {
  commands_->push([child = entity_, parent](World& w) {
    if (!w.alive(parent) || !w.alive(child)) return detail::log_gone("parent", child, "Parent");
    ecs::set_parent(w, child, parent);
  });
  return *this;
}

EntityCommands& EntityCommands::remove_children(std::vector<Entity> children) {
  commands_->push([parent = entity_, children = std::move(children)](World& w) {
    for (Entity child : children) {
      // Looked up at apply time, so a child that an earlier command moved to another parent stays
      // there.
      const Parent* p = w.try_get<Parent>(child);
      if (p != nullptr && p->entity == parent) ecs::remove_parent(w, child);
    }
  });
  return *this;
}

}  // namespace engine::ecs
