// Items: the items text, the item plugin, spawning from a request, and what
// collecting one does to the player.
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/handle.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/physics/components.hpp"
#include "engine/render/color.hpp"
#include "engine/transform/transform.hpp"
#include "engine/render/sprite.hpp"
#include "src/spawnable/item/behavior.hpp"
#include "src/spawnable/item/item_data.hpp"
#include "src/spawnable/item/plugin.hpp"
#include "src/spawnable/item/spawn.hpp"
#include "tests/support/headless_app.hpp"
#include "tests/support/log.hpp"
#include "zephyrion_interface/src/animation.hpp"
#include "zephyrion_interface/src/collision.hpp"
#include "zephyrion_interface/src/game.hpp"
#include "zephyrion_interface/src/health.hpp"
#include "zephyrion_interface/src/name.hpp"
#include "zephyrion_interface/src/player.hpp"
#include "zephyrion_interface/src/spawnable.hpp"
#include "zephyrion_interface/src/spawnable/item.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::spawnable::item {
namespace {

namespace ecs = engine::ecs;
namespace physics = engine::physics;
namespace si = zephyrion_interface::spawnable;
using engine::transform::Transform;
using si::ItemType;
using zephyrion_interface::collision::PlayerToItemIntersection;
using zephyrion_interface::collision::SortedCollisionEvent;
using zephyrion_interface::health::HealthComponent;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;

// The largest 64-bit value, used as the ceiling in the pickup case where a raise would run past
// the end of the number range.
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
// Shared by the parser tests, which expect it at the very start of the error, and by the plugin
// test, which expects it right after "error " in the log. Changing the wording of the message
// therefore means changing it here.
const std::string kItemsPrefix = "Failed to parse ItemsResource from 'items.ron': ";

// ---------------------------------------------------------------- the text

TEST(ItemsText, TheBuiltInTextHoldsThePlating) {
  // The result holds either the items or an error text, so success is asserted before anything is
  // read through it.
  const auto parsed = parse_items(built_in_items_text());
  ASSERT_TRUE(parsed) << parsed.error();
  ASSERT_EQ(parsed->items.size(), 1u);
  const ItemData& plating = parsed->items.at(ItemType::EnhancedPlating);
  EXPECT_EQ(plating.item_type, ItemType::EnhancedPlating);
  EXPECT_EQ(plating.collider_dimensions, glm::vec2(5.0f, 5.0f));
  // Vector equality also compares order, so rearranging the behaviours in the built-in text fails
  // here even if the same ones are present.
  EXPECT_EQ(plating.spawnable_behaviors,
            (std::vector<si::SpawnableBehavior>{si::behavior::BrakeHorizontal{}, si::behavior::MoveDown{},
                                                si::behavior::AttractToPlayer{}}));
  EXPECT_EQ(plating.item_behaviors,
            (std::vector<ItemBehavior>{OnCollectIncreaseMaxHealth{100}, OnCollectFullHeal{}}));
  EXPECT_EQ(plating.speed, glm::vec2(0.0f, 120.0f));
  EXPECT_EQ(plating.acceleration, glm::vec2(8.0f, 8.0f));
  EXPECT_EQ(plating.deceleration, glm::vec2(5.0f, 5.0f));
  EXPECT_EQ(plating.z_level, 15.0f);
  // Only the two random intervals are set and the rest stays at its defaults. Because the whole
  // struct is compared, any other motion value in the built-in text would fail the test.
  si::InitialMotion motion;
  motion.random_linvel = si::RandomInterval<glm::vec2>{{-100.0f, 50.0f}, {100.0f, 100.0f}};
  motion.random_angvel = si::RandomInterval<float>{-3.0f, 3.0f};
  EXPECT_EQ(plating.initial_motion, motion);
  EXPECT_EQ(plating.animation.frame_duration, 1.0f);
  EXPECT_EQ(plating.animation.direction, zephyrion_interface::animation::AnimationDirection::none());
}

// Builds a complete one-entry map as text. `behaviors` is pasted in as written, so it must bring
// its own square brackets, and it need not be valid, which the refusal cases rely on. `extra`
// lands directly after `z_level: 15`, still inside the entry, so it must begin with a comma.
std::string plating_with(const std::string& behaviors, const std::string& extra = "") {
  return "{EnhancedPlating: (item_type: EnhancedPlating, collider_dimensions: (5, 5),"
         " spawnable_behaviors: [MoveDown], animation: (frame_duration: 1.0, direction: None),"
         " initial_motion: (), item_behaviors: " +
         behaviors + ", speed: (0, 120), acceleration: (8, 8), deceleration: (5, 5), z_level: 15" + extra + ")}";
}

TEST(ItemsText, ReadsEveryBehaviourFormAndKeepsTheLaterOfTwoEntries) {
  // Writes one map with the same key twice. The first entry has an empty behaviour list; the
  // second is the helper's text with its opening `{EnhancedPlating: ` cut off, so the helper's
  // final `)}` closes both the entry and the outer map. The added `colour: 3` is a field the item
  // does not have, and reading still succeeds.
  const auto parsed = parse_items("{EnhancedPlating: (item_type: EnhancedPlating, collider_dimensions: (1, 1),"
                                  " spawnable_behaviors: [], animation: (frame_duration: 0.5, direction: Forward),"
                                  " initial_motion: (), item_behaviors: [], speed: (0, 0), acceleration: (0, 0),"
                                  " deceleration: (0, 0), z_level: 1),"
                                  " EnhancedPlating: " +
                                  plating_with("[OnCollectFullHeal, OnCollectIncreaseMaxHealth(7)]", ", colour: 3")
                                      .substr(std::string("{EnhancedPlating: ").size()));
  ASSERT_TRUE(parsed) << parsed.error();
  // The later entry replaces the earlier one outright, and its behaviours keep the order of the
  // text: heal first, then the raise by 7.
  EXPECT_EQ(parsed->items.at(ItemType::EnhancedPlating).item_behaviors,
            (std::vector<ItemBehavior>{OnCollectFullHeal{}, OnCollectIncreaseMaxHealth{7}}));
}

TEST(ItemsText, ABadTextIsRefusedWithTheItemsMessage) {
  // Each row breaks a single rule, mostly through the helper so that the rest of the text stays
  // valid. In "field twice" the helper already writes `z_level: 15`, so the extra one is a repeat:
  // an unknown field is tolerated, as the test above shows, but a known field given twice is not.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"unknown behaviour", plating_with("[OnCollectHeal]")},
      {"amount missing", plating_with("[OnCollectIncreaseMaxHealth]")},
      {"negative amount", plating_with("[OnCollectIncreaseMaxHealth(-5)]")},
      {"unknown kind", "{GoldenPlating: ()}"},
      {"field missing", "{EnhancedPlating: (item_type: EnhancedPlating)}"},
      {"field twice", plating_with("[]", ", z_level: 3")},
      {"text after the map", plating_with("[]") + " extra"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = parse_items(c.text);
    ASSERT_FALSE(parsed);
    // `rfind` with start position 0 can only match at the very beginning, so a result of 0 means
    // the error starts with the prefix; otherwise it returns `npos`.
    EXPECT_EQ(parsed.error().rfind(kItemsPrefix, 0), 0u) << parsed.error();
  }
}

TEST(ItemPlugin, InsertsTheItemsAndRegistersTheRequest) {
  engine::app::App app;
  app.add_plugins(ItemPlugin{});
  EXPECT_EQ(app.world().resource<ItemResource>().items.size(), 1u);
  // `try_resource` gives a null pointer when the resource is absent, so this proves the request
  // queue exists before anything has been sent to it.
  EXPECT_NE(app.world().try_resource<ecs::Events<si::SpawnItemEvent>>(), nullptr);
}

TEST(ItemPlugin, ATextThatDoesNotReadStopsTheBuild) {
  engine::app::App app;
  // The capture has to exist before the plugin is added, because the error line is written while
  // the plugin builds.
  zephyrion::testing::CapturedLog log;
  ItemPlugin plugin;
  // The kind is known but its entry has no fields, so the failure comes from the entry's contents
  // and not from the key.
  plugin.text = "{EnhancedPlating: ()}";
  EXPECT_THROW(app.add_plugins(plugin), std::runtime_error);
  // A failed build leaves no item data behind, not even an empty map.
  EXPECT_EQ(app.world().try_resource<ItemResource>(), nullptr);
  EXPECT_EQ(log.count("error " + kItemsPrefix), 1u) << log.text();
}

// ---------------------------------------------------------------- in play

// One pair of handles for the whole program: each asks for a new asset id.
const assets::ItemAssets& placeholder_sheet() {
  // A function-local static is filled once, on the first call. Each arena and the sprite checks
  // thus see the same handles, which is what makes comparing them by equality meaningful.
  static const assets::ItemAssets sheet = [] {
    assets::ItemAssets a;
    a.item_placeholder_layout = engine::assets::make_handle<engine::render::AtlasLayout>("item_placeholder.layout");
    a.item_placeholder_image = engine::assets::make_handle<engine::render::Image>("item_placeholder.image");
    return a;
  }();
  return sheet;
}

// A game in play with the item plugin only (no physics: nothing moves).
struct Arena {
  zephyrion::testing::HeadlessApp h;

