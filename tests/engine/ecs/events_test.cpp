#include <gtest/gtest.h>

#include "engine/ecs/ecs.hpp"

using namespace engine::ecs;

namespace {
struct Ping {
  int n;
};
}  // namespace

// Frame by frame: which events each reader sees, with the buffers swapped at
// every frame start.
TEST(Events, LiveTwoFramesAndEachReaderSeesEachOnce) {
  World world;
  world.init_resource<Events<Ping>>();
  std::vector<std::vector<int>> fast, slow;
  auto every_frame = make_system([&](EventReader<Ping> r) {
    std::vector<int> got;
    for (auto& p : r.read()) got.push_back(p.n);
    fast.push_back(got);
  });
  auto every_other = make_system([&](EventReader<Ping> r) {
    std::vector<int> got;
    for (auto& p : r.read()) got.push_back(p.n);
    slow.push_back(got);
  });
  auto send = [&](int n) { world.resource_mut<Events<Ping>>().send(Ping{n}); };

  // frame 1
  send(1);
  send(2);
  every_frame->run(world);
  // frame 2
  world.resource_mut<Events<Ping>>().update();
  send(3);
  every_frame->run(world);
  every_other->run(world);  // sees 1, 2 (last frame) and 3
  // frame 3
  world.resource_mut<Events<Ping>>().update();
  send(4);
  // frame 4: 4 is still there, 3 is gone for a reader that slept two frames
  world.resource_mut<Events<Ping>>().update();
  world.resource_mut<Events<Ping>>().update();
  every_frame->run(world);

  EXPECT_EQ(fast, (std::vector<std::vector<int>>{{1, 2}, {3}, {}}));
  EXPECT_EQ(slow, (std::vector<std::vector<int>>{{1, 2, 3}}));
}

TEST(Events, ReadingAnUnregisteredEventFails) {
  World world;
  auto reader = make_system([](EventReader<Ping>) {});
  EXPECT_THROW(reader->run(world), EcsError);
}
