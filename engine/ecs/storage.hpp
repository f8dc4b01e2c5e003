// Typed component storage: a sparse set that keeps insertion order.
//
// Components of one type live in a dense array in the order they were inserted;
// a sparse array maps an entity index to its dense slot. Removal marks the slot
// dead (iteration skips it) and `compact()` later closes the gaps without
// reordering, so iteration order is stable: the order in which entities got
// this component. The change ticks used by `Added`/`Changed` live in two
// columns of their own beside the components, slot for slot.
//
// Lining up: entities spawned with the same components sit at the same slot in
// each of those storages. A query checks that per block of `kBlock` slots (the
// same entities at the same slots as its driving storage) and walks such blocks
// as plain arrays. The answer is kept per storage until either storage's
// layout (which entity sits in which slot) changes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ecs/entity.hpp"
#include "engine/ecs/type_info.hpp"

namespace engine::ecs {

using Tick = std::uint64_t;

// A component's or resource's ticks, as a pair.
struct ComponentTicks {
  Tick added = 0;
  Tick changed = 0;
};

class StorageBase {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  // Slots per block in the lining-up check.
  static constexpr std::size_t kBlock = 128;

  StorageBase();
  StorageBase(const StorageBase&) = delete;
  StorageBase& operator=(const StorageBase&) = delete;
  virtual ~StorageBase() = default;

  virtual bool remove(Entity entity) = 0;
  // Closes the gaps left by removals, keeping the order of what remains.
  virtual void compact() = 0;
  virtual std::string_view name() const = 0;

  std::uint32_t slot_of(Entity entity) const noexcept {
    if (entity.index >= sparse_.size()) return kNone;
    const std::uint32_t slot = sparse_[entity.index];
    if (slot == kNone || entities_[slot] != entity) return kNone;
    return slot;
  }
  bool contains(Entity entity) const noexcept { return slot_of(entity) != kNone; }

  std::size_t size() const noexcept { return live_; }
  std::size_t slots() const noexcept { return entities_.size(); }
  Entity entity_at(std::uint32_t slot) const noexcept { return entities_[slot]; }
  // Dense entity slots in iteration order; removed slots hold the null entity.
  const std::vector<Entity>& dense_entities() const noexcept { return entities_; }

  // Bumped whenever an entity takes, leaves or changes slot.
  std::uint64_t layout_version() const noexcept { return version_; }
  // True when block `block` (slots block*kBlock onwards) holds exactly the
  // entities `driver` holds there, dead slots included.
  bool lined_up(const StorageBase& driver, std::size_t block) const;

 protected:
  std::uint32_t push_slot(Entity entity);
  // Marks the entity's slot dead; kNone when it had none.
  std::uint32_t kill_slot(Entity entity);
  // Moves the live slots to the front in order, calling move(from, to) for
  // each slot that moves; returns the new slot count.
  template <typename Move>
  std::uint32_t close_gaps(Move&& move) {
    std::uint32_t write = 0;
    for (std::uint32_t read = 0; read < entities_.size(); ++read) {
      if (entities_[read].is_null()) continue;
      if (write != read) {
        entities_[write] = entities_[read];
        move(read, write);
      }
      sparse_[entities_[write].index] = write;
      ++write;
    }
    entities_.resize(write);
    ++version_;
    return write;
  }

  std::vector<std::uint32_t> sparse_;
  std::vector<Entity> entities_;
  std::size_t live_ = 0;

 private:
  struct LineUp {
    std::uint64_t driver_id = 0;  // 0: unused
    std::uint64_t driver_version = 0;
    std::uint64_t version = 0;
    std::vector<std::uint64_t> bits;  // one per block
  };
  const LineUp& line_up(const StorageBase& driver) const;

  std::uint64_t id_;  // unique in the program, for the line-up cache
  std::uint64_t version_ = 0;
  mutable std::array<LineUp, 2> line_ups_;
  mutable std::uint32_t next_line_up_ = 0;
};

template <typename T>
class ComponentStorage final : public StorageBase {
 public:
  std::string_view name() const override { return type_name<T>(); }

  // Inserts or replaces. A replacement counts as a change, a first insert as an
  // addition and a change.
  T& insert(Entity entity, T value, Tick tick) {
    std::uint32_t slot = slot_of(entity);
    if (slot != kNone) {
      data_[slot] = std::move(value);
      changed_[slot] = tick;
      return data_[slot];
    }
    data_.push_back(std::move(value));
    added_.push_back(tick);
    changed_.push_back(tick);
    push_slot(entity);
    return data_.back();
  }

  bool remove(Entity entity) override { return kill_slot(entity) != kNone; }

  void compact() override {
    if (live_ == entities_.size()) return;
    const std::uint32_t n = close_gaps([this](std::uint32_t from, std::uint32_t to) {
      data_[to] = std::move(data_[from]);
      added_[to] = added_[from];
      changed_[to] = changed_[from];
    });
    data_.erase(data_.begin() + n, data_.end());
    added_.resize(n);
    changed_.resize(n);
  }

  T& at(std::uint32_t slot) noexcept { return data_[slot]; }
  const T& at(std::uint32_t slot) const noexcept { return data_[slot]; }
  T* data() noexcept { return data_.data(); }
  const T* data() const noexcept { return data_.data(); }

  Tick added_at(std::uint32_t slot) const noexcept { return added_[slot]; }
  Tick changed_at(std::uint32_t slot) const noexcept { return changed_[slot]; }
  ComponentTicks ticks_at(std::uint32_t slot) const noexcept { return {added_[slot], changed_[slot]}; }
  void mark_changed(std::uint32_t slot, Tick tick) noexcept { changed_[slot] = tick; }
  // The tick columns, slot for slot with the components.
  Tick* changed_ticks() noexcept { return changed_.data(); }
  const Tick* changed_ticks() const noexcept { return changed_.data(); }
  const Tick* added_ticks() const noexcept { return added_.data(); }

 private:
  std::vector<T> data_;
  std::vector<Tick> added_;
  std::vector<Tick> changed_;
};

}  // namespace engine::ecs
