#pragma once
// What the game options and the zoom key do to the two cameras.
//
// Zoom (the V key while a game runs): a 2-D camera with an orthographic
// projection at scale exactly 1.0 zooms out to the game parameters'
// `camera_zoom_out_scale`; at any other scale it returns to 1.0. The scale is
// the whole state: nothing else remembers the zoom.
//
// Bloom options (on every entry into the main menu): both cameras render in
// high dynamic range exactly when bloom is enabled, with filmic tonemapping;
// with bloom off they lose HDR, tonemapping becomes none and the options'
// `bloom_intensity` drops to 0. The cameras' own bloom settings are untouched
// (the renderer blooms only HDR cameras). The lookup form insists on exactly
// one 2-D and one 3-D camera; otherwise it logs
// "Failed to get singleton 2d and 3d cameras to apply game opts" and changes
// nothing.

#include "engine/render/camera.hpp"

#include <span>

namespace zephyrion::camera {

float toggled_zoom_scale(float scale, float zoom_out_scale);

// Toggles the zoom of one camera; cameras without an orthographic projection
// are left alone.
void toggle_zoom(engine::render::Camera& camera, float zoom_out_scale);

void apply_bloom_options(bool bloom_enabled, float& bloom_intensity, engine::render::Camera& camera_2d,
                         engine::render::Camera& camera_3d);

// Returns whether the options were applied.
bool apply_bloom_options(bool bloom_enabled, float& bloom_intensity,
                         std::span<engine::render::Camera* const> cameras_2d,
                         std::span<engine::render::Camera* const> cameras_3d);

}  // namespace zephyrion::camera
