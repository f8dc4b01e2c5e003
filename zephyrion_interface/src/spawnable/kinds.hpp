// The kinds of spawned things: `MobType` (two levels: `EnemyMobType`,
// `AllyMobType`, `NeutralMobType`), `MobSegmentType`, `ProjectileType` with
// `Faction`, `ConsumableType`, `ItemType`, `EffectType`, `TextEffectType` and
// `SpawnableType`, which names any of them.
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
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/ron/binding.hpp"
#include "engine/ron/units.hpp"

namespace zephyrion_interface::spawnable {

// ---------------------------------------------------------------- kinds

enum class Faction : std::uint8_t { Ally, Enemy, Neutral };
// Entry i belongs to the enumerator with value i, so "Enemy" at index 1 stands for
// `Faction::Enemy`; reordering one side without the other gives values wrong names. The length is
// written out: one name too many does not compile, but a raised length with a name missing leaves
// an empty text at the end. The other name tables here follow the same rule.
inline constexpr std::array<std::string_view, 3> faction_names{"Ally", "Enemy", "Neutral"};

// `Blast(Faction)` or `Bullet(Faction)`.
struct ProjectileType {
  // The numeric values feed the hash below, and their order is the order of
  // `projectile_type_names` and of the text form's variant list.
  enum class Variant : std::uint8_t { Blast, Bullet };
  // The two defaults make `ProjectileType{}` mean `Blast(Ally)`, which is also what a default
  // `SpawnableType` holds.
  Variant variant = Variant::Blast;
  Faction faction = Faction::Ally;

  // The struct is an aggregate, so the braces fill the members in declared order, variant first
  // and faction second. The text form further down builds its values through these two factories.
  static constexpr ProjectileType blast(Faction f) noexcept { return {Variant::Blast, f}; }
  static constexpr ProjectileType bullet(Faction f) noexcept { return {Variant::Bullet, f}; }
  // Compares both members. The hash below uses the same two, so equal values hash equally; a new
  // member would join this comparison by itself but has to be added to the hash by hand.
  friend constexpr bool operator==(const ProjectileType&, const ProjectileType&) = default;
};
inline constexpr std::array<std::string_view, 2> projectile_type_names{"Blast", "Bullet"};
// "Blast" or "Bullet"; the faction is not shown.
std::string_view display_text(ProjectileType type) noexcept;

// Values run from 0 (`Pawn`) to 11 (`Shelly`). A kind inserted in the middle shifts the later
// values, so its name must go into the table at the same place.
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

// Values start at 0 in each family, so `Hauler2` has the same number as `Pawn` and
// `MoneyAsteroid`. A bare number therefore does not identify a mob; `MobType` keeps the family
// beside it.
enum class AllyMobType : std::uint8_t { Hauler2, Hauler3, TutorialHauler2 };
inline constexpr std::array<std::string_view, 3> ally_mob_type_names{"Hauler2", "Hauler3", "TutorialHauler2"};

enum class NeutralMobType : std::uint8_t { MoneyAsteroid, TutorialDrone };
inline constexpr std::array<std::string_view, 2> neutral_mob_type_names{"MoneyAsteroid", "TutorialDrone"};

// The family names of `MobType`, in declared order.
inline constexpr std::array<std::string_view, 3> mob_type_names{"Enemy", "Ally", "Neutral"};

// A mob kind: `Enemy(Pawn)`, `Ally(Hauler2)`, `Neutral(MoneyAsteroid)`.
struct MobType {
  // The order of the alternatives is the family number: 0 enemy, 1 ally, 2 neutral. The `is_*`
  // tests, the hash, `mob_type_names` and the text form all follow it, so a new family belongs at
  // the end or needs all of them changed together.
  std::variant<EnemyMobType, AllyMobType, NeutralMobType> kind{EnemyMobType::Pawn};

