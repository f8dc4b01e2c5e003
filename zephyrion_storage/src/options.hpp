// The game options as the database holds them (profile 0).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "zephyrion_interface/src/game.hpp"

namespace zephyrion_storage::options {

inline constexpr std::string_view kSelectOptions =
    "\n    SELECT bloomEnabled, bloomIntensity, tutorialsEnabled FROM Options\n"
    "    WHERE optionsProfileId=?1\n        ";

// The stored options of a profile, or nothing when there is no row or it
// cannot be read (logged: "Could not read game options. " and the error).
std::optional<zephyrion_interface::game::GameOptions> get_game_options(std::uint64_t profile_id);

}  // namespace zephyrion_storage::options
