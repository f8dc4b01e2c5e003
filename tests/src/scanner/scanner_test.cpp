// The mob scanner: which mob, if any, it reports for a pointer position.

#include <gtest/gtest.h>

#include "engine/ecs/ecs.hpp"
#include "engine/transform/transform.hpp"
#include "src/scanner/scanner.hpp"
#include "tests/support/headless_app.hpp"
#include "tests/support/log.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::scanner {
namespace {

using engine::transform::Transform;
using zephyrion_interface::health::HealthComponent;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;

// The point is the pointer minus half the window size, so (400, 200) in an 800 by 600 window gives
// (400 - 400, 200 - 300) = (0, -100). Coordinates run from 0 inclusive to the size exclusive: 799
// still yields a point, while 800, 600 and -1 yield none.
TEST(ScanPoint, TheOffsetFromTheWindowCentreWithYStillDownward) {
  const glm::vec2 size(800.0f, 600.0f);
  struct Case {
    std::optional<glm::vec2> pointer;
    std::optional<glm::vec2> point;
  };
  const Case cases[] = {
      {glm::vec2(400.0f, 300.0f), glm::vec2(0.0f, 0.0f)},
      {glm::vec2(400.0f, 200.0f), glm::vec2(0.0f, -100.0f)},  // above the centre: negative y
      {glm::vec2(0.0f, 0.0f), glm::vec2(-400.0f, -300.0f)},
      {glm::vec2(799.0f, 599.0f), glm::vec2(399.0f, 299.0f)},
      {std::nullopt, std::nullopt},
      {glm::vec2(800.0f, 10.0f), std::nullopt},
      {glm::vec2(10.0f, 600.0f), std::nullopt},
      {glm::vec2(-1.0f, 10.0f), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(scan_point(c.pointer, size), c.point);
}

class Scanner : public ::testing::Test {
 protected:
  Scanner() {
    auto& app = h.app();
    // States and resources go in before the plugin, and the move to Game comes last, so the tests
    // begin with scanning active.
    app.init_state(AppStates::MainMenu);
    app.init_state(GameStates::Playing);
    app.insert_resource(zephyrion_interface::game::GameParametersResource{.scan_range = 100.0f});
    app.insert_resource(engine::ui::UiViewport{{800.0f, 600.0f}});
    app.insert_resource(engine::ui::UiPointer{});
    app.add_plugins(ScannerPlugin{});
    h.go_to(AppStates::Game);
  }
  engine::ecs::Entity mob(float x, float y, std::uint64_t health) {
    HealthComponent h_component(50, 0, 0.0f);
    // Health is lowered after construction, so the maximum stays 50 and the log can read 30/50.
    h_component.health = health;
    spawnable::mob::MobComponent component;
    return h.world().spawn(component, h_component, Transform::from_xyz(x, y, 0.0f));
  }
  void point_at(float x, float y) {
    // Window pixels from the top left corner, unlike the centred coordinates mob() takes.
    h.world().resource_mut<engine::ui::UiPointer>().input.position = engine::ui::Vec2{x, y};
  }
  testing::HeadlessApp h;
};

TEST_F(Scanner, ReportsTheFirstMobWithinRangeOfThePointer) {
  const auto below = mob(0.0f, 100.0f, 40);   // where the arena's y points up: not under the pointer
  const auto above = mob(0.0f, -100.0f, 30);  // under a pointer 100 px above the centre
  const auto also = mob(0.0f, -150.0f, 20);
  point_at(400.0f, 200.0f);
  testing::CapturedLog log;
  // The pointer maps to (0, -100). The distances are 0 for above, 50 for also and 200 for below;
  // two lie within the range of 100, yet the frame logs one line.
  h.frames(1);
  EXPECT_EQ(log.count("debug Mob near mouse: Entity: "), 1u);
  EXPECT_EQ(log.count("debug Mob near mouse: Entity: " + engine::ecs::to_string(above) + "\t Health: 30/50"), 1u)
      << log.text();
  (void)below;
  (void)also;
}

TEST_F(Scanner, AMobExactlyAtTheRangeIsNotReported) {
  mob(100.0f, 0.0f, 50);
  point_at(400.0f, 300.0f);
  testing::CapturedLog log;
  h.frames(1);
  EXPECT_EQ(log.count("Mob near mouse"), 0u);
  // The first mob stays at distance 100, so the single new line comes from this one at 99.9: the
  // range test is strict.
  mob(-99.9f, 0.0f, 50);
  h.frames(1);
  EXPECT_EQ(log.count("Mob near mouse"), 1u);
}

TEST_F(Scanner, ReportsWhilePausedNothingOutsideTheWindowOrOutsideGame) {
  mob(0.0f, 0.0f, 50);
  point_at(400.0f, 300.0f);
  testing::CapturedLog log;
  h.go_to(GameStates::Paused);
  h.frames(2);
  // Entering Paused runs a frame that reports too, hence 1 + 2 = 3.
  EXPECT_EQ(log.count("Mob near mouse"), 3u);
  h.world().resource_mut<engine::ui::UiPointer>().input.position.reset();
  h.frames(1);
  EXPECT_EQ(log.count("Mob near mouse"), 3u);
  // The pointer is restored so that leaving Game is the one reason left for silence.
  point_at(400.0f, 300.0f);
  h.go_to(AppStates::MainMenu);
  EXPECT_EQ(log.count("Mob near mouse"), 3u);
}

}  // namespace
}  // namespace zephyrion::scanner
