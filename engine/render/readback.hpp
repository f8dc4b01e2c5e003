#pragma once
// Reading back what was drawn (for tests and screenshots).
//
// `read_framebuffer_rgba8(size)` reads the current context's default
// framebuffer (size.x by size.y pixels from its lower-left corner) into an
// RGBA8 image with rows from the top, as the screen shows it. Needs the GL
// context current; a non-positive size gives an empty image.

#include <glm/vec2.hpp>

#include "engine/render/image.hpp"

namespace engine::render {

ImageData read_framebuffer_rgba8(glm::ivec2 size);

}  // namespace engine::render
