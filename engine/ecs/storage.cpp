/*
 * Keeps the entity-to-slot bookkeeping shared by the typed storages and caches which slot blocks
 * match another storage. Adding or killing a slot bumps the layout version, which makes cached
 * answers stale; they are recomputed on the next query.
 */
#include "engine/ecs/storage.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace engine::ecs {

namespace {
// Ids start at 1 because 0 marks an unused cache entry.
std::uint64_t next_storage_id() noexcept {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

StorageBase::StorageBase() : id_(next_storage_id()) {}

// The entity must not hold a slot yet; insert checks this first.
std::uint32_t StorageBase::push_slot(Entity entity) {
  if (entity.index >= sparse_.size()) sparse_.resize(entity.index + 1, kNone);
  const auto slot = static_cast<std::uint32_t>(entities_.size());
  sparse_[entity.index] = slot;
  entities_.push_back(entity);
  ++live_;
  ++version_;
  return slot;
}

std::uint32_t StorageBase::kill_slot(Entity entity) {
  const std::uint32_t slot = slot_of(entity);
  if (slot == kNone) return kNone;
  sparse_[entity.index] = kNone;
  // The dead slot stays in place, so later entities keep their slots until compaction.
  entities_[slot] = Entity::null();
  --live_;
  ++version_;
  return slot;
}

const StorageBase::LineUp& StorageBase::line_up(const StorageBase& driver) const {
  for (const LineUp& l : line_ups_) {
    if (l.driver_id == driver.id_ && l.driver_version == driver.version_ && l.version == version_) return l;
  }
  // Reuse the entry already kept for this driver, else the older one.
  LineUp* slot = nullptr;
  for (LineUp& l : line_ups_) {
    if (l.driver_id == driver.id_) slot = &l;
  }
  if (slot == nullptr) {
    slot = &line_ups_[next_line_up_];
    next_line_up_ = (next_line_up_ + 1) % line_ups_.size();
  }
  slot->driver_id = driver.id_;
  slot->driver_version = driver.version_;
  slot->version = version_;
  const std::size_t n = driver.entities_.size();
  // For 300 driver slots this gives 3 blocks, the last covering slots 256 to 299, and one 64-bit
  // word.
  const std::size_t blocks = (n + kBlock - 1) / kBlock;
  slot->bits.assign((blocks + 63) / 64, 0);
  for (std::size_t b = 0; b < blocks; ++b) {
    const std::size_t begin = b * kBlock;
    const std::size_t end = std::min(n, begin + kBlock);
    // Later blocks reach even further, so their bits stay 0 too.
    if (end > entities_.size()) break;
    if (std::memcmp(entities_.data() + begin, driver.entities_.data() + begin, (end - begin) * sizeof(Entity)) == 0) {
      slot->bits[b / 64] |= std::uint64_t{1} << (b % 64);
    }
  }
  return *slot;
}

bool StorageBase::lined_up(const StorageBase& driver, std::size_t block) const {
  if (&driver == this) return true;
  const LineUp& l = line_up(driver);
  const std::size_t word = block / 64;
  // A block past the driver's last word counts as not lined up.
  return word < l.bits.size() && (l.bits[word] >> (block % 64) & 1u) != 0;
}

}  // namespace engine::ecs
