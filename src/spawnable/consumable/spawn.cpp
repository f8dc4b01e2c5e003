/*
 * Builds pickup entities by merging three sources for each request: the position from the event,
 * what the kind is and does from its loaded record, and the size and glow from the shared game
 * parameters and options. Scale and glow strength are read once before the loop, so a batch of
 * requests shares them. The starting velocity is drawn from the thread's random generator, one
 * request after another. Nothing here moves or collects a pickup; the components carry the data
 * for that.
 */
#include "src/spawnable/consumable/spawn.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>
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

namespace zephyrion::spawnable::consumable {

namespace si = zephyrion_interface::spawnable;

void spawn_consumable_system(engine::ecs::EventReader<si::SpawnConsumableEvent> requests,
                             engine::ecs::Res<ConsumableResource> consumables,
                             engine::ecs::Res<assets::ConsumableAssets> sheets,
                             engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
                             engine::ecs::Res<zephyrion_interface::game::GameOptions> options,
                             engine::ecs::Commands commands) {
  // Leaves before the generator and the settings are touched, which is the usual case in a frame
  // without requests.
  if (requests.empty()) return;
  engine::random::Rng& rng = engine::random::thread_rng();
  const float intensity = zephyrion_interface::game::sanitized_bloom_intensity(options->bloom_intensity);
  const float scale = parameters->sprite_scale;

  requests.for_each([&](const si::SpawnConsumableEvent& request) {
    const auto found = consumables->consumables.find(request.consumable_type);
    if (found == consumables->consumables.end()) {
      const std::string message =
          "No consumable data for consumable type " + std::string(si::display_text(request.consumable_type));
      spdlog::error("{}", message);
      throw std::runtime_error(message);
    }
    const ConsumableData& data = found->second;

    const si::Velocity start = si::initial_motion_velocity(data.initial_motion, rng);
    engine::transform::Transform transform;
    transform.translation = {request.position.x, request.position.y, data.z_level};
    transform.scale = {scale, scale, 1.0f};
    const auto& bloom = data.bloom_color;
    // A channel can exceed 1, which is what makes the sprite glow: bloom red 0.5 at intensity 2
    // gives 1 + 0.5 * 2 = 2.
    const engine::render::Color tint = engine::render::Color::srgb(
        1.0f + bloom.red * intensity, 1.0f + bloom.green * intensity, 1.0f + bloom.blue * intensity, 1.0f);

    si::SpawnableComponent spawnable;
    // The kind is taken from the record, but the sheet and layout below are fetched by the
    // requested kind. The record's `consumable_type` must therefore equal its map key, or picture
    // and pickup disagree.
    spawnable.spawnable_type = si::SpawnableType(data.consumable_type);
    spawnable.behaviors = data.spawnable_behaviors;
    spawnable.speed = data.speed;
    spawnable.acceleration = data.acceleration;
    spawnable.deceleration = data.deceleration;

    // The cuboid takes half extents, hence the 0.5: a width of 10 at sprite scale 4 gives 20.
    auto entity = commands.spawn(
        engine::render::Sprite{.image = sheets->get_image(request.consumable_type), .tint = tint},
        engine::render::TextureAtlas{.layout = sheets->get_texture_atlas_layout(request.consumable_type), .index = 0},
        zephyrion_interface::animation::AnimationComponent::from_data(data.animation),
        engine::physics::RigidBody::dynamic(), engine::physics::LockedAxes::rotation(),
        engine::physics::Velocity{start.linvel, start.angvel}, transform,
        engine::physics::Collider::cuboid(data.collider_dimensions.x * scale * 0.5f,
                                          data.collider_dimensions.y * scale * 0.5f),
        engine::physics::Sensor{}, engine::physics::ActiveEvents{true},
        si::ConsumableComponent{data.consumable_type, data.consumable_effects, data.consumable_behaviors},
        std::move(spawnable), zephyrion_interface::states::GameCleanup{},
        zephyrion_interface::Name{std::string(si::display_text(data.consumable_type))});
    // Reads the behaviours from the record because `spawnable` has been moved into the entity by
    // now.
    const bool attracted = std::ranges::any_of(data.spawnable_behaviors, [](const si::SpawnableBehavior& b) {
      return std::holds_alternative<si::behavior::AttractToPlayer>(b);
    });
    if (attracted) entity.insert(si::AttractToClosestPlayerComponent{});
  });
}

}  // namespace zephyrion::spawnable::consumable
