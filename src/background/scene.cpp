/*
 * Builds one background scene: planet, backdrop, then star with its light. The system wrapper
 * passes its resources to build_background_scene, which draws random values, makes meshes and
 * materials through the small helpers, and queues entities on the commands. Listing, loading and
 * sphere failures are handled part by part, so a scene can come out incomplete, while an unusable
 * range throws out of the build. All random choices share one generator, so the order of the draws
 * is part of the result.
 */
#include "src/background/scene.hpp"

#include <cstdint>
#include <exception>
#include <limits>
#include <stdexcept>
#include <utility>

#include <spdlog/spdlog.h>

#include "engine/render/light.hpp"
#include "engine/transform/transform.hpp"
#include "src/background/random_file.hpp"
#include "zephyrion_interface/src/name.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::background {

namespace render = engine::render;
namespace assets = engine::assets;
using zephyrion_interface::Name;
using zephyrion_interface::states::CharacterSelectionCleanup;
using zephyrion_interface::states::GameCleanup;

glm::vec4 star_color(float r, float g, float b, float star_bloom_brightness, float bloom_intensity) {
  // With r = 0.5, brightness 10 and a sanitised bloom of 0.2, k is 2 and red becomes 1 + 0.5 * 2 =
  // 2. With k = 0 the colour is plain white, whatever was drawn.
  const float k = star_bloom_brightness * zephyrion_interface::game::sanitized_bloom_intensity(bloom_intensity);
  return {1.0f + r * k, 1.0f + g * k, 1.0f + b * k, 2.0f};
}

render::StandardMaterial backdrop_material(float alpha, assets::Handle<engine::render::Image> image) {
  render::StandardMaterial m;
  m.base_color = render::Color::srgb(1.0f, 1.0f, 1.0f, alpha);
  // The handle may be null when load_listed could not load the picked file; the material is still
  // made, with the same alpha and blending.
  m.base_color_texture = std::move(image);
  m.alpha_mode = render::AlphaMode::Blend;
  m.unlit = true;
  return m;
}

render::StandardMaterial backdrop_fallback_material() {
  render::StandardMaterial m;
  m.base_color = render::Color::srgb(0.0f, 0.0f, 0.0f, 1.0f);
  m.alpha_mode = render::AlphaMode::Opaque;
  m.unlit = true;
  return m;
}

render::StandardMaterial planet_sphere_material() {
  render::StandardMaterial m;
  m.base_color = render::Color::srgb(1.0f, 1.0f, 1.0f, 1.0f);
  return m;
}

render::StandardMaterial star_material(const glm::vec4& c) {
  render::StandardMaterial m;
  m.base_color = render::Color::srgb(c.r, c.g, c.b, c.a);
  return m;
}

render::PointLight star_light(const glm::vec4& c, float intensity, float range) {
  render::PointLight light;
  light.color = render::Color::srgb(c.r, c.g, c.b, c.a);
  // The flare step applies the same sanitising, so the starting power and later ones keep to the
  // same limits.
  light.intensity = render::sanitized_power(intensity);
  light.range = range;
  light.radius = 0.0f;
  return light;
}

render::MeshData build_icosphere(float radius, std::uint64_t subdivisions) {
  // The check must precede the narrowing cast: 4294967296 would wrap to 0 and quietly give a
  // sphere with no subdivision instead of an error. Counts that fit are passed on, and
  // make_icosphere may still refuse them.
  if (subdivisions > std::numeric_limits<std::uint32_t>::max()) {
    throw std::invalid_argument("an icosphere of " + std::to_string(subdivisions) +
                                " subdivisions has too many vertices");
  }
  return render::make_icosphere(radius, static_cast<std::uint32_t>(subdivisions));
}

namespace {

// Loads a path the directory listing named. A file of another kind than the
// one asked for is refused by the asset server; that is logged and gives a
// null handle, the part then stays without its model or image.
template <typename T>
assets::Handle<T> load_listed(assets::AssetServer& server, const std::string& path) {
  // Catching here keeps one bad file from ending the whole build; callers get a handle either way
  // and need no error branch.
  try {
    return server.load<T>(path);
  } catch (const std::exception& e) {
    spdlog::error("Cannot load background asset {}: {}", path, e.what());
    return {};
  }
}

}  // namespace