  constexpr MobType() = default;
  // The three converting constructors are deliberately usable without a cast: an inner kind can be
  // passed where a `MobType` is expected, and `type == EnemyMobType::Pawn` compiles because the
  // right side converts first.
  constexpr MobType(EnemyMobType k) noexcept : kind(k) {}
  constexpr MobType(AllyMobType k) noexcept : kind(k) {}
  constexpr MobType(NeutralMobType k) noexcept : kind(k) {}

  // Tests the position in the variant, not the type, so these three lines depend on the order of
  // the alternatives in `kind`.
  constexpr bool is_enemy() const noexcept { return kind.index() == 0; }
  constexpr bool is_ally() const noexcept { return kind.index() == 1; }
  constexpr bool is_neutral() const noexcept { return kind.index() == 2; }
  // The inner kind when this is an enemy, else nothing.
  constexpr std::optional<EnemyMobType> enemy() const noexcept {
    // `std::get_if` gives a null pointer for an ally or neutral mob instead of throwing.
    // `std::get` would throw there, and leaving a `noexcept` function by exception ends the
    // program.
    if (const auto* e = std::get_if<EnemyMobType>(&kind)) return *e;
    return std::nullopt;
  }

  // The player-facing name, e.g. "Mecha-Ferritharax", "Hauler".
  std::string get_name() const;

  // The variant compares its index before its content, so `Enemy(Pawn)` and `Ally(Hauler2)` differ
  // although both inner values are 0.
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

// Haulers are `AllyMobType` mobs, yet their segments are listed as neutral; a segment's family
// cannot be taken from the family of a mob with a similar name.
enum class NeutralMobSegmentType : std::uint8_t { HaulerBack, HaulerMiddle, TutorialHaulerBack };
inline constexpr std::array<std::string_view, 3> neutral_mob_segment_type_names{"HaulerBack", "HaulerMiddle",
                                                                                "TutorialHaulerBack"};

// Three tentacles (0 to 2) are followed by three blocks of seven: `FerritharaxBody` is 3,
// `MechaFerritharaxBody` 10 and `MechaSaucetronBody` 17, giving 3 + 3 * 7 = 24 kinds. Each block
// runs body, shoulders, arms, claws, with right before left.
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
// Keeps the block layout of the enumeration, which makes a misplaced name easier to spot: index 10
// must be "MechaFerritharaxBody" and index 17 "MechaSaucetronBody".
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
  // The family numbers are the reverse of what `MobType` might suggest: here neutral is 0 and
  // enemy is 1, while there enemy is 0. An index taken from one type must not be used with the
  // other.
  std::variant<NeutralMobSegmentType, EnemyMobSegmentType> kind{NeutralMobSegmentType::HaulerBack};

  constexpr MobSegmentType() = default;
  constexpr MobSegmentType(NeutralMobSegmentType k) noexcept : kind(k) {}
  constexpr MobSegmentType(EnemyMobSegmentType k) noexcept : kind(k) {}

  // Bound to the order of the alternatives in `kind`, just as in `MobType`, but with its own
  // numbering.
  constexpr bool is_neutral() const noexcept { return kind.index() == 0; }
  constexpr bool is_enemy() const noexcept { return kind.index() == 1; }

  friend constexpr bool operator==(const MobSegmentType&, const MobSegmentType&) = default;
};
// "Neutral" or "Enemy".
std::string_view display_text(const MobSegmentType& type) noexcept;
// The data-text form with the inner kind, "Neutral(HaulerBack)" (for messages).
std::string data_text(const MobSegmentType& type);

// `Money1` has value 0 and serves as the filler in `TextEffectType` when no consumable is
// involved, so it should stay the default there if this list changes.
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
  // `DamageDealt` as the default, together with the filler below, makes `TextEffectType{}` equal
  // to `damage_dealt()`.
  Variant variant = Variant::DamageDealt;
  // Meaningful for `ConsumableCollected` only; kept at `Money1` otherwise so
  // that equality and hashing see one value per kind.
  ConsumableType consumable = ConsumableType::Money1;

