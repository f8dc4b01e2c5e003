/*
 * Advances the timers of every armed entity's weapons and turns finished reloads into fire events.
 * The system only writes events and spawns nothing itself, so a shot takes effect through whoever
 * reads them.
 */
#include "src/weapon/plugin.hpp"

#include "engine/ecs/state.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::weapon {

using zephyrion_interface::weapon::FireMode;
using zephyrion_interface::weapon::FireWeaponEvent;
using zephyrion_interface::weapon::Weapon;
using zephyrion_interface::weapon::WeaponsComponent;

void update_weapon_system(
    engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::Mut<WeaponsComponent>, const engine::transform::Transform&,
                       const engine::physics::Velocity&>
        armed,
    engine::ecs::EventWriter<FireWeaponEvent> fire) {
  const engine::time::Duration delta = time->delta();
  armed.for_each([&](engine::ecs::Entity entity, engine::ecs::Mut<WeaponsComponent> weapons,
                     const engine::transform::Transform& transform, const engine::physics::Velocity& velocity) {
    for (Weapon& weapon : weapons->weapons) {
      if (!weapon.is_enabled) continue;
      // The check comes before the tick, so the frame that finishes the delay still skips the
      // reload. With a 0.5 s delay and 0.2 s frames, the delay ends in the third frame and the
      // reload starts in the fourth.
      if (!weapon.initial_timer.finished()) {
        weapon.initial_timer.tick(delta);
        continue;
      }
      weapon.reload_timer.tick(delta);
      // Placed after the reload tick, so a manual weapon keeps reloading although this loop does
      // not fire it.
      if (weapon.fire_mode == FireMode::Manual) continue;
      // An empty result means there is no shot this frame; otherwise the local result can be moved
      // into the event.
      if (auto shot = weapon.fire_weapon()) {
        FireWeaponEvent event;
        event.source_transform = transform;
        event.source_entity = entity;
        event.weapon_projectile_data = std::move(*shot);
        event.initial_motion.linvel = velocity.linvel;
        fire.send(std::move(event));
      }
    }
  });
}

void WeaponPlugin::build(engine::app::App& app) {
  using engine::ecs::in_state;
  using zephyrion_interface::states::AppStates;
  using zephyrion_interface::states::GameStates;
  // Both states must match, so weapon timers stand still while play is paused.
  app.add_systems(engine::app::Update,
                  engine::ecs::system(update_weapon_system, "update_weapon_system")
                      .run_if(in_state(AppStates::Game) && in_state(GameStates::Playing)));
}

}  // namespace zephyrion::weapon
