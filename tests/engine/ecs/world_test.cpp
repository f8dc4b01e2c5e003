/*
 * Checks the World when it is called directly, without systems: entity ids and their reuse,
 * components, resources, and the parent and child links. Failed lookups are compared through their
 * error text, which error_of captures. The hierarchy tests change one World step by step, so each
 * expectation builds on the links left by the steps before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ecs/ecs.hpp"

using namespace engine::ecs;

namespace {
struct Position {
  float x = 0, y = 0;
  bool operator==(const Position&) const = default;
};
struct Score {
  int value = 0;
};

// Returns the text of the EcsError thrown by f, or an empty string if f finished normally, so an
// empty result means no failure. Exceptions of other types pass through.
std::string error_of(auto&& f) {
  try {
    f();
  } catch (const EcsError& e) {
    return e.what();
  }
  return "";
}
}  // namespace

TEST(World, RecycledIdsNeverMatchOldOnes) {
  World world;
  Entity a = world.spawn(Position{1, 2});
  EXPECT_TRUE(world.despawn(a));
  Entity b = world.spawn(Position{3, 4});
  // The slot is reused at once, yet the ids differ, so an index alone is not enough to identify an
  // entity.
  EXPECT_EQ(a.index, b.index);
  EXPECT_NE(a, b);
  EXPECT_FALSE(world.alive(a));
  EXPECT_EQ(world.try_get<Position>(a), nullptr);
  EXPECT_EQ(world.get<Position>(b), (Position{3, 4}));
  EXPECT_FALSE(world.despawn(a)) << "despawning a gone entity is harmless";
}

TEST(World, MisuseFailsLoudlyNamingTypeAndEntity) {
  World world;
  Entity a = world.spawn(Position{});
  Entity bare = world.spawn();
  world.despawn(a);
  struct Case {
    std::string what;
    std::string message;
    std::vector<std::string> expected;
  };
  // The failing calls run while this list is being built, so a must already be dead and bare must
  // exist without a Score.
  std::vector<Case> cases = {
      {"read on a dead entity", error_of([&] { (void)world.get<Position>(a); }), {"Position", to_string(a), "does not exist"}},
      {"insert on a dead entity", error_of([&] { world.insert(a, Score{}); }), {"Score", to_string(a)}},
      {"missing component", error_of([&] { (void)world.get_mut<Score>(bare); }), {"Score", to_string(bare)}},
      {"missing resource", error_of([&] { (void)world.resource<Score>(); }), {"Score", "does not exist"}},
  };
  for (const auto& c : cases) {
    for (const auto& part : c.expected) {
      EXPECT_NE(c.message.find(part), std::string::npos) << c.what << ": '" << c.message << "' lacks '" << part << "'";
    }
  }
}

TEST(World, ResourcesInsertReplaceRemove) {
  World world;
  EXPECT_FALSE(world.has_resource<Score>());
  // init_resource returns a reference to the stored resource, so this 5 is what the second call
  // must leave alone.
  world.init_resource<Score>().value = 5;
  world.init_resource<Score>();  // keeps the existing one
  EXPECT_EQ(world.resource<Score>().value, 5);
  world.insert_resource(Score{9});
  EXPECT_EQ(world.resource<Score>().value, 9);
  EXPECT_TRUE(world.remove_resource<Score>());
  EXPECT_EQ(world.try_resource<Score>(), nullptr);
}

TEST(Hierarchy, KeptConsistentBothWays) {
  World world;
  Entity root = world.spawn();
  Entity a = world.spawn();
  Entity b = world.spawn();
  Entity grandchild = world.spawn();
  set_parent(world, a, root);
  set_parent(world, b, root);
  set_parent(world, grandchild, a);
  EXPECT_EQ(world.get<Children>(root).entities, (std::vector<Entity>{a, b}));
  // Descendants come depth first: grandchild is listed right after its parent a and before a's
  // sibling b.
  EXPECT_EQ(descendants(world, root), (std::vector<Entity>{a, grandchild, b}));

  // Re-parenting appends to the new parent and leaves the old one.
  set_parent(world, a, b);
  EXPECT_EQ(world.get<Children>(root).entities, (std::vector<Entity>{b}));
  EXPECT_EQ(world.get<Parent>(a).entity, b);

  // A plain despawn detaches from the parent and orphans the children.
  world.despawn(a);
  // b keeps its Children component with an empty list after losing its last child.
  EXPECT_TRUE(world.get<Children>(b).entities.empty());
  EXPECT_FALSE(world.has<Parent>(grandchild));

  // A loop is refused.
  EXPECT_FALSE(error_of([&] { set_parent(world, root, b); }).empty());
}

TEST(Hierarchy, RecursiveAndDescendantDespawn) {
  World world;
  Entity root = world.spawn();
  Entity child = world.spawn();
  Entity leaf = world.spawn();
  set_parent(world, child, root);
  set_parent(world, leaf, child);

  despawn_descendants(world, root);
  EXPECT_TRUE(world.alive(root));
  EXPECT_FALSE(world.alive(child));
  EXPECT_FALSE(world.alive(leaf));
  // Clearing the descendants must also empty root's list, or it would go on naming dead entities.
  EXPECT_TRUE(world.get<Children>(root).entities.empty());

  Entity again = world.spawn();
  set_parent(world, again, root);
  EXPECT_TRUE(despawn_recursive(world, root));
  EXPECT_EQ(world.entity_count(), 0u);
  EXPECT_FALSE(despawn_recursive(world, root));
}
