/*
 * Manages entity slots, world teardown, fatal errors and the parent/child tree. An entity is an
 * index plus a generation, and a handle counts as alive only while its generation matches the
 * slot's. Tree links are stored twice, as Parent on the child and Children on the parent, so
 * linking and unlinking edit both sides together. Failed checks end in fail, which logs and then
 * throws.
 */
#include "engine/ecs/world.hpp"

#include <algorithm>
#include <atomic>

#include <spdlog/spdlog.h>

#include "engine/ecs/hierarchy.hpp"

namespace engine::ecs {

void fail(const std::string& message) {
  spdlog::error("{}", message);
  throw EcsError(message);
}

std::string to_string(Entity entity) {
  if (entity.is_null()) return "null";
  return std::to_string(entity.index) + "v" + std::to_string(entity.generation);
}

std::uint32_t detail::next_storage_index() noexcept {
  // Relaxed order is enough: callers need only distinct numbers, and no other data is published
  // through the counter.
  static std::atomic<std::uint32_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

World::~World() {
  // live_storages_ holds raw pointers into storages_, so it is emptied first. The reverse walk
  // below erases by key, so an entry whose resource was already removed does nothing.
  live_storages_.clear();
  storages_.clear();
  for (auto it = resource_order_.rbegin(); it != resource_order_.rend(); ++it) resources_.erase(*it);
  resources_.clear();
}

Entity World::spawn_empty() {
  std::uint32_t index;
  if (!free_.empty()) {
    // The most recently freed index is reused first. Its generation was raised at despawn, so 3v0
    // comes back as 3v1.
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(generations_.size());
    generations_.push_back(0);
    alive_.push_back(false);
  }
  alive_[index] = true;
  ++live_entities_;
  return Entity{index, generations_[index]};
}

bool World::despawn(Entity entity) {
  if (!alive(entity)) return false;
  // Links are followed before the sweep over the storages, which drops this entity's own Parent
  // and Children.
  if (const Parent* parent = try_get<Parent>(entity)) {
    if (Children* siblings = try_get_mut<Children>(parent->entity)) {
      std::erase(siblings->entities, entity);
    }
  }
  if (const Children* children = try_get<Children>(entity)) {
    for (Entity child : children->entities) remove<Parent>(child);
  }
  for (StorageBase* storage : live_storages_) storage->remove(entity);
  alive_[entity.index] = false;
  ++generations_[entity.index];
  free_.push_back(entity.index);
  --live_entities_;
  return true;
}

std::vector<Entity> World::entities() const {
  std::vector<Entity> out;
  out.reserve(live_entities_);
  for (std::uint32_t i = 0; i < generations_.size(); ++i) {
    if (alive_[i]) out.push_back({i, generations_[i]});
  }
  return out;
}

void World::compact() {
  for (StorageBase* storage : live_storages_) storage->compact();
}

void World::require_alive(Entity entity, std::string_view type) const {
  if (!alive(entity)) {
    fail("Cannot insert component " + std::string(type) + " into entity " + to_string(entity) +
         ": the entity does not exist");
  }
}

void World::missing_component(Entity entity, std::string_view type) const {
  if (!alive(entity)) {
    fail("Cannot access component " + std::string(type) + " of entity " + to_string(entity) +
         ": the entity does not exist");
  }
  fail("Entity " + to_string(entity) + " has no component " + std::string(type));
}

void World::missing_resource(std::string_view type) {
  fail("Resource requested does not exist: " + std::string(type) +
       " (was it inserted or initialised by its plugin?)");
}

// ---- hierarchy ----

void remove_parent(World& world, Entity child) {
  const Parent* parent = world.try_get<Parent>(child);
  if (parent == nullptr) return;
  if (Children* siblings = world.try_get_mut<Children>(parent->entity)) {
    std::erase(siblings->entities, child);
  }
  world.remove<Parent>(child);
}

void set_parent(World& world, Entity child, Entity parent) {
  if (!world.alive(child) || !world.alive(parent)) {
    fail("Cannot make " + to_string(child) + " a child of " + to_string(parent) +
         ": an entity does not exist");
  }
  if (child == parent) fail("Cannot make entity " + to_string(child) + " its own parent");
  // Walks up from the new parent before anything changes, so a refused call leaves the tree as it
  // was. With A over B over C, putting A under C visits B, then A, and fails.
  for (const Parent* up = world.try_get<Parent>(parent); up != nullptr;
       up = world.try_get<Parent>(up->entity)) {
    if (up->entity == child) {
      fail("Cannot make " + to_string(child) + " a child of its own descendant " + to_string(parent));
    }
  }
  // Detaching first keeps the child in one list only; setting the same parent again moves it to
  // the end.
  remove_parent(world, child);
  world.insert(child, Parent{parent});
  if (Children* children = world.try_get_mut<Children>(parent)) {
    children->entities.push_back(child);
  } else {
    world.insert(parent, Children{{child}});
  }
}

std::vector<Entity> descendants(const World& world, Entity root) {
  std::vector<Entity> out;
  std::vector<Entity> stack;
  if (const Children* c = world.try_get<Children>(root)) {
    // Pushed in reverse so the first child is popped first: a root with children a and b, and c
    // under a, yields a, c, b.
    stack.assign(c->entities.rbegin(), c->entities.rend());
  }
  while (!stack.empty()) {
    Entity e = stack.back();
    stack.pop_back();
    out.push_back(e);
    if (const Children* c = world.try_get<Children>(e)) {
      stack.insert(stack.end(), c->entities.rbegin(), c->entities.rend());
    }
  }
  return out;
}

void despawn_descendants(World& world, Entity root) {
  // The list is a copy, so despawn can edit Children during the loop. Walking it backwards removes
  // each child before its parent.
  auto all = descendants(world, root);
  for (auto it = all.rbegin(); it != all.rend(); ++it) world.despawn(*it);
}

bool despawn_recursive(World& world, Entity root) {
  if (!world.alive(root)) return false;
  despawn_descendants(world, root);
  world.despawn(root);
  return true;
}

}  // namespace engine::ecs