void build_background_scene(engine::ecs::Commands& commands, assets::AssetServer& server,
                            assets::Assets<render::MeshData>& meshes,
                            assets::Assets<render::StandardMaterial>& materials, StarExplodeResource& star_explode,
                            const BackgroundsResource& bg, float bloom_intensity, engine::random::Rng& rng,
                            const SceneDirectories& directories) {
  // Cleared before the first draw, which can throw, so a flare left over from an earlier run does
  // not carry on with the new star.
  star_explode.value = false;

  // The star's position is drawn here although it is used only at the end. Moving these draws
  // would give a different scene for the same generator state.
  const float star_x = draw(rng, bg.star_position_x_range);
  const float star_z = draw(rng, bg.star_position_z_range);

  // The planet.
  const float rotation_speed = draw(rng, bg.rotation_speed_range);
  // The entity is spawned before its model is known, so the spin rate and cleanup markers are
  // present whichever branch below is taken.
  auto planet = commands.spawn(PlanetComponent{rotation_speed}, GameCleanup{}, CharacterSelectionCleanup{},
                               engine::transform::Visibility::Inherited, Name{"Planet"});
  const engine::transform::Transform planet_transform{bg.planet_translation.glm()};
  if (auto model = get_random_asset_file(directories.planets, rng)) {
    // The name was listed from a directory on disk, but the load path is built from a fixed
    // prefix: a pick of a.glb becomes models/planets/a.glb#Scene0. Changing the listing directory
    // alone does not change where the model is loaded from.
    auto scene = load_listed<engine::render::GltfAsset>(server, "models/planets/" + *model + "#Scene0");
    planet.insert(render::SceneRoot{std::move(scene)}, planet_transform);
  } else {
    spdlog::error("Failed to get random model from {}. Using fallback model instead.", directories.planets);
    // If the sphere fails, the planet entity stays but gets no mesh, material or planet_transform
    // from here. The build then goes on with the backdrop.
    try {
      auto mesh = meshes.add(build_icosphere(kFallbackPlanetRadius, bg.planet_subdivisions));
      auto material = materials.add(planet_sphere_material());
      planet.insert(render::Mesh3d{std::move(mesh)}, render::MeshMaterial3d{std::move(material)}, planet_transform);
    } catch (const std::exception& e) {
      spdlog::error("{}\nCould not construct icosphere for planet. No planet model will be spawned.", e.what());
    }
  }

  // The backdrop.
  auto rectangle = meshes.add(render::make_rectangle(bg.background_rect_width, bg.background_rect_height));
  auto backdrop = commands.spawn(GameCleanup{}, CharacterSelectionCleanup{}, engine::transform::Visibility::Inherited,
                                 Name{"Space Background"});
  assets::Handle<render::StandardMaterial> backdrop_mat;
  if (auto image = get_random_asset_file(directories.backgrounds, rng)) {
    // A pick that fails to load still takes this branch with a null texture; the black fallback is
    // used only when no file name could be picked.
    auto texture = load_listed<engine::render::Image>(server, "texture/backgrounds/" + *image);
    backdrop_mat = materials.add(backdrop_material(bg.background_alpha, std::move(texture)));
  } else {
    spdlog::error("Failed to get random background texture from {}. Using fallback material instead.",
                  directories.backgrounds);
    backdrop_mat = materials.add(backdrop_fallback_material());
  }
  engine::transform::Transform backdrop_transform{bg.background_transation.glm()};
  // The scale enlarges the configured rectangle: a width of 1000 covers 1500 units.
  backdrop_transform.scale = {1.5f, 1.5f, 1.0f};
  backdrop.insert(render::Mesh3d{std::move(rectangle)}, render::MeshMaterial3d{std::move(backdrop_mat)},
                  backdrop_transform);

  // The star and its light.
  const float r = draw(rng, bg.star_color_range);
  const float g = draw(rng, bg.star_color_range);
  const float b = draw(rng, bg.star_color_range);
  // Sphere and light both take this colour, which keeps them matched.
  const glm::vec4 color = star_color(r, g, b, bg.star_bloom_brightness, bloom_intensity);
  render::MeshData star_sphere;
  // The sphere is built before anything of the star is added or spawned, so returning here leaves
  // neither star nor light. The planet and backdrop queued above are kept.
  try {
    star_sphere = build_icosphere(bg.star_radius, bg.star_subdivisions);
  } catch (const std::exception& e) {
    spdlog::error("{}\nCould not construct icosphere for star. No star model will be spawned.", e.what());
    return;
  }
  auto star_mat = materials.add(star_material(color));
  auto star_mesh = meshes.add(std::move(star_sphere));
  // The light is a child with an identity transform, so it sits at the star's centre and follows
  // it. It carries no cleanup markers of its own; those are on the star. StarLightComponent is
  // what lets the flare system find it.
  commands
      .spawn(render::Mesh3d{std::move(star_mesh)}, render::MeshMaterial3d{std::move(star_mat)},
             engine::transform::Transform::from_xyz(star_x, 0.0f, star_z))
      .insert(GameCleanup{}, CharacterSelectionCleanup{}, engine::transform::Visibility::Inherited, Name{"Star"})
      .with_child(star_light(color, bg.star_light_intensity, bg.star_light_range), engine::transform::Transform{},
                  StarLightComponent{}, Name{"Star Point Light"});
}

void create_background_system(engine::ecs::Commands commands, engine::ecs::ResMut<assets::AssetServer> server,
                              engine::ecs::ResMut<assets::Assets<render::MeshData>> meshes,
                              engine::ecs::ResMut<assets::Assets<render::StandardMaterial>> materials,
                              engine::ecs::ResMut<StarExplodeResource> star_explode,
                              engine::ecs::Res<BackgroundsResource> backgrounds,
                              engine::ecs::Res<zephyrion_interface::game::GameOptions> options) {
  // The bloom option is read once per build and baked into the star's colour, so changing it later
  // does not recolour a star already built.
  build_background_scene(commands, *server, *meshes, *materials, *star_explode, *backgrounds,
                         options->bloom_intensity, engine::random::thread_rng(), SceneDirectories{});
}

}  // namespace zephyrion::background
