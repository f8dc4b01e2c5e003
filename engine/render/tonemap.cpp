/*
 * Maps linear colour to 0..1 per channel, once in C++ and once as GLSL text whose curve repeats kA
 * to kE as literals, so change both together.
 */
#include "engine/render/tonemap.hpp"

#include <algorithm>
#include <cmath>

namespace engine::render {
namespace {

// Narkowicz's fit of the ACES reference rendering transform.
constexpr float kA = 2.51F;
constexpr float kB = 0.03F;
constexpr float kC = 2.43F;
constexpr float kD = 0.59F;
constexpr float kE = 0.14F;

float clamp01(float x) {
  if (!(x > 0.0F)) return 0.0F;  // NaN and negatives
  return std::min(x, 1.0F);
}

}  // namespace

float filmic_curve(float x) {
  if (!(x > 0.0F)) return 0.0F;
  // The quotient below would be inf/inf, a NaN that clamp01 turns into 0, so infinite brightness
  // would come out black.
  if (std::isinf(x)) return 1.0F;
  return clamp01((x * (kA * x + kB)) / (x * (kC * x + kD) + kE));
}

glm::vec3 tonemap(Tonemapping mode, glm::vec3 c) {
  if (mode == Tonemapping::Filmic) return {filmic_curve(c.r), filmic_curve(c.g), filmic_curve(c.b)};
  return {clamp01(c.r), clamp01(c.g), clamp01(c.b)};
}

const char* tonemap_glsl() {
  // The cap at 60000 keeps an infinite channel from becoming inf/inf.
  return R"GLSL(
vec3 zr_tonemap(vec3 c, int mode) {
  c = max(c, vec3(0.0));
  if (mode == 1) {
    c = min(c, vec3(60000.0));
    c = (c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14);
  }
  return clamp(c, 0.0, 1.0);
}
)GLSL";
}

}  // namespace engine::render
