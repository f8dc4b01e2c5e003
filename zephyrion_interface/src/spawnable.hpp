// The kinds of spawned things and the spawnable framework's shared records.
//
// Everything the game puts into the arena (mobs, mob segments, projectiles,
// consumables, items and effects) is a spawnable. This header holds:
//   - the kinds: `MobType` (two levels: `EnemyMobType`, `AllyMobType`,
//     `NeutralMobType`), `MobSegmentType`, `ProjectileType` with `Faction`,
//     `ConsumableType`, `ItemType`, `EffectType` and `SpawnableType`, which
//     names any of them;
//   - the movement vocabulary: `SpawnableBehavior`, `SpawnableComponent`,
//     `InitialMotion` and its conversion into a start velocity;
//   - `DespawnTimerComponent` and `tick_despawn_timer`;
//   - `DefenseInteraction`, `ColliderData`, `RgbaColor` (a colour as the data
//     texts write it) and the mob lifecycle events.
//
// Every type that a data text holds is bound to the object-notation reader
// (engine/ron) at the end of this header, together with `glm::vec2` (a pair
// `(x, y)`). `ZEPHYRION_UNIT_ENUM(Type, "Name", names)` binds an enumeration
// without payloads from its name table; the game's other data headers use it.
//
// All kinds are plain values: copied, compared and hashed by their whole
// content, so `Enemy(CrustlingRight)` and `Enemy(CrustlingLeft)` are different
// keys. Each enumeration has a name table (`*_names`) with the exact variant
// names in declared order; the data texts use those names.
//
// Text forms:
//   - `display_text(MobType)` / `display_text(MobSegmentType)`: only the
//     family word ("Enemy", "Ally", "Neutral"), used as the entity name.
//   - `MobType::get_name()`: the player-facing name ("Missile Launcher").
//   - `enemy_mob_type_text` / `parse_enemy_mob_type`: the stored text of the
//     enemy kinds (the variant name, case-sensitive, compared whole).
//
// `initial_motion_velocity` draws from the random source it is given; it never
// fails, provided every random interval has finite ends with low <= high (the
// data readers reject any other interval).
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "engine/ecs/entity.hpp"
#include "engine/ron/binding.hpp"
#include "engine/time/timer.hpp"

namespace zephyrion_interface::spawnable {

// ---------------------------------------------------------------- kinds

enum class Faction : std::uint8_t { Ally, Enemy, Neutral };
inline constexpr std::array<std::string_view, 3> faction_names{"Ally", "Enemy", "Neutral"};

// `Blast(Faction)` or `Bullet(Faction)`.
struct ProjectileType {
  enum class Variant : std::uint8_t { Blast, Bullet };
  Variant variant = Variant::Blast;
  Faction faction = Faction::Ally;

  static constexpr ProjectileType blast(Faction f) noexcept { return {Variant::Blast, f}; }
  static constexpr ProjectileType bullet(Faction f) noexcept { return {Variant::Bullet, f}; }
  friend constexpr bool operator==(const ProjectileType&, const ProjectileType&) = default;
};
inline constexpr std::array<std::string_view, 2> projectile_type_names{"Blast", "Bullet"};
// "Blast" or "Bullet"; the faction is not shown.
std::string_view display_text(ProjectileType type) noexcept;

enum class EnemyMobType : std::uint8_t {
  Pawn,
  Drone,
  StraferRight,
  StraferLeft,
  MissileLauncher,
  Missile,
  CrustlingRight,
  CrustlingLeft,
  Ferritharax,
  MechaFerritharax,
  MechaSaucetron,
  Shelly,
};
inline constexpr std::array<std::string_view, 12> enemy_mob_type_names{
    "Pawn",          "Drone",          "StraferRight", "StraferLeft",      "MissileLauncher", "Missile",
    "CrustlingRight", "CrustlingLeft", "Ferritharax",  "MechaFerritharax", "MechaSaucetron",  "Shelly"};

enum class AllyMobType : std::uint8_t { Hauler2, Hauler3, TutorialHauler2 };
inline constexpr std::array<std::string_view, 3> ally_mob_type_names{"Hauler2", "Hauler3", "TutorialHauler2"};

enum class NeutralMobType : std::uint8_t { MoneyAsteroid, TutorialDrone };
inline constexpr std::array<std::string_view, 2> neutral_mob_type_names{"MoneyAsteroid", "TutorialDrone"};

// The family names of `MobType`, in declared order.
inline constexpr std::array<std::string_view, 3> mob_type_names{"Enemy", "Ally", "Neutral"};

// A mob kind: `Enemy(Pawn)`, `Ally(Hauler2)`, `Neutral(MoneyAsteroid)`.
struct MobType {
  std::variant<EnemyMobType, AllyMobType, NeutralMobType> kind{EnemyMobType::Pawn};

