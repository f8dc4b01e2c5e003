#pragma once
// Internal: serial numbers for GPU resources that never change once made
// (meshes, textures). Each one made in this process takes a number no other
// takes, so a number seen in an earlier frame still names the same data.

#include <atomic>
#include <cstdint>

namespace engine::render::detail {

inline std::uint64_t next_serial() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine::render::detail
