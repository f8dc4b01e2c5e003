// The records of a weapon and of one shot, as the data texts write them.
//
// `WeaponData` is one weapon of a mob or mob segment (the `weapons` field of
// the mob and mob-segment data); `WeaponProjectileData` is one shot of it,
// copied into every fire event; `SpreadPattern` fans the shot's projectiles out
// (`Arc`) or scatters them (`Random`); `SpawnPosition` places spawned things
// at a world position (`Global`) or at an offset turned with the source
// (`Local`). Every field of these records is required in the texts.
//
// All types are plain copyable values. The `Random` pattern's ranges are
// half-open, [start, end); the data readers reject a range whose start is
// above its end or whose ends are not finite, so a draw never sees a bad
// range (equal ends draw that value).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ecs/entity.hpp"
#include "engine/transform/transform.hpp"
#include "engine/time/timer.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/spawnable.hpp"

namespace zephyrion_interface::weapon {

enum class FireMode : std::uint8_t { Automatic, Manual };
inline constexpr std::array<std::string_view, 2> fire_mode_names{"Automatic", "Manual"};

// Where a spawned thing is placed: `Global((x, y))` or `Local((x, y))`.
struct SpawnPosition {
  enum class Variant : std::uint8_t { Global, Local };
  Variant variant = Variant::Global;
  glm::vec2 position{0.0f};

  static constexpr SpawnPosition global(glm::vec2 p) noexcept { return {Variant::Global, p}; }
  static constexpr SpawnPosition local(glm::vec2 p) noexcept { return {Variant::Local, p}; }
  friend bool operator==(const SpawnPosition&, const SpawnPosition&) = default;
};
inline constexpr std::array<std::string_view, 2> spawn_position_names{"Global", "Local"};

// A range of factors, written `(start: a, end: b)`.
struct FloatRange {
  float start = 0.0f;
  float end = 0.0f;
  friend bool operator==(const FloatRange&, const FloatRange&) = default;
};

struct ArcPatternData {
  glm::vec2 spread_weights{1.0f};
  float max_spread = 0.0f;
  float projectile_gap = 0.0f;
  friend bool operator==(const ArcPatternData&, const ArcPatternData&) = default;
};

struct RandomPatternData {
  FloatRange speed_range;
  FloatRange angle_range;
  friend bool operator==(const RandomPatternData&, const RandomPatternData&) = default;
};

// `Arc((...))` or `Random((...))`.
using SpreadPattern = std::variant<ArcPatternData, RandomPatternData>;
inline constexpr std::array<std::string_view, 2> spread_pattern_names{"Arc", "Random"};

// One shot.
struct WeaponProjectileData {
  spawnable::ProjectileType ammunition;
  std::uint64_t damage = 0;
  SpawnPosition position;
  float speed = 0.0f;
  float direction = 0.0f;  // radians, counter-clockwise from +x
  float despawn_time = 0.0f;
  std::uint64_t count = 0;
  SpreadPattern spread_pattern;
  float size = 1.0f;
  audio::SoundEffectType sound{};
  friend bool operator==(const WeaponProjectileData&, const WeaponProjectileData&) = default;
};

// One weapon.
struct WeaponData {
  float reload_time = 0.0f;
  float initial_time = 0.0f;
  FireMode fire_mode = FireMode::Automatic;
  std::uint64_t capacity = 0;
  WeaponProjectileData projectile_data;
  friend bool operator==(const WeaponData&, const WeaponData&) = default;
};

// ---------------------------------------------------------------- run time

// One weapon of a mob or mob segment, as it stands in play.
//   - `initial_timer` (once, `initial_time`) runs first, after the owner
//     appears; then `reload_timer` (once, `reload_time`) runs, and the weapon
//     is ready when it has finished.
//   - `fire_weapon`: when ready and enabled, restarts the reload timer (at
//     zero, not finished) and gives a copy of the shot; otherwise changes
//     nothing and gives nothing. It advances no timer.
//   - `capacity` is carried from the data; firing does not consult it (a shot
//     has `projectile_data.count` projectiles).
//   - a `Manual` weapon never fires by itself; a disabled one never again.
struct Weapon {
  WeaponProjectileData projectile_data;
  engine::time::Timer reload_timer;
  engine::time::Timer initial_timer;
  std::uint64_t capacity = 0;
  float reload_time = 0.0f;
  FireMode fire_mode = FireMode::Automatic;
  bool is_enabled = true;

  // Both timers at zero, not finished; enabled. The data readers refuse times
  // that are negative or not finite; such a time throws std::invalid_argument.
  static Weapon from_data(const WeaponData& data);
  std::optional<WeaponProjectileData> fire_weapon();
};

// The weapons of a mob or mob segment, one per record of its data, in order.
struct WeaponsComponent {
  std::vector<Weapon> weapons;

