// links: zephyrion_spawnable zephyrion_weapon zephyrion_collision zephyrion_animation engine
// A projectile storm: 50 mobs in two facing rows (25 enemy, 25 ally) fire
// ten-blast arcs every 0.25 s with a 1 s lifetime, so about 2 000 blasts are
// alive at once; blasts that reach the other row explode on it. One benchmark
// iteration is one headless frame (15.625 ms of game time, one physics step):
// weapons, projectile spawning, collision sorting, projectile and effect
// behaviours, effect spawning, sprite animation and physics. 600 frames are
// timed after a 120-frame warm-up that fills the sky.
#include <chrono>

#include <benchmark/benchmark.h>

#include "engine/app/app.hpp"
#include "engine/assets/assets.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/physics/plugin.hpp"
#include "engine/render/atlas.hpp"
#include "engine/transform/transform.hpp"
#include "engine/time/time.hpp"
#include "src/animation/animation.hpp"
#include "src/assets/effect.hpp"
#include "src/assets/projectile.hpp"
#include "src/assets/ui.hpp"
#include "src/collision/collision.hpp"
#include "src/sets.hpp"
#include "src/spawnable/data_texts.hpp"
#include "src/spawnable/effect/effect.hpp"
#include "src/spawnable/effect/plugin.hpp"
#include "src/spawnable/projectile/systems.hpp"
#include "src/weapon/plugin.hpp"
#include "zephyrion_interface/src/game.hpp"
#include "zephyrion_interface/src/game_parameters.hpp"
#include "zephyrion_interface/src/health.hpp"
#include "zephyrion_interface/src/states.hpp"
#include "zephyrion_interface/src/weapon.hpp"

