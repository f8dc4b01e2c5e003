// A fired arc of blasts drawn offscreen through the game's 2-D camera
// settings: five glowing projectiles fanned out around the shot's direction.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/assets.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/physics/plugin.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/components.hpp"
#include "engine/render/plugin.hpp"
#include "engine/render/readback.hpp"
#include "engine/transform/transform.hpp"
#include "src/spawnable/data_texts.hpp"
#include "src/spawnable/projectile/spawn.hpp"
#include "tests/support/gl_context.hpp"
#include "tests/support/headless_app.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::spawnable::projectile {
namespace {

namespace ecs = engine::ecs;
namespace render = engine::render;
namespace si = zephyrion_interface::spawnable;
using namespace zephyrion_interface::weapon;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;

// Side of the square picture in pixels. The render size, the readback and the row stride in spots
// share it, so they stay in step.
constexpr int kSize = 128;

// Brightness is the largest of the three colour channels, alpha left out, so a strongly coloured
// pixel counts as much as a grey one.
struct Picture {
  render::ImageData image;
  int brightness(int x, int y) const {
    const auto p = image.pixel(x, y);
    return std::max({int{p[0]}, int{p[1]}, int{p[2]}});
  }
};

// Fires five ally blasts up from (0, -40) and lets them fly for 16 frames.
Picture fire_arc(float bloom_intensity) {
  zephyrion::testing::HeadlessApp h;
  auto& app = h.app();
  ecs::World& world = h.world();
  app.init_state(AppStates::Game);
  app.init_state(GameStates::Playing);
  app.add_plugins(render::RenderPlugin{});
  app.add_plugins(engine::physics::PhysicsPlugin{});
  // Has to be set before the first frame and match the size read back at the end, or the measured
  // pixel positions would shift.
  world.resource_mut<render::RenderContext>().size = {kSize, kSize};
  // Blasts are dynamic bodies, so gravity would bend the straight paths that the test measures.
  world.resource_mut<engine::physics::PhysicsConfig>().gravity = {0.0f, 0.0f};
  app.add_event<FireWeaponEvent>();
  app.add_event<zephyrion_interface::audio::PlaySoundEffectEvent>();
  app.insert_resource(parse_projectiles(built_in_spawnable_texts().projectiles).value());

  // A dim 4 x 4 blast: only the projectile's glow colour can make it bright.
  auto& images = world.init_resource<engine::assets::Assets<engine::render::Image>>();
  auto& layouts = world.init_resource<engine::assets::Assets<render::AtlasLayout>>();
  assets::ProjectileAssets sheets;
  // The other sheets stay unset, so this setup can draw ally blasts and no other kind.
  sheets.ally_blast_image = images.add({render::ImageData::filled(4, 4, {90, 90, 90, 255}), std::nullopt});
  sheets.ally_blast_layout = layouts.add(render::AtlasLayout::from_grid({4, 4}, 1, 1));
  app.insert_resource(sheets);
  zephyrion_interface::game::GameParametersResource parameters;
  // Sets the fan's spacing: 3.14159 / (10 - 1) = 0.349 between neighbours. Five blasts span 4 x
  // 0.349 = 1.396, still under the pattern's maximum of 1.5708.
  parameters.max_player_projectiles = 10;
  parameters.max_speed = 10000.0f;
  // A 4-pixel cell times 3 times the shot's size of 1 gives the 12-pixel sprite that the halo
  // check counts on.
  parameters.sprite_scale = 3.0f;
  app.insert_resource(parameters);
  // The one input that differs between two renders. The camera's own bloom settings below are the
  // same in both.
  app.insert_resource(zephyrion_interface::game::GameOptions{true, bloom_intensity, false});
  app.add_systems(engine::app::Update, ecs::system(spawn_projectile_system, "spawn_projectile_system"));

  render::Camera camera = render::Camera::make_2d();
  // An HDR target keeps colours above 1, which the bloom threshold of 1.0 picks out. The untinted
  // grey is about 90 / 255 = 0.35 and stays under it.
  camera.hdr = true;
  camera.tonemapping = render::Tonemapping::Filmic;
  camera.bloom = render::BloomSettings{
      .intensity = 0.05f,
      .low_frequency_boost = 0.7f,
      .low_frequency_boost_curvature = 0.95f,
      .high_pass_frequency = 1.0f,
      .prefilter_threshold = 1.0f,
      .prefilter_threshold_softness = 0.2f,
      .composite_mode = render::BloomCompositeMode::Additive,
  };
  // With the camera at the origin, world x = 0 falls on the middle of the picture, where the shot
  // starts.
  world.spawn(camera, render::Camera2d{}, engine::transform::Transform{});

  WeaponProjectileData shot;
  shot.ammunition = si::ProjectileType::blast(si::Faction::Ally);
  shot.damage = 1;
  // A global position ignores the firer's transform, so the event can leave that at its default.
  shot.position = SpawnPosition::global({0.0f, -40.0f});
  shot.speed = 300.0f;
  shot.direction = 1.5708f;
  shot.despawn_time = 5.0f;
  shot.count = 5;
  shot.spread_pattern = ArcPatternData{{1.0f, 1.0f}, 1.5708f, 3.14159f};
  shot.size = 1.0f;
  FireWeaponEvent event;
  event.weapon_projectile_data = shot;
  event.initial_motion.linvel = glm::vec2(0.0f);
  world.resource_mut<ecs::Events<FireWeaponEvent>>().send(event);
  h.frames(16);

  Picture out;
  out.image = render::read_framebuffer_rgba8({kSize, kSize});
  world.remove_resource<render::RenderContext>();  // GPU objects go while the context is current
  return out;
}

// Bright spots: connected pixels at or above `threshold`, as centres (x, y from the top).
std::vector<glm::vec2> spots(const Picture& p, int threshold) {
  // 0 means not yet taken, 1 means already part of a spot.
  std::vector<int> label(kSize * kSize, 0);
  std::vector<glm::vec2> centres;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      if (label[y * kSize + x] != 0 || p.brightness(x, y) < threshold) continue;
      glm::vec2 sum(0.0f);
      int n = 0;
      std::vector<glm::ivec2> stack{{x, y}};
      // Pixels are marked when pushed, not when popped. Otherwise two neighbours could push the
      // same pixel and it would weigh twice in the centre.
      label[y * kSize + x] = 1;
      while (!stack.empty()) {
        const glm::ivec2 q = stack.back();
        stack.pop_back();
        sum += glm::vec2(q);
        ++n;
        // Four neighbours, so pixels that touch just at a corner belong to separate spots.
        for (glm::ivec2 d : {glm::ivec2(1, 0), glm::ivec2(-1, 0), glm::ivec2(0, 1), glm::ivec2(0, -1)}) {
          const glm::ivec2 r = q + d;
          // Must come before the label lookup: x = -1 would otherwise read the last pixel of the
          // row above.
          if (r.x < 0 || r.y < 0 || r.x >= kSize || r.y >= kSize) continue;
          if (label[r.y * kSize + r.x] != 0 || p.brightness(r.x, r.y) < threshold) continue;
          label[r.y * kSize + r.x] = 1;
          stack.push_back(r);
        }
      }
      centres.push_back(sum / static_cast<float>(n));
    }
  }
  // The scan finds the highest spot first, so sorting by x is what makes index 0 the leftmost
  // blast and index 2 the middle one.
  std::sort(centres.begin(), centres.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x; });
  return centres;
}