  // Takes both member defaults, which keeps the unused consumable at `Money1`. Building the value
  // by hand with another consumable would give a second `DamageDealt` that compares unequal to
  // this one.
  static constexpr TextEffectType damage_dealt() noexcept { return {}; }
  static constexpr TextEffectType consumable_collected(ConsumableType c) noexcept {
    return {Variant::ConsumableCollected, c};
  }
  // Compares the consumable even for `DamageDealt`, which is why the filler value has to be the
  // same everywhere.
  friend constexpr bool operator==(const TextEffectType&, const TextEffectType&) = default;
};
inline constexpr std::array<std::string_view, 2> text_effect_type_names{"DamageDealt", "ConsumableCollected"};

// An effect kind: eleven sprite kinds and `Text(TextEffectType)`.
struct EffectType {
  // The sprite kinds take values 0 to 10 and `Text` takes 11. They are not grouped by side or by
  // event (`AllyBulletExplosion` stands last among the sprites), so do not test for a group with a
  // range of values.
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
  // Lets a bare variant stand for a whole effect. The text part keeps its default, so passing
  // `Variant::Text` alone yields `Text(DamageDealt)`; any other text needs `text_effect`.
  constexpr EffectType(Variant v) noexcept : variant(v) {}
  // The user-written constructors mean the struct is not an aggregate, so the two members cannot
  // be filled with one brace list; the payload is assigned after construction instead.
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
  // The index of the alternative is the spawnable's family, from 0 for a projectile to 5 for a mob
  // segment. The name table, the hash and the text form share this order. The alternatives are six
  // different types, so each family can also be reached by type.
  std::variant<ProjectileType, ConsumableType, ItemType, EffectType, MobType, MobSegmentType> kind{
      ProjectileType{}};

  constexpr SpawnableType() = default;
  constexpr SpawnableType(ProjectileType k) noexcept : kind(k) {}
  constexpr SpawnableType(ConsumableType k) noexcept : kind(k) {}
  constexpr SpawnableType(ItemType k) noexcept : kind(k) {}
  // A `TextEffectType` does not convert to an `EffectType`, so a text effect has to go through
  // `EffectType::text_effect` before it can be stored here.
  constexpr SpawnableType(EffectType k) noexcept : kind(k) {}
  // `SpawnableType{EnemyMobType::Pawn}` works through one conversion to `MobType`, but
  // `SpawnableType t = EnemyMobType::Pawn;` does not compile, because it would need two
  // user-defined conversions in a row.
  constexpr SpawnableType(MobType k) noexcept : kind(k) {}
  constexpr SpawnableType(MobSegmentType k) noexcept : kind(k) {}

  friend constexpr bool operator==(const SpawnableType&, const SpawnableType&) = default;
};
// Indexed like `kind`: a value whose `kind.index()` is 4 is a "Mob". The words drop the "Type"
// ending of the C++ names.
inline constexpr std::array<std::string_view, 6> spawnable_type_names{"Projectile", "Consumable", "Item",
                                                                      "Effect",     "Mob",        "MobSegment"};

}  // namespace zephyrion_interface::spawnable

// ---------------------------------------------------------------- hashing

namespace zephyrion_interface::spawnable::detail {
// Packs two small numbers into one. Results stay distinct within a type while `value` is below the
// multiplier: family 1 with value 2 gives 1000005, family 0 with value 2 gives 2. The arithmetic
// is unsigned, so an overflow wraps around and is well defined.
constexpr std::size_t hash_pair(std::size_t family, std::size_t value) noexcept {
  return family * 1000003u + value;
}
}  // namespace zephyrion_interface::spawnable::detail

