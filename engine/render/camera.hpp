#pragma once
// Cameras: what one view of the frame draws and how it is post-processed.
//
// A frame holds a list of cameras; the renderer draws them in ascending
// `order` (ties keep list order). A `Scene3d` camera draws the frame's 3-D
// meshes through a perspective (or orthographic) projection; a `Scene2d` camera
// draws the frame's sprites and world-space text, sorted by z. Each camera
// renders into its own HDR image, optionally blooms it (only when `hdr` is on),
// tonemaps it, optionally dithers it (`deband_dither`) and composites it over
// what earlier cameras left: a camera that clears covers them, one that does
// not clear (`ClearMode::None`) lets them show wherever it drew nothing.
//
// `make_2d` / `make_3d` give the defaults of the two camera kinds:
// 2-D: orthographic, near -1000, far 1000, scale 1 (one world unit per
// logical pixel, the camera's position at the centre of the view), no
// tonemapping, no dither. 3-D: perspective, vertical field of view pi/4,
// near 0.1, far 1000, filmic tonemapping, dither on. Both: order 0, no HDR,
// no bloom, clear with the frame's clear colour.
//
// `world` is the camera's own transform (see Transform: rotations unnormalised);
// the view matrix is its inverse. A singular transform gives the identity view.

#include <optional>
#include <variant>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/render/bloom.hpp"
#include "engine/render/color.hpp"
#include "engine/render/tonemap.hpp"

namespace engine::render {

enum class CameraKind { Scene3d, Scene2d };

struct Orthographic {
  float near = -1000.0F;
  float far = 1000.0F;
  // World units per logical pixel: 1 shows one unit per pixel, 3 shows three times as much.
  float scale = 1.0F;
};

struct Perspective {
  float fov_y = 0.78539816339F;  // radians
  float near = 0.1F;
  float far = 1000.0F;
};

using Projection = std::variant<Orthographic, Perspective>;

enum class ClearMode { Default, Custom, None };

struct ClearColorConfig {
  ClearMode mode = ClearMode::Default;
  Color color = kBlack;  // used with ClearMode::Custom
};

struct Camera {
  CameraKind kind = CameraKind::Scene3d;
  int order = 0;
  bool active = true;
  bool hdr = false;
  Tonemapping tonemapping = Tonemapping::None;
  bool deband_dither = false;
  std::optional<BloomSettings> bloom;
  ClearColorConfig clear;
  Projection projection = Perspective{};
  glm::mat4 world{1.0F};

  static Camera make_2d();
  static Camera make_3d();

  // Projection for a view of `viewport` logical pixels.
  glm::mat4 projection_matrix(glm::vec2 viewport) const;
  glm::mat4 view_matrix() const;
};

}  // namespace engine::render
