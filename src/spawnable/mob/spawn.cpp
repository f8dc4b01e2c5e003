/*
 * Builds a mob from its kind's data in one pass: find the entry, prepare transform, start velocity
 * and movement values, queue the entity, add the parts that depend on the event or the data, then
 * start one segment branch per anchor point. The branches come last because their joints need the
 * mob's entity. The collider builder and the stop on a missing entry serve the segments as well.
 * The system at the end runs this pass for the spawn events it reads.
 */
#include "src/spawnable/mob/spawn.hpp"

#include <stdexcept>
#include <utility>

#include <spdlog/spdlog.h>

#include "engine/random/random.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "engine/render/sprite.hpp"
#include "src/spawnable/mob/body.hpp"
#include "src/spawnable/mob/mob_component.hpp"
#include "src/spawnable/mob/mob_segment/spawn.hpp"
#include "zephyrion_interface/src/animation.hpp"
#include "zephyrion_interface/src/health.hpp"
#include "zephyrion_interface/src/name.hpp"
#include "zephyrion_interface/src/states.hpp"
#include "zephyrion_interface/src/weapon.hpp"

namespace zephyrion::spawnable::mob {

namespace sp = zephyrion_interface::spawnable;
namespace physics = engine::physics;
namespace render = engine::render;

// Each entry becomes one box with its own offset and rotation, and the boxes together form a
// single collider. An empty list gives a compound without shapes.
engine::physics::Collider mob_collider(const std::vector<sp::ColliderData>& colliders) {
  std::vector<physics::ColliderShape> shapes;
  shapes.reserve(colliders.size());
  for (const sp::ColliderData& c : colliders) {
    shapes.push_back(physics::ColliderShape::box(c.dimensions, c.position, c.rotation));
  }
  return physics::Collider::compound(std::move(shapes));
}

// Callers rely on this not returning: right after it they dereference the iterator of the failed
// lookup. The kind appears in the log line alone, as the exception text is fixed.
void stop_on_missing_entry(const std::string& what) {
  spdlog::error("no entry found for key: {}", what);
  throw std::out_of_range("no entry found for key");
}

MobComponent MobComponent::from_data(const MobData& data) {
  MobComponent c;
  c.mob_type = data.mob_type;
  c.behaviors = data.mob_behaviors;
  c.control_behaviors = data.control_behaviors;
  c.mob_segment_behaviors = data.mob_segment_behaviors;
  c.mob_spawners = make_mob_spawners(data.mob_spawners);
  // Groups with an empty list are dropped, so the component holds just groups with at least one
  // spawner.
  std::erase_if(c.mob_spawners, [](const auto& group) { return group.second.empty(); });
  c.behavior_sequence_type = data.behavior_sequence_type;
  c.collision_damage = data.collision_damage;
  c.collision_sound = data.collision_sound;
  c.defense_interaction = data.defense_interaction;
  c.consumable_drops = data.consumable_drops;
  return c;
}

engine::ecs::Entity spawn_mob(const sp::SpawnMobEvent& event, const MobsResource& mobs,
                              const mob_segment::MobSegmentsResource& segments, const assets::MobAssets& mob_assets,
                              const zephyrion_interface::game::GameParametersResource& parameters,
                              const zephyrion_interface::game::GameOptions& options,
                              engine::ecs::Commands& commands) {
  const auto found = mobs.mobs.find(event.mob_type);
  if (found == mobs.mobs.end()) stop_on_missing_entry("mob kind " + sp::data_text(event.mob_type));
  const MobData& data = found->second;
  const float scale = parameters.sprite_scale;

  // From here on the entry's own `mob_type` picks the sheets and the name, not the event's, so
  // that field must match the key it is stored under.
  const assets::SpriteSheet sheet = mob_assets.get_mob_sheet(data.mob_type);
  engine::transform::Transform transform;
  transform.translation = {event.position.x, event.position.y, data.z_level};
  transform.rotation = event.rotation;
  transform.scale = {scale, scale, 1.0f};

  // Worked out anew for each mob with the thread's random generator, so two mobs of one kind may
  // start with different velocities.
  const sp::Velocity start = sp::initial_motion_velocity(data.initial_motion, engine::random::thread_rng());

  sp::SpawnableComponent spawnable;
  spawnable.spawnable_type = sp::SpawnableType{data.mob_type};
  // Each mob gets its own copy of the behaviours because the movement systems rewrite them:
  // targets are set and left and right are swapped in the component, while the kind's data stay as
  // loaded.
  spawnable.behaviors = data.spawnable_behaviors;
  spawnable.acceleration = data.acceleration;
  spawnable.deceleration = data.deceleration;
  spawnable.speed = data.speed;
  spawnable.angular_acceleration = data.angular_acceleration;
  spawnable.angular_speed = data.angular_speed;

  engine::ecs::EntityCommands mob = commands.spawn();
  mob.insert(engine::render::Sprite{sheet.image}, engine::render::TextureAtlas{sheet.layout, 0}, transform,
             engine::transform::Visibility::Inherited, zephyrion_interface::animation::AnimationComponent::from_data(data.animation),
             physics::RigidBody::dynamic(), physics::Velocity{start.linvel, start.angvel},
             mob_collider(data.colliders), mob_friction(), mob_restitution(), mob_collision_groups(),
             MobComponent::from_data(data),
             zephyrion_interface::health::HealthComponent(data.health, 0, 0.0f), std::move(spawnable),
             physics::ActiveEvents{true}, zephyrion_interface::states::GameCleanup{},
             physics::ColliderMassProperties{data.density}, zephyrion_interface::Name{std::string(sp::display_text(data.mob_type))});
  if (event.boss) mob.insert(sp::BossComponent{});
  // Locks turning alone; the body can still be pushed along x and y.
  if (!data.can_rotate) mob.insert(physics::LockedAxes::rotation());
  if (data.weapons) mob.insert(zephyrion_interface::weapon::WeaponsComponent::from_data(*data.weapons));

  if (data.thruster) {
    const auto thruster_sheet = mob_assets.get_thruster_sheet(data.mob_type);
    if (thruster_sheet) {
      const float k = zephyrion_interface::game::sanitized_bloom_intensity(options.bloom_intensity);
      const sp::RgbaColor& bloom = data.thruster->bloom_color;
      engine::render::Sprite sprite{thruster_sheet->image};
      // At intensity 0 each colour channel is 1 and the sheet keeps its own colours. A red of 0.5
      // at intensity 2 gives 0.5 * 2 + 1 = 2, so a bloom colour of zero or more brightens and does
      // not darken.
      sprite.tint = render::Color{bloom.red * k + 1.0f, bloom.green * k + 1.0f, bloom.blue * k + 1.0f, 1.0f};
      // The thruster is a child in the hierarchy, so its transform is relative to the mob, whereas
      // segments are placed in world coordinates.
      mob.with_child(std::move(sprite), engine::render::TextureAtlas{thruster_sheet->layout, 0},
                     engine::transform::Transform::from_xyz(0.0f, data.thruster->y_offset, -1.0f), engine::transform::Visibility::Inherited,
                     zephyrion_interface::animation::AnimationComponent::from_data(data.thruster->animation),
                     zephyrion_interface::Name{"Thruster"});
    } else {
      spdlog::warn("the mob {} has a thruster but no thruster sheet; it flies without one",
                   sp::data_text(data.mob_type));
    }
  }

  const engine::ecs::Entity id = mob.id();
  // An empty list means a mob without segments. The event's position is handed on but not its
  // rotation, and the depth starts at its default of 1.
  for (const MobSegmentAnchorPointData& anchor : data.mob_segment_anchor_points) {
    const mob_segment::MobSegmentData& child = mob_segment::segment_data(segments, anchor.mob_segment_type);
    mob_segment::spawn_mob_segment(child.mob_segment_type, id, mob_segment::anchor_joint(anchor, child), segments,
                                   mob_assets, commands, event.position, anchor.position, parameters);
  }
  return id;
}

void spawn_mob_system(engine::ecs::Commands commands, engine::ecs::EventReader<sp::SpawnMobEvent> events,
                      engine::ecs::Res<MobsResource> mobs, engine::ecs::Res<mob_segment::MobSegmentsResource> segments,
                      engine::ecs::Res<assets::MobAssets> mob_assets,
                      engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
                      engine::ecs::Res<zephyrion_interface::game::GameOptions> options) {
  // One `commands` queue serves the whole batch, so mobs are queued in the order in which the
  // reader hands out the events. The returned entity is not needed here.
  events.for_each([&](const sp::SpawnMobEvent& event) {
    spawn_mob(event, *mobs, *segments, *mob_assets, *parameters, *options, commands);
  });
}

}  // namespace zephyrion::spawnable::mob
