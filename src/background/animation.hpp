// The background scene in motion: the planet's spin and the star's flare.
//
// `rotate_planet_system`: every planet (a `Transform` with `PlanetComponent`)
// turns by rotation_speed x dt radians about its own Y axis: its rotation is
// multiplied on the right by (x 0, y sin(a/2), z 0, w cos(a/2)); translation
// and scale are untouched; nothing is renormalised.
//
// `on_defeat_star_explode_system`: a `RunEndEvent` with the outcome
// `DefenseObjectiveFailed` sets `StarExplodeResource` (other outcomes change
// nothing; only a new scene build clears it). While it is set, every light
// with `StarLightComponent` has its power multiplied by
// star_explode_intensity x dt once per run, so the light grows at frame times
// above 1/65 s and fades below. The power is sanitised after each step (NaN
// gives 0, a runaway flare saturates at the renderer's maximum).
#pragma once

#include "engine/ecs/ecs.hpp"
#include "engine/render/light.hpp"
#include "engine/transform/transform.hpp"
#include "engine/time/time.hpp"
#include "src/background/backgrounds_resource.hpp"
#include "src/background/scene.hpp"
#include "zephyrion_interface/src/run.hpp"

namespace zephyrion::background {

// One spin step of a planet's transform.
void rotate_planet(engine::transform::Transform& transform, float rotation_speed, float delta_seconds);

// One flare step of a light's power.
float flared_power(float power, float star_explode_intensity, float delta_seconds);

void rotate_planet_system(engine::ecs::Query<engine::ecs::Mut<engine::transform::Transform>, const PlanetComponent&> planets,
                          engine::ecs::Res<engine::time::Time> time);

void on_defeat_star_explode_system(
    engine::ecs::EventReader<zephyrion_interface::run::RunEndEvent> run_ends,
    engine::ecs::Query<engine::ecs::Mut<engine::render::PointLight>, engine::ecs::With<StarLightComponent>> lights,
    engine::ecs::ResMut<StarExplodeResource> star_explode, engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Res<BackgroundsResource> backgrounds);

}  // namespace zephyrion::background
