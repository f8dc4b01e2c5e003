// The random source: one generator per thread, seeded from the operating
// system, with a seed hook for tests.
//
//   auto& rng = engine::random::thread_rng();
//   float x = engine::random::range_inclusive(rng, -1.0f, 1.0f);
//
// Ranges: `range` is half-open [low, high), `range_inclusive` closed
// [low, high]. Both return `low` when low == high and refuse low > high
// (std::invalid_argument): the standard distributions are undefined then.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine::random {

using Rng = std::mt19937_64;

// This thread's generator.
Rng& thread_rng();
// Reseeds this thread's generator (tests, replays).
void seed_thread_rng(std::uint64_t seed);

template <typename T>
void check_range(T low, T high) {
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(low) || !std::isfinite(high)) {
      throw std::invalid_argument("random range bounds must be finite");
    }
  }
  if (low > high) {
    throw std::invalid_argument("random range is empty: low " + std::to_string(low) + " > high " +
                                std::to_string(high));
  }
}

// [low, high) for floats, [low, high) for integers.
template <typename T>
T range(Rng& rng, T low, T high) {
  check_range(low, high);
  if (low == high) return low;
  if constexpr (std::is_floating_point_v<T>) {
    T v = std::uniform_real_distribution<T>(low, high)(rng);
    return v >= high ? low : v;
  } else {
    return std::uniform_int_distribution<T>(low, high - 1)(rng);
  }
}

// [low, high], both bounds possible.
template <typename T>
T range_inclusive(Rng& rng, T low, T high) {
  check_range(low, high);
  if (low == high) return low;
  if constexpr (std::is_floating_point_v<T>) {
    // Draw on the closed interval by mapping 53 random bits onto [0, 1].
    const double u = static_cast<double>(rng() >> 11) / static_cast<double>((std::uint64_t{1} << 53) - 1);
    T v = static_cast<T>(low + (high - low) * u);
    return v > high ? high : (v < low ? low : v);
  } else {
    return std::uniform_int_distribution<T>(low, high)(rng);
  }
}

// A uniformly random 64-bit value.
inline std::uint64_t next_u64(Rng& rng) { return rng(); }
// A uniformly random value in [0, 1) with 24 bits of precision.
inline float next_f32(Rng& rng) { return static_cast<float>(rng() >> 40) * (1.0f / 16777216.0f); }
// A uniformly random value in [0, 1) with 53 bits of precision.
inline double next_f64(Rng& rng) { return static_cast<double>(rng() >> 11) * (1.0 / 9007199254740992.0); }

}  // namespace engine::random
