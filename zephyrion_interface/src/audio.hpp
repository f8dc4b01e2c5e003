#pragma once
// Sound kinds shared by every subsystem that asks for a sound or music.
//
// - CollisionSoundType: the contact sound of a mob or mob segment
//   (`Squishy`, `Normal`), written as a bare name in the data texts.
// - SoundEffectType: one sound effect. Nineteen kinds; `Collision` carries a
//   CollisionSoundType, so there are twenty distinct values. In C++ it is a
//   kind plus the collision payload, which only counts for `Collision` (it is
//   kept at `Squishy` for the other kinds, so == and hashing are plain):
//     SoundEffectType hit = SoundEffectKind::MobHit;               // implicit
//     SoundEffectType squish = SoundEffectType::collision_sound(CollisionSoundType::Squishy);
//   In a data text: `MobHit`, `Collision(Squishy)`, `Collision(Normal,)`.
// - BGMusicType: a music track (`Game`, `Boss`, `BossTransition`, `Main`).
// - PlaySoundEffectEvent: asks for one sound effect.
// - ChangeBackgroundMusicEvent: ends the music that plays (fading out over
//   `fade_out`, else with the audio engine's short default fade) and, when
//   `bg_music_type` is given, starts that track: looped from `loop_from`
//   seconds when given (once otherwise), fading in over `fade_in` when given.
//   src/audio serves both events.
//
// All three are bound to the object-notation reader (engine/ron): a name
// outside the set fails naming the enumeration, the name found and the
// expected names; `Collision` without its parenthesised payload fails.

#include <chrono>
#include <compare>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <tuple>

#include "engine/ron/binding.hpp"

namespace zephyrion_interface::audio {

enum class CollisionSoundType { Squishy, Normal };

enum class BGMusicType { Game, Boss, BossTransition, Main };

enum class SoundEffectKind {
  Collision,
  BarrierBounce,
  ConsumablePickup,
  DefenseDamage,
  DefenseHeal,
  EnemyFireBlast,
  MenuInputSuccess,
  MobExplosion,
  MobHit,
  PlayerExplosion,
  PlayerFireBlast,
  PlayerHit,
  BulletDing,
  BulletBounce,
  MegaBlastAbility,
  ObjectiveCompleted,
  ButtonSelect,
  ButtonRelease,
  ButtonConfirm,
};

struct SoundEffectType {
  SoundEffectKind kind = SoundEffectKind::BarrierBounce;
  CollisionSoundType collision = CollisionSoundType::Squishy;  // payload of `Collision` only

  constexpr SoundEffectType() = default;
  // A kind without payload (`Collision` gets `Squishy`; use collision_sound() instead).
  constexpr SoundEffectType(SoundEffectKind k) : kind(k) {}  // NOLINT: implicit on purpose
  static constexpr SoundEffectType collision_sound(CollisionSoundType sound) {
    SoundEffectType t(SoundEffectKind::Collision);
    t.collision = sound;
    return t;
  }

  friend constexpr bool operator==(const SoundEffectType&, const SoundEffectType&) = default;
  friend constexpr auto operator<=>(const SoundEffectType&, const SoundEffectType&) = default;
};

struct PlaySoundEffectEvent {
  SoundEffectType sound_effect_type;
};

struct ChangeBackgroundMusicEvent {
  std::optional<double> loop_from;          // seconds; absent: the track plays once
  std::optional<BGMusicType> bg_music_type; // absent: only end the music that plays
  std::optional<std::chrono::nanoseconds> fade_in;
  std::optional<std::chrono::nanoseconds> fade_out;
};

}  // namespace zephyrion_interface::audio

template <>
struct std::hash<zephyrion_interface::audio::SoundEffectType> {
  std::size_t operator()(const zephyrion_interface::audio::SoundEffectType& t) const noexcept {
    return static_cast<std::size_t>(t.kind) * 8 + static_cast<std::size_t>(t.collision);
  }
};

template <>
struct engine::ron::Enum<zephyrion_interface::audio::CollisionSoundType> {
  using T = zephyrion_interface::audio::CollisionSoundType;
  static constexpr std::string_view name = "CollisionSoundType";
  static constexpr Unit<T> variants[] = {{"Squishy", T::Squishy}, {"Normal", T::Normal}};
};

template <>
struct engine::ron::Enum<zephyrion_interface::audio::BGMusicType> {
  using T = zephyrion_interface::audio::BGMusicType;
  static constexpr std::string_view name = "BGMusicType";
  static constexpr Unit<T> variants[] = {
      {"Game", T::Game}, {"Boss", T::Boss}, {"BossTransition", T::BossTransition}, {"Main", T::Main}};
};

template <>
struct engine::ron::Enum<zephyrion_interface::audio::SoundEffectType> {
  using T = zephyrion_interface::audio::SoundEffectType;
  using K = zephyrion_interface::audio::SoundEffectKind;
  static constexpr std::string_view name = "SoundEffectType";
  static constexpr auto variants = std::tuple{
      newtype<zephyrion_interface::audio::CollisionSoundType>("Collision", &T::collision_sound),
      unit("BarrierBounce", T(K::BarrierBounce)),
      unit("ConsumablePickup", T(K::ConsumablePickup)),
      unit("DefenseDamage", T(K::DefenseDamage)),
      unit("DefenseHeal", T(K::DefenseHeal)),
      unit("EnemyFireBlast", T(K::EnemyFireBlast)),
      unit("MenuInputSuccess", T(K::MenuInputSuccess)),
      unit("MobExplosion", T(K::MobExplosion)),
      unit("MobHit", T(K::MobHit)),
      unit("PlayerExplosion", T(K::PlayerExplosion)),
      unit("PlayerFireBlast", T(K::PlayerFireBlast)),
      unit("PlayerHit", T(K::PlayerHit)),
      unit("BulletDing", T(K::BulletDing)),
      unit("BulletBounce", T(K::BulletBounce)),
      unit("MegaBlastAbility", T(K::MegaBlastAbility)),
      unit("ObjectiveCompleted", T(K::ObjectiveCompleted)),
      unit("ButtonSelect", T(K::ButtonSelect)),
      unit("ButtonRelease", T(K::ButtonRelease)),
      unit("ButtonConfirm", T(K::ButtonConfirm)),
  };
};
