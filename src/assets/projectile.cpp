/*
 * Picks the layout and the image of a projectile by variant first and faction second. The two
 * lookups branch alike and must be changed together, or a layout would be paired with the image of
 * another sheet.
 */
#include "src/assets/projectile.hpp"

namespace zephyrion::assets {

using zephyrion_interface::spawnable::Faction;
using zephyrion_interface::spawnable::ProjectileType;

LayoutHandle ProjectileAssets::get_texture_atlas_layout(ProjectileType type) const {
  if (type.variant == ProjectileType::Variant::Blast) {
    switch (type.faction) {
      case Faction::Ally: return ally_blast_layout;
      case Faction::Enemy: return enemy_blast_layout;
      case Faction::Neutral: return neutral_blast_layout;
    }
  } else {
    // Every variant other than `Blast` lands here and is treated as a bullet.
    switch (type.faction) {
      case Faction::Ally: return ally_bullet_layout;
      case Faction::Enemy: return enemy_bullet_layout;
      case Faction::Neutral: return {};
    }
  }
  // Reached only when the faction is none of the enumerators; it gives the same null handle as a
  // neutral bullet.
  return {};
}

ImageHandle ProjectileAssets::get_image(ProjectileType type) const {
  if (type.variant == ProjectileType::Variant::Blast) {
    switch (type.faction) {
      case Faction::Ally: return ally_blast_image;
      case Faction::Enemy: return enemy_blast_image;
      case Faction::Neutral: return neutral_blast_image;
    }
  } else {
    // Neutral gives a null image here just as it gives a null layout above, so the pair is null as
    // a whole.
    switch (type.faction) {
      case Faction::Ally: return ally_bullet_image;
      case Faction::Enemy: return enemy_bullet_image;
      case Faction::Neutral: return {};
    }
  }
  return {};
}

}  // namespace zephyrion::assets
