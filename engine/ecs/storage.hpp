// Typed component storage: a sparse set that keeps insertion order.
//
// Components of one type live in a dense array in the order they were inserted;
// a sparse array maps an entity index to its dense slot. Removal marks the slot
// dead (iteration skips it) and `compact()` later closes the gaps without
// reordering, so iteration order is stable: the order in which entities got
// this component. Each slot carries the change ticks used by `Added`/`Changed`.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ecs/entity.hpp"
#include "engine/ecs/type_info.hpp"

namespace engine::ecs {

using Tick = std::uint64_t;

struct ComponentTicks {
  Tick added = 0;
  Tick changed = 0;
};

class StorageBase {
 public:
  virtual ~StorageBase() = default;
  virtual bool remove(Entity entity) = 0;
  virtual bool contains(Entity entity) const = 0;
  virtual void compact() = 0;
  virtual std::string_view name() const = 0;
  // Moves the component from `from` to a storage in another world, used by tests
  // and tools only; not needed by the frame.
};

template <typename T>
class ComponentStorage final : public StorageBase {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  std::string_view name() const override { return type_name<T>(); }

  std::uint32_t slot_of(Entity entity) const noexcept {
    if (entity.index >= sparse_.size()) return kNone;
    std::uint32_t slot = sparse_[entity.index];
    if (slot == kNone || entities_[slot] != entity) return kNone;
    return slot;
  }

  bool contains(Entity entity) const override { return slot_of(entity) != kNone; }

  // Inserts or replaces. A replacement counts as a change, a first insert as an
  // addition and a change.
  T& insert(Entity entity, T value, Tick tick) {
    std::uint32_t slot = slot_of(entity);
    if (slot != kNone) {
      data_[slot] = std::move(value);
      ticks_[slot].changed = tick;
      return data_[slot];
    }
    if (entity.index >= sparse_.size()) sparse_.resize(entity.index + 1, kNone);
    sparse_[entity.index] = static_cast<std::uint32_t>(entities_.size());
    entities_.push_back(entity);
    data_.push_back(std::move(value));
    ticks_.push_back({tick, tick});
    ++live_;
    return data_.back();
  }

  bool remove(Entity entity) override {
    std::uint32_t slot = slot_of(entity);
    if (slot == kNone) return false;
    sparse_[entity.index] = kNone;
    entities_[slot] = Entity::null();
    --live_;
    return true;
  }

  // Closes the gaps left by removals, keeping the order of what remains.
  void compact() override {
    if (live_ == entities_.size()) return;
    std::uint32_t write = 0;
    for (std::uint32_t read = 0; read < entities_.size(); ++read) {
      if (entities_[read].is_null()) continue;
      if (write != read) {
        entities_[write] = entities_[read];
        data_[write] = std::move(data_[read]);
        ticks_[write] = ticks_[read];
      }
      sparse_[entities_[write].index] = write;
      ++write;
    }
    entities_.resize(write);
    data_.erase(data_.begin() + write, data_.end());
    ticks_.resize(write);
  }

  std::size_t size() const noexcept { return live_; }
  std::size_t slots() const noexcept { return entities_.size(); }
  Entity entity_at(std::uint32_t slot) const noexcept { return entities_[slot]; }
  // Dense entity slots in iteration order; removed slots hold the null entity.
  const std::vector<Entity>& dense_entities() const noexcept { return entities_; }
  T& at(std::uint32_t slot) noexcept { return data_[slot]; }
  const T& at(std::uint32_t slot) const noexcept { return data_[slot]; }
  ComponentTicks& ticks_at(std::uint32_t slot) noexcept { return ticks_[slot]; }
  const ComponentTicks& ticks_at(std::uint32_t slot) const noexcept { return ticks_[slot]; }

 private:
  std::vector<std::uint32_t> sparse_;
  std::vector<Entity> entities_;
  std::vector<T> data_;
  std::vector<ComponentTicks> ticks_;
  std::size_t live_ = 0;
};

}  // namespace engine::ecs
