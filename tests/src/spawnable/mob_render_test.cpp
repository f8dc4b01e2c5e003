// A boss with its jointed segments, spawned turned, simulated for 120 physics
// frames and drawn offscreen: every segment hangs at its hinge and shows in
// its own colour where its body is.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <string>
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
#include "src/assets/mob.hpp"
#include "src/spawnable/data_texts.hpp"
#include "src/spawnable/mob/mob_component.hpp"
#include "src/spawnable/mob/mob_segment/mob_segment_component.hpp"
#include "src/spawnable/mob/spawn.hpp"
#include "tests/support/gl_context.hpp"
#include "tests/support/headless_app.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::spawnable::mob {
namespace {

namespace ecs = engine::ecs;
namespace render = engine::render;
namespace sp = zephyrion_interface::spawnable;
using S = sp::EnemyMobSegmentType;
using Rgba = std::array<std::uint8_t, 4>;

// Side of the square picture in pixels. At 3 world units per pixel it shows 768 units, so parts
// must stay within about 384 of the origin.
constexpr int kSize = 256;
constexpr float kViewScale = 3.0f;  // world units per pixel
// The first of these frames builds the mob; the others give the joints time to swing the segments
// into place.
constexpr int kPhysicsFrames = 120;

// One drawn body: where it ended up in world units and the colour expected there.
struct Part {
  std::string name;
  ecs::Entity entity;
  Rgba colour;
  glm::vec2 position;
};

// What is left of the run once the app is gone. The entity handles in parts no longer lead
// anywhere, so checks use names, positions and colours. The mob is parts[0], so hinge_gaps[i]
// belongs to parts[i + 1].
struct Scene {
  render::ImageData image;
  std::vector<Part> parts;
  std::vector<float> hinge_gaps;  // world units between each joint's two anchors
};

// Turns the anchor with the body and adds the body's position. Scale is left out because anchors
// are in world units already: a hauler at y 600 with anchor 28 meets a segment at y 658 with
// anchor -30, both at 628, although both are drawn at scale 3.
glm::vec2 anchor_in_world(const engine::transform::Transform& t, glm::vec2 anchor) {
  const glm::vec3 turned = t.rotation * glm::vec3(anchor, 0.0f);
  return glm::vec2(t.translation.x + turned.x, t.translation.y + turned.y);
}

// Runs the spawner with rendering and physics but without the rest of the spawnable systems, so no
// behaviour moves the boss. Events and resources the spawner needs are therefore put in by hand.
Scene fight_scene() {
  zephyrion::testing::HeadlessApp h;
  auto& app = h.app();
  ecs::World& world = h.world();
  app.init_state(zephyrion_interface::states::AppStates::Game);
  app.init_state(zephyrion_interface::states::GameStates::Playing);
  app.add_plugins(render::RenderPlugin{});
  app.add_plugins(engine::physics::PhysicsPlugin{});
  // Must match the size read back at the end, or pixel positions would not fit the picture.
  world.resource_mut<render::RenderContext>().size = {kSize, kSize};
  app.add_event<sp::SpawnMobEvent>();
  SpawnableData data = load_spawnable_data();
  app.insert_resource(std::move(data.mobs));
  app.insert_resource(std::move(data.mob_segments));
  zephyrion_interface::game::GameParametersResource parameters;
  // An 8 pixel square becomes 24 world units wide, which is 8 pixels in the picture.
  parameters.sprite_scale = 3.0f;
  app.insert_resource(parameters);
  app.insert_resource(zephyrion_interface::game::GameOptions{});

  // Each part an 8 x 8 square of its own colour.
  auto& images = world.init_resource<engine::assets::Assets<engine::render::Image>>();
  auto& layouts = world.init_resource<engine::assets::Assets<render::AtlasLayout>>();
  // Returns the layout first and the image second, the order in which the std::tie calls below
  // take them apart.
  const auto square = [&](Rgba colour) {
    return std::pair{layouts.add(render::AtlasLayout::from_grid({8, 8}, 1, 1)),
                     images.add({render::ImageData::filled(8, 8, colour), std::nullopt})};
  };
  // Any two of these differ by 255 in at least one of red, green and blue, far beyond the
  // tolerance of looks_like.
  const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, yellow{255, 255, 0, 255},
      magenta{255, 0, 255, 255}, cyan{0, 255, 255, 255}, white{255, 255, 255, 255};
  // The Ferritharax draws from the repeater fields: the head sheet dresses the mob itself, the
  // others its segments. Both shoulders are blue and are told apart by their segment type instead.
  assets::MobAssets sheets;
  std::tie(sheets.repeater_head_layout, sheets.repeater_head_image) = square(red);
  std::tie(sheets.repeater_body_layout, sheets.repeater_body_image) = square(green);
  std::tie(sheets.repeater_right_shoulder_layout, sheets.repeater_right_shoulder_image) = square(blue);
  std::tie(sheets.repeater_left_shoulder_layout, sheets.repeater_left_shoulder_image) = square(blue);
  std::tie(sheets.repeater_right_arm_layout, sheets.repeater_right_arm_image) = square(yellow);
  std::tie(sheets.repeater_left_arm_layout, sheets.repeater_left_arm_image) = square(cyan);
  std::tie(sheets.repeater_right_claw_layout, sheets.repeater_right_claw_image) = square(magenta);
  std::tie(sheets.repeater_left_claw_layout, sheets.repeater_left_claw_image) = square(white);
  app.insert_resource(sheets);
  app.add_systems(engine::app::Update, ecs::system(spawn_mob_system, "spawn_mob_system"));

  render::Camera camera = render::Camera::make_2d();
  camera.projection = render::Orthographic{-1000.0f, 1000.0f, kViewScale};
  // The camera stands at the origin, so world (0, 0) falls on the middle of the picture, pixel
  // (128, 128).
  world.spawn(camera, render::Camera2d{}, engine::transform::Transform{});

  // Turned a little: the joints must pull the unturned segments into place.
  world.resource_mut<ecs::Events<sp::SpawnMobEvent>>().send(
      {sp::EnemyMobType::Ferritharax, {0.0f, -40.0f}, glm::angleAxis(0.4f, glm::vec3(0, 0, 1)), true});
  h.frames(kPhysicsFrames);

  Scene scene;
  // No frame runs between this read and the queries below, so the picture and the positions belong
  // to the same moment.
  scene.image = render::read_framebuffer_rgba8({kSize, kSize});
  ecs::Query<ecs::Entity, const engine::transform::Transform&, const MobComponent&> mobs(world, 0, world.change_tick());
  for (auto [e, t, m] : mobs) scene.parts.push_back({"mob", e, red, {t.translation.x, t.translation.y}});
  const std::unordered_map<sp::MobSegmentType, std::pair<std::string, Rgba>> looks{
      {S::FerritharaxBody, {"body", green}},           {S::FerritharaxRightShoulder, {"right shoulder", blue}},
      {S::FerritharaxLeftShoulder, {"left shoulder", blue}}, {S::FerritharaxRightArm, {"right arm", yellow}},
      {S::FerritharaxLeftArm, {"left arm", cyan}},        {S::FerritharaxRightClaw, {"right claw", magenta}},
      {S::FerritharaxLeftClaw, {"left claw", white}}};
  // Asking for the joint as well means that a segment without one is missing from parts, which the
  // count of eight in the test then shows.
  ecs::Query<ecs::Entity, const engine::transform::Transform&, const mob_segment::MobSegmentComponent&,
             const engine::physics::ImpulseJoint&>
      segments(world, 0, world.change_tick());
  for (auto [e, t, s, joint] : segments) {
    // Throws for a segment type not in the table, so an unexpected segment cannot pass unnoticed.
    const auto& [name, colour] = looks.at(s.mob_segment_type);
    scene.parts.push_back({name, e, colour, {t.translation.x, t.translation.y}});
    const auto* parent = world.try_get<engine::transform::Transform>(joint.parent);
    // Without a parent there is no gap to measure. The list then comes out shorter than seven,
    // which the test checks.
    if (parent == nullptr) continue;
    scene.hinge_gaps.push_back(glm::length(anchor_in_world(*parent, joint.data.parent_anchor) -
                                           anchor_in_world(t, joint.data.child_anchor)));
  }
  world.remove_resource<render::RenderContext>();  // GPU objects go while the context is current
  return scene;
}

// Allows each of red, green and blue to be off by up to 40 and ignores alpha. For red, (220, 30,
// 0) passes, while yellow fails on its green.
bool looks_like(std::array<std::uint8_t, 4> pixel, Rgba colour) {
  for (int c = 0; c < 3; ++c) {
    if (std::abs(int{pixel[static_cast<std::size_t>(c)]} - int{colour[static_cast<std::size_t>(c)]}) > 40) return false;
  }
  return true;
}

class MobRenderTest : public zephyrion::testing::GlTest {};

TEST_F(MobRenderTest, ABossDrawsWithItsSegmentsHingedInPlace) {
  const Scene scene = fight_scene();
  // Fatal, because the code below indexes parts by hinge and looks parts up by name.
  ASSERT_EQ(scene.parts.size(), 8u) << "the mob and its seven segments";
  ASSERT_EQ(scene.hinge_gaps.size(), 7u);
  for (std::size_t i = 0; i < scene.hinge_gaps.size(); ++i) {
    EXPECT_LT(scene.hinge_gaps[i], 2.0f) << scene.parts[i + 1].name << " has come off its hinge";
  }
  // Each part shows its colour where its body is (rows from the top of the picture).
  for (const Part& part : scene.parts) {
    // World to pixel, with y flipped because rows count downwards. The spawn point (0, -40) gives
    // x = 128 and y = 128 + 13.3, rounded to 141.
    const int x = static_cast<int>(std::lround(kSize / 2.0f + part.position.x / kViewScale));
    const int y = static_cast<int>(std::lround(kSize / 2.0f - part.position.y / kViewScale));
    // Fatal, so that no pixel outside the picture is asked for.
    ASSERT_TRUE(x >= 0 && x < kSize && y >= 0 && y < kSize) << part.name << " left the arena";
    const auto pixel = scene.image.pixel(x, y);
    EXPECT_TRUE(looks_like(pixel, part.colour))
        << part.name << " at (" << x << ", " << y << ") shows " << int{pixel[0]} << "," << int{pixel[1]} << ","
        << int{pixel[2]};
  }
  // The tree keeps its shape: right parts right of the mob, left parts left of it, claws below the shoulders.
  const auto at = [&](const std::string& name) {
    return std::find_if(scene.parts.begin(), scene.parts.end(), [&](const Part& p) { return p.name == name; })
        ->position;
  };
  // The margins leave room for the turn. The claws are built 168 to each side and 159 below the
  // mob; turned as a whole by 0.4 radians they would be about 217 to the right and 93 to the left,
  // and the body, built 111 above, would still be about 102 above.
  EXPECT_GT(at("right claw").x, at("mob").x + 50.0f);
  EXPECT_LT(at("left claw").x, at("mob").x - 50.0f);
  EXPECT_GT(at("body").y, at("mob").y + 50.0f);
  EXPECT_LT(at("right claw").y, at("right shoulder").y);
}

}  // namespace
}  // namespace zephyrion::spawnable::mob