  constexpr MobType() = default;
  constexpr MobType(EnemyMobType k) noexcept : kind(k) {}
  constexpr MobType(AllyMobType k) noexcept : kind(k) {}
  constexpr MobType(NeutralMobType k) noexcept : kind(k) {}

  constexpr bool is_enemy() const noexcept { return kind.index() == 0; }
  constexpr bool is_ally() const noexcept { return kind.index() == 1; }
  constexpr bool is_neutral() const noexcept { return kind.index() == 2; }
  // The inner kind when this is an enemy, else nothing.
  constexpr std::optional<EnemyMobType> enemy() const noexcept {
    if (const auto* e = std::get_if<EnemyMobType>(&kind)) return *e;
    return std::nullopt;
  }

  // The player-facing name, e.g. "Mecha-Ferritharax", "Hauler".
  std::string get_name() const;

  friend constexpr bool operator==(const MobType&, const MobType&) = default;
};
// "Enemy", "Ally" or "Neutral".
std::string_view display_text(const MobType& type) noexcept;
// The data-text form with the inner kind, "Enemy(Pawn)" (for messages).
std::string data_text(const MobType& type);

// The stored text of an enemy kind: its variant name ("MechaFerritharax").
std::string_view enemy_mob_type_text(EnemyMobType type) noexcept;
// Reads a stored text back: exact, case-sensitive, whole-text match; nothing
// when no variant matches (see `enemy_mob_type_error`).
std::optional<EnemyMobType> parse_enemy_mob_type(std::string_view text) noexcept;
// The error description for a text that `parse_enemy_mob_type` rejects.
std::string enemy_mob_type_error(std::string_view text);

enum class NeutralMobSegmentType : std::uint8_t { HaulerBack, HaulerMiddle, TutorialHaulerBack };
inline constexpr std::array<std::string_view, 3> neutral_mob_segment_type_names{"HaulerBack", "HaulerMiddle",
                                                                                "TutorialHaulerBack"};

enum class EnemyMobSegmentType : std::uint8_t {
  CrustlingTentacle1,
  CrustlingTentacle2,
  CrustlingTentacle3,
  FerritharaxBody,
  FerritharaxRightShoulder,
  FerritharaxLeftShoulder,
  FerritharaxRightArm,
  FerritharaxLeftArm,
  FerritharaxRightClaw,
  FerritharaxLeftClaw,
  MechaFerritharaxBody,
  MechaFerritharaxRightShoulder,
  MechaFerritharaxLeftShoulder,
  MechaFerritharaxRightArm,
  MechaFerritharaxLeftArm,
  MechaFerritharaxRightClaw,
  MechaFerritharaxLeftClaw,
  MechaSaucetronBody,
  MechaSaucetronRightShoulder,
  MechaSaucetronLeftShoulder,
  MechaSaucetronRightArm,
  MechaSaucetronLeftArm,
  MechaSaucetronRightClaw,
  MechaSaucetronLeftClaw,
};
inline constexpr std::array<std::string_view, 24> enemy_mob_segment_type_names{
    "CrustlingTentacle1",
    "CrustlingTentacle2",
    "CrustlingTentacle3",
    "FerritharaxBody",
    "FerritharaxRightShoulder",
    "FerritharaxLeftShoulder",
    "FerritharaxRightArm",
    "FerritharaxLeftArm",
    "FerritharaxRightClaw",
    "FerritharaxLeftClaw",
    "MechaFerritharaxBody",
    "MechaFerritharaxRightShoulder",
    "MechaFerritharaxLeftShoulder",
    "MechaFerritharaxRightArm",
    "MechaFerritharaxLeftArm",
    "MechaFerritharaxRightClaw",
    "MechaFerritharaxLeftClaw",
    "MechaSaucetronBody",
    "MechaSaucetronRightShoulder",
    "MechaSaucetronLeftShoulder",
    "MechaSaucetronRightArm",
    "MechaSaucetronLeftArm",
    "MechaSaucetronRightClaw",
    "MechaSaucetronLeftClaw",
};

// The family names of `MobSegmentType`, in declared order.
inline constexpr std::array<std::string_view, 2> mob_segment_type_names{"Neutral", "Enemy"};

// A mob segment kind: `Neutral(HaulerBack)`, `Enemy(MechaSaucetronLeftArm)`.
struct MobSegmentType {
  std::variant<NeutralMobSegmentType, EnemyMobSegmentType> kind{NeutralMobSegmentType::HaulerBack};

