#pragma once
// Internal: GLSL 3.30 sources of the renderer's programs.
//
// Choices that stay the same for a whole draw (a material's unlit flag and
// textures, a camera's tonemapping) are compile-time switches (#if on the
// macros each source names), not uniforms: a software rasteriser runs both
// sides of a branch, so every switch turned into a uniform costs every pixel.

#include <initializer_list>
#include <string>
#include <utility>

namespace engine::render::detail {

extern const char* const kQuadVertex;      // sprites, text, UI
extern const char* const kQuadFragment;
extern const char* const kMeshVertex;      // 3-D meshes
extern const char* const kMeshFragment;    // UNLIT, BASE_TEXTURE, MR_TEXTURE, ALPHA_MODE (0 opaque, 1 mask, 2 blend)
extern const char* const kFullscreenVertex;
extern const char* const kBloomDownsampleFragment;  // FIRST (the pass from the image: threshold, Karis average), LAYERS
extern const char* const kBloomTentFragment;        // LAYERS
extern const char* const kBloomUpsampleFragment;    // LAYERS
std::string tonemap_fragment();            // includes tonemap_glsl(); LAYERS, TONEMAP, DITHER, BLOOM (and ...2)
extern const char* const kPresentFragment;  // for windows a copy cannot reach

// `source` with "#define NAME value" lines after its #version line.
std::string with_defines(const std::string& source, std::initializer_list<std::pair<const char*, int>> defines);

inline constexpr int kMaxPointLights = 16;

}  // namespace engine::render::detail
