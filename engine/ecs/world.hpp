// The world: entities, their components, and resources.
//
//   World world;
//   Entity ship = world.spawn(Position{0, 0}, Velocity{1, 0});
//   world.get_mut<Position>(ship).x += 1;        // marks Position changed
//   world.insert_resource(Score{0});
//   world.resource_mut<Score>().value += 10;
//
// Component access on a dead entity, a missing component through `get`, and a
// missing resource throw `EcsError` naming the type and the entity. `try_get`
// and `try_resource` return null instead. Despawning an entity that is already
// gone does nothing. Despawning keeps the hierarchy consistent (the entity leaves
// its parent's `Children`, its children lose their `Parent`); use
// `despawn_recursive` (hierarchy.hpp) to remove a whole subtree. When the
// world goes, components go first, then resources in reverse order of first
// insertion.
//
// The world carries the change tick: `increment_change_tick()` is called before
// each system run, and component writes record the current tick.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/ecs/entity.hpp"
#include "engine/ecs/error.hpp"
#include "engine/ecs/storage.hpp"
#include "engine/ecs/type_info.hpp"

namespace engine::ecs {

namespace detail {
// A small number per component type, the same in every world of the program.
std::uint32_t next_storage_index() noexcept;
template <typename C>
std::uint32_t storage_index() noexcept {
  static const std::uint32_t index = next_storage_index();
  return index;
}
}  // namespace detail

class World {
 public:
  World() = default;
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  World(World&&) = default;
  World& operator=(World&&) = default;
  ~World();

  // ---- entities ----
  Entity spawn_empty();
  template <typename... C>
  Entity spawn(C&&... components) {
    Entity e = spawn_empty();
    (insert(e, std::forward<C>(components)), ...);
    return e;
  }
  bool alive(Entity entity) const noexcept {
    return entity.index < generations_.size() && alive_[entity.index] &&
           generations_[entity.index] == entity.generation;
  }
  // Removes the entity and all its components; detaches it from its parent
  // and orphans its children. Returns false when it was already gone.
  bool despawn(Entity entity);
  std::size_t entity_count() const noexcept { return live_entities_; }
  // Every live entity in index order.
  std::vector<Entity> entities() const;
  // The entity table's length and the live entity at an index (null when the
  // index is free): a walk over every live entity without a copy.
  std::uint32_t entity_slots() const noexcept { return static_cast<std::uint32_t>(generations_.size()); }
  Entity entity_at_index(std::uint32_t index) const noexcept {
    return alive_[index] ? Entity{index, generations_[index]} : Entity::null();
  }

  // ---- components ----
  template <typename C>
  void insert(Entity entity, C&& component) {
    using T = std::decay_t<C>;
    require_alive(entity, type_name<T>());
    storage<T>().insert(entity, std::forward<C>(component), change_tick_);
  }
  template <typename C>
  bool remove(Entity entity) {
    auto* s = find_storage<C>();
    return s != nullptr && s->remove(entity);
  }
  template <typename C>
  bool has(Entity entity) const {
    auto* s = find_storage<C>();
    return s != nullptr && s->contains(entity);
  }
  template <typename C>
  const C* try_get(Entity entity) const {
    auto* s = find_storage<C>();
    if (s == nullptr) return nullptr;
    auto slot = s->slot_of(entity);
    return slot == ComponentStorage<C>::kNone ? nullptr : &s->at(slot);
  }
  // Mutable access marks the component changed.
  template <typename C>
  C* try_get_mut(Entity entity) {
    auto* s = find_storage<C>();
    if (s == nullptr) return nullptr;
    auto slot = s->slot_of(entity);
    if (slot == ComponentStorage<C>::kNone) return nullptr;
    s->mark_changed(slot, change_tick_);
    return &s->at(slot);
  }
  template <typename C>
  const C& get(Entity entity) const {
    if (const C* c = try_get<C>(entity)) return *c;
    missing_component(entity, type_name<C>());
  }
  template <typename C>
  C& get_mut(Entity entity) {
    if (C* c = try_get_mut<C>(entity)) return *c;
    missing_component(entity, type_name<C>());
  }
  template <typename C>
  ComponentStorage<C>& storage() {
    const std::uint32_t index = detail::storage_index<C>();
    if (index >= storages_.size()) storages_.resize(index + 1);
    auto& slot = storages_[index];
    if (!slot) {
      slot = std::make_unique<ComponentStorage<C>>();
      live_storages_.push_back(slot.get());
    }
    return static_cast<ComponentStorage<C>&>(*slot);
  }
  // Null when no entity ever had a C. An array look-up: cheap enough per entity.
  template <typename C>
  ComponentStorage<C>* find_storage() const {
    const std::uint32_t index = detail::storage_index<C>();
    return index < storages_.size() ? static_cast<ComponentStorage<C>*>(storages_[index].get()) : nullptr;
  }
  // Closes gaps left by removals in every storage. Called between systems.
  void compact();