namespace {

namespace ecs = engine::ecs;
namespace si = zephyrion_interface::spawnable;
namespace zw = zephyrion_interface::weapon;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;

// Both rows use this weapon; only faction and direction differ. The angle is in radians: 1.5708 (a
// quarter turn) points up for the allies, 4.71239 (three quarters) down for the enemies. A volley
// of ten every 0.25 s with a 1 s lifetime keeps about four volleys, or 40 blasts, per gun in
// flight, so 50 guns give the 2 000.
zw::WeaponData gun(si::Faction faction, float direction) {
  zw::WeaponProjectileData shot;
  shot.ammunition = si::ProjectileType::blast(faction);
  shot.damage = 5;
  shot.position = zw::SpawnPosition::local({0.0f, 0.0f});
  // At 300 units a second for 1 s a blast can fly 300 units. The rows stand 240 apart, so one
  // fired straight across arrives after about 0.8 s, before it despawns; strongly slanted ones
  // expire on the way.
  shot.speed = 300.0f;
  shot.direction = direction;
  shot.despawn_time = 1.0f;
  shot.count = 10;
  shot.spread_pattern = zw::ArcPatternData{{1.0f, 1.0f}, 1.5708f, 3.14159f};
  shot.size = 1.0f;
  shot.sound = zephyrion_interface::audio::SoundEffectKind::EnemyFireBlast;
  return zw::WeaponData{0.25f, 0.0f, zw::FireMode::Automatic, 10, shot};
}

void build(engine::app::App& app) {
  using namespace zephyrion;
  // Replaces the strategy that App's constructor inserted, which would take the frame time from
  // the real clock. 15 625 000 ns equals the fixed period, so each update() runs FixedUpdate
  // exactly once however long the frame really took.
  app.insert_resource(engine::time::TimeUpdateStrategy::manual(std::chrono::nanoseconds(15'625'000)));
  // init_state ignores a second call for the same type, so these starting values stand even if a
  // plugin added later initialises the same machine.
  app.init_state(AppStates::Game);
  app.init_state(GameStates::Playing);
  app.configure_sets(engine::app::Update,
                     ecs::chain_sets(GameUpdateSet::ContactCollision, GameUpdateSet::IntersectionCollision,
                                     GameUpdateSet::ExecuteBehavior));
  app.add_plugins(engine::physics::PhysicsPlugin{});
  app.add_event<zw::FireWeaponEvent>();
  app.add_event<zephyrion_interface::audio::PlaySoundEffectEvent>();
  app.add_event<zephyrion_interface::health::DamageDealtEvent>();

  ecs::World& world = app.world();
  auto& layouts = world.init_resource<engine::assets::Assets<engine::render::AtlasLayout>>();
  assets::ProjectileAssets projectile_sheets;
  projectile_sheets.ally_blast_layout = layouts.add(engine::render::AtlasLayout::from_grid({4, 4}, 1, 1));
  projectile_sheets.enemy_blast_layout = projectile_sheets.ally_blast_layout;
  app.insert_resource(projectile_sheets);
  assets::EffectAssets effect_sheets;
  const auto eight = layouts.add(engine::render::AtlasLayout::from_grid({8, 8}, 8, 1));
  effect_sheets.ally_blast_explosion_layout = eight;
  effect_sheets.enemy_blast_explosion_layout = eight;
  effect_sheets.ally_blast_despawn_layout = eight;
  effect_sheets.enemy_blast_despawn_layout = eight;
  app.insert_resource(effect_sheets);
  app.insert_resource(assets::UiAssets{});
  zephyrion_interface::game::GameParametersResource parameters;
  parameters.max_player_projectiles = 10;
  parameters.max_speed = 10000.0f;
  parameters.sprite_scale = 3.0f;
  app.insert_resource(parameters);
  app.insert_resource(zephyrion_interface::game::GameOptions{true, 1.0f, false});
  app.insert_resource(spawnable::parse_projectiles(spawnable::built_in_spawnable_texts().projectiles).value());

  // Plugins build as soon as they are added, so the resources, states and events above are in the
  // world before any of these builds runs.
  spawnable::projectile::add_projectile_systems(app);
  app.add_plugins(spawnable::effect::EffectPlugin{});
  app.add_plugins(weapon::WeaponPlugin{});
  app.add_plugins(collision::CollisionPlugin{});
  app.add_plugins(animation::SpriteAnimationPlugin{});

  for (int i = 0; i < 50; ++i) {
    // The first 25 are enemies at y 120, the other 25 allies at y -120. x depends on i % 25 and
    // runs from -480 to 480 in steps of 40, so mobs 0 and 25 both stand at -480 and face each
    // other.
    const bool enemy = i < 25;
    const float x = -480.0f + 40.0f * static_cast<float>(i % 25);
    spawnable::mob::MobComponent mob;
    mob.mob_type = enemy ? si::MobType(si::EnemyMobType::Pawn) : si::MobType(si::AllyMobType::Hauler2);
    // Kinematic bodies are not pushed by what hits them, so the rows keep their place.
    world.spawn(std::move(mob), engine::transform::Transform::from_xyz(x, enemy ? 120.0f : -120.0f, 0.0f),
                engine::physics::RigidBody::kinematic(), engine::physics::Collider::cuboid(8.0f, 8.0f),
                engine::physics::CollisionGroups{0x41, 0xFFFFFFFD}, engine::physics::ActiveEvents{true},
                engine::physics::Velocity{},
                zw::WeaponsComponent::from_data({gun(enemy ? si::Faction::Enemy : si::Faction::Ally,
                                                     enemy ? 4.71239f : 1.5708f)}));
  }
}

void BM_ProjectileStorm(benchmark::State& state) {
  engine::app::App app;
  build(app);
  // These untimed frames cover 1.875 s of game time, longer than a blast's 1 s life, so the first
  // volleys have already expired when timing starts.
  for (int i = 0; i < 120; ++i) app.update();
  ecs::World& world = app.world();
  double alive = 0.0;
  double effects = 0.0;
  for (auto _ : state) {
    app.update();
    // Sampled after the frame, so the sums count what is still alive at its end; dividing by the
    // iterations below turns them into averages per frame.
    alive += static_cast<double>(world.storage<si::ProjectileComponent>().size());
    effects += static_cast<double>(world.storage<zephyrion::spawnable::effect::EffectComponent>().size());
  }
  state.counters["projectiles_alive"] = alive / static_cast<double>(state.iterations());
  state.counters["effects_alive"] = effects / static_cast<double>(state.iterations());
}
// A fixed count makes every run cover the same 9.375 s of game time instead of letting the library
// pick a count from the measured speed.
BENCHMARK(BM_ProjectileStorm)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
