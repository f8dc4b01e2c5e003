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
#include "zephyrion_interface/src/game_parameters.hpp"

namespace zephyrion::game {

using zephyrion_interface::game::GameParametersResource;

// The built-in text, byte for byte (288 bytes, no final line break), from
// game_parameters.ron.
extern const std::string_view game_parameters_text;

inline constexpr std::string_view game_parameters_file = "game_parameters.ron";

engine::ron::Expected<GameParametersResource, std::string> parse_game_parameters(std::string_view text);

}  // namespace zephyrion::game