  constexpr MobSegmentType() = default;
  constexpr MobSegmentType(NeutralMobSegmentType k) noexcept : kind(k) {}
  constexpr MobSegmentType(EnemyMobSegmentType k) noexcept : kind(k) {}

  constexpr bool is_neutral() const noexcept { return kind.index() == 0; }
  constexpr bool is_enemy() const noexcept { return kind.index() == 1; }

  friend constexpr bool operator==(const MobSegmentType&, const MobSegmentType&) = default;
};
// "Neutral" or "Enemy".
std::string_view display_text(const MobSegmentType& type) noexcept;
// The data-text form with the inner kind, "Neutral(HaulerBack)" (for messages).
std::string data_text(const MobSegmentType& type);

enum class ConsumableType : std::uint8_t { Money1, Money3, HealthWrench, Armor, GainProjectiles };
inline constexpr std::array<std::string_view, 5> consumable_type_names{"Money1", "Money3", "HealthWrench", "Armor",
                                                                       "GainProjectiles"};
// The variant name, e.g. "HealthWrench".
std::string_view display_text(ConsumableType type) noexcept;

enum class ItemType : std::uint8_t { EnhancedPlating };
inline constexpr std::array<std::string_view, 1> item_type_names{"EnhancedPlating"};
// The variant name, "EnhancedPlating".
std::string_view display_text(ItemType type) noexcept;

// A floating text kind: `DamageDealt` or `ConsumableCollected(ConsumableType)`.
struct TextEffectType {
  enum class Variant : std::uint8_t { DamageDealt, ConsumableCollected };
  Variant variant = Variant::DamageDealt;
  // Meaningful for `ConsumableCollected` only; kept at `Money1` otherwise so
  // that equality and hashing see one value per kind.
  ConsumableType consumable = ConsumableType::Money1;

  static constexpr TextEffectType damage_dealt() noexcept { return {}; }
  static constexpr TextEffectType consumable_collected(ConsumableType c) noexcept {
    return {Variant::ConsumableCollected, c};
  }
  friend constexpr bool operator==(const TextEffectType&, const TextEffectType&) = default;
};
inline constexpr std::array<std::string_view, 2> text_effect_type_names{"DamageDealt", "ConsumableCollected"};

// An effect kind: eleven sprite kinds and `Text(TextEffectType)`.
struct EffectType {
  enum class Variant : std::uint8_t {
    AllyBlastExplosion,
    AllyBlastDespawn,
    MobExplosion,
    ConsumableDespawn,
    EnemyBlastExplosion,
    EnemyBlastDespawn,
    EnemyBulletExplosion,
    BarrierGlow,
    AllyBulletDespawn,
    EnemyBulletDespawn,
    AllyBulletExplosion,
    Text,
  };
  Variant variant = Variant::AllyBlastExplosion;
  // Meaningful for `Text` only; kept at its default otherwise.
  TextEffectType text{};

  constexpr EffectType() = default;
  constexpr EffectType(Variant v) noexcept : variant(v) {}
  static constexpr EffectType text_effect(TextEffectType t) noexcept {
    EffectType e{Variant::Text};
    e.text = t;
    return e;
  }
  friend constexpr bool operator==(const EffectType&, const EffectType&) = default;
};
inline constexpr std::array<std::string_view, 12> effect_type_names{
    "AllyBlastExplosion", "AllyBlastDespawn",   "MobExplosion",      "ConsumableDespawn",
    "EnemyBlastExplosion", "EnemyBlastDespawn", "EnemyBulletExplosion", "BarrierGlow",
    "AllyBulletDespawn",  "EnemyBulletDespawn", "AllyBulletExplosion", "Text"};
// The variant name; "Text" for every text kind.
std::string_view display_text(const EffectType& type) noexcept;

// What a spawnable is: `Mob(Enemy(Pawn))`, `Consumable(Money3)`, ...
struct SpawnableType {
  std::variant<ProjectileType, ConsumableType, ItemType, EffectType, MobType, MobSegmentType> kind{
      ProjectileType{}};

