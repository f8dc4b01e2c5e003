/*
 * Builds one ship for every joined player when the game is entered. For each filled slot it looks
 * up the character, picks a position and an input map, spawns the ship with its physics and player
 * components, and hangs the abilities under it as child entities. The slot index decides the
 * player ID, the side and the outline colour, while the length of the player list decides whether
 * the two-player layout is used. A character without data ends the loop and asks the app to exit.
 */
#include "src/player/spawn.hpp"

#include <algorithm>
#include <limits>

#include <spdlog/spdlog.h>

#include "engine/physics/components.hpp"
#include "engine/transform/transform.hpp"
#include "engine/render/sprite.hpp"
#include "src/player/abilities.hpp"
#include "zephyrion_interface/src/health.hpp"
#include "zephyrion_interface/src/name.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::player {

namespace physics = engine::physics;
using engine::ecs::ChildBuilder;
using engine::transform::Transform;
using zephyrion_interface::abilities::SlotOneAbilityType;
using zephyrion_interface::abilities::SlotTwoAbilityType;
using zephyrion_interface::character::character_type_names;
using zephyrion_interface::player::PlayerBundle;
using zephyrion_interface::player::PlayerIDComponent;

namespace {
// Red for slot 0 and blue for the other; used only in the two-player layout.
constexpr engine::render::Color kPlayerOneOutline{0.7f, 0.0f, 0.0f, 1.0f};
constexpr engine::render::Color kPlayerTwoOutline{0.0f, 0.0f, 1.0f, 1.0f};
}  // namespace

// Clamps instead of just casting: 5 stays 5, but 2^32 + 5 becomes 2147483647, where a plain cast
// would wrap to 5 and bind the ship to a different pad.
engine::input::GamepadId gamepad_id_of(std::uint64_t id) noexcept {
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
  return engine::input::GamepadId{static_cast<std::int32_t>(std::min(id, kMax))};
}

void spawn_players_system(engine::ecs::Commands commands,
                          engine::ecs::Res<zephyrion_interface::character::CharactersResource> characters,
                          engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
                          engine::ecs::Res<zephyrion_interface::input::InputsResource> inputs,
                          engine::ecs::Res<assets::PlayerAssets> images,
                          engine::ecs::Res<zephyrion_interface::player::PlayersResource> players,
                          engine::ecs::Res<zephyrion_interface::abilities::AbilitiesResource> abilities,
                          engine::ecs::EventWriter<engine::app::AppExit> exit) {
  const float d = parameters->player_spawn_distance;
  const float s = parameters->sprite_scale;
  // Counts empty entries too, so a lone player in slot 1 still gets the two-player position and
  // outline.
  const std::size_t n = players->player_data.size();

  for (std::size_t slot = 0; slot < n; ++slot) {
    const auto& joined = players->player_data[slot];
    // Skipping keeps the index, so the player in slot 1 remains `PlayerIDComponent::Two` when slot
    // 0 is empty.
    if (!joined) continue;
    const auto* character = characters->find(joined->character);
    if (character == nullptr) {
      spdlog::error("No character data for {}", character_type_names[static_cast<std::size_t>(joined->character)]);
      // Exit code 1 marks the failure. Returning here leaves the remaining slots without ships,
      // while ships already spawned for earlier slots are not withdrawn.
      exit.send(engine::app::AppExit{1});
      return;
    }

    Transform transform;
    transform.scale = {s, s, 1.0f};
    // A single ship keeps the default position. The 0.2 in z puts the second ship and its outline
    // (0.2 and 0.3) clear of the first pair (0 and 0.1), so overlapping ships do not mix their
    // layers; this relies on the z scale staying 1.
    if (n >= 2) transform.translation = slot == 0 ? glm::vec3(-d, 0.0f, 0.0f) : glm::vec3(d, 0.0f, 0.2f);

    // Each ship owns its map. The gamepad map is bound to one pad, so two pad players do not steer
    // each other's ships.
    auto map = joined->input.is_keyboard() ? inputs->player_keyboard
                                           : inputs->player_gamepad.bound_to(gamepad_id_of(joined->input.gamepad_id));
    const PlayerIDComponent id = slot == 0 ? PlayerIDComponent::One : PlayerIDComponent::Two;
    PlayerBundle bundle = PlayerBundle::from_character(*character, id);

    // The collider takes half-extents in world units, hence the sprite scale and the division by
    // 2: a width of 12 at scale 3 gives 18, a box 36 wide. With rotation locked, collisions do not
    // spin the ship; its lean comes from `player_tilt_system`.
    auto ship = commands.spawn(
        engine::render::Sprite{.image = images->get_asset(character->character_type)}, physics::RigidBody::dynamic(),
        physics::LockedAxes::rotation(), transform, PlayerActionState{}, std::move(map),
        physics::Collider::cuboid(character->collider_dimensions.x * s / 2.0f,
                                  character->collider_dimensions.y * s / 2.0f),
        physics::Velocity{}, physics::Restitution{1.0f, physics::CombineRule::Average},
        physics::ColliderMassProperties{character->collider_density});
    // The bundle is taken apart by hand, so a member added to `PlayerBundle` reaches the ship only
    // if it is listed here too.
    ship.insert(bundle.movement, bundle.id, bundle.attraction, bundle.outgoing_damage, bundle.incoming_damage,
                bundle.inventory, bundle.marker);
    // `ExternalImpulse` starts at its default but has to be present: `start_charge_ability_system`
    // queries for it, and a ship without it would not match.
    ship.insert(zephyrion_interface::character::health_from_character(*character),
                zephyrion_interface::states::GameCleanup{}, physics::ActiveEvents{true}, physics::ExternalImpulse{},
                zephyrion_interface::Name{"Player"});

    // The ability systems reach a ship's abilities through its `Children`, so these must be
    // spawned under the ship and not as free entities.
    ship.with_children([&](ChildBuilder& children) {
      if (character->slot_1_ability) {
        // Any slot one type other than `StandardBlast` gets the bullet data, so a new type needs
        // its own case here.
        const auto& data = *character->slot_1_ability == SlotOneAbilityType::StandardBlast
                               ? abilities->standard_blast_ability
                               : abilities->standard_bullet_ability;
        auto bundle = StandardWeaponAbilityBundle::from_data(data);
        children.spawn(bundle.slot, bundle.cooldown, bundle.ability);
      }
      // The mega blast is a standard weapon with different data, so it needs no system of its own.
      // If neither value matches, slot two stays without an ability.
      if (character->slot_2_ability == SlotTwoAbilityType::MegaBlast) {
        auto bundle = StandardWeaponAbilityBundle::from_data(abilities->mega_blast_ability);
        children.spawn(bundle.slot, bundle.cooldown, bundle.ability);
      } else if (character->slot_2_ability == SlotTwoAbilityType::Charge) {
        auto bundle = ChargeAbilityBundle::from_data(abilities->charge_ability);
        children.spawn(bundle.slot, bundle.cooldown, bundle.ability);
      }
      // The outline is a child, so it follows the ship's position, lean and scale; its z of 0.1 is
      // relative to the ship.
      if (n >= 2) {
        children.spawn(engine::render::Sprite{.image = images->get_outline_asset(character->character_type),
                                              .tint = slot == 0 ? kPlayerOneOutline : kPlayerTwoOutline},
                       Transform::from_xyz(0.0f, 0.0f, 0.1f));
      }
    });
  }
}

}  // namespace zephyrion::player
