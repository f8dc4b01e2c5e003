// One build of the background scene, checked entity by entity.

#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/assets/asset_server.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "src/background/scene.hpp"
#include "tests/support/files.hpp"
#include "tests/support/gl_context.hpp"
#include "tests/support/log.hpp"
#include "zephyrion_interface/src/name.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::background {
namespace {

namespace render = engine::render;
namespace assets = engine::assets;
namespace ecs = engine::ecs;
using zephyrion_interface::Name;
using zephyrion_interface::states::CharacterSelectionCleanup;
using zephyrion_interface::states::GameCleanup;

// CapturedLog prints with the pattern "%l %v", so the level name leads the text and a match proves
// both the wording and that it was logged as an error.
constexpr const char* kModelError =
    "error Failed to get random model from ./assets/models/planets. Using fallback model instead.";
constexpr const char* kTextureError =
    "error Failed to get random background texture from ./assets/texture/backgrounds. Using fallback material "
    "instead.";

// Stands for an asset type that is not an image. It needs no data, since the loader registered for
// it does nothing.
struct NotAnImage {};

// A world, the stores the system writes, and a working directory of its own
// whose ./assets folders the test fills.
class SceneBuildTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the directory exists before cwd_ enters it and
  // server_ is rooted in its assets folder. They are destroyed in reverse, which leaves the
  // directory before it is removed. Reordering the fields would break both.
  SceneBuildTest() : cwd_(dir_.path()), server_(dir_.path() / "assets") {}

  // The build only records entity commands in the queue, and they reach world_ at apply(), so a
  // test must look entities up after build() has returned. The default SceneDirectories are
  // relative to the working directory, which is why the fixture switches it.
  void build(float bloom_intensity = 1.0f) {
    ecs::CommandQueue queue;
    ecs::Commands commands(world_, queue);
    build_background_scene(commands, server_, meshes_, materials_, star_explode_, backgrounds_, bloom_intensity,
                           rng_, SceneDirectories{});
    queue.apply(world_);
  }

  // Compares whole names, so "Star" does not also find "Star Point Light".
  std::vector<ecs::Entity> named(const std::string& name) {
    std::vector<ecs::Entity> out;
    ecs::Query<ecs::Entity, const Name&> q(world_, 0, world_.change_tick());
    for (auto [e, n] : q) {
      if (n.value == name) out.push_back(e);
    }
    return out;
  }
  // Reports a wrong count without ending the test, then hands back the first match, or a default
  // entity when there is none.
  ecs::Entity only(const std::string& name) {
    auto found = named(name);
    EXPECT_EQ(found.size(), 1u) << name;
    return found.empty() ? ecs::Entity{} : found.front();
  }
  // Follows the entity's handle into the material store. The entity must have the component and
  // the store must hold the material, since neither step is checked here.
  const render::StandardMaterial& material_of(ecs::Entity e) {
    return *materials_.get(world_.get<render::MeshMaterial3d>(e).material);
  }
  const render::MeshData& mesh_of(ecs::Entity e) { return *meshes_.get(world_.get<render::Mesh3d>(e).mesh); }

  testing::TempDir dir_;
  testing::WorkingDirectory cwd_;
  assets::AssetServer server_;
  ecs::World world_;
  assets::Assets<render::MeshData> meshes_;
  assets::Assets<render::StandardMaterial> materials_;
  // Starts as true so that a test can see the build set it to false.
  StarExplodeResource star_explode_{true};
  // GoogleTest makes a new fixture for each test, so a test may change these values without
  // affecting the next one.
  BackgroundsResource backgrounds_ = *parse_backgrounds(built_in_backgrounds_text());
  engine::random::Rng rng_{99};
};

