// Game parameters: the global tunables (camera height and zoom, projectile
// and speed limits, spawn distance, sprite scale, stop threshold, scan range,
// player count), read from a built-in text when GamePlugin is built and kept
// as a read-only resource for the program's life.
#pragma once

#include <cstdint>
#include <string_view>
#include <tuple>

#include "engine/ron/binding.hpp"

namespace zephyrion_interface::game {

struct GameParametersResource {
  float camera_z = 0.0f;                      // z at which the 2-D and 3-D cameras are spawned
  float camera_zoom_out_scale = 0.0f;         // 2-D projection scale while zoomed out
  std::uint16_t max_player_projectiles = 0;   // spread layout of a volley
  float max_speed = 0.0f;                     // speed limit of spawned projectiles
  float player_spawn_distance = 0.0f;         // horizontal distance of the players from the centre
  float sprite_scale = 0.0f;                  // scale of sprites, colliders and effects
  float stop_threshold = 0.0f;                // speed below which a decelerating mover stops
  float scan_range = 0.0f;                    // range of the mob scanner
  std::uint8_t max_players = 0;               // players that can join (the text says 1 to 4; not enforced)

  friend bool operator==(const GameParametersResource&, const GameParametersResource&) = default;
};

}  // namespace zephyrion_interface::game

template <>
struct engine::ron::Record<zephyrion_interface::game::GameParametersResource> {
  using T = zephyrion_interface::game::GameParametersResource;
  static constexpr std::string_view name = "GameParametersResource";
  static constexpr auto fields = std::tuple{
      field("camera_z", &T::camera_z),
      field("camera_zoom_out_scale", &T::camera_zoom_out_scale),
      field("max_player_projectiles", &T::max_player_projectiles),
      field("max_speed", &T::max_speed),
      field("player_spawn_distance", &T::player_spawn_distance),
      field("sprite_scale", &T::sprite_scale),
      field("stop_threshold", &T::stop_threshold),
      field("scan_range", &T::scan_range),
      field("max_players", &T::max_players),
  };
};
