// GameAudioAssets: every sound the game plays on its music and sound-effect
// channels — the four music tracks, one sound per kind of sound effect, and
// the takes of the two button sounds that vary from press to press.
//
// A resource built by the asset-loading state from the keys below (manifest
// "game_audio_assets.assets.ron"), in declared order; it never changes
// afterwards. Read it through the two lookups:
//
//   Handle<AudioSource> h = assets.get_sound_effect(SoundEffectKind::MobHit);
//   Handle<AudioSource> m = assets.get_bg_music_asset(BGMusicType::Main);
//
// `ButtonSelect` and `ButtonRelease` give a fresh uniform draw among their
// takes (five and three) at every call, from this thread's random source
// (engine/random: `seed_thread_rng` makes the draws repeatable). Every other
// kind always gives the same sound. A value outside the enumerations gives a
// null handle.
//
// Errors while building the collection (a missing key, a key naming several
// files or no audio file) stop the program with the common collection
// messages (engine/assets/collection.hpp).
#pragma once

#include <string_view>
#include <tuple>

#include "engine/asset_collections/collection.hpp"
#include "engine/assets/handle.hpp"
#include "engine/audio/audio_source.hpp"
#include "zephyrion_interface/src/audio.hpp"

namespace zephyrion::assets {

using AudioHandle = engine::assets::Handle<engine::audio::AudioSource>;

struct GameAudioAssets {
  AudioHandle main_music;
  AudioHandle game_music;
  AudioHandle boss_music;
  AudioHandle boss_trans_music;
  AudioHandle barrier_bounce;
  AudioHandle collision;
  AudioHandle squishy_collision;
  AudioHandle consumable_pickup;
  AudioHandle defense_damage;
  AudioHandle defense_heal;
  AudioHandle enemy_fire_blast;
  AudioHandle menu_input_success;
  AudioHandle mob_explosion;
  AudioHandle mob_hit;
  AudioHandle player_explosion;
  AudioHandle player_fire_blast;
  AudioHandle player_hit;
  AudioHandle bullet_ding;
  AudioHandle bullet_bounce;
  AudioHandle megablast_ability;
  AudioHandle objective_completed;
  AudioHandle button_select_1;
  AudioHandle button_select_2;
  AudioHandle button_select_3;
  AudioHandle button_select_4;
  AudioHandle button_select_5;
  AudioHandle button_release_1;
  AudioHandle button_release_2;
  AudioHandle button_release_3;
  AudioHandle button_confirm;

  // A copy of the handle of one sound (a random take for the button sounds).
  AudioHandle get_sound_effect(const zephyrion_interface::audio::SoundEffectType& type) const;
  // A copy of the handle of the track.
  AudioHandle get_bg_music_asset(const zephyrion_interface::audio::BGMusicType& type) const;
};

}  // namespace zephyrion::assets

template <>
struct engine::assets::Collection<zephyrion::assets::GameAudioAssets> {
  using C = zephyrion::assets::GameAudioAssets;
  static constexpr std::string_view name = "GameAudioAssets";
  static constexpr auto fields = std::tuple{
      key("sounds.main_music", &C::main_music),
      key("sounds.game_music", &C::game_music),
      key("sounds.boss_music", &C::boss_music),
      key("sounds.boss_trans_music", &C::boss_trans_music),
      key("sounds.barrier_bounce", &C::barrier_bounce),
      key("sounds.collision", &C::collision),
      key("sounds.squishy_collision", &C::squishy_collision),
      key("sounds.consumable_pickup", &C::consumable_pickup),
      key("sounds.defense_damage", &C::defense_damage),
      key("sounds.defense_heal", &C::defense_heal),
      key("sounds.enemy_fire_blast", &C::enemy_fire_blast),
      key("sounds.menu_input_success", &C::menu_input_success),
      key("sounds.mob_explosion", &C::mob_explosion),
      key("sounds.mob_hit", &C::mob_hit),
      key("sounds.player_explosion", &C::player_explosion),
      key("sounds.player_fire_blast", &C::player_fire_blast),
      key("sounds.player_hit", &C::player_hit),
      key("sounds.bullet_ding", &C::bullet_ding),
      key("sounds.bullet_bounce", &C::bullet_bounce),
      key("sounds.megablast_ability", &C::megablast_ability),
      key("sounds.objective_completed", &C::objective_completed),
      key("sounds.button_select_1", &C::button_select_1),
      key("sounds.button_select_2", &C::button_select_2),
      key("sounds.button_select_3", &C::button_select_3),
      key("sounds.button_select_4", &C::button_select_4),
      key("sounds.button_select_5", &C::button_select_5),
      key("sounds.button_release_1", &C::button_release_1),
      key("sounds.button_release_2", &C::button_release_2),
      key("sounds.button_release_3", &C::button_release_3),
      key("sounds.button_confirm", &C::button_confirm),
  };
};
