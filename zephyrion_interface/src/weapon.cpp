/*
 * Checks weapon records and turns them into weapons in play. The checks return an empty text for a
 * usable record, otherwise the first problem found. Weapon::from_data starts both timers afresh,
 * and fire_weapon uses the reload timer as its gate; nothing here advances a timer, so the caller
 * must tick them.
 */
#include "zephyrion_interface/src/weapon.hpp"

#include <cmath>
#include <sstream>

namespace zephyrion_interface::weapon {

namespace {

// A time that becomes a timer's length: finite and not negative.
std::string time_problem(std::string_view name, float seconds) {
  // Tested first because NaN would pass the comparison below: NaN < 0 is false.
  if (!std::isfinite(seconds)) return std::string(name) + " is not a finite number";
  if (seconds < 0.0f) {
    std::ostringstream out;
    out << name << " is negative (" << seconds << ")";
    return out.str();
  }
  return {};
}

std::string finite_problem(std::string_view name, float value) {
  if (!std::isfinite(value)) return std::string(name) + " is not a finite number";
  return {};
}

}  // namespace

std::string float_range_problem(const FloatRange& range) {
  if (!std::isfinite(range.start) || !std::isfinite(range.end)) return "the range has an end that is not a finite number";
  // Equal ends pass, so 2 to 2 is a valid range, while 3 to 2 is refused.
  if (range.start > range.end) {
    std::ostringstream out;
    out << "the range starts at " << range.start << ", above its end " << range.end;
    return out.str();
  }
  return {};
}

std::string weapon_projectile_problem(const WeaponProjectileData& shot) {
  // All four checks run before the loop, and list order decides which problem is reported. Speed,
  // direction and size may be negative.
  for (std::string problem : {finite_problem("speed", shot.speed), finite_problem("direction", shot.direction),
                              time_problem("despawn_time", shot.despawn_time), finite_problem("size", shot.size)}) {
    if (!problem.empty()) return problem;
  }
  return {};
}

std::string weapon_problem(const WeaponData& weapon) {
  // The nested shot is not checked here; weapon_projectile_problem covers it.
  for (std::string problem : {time_problem("reload_time", weapon.reload_time),
                              time_problem("initial_time", weapon.initial_time)}) {
    if (!problem.empty()) return problem;
  }
  return {};
}

Weapon Weapon::from_data(const WeaponData& data) {
  Weapon weapon;
  weapon.projectile_data = data.projectile_data;
  weapon.reload_timer = engine::time::Timer::from_seconds(data.reload_time, engine::time::TimerMode::Once);
  weapon.initial_timer = engine::time::Timer::from_seconds(data.initial_time, engine::time::TimerMode::Once);
  weapon.capacity = data.capacity;
  weapon.reload_time = data.reload_time;
  weapon.fire_mode = data.fire_mode;
  weapon.is_enabled = true;
  return weapon;
}

std::optional<WeaponProjectileData> Weapon::fire_weapon() {
  // Neither initial_timer nor fire_mode is consulted, so the caller must respect both before
  // calling.
  if (!reload_timer.finished() || !is_enabled) return std::nullopt;
  reload_timer.reset();
  return projectile_data;
}

WeaponsComponent WeaponsComponent::from_data(const std::vector<WeaponData>& data) {
  WeaponsComponent component;
  component.weapons.reserve(data.size());
  for (const WeaponData& record : data) component.weapons.push_back(Weapon::from_data(record));
  return component;
}

void WeaponsComponent::disable_all() noexcept {
  // From here on fire_weapon returns nothing, even when the reload has finished.
  for (Weapon& weapon : weapons) weapon.is_enabled = false;
}

}  // namespace zephyrion_interface::weapon