  static WeaponsComponent from_data(const std::vector<WeaponData>& data);
  // Switches every weapon off for good.
  void disable_all() noexcept;
};

// One shot of one weapon or ability: the projectile spawner turns it into
// projectiles and a fire sound; the shot counter counts it by its source.
//   - `source_transform`: the firing entity's transform when it fired; the
//     projectiles start from it even if the entity is gone by then.
//   - `source_entity`: the firing entity, the `source` of every projectile.
//   - `initial_motion`: `linvel` is the firing body's linear velocity, which
//     every projectile inherits; the other parts are absent.
struct FireWeaponEvent {
  engine::transform::Transform source_transform;
  engine::ecs::Entity source_entity;
  WeaponProjectileData weapon_projectile_data;
  spawnable::InitialMotion initial_motion;
};

// An empty text when the record's times and ranges are usable (finite, times
// not negative, ranges not reversed); otherwise what is wrong.
std::string weapon_problem(const WeaponData& weapon);
std::string weapon_projectile_problem(const WeaponProjectileData& shot);
std::string float_range_problem(const FloatRange& range);

}  // namespace zephyrion_interface::weapon

// ---------------------------------------------------------------- text forms

RON_UNIT_ENUM(zephyrion_interface::weapon::FireMode, "FireMode", zephyrion_interface::weapon::fire_mode_names);

template <>
struct engine::ron::Enum<zephyrion_interface::weapon::SpawnPosition> {
  using T = zephyrion_interface::weapon::SpawnPosition;
  static constexpr std::string_view name = "SpawnPosition";
  static constexpr auto variants = std::tuple{
      newtype<glm::vec2>("Global", +[](glm::vec2 p) { return T::global(p); }),
      newtype<glm::vec2>("Local", +[](glm::vec2 p) { return T::local(p); }),
  };
};

template <>
struct engine::ron::Record<zephyrion_interface::weapon::FloatRange> {
  using T = zephyrion_interface::weapon::FloatRange;
  static constexpr std::string_view name = "Range";
  static constexpr auto fields = std::tuple{field("start", &T::start), field("end", &T::end)};
  static std::optional<std::string> validate(const T& range) {
    std::string problem = zephyrion_interface::weapon::float_range_problem(range);
    if (problem.empty()) return std::nullopt;
    return problem;
  }
};

template <>
struct engine::ron::Record<zephyrion_interface::weapon::ArcPatternData> {
  using T = zephyrion_interface::weapon::ArcPatternData;
  static constexpr std::string_view name = "ArcPatternData";
  static constexpr auto fields = std::tuple{
      field("spread_weights", &T::spread_weights),
      field("max_spread", &T::max_spread),
      field("projectile_gap", &T::projectile_gap),
  };
};

template <>
struct engine::ron::Record<zephyrion_interface::weapon::RandomPatternData> {
  using T = zephyrion_interface::weapon::RandomPatternData;
  static constexpr std::string_view name = "RandomPatternData";
  static constexpr auto fields = std::tuple{
      field("speed_range", &T::speed_range),
      field("angle_range", &T::angle_range),
  };
};

template <>
struct engine::ron::Enum<zephyrion_interface::weapon::SpreadPattern> {
  static constexpr std::string_view name = "SpreadPattern";
  static constexpr auto variants = std::tuple{
      newtype<zephyrion_interface::weapon::ArcPatternData>("Arc"),
      newtype<zephyrion_interface::weapon::RandomPatternData>("Random"),
  };
};

template <>
struct engine::ron::Record<zephyrion_interface::weapon::WeaponProjectileData> {
  using T = zephyrion_interface::weapon::WeaponProjectileData;
  static constexpr std::string_view name = "WeaponProjectileData";
  static constexpr auto fields = std::tuple{
      field("ammunition", &T::ammunition),
      field("damage", &T::damage),
      field("position", &T::position),
      field("speed", &T::speed),
      field("direction", &T::direction),
      field("despawn_time", &T::despawn_time),
      field("count", &T::count),
      field("spread_pattern", &T::spread_pattern),
      field("size", &T::size),
      field("sound", &T::sound),
  };
  static std::optional<std::string> validate(const T& shot) {
    std::string problem = zephyrion_interface::weapon::weapon_projectile_problem(shot);
    if (problem.empty()) return std::nullopt;
    return problem;
  }
};

template <>
struct engine::ron::Record<zephyrion_interface::weapon::WeaponData> {
  using T = zephyrion_interface::weapon::WeaponData;
  static constexpr std::string_view name = "WeaponData";
  static constexpr auto fields = std::tuple{
      field("reload_time", &T::reload_time),
      field("initial_time", &T::initial_time),
      field("fire_mode", &T::fire_mode),
      field("capacity", &T::capacity),
      field("projectile_data", &T::projectile_data),
  };
  static std::optional<std::string> validate(const T& weapon) {
    std::string problem = zephyrion_interface::weapon::weapon_problem(weapon);
    if (problem.empty()) return std::nullopt;
    return problem;
  }
};