  constexpr SpawnableType() = default;
  constexpr SpawnableType(ProjectileType k) noexcept : kind(k) {}
  constexpr SpawnableType(ConsumableType k) noexcept : kind(k) {}
  constexpr SpawnableType(ItemType k) noexcept : kind(k) {}
  constexpr SpawnableType(EffectType k) noexcept : kind(k) {}
  constexpr SpawnableType(MobType k) noexcept : kind(k) {}
  constexpr SpawnableType(MobSegmentType k) noexcept : kind(k) {}

  friend constexpr bool operator==(const SpawnableType&, const SpawnableType&) = default;
};
inline constexpr std::array<std::string_view, 6> spawnable_type_names{"Projectile", "Consumable", "Item",
                                                                      "Effect",     "Mob",        "MobSegment"};

// ---------------------------------------------------------------- movement

// One movement behaviour (run in list order every frame by the spawnable
// behaviour system). `RotateToTarget` carries an optional target point that
// is filled in at run time; `MoveToPosition` its destination.
namespace behavior {
struct RotateToTarget {
  std::optional<glm::vec2> target;
  friend bool operator==(const RotateToTarget&, const RotateToTarget&) = default;
};
struct MoveForward {
  friend constexpr bool operator==(MoveForward, MoveForward) noexcept { return true; }
};
struct MoveDown {
  friend constexpr bool operator==(MoveDown, MoveDown) noexcept { return true; }
};
struct MoveRight {
  friend constexpr bool operator==(MoveRight, MoveRight) noexcept { return true; }
};
struct MoveLeft {
  friend constexpr bool operator==(MoveLeft, MoveLeft) noexcept { return true; }
};
struct BrakeHorizontal {
  friend constexpr bool operator==(BrakeHorizontal, BrakeHorizontal) noexcept { return true; }
};
struct ChangeHorizontalDirectionOnImpact {
  friend constexpr bool operator==(ChangeHorizontalDirectionOnImpact, ChangeHorizontalDirectionOnImpact) noexcept {
    return true;
  }
};
struct MoveToPosition {
  glm::vec2 position{0.0f};
  friend bool operator==(const MoveToPosition&, const MoveToPosition&) = default;
};
struct AttractToPlayer {
  friend constexpr bool operator==(AttractToPlayer, AttractToPlayer) noexcept { return true; }
};
}  // namespace behavior

using SpawnableBehavior =
    std::variant<behavior::RotateToTarget, behavior::MoveForward, behavior::MoveDown, behavior::MoveRight,
                 behavior::MoveLeft, behavior::BrakeHorizontal, behavior::ChangeHorizontalDirectionOnImpact,
                 behavior::MoveToPosition, behavior::AttractToPlayer>;
inline constexpr std::array<std::string_view, 9> spawnable_behavior_names{
    "RotateToTarget", "MoveForward",   "MoveDown",       "MoveRight",      "MoveLeft",
    "BrakeHorizontal", "ChangeHorizontalDirectionOnImpact", "MoveToPosition", "AttractToPlayer"};

// Per-entity movement state. Linear values are in world units per second,
// angular values in radians per second; the steps apply once per frame.
struct SpawnableComponent {
  SpawnableType spawnable_type;
  std::vector<SpawnableBehavior> behaviors;
  glm::vec2 acceleration{0.0f};
  glm::vec2 deceleration{0.0f};
  glm::vec2 speed{0.0f};
  float angular_acceleration = 0.0f;
  float angular_speed = 0.0f;
};

// A closed interval [low, high] of a random draw.
template <class T>
struct RandomInterval {
  T low{};
  T high{};
  friend bool operator==(const RandomInterval&, const RandomInterval&) = default;
};

// The start velocity of a spawnable: fixed values plus random draws. Every
// field absent (the default) means the spawnable starts still.
struct InitialMotion {
  std::optional<float> angvel;
  std::optional<RandomInterval<float>> random_angvel;
  std::optional<glm::vec2> linvel;
  std::optional<RandomInterval<glm::vec2>> random_linvel;
  friend bool operator==(const InitialMotion&, const InitialMotion&) = default;
};

// A physics body's velocity: linear (world units per second) and angular
// (radians per second).
struct Velocity {
  glm::vec2 linvel{0.0f};
  float angvel = 0.0f;
};

// Draws uniformly from the closed interval [low, high]: both ends can come
// out, and equal ends always give that value. Takes one 64-bit draw from `rng`
// (which must produce the full 64-bit range, as std::mt19937_64 does).
template <class Rng>
float draw_closed(Rng& rng, float low, float high) {
  static_assert(Rng::min() == 0 && Rng::max() == std::numeric_limits<std::uint64_t>::max(),
                "the random source must produce the full 64-bit range");
  const std::uint64_t bits = static_cast<std::uint64_t>(rng()) >> 11;  // 53 bits
  const double t = static_cast<double>(bits) / static_cast<double>((std::uint64_t{1} << 53) - 1);
  const double value = static_cast<double>(low) + (static_cast<double>(high) - static_cast<double>(low)) * t;
  const float result = static_cast<float>(value);
  return result < low ? low : (result > high ? high : result);
}

// Converts an initial motion into a start velocity: linear = linvel + draw
// from random_linvel (x first, then y); angular = angvel + draw from
// random_angvel. Absent parts contribute zero and draw nothing.
template <class Rng>
Velocity initial_motion_velocity(const InitialMotion& motion, Rng& rng) {
  Velocity velocity;
  if (motion.random_linvel) {
    const auto& [low, high] = *motion.random_linvel;
    velocity.linvel.x = draw_closed(rng, low.x, high.x);
    velocity.linvel.y = draw_closed(rng, low.y, high.y);
  }
  if (motion.random_angvel) {
    velocity.angvel = draw_closed(rng, motion.random_angvel->low, motion.random_angvel->high);
  }
  if (motion.linvel) velocity.linvel += *motion.linvel;
  if (motion.angvel) velocity.angvel += *motion.angvel;
  return velocity;
}

// An empty text when every random interval of `motion` has finite ends with
// low <= high; otherwise a description of the first bad one.
std::string initial_motion_problem(const InitialMotion& motion);

// Removes its entity (with the entity's descendants) once its timer finishes.
struct DespawnTimerComponent {
  engine::time::Timer timer;
};

// Advances the timer by `delta`; true when it finished at least once during
// this advance, i.e. when the entity is to be despawned now.
bool tick_despawn_timer(DespawnTimerComponent& component, engine::time::Duration delta) noexcept;

// ---------------------------------------------------------------- mob records

// What a mob or segment does to the defense objective at the bottom gate.
struct DefenseInteraction {
  enum class Variant : std::uint8_t { Heal, Damage };
  Variant variant = Variant::Heal;
  std::uint64_t amount = 0;

