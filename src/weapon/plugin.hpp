// Weapons: weapon timers and firing.
//
// `update_weapon_system` runs once per frame of play over every entity with a
// `WeaponsComponent`, a transform and a physics velocity (an entity without a
// body never fires). For each weapon, in list order:
//   - a disabled weapon is left alone (its timers stand still);
//   - while the initial delay has not finished, only the delay advances; in the
//     frame it finishes the reload timer does not move and the overshoot is
//     dropped;
//   - then the reload timer advances (manual weapons too), and an automatic
//     weapon whose reload timer has finished fires: its timer restarts at zero
//     and one `FireWeaponEvent` is written carrying the entity's transform,
//     the entity, a copy of the shot and the entity's linear velocity.
// So an automatic weapon first fires `initial_time` + `reload_time` after its
// owner appears (counted in whole frames), at most once per frame.
//
// `WeaponPlugin` runs the system in `Update` while the application is in
// `Game` and play is `Playing`, in no set. The fire event itself is
// registered by the spawnable plugin.
#pragma once

#include "engine/app/app.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/physics/components.hpp"
#include "engine/transform/transform.hpp"
#include "engine/time/time.hpp"
#include "zephyrion_interface/src/weapon.hpp"

namespace zephyrion::weapon {

void update_weapon_system(
    engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::Mut<zephyrion_interface::weapon::WeaponsComponent>,
                       const engine::transform::Transform&, const engine::physics::Velocity&>
        armed,
    engine::ecs::EventWriter<zephyrion_interface::weapon::FireWeaponEvent> fire);

struct WeaponPlugin {
  void build(engine::app::App& app);
};

}  // namespace zephyrion::weapon
