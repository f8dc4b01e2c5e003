/*
 * Runs the camera plugin in a small app and checks both cameras and the screen shake. Each test
 * steps the app by hand with update() on a manual clock, so elapsed time depends on the frames run
 * and not on the machine. Damage or shake events go in between updates, and the tests then read
 * the trauma and transform from the 2-D camera, which carries the shake state. The cameras can be
 * looked up only after a first update.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/app.hpp"
#include "engine/random/random.hpp"
#include "src/camera/camera.hpp"
#include "src/camera/screen_shake.hpp"

using namespace engine;
using namespace engine::ecs;
using zephyrion::camera::CameraPlugin;
using zephyrion::camera::ScreenShakeComponent;
using zephyrion_interface::camera::ScreenShakeEvent;
using zephyrion_interface::health::DamageDealtEvent;
using zephyrion_interface::player::PlayerComponent;
using std::chrono::milliseconds;

namespace {

struct Fixture {
  app::App app;
  // Parameters and clock are in place before the plugin is added. Each update() then advances time
  // by 10 ms unless a test replaces the strategy.
  explicit Fixture(float camera_z = 50.0f) {
    zephyrion::game::GameParametersResource params{};
    params.camera_z = camera_z;
    app.insert_resource(params);
    app.insert_resource(time::TimeUpdateStrategy::manual(milliseconds(10)));
    app.add_plugins(CameraPlugin{});
  }
  // Dereferences the single match unchecked, so exactly one such camera must exist when this is
  // called.
  Entity camera2d() {
    Query<Entity, With<render::Camera2d>> q(app.world(), 0, app.world().change_tick());
    return *q.single().value;
  }
  Entity camera3d() {
    Query<Entity, With<render::Camera3d>> q(app.world(), 0, app.world().change_tick());
    return *q.single().value;
  }
  float trauma() { return app.world().get<ScreenShakeComponent>(camera2d()).trauma; }
  const engine::transform::Transform& transform2d() { return app.world().get<engine::transform::Transform>(camera2d()); }
  void send(ScreenShakeEvent e) { app.world().resource_mut<Events<ScreenShakeEvent>>().send(e); }
  void damage(Entity target, std::uint32_t amount) {
    app.world().resource_mut<Events<DamageDealtEvent>>().send({amount, target});
  }
};

}  // namespace

TEST(Cameras, SpawnedOnceWithTheirSettings) {
  Fixture f;
  f.app.update();
  auto& w = f.app.world();
  const auto& c2 = w.get<render::Camera>(f.camera2d());
  const auto& c3 = w.get<render::Camera>(f.camera3d());
  EXPECT_EQ(c2.order, 1);
  EXPECT_EQ(c3.order, 0);
  EXPECT_TRUE(c2.hdr && c3.hdr);
  // The 2-D camera clears nothing, so what is already drawn stays beneath its own picture.
  EXPECT_EQ(c2.clear.mode, render::ClearMode::None);
  EXPECT_EQ(c3.clear.mode, render::ClearMode::Default);
  EXPECT_EQ(c2.tonemapping, render::Tonemapping::Filmic);
  EXPECT_EQ(c3.tonemapping, render::Tonemapping::Filmic);
  EXPECT_FLOAT_EQ(std::get<render::Perspective>(c3.projection).far, 10000.0f);
  EXPECT_FLOAT_EQ(std::get<render::Orthographic>(c2.projection).scale, 1.0f);
  ASSERT_TRUE(c2.bloom && c3.bloom);
  EXPECT_FLOAT_EQ(c2.bloom->intensity, 0.05f);
  EXPECT_FLOAT_EQ(c2.bloom->prefilter_threshold, 1.0f);
  EXPECT_FLOAT_EQ(c2.bloom->prefilter_threshold_softness, 0.2f);
  EXPECT_EQ(c2.bloom->composite_mode, render::BloomCompositeMode::Additive);
  EXPECT_FLOAT_EQ(c3.bloom->intensity, 0.15f);
  EXPECT_EQ(c3.bloom->composite_mode, render::BloomCompositeMode::EnergyConserving);
  // The 2-D camera rests at the origin from the first frame; the 3-D one stays at camera_z.
  EXPECT_EQ(f.transform2d().translation, glm::vec3(0.0f));
  EXPECT_EQ(w.get<engine::transform::Transform>(f.camera3d()).translation, glm::vec3(0, 0, 50));
  f.app.update();
  // Counted after a second update, to show that later frames add no cameras.
  Query<Entity, With<render::Camera>> cameras(w, 0, w.change_tick());
  EXPECT_EQ(cameras.count(), 2u);
}

TEST(Cameras, ThreeDCameraLooksAtTheOriginWithYUp) {
  // Unrotated, a camera looks along -Z, which faces the origin only for positive z. The negative
  // values need a half turn about Y. Zero is left out because there is no direction to normalise.
  for (const float z : {50.0f, 0.5f, -0.5f, -40.0f}) {
    Fixture f(z);
    f.app.update();
    const auto& t = f.app.world().get<engine::transform::Transform>(f.camera3d());
    EXPECT_EQ(t.translation, glm::vec3(0, 0, z)) << z;
    const glm::vec3 forward = t.rotation * glm::vec3(0, 0, -1);
    const glm::vec3 up = t.rotation * glm::vec3(0, 1, 0);
    const glm::vec3 toward_origin = glm::normalize(-t.translation);
    EXPECT_NEAR(glm::distance(forward, toward_origin), 0.0f, 1e-6f) << z;
    EXPECT_NEAR(glm::distance(up, glm::vec3(0, 1, 0)), 0.0f, 1e-6f) << z;
    EXPECT_NEAR(glm::length(t.rotation), 1.0f, 1e-6f) << z;
  }
}

TEST(ScreenShake, OneHitDrainsAndReturnsToRest) {
  // A fixed seed makes the shake offsets repeatable.
  engine::random::seed_thread_rng(1);
  Fixture f;
  f.app.update();
  Entity player = f.app.world().spawn(PlayerComponent{});
  f.damage(player, 5);
  // Shake events from damage reach the trauma in this frame or the next.
  f.app.update();
  f.app.update();
  // 0.23^1.5 is about 0.110, so the offset stays within about 6.6 units. Trauma only falls from
  // here on, so the bound for the first frame covers the later ones.
  float bound = 60.0f * std::pow(0.23f, 1.5f);
  int frames = 0;
  // The frame limit ends the loop even if trauma never drains.
  while (f.trauma() > 0.0f && frames < 100) {
    EXPECT_LE(std::abs(f.transform2d().translation.x), bound);
    EXPECT_LE(std::abs(f.transform2d().translation.y), bound);
    f.app.update();
    ++frames;
  }
  EXPECT_EQ(f.trauma(), 0.0f);
  // Trauma drains by 1 a second, or 0.01 a frame, so 0.23 takes 23 frames. The spare one allows
  // for rounding.
  EXPECT_LE(frames, 24) << "0.23 s at 10 ms a frame";
  // Allows the transform one more frame to settle after trauma has reached 0.
  f.app.update();
  EXPECT_EQ(f.transform2d().translation, glm::vec3(0.0f));
  EXPECT_EQ(f.transform2d().rotation, glm::quat(1, 0, 0, 0));
}

TEST(ScreenShake, TraumaTable) {
  struct Case {
    const char* name;
    std::vector<float> events;
    float start;
    float expected;
  };
  std::vector<Case> cases = {
      {"five hits clamp at one", {0.23f, 0.23f, 0.23f, 0.23f, 0.23f}, 0.0f, 1.0f},
      {"near the top", {0.23f}, 0.9f, 1.0f},
      {"one hit", {0.23f}, 0.0f, 0.23f},
  };
  for (const auto& c : cases) {
    Fixture f;
    // With no time passing nothing drains, so the expected values are plain sums cut at 1: five
    // hits make 1.15 and become 1, and 0.9 + 0.23 = 1.13 does too.
    f.app.insert_resource(time::TimeUpdateStrategy::manual(milliseconds(0)));
    f.app.update();
    // The component exists only once the first update has spawned the camera.
    f.app.world().get_mut<ScreenShakeComponent>(f.camera2d()).trauma = c.start;
    for (float t : c.events) f.send({t});
    f.app.update();
    EXPECT_FLOAT_EQ(f.trauma(), c.expected) << c.name;
  }
}

TEST(ScreenShake, OnlyRealPlayerDamageShakes) {
  Fixture f;
  f.app.update();
  Entity player = f.app.world().spawn(PlayerComponent{});
  Entity mob = f.app.world().spawn();
  // One hit fails on its amount and the other on its target, which has no PlayerComponent.
  f.damage(player, 0);
  f.damage(mob, 10);
  f.app.update();
  // A second frame catches a shake that arrives late; a hit's 0.23 would still be far from
  // drained.
  f.app.update();
  EXPECT_EQ(f.trauma(), 0.0f);
}

TEST(ScreenShake, LongFrameClampsAtZero) {
  Fixture f;
  f.app.update();
  f.send({0.5f});
  f.app.insert_resource(time::TimeUpdateStrategy::manual(milliseconds(0)));
  // Takes in the event without draining it, so the long frame starts from 0.5. Ten seconds would
  // then bring it to -9.5 without the clamp.
  f.app.update();
  f.app.insert_resource(time::TimeUpdateStrategy::manual(std::chrono::seconds(10)));
  f.app.update();
  EXPECT_EQ(f.trauma(), 0.0f);
}

TEST(ScreenShake, RandomTermStaysInRange) {
  engine::random::Rng rng(3);
  for (int i = 0; i < 1000; ++i) {
    float v = zephyrion::camera::get_random_shake(0.23f, rng);
    // The range is symmetric about 0 and includes its lower end but not its upper one.
    EXPECT_GE(v, -std::pow(0.23f, 1.5f));
    EXPECT_LT(v, std::pow(0.23f, 1.5f));
  }
  // Without trauma both bounds meet at 0, and the result must be exactly 0 for the camera to rest.
  EXPECT_EQ(zephyrion::camera::get_random_shake(0.0f, rng), 0.0f);
}