  static constexpr DefenseInteraction heal(std::uint64_t a) noexcept { return {Variant::Heal, a}; }
  static constexpr DefenseInteraction damage(std::uint64_t a) noexcept { return {Variant::Damage, a}; }
  friend constexpr bool operator==(const DefenseInteraction&, const DefenseInteraction&) = default;
};
inline constexpr std::array<std::string_view, 2> defense_interaction_names{"Heal", "Damage"};

// One box of a compound collider: half extents, centre offset and angle
// (radians), in the owner's local units.
struct ColliderData {
  glm::vec2 dimensions{0.0f};
  float rotation = 0.0f;
  glm::vec2 position{0.0f};
  friend bool operator==(const ColliderData&, const ColliderData&) = default;
};

// A colour as the data texts write it, `Rgba(red: 2.8, green: 1.2, blue: 0.0,
// alpha: 1.0)`; components may exceed 1.0 (bloom) and are kept as written.
struct RgbaColor {
  float red = 1.0f;
  float green = 1.0f;
  float blue = 1.0f;
  float alpha = 1.0f;
  friend bool operator==(const RgbaColor&, const RgbaColor&) = default;
};
// The field list of the `Rgba` variant.
struct RgbaColorFields : RgbaColor {};

// ---------------------------------------------------------------- mob events

// A request to spawn one mob.
struct SpawnMobEvent {
  MobType mob_type;
  glm::vec2 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool boss = false;
};

// A mob died at zero health; its removal has already been commanded.
struct MobDestroyedEvent {
  engine::ecs::Entity entity;
  MobType mob_type;
  bool is_boss = false;
};

// A mob segment died at zero health; its removal has already been commanded.
struct MobSegmentDestroyedEvent {
  engine::ecs::Entity entity;
  MobSegmentType mob_segment_type;
};

}  // namespace zephyrion_interface::spawnable