  Arena() {
    auto& app = h.app();
    app.init_state(AppStates::Game);
    app.init_state(GameStates::Playing);
    app.add_event<SortedCollisionEvent>();
    app.insert_resource(placeholder_sheet());
    zephyrion_interface::game::GameParametersResource parameters;
    // The spawn test's sizes derive from this factor: the sprite is scaled by 3 in x and y, and
    // the 5 by 5 collider becomes 15 by 15.
    parameters.sprite_scale = 3.0f;
    app.insert_resource(parameters);
    app.insert_resource(zephyrion_interface::game::GameOptions{true, 2.0f, false});
    app.add_plugins(ItemPlugin{});
  }

  ecs::World& world() { return h.world(); }
  // Returns a reference into the live resource, so a test can edit the data before asking for a
  // spawn. The lookup uses `at`, which throws once the map has been cleared.
  ItemData& plating() { return world().resource_mut<ItemResource>().items.at(ItemType::EnhancedPlating); }

  // Only queues the request; the item appears when a frame is run.
  void request(glm::vec2 position) {
    world().resource_mut<ecs::Events<si::SpawnItemEvent>>().send({ItemType::EnhancedPlating, position});
  }
  // Both arguments have the same type, so swapping player and item would still compile. Like a
  // request, the report has no effect until the next frame.
  void touch(ecs::Entity player, ecs::Entity item) {
    world().resource_mut<ecs::Events<SortedCollisionEvent>>().send(PlayerToItemIntersection{player, item});
  }
  std::vector<ecs::Entity> items() {
    std::vector<ecs::Entity> out;
    // Matches whatever carries the item component, so items laid down by hand are counted together
    // with spawned ones.
    for (auto e : ecs::Query<ecs::Entity, ecs::With<si::ItemComponent>>(world(), 0, 1)) out.push_back(e);
    return out;
  }
  ecs::Entity player(std::uint64_t health, std::uint64_t max_health) {
    // The component is built from its maximum and the current health is then overwritten, which
    // lets a player start below the cap. This local `h` hides the arena's own `h` inside the
    // function.
    HealthComponent h(max_health, 0, 1.0f);
    h.health = health;
    return world().spawn(zephyrion_interface::player::PlayerComponent{}, h, Transform{});
  }
  // An item laid down directly with the given behaviour components.
  template <class... B>
  ecs::Entity item(B... behaviors) {
    // Gives the entity just the item marker, a transform and the listed behaviours, with no
    // sprite, body or spawn data. Called without arguments it makes an item that has nothing to do
    // on pickup.
    return world().spawn(si::ItemComponent{}, Transform{}, behaviors...);
  }
};

TEST(ItemSpawn, ThePlatingAppearsWhereAskedWithItsSheetBodyMotionAndBehaviours) {
  Arena arena;
  arena.request({-60.0f, 210.5f});
  arena.h.frames(1);
  const auto found = arena.items();
  ASSERT_EQ(found.size(), 1u);
  const ecs::Entity e = found[0];
  auto& w = arena.world();

  const auto& transform = w.get<Transform>(e);
  // x and y come from the request, z from the `z_level` of 15 in the item data.
  EXPECT_EQ(transform.translation, glm::vec3(-60.0f, 210.5f, 15.0f));
  EXPECT_EQ(transform.rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // The sprite scale applies to x and y only; z stays at 1.
  EXPECT_EQ(transform.scale, glm::vec3(3.0f, 3.0f, 1.0f));
  const auto& sheet = placeholder_sheet();
  EXPECT_EQ(w.get<engine::render::Sprite>(e).image, sheet.item_placeholder_image);
  EXPECT_EQ(w.get<engine::render::Sprite>(e).tint, engine::render::kWhite);  // bloom 2.0 gives no glow
  EXPECT_EQ(w.get<engine::render::TextureAtlas>(e).layout, sheet.item_placeholder_layout);
  EXPECT_EQ(w.get<engine::render::TextureAtlas>(e).index, 0u);
  const auto& animation = w.get<zephyrion_interface::animation::AnimationComponent>(e);
  EXPECT_EQ(animation.timer.mode(), engine::time::TimerMode::Repeating);
  EXPECT_EQ(animation.timer.duration(), std::chrono::seconds(1));

  EXPECT_EQ(w.get<physics::RigidBody>(e), physics::RigidBody::dynamic());
  EXPECT_TRUE(w.get<physics::LockedAxes>(e).rotation_locked);
  // The cuboid takes half extents: 5 units times the scale of 3 is 15, and half of that is 7.5.
  EXPECT_EQ(w.get<physics::Collider>(e), physics::Collider::cuboid(7.5f, 7.5f));
  EXPECT_TRUE(w.has<physics::Sensor>(e));
  EXPECT_TRUE(w.get<physics::ActiveEvents>(e).collision_events);
  // The motion is drawn at random, so only the bounds from the item data can be checked: x from
  // -100 to 100, y from 50 to 100, spin from -3 to 3.
  const auto& velocity = w.get<physics::Velocity>(e);
  EXPECT_GE(velocity.linvel.x, -100.0f);
  EXPECT_LE(velocity.linvel.x, 100.0f);
  EXPECT_GE(velocity.linvel.y, 50.0f);
  EXPECT_LE(velocity.linvel.y, 100.0f);
  EXPECT_GE(velocity.angvel, -3.0f);
  EXPECT_LE(velocity.angvel, 3.0f);

  const auto& spawnable = w.get<si::SpawnableComponent>(e);
  EXPECT_EQ(spawnable.spawnable_type, si::SpawnableType(ItemType::EnhancedPlating));
  EXPECT_EQ(spawnable.behaviors, arena.plating().spawnable_behaviors);
  EXPECT_EQ(spawnable.speed, glm::vec2(0.0f, 120.0f));
  EXPECT_EQ(spawnable.acceleration, glm::vec2(8.0f, 8.0f));
  EXPECT_EQ(spawnable.deceleration, glm::vec2(5.0f, 5.0f));
  // This component follows from the `AttractToPlayer` entry in the behaviour list; the next test
  // drops that entry and expects the component to be gone.
  EXPECT_TRUE(w.has<si::AttractToClosestPlayerComponent>(e));
  EXPECT_TRUE(w.has<zephyrion_interface::states::GameCleanup>(e));
  EXPECT_EQ(w.get<zephyrion_interface::Name>(e).value, "EnhancedPlating");
  // Asserted through the pointer first, so that a missing component ends the test here before the
  // amount is read.
  ASSERT_NE(w.try_get<OnCollectIncreaseMaxHealth>(e), nullptr);
  EXPECT_EQ(w.get<OnCollectIncreaseMaxHealth>(e).amount, 100u);
  EXPECT_TRUE(w.has<OnCollectFullHeal>(e));
}

TEST(ItemSpawn, BehaviourComponentsFollowTheDataList) {
  struct Case {
    const char* name;
    std::vector<ItemBehavior> behaviors;
    // An empty optional means the component must be absent, which is a different outcome from a
    // component with amount 0.
    std::optional<std::uint64_t> increase;
    bool full_heal;
  };
  // Two raises in one list do not add up. An entity holds one component of a type, so 50 followed
  // by 100 leaves 100, not 150.
  const Case cases[] = {
      {"none", {}, std::nullopt, false},
      {"heal only", {OnCollectFullHeal{}}, std::nullopt, true},
      {"the last amount wins", {OnCollectIncreaseMaxHealth{50}, OnCollectIncreaseMaxHealth{100}}, 100u, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh arena for each case keeps the edited item data and the spawned item from leaking
    // into the next one.
    Arena arena;
    arena.plating().item_behaviors = c.behaviors;
    arena.plating().spawnable_behaviors = {si::behavior::MoveDown{}};
    arena.request({0.0f, 0.0f});
    arena.h.frames(1);
    const auto found = arena.items();
    ASSERT_EQ(found.size(), 1u);
    const auto* increase = arena.world().try_get<OnCollectIncreaseMaxHealth>(found[0]);
    EXPECT_EQ(increase ? std::optional<std::uint64_t>(increase->amount) : std::nullopt, c.increase);
    EXPECT_EQ(arena.world().has<OnCollectFullHeal>(found[0]), c.full_heal);
    EXPECT_FALSE(arena.world().has<si::AttractToClosestPlayerComponent>(found[0]));
  }
}

// Both requests use the same position, so a difference between the items can only come from the
// random draw. Sharing one draw per frame would make the velocities equal.
TEST(ItemSpawn, TwoRequestsInOneFrameGiveTwoItemsWithTheirOwnDraws) {
  Arena arena;
  arena.request({5.0f, 5.0f});
  arena.request({5.0f, 5.0f});
  arena.h.frames(1);
  const auto found = arena.items();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_NE(arena.world().get<physics::Velocity>(found[0]).linvel,
            arena.world().get<physics::Velocity>(found[1]).linvel);
}

TEST(ItemSpawn, AKindWithoutDataStopsTheGame) {
  Arena arena;
  // The resource stays in place but is empty, so the request names a kind that cannot be looked
  // up. Sending it still succeeds; the exception comes out of the frame that handles it.
  arena.world().resource_mut<ItemResource>().items.clear();
  arena.request({0.0f, 0.0f});
  EXPECT_THROW(arena.h.frames(1), std::runtime_error);
}

TEST(ItemPickup, EachBehaviourActsOnTheCollectorThenTheItemGoes) {
  struct Case {
    const char* name;
    bool increase;
    std::uint64_t amount;
    bool full_heal;
    std::uint64_t health, max_health;
    std::uint64_t health_after, max_health_after;
    std::size_t increase_lines, heal_lines;
  };
  // The first row shows the order: the cap goes from 100 to 200 before the heal, so health ends at
  // 200 and not 100. In the third row, `kMax - 10` plus 100 would wrap round to 89, and the cap
  // must stop at `kMax` instead.
  const Case cases[] = {
      {"the plating: raise, then heal to the new cap", true, 100, true, 40, 100, 200, 200, 1, 1},
      {"raise only: health stays", true, 50, false, 30, 100, 30, 150, 1, 0},
      {"raise past the top", true, 100, false, 30, kMax - 10, 30, kMax, 1, 0},
      {"heal only, already full", false, 0, true, 100, 100, 100, 100, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Arena arena;
    const ecs::Entity player = arena.player(c.health, c.max_health);
    ecs::Entity item = arena.item();
    if (c.increase) arena.world().insert(item, OnCollectIncreaseMaxHealth{c.amount});
    if (c.full_heal) arena.world().insert(item, OnCollectFullHeal{});
    zephyrion::testing::CapturedLog log;
    arena.touch(player, item);
    arena.h.frames(1);
    const auto& health = arena.world().get<HealthComponent>(player);
    EXPECT_EQ(health.health, c.health_after);
    EXPECT_EQ(health.max_health, c.max_health_after);
    EXPECT_FALSE(arena.world().alive(item));
    // The line reports the item's amount, not the actual gain: the row that stops at the ceiling
    // gains only 10 yet still logs 100. The heal is likewise logged for a player who was already
    // full.
    EXPECT_EQ(log.count("info Max health increased by " + std::to_string(c.amount)), c.increase_lines) << log.text();
    EXPECT_EQ(log.count("info Fully healed player"), c.heal_lines) << log.text();
  }
}

TEST(ItemPickup, TwoPlayersOnOneItemBothGainAndItGoesOnce) {
  Arena arena;
  const ecs::Entity one = arena.player(40, 100);
  const ecs::Entity two = arena.player(10, 80);
  const ecs::Entity item = arena.item(OnCollectIncreaseMaxHealth{100}, OnCollectFullHeal{});
  arena.touch(one, item);
  arena.touch(two, item);
  // Both reports are handled in the same frame, so the item must still offer its behaviours to the
  // second player after the first has collected it. The results are 100 + 100 = 200 and 80 + 100 =
  // 180, each healed to the new cap.
  arena.h.frames(1);
  EXPECT_EQ(arena.world().get<HealthComponent>(one).health, 200u);
  EXPECT_EQ(arena.world().get<HealthComponent>(two).health, 180u);
  EXPECT_FALSE(arena.world().alive(item));

  arena.touch(one, item);  // a late report finds nothing left
  arena.h.frames(1);
  // A second raise would show here as 300.
  EXPECT_EQ(arena.world().get<HealthComponent>(one).max_health, 200u);
}

TEST(ItemPickup, ItemsAreLeftAloneByWhatCannotCollectThem) {
  Arena arena;
  const ecs::Entity player = arena.player(40, 100);
  const ecs::Entity hull = arena.world().spawn(Transform{});  // no health
  const ecs::Entity plating = arena.item(OnCollectIncreaseMaxHealth{100}, OnCollectFullHeal{});
  const ecs::Entity bare = arena.item();
  // Each event fails for its own reason: the collector has no health, the item has no collect
  // behaviour, the report is of the consumable kind, or it names the item as a mob. An item
  // without behaviours is not even removed.
  auto& events = arena.world().resource_mut<ecs::Events<SortedCollisionEvent>>();
  events.send(PlayerToItemIntersection{hull, plating});
  events.send(PlayerToItemIntersection{player, bare});
  events.send(zephyrion_interface::collision::PlayerToConsumableIntersection{player, plating});
  events.send(zephyrion_interface::collision::MobToMobContact{plating, 5});
  arena.h.frames(1);
  EXPECT_TRUE(arena.world().alive(plating));
  EXPECT_TRUE(arena.world().alive(bare));
  EXPECT_EQ(arena.world().get<HealthComponent>(player).health, 40u);
  EXPECT_EQ(arena.world().get<HealthComponent>(player).max_health, 100u);
}

TEST(ItemPickup, NothingHappensWhilePaused) {
  Arena arena;
  // The pause is entered before the request and the touch are sent, so neither has had a frame of
  // play in which it could be handled.
  arena.h.go_to(GameStates::Paused);
  const ecs::Entity player = arena.player(40, 100);
  const ecs::Entity item = arena.item(OnCollectFullHeal{});
  arena.request({0.0f, 0.0f});
  arena.touch(player, item);
  arena.h.frames(1);
  // One comparison covers both halves: the hand-laid item was not collected, and the request added
  // no second one.
  EXPECT_EQ(arena.items(), std::vector<ecs::Entity>{item});
  EXPECT_EQ(arena.world().get<HealthComponent>(player).health, 40u);
}

}  // namespace
}  // namespace zephyrion::spawnable::item
