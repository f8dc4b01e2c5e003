/*
 * Turns the description of one shot into velocities and supplies the geometry for placing and
 * turning its projectiles. `spread_velocities` picks the helper by the pattern the variant holds,
 * and both helpers append to the same vector. Only the random pattern draws from `rng`, so an arc
 * shot leaves the generator as it was. The velocities ignore the firer: `firer_angle`,
 * `spawn_point` and `rotate` are separate steps for the caller.
 */
#include "src/spawnable/projectile/spread.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

namespace zephyrion::spawnable::projectile {

using zephyrion_interface::weapon::ArcPatternData;
using zephyrion_interface::weapon::FloatRange;
using zephyrion_interface::weapon::RandomPatternData;
using zephyrion_interface::weapon::SpawnPosition;
using zephyrion_interface::weapon::WeaponProjectileData;

namespace {

void arc_velocities(const ArcPatternData& arc, const WeaponProjectileData& shot, float players_max,
                    std::vector<glm::vec2>& out) {
  const float n = static_cast<float>(shot.count);
  // With a gap of 0.1, 3 projectiles and a player maximum of 5, the span is 0.1 * 2 / 4 = 0.05,
  // the step 0.025 and the angles -0.025, 0 and +0.025 around the direction.
  float span = arc.projectile_gap * (n - 1.0f) / (players_max - 1.0f);
  // The NaN of 0 / 0 fails every comparison, so it needs its own test; an infinite span (several
  // projectiles, maximum 1) is caught by the cap.
  if (std::isnan(span) || arc.max_spread < span) span = arc.max_spread;
  const float step = span / std::max(n - 1.0f, 1.0f);
  for (std::uint64_t i = 0; i < shot.count; ++i) {
    const float angle = (static_cast<float>(i) - (n - 1.0f) * 0.5f) * step + shot.direction;
    out.emplace_back(std::cos(angle) * shot.speed * arc.spread_weights.x,
                     std::sin(angle) * shot.speed * arc.spread_weights.y);
  }
}

void random_velocities(const RandomPatternData& pattern, const WeaponProjectileData& shot, engine::random::Rng& rng,
                       std::vector<glm::vec2>& out) {
  for (std::uint64_t i = 0; i < shot.count; ++i) {
    // Angle before speed: swapping the draws changes the shots a given generator state produces.
    const float angle_factor = draw_factor(pattern.angle_range, rng);
    const float speed_factor = draw_factor(pattern.speed_range, rng);
    const float angle = shot.direction * angle_factor;
    out.push_back(glm::vec2(std::cos(angle), std::sin(angle)) * shot.speed * speed_factor);
  }
}

}  // namespace

float draw_factor(const FloatRange& range, engine::random::Rng& rng) {
  // The negated comparison also catches NaN ends. Returning here uses up no random number.
  if (!(range.start < range.end) || !std::isfinite(range.start) || !std::isfinite(range.end)) return range.start;
  for (;;) {
    const float u = engine::random::next_f32(rng);
    const float value = range.start + u * (range.end - range.start);
    // Rounding can lift the value to `end` itself; drawing again keeps the range half-open.
    if (value < range.end) return value;
  }
}

std::vector<glm::vec2> spread_velocities(const WeaponProjectileData& shot, std::uint16_t max_player_projectiles,
                                         engine::random::Rng& rng) {
  std::vector<glm::vec2> out;
  if (shot.count == 0) return out;
  // The cap bounds only the memory reserved up front; a larger count still gets all its
  // velocities.
  out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(shot.count, 4096)));
  if (const auto* arc = std::get_if<ArcPatternData>(&shot.spread_pattern)) {
    arc_velocities(*arc, shot, static_cast<float>(max_player_projectiles), out);
  } else {
    random_velocities(std::get<RandomPatternData>(shot.spread_pattern), shot, rng, out);
  }
  return out;
}

float firer_angle(const glm::quat& q) noexcept {
  return std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
}

glm::vec2 spawn_point(const SpawnPosition& position, const engine::transform::Transform& firer) noexcept {
  if (position.variant == SpawnPosition::Variant::Global) return position.position;
  // The offset is turned in three dimensions before z is dropped; the firer's scale plays no part.
  const glm::vec3 offset = firer.rotation * glm::vec3(position.position, 0.0f);
  return glm::vec2(firer.translation) + glm::vec2(offset);
}

glm::vec2 rotate(glm::vec2 v, float angle) noexcept {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace zephyrion::spawnable::projectile
