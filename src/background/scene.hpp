// The background scene: its components and resources, its materials and
// meshes, and the build of one scene (`create_background_system`).
//
// A scene is a backdrop rectangle carrying a random space image, a planet (a
// random glTF model, or a lit white icosphere of radius 10 without one) that
// spins about its own Y axis, and a coloured star sphere whose only child is a
// strong point light. Every scene entity carries `GameCleanup` and
// `CharacterSelectionCleanup`, so the scene goes when `Game` or
// `CharacterSelection` is left.
//
// `build_background_scene` is the system's body with its inputs spelled out
// (directories, random generator, bloom intensity): the random draws come in
// the order star x, star z, spin rate, planet pick, backdrop pick, red, green,
// blue. A directory that gives no file logs an error and uses the fallback
// (white sphere, opaque black backdrop); a sphere that cannot be built logs the
// builder's reason and leaves that part out. An asset path the asset server
// refuses (a file of another kind in the directory) is logged and leaves the
// planet without a model or the backdrop without its image; the build goes on.
// A resource the system needs that is missing, or an empty random range,
// throws (the program stops).
#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "engine/assets/asset_server.hpp"
#include "engine/assets/assets.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/random/random.hpp"
#include "engine/render/components.hpp"
#include "engine/render/mesh.hpp"
#include "engine/time/time.hpp"
#include "src/background/backgrounds_resource.hpp"
#include "zephyrion_interface/src/game.hpp"

namespace zephyrion::background {

// True while the star's light is flaring (after a failed defense).
struct StarExplodeResource {
  bool value = false;
};

// On the planet: its spin rate about its own Y axis, radians per second.
struct PlanetComponent {
  float rotation_speed = 0.0f;
};

// Marks the star's point light.
struct StarLightComponent {};

// Where the scene's files are listed from, relative to the working directory
// (not the asset root). The picked names are loaded through the asset server
// under "models/planets/" and "texture/backgrounds/".
struct SceneDirectories {
  std::string planets = "./assets/models/planets";
  std::string backgrounds = "./assets/texture/backgrounds";
};

inline constexpr float kFallbackPlanetRadius = 10.0f;

// The star colour as non-linear sRGB components with alpha:
// (1 + r k, 1 + g k, 1 + b k, 2.0) with k = star_bloom_brightness times the
// sanitised bloom intensity (NaN or infinite intensities never reach it).
glm::vec4 star_color(float r, float g, float b, float star_bloom_brightness, float bloom_intensity);

// The four materials of the scene (every other setting the renderer's default).
engine::render::StandardMaterial backdrop_material(float alpha, engine::assets::Handle<engine::render::Image> image);
engine::render::StandardMaterial backdrop_fallback_material();
engine::render::StandardMaterial planet_sphere_material();
engine::render::StandardMaterial star_material(const glm::vec4& srgb_color);

// The star's point light of the given sRGB colour; the power is sanitised.
engine::render::PointLight star_light(const glm::vec4& srgb_color, float intensity, float range);

// An icosphere of `subdivisions` (a count from the data text); throws
// std::invalid_argument with a readable reason when it cannot be built.
engine::render::MeshData build_icosphere(float radius, std::uint64_t subdivisions);

void build_background_scene(engine::ecs::Commands& commands, engine::assets::AssetServer& server,
                            engine::assets::Assets<engine::render::MeshData>& meshes,
                            engine::assets::Assets<engine::render::StandardMaterial>& materials,
                            StarExplodeResource& star_explode, const BackgroundsResource& backgrounds,
                            float bloom_intensity, engine::random::Rng& rng, const SceneDirectories& directories);

// Builds one scene from the working directory's asset folders with the
// thread's random generator.
void create_background_system(engine::ecs::Commands commands, engine::ecs::ResMut<engine::assets::AssetServer> server,
                              engine::ecs::ResMut<engine::assets::Assets<engine::render::MeshData>> meshes,
                              engine::ecs::ResMut<engine::assets::Assets<engine::render::StandardMaterial>> materials,
                              engine::ecs::ResMut<StarExplodeResource> star_explode,
                              engine::ecs::Res<BackgroundsResource> backgrounds,
                              engine::ecs::Res<zephyrion_interface::game::GameOptions> options);

}  // namespace zephyrion::background