// These specialisations let the kinds be keys of unordered containers. Each must hash no more than
// its `operator==` compares, or equal keys could land in different buckets. `Bullet(Enemy)` gives
// 1 * 1000003 + 1 = 1000004.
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
    // The generic lambda is instantiated once per inner enumeration; the cast gives all of them
    // the same return type, which `std::visit` requires.
    const std::size_t inner = std::visit([](auto k) { return static_cast<std::size_t>(k); }, t.kind);
    // The family has to be mixed in because inner values overlap: `Enemy(StraferRight)` gives 2,
    // while `Ally(TutorialHauler2)`, also with inner value 2, gives 1000005.
    return zephyrion_interface::spawnable::detail::hash_pair(t.kind.index(), inner);
  }
};

template <>
struct std::hash<zephyrion_interface::spawnable::MobSegmentType> {
  std::size_t operator()(const zephyrion_interface::spawnable::MobSegmentType& t) const noexcept {
    const std::size_t inner = std::visit([](auto k) { return static_cast<std::size_t>(k); }, t.kind);
    // `Neutral(HaulerMiddle)` gives 1 and `Enemy(FerritharaxBody)` gives 1000003 + 3 = 1000006. A
    // `MobType` can produce the same numbers, which matters only where both are mixed, as in
    // `SpawnableType`.
    return zephyrion_interface::spawnable::detail::hash_pair(t.kind.index(), inner);
  }
};

template <>
struct std::hash<zephyrion_interface::spawnable::TextEffectType> {
  // Includes the consumable for both variants, matching the equality. `DamageDealt` gives 0 thanks
  // to the `Money1` filler, and `ConsumableCollected(HealthWrench)` gives 1000003 + 2 = 1000005.
  std::size_t operator()(const zephyrion_interface::spawnable::TextEffectType& t) const noexcept {
    return zephyrion_interface::spawnable::detail::hash_pair(static_cast<std::size_t>(t.variant),
                                                             static_cast<std::size_t>(t.consumable));
  }
};

template <>
struct std::hash<zephyrion_interface::spawnable::EffectType> {
  // Uses the text hash as the value, so the `TextEffectType` specialisation must come first.
  // Sprite kinds with the default text add 0. `Text(ConsumableCollected(Armor))` gives 11 *
  // 1000003 + 1000006 = 12000039.
  std::size_t operator()(const zephyrion_interface::spawnable::EffectType& t) const noexcept {
    return zephyrion_interface::spawnable::detail::hash_pair(
        static_cast<std::size_t>(t.variant), std::hash<zephyrion_interface::spawnable::TextEffectType>{}(t.text));
  }
};

template <>
struct std::hash<zephyrion_interface::spawnable::SpawnableType> {
  std::size_t operator()(const zephyrion_interface::spawnable::SpawnableType& t) const noexcept {
    // `k` is a const reference, so `decay_t` strips it down to the plain type that `std::hash`
    // accepts. `ConsumableType` and `ItemType` use the standard library's hash for enumerations;
    // the other four use the specialisations above, which therefore have to be declared before
    // this one.
    const std::size_t inner = std::visit([](const auto& k) { return std::hash<std::decay_t<decltype(k)>>{}(k); },
                                         t.kind);
    // Inner hashes may reach the multiplier here, so different spawnables can share a result:
    // `Effect(AllyBlastDespawn)` gives 3 * 1000003 + 1000003 = 4000012, as does `Mob(Enemy(Pawn))`
    // with 4 * 1000003 + 0. Containers settle this with `operator==`; do not use the hash as an
    // identity.
    return zephyrion_interface::spawnable::detail::hash_pair(t.kind.index(), inner);
  }
};


// ---------------------------------------------------------------- text forms

RON_UNIT_ENUM(zephyrion_interface::spawnable::Faction, "Faction", zephyrion_interface::spawnable::faction_names);
// The inner enumerations get their text forms here, ahead of the nested kinds below that carry
// them as payloads.
RON_UNIT_ENUM(zephyrion_interface::spawnable::EnemyMobType, "EnemyMobType",
                    zephyrion_interface::spawnable::enemy_mob_type_names);
