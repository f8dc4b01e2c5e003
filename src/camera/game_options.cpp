/*
 * Applies the zoom key and the bloom option by writing into camera structs the caller owns. The
 * span form checks its input, then passes the two cameras to the direct form.
 */
#include "src/camera/game_options.hpp"

#include <spdlog/spdlog.h>

namespace zephyrion::camera {

namespace render = engine::render;

// The exact comparison works because zooming back writes the literal 1.0: with a zoom-out scale of
// 2.0, 1.0 becomes 2.0, then 1.0 again.
float toggled_zoom_scale(float scale, float zoom_out_scale) { return scale == 1.0f ? zoom_out_scale : 1.0f; }

void toggle_zoom(render::Camera& camera, float zoom_out_scale) {
  if (auto* ortho = std::get_if<render::Orthographic>(&camera.projection)) {
    ortho->scale = toggled_zoom_scale(ortho->scale, zoom_out_scale);
  }
}

void apply_bloom_options(bool bloom_enabled, float& bloom_intensity, render::Camera& camera_2d,
                         render::Camera& camera_3d) {
  const auto tonemapping = bloom_enabled ? render::Tonemapping::Filmic : render::Tonemapping::None;
  for (render::Camera* camera : {&camera_2d, &camera_3d}) {
    camera->hdr = bloom_enabled;
    camera->tonemapping = tonemapping;
  }
  // Enabling bloom does not bring back an intensity that was zeroed here.
  if (!bloom_enabled) bloom_intensity = 0.0f;
}

bool apply_bloom_options(bool bloom_enabled, float& bloom_intensity, std::span<render::Camera* const> cameras_2d,
                         std::span<render::Camera* const> cameras_3d) {
  // Checked first because front() on an empty span is undefined.
  if (cameras_2d.size() != 1 || cameras_3d.size() != 1) {
    spdlog::error("Failed to get singleton 2d and 3d cameras to apply game opts");
    return false;
  }
  apply_bloom_options(bloom_enabled, bloom_intensity, *cameras_2d.front(), *cameras_3d.front());
  return true;
}

}  // namespace zephyrion::camera
