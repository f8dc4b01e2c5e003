// A whole shot's life in play: projectiles fly out, expire into despawn
// effects, a damage number floats up, and everything is gone again.
#include <gtest/gtest.h>

#include "engine/assets/assets.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/physics/plugin.hpp"
#include "engine/render/atlas.hpp"
#include "src/animation/animation.hpp"
#include "src/assets/effect.hpp"
#include "src/assets/projectile.hpp"
#include "src/assets/ui.hpp"
#include "src/spawnable/data_texts.hpp"
#include "src/spawnable/effect/effect.hpp"
#include "src/spawnable/effect/plugin.hpp"
#include "src/spawnable/projectile/systems.hpp"
#include "tests/support/headless_app.hpp"
#include "zephyrion_interface/src/collision.hpp"
#include "zephyrion_interface/src/game.hpp"
#include "zephyrion_interface/src/game_parameters.hpp"
#include "zephyrion_interface/src/health.hpp"
#include "zephyrion_interface/src/states.hpp"
#include "zephyrion_interface/src/weapon.hpp"

namespace zephyrion::spawnable {
namespace {

namespace ecs = engine::ecs;
namespace si = zephyrion_interface::spawnable;
namespace zw = zephyrion_interface::weapon;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;

// One enemy shot and one damage number go in as events, then frames run until the component counts
// fall back to zero. The setup comes first because the states, resources and event queues must
// exist before a frame runs, and both events are queued before the first frame. The totals go from
// 4 projectiles and 1 effect, to 0 and 5, to no effects at all.
TEST(ShotLifecycle, ProjectilesAndTheirEffectsAreAllGoneAfterTheirLifetimes) {
  zephyrion::testing::HeadlessApp h;
  auto& app = h.app();
  ecs::World& world = h.world();
  app.init_state(AppStates::Game);
  app.init_state(GameStates::Playing);
  app.add_plugins(engine::physics::PhysicsPlugin{});
  app.add_event<zw::FireWeaponEvent>();
  app.add_event<zephyrion_interface::audio::PlaySoundEffectEvent>();
  app.add_event<zephyrion_interface::health::DamageDealtEvent>();
  app.add_event<zephyrion_interface::collision::SortedCollisionEvent>();
  auto& layouts = world.init_resource<engine::assets::Assets<engine::render::AtlasLayout>>();
  assets::ProjectileAssets projectile_sheets;
  // Only the enemy bullet layouts are filled in, here and for the despawn sheet, because the shot
  // below is an enemy bullet.
  projectile_sheets.enemy_bullet_layout = layouts.add(engine::render::AtlasLayout::from_grid({4, 4}, 1, 1));
  app.insert_resource(projectile_sheets);
  assets::EffectAssets effect_sheets;
  // Eight columns by one row: at 0.1 s a frame the despawn animation takes about 0.8 s, which
  // decides how long the last wait has to be.
  effect_sheets.enemy_bullet_despawn_layout = layouts.add(engine::render::AtlasLayout::from_grid({8, 8}, 8, 1));
  app.insert_resource(effect_sheets);
  app.insert_resource(assets::UiAssets{});
  zephyrion_interface::game::GameParametersResource parameters;
  parameters.max_player_projectiles = 10;
  parameters.max_speed = 10000.0f;
  parameters.sprite_scale = 3.0f;
  app.insert_resource(parameters);
  app.insert_resource(zephyrion_interface::game::GameOptions{});
  app.insert_resource(parse_projectiles(built_in_spawnable_texts().projectiles).value());
  projectile::add_projectile_systems(app);
  app.add_plugins(effect::EffectPlugin{});
  app.add_plugins(animation::SpriteAnimationPlugin{});

  zw::WeaponProjectileData shot;
  shot.ammunition = si::ProjectileType::bullet(si::Faction::Enemy);
  shot.damage = 5;
  shot.position = zw::SpawnPosition::global({0.0f, 0.0f});
  shot.speed = 300.0f;
  shot.direction = 4.71239f;
  shot.despawn_time = 0.3f;
  // Each of these shots later leaves one despawn effect, so a change here also changes the 4 and
  // the 5 expected below.
  shot.count = 4;
  shot.spread_pattern = zw::RandomPatternData{{0.75f, 1.25f}, {0.9f, 1.1f}};
  shot.size = 1.0f;
  zw::FireWeaponEvent fire;
  fire.weapon_projectile_data = shot;
  fire.initial_motion.linvel = glm::vec2(0.0f);
  world.resource_mut<ecs::Events<zw::FireWeaponEvent>>().send(fire);
  si::SpawnEffectEvent number;
  number.effect_type = si::EffectType::text_effect(si::TextEffectType::damage_dealt());
  number.text = "5";
  world.resource_mut<ecs::Events<si::SpawnEffectEvent>>().send(number);

  // The tag carries the component type without building a component. The size of that type's
  // storage is the number of entities that have it now.
  const auto count = [&](auto tag) {
    using C = typename decltype(tag)::type;
    return world.storage<C>().size();
  };
  const auto projectiles = [&] { return count(std::type_identity<si::ProjectileComponent>{}); };
  const auto effects = [&] { return count(std::type_identity<effect::EffectComponent>{}); };

  h.frames(2);
  EXPECT_EQ(projectiles(), 4u);
  EXPECT_EQ(effects(), 1u) << "the damage number";
  // An assertion rather than an expectation, since the effect count below means nothing while
  // shots are still flying.
  ASSERT_TRUE(h.frames_until([&] { return projectiles() == 0; }, 40)) << "0.3 s of life";
  h.frames(1);  // the despawn effects' requests are answered by the next frame at the latest
  // 4 + 1 = 5 holds only in the gap after the shots end at 0.3 s and before the number finishes
  // its 0.55 s fade.
  EXPECT_EQ(effects(), 5u) << "four bullet despawns, and the number still fading";
  ASSERT_TRUE(h.frames_until([&] { return effects() == 0; }, 80)) << "an 8-frame sheet at 0.1 s, a 0.55 s fade";
}

}  // namespace
}  // namespace zephyrion::spawnable
