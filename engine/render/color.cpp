/*
 * Converts single colour components between sRGB and linear; values at or below the cutoffs,
 * negatives included, take the straight segment, so pow gets a positive base.
 */
#include "engine/render/color.hpp"

#include <cmath>

namespace engine::render {

float srgb_to_linear(float c) {
  if (c <= 0.04045F) return c / 12.92F;
  return std::pow((c + 0.055F) / 1.055F, 2.4F);
}

float linear_to_srgb(float c) {
  if (c <= 0.0031308F) return c * 12.92F;
  return 1.055F * std::pow(c, 1.0F / 2.4F) - 0.055F;
}

Color Color::srgb(float r, float g, float b, float a) {
  return Color{srgb_to_linear(r), srgb_to_linear(g), srgb_to_linear(b), a};
}

}  // namespace engine::render
