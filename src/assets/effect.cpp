/*
 * Finds the sprite sheet of an effect kind in two steps: one switch chooses a pair of member
 * pointers, and each public lookup applies its half to the collection. Keeping the choice in one
 * place means the layout and the image cannot come from different kinds.
 */
#include "src/assets/effect.hpp"

#include <utility>

namespace zephyrion::assets {

using zephyrion_interface::spawnable::EffectType;

namespace {
// The (layout, image) fields of a sprite kind; null for text kinds.
std::pair<LayoutHandle EffectAssets::*, ImageHandle EffectAssets::*> sheet_of(const EffectType& type) {
  using V = EffectType::Variant;
  using A = EffectAssets;
  switch (type.variant) {
    case V::AllyBlastExplosion: return {&A::ally_blast_explosion_layout, &A::ally_blast_explosion_image};
    case V::AllyBlastDespawn: return {&A::ally_blast_despawn_layout, &A::ally_blast_despawn_image};
    case V::MobExplosion: return {&A::mob_explosion_layout, &A::mob_explosion_image};
    case V::ConsumableDespawn: return {&A::consumable_despawn_layout, &A::consumable_despawn_image};
    case V::EnemyBlastExplosion: return {&A::enemy_blast_explosion_layout, &A::enemy_blast_explosion_image};
    case V::EnemyBlastDespawn: return {&A::enemy_blast_despawn_layout, &A::enemy_blast_despawn_image};
    case V::EnemyBulletExplosion: return {&A::enemy_bullet_explosion_layout, &A::enemy_bullet_explosion_image};
    case V::BarrierGlow: return {&A::barrier_glow_layout, &A::barrier_glow_image};
    case V::AllyBulletDespawn: return {&A::ally_bullet_despawn_layout, &A::ally_bullet_despawn_image};
    case V::EnemyBulletDespawn: return {&A::enemy_bullet_despawn_layout, &A::enemy_bullet_despawn_image};
    case V::AllyBulletExplosion: return {&A::ally_bullet_explosion_layout, &A::ally_bullet_explosion_image};
    // Leaves the switch for the null pair below, so both lookups treat text alike.
    case V::Text: break;
  }
  return {nullptr, nullptr};
}
}  // namespace

LayoutHandle EffectAssets::get_texture_atlas_layout(const EffectType& type) const {
  auto field = sheet_of(type).first;
  // The test must come first, since applying a null member pointer is undefined behaviour.
  // MobExplosion, for example, yields the mob_explosion_layout field, while Text yields an empty
  // handle.
  return field == nullptr ? LayoutHandle{} : this->*field;
}

ImageHandle EffectAssets::get_image(const EffectType& type) const {
  auto field = sheet_of(type).second;
  return field == nullptr ? ImageHandle{} : this->*field;
}

}  // namespace zephyrion::assets