  // ---- resources ----
  template <typename R>
  R& insert_resource(R resource) {
    auto& slot = resources_[type_id<R>()];
    if (!slot) resource_order_.push_back(type_id<R>());
    slot = std::make_unique<ResourceBox<R>>(std::move(resource), change_tick_);
    return static_cast<ResourceBox<R>&>(*slot).value;
  }
  // Inserts a default-constructed resource unless one exists.
  template <typename R>
  R& init_resource() {
    if (R* r = try_resource_mut<R>()) return *r;
    return insert_resource(R{});
  }
  template <typename R>
  bool has_resource() const {
    return resources_.contains(type_id<R>());
  }
  template <typename R>
  bool remove_resource() {
    return resources_.erase(type_id<R>()) > 0;
  }
  template <typename R>
  const R* try_resource() const {
    auto it = resources_.find(type_id<R>());
    return it == resources_.end() ? nullptr : &static_cast<ResourceBox<R>&>(*it->second).value;
  }
  template <typename R>
  R* try_resource_mut() {
    auto it = resources_.find(type_id<R>());
    if (it == resources_.end()) return nullptr;
    auto& box = static_cast<ResourceBox<R>&>(*it->second);
    box.ticks.changed = change_tick_;
    return &box.value;
  }
  template <typename R>
  const R& resource() const {
    if (const R* r = try_resource<R>()) return *r;
    missing_resource(type_name<R>());
  }
  template <typename R>
  R& resource_mut() {
    if (R* r = try_resource_mut<R>()) return *r;
    missing_resource(type_name<R>());
  }
  template <typename R>
  const ComponentTicks* resource_ticks() const {
    auto it = resources_.find(type_id<R>());
    return it == resources_.end() ? nullptr : &it->second->ticks;
  }

  // ---- change ticks ----
  Tick change_tick() const noexcept { return change_tick_; }
  // Returns the tick for the system about to run; later writes made outside
  // that system get a newer tick.
  Tick increment_change_tick() noexcept { return change_tick_++; }

  [[noreturn]] void missing_component(Entity entity, std::string_view type) const;
  [[noreturn]] static void missing_resource(std::string_view type);

 private:
  struct ResourceBase {
    explicit ResourceBase(Tick tick) : ticks{tick, tick} {}
    virtual ~ResourceBase() = default;
    ComponentTicks ticks;
  };
  template <typename R>
  struct ResourceBox final : ResourceBase {
    ResourceBox(R v, Tick tick) : ResourceBase(tick), value(std::move(v)) {}
    R value;
  };

  void require_alive(Entity entity, std::string_view type) const;

  std::vector<std::uint32_t> generations_;
  std::vector<bool> alive_;
  std::vector<std::uint32_t> free_;
  std::size_t live_entities_ = 0;
  // Component storages by storage_index<C>() (null where this world has none),
  // and the ones that exist, for the passes over all of them.
  std::vector<std::unique_ptr<StorageBase>> storages_;
  std::vector<StorageBase*> live_storages_;
  std::unordered_map<TypeId, std::unique_ptr<ResourceBase>> resources_;
  // Insertion order: resources are dropped in reverse, so one made from
  // another (a renderer from a window's context) goes first.
  std::vector<TypeId> resource_order_;
  Tick change_tick_ = 1;
};

}  // namespace engine::ecs
