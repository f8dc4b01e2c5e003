// How one shot's projectiles are spread, and where and how they start.
//
// `spread_velocities` gives one velocity per projectile of the shot, in
// order, before the firer's turn is applied:
//   - `Arc`: the fan is centred on `direction`. With n projectiles and P the
//     largest player projectile count, the fan spans
//     min(projectile_gap * (n - 1) / (P - 1), max_spread) (max_spread when
//     that is not a number, e.g. one projectile with P = 1), split into
//     max(n - 1, 1) equal steps; each velocity is
//     (cos a * speed * w.x, sin a * speed * w.y) with w the spread weights.
//     One projectile flies exactly at `direction`.
//   - `Random`: per projectile an angle factor a, then a speed factor s, each
//     drawn from its half-open range; the angle is direction * a (a product,
//     so a direction of 0 gets no spread) and the velocity
//     (cos, sin)(direction * a) * speed * s. A range whose ends are equal
//     always gives that factor.
// A count of 0 gives no velocities.
//
// `firer_angle` is the turn of a rotation about z (the first angle of its
// z-y-x decomposition); `spawn_point` the x and y where a shot's projectiles
// appear: a `Global` position as it stands, a `Local` offset turned by the
// firer's rotation and added to its translation.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "engine/random/random.hpp"
#include "engine/transform/transform.hpp"
#include "zephyrion_interface/src/weapon.hpp"

namespace zephyrion::spawnable::projectile {

std::vector<glm::vec2> spread_velocities(const zephyrion_interface::weapon::WeaponProjectileData& shot,
                                         std::uint16_t max_player_projectiles, engine::random::Rng& rng);

// A factor drawn from [start, end); `start` when the range is empty or has an
// end that is not finite (the data readers reject such ranges).
float draw_factor(const zephyrion_interface::weapon::FloatRange& range, engine::random::Rng& rng);

float firer_angle(const glm::quat& rotation) noexcept;

glm::vec2 spawn_point(const zephyrion_interface::weapon::SpawnPosition& position,
                      const engine::transform::Transform& firer) noexcept;

// `v` turned counter-clockwise by `angle` radians.
glm::vec2 rotate(glm::vec2 v, float angle) noexcept;

}  // namespace zephyrion::spawnable::projectile
