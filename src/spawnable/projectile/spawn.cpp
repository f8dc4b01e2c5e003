/*
 * Turns each `FireWeaponEvent` into a sound and a group of projectile entities. What the shots
 * share, such as transform, tint, sheet, collision groups and behaviour list, is worked out once
 * per event; the loop then gives each projectile its own starting velocity and components. Static
 * data comes from `ProjectileResource`, while damage, size, lifetime and direction come from the
 * weapon's shot data. Missing data or a missing sheet is logged and thrown, ending the system.
 */
#include "src/spawnable/projectile/spawn.hpp"

#include <stdexcept>
#include <string>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <spdlog/spdlog.h>

#include "engine/physics/components.hpp"
#include "engine/random/random.hpp"
#include "engine/render/color.hpp"
#include "engine/transform/transform.hpp"
#include "engine/render/sprite.hpp"
#include "src/spawnable/projectile/spread.hpp"
#include "zephyrion_interface/src/animation.hpp"
#include "zephyrion_interface/src/name.hpp"
#include "zephyrion_interface/src/spawnable.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::spawnable::projectile {

namespace si = zephyrion_interface::spawnable;
using zephyrion_interface::weapon::FireWeaponEvent;

namespace {

[[noreturn]] void stop(const std::string& message) {
  spdlog::error("{}", message);
  throw std::runtime_error(message);
}

// Indexes the name tables by enum value, so those tables must keep the order of the enums.
std::string kind_text(si::ProjectileType type) {
  return std::string(si::projectile_type_names[static_cast<std::size_t>(type.variant)]) + "(" +
         std::string(si::faction_names[static_cast<std::size_t>(type.faction)]) + ")";
}

// Starts from white, so intensity 0 leaves the sprite's colours alone. Intensity 2 with a red of
// 0.5 gives a red factor of 2.0, above the normal range.
engine::render::Color glow(const si::RgbaColor& bloom, float intensity) {
  return engine::render::Color::srgb(1.0f + intensity * bloom.red, 1.0f + intensity * bloom.green,
                                     1.0f + intensity * bloom.blue, 1.0f);
}

}  // namespace

// Bit 0x8, 0x10 or 0x20 marks the faction. The second mask leaves out that bit and the two lowest,
// so Ally gives 0x9 and 0xFFFFFFF4. Projectiles of one faction share no bit across the two masks,
// while Ally's 0x9 meets Enemy's 0xFFFFFFEC at 0x8.
engine::physics::CollisionGroups projectile_collision_groups(si::Faction faction) noexcept {
  std::uint32_t bit = 0x8;
  if (faction == si::Faction::Enemy) bit = 0x10;
  if (faction == si::Faction::Neutral) bit = 0x20;
  return {0x1u | bit, 0xFFFFFFFCu & ~bit};
}

void spawn_projectile_system(engine::ecs::EventReader<FireWeaponEvent> fire_events,
                             engine::ecs::Res<ProjectileResource> projectiles,
                             engine::ecs::Res<assets::ProjectileAssets> sheets,
                             engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
                             engine::ecs::Res<zephyrion_interface::game::GameOptions> options,
                             engine::ecs::EventWriter<zephyrion_interface::audio::PlaySoundEffectEvent> sounds,
                             engine::ecs::Commands commands) {
  if (fire_events.empty()) return;
  engine::random::Rng& rng = engine::random::thread_rng();
  const float intensity = zephyrion_interface::game::sanitized_bloom_intensity(options->bloom_intensity);

  fire_events.for_each([&](const FireWeaponEvent& event) {
    const auto& shot = event.weapon_projectile_data;
    // Sent before the count is checked, so a shot of zero projectiles is still heard.
    sounds.send({shot.sound});

    const auto found = projectiles->projectiles.find(shot.ammunition);
    if (found == projectiles->projectiles.end()) {
      stop("No projectile data for projectile type " + kind_text(shot.ammunition));
    }
    const ProjectileData& data = found->second;
    // Leaves only this event; later ones are still handled. Missing data has already thrown by
    // now, even for an empty shot.
    if (shot.count == 0) return;
    if (shot.ammunition == si::ProjectileType::bullet(si::Faction::Neutral)) {
      stop("No sprite sheet for projectile type " + kind_text(shot.ammunition));
    }

    std::vector<si::ProjectileBehavior> behaviors = data.projectile_behaviors;
    // Appended last, so hits are acted on before the lifetime check in the same frame.
    behaviors.emplace_back(si::projectile_behavior::TimedDespawn{shot.despawn_time});

    const glm::vec2 point = spawn_point(shot.position, event.source_transform);
    const float turn = firer_angle(event.source_transform.rotation);
    engine::transform::Transform transform;
    transform.translation = {point, data.z_level};
    transform.rotation = glm::angleAxis(shot.direction + turn, glm::vec3(0.0f, 0.0f, 1.0f));
    const float scale = shot.size * parameters->sprite_scale;
    transform.scale = {scale, scale, 1.0f};

    const engine::render::Color tint = glow(data.bloom_color, intensity);
    const auto layout = sheets->get_texture_atlas_layout(shot.ammunition);
    const auto image = sheets->get_image(shot.ammunition);
    const auto groups = projectile_collision_groups(shot.ammunition.faction);
    const std::string name(si::display_text(shot.ammunition));
    // Kept aside because the loop overwrites `motion.linvel` for each projectile.
    const glm::vec2 carried = event.initial_motion.linvel.value_or(glm::vec2(0.0f));

    for (const glm::vec2 spread : spread_velocities(shot, parameters->max_player_projectiles, rng)) {
      si::InitialMotion motion = event.initial_motion;
      // Only the spread turns with the firer; the carried velocity is added as it stands. A spread
      // of (0, 10) with a half turn and a carried (3, 0) gives (3, -10).
      motion.linvel = rotate(spread, turn) + carried;
      const si::Velocity start = si::initial_motion_velocity(motion, rng);

      si::SpawnableComponent spawnable;
      spawnable.spawnable_type = si::SpawnableType(data.projectile_type);
      spawnable.behaviors = data.spawnable_behaviors;
      spawnable.speed = {parameters->max_speed, parameters->max_speed};
      spawnable.angular_speed = parameters->max_speed;

      si::ProjectileComponent component;
      // Copied, not moved, because the next projectile needs the same list.
      component.behaviors = behaviors;
      component.damage = shot.damage;
      component.source = event.source_entity;
      component.time_alive = 0.0f;
      component.projectile_type = data.projectile_type;

      auto entity = commands.spawn(
          engine::render::Sprite{.image = image, .tint = tint},
          engine::render::TextureAtlas{.layout = layout, .index = 0},
          zephyrion_interface::animation::AnimationComponent::from_data(data.animation),
          engine::physics::RigidBody::dynamic(), engine::physics::LockedAxes::rotation(),
          engine::physics::Velocity{start.linvel, start.angvel}, transform,
          engine::physics::Collider::cuboid(data.collider.dimensions.x, data.collider.dimensions.y),
          std::move(component), std::move(spawnable), engine::physics::ActiveEvents{true}, groups,
          zephyrion_interface::states::GameCleanup{}, zephyrion_interface::Name{name});
      // A sensor reports overlaps without pushing bodies apart, so `is_solid` should agree with
      // the data's choice of contact or intersection behaviours.
      if (!data.is_solid) entity.insert(engine::physics::Sensor{});
    }
  });
}

}  // namespace zephyrion::spawnable::projectile
