// The built-in loot lists: the text that fills `LootDropsResource` (the
// resource and its rolls live with the shared types, in
// zephyrion_interface/src/loot.hpp).
#pragma once

#include <string>
#include <string_view>

#include "engine/ron/expected.hpp"
#include "zephyrion_interface/src/loot.hpp"

namespace zephyrion::loot {

// The name of the built-in loot text, for messages.
inline constexpr std::string_view loot_drops_file = "loot_drops.ron";

// Reads a loot text; the error is the whole message
// "Failed to parse LootDropsResource from 'loot_drops.ron': <line>:<column>: ...".
engine::ron::Expected<zephyrion_interface::loot::LootDropsResource, std::string> parse_loot_drops(std::string_view text);
// Reads the built-in loot text; throws std::runtime_error with the message above.
zephyrion_interface::loot::LootDropsResource load_loot_drops();

}  // namespace zephyrion::loot