// ---------------------------------------------------------------- hashing

namespace zephyrion_interface::spawnable::detail {
constexpr std::size_t hash_pair(std::size_t family, std::size_t value) noexcept {
  return family * 1000003u + value;
}
}  // namespace zephyrion_interface::spawnable::detail

template <>
struct std::hash<zephyrion_interface::spawnable::ProjectileType> {
  std::size_t operator()(const zephyrion_interface::spawnable::ProjectileType& t) const noexcept {
    return zephyrion_interface::spawnable::detail::hash_pair(static_cast<std::size_t>(t.variant),
                                                             static_cast<std::size_t>(t.faction));
  }
};

template <>
struct std::hash<zephyrion_interface::spawnable::MobType> {
  std::size_t operator()(const zephyrion_interface::spawnable::MobType& t) const noexcept {
    const std::size_t inner = std::visit([](auto k) { return static_cast<std::size_t>(k); }, t.kind);
    return zephyrion_interface::spawnable::detail::hash_pair(t.kind.index(), inner);
  }
};

template <>
struct std::hash<zephyrion_interface::spawnable::MobSegmentType> {
  std::size_t operator()(const zephyrion_interface::spawnable::MobSegmentType& t) const noexcept {
    const std::size_t inner = std::visit([](auto k) { return static_cast<std::size_t>(k); }, t.kind);
    return zephyrion_interface::spawnable::detail::hash_pair(t.kind.index(), inner);
  }
};

template <>
struct std::hash<zephyrion_interface::spawnable::TextEffectType> {
  std::size_t operator()(const zephyrion_interface::spawnable::TextEffectType& t) const noexcept {
    return zephyrion_interface::spawnable::detail::hash_pair(static_cast<std::size_t>(t.variant),
                                                             static_cast<std::size_t>(t.consumable));
  }
};

template <>
struct std::hash<zephyrion_interface::spawnable::EffectType> {
  std::size_t operator()(const zephyrion_interface::spawnable::EffectType& t) const noexcept {
    return zephyrion_interface::spawnable::detail::hash_pair(
        static_cast<std::size_t>(t.variant), std::hash<zephyrion_interface::spawnable::TextEffectType>{}(t.text));
  }
};

template <>
struct std::hash<zephyrion_interface::spawnable::SpawnableType> {
  std::size_t operator()(const zephyrion_interface::spawnable::SpawnableType& t) const noexcept {
    const std::size_t inner = std::visit([](const auto& k) { return std::hash<std::decay_t<decltype(k)>>{}(k); },
                                         t.kind);
    return zephyrion_interface::spawnable::detail::hash_pair(t.kind.index(), inner);
  }
};

// ---------------------------------------------------------------- text forms
//
// How the types above are read from the data texts (see engine/ron/binding.hpp).

namespace zephyrion_interface::ron_support {
// The unit-variant table of an enumeration from its name table.
template <class E, std::size_t N>
constexpr std::array<engine::ron::Unit<E>, N> units(const std::array<std::string_view, N>& names) {
  std::array<engine::ron::Unit<E>, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = {names[i], static_cast<E>(i)};
  return out;
}
}  // namespace zephyrion_interface::ron_support

// A 2-D vector is written as a pair of numbers, `(x, y)`.
template <>
struct engine::ron::Tuple<glm::vec2> {
  static constexpr auto members = std::tuple{&glm::vec2::x, &glm::vec2::y};
};

#define ZEPHYRION_UNIT_ENUM(Type, Name, names)                                                  \
  template <>                                                                                   \
  struct engine::ron::Enum<Type> {                                                              \
    static constexpr std::string_view name = Name;                                              \
    static constexpr auto variants = zephyrion_interface::ron_support::units<Type>(names);      \
  }

ZEPHYRION_UNIT_ENUM(zephyrion_interface::spawnable::Faction, "Faction", zephyrion_interface::spawnable::faction_names);
ZEPHYRION_UNIT_ENUM(zephyrion_interface::spawnable::EnemyMobType, "EnemyMobType",
                    zephyrion_interface::spawnable::enemy_mob_type_names);
ZEPHYRION_UNIT_ENUM(zephyrion_interface::spawnable::AllyMobType, "AllyMobType",
                    zephyrion_interface::spawnable::ally_mob_type_names);
