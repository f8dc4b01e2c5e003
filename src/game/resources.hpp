#pragma once
// Game parameters: the global tunables read from a built-in text when
// GamePlugin is built, then a read-only resource for the program's life.
//
//   auto params = parse_game_parameters(game_parameters_text);   // Expected<GameParametersResource, std::string>
//
// The text is the record written without its name; the name
// `GameParametersResource` may stand before it, no other. Keys come in any
// order; keys that name no field ("max_spread_arc", "projectile_gap" in the
// built-in text) are skipped with their values. Float fields take whole numbers
// too (50 reads as 50.0); the unsigned fields take whole numbers within their
// width only. Every field is required, each exactly once; only blanks and
// comments may follow. A failure is "Failed to parse GameParametersResource from
// 'game_parameters.ron': <line>:<column>: <what>".

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/ron/binding.hpp"
#include "engine/ron/expected.hpp"

namespace zephyrion::game {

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

// The built-in text, byte for byte (288 bytes, no final line break).
inline constexpr std::string_view game_parameters_text =
    "(\n"
    "\tcamera_z: 50,\n"
    "\tcamera_zoom_out_scale: 3.0,\n"
    "\tmax_player_projectiles: 10,\n"
    "\tmax_speed: 10000,\n"
    "\tmax_spread_arc: 1.570796,\n"
    "\tplayer_spawn_distance: 200.0,\n"
    "\tprojectile_gap: 3.141592,\n"
    "\tscan_range: 100.0,\n"
    "\tsprite_scale: 3.0,\n"
    "\tstop_threshold: 0.1,\n"
    "\tmax_players: 2, // should be between 1 and 4\n"
    ")";

inline constexpr std::string_view game_parameters_file = "game_parameters.ron";

engine::ron::Expected<GameParametersResource, std::string> parse_game_parameters(std::string_view text);

}  // namespace zephyrion::game

template <>
struct engine::ron::Record<zephyrion::game::GameParametersResource> {
  using T = zephyrion::game::GameParametersResource;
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
