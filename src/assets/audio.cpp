/*
 * Maps a sound effect kind or a music type to one of the handles held in GameAudioAssets. Most
 * kinds name a single field; the two button sounds go through a table of member pointers from
 * which one take is drawn. The lookups only read the collection, so a caller gets a handle and the
 * fields stay as loaded.
 */
#include "src/assets/audio.hpp"

#include <cstddef>

#include "engine/random/random.hpp"

namespace zephyrion::assets {

namespace ia = zephyrion_interface::audio;

namespace {

using Take = AudioHandle GameAudioAssets::*;
// Member pointers rather than handles, so the table can be a compile-time constant and is applied
// to whichever collection the caller passes.
constexpr Take kButtonSelectTakes[] = {&GameAudioAssets::button_select_1, &GameAudioAssets::button_select_2,
                                       &GameAudioAssets::button_select_3, &GameAudioAssets::button_select_4,
                                       &GameAudioAssets::button_select_5};
constexpr Take kButtonReleaseTakes[] = {&GameAudioAssets::button_release_1, &GameAudioAssets::button_release_2,
                                        &GameAudioAssets::button_release_3};

// One take, each equally likely, drawn afresh at every call.
template <std::size_t N>
AudioHandle random_take(const GameAudioAssets& assets, const Take (&takes)[N]) {
  // N is deduced from the table, so five takes give the indices 0 to 4, and a take added to the
  // table joins the draw without a change here.
  return assets.*takes[engine::random::range<std::size_t>(engine::random::thread_rng(), 0, N)];
}

}  // namespace

AudioHandle GameAudioAssets::get_sound_effect(const ia::SoundEffectType& type) const {
  using K = ia::SoundEffectKind;
  switch (type.kind) {
    case K::Collision:
      // `type.collision` is read for this kind alone; any value other than Squishy gives the plain
      // sound.
      return type.collision == ia::CollisionSoundType::Squishy ? squishy_collision : collision;
    case K::BarrierBounce: return barrier_bounce;
    case K::ConsumablePickup: return consumable_pickup;
    case K::DefenseDamage: return defense_damage;
    case K::DefenseHeal: return defense_heal;
    case K::EnemyFireBlast: return enemy_fire_blast;
    case K::MenuInputSuccess: return menu_input_success;
    case K::MobExplosion: return mob_explosion;
    case K::MobHit: return mob_hit;
    case K::PlayerExplosion: return player_explosion;
    case K::PlayerFireBlast: return player_fire_blast;
    case K::PlayerHit: return player_hit;
    case K::BulletDing: return bullet_ding;
    case K::BulletBounce: return bullet_bounce;
    case K::MegaBlastAbility: return megablast_ability;
    case K::ObjectiveCompleted: return objective_completed;
    case K::ButtonSelect: return random_take(*this, kButtonSelectTakes);
    case K::ButtonRelease: return random_take(*this, kButtonReleaseTakes);
    case K::ButtonConfirm: return button_confirm;
  }
  // Reached only by a value that matches no case. With no default label, a compiler can warn when
  // a new kind is left out.
  return {};
}

AudioHandle GameAudioAssets::get_bg_music_asset(const ia::BGMusicType& type) const {
  switch (type) {
    case ia::BGMusicType::Game: return game_music;
    case ia::BGMusicType::Boss: return boss_music;
    case ia::BGMusicType::BossTransition: return boss_trans_music;
    case ia::BGMusicType::Main: return main_music;
  }
  return {};
}

}  // namespace zephyrion::assets
