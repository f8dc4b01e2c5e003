// Tileable value noise for the procedural textures (space backdrops, planets).
// fbm(u, v, seed) takes coordinates in [0, 1) and wraps at 1 on both axes, so
// a texture made from it tiles without a seam. Deterministic, no state.
#pragma once

#include <cmath>
#include <cstdint>

namespace assetgen {

inline float hash01(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Smooth value noise on a grid of `period` cells that wraps.
inline float value_noise(float x, float y, int period, int seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto at = [&](int ix, int iy) {
    return hash01(((ix % period) + period) % period, ((iy % period) + period) % period, seed);
  };
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

// Octaves of value noise (four by default), in [0, 1]. Each octave halves the
// cell size; more octaves add finer detail for larger textures.
inline float fbm(float u, float v, int seed, int base_period = 4, int octaves = 4) {
  float sum = 0, amp = 0.5f, norm = 0;
  int period = base_period;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * value_noise(u * static_cast<float>(period), v * static_cast<float>(period), period, seed + o);
    norm += amp;
    amp *= 0.5f;
    period *= 2;
  }
  return sum / norm;
}

}  // namespace assetgen