TEST_F(SceneBuildTest, WithoutAssetFoldersTheFallbacksAreBuiltAndLogged) {
  testing::CapturedLog log;
  // The copy has to be taken before build() advances rng_. Both then yield the same sequence, and
  // the draws below replay what the build drew.
  engine::random::Rng expected_draws = rng_;  // no folder to list: six draws in all
  build();
  // The order of these six draws is part of the check: position x, position z, planet spin, then
  // red, green and blue. A build that drew them in another order would give each value to the
  // wrong property.
  const float x = draw(expected_draws, backgrounds_.star_position_x_range);
  const float z = draw(expected_draws, backgrounds_.star_position_z_range);
  const float spin = draw(expected_draws, backgrounds_.rotation_speed_range);
  const float r = draw(expected_draws, backgrounds_.star_color_range);
  const float g = draw(expected_draws, backgrounds_.star_color_range);
  const float b = draw(expected_draws, backgrounds_.star_color_range);

  EXPECT_NE(log.text().find(std::string(kModelError) + "\n"), std::string::npos) << log.text();
  EXPECT_NE(log.text().find(std::string(kTextureError) + "\n"), std::string::npos) << log.text();
  EXPECT_FALSE(star_explode_.value) << "every build clears the flare";
  // Planet, backdrop, star and the star's light.
  EXPECT_EQ(world_.entity_count(), 4u);

  const ecs::Entity planet = only("Planet");
  EXPECT_EQ(world_.get<PlanetComponent>(planet).rotation_speed, spin);
  const auto& pt = world_.get<engine::transform::Transform>(planet);
  EXPECT_EQ(pt.translation, glm::vec3(8.0f, -8.0f, 30.0f));
  EXPECT_EQ(pt.rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(pt.scale, glm::vec3(1.0f));
  // An icosphere with s subdivisions has 10 * (s + 1)^2 + 2 vertices, so five give 10 * 36 + 2 =
  // 362.
  EXPECT_EQ(mesh_of(planet).positions.size(), 362u) << "five subdivisions";
  EXPECT_NEAR(glm::length(mesh_of(planet).positions[0]), 10.0f, 1e-4f);
  EXPECT_EQ(material_of(planet).base_color, render::kWhite);
  EXPECT_FALSE(material_of(planet).unlit);
  EXPECT_FALSE(world_.has<render::SceneRoot>(planet));

  const ecs::Entity backdrop = only("Space Background");
  const auto& bt = world_.get<engine::transform::Transform>(backdrop);
  EXPECT_EQ(bt.translation, glm::vec3(0.0f, 0.0f, -300.0f));
  EXPECT_EQ(bt.scale, glm::vec3(1.5f, 1.5f, 1.0f));
  // The mesh keeps its unscaled half size, 375 / 2 = 187.5. The transform's 1.5 then makes the
  // backdrop 562.5 units wide.
  EXPECT_EQ(mesh_of(backdrop).positions[2], glm::vec3(187.5f, 187.5f, 0.0f)) << "375 by 375 before scaling";
  EXPECT_EQ(material_of(backdrop).base_color, render::kBlack);
  EXPECT_EQ(material_of(backdrop).alpha_mode, render::AlphaMode::Opaque);
  EXPECT_TRUE(material_of(backdrop).unlit);

  const ecs::Entity star = only("Star");
  EXPECT_EQ(world_.get<engine::transform::Transform>(star).translation, glm::vec3(x, 0.0f, z));
  EXPECT_GE(x, -90.0f);
  EXPECT_LT(x, -30.0f);
  EXPECT_GE(z, -250.0f);
  EXPECT_LT(z, -150.0f);
  EXPECT_GE(spin, 0.01f);
  EXPECT_LT(spin, 0.05f);
  EXPECT_EQ(mesh_of(star).positions.size(), 362u);
  // With bloom at 1 a channel is 1 + 10 * draw, so a draw of 0.5 gives 6. Alpha is 2 whatever was
  // drawn.
  const render::Color color = render::Color::srgb(1 + 10 * r, 1 + 10 * g, 1 + 10 * b, 2.0f);
  EXPECT_EQ(material_of(star).base_color, color);
  EXPECT_FALSE(material_of(star).unlit);

  const ecs::Entity light = only("Star Point Light");
  EXPECT_EQ(world_.get<ecs::Parent>(light).entity, star);
  EXPECT_EQ(world_.get<ecs::Children>(star).entities, std::vector<ecs::Entity>{light}) << "the star's only child";
  EXPECT_TRUE(world_.has<StarLightComponent>(light));
  // The light's transform is relative to its parent, so the identity puts it at the star's centre.
  // Repeating the star's position here would offset it twice.
  EXPECT_EQ(world_.get<engine::transform::Transform>(light).matrix(), glm::mat4(1.0f));
  const auto& pl = world_.get<render::PointLight>(light);
  EXPECT_EQ(pl.color, color);
  EXPECT_EQ(pl.intensity, 1e8f);
  EXPECT_EQ(pl.range, 1e4f);
  EXPECT_EQ(pl.radius, 0.0f);

  // These are the three entities without a parent; the light hangs below the star and is not
  // checked for the cleanup markers.
  for (ecs::Entity e : {planet, backdrop, star}) {
    EXPECT_TRUE(world_.has<GameCleanup>(e));
    EXPECT_TRUE(world_.has<CharacterSelectionCleanup>(e));
    EXPECT_EQ(world_.get<engine::transform::Visibility>(e), engine::transform::Visibility::Inherited);
  }
}

// The folders exist here but hold no file to pick, and the build has to take the same fallbacks as
// when they are absent.
TEST_F(SceneBuildTest, EmptyFoldersCountAsMissing) {
  std::filesystem::create_directories(dir_.path() / "assets/models/planets");
  std::filesystem::create_directories(dir_.path() / "assets/texture/backgrounds");
  testing::CapturedLog log;
  build();
  EXPECT_NE(log.text().find(kModelError), std::string::npos);
  EXPECT_NE(log.text().find(kTextureError), std::string::npos);
  EXPECT_TRUE(world_.has<render::Mesh3d>(only("Planet")));
}

// With a single file in each folder the pick is certain, whatever the generator draws. The files
// hold no real model or image, so the checks are on the paths asked for and not on loaded content.
TEST_F(SceneBuildTest, PickedFilesAreLoadedThroughTheAssetServer) {
  dir_.touch("assets/models/planets/ringed.gltf");
  dir_.touch("assets/texture/backgrounds/nebula.png");
  testing::CapturedLog log;
  build();
  EXPECT_EQ(log.text().find("Failed to get random"), std::string::npos) << log.text();

  const ecs::Entity planet = only("Planet");
  // The path is relative to the asset root, without the leading ./assets, and the label selects
  // the first scene of the glTF file.
  EXPECT_EQ(world_.get<render::SceneRoot>(planet).scene.path(), "models/planets/ringed.gltf#Scene0");
  EXPECT_EQ(world_.get<engine::transform::Transform>(planet).translation, glm::vec3(8.0f, -8.0f, 30.0f));
  EXPECT_FALSE(world_.has<render::Mesh3d>(planet));

  const ecs::Entity backdrop = only("Space Background");
  const auto& m = material_of(backdrop);
  EXPECT_EQ(m.base_color_texture.path(), "texture/backgrounds/nebula.png");
  // White leaves the image's own colours unchanged, while the alpha of 0.06 with blending lets
  // only a little of it through.
  EXPECT_EQ(m.base_color, render::Color::linear(1.0f, 1.0f, 1.0f, 0.06f));
  EXPECT_EQ(m.alpha_mode, render::AlphaMode::Blend);
  EXPECT_TRUE(m.unlit);
  EXPECT_EQ(named("Star").size(), 1u);
}

// Bloom multiplies the random part of the colour, so at 0 each channel is 1 + 10 * draw * 0 = 1
// and the expected white does not depend on the draws.
TEST_F(SceneBuildTest, BloomOffGivesAWhiteStarAndDamagedBloomIsClamped) {
  build(0.0f);
  const render::Color white2 = render::Color::srgb(1.0f, 1.0f, 1.0f, 2.0f);
  EXPECT_EQ(material_of(only("Star")).base_color, white2);
  EXPECT_EQ(world_.get<render::PointLight>(only("Star Point Light")).color, white2);

  ecs::World fresh;
  // An empty world makes the next star the only one; otherwise only() could find the star of the
  // build before.
  world_ = std::move(fresh);
  build(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(material_of(only("Star")).base_color, white2) << "NaN counts as no bloom";

  world_ = ecs::World{};
  // Both the light's power and the bloom are infinite here, so each needs its own limit for the
  // light to stay finite.
  backgrounds_.star_light_intensity = std::numeric_limits<float>::infinity();
  build(std::numeric_limits<float>::infinity());
  const auto& light = world_.get<render::PointLight>(only("Star Point Light"));
  EXPECT_TRUE(std::isfinite(light.intensity));
  EXPECT_TRUE(std::isfinite(light.color.r) && std::isfinite(light.color.g) && std::isfinite(light.color.b));
}

// A subdivision count of 1000 makes build_icosphere throw. The build has to turn that into a log
// message and carry on with the other parts.
TEST_F(SceneBuildTest, ASphereThatCannotBeBuiltLeavesThatPartOut) {
  backgrounds_.star_subdivisions = 1000;
  backgrounds_.planet_subdivisions = 1000;
  testing::CapturedLog log;
  build();
  const std::string text = log.text();
  // A message normally follows its level name on the same line, so finding a newline right before
  // these words shows that it is part of the message itself.
  EXPECT_NE(text.find("\nCould not construct icosphere for star. No star model will be spawned."), std::string::npos)
      << text;
  EXPECT_NE(text.find("\nCould not construct icosphere for planet. No planet model will be spawned."),
            std::string::npos)
      << text;
  EXPECT_TRUE(named("Star").empty());
  EXPECT_TRUE(named("Star Point Light").empty());
  // Unlike the star, which is left out together with its light, the planet entity still exists
  // with its name and spin.
  const ecs::Entity planet = only("Planet");
  EXPECT_TRUE(world_.has<PlanetComponent>(planet));
  EXPECT_FALSE(world_.has<engine::transform::Transform>(planet)) << "no model, no transform";
  EXPECT_FALSE(world_.has<render::Mesh3d>(planet));
  EXPECT_TRUE(world_.has<render::Mesh3d>(only("Space Background")));
  EXPECT_EQ(materials_.size(), 1u) << "only the backdrop's material is kept";
}

TEST_F(SceneBuildTest, AFileOfAnotherKindIsLoggedAndLeavesTheBackdropWithoutItsImage) {
  // Registering the extension gives the file a known type that differs from the image type the
  // backdrop asks for. The returned function would store the loaded asset, and here it does
  // nothing.
  server_.register_loader<NotAnImage>({"ogg"}, [](const auto&, const auto&, assets::AssetId) {
    return std::function<void(ecs::World&)>([](ecs::World&) {});
  });
  dir_.touch("assets/texture/backgrounds/theme.ogg");
  testing::CapturedLog log;
  build();
  EXPECT_NE(log.text().find("texture/backgrounds/theme.ogg"), std::string::npos) << log.text();
  const auto& m = material_of(only("Space Background"));
  EXPECT_TRUE(m.base_color_texture.is_null());
  EXPECT_EQ(m.alpha_mode, render::AlphaMode::Blend) << "still the backdrop with image, just without it";
  EXPECT_EQ(named("Star").size(), 1u) << "the build goes on";
}

// A range includes its lower end but not its upper one, so -30 to -30 holds no value to draw. This
// exception leaves build(), whereas a sphere that cannot be built is only logged.
TEST_F(SceneBuildTest, AnEmptyRangeStopsTheBuild) {
  backgrounds_.star_position_x_range = Range{-30.0f, -30.0f};
  EXPECT_THROW(build(), std::invalid_argument);
}

}  // namespace
}  // namespace zephyrion::background
