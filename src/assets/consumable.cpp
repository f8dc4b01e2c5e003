/*
 * Picks the frame grid and the image of a pickup kind through two parallel switches. A new kind
 * needs a case in both, or one half of its sheet comes back as a null handle.
 */
#include "src/assets/consumable.hpp"

namespace zephyrion::assets {

using zephyrion_interface::spawnable::ConsumableType;

LayoutHandle ConsumableAssets::get_texture_atlas_layout(ConsumableType type) const {
  switch (type) {
    case ConsumableType::Money1: return money1_layout;
    case ConsumableType::Money3: return money3_layout;
    case ConsumableType::HealthWrench: return health_wrench_layout;
    case ConsumableType::Armor: return armor_layout;
    case ConsumableType::GainProjectiles: return gain_projectiles_layout;
  }
  // Reached only when no case matches, such as an integer cast to the enumeration.
  return {};
}

ImageHandle ConsumableAssets::get_image(ConsumableType type) const {
  switch (type) {
    case ConsumableType::Money1: return money1_image;
    case ConsumableType::Money3: return money3_image;
    case ConsumableType::HealthWrench: return health_wrench_image;
    case ConsumableType::Armor: return armor_image;
    case ConsumableType::GainProjectiles: return gain_projectiles_image;
  }
  return {};
}

}  // namespace zephyrion::assets