ZEPHYRION_UNIT_ENUM(zephyrion_interface::spawnable::NeutralMobType, "NeutralMobType",
                    zephyrion_interface::spawnable::neutral_mob_type_names);
ZEPHYRION_UNIT_ENUM(zephyrion_interface::spawnable::NeutralMobSegmentType, "NeutralMobSegmentType",
                    zephyrion_interface::spawnable::neutral_mob_segment_type_names);
ZEPHYRION_UNIT_ENUM(zephyrion_interface::spawnable::EnemyMobSegmentType, "EnemyMobSegmentType",
                    zephyrion_interface::spawnable::enemy_mob_segment_type_names);
ZEPHYRION_UNIT_ENUM(zephyrion_interface::spawnable::ConsumableType, "ConsumableType",
                    zephyrion_interface::spawnable::consumable_type_names);
ZEPHYRION_UNIT_ENUM(zephyrion_interface::spawnable::ItemType, "ItemType",
                    zephyrion_interface::spawnable::item_type_names);

template <>
struct engine::ron::Enum<zephyrion_interface::spawnable::ProjectileType> {
  using T = zephyrion_interface::spawnable::ProjectileType;
  using F = zephyrion_interface::spawnable::Faction;
  static constexpr std::string_view name = "ProjectileType";
  static constexpr auto variants = std::tuple{
      newtype<F>("Blast", +[](F f) { return T::blast(f); }),
      newtype<F>("Bullet", +[](F f) { return T::bullet(f); }),
  };
};

template <>
struct engine::ron::Enum<zephyrion_interface::spawnable::MobType> {
  static constexpr std::string_view name = "MobType";
  static constexpr auto variants = std::tuple{
      newtype<zephyrion_interface::spawnable::EnemyMobType>("Enemy"),
      newtype<zephyrion_interface::spawnable::AllyMobType>("Ally"),
      newtype<zephyrion_interface::spawnable::NeutralMobType>("Neutral"),
  };
};

template <>
struct engine::ron::Enum<zephyrion_interface::spawnable::MobSegmentType> {
  static constexpr std::string_view name = "MobSegmentType";
  static constexpr auto variants = std::tuple{
      newtype<zephyrion_interface::spawnable::NeutralMobSegmentType>("Neutral"),
      newtype<zephyrion_interface::spawnable::EnemyMobSegmentType>("Enemy"),
  };
};

template <>
struct engine::ron::Enum<zephyrion_interface::spawnable::TextEffectType> {
  using T = zephyrion_interface::spawnable::TextEffectType;
  using C = zephyrion_interface::spawnable::ConsumableType;
  static constexpr std::string_view name = "TextEffectType";
  static constexpr auto variants = std::tuple{
      unit("DamageDealt", T::damage_dealt()),
      newtype<C>("ConsumableCollected", +[](C c) { return T::consumable_collected(c); }),
  };
};

template <>
struct engine::ron::Enum<zephyrion_interface::spawnable::EffectType> {
  using T = zephyrion_interface::spawnable::EffectType;
  using V = T::Variant;
  using X = zephyrion_interface::spawnable::TextEffectType;
  static constexpr std::string_view name = "EffectType";
  static constexpr auto variants = std::tuple{
      unit("AllyBlastExplosion", T{V::AllyBlastExplosion}),
      unit("AllyBlastDespawn", T{V::AllyBlastDespawn}),
      unit("MobExplosion", T{V::MobExplosion}),
      unit("ConsumableDespawn", T{V::ConsumableDespawn}),
      unit("EnemyBlastExplosion", T{V::EnemyBlastExplosion}),
      unit("EnemyBlastDespawn", T{V::EnemyBlastDespawn}),
      unit("EnemyBulletExplosion", T{V::EnemyBulletExplosion}),
      unit("BarrierGlow", T{V::BarrierGlow}),
      unit("AllyBulletDespawn", T{V::AllyBulletDespawn}),
      unit("EnemyBulletDespawn", T{V::EnemyBulletDespawn}),
      unit("AllyBulletExplosion", T{V::AllyBulletExplosion}),
      newtype<X>("Text", +[](X x) { return T::text_effect(x); }),
  };
};

