/*
 * Steers spawnables by changing their velocities in small steps and leaves their positions alone.
 * One system gives `RotateToTarget` behaviours their target, another plays each component's
 * behaviour list against a copy of its velocity, and a third pulls marked pickups toward the
 * closest player. The arithmetic sits in free functions that take plain values, apart from the
 * systems that walk the entities. Steps are added once per run with no frame time factor, so
 * accelerations mean velocity gained per run.
 */
#include "src/spawnable/movement.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <variant>

#include "src/spawnable/convert.hpp"

namespace zephyrion::spawnable {

namespace {

namespace sp = zephyrion_interface::spawnable;
namespace coll = zephyrion_interface::collision;

constexpr float kQuarterTurn = 1.5707964f;
constexpr float kHalfTurn = 3.1415927f;
constexpr float kDegreesPerRadian = 57.29578f;

// The bounded steps along a heading (cos, sin) used by MoveForward and
// MoveToPosition: each axis is driven toward its share of the speed limit.
void bounded_axis_steps(const sp::SpawnableComponent& c, float cos_h, float sin_h, float y_acceleration,
                        engine::physics::Velocity& v) noexcept {
  // With a speed of 10 and a heading of 60 degrees the x limit is 10 * 0.5 = 5. Above it the axis
  // brakes by the full deceleration; at 5 or below it gains cos_h times the acceleration, so it
  // can pass the limit by one step before braking sets in.
  const float limit_x = std::abs(c.speed.x * cos_h);
  if (v.linvel.x > limit_x) {
    v.linvel.x -= c.deceleration.x;
  } else if (v.linvel.x < -limit_x) {
    v.linvel.x += c.deceleration.x;
  } else {
    v.linvel.x += cos_h * c.acceleration.x;
  }
  // Same rule for y, but the acceleration comes from the caller: `MoveForward` passes the x value,
  // `MoveToPosition` the y value.
  const float limit_y = std::abs(c.speed.y * sin_h);
  if (v.linvel.y > limit_y) {
    v.linvel.y -= c.deceleration.y;
  } else if (v.linvel.y < -limit_y) {
    v.linvel.y += c.deceleration.y;
  } else {
    v.linvel.y += sin_h * y_acceleration;
  }
}

// Pushes the angular velocity toward turning the heading onto `target`.
void turn_toward(const sp::SpawnableComponent& c, glm::vec2 position, const glm::quat& q, glm::vec2 target,
                 engine::physics::Velocity& v) noexcept {
  // Aim and facing are both in degrees, with 180 meaning straight down. A target directly to the
  // right gives 180 + 90 = 270; an unrotated body faces 180, and the difference of +90 turns it
  // counterclockwise.
  float aim = std::atan2(position.y - target.y, position.x - target.x) * kDegreesPerRadian + 90.0f;
  if (aim < 0.0f) aim += 360.0f;
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  // The angle of `rotation_angle`, in degrees and shifted by 180. With a length near zero there is
  // no axis to divide by, so the body counts as unrotated.
  const float facing =
      length < 1e-8f ? 180.0f : (q.z / length) * (2.0f * std::atan2(length, q.w) * kDegreesPerRadian) + 180.0f;
  const float difference = aim - facing;
  // Folds the difference so that the shorter way round is taken: 270 becomes -90, while -30 first
  // becomes 330 and then -30 again.
  float m = difference - std::floor(difference / 360.0f) * 360.0f;
  if (m > 180.0f) m -= 360.0f;
  // The limit just stops further gain in the wanted direction; nothing here brakes a body that
  // already turns faster.
  if (m < 0.0f) {
    if (v.angvel > -c.angular_speed) v.angvel -= c.angular_acceleration;
  } else if (v.angvel < c.angular_speed) {
    v.angvel += c.angular_acceleration;
  }
}

// Joins several lambdas into one visitor, with the overload chosen by the alternative held.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

// Signed angle about z in radians. For a unit quaternion the length of (x, y, z) is the sine of
// half the angle and w its cosine, so atan2 gives the half angle and z / length the sign. A
// quarter turn has 0.7071 for both: 2 * 0.7854 = 1.5708.
float rotation_angle(const glm::quat& q) noexcept {
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  if (length < 1e-8f) return 0.0f;
  return (q.z / length) * 2.0f * std::atan2(length, q.w);
}

// Applies one step of one behaviour to `v`, so the behaviours of a list add up. The visitor has no
// catch-all, so a new alternative needs its own case here to compile.
void apply_movement_behavior(const sp::SpawnableBehavior& behavior, const sp::SpawnableComponent& c,
                             glm::vec2 position, const glm::quat& rotation, float stop_threshold,
                             engine::physics::Velocity& v) noexcept {
  std::visit(Overloaded{
                 [&](const sp::behavior::MoveDown&) {
                   // The velocity swings around the limit instead of resting on it: with speed 5,
                   // acceleration 1 and deceleration 0.5, y goes -4.5, -5.5, -5, -4.5.
                   if (v.linvel.y > -c.speed.y) {
                     v.linvel.y -= c.acceleration.y;
                   } else {
                     v.linvel.y += c.deceleration.y;
                   }
                 },
                 [&](const sp::behavior::MoveRight&) {
                   if (c.speed.x > v.linvel.x) {
                     v.linvel.x += c.acceleration.x;
                   } else {
                     v.linvel.x -= c.deceleration.x;
                   }
                 },
                 [&](const sp::behavior::MoveLeft&) {
                   if (v.linvel.x > -c.speed.x) {
                     v.linvel.x -= c.acceleration.x;
                   } else {
                     v.linvel.x += c.deceleration.x;
                   }
                 },
                 [&](const sp::behavior::BrakeHorizontal&) {
                   // The band around zero ends the braking: with threshold 1 and deceleration 0.5,
                   // 1.2 goes to 0.7 and then to exactly 0. A deceleration above twice the
                   // threshold can step over the band.
                   if (v.linvel.x > stop_threshold) {
                     v.linvel.x -= c.deceleration.x;
                   } else if (v.linvel.x < -stop_threshold) {
                     v.linvel.x += c.deceleration.x;
                   } else {
                     v.linvel.x = 0.0f;
                   }
                 },
                 [&](const sp::behavior::MoveForward&) {
                   // The x acceleration drives both axes along the heading.
                   const float heading = rotation_angle(rotation) - kQuarterTurn;
                   // An unrotated body has a heading of minus a quarter turn, so cos is about 0
                   // and sin is -1: forward is down.
                   bounded_axis_steps(c, std::cos(heading), std::sin(heading), c.acceleration.x, v);
                 },
                 [&](const sp::behavior::MoveToPosition& move) {
                   // Taking off half a turn reverses the vector given to atan2, so the heading
                   // leads to the point: one directly to the right gives 180 - 180 = 0 degrees, a
                   // push along +x.
                   const float heading =
                       std::atan2(position.y - move.position.y, position.x - move.position.x) - kHalfTurn;
                   bounded_axis_steps(c, std::cos(heading), std::sin(heading), c.acceleration.y, v);
                 },
                 [&](const sp::behavior::RotateToTarget& rotate) {
                   if (rotate.target) turn_toward(c, position, rotation, *rotate.target, v);
                 },
                 [](const sp::behavior::ChangeHorizontalDirectionOnImpact&) {},
                 [](const sp::behavior::AttractToPlayer&) {},
             },
             behavior);
}

void swap_horizontal_directions(std::vector<sp::SpawnableBehavior>& behaviors) noexcept {
  for (sp::SpawnableBehavior& behavior : behaviors) {
    // The else below matters: a second plain test would turn an entry that has just become
    // `MoveLeft` back again.
    if (std::holds_alternative<sp::behavior::MoveRight>(behavior)) {
      behavior = sp::behavior::MoveLeft{};
    } else if (std::holds_alternative<sp::behavior::MoveLeft>(behavior)) {
      behavior = sp::behavior::MoveRight{};
    }
  }
}

// Contacts count through their `mob_entity` field. Kinds without a case of their own fall to the
// generic lambda, which yields no entity and so matches nothing.
std::size_t count_direction_changing_contacts(std::span<const coll::SortedCollisionEvent> events,
                                              engine::ecs::Entity entity) noexcept {
  std::size_t count = 0;
  for (const coll::SortedCollisionEvent& event : events) {
    const std::optional<engine::ecs::Entity> mob = std::visit(
        Overloaded{
            [](const coll::PlayerToMobContact& e) -> std::optional<engine::ecs::Entity> { return e.mob_entity; },
            [](const coll::MobToMobContact& e) -> std::optional<engine::ecs::Entity> { return e.mob_entity; },
            [](const coll::MobToMobSegmentContact& e) -> std::optional<engine::ecs::Entity> { return e.mob_entity; },
            [](const coll::MobToBarrierContact& e) -> std::optional<engine::ecs::Entity> { return e.mob_entity; },
            [](const auto&) -> std::optional<engine::ecs::Entity> { return std::nullopt; },
        },
        event);
    if (mob == entity) ++count;
  }
  return count;
}

glm::vec2 attraction_pull(glm::vec2 pickup, glm::vec2 player, float distance, float acceleration) noexcept {
  const glm::vec2 offset = player - pickup;
  const float d = std::sqrt(offset.x * offset.x + offset.y * offset.y);
  // The negated comparisons make a NaN distance yield no pull as well. A distance of 0 has no
  // direction and would divide by zero; a player exactly at the range limit still pulls.
  if (!(distance >= d) || !(d > 0.0f)) return glm::vec2(0.0f);
  // The pull is as long as `acceleration` whatever the distance: an offset of (3, 4) with
  // acceleration 2 gives d = 5 and (1.2, 1.6).
  return acceleration * ((1.0f / d) * offset);
}

void spawnable_set_target_behavior_system(
    engine::ecs::Query<const engine::transform::Transform&, engine::ecs::With<zephyrion_interface::player::PlayerComponent>>
        players,
    engine::ecs::Query<engine::ecs::Mut<sp::SpawnableComponent>, const engine::transform::Transform&> spawnables) {
  // Only this kind is given targets; for the others the target stays empty and `RotateToTarget`
  // leaves the spin unchanged.
  const sp::SpawnableType missile{sp::MobType{sp::EnemyMobType::Missile}};
  std::vector<glm::vec2> player_positions;
  for (const engine::transform::Transform& t : players) player_positions.emplace_back(t.translation.x, t.translation.y);

  for (auto [component, transform] : spawnables) {
    // Searches through `read()` first, so a component without `RotateToTarget` is not opened for
    // writing.
    const sp::SpawnableComponent& current = component.read();
    bool has_rotate = false;
    for (const sp::SpawnableBehavior& b : current.behaviors) {
      if (std::holds_alternative<sp::behavior::RotateToTarget>(b)) {
        has_rotate = true;
        break;
      }
    }
    if (!has_rotate) continue;
    const bool aims = current.spawnable_type == missile;
    const glm::vec2 here(transform.translation.x, transform.translation.y);
    for (sp::SpawnableBehavior& b : component->behaviors) {
      auto* rotate = std::get_if<sp::behavior::RotateToTarget>(&b);
      if (rotate == nullptr) continue;
      // Clearing on each run drops a player who is gone. The search below keeps the nearest one,
      // the earlier on a tie, and leaves the target empty when there are no players.
      rotate->target.reset();
      if (!aims) continue;
      for (const glm::vec2& player : player_positions) {
        if (!rotate->target || glm::length(here - *rotate->target) > glm::length(here - player)) {
          rotate->target = player;
        }
      }
    }
  }
}

void spawnable_execute_behavior_system(
    engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
    engine::ecs::EventReader<coll::SortedCollisionEvent> collisions,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::Mut<sp::SpawnableComponent>,
                       engine::ecs::Mut<engine::physics::Velocity>, const engine::transform::Transform&>
        spawnables) {
  const std::vector<coll::SortedCollisionEvent> events = collisions.read();
  const float stop_threshold = parameters->stop_threshold;
  std::vector<sp::SpawnableBehavior> behaviors;
  for (auto [entity, component, velocity, transform] : spawnables) {
    if (component.read().behaviors.empty()) continue;
    // The loop runs over a copy because the swap edits the component's own list. A change of
    // direction therefore takes effect on the next run, even for a `MoveRight` listed after it.
    behaviors = component.read().behaviors;
    const glm::vec2 position(transform.translation.x, transform.translation.y);
    engine::physics::Velocity v = velocity.read();
    for (const sp::SpawnableBehavior& behavior : behaviors) {
      if (std::holds_alternative<sp::behavior::ChangeHorizontalDirectionOnImpact>(behavior)) {
        // Each contact swaps once: an even number of them leaves the list as it was.
        const std::size_t contacts = count_direction_changing_contacts(events, entity);
        for (std::size_t i = 0; i < contacts; ++i) swap_horizontal_directions(component->behaviors);
        continue;
      }
      apply_movement_behavior(behavior, component.read(), position, transform.rotation, stop_threshold, v);
    }
    // The steps gathered in `v` are written back once, and not at all when they leave the velocity
    // as it was.
    velocity.set_if_neq(v);
  }
}

void attract_to_player_system(
    engine::ecs::Query<const zephyrion_interface::player::PlayerAttractionComponent&, const engine::transform::Transform&>
        players,
    engine::ecs::Query<engine::ecs::Mut<engine::physics::Velocity>, const engine::transform::Transform&,
                       engine::ecs::With<sp::AttractToClosestPlayerComponent>,
                       engine::ecs::With<sp::SpawnableComponent>>
        pickups) {
  struct Attractor {
    glm::vec2 position;
    float distance;
    float acceleration;
  };
  std::vector<Attractor> attractors;
  for (auto [attraction, transform] : players) {
    attractors.push_back({{transform.translation.x, transform.translation.y}, attraction.distance,
                          attraction.acceleration});
  }
  // With at least one entry in the list, `closest` is sure to be set when it is dereferenced
  // below.
  if (attractors.empty()) return;
  for (auto [velocity, transform] : pickups) {
    const glm::vec2 here(transform.translation.x, transform.translation.y);
    const Attractor* closest = nullptr;
    std::int32_t closest_key = 0;
    for (const Attractor& a : attractors) {
      // Distances are compared in whole hundredths: 5.001 and 5.004 both give 500, and the strict
      // comparison then keeps the player listed first.
      const std::int32_t key = saturating_trunc<std::int32_t>(static_cast<double>(glm::length(a.position - here)) * 100.0);
      if (closest == nullptr || key < closest_key) {
        closest = &a;
        closest_key = key;
      }
    }
    // Range is tested for the closest player alone; a farther one with a longer reach is not
    // tried.
    const glm::vec2 pull = attraction_pull(here, closest->position, closest->distance, closest->acceleration);
    if (pull != glm::vec2(0.0f)) velocity->linvel += pull;
  }
}

}  // namespace zephyrion::spawnable