RON_UNIT_ENUM(zephyrion_interface::spawnable::AllyMobType, "AllyMobType",
                    zephyrion_interface::spawnable::ally_mob_type_names);
RON_UNIT_ENUM(zephyrion_interface::spawnable::NeutralMobType, "NeutralMobType",
                    zephyrion_interface::spawnable::neutral_mob_type_names);
RON_UNIT_ENUM(zephyrion_interface::spawnable::NeutralMobSegmentType, "NeutralMobSegmentType",
                    zephyrion_interface::spawnable::neutral_mob_segment_type_names);
RON_UNIT_ENUM(zephyrion_interface::spawnable::EnemyMobSegmentType, "EnemyMobSegmentType",
                    zephyrion_interface::spawnable::enemy_mob_segment_type_names);
RON_UNIT_ENUM(zephyrion_interface::spawnable::ConsumableType, "ConsumableType",
                    zephyrion_interface::spawnable::consumable_type_names);
RON_UNIT_ENUM(zephyrion_interface::spawnable::ItemType, "ItemType",
                    zephyrion_interface::spawnable::item_type_names);

// The text carries the faction in parentheses, as in `Bullet(Enemy)`, unlike `display_text`, which
// drops it.
template <>
struct engine::ron::Enum<zephyrion_interface::spawnable::ProjectileType> {
  using T = zephyrion_interface::spawnable::ProjectileType;
  using F = zephyrion_interface::spawnable::Faction;
  static constexpr std::string_view name = "ProjectileType";
  // The unary plus turns each captureless lambda into a plain function pointer from the payload to
  // the finished value.
  static constexpr auto variants = std::tuple{
      newtype<F>("Blast", +[](F f) { return T::blast(f); }),
      newtype<F>("Bullet", +[](F f) { return T::bullet(f); }),
  };
};

template <>
struct engine::ron::Enum<zephyrion_interface::spawnable::MobType> {
  static constexpr std::string_view name = "MobType";
  // Listed in the order of the alternatives in `MobType::kind`; keep the two in step. The payload
  // keeps its own text form, which gives two levels such as `Ally(Hauler3)`.
  static constexpr auto variants = std::tuple{
      newtype<zephyrion_interface::spawnable::EnemyMobType>("Enemy"),
      newtype<zephyrion_interface::spawnable::AllyMobType>("Ally"),
      newtype<zephyrion_interface::spawnable::NeutralMobType>("Neutral"),
  };
};

template <>
struct engine::ron::Enum<zephyrion_interface::spawnable::MobSegmentType> {
  static constexpr std::string_view name = "MobSegmentType";
  // Neutral comes first, following `MobSegmentType::kind` and not the order used for `MobType`.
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
  // `DamageDealt` has no payload and is given as a ready value, so it is written without
  // parentheses; the other variant wraps its consumable, as in `ConsumableCollected(Armor)`.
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
  // Each text is paired with its enumerator by hand, separately from `effect_type_names`, so a new
  // effect needs an entry in the enumeration, in that table and here. `Text` nests up to two
  // further levels: `Text(ConsumableCollected(Money3))`.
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
  // Same six families in the same order as `SpawnableType::kind`. Each payload brings its own text
  // form, so the depth varies: `Item(EnhancedPlating)` has one level of parentheses,
  // `Projectile(Blast(Ally))` has two.
  static constexpr auto variants = std::tuple{
      newtype<zephyrion_interface::spawnable::ProjectileType>("Projectile"),
      newtype<zephyrion_interface::spawnable::ConsumableType>("Consumable"),
      newtype<zephyrion_interface::spawnable::ItemType>("Item"),
      newtype<zephyrion_interface::spawnable::EffectType>("Effect"),
      newtype<zephyrion_interface::spawnable::MobType>("Mob"),
      newtype<zephyrion_interface::spawnable::MobSegmentType>("MobSegment"),
  };
};
