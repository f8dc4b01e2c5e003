#pragma once
// Internal: GLSL 3.30 sources of the renderer's programs.

#include <string>

namespace engine::render::detail {

extern const char* const kQuadVertex;      // sprites, text, UI
extern const char* const kQuadFragment;
extern const char* const kMeshVertex;      // 3-D meshes
extern const char* const kMeshFragment;
extern const char* const kFullscreenVertex;
extern const char* const kBloomDownsampleFragment;
extern const char* const kBloomUpsampleFragment;
std::string tonemap_fragment();            // includes tonemap_glsl()
extern const char* const kPresentFragment;

inline constexpr int kMaxPointLights = 16;

}  // namespace engine::render::detail