class ProjectileRenderTest : public zephyrion::testing::GlTest {};

TEST_F(ProjectileRenderTest, AFiredArcFansOutSymmetricallyAndGlows) {
  const Picture lit = fire_arc(1.0f);
  const Picture plain = fire_arc(0.0f);

  const auto arc = spots(lit, 200);
  // Stops the test here on a wrong count, since the checks below index up to arc[4].
  ASSERT_EQ(arc.size(), 5u) << "five blasts, apart from each other";
  // The fan is centred on "up": mirror pairs about the middle column, the middle one highest.
  const float middle = kSize / 2.0f - 0.5f;
  EXPECT_NEAR(arc[2].x, middle, 1.5f);
  // Mirrored columns add up to twice the middle: 2 x 63.5 = 127.
  EXPECT_NEAR(arc[0].x + arc[4].x, 2.0f * middle, 2.0f);
  EXPECT_NEAR(arc[1].x + arc[3].x, 2.0f * middle, 2.0f);
  EXPECT_NEAR(arc[0].y, arc[4].y, 1.5f);
  EXPECT_LT(arc[2].y, arc[1].y) << "the middle blast flew straight up, furthest";
  EXPECT_LT(arc[1].y, arc[0].y);
  // Sideways shares are sin(0.698) = 0.643 and sin(0.349) = 0.342, so the gap is about 0.3 of the
  // distance flown.
  EXPECT_GT(arc[1].x - arc[0].x, 10.0f);

  // Without the glow option the dim sprites stay dim and shed no light around them.
  EXPECT_TRUE(spots(plain, 200).empty());
  // Adding 0.5 before the cast rounds to the nearest pixel instead of down.
  const int cx = static_cast<int>(arc[2].x + 0.5f);
  const int cy = static_cast<int>(arc[2].y + 0.5f);
  // The sprite reaches 6 pixels from its centre, so 10 is 4 pixels past its edge.
  const int halo_lit = lit.brightness(cx, cy + 10);  // below the 12-pixel sprite, inside its glow
  const int halo_plain = plain.brightness(cx, cy + 10);
  EXPECT_GT(halo_lit, halo_plain) << "bloom spills light around a glowing blast";
  EXPECT_LT(lit.brightness(2, 2), 8) << "the corners stay dark";
}

}  // namespace
}  // namespace zephyrion::spawnable::projectile
