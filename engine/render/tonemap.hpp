#pragma once
// Tonemapping: how a camera maps its linear (possibly HDR) colours to the 0..1
// range of the screen.
//
// `None` clamps each channel to [0, 1]. `Filmic` applies the fitted ACES curve
// published by Krzysztof Narkowicz ("ACES Filmic Tone Mapping Curve", 2016):
//     f(x) = x (2.51 x + 0.03) / (x (2.43 x + 0.59) + 0.14), clamped to [0, 1],
// per channel, with no extra exposure. The GPU shader uses the same constants
// (`tonemap_glsl`), and `tonemap` here is the reference for tests.
// Negative and NaN inputs give 0; +inf gives 1.

#include <glm/vec3.hpp>

namespace engine::render {

enum class Tonemapping { None, Filmic };

// The filmic curve for one channel.
float filmic_curve(float x);

// Applies `mode` to a linear colour; the result lies in [0, 1].
glm::vec3 tonemap(Tonemapping mode, glm::vec3 linear);

// GLSL source defining `vec3 zr_tonemap(vec3 c, int mode)` with mode 0 = None, 1 = Filmic.
const char* tonemap_glsl();

}  // namespace engine::render
