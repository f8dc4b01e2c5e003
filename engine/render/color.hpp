#pragma once
// Colours for the renderer.
//
// `Color` holds linear RGBA floats; every colour the renderer receives (tints,
// material base colours, light colours, clear colours, UI colours) is linear.
// Colours written as non-linear sRGB components (as designers write them) are
// converted with `Color::srgb`, which extends the sRGB curve past 1.0 so that
// "brighter than white" colours stay brighter than white and glow through bloom.
// Alpha is never converted. No function here fails; NaN stays NaN.

#include <glm/vec4.hpp>

namespace engine::render {

// One sRGB component to linear (piecewise sRGB curve; values above 1 continue the power segment).
float srgb_to_linear(float c);
// One linear component to sRGB (inverse of srgb_to_linear).
float linear_to_srgb(float c);

struct Color {
  float r = 1.0F;
  float g = 1.0F;
  float b = 1.0F;
  float a = 1.0F;

  // Linear components, used as given.
  static constexpr Color linear(float r, float g, float b, float a = 1.0F) { return Color{r, g, b, a}; }
  // Non-linear sRGB components; red, green and blue are converted to linear, alpha kept.
  static Color srgb(float r, float g, float b, float a = 1.0F);

  glm::vec4 vec() const { return {r, g, b, a}; }
  bool operator==(const Color&) const = default;
};

inline constexpr Color kWhite = Color::linear(1.0F, 1.0F, 1.0F, 1.0F);
inline constexpr Color kBlack = Color::linear(0.0F, 0.0F, 0.0F, 1.0F);
inline constexpr Color kTransparent = Color::linear(0.0F, 0.0F, 0.0F, 0.0F);

}  // namespace engine::render