template <>
struct engine::ron::Enum<zephyrion_interface::spawnable::SpawnableType> {
  static constexpr std::string_view name = "SpawnableType";
  static constexpr auto variants = std::tuple{
      newtype<zephyrion_interface::spawnable::ProjectileType>("Projectile"),
      newtype<zephyrion_interface::spawnable::ConsumableType>("Consumable"),
      newtype<zephyrion_interface::spawnable::ItemType>("Item"),
      newtype<zephyrion_interface::spawnable::EffectType>("Effect"),
      newtype<zephyrion_interface::spawnable::MobType>("Mob"),
      newtype<zephyrion_interface::spawnable::MobSegmentType>("MobSegment"),
  };
};

template <>
struct engine::ron::Enum<zephyrion_interface::spawnable::SpawnableBehavior> {
  using B = zephyrion_interface::spawnable::SpawnableBehavior;
  static constexpr std::string_view name = "SpawnableBehavior";
  static constexpr auto variants = std::tuple{
      members("RotateToTarget", &zephyrion_interface::spawnable::behavior::RotateToTarget::target),
      unit("MoveForward", zephyrion_interface::spawnable::behavior::MoveForward{}),
      unit("MoveDown", zephyrion_interface::spawnable::behavior::MoveDown{}),
      unit("MoveRight", zephyrion_interface::spawnable::behavior::MoveRight{}),
      unit("MoveLeft", zephyrion_interface::spawnable::behavior::MoveLeft{}),
      unit("BrakeHorizontal", zephyrion_interface::spawnable::behavior::BrakeHorizontal{}),
      unit("ChangeHorizontalDirectionOnImpact",
           zephyrion_interface::spawnable::behavior::ChangeHorizontalDirectionOnImpact{}),
      members("MoveToPosition", &zephyrion_interface::spawnable::behavior::MoveToPosition::position),
      unit("AttractToPlayer", zephyrion_interface::spawnable::behavior::AttractToPlayer{}),
  };
};

// A random interval is written as a pair `(low, high)`.
template <class T>
struct engine::ron::Tuple<zephyrion_interface::spawnable::RandomInterval<T>> {
  static constexpr auto members = std::tuple{&zephyrion_interface::spawnable::RandomInterval<T>::low,
                                             &zephyrion_interface::spawnable::RandomInterval<T>::high};
};

template <>
struct engine::ron::Record<zephyrion_interface::spawnable::InitialMotion> {
  using T = zephyrion_interface::spawnable::InitialMotion;
  static constexpr std::string_view name = "InitialMotion";
  static constexpr auto fields = std::tuple{
      field("angvel", &T::angvel),
      field("random_angvel", &T::random_angvel),
      field("linvel", &T::linvel),
      field("random_linvel", &T::random_linvel),
  };
  static std::optional<std::string> validate(const T& motion) {
    std::string problem = zephyrion_interface::spawnable::initial_motion_problem(motion);
    if (problem.empty()) return std::nullopt;
    return problem;
  }
};

template <>
struct engine::ron::Enum<zephyrion_interface::spawnable::DefenseInteraction> {
  using T = zephyrion_interface::spawnable::DefenseInteraction;
  static constexpr std::string_view name = "DefenseInteraction";
  static constexpr auto variants = std::tuple{
      newtype<std::uint64_t>("Heal", +[](std::uint64_t a) { return T::heal(a); }),
      newtype<std::uint64_t>("Damage", +[](std::uint64_t a) { return T::damage(a); }),
  };
};

template <>
struct engine::ron::Record<zephyrion_interface::spawnable::ColliderData> {
  using T = zephyrion_interface::spawnable::ColliderData;
  static constexpr std::string_view name = "ColliderData";
  static constexpr auto fields = std::tuple{
      field("dimensions", &T::dimensions),
      field("rotation", &T::rotation),
      field("position", &T::position),
  };
};

template <>
struct engine::ron::Record<zephyrion_interface::spawnable::RgbaColorFields> {
  using T = zephyrion_interface::spawnable::RgbaColorFields;
  static constexpr std::string_view name = "Rgba";
  static constexpr auto fields = std::tuple{
      field("red", &T::red),
      field("green", &T::green),
      field("blue", &T::blue),
      field("alpha", &T::alpha),
  };
};

template <>
struct engine::ron::Enum<zephyrion_interface::spawnable::RgbaColor> {
  static constexpr std::string_view name = "Color";
  static constexpr auto variants = std::tuple{record<zephyrion_interface::spawnable::RgbaColorFields>("Rgba")};
};
