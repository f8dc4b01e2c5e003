/*
 * Each thread's generator is built before its first use there, so reseeding one thread leaves the
 * other threads' sequences unchanged.
 */
#include "engine/random/random.hpp"

namespace engine::random {

namespace {
Rng make_seeded() {
  std::random_device device;
  std::seed_seq seq{device(), device(), device(), device()};
  return Rng(seq);
}
thread_local Rng generator = make_seeded();
}  // namespace

Rng& thread_rng() { return generator; }
void seed_thread_rng(std::uint64_t seed) { generator.seed(seed); }

}  // namespace engine::random
