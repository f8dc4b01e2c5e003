/*
 * Turns a segment kind's data into queued entities, one for the kind and one for each anchor point
 * below it. A call looks up its kind, works out where the body starts, inserts the components and
 * then calls itself for the anchor points in the data. Two results travel down the recursion: the
 * new entity, which the next joint names as its parent, and the start position, from which the
 * next one is computed.
 */
#include "src/spawnable/mob/mob_segment/spawn.hpp"

#include <string>
#include <utility>

#include <spdlog/spdlog.h>

#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "engine/render/sprite.hpp"
#include "src/spawnable/mob/body.hpp"
#include "zephyrion_interface/src/animation.hpp"
#include "zephyrion_interface/src/health.hpp"
#include "zephyrion_interface/src/name.hpp"
#include "zephyrion_interface/src/states.hpp"
#include "zephyrion_interface/src/weapon.hpp"

namespace zephyrion::spawnable::mob::mob_segment {

namespace sp = zephyrion_interface::spawnable;
namespace physics = engine::physics;
namespace render = engine::render;

MobSegmentComponent MobSegmentComponent::from_data(const MobSegmentData& data) {
  MobSegmentComponent c;
  c.mob_segment_type = data.mob_segment_type;
  c.behaviors = data.behaviors;
  // Spawners are optional in segment data; without them the component keeps its default.
  if (data.mob_spawners) c.mob_spawners = make_mob_spawners(*data.mob_spawners);
  c.collision_damage = data.collision_damage;
  c.collision_sound = data.collision_sound;
  c.defense_interaction = data.defense_interaction;
  c.consumable_drops = data.consumable_drops;
  return c;
}

const MobSegmentData& segment_data(const MobSegmentsResource& segments, const sp::MobSegmentType& kind) {
  const auto found = segments.mob_segments.find(kind);
  // This call throws, so the end iterator is not dereferenced below. The returned reference points
  // into `segments` and lives no longer than that entry.
  if (found == segments.mob_segments.end()) stop_on_missing_entry("mob segment kind " + sp::data_text(kind));
  return found->second;
}

physics::JointDesc anchor_joint(const MobSegmentAnchorPointData& anchor, const MobSegmentData& child) {
  physics::JointDesc joint;
  joint.parent_anchor = anchor.position;
  joint.child_anchor = child.anchor_point;
  joint.motor = physics::AngularMotor{anchor.target_pos, anchor.stiffness, anchor.damping};
  return joint;
}

void spawn_mob_segment(const sp::MobSegmentType& kind, engine::ecs::Entity parent, const physics::JointDesc& joint,
                       const MobSegmentsResource& segments, const assets::MobAssets& mob_assets,
                       engine::ecs::Commands& commands, glm::vec2 parent_position, glm::vec2 anchor_position,
                       const zephyrion_interface::game::GameParametersResource& parameters, std::size_t depth) {
  const MobSegmentData& data = segment_data(segments, kind);
  // The mob's own segments have depth 1, so levels 1 to 16 are spawned and a call with depth 17
  // returns before it queues anything.
  if (depth > kMaxSegmentDepth) {
    spdlog::error("the segments hinged below {} go deeper than {} levels; the rest of the branch is not spawned",
                  sp::data_text(kind), kMaxSegmentDepth);
    return;
  }
  // Lays the two anchor points over each other: with the parent at (100, 50), an anchor at (0,
  // -10) and an own anchor point of (0, 5), the segment starts at (100, 35). The sprite scale
  // takes no part in this sum.
  const glm::vec2 position = parent_position + anchor_position - data.anchor_point;
  const float scale = parameters.sprite_scale;
  const assets::SpriteSheet sheet = mob_assets.get_mob_segment_sheet(kind);

  engine::transform::Transform transform = engine::transform::Transform::from_xyz(position.x, position.y, data.z_level);
  transform.scale = {scale, scale, 1.0f};

  sp::SpawnableComponent spawnable;
  // Just the kind is filled in; movement values and behaviours keep the component's defaults.
  spawnable.spawnable_type = sp::SpawnableType{kind};

  engine::ecs::EntityCommands segment = commands.spawn();
  segment.insert(physics::ImpulseJoint{parent, joint}, engine::render::Sprite{sheet.image},
                 engine::render::TextureAtlas{sheet.layout, 0}, transform, engine::transform::Visibility::Inherited,
                 zephyrion_interface::animation::AnimationComponent::from_data(data.animation),
                 physics::RigidBody::dynamic(), mob_collider(data.colliders), mob_friction(), mob_restitution(),
                 mob_collision_groups(), MobSegmentComponent::from_data(data),
                 zephyrion_interface::health::HealthComponent(data.health, 0, 0.0f), std::move(spawnable),
                 physics::ColliderMassProperties{data.density}, physics::ActiveEvents{true},
                 zephyrion_interface::states::GameCleanup{}, physics::Velocity{},
                 zephyrion_interface::Name{std::string(sp::display_text(kind))});
  if (data.weapons) segment.insert(zephyrion_interface::weapon::WeaponsComponent::from_data(*data.weapons));

  if (!data.mob_segment_anchor_points) return;
  const engine::ecs::Entity id = segment.id();
  for (const MobSegmentAnchorPointData& anchor : *data.mob_segment_anchor_points) {
    // The child's data are needed here for its end of the joint; the call then looks them up again
    // by the entry's own `mob_segment_type`. That field must equal the key it is stored under, or
    // joint and body would come from different entries.
    const MobSegmentData& child = segment_data(segments, anchor.mob_segment_type);
    spawn_mob_segment(child.mob_segment_type, id, anchor_joint(anchor, child), segments, mob_assets, commands,
                      position, anchor.position, parameters, depth + 1);
  }
}

}  // namespace zephyrion::spawnable::mob::mob_segment
