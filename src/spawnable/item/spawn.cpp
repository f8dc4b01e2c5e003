/*
 * Turns each `SpawnItemEvent` into one item entity. The kind selects an `ItemData` record, which
 * supplies motion, collider, animation and behaviours, while the event supplies only the kind and
 * the position. Pickup behaviours become separate components on the entity, and these are what the
 * collection systems query for later.
 */
#include "src/spawnable/item/spawn.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

#include <spdlog/spdlog.h>

#include "engine/physics/components.hpp"
#include "engine/random/random.hpp"
#include "engine/render/color.hpp"
#include "engine/transform/transform.hpp"
#include "engine/render/sprite.hpp"
#include "zephyrion_interface/src/animation.hpp"
#include "zephyrion_interface/src/name.hpp"
#include "zephyrion_interface/src/spawnable.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::spawnable::item {

namespace si = zephyrion_interface::spawnable;

void spawn_item_system(engine::ecs::EventReader<si::SpawnItemEvent> requests, engine::ecs::Res<ItemResource> items,
                       engine::ecs::Res<assets::ItemAssets> sheets,
                       engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
                       engine::ecs::Commands commands) {
  if (requests.empty()) return;
  engine::random::Rng& rng = engine::random::thread_rng();
  const float scale = parameters->sprite_scale;

  requests.for_each([&](const si::SpawnItemEvent& request) {
    const auto found = items->items.find(request.item_type);
    // A kind missing from the data is treated as fatal, not skipped: the exception leaves the
    // system and the remaining requests are not handled.
    if (found == items->items.end()) {
      const std::string message = "No item data for item type " + std::string(si::display_text(request.item_type));
      spdlog::error("{}", message);
      throw std::runtime_error(message);
    }
    const ItemData& data = found->second;

    // Worked out anew for every request, from the record's initial motion and the thread's
    // generator.
    const si::Velocity start = si::initial_motion_velocity(data.initial_motion, rng);
    engine::transform::Transform transform;
    transform.translation = {request.position.x, request.position.y, data.z_level};
    transform.scale = {scale, scale, 1.0f};

    si::SpawnableComponent spawnable;
    spawnable.spawnable_type = si::SpawnableType(request.item_type);
    // Copied, not moved, because `data` refers into the shared resource and later spawns of the
    // same kind need the list again.
    spawnable.behaviors = data.spawnable_behaviors;
    spawnable.speed = data.speed;
    spawnable.acceleration = data.acceleration;
    spawnable.deceleration = data.deceleration;

    auto entity = commands.spawn(
        engine::render::Sprite{.image = sheets->item_placeholder_image, .tint = engine::render::kWhite},
        engine::render::TextureAtlas{.layout = sheets->item_placeholder_layout, .index = 0},
        zephyrion_interface::animation::AnimationComponent::from_data(data.animation),
        engine::physics::LockedAxes::rotation(), engine::physics::Velocity{start.linvel, start.angvel}, transform,
        engine::physics::RigidBody::dynamic(),
        engine::physics::Collider::cuboid(data.collider_dimensions.x * scale * 0.5f,
                                          data.collider_dimensions.y * scale * 0.5f),
        engine::physics::Sensor{}, engine::physics::ActiveEvents{true}, si::ItemComponent{}, std::move(spawnable),
        zephyrion_interface::states::GameCleanup{},
        zephyrion_interface::Name{std::string(si::display_text(request.item_type))});
    // Attraction needs a marker component of its own as well as the entry in the behaviour list;
    // one matching entry is enough, and repeats add nothing.
    const bool attracted = std::ranges::any_of(data.spawnable_behaviors, [](const si::SpawnableBehavior& b) {
      return std::holds_alternative<si::behavior::AttractToPlayer>(b);
    });
    if (attracted) entity.insert(si::AttractToClosestPlayerComponent{});
    for (const ItemBehavior& behavior : data.item_behaviors) {
      // Visiting inserts the concrete struct held by the variant, not the variant itself. The
      // pickup systems query for `OnCollectIncreaseMaxHealth` and `OnCollectFullHeal` by type and
      // would not match an `ItemBehavior` component.
      std::visit([&](const auto& component) { entity.insert(component); }, behavior);
    }
  });
}

}  // namespace zephyrion::spawnable::item
