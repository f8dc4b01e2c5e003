// Rng: a small deterministic random source for the procedural art and sound.
//
// The standard library's distributions differ between implementations, so the
// asset generator uses its own: a SplitMix64 stream and plain arithmetic on it.
// The same seed gives the same sequence everywhere.
#pragma once

#include <cstdint>

namespace assetgen {

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  float unit() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }
  // Uniform in [lo, hi).
  float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
  // Uniform integer in [0, n); n must be positive.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t state_;
};

// A seed made from a text, so that every asset has its own stable stream.
inline std::uint64_t seed_of(const char* text) {
  std::uint64_t h = 1469598103934665603ull;
  for (const char* p = text; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
  return h;
}

}  // namespace assetgen
