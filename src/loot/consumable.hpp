// The names of the loot lists that mobs and mob segments roll when destroyed.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "zephyrion_interface/src/spawnable.hpp"

namespace zephyrion::loot::consumable {

enum class DropListType : std::uint8_t { Nothing, Standard, MoneyAsteroid, Boss };
inline constexpr std::array<std::string_view, 4> drop_list_type_names{"Nothing", "Standard", "MoneyAsteroid",
                                                                      "Boss"};

}  // namespace zephyrion::loot::consumable

RON_UNIT_ENUM(zephyrion::loot::consumable::DropListType, "DropListType",
                    zephyrion::loot::consumable::drop_list_type_names);
