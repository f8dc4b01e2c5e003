/*
 * Checks that edits queued through Commands inside a system reach the World when that system's run
 * ends, in the order they were issued. Each test makes systems from lambdas, runs them on a World
 * of its own and then inspects that World directly. Ids captured by reference carry over from one
 * run to the next, so the later runs depend on the earlier ones.
 */
#include <gtest/gtest.h>

#include "engine/ecs/ecs.hpp"

using namespace engine::ecs;

namespace {
struct Tag {
  int n = 0;
};
struct Marker {};
}  // namespace

TEST(Commands, AppliedInOrderAfterTheSystem) {
  World world;
  Entity parent_seen;
  bool existed_during_run = true;
  auto spawner = make_system([&](Commands cmd, Query<const Tag&> q) {
    EntityCommands e = cmd.spawn(Tag{1});
    parent_seen = e.id();
    // The id is already known, but the Tag is still waiting in the queue, so the query of this
    // same run counts zero matches.
    existed_during_run = q.count() > 0;
    cmd.entity(e.id()).insert(Tag{2}).insert(Marker{}).remove<Marker>();
  });
  spawner->run(world);
  EXPECT_FALSE(existed_during_run) << "components arrive when the queue is applied";
  ASSERT_TRUE(world.alive(parent_seen)) << "the id is reserved at once";
  EXPECT_EQ(world.get<Tag>(parent_seen).n, 2) << "later insert wins, in issue order";
  EXPECT_FALSE(world.has<Marker>(parent_seen));
}

TEST(Commands, HierarchyOperations) {
  World world;
  Entity root, a, b;
  auto build = make_system([&](Commands cmd) {
    root = cmd.spawn(Tag{0}).id();
    // root's own spawn is still queued here, yet its reserved id already works as the target of
    // further commands.
    cmd.entity(root).with_children([&](ChildBuilder& children) {
      a = children.spawn(Tag{1}).id();
      b = children.spawn(Tag{2}).id();
    });
  });
  build->run(world);
  EXPECT_EQ(world.get<Children>(root).entities, (std::vector<Entity>{a, b}));

  auto detach = make_system([&](Commands cmd) { cmd.entity(root).remove_children({a}); });
  detach->run(world);
  EXPECT_TRUE(world.alive(a));
  EXPECT_FALSE(world.has<Parent>(a));
  EXPECT_EQ(world.get<Children>(root).entities, (std::vector<Entity>{b}));

  auto reparent = make_system([&](Commands cmd) { cmd.entity(a).set_parent(b); });
  reparent->run(world);
  EXPECT_EQ(world.get<Parent>(a).entity, b);

  // By now a hangs under b and b under root, so clearing root must reach two levels down.
  auto clear = make_system([&](Commands cmd) { cmd.entity(root).despawn_descendants(); });
  clear->run(world);
  EXPECT_TRUE(world.alive(root));
  EXPECT_FALSE(world.alive(a));
  EXPECT_FALSE(world.alive(b));
}

TEST(Commands, DespawningTwiceOrAGoneEntityIsHarmless) {
  World world;
  Entity root = world.spawn(Marker{});
  Entity child = world.spawn(Marker{});
  set_parent(world, child, root);
  // Both carry the marker: the child's own despawn finds nothing left.
  auto clear = make_system(clear_state_system<Marker>);
  clear->run(world);
  EXPECT_EQ(world.entity_count(), 0u);
  auto again = make_system([&](Commands cmd) {
    cmd.entity(root).despawn();
    cmd.entity(child).despawn_recursive();
    cmd.entity(root).insert(Tag{});  // logged, skipped
  });
  EXPECT_NO_THROW(again->run(world));
  EXPECT_EQ(world.entity_count(), 0u);
}
