// Consumables: spawned from a request as glowing, drifting sensor pickups;
// collected by the player who flies into them.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/handle.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/physics/components.hpp"
#include "engine/render/color.hpp"
#include "engine/transform/transform.hpp"
#include "engine/render/sprite.hpp"
#include "src/sets.hpp"
#include "src/spawnable/consumable/behavior.hpp"
#include "src/spawnable/consumable/spawn.hpp"
#include "src/spawnable/consumable/systems.hpp"
#include "src/spawnable/data_texts.hpp"
#include "tests/support/headless_app.hpp"
#include "zephyrion_interface/src/animation.hpp"
#include "zephyrion_interface/src/name.hpp"
#include "zephyrion_interface/src/spawnable.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::spawnable::consumable {
namespace {

namespace ecs = engine::ecs;
namespace physics = engine::physics;
namespace si = zephyrion_interface::spawnable;
using engine::transform::Transform;
using si::ConsumableComponent;
using si::ConsumableEffect;
using si::ConsumableType;
using zephyrion_interface::audio::PlaySoundEffectEvent;
using zephyrion_interface::audio::SoundEffectKind;
using zephyrion_interface::collision::PlayerToConsumableIntersection;
using zephyrion_interface::collision::SortedCollisionEvent;
using zephyrion_interface::health::HealthComponent;
using zephyrion_interface::player::PlayerComponent;
using zephyrion_interface::player::PlayerInventoryComponent;
using zephyrion_interface::player::PlayerOutgoingDamageComponent;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;

// Top of the 64-bit counters. Cases that start at or near it show that a gain stops there, because
// plain unsigned addition would wrap round to a small number.
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

template <class T>
using Handle = engine::assets::Handle<T>;

// One set of handles for the whole program: each asks for a new asset id.
const assets::ConsumableAssets& distinct_sheets() {
  // The lambda runs once, on the first call, and later calls return the same object. Building the
  // set again would give handles with other ids, and the comparisons against what an Arena was
  // given would fail. Every layout and image has its own handle, so a mixed-up sheet shows as a
  // mismatch.
  static const assets::ConsumableAssets sheets = [] {
    using engine::render::Image;
    using engine::assets::make_handle;
    using engine::render::AtlasLayout;
    assets::ConsumableAssets a;
    a.health_wrench_layout = make_handle<AtlasLayout>("health_wrench.layout");
    a.health_wrench_image = make_handle<Image>("health_wrench.image");
    a.money3_layout = make_handle<AtlasLayout>("money3.layout");
    a.money3_image = make_handle<Image>("money3.image");
    a.money1_layout = make_handle<AtlasLayout>("money1.layout");
    a.money1_image = make_handle<Image>("money1.image");
    a.armor_layout = make_handle<AtlasLayout>("armor.layout");
    a.armor_image = make_handle<Image>("armor.image");
    a.gain_projectiles_layout = make_handle<AtlasLayout>("gain_projectiles.layout");
    a.gain_projectiles_image = make_handle<Image>("gain_projectiles.image");
    return a;
  }();
  return sheets;
}

// Which components were written in the last frame, seen by a system that runs
// after the pickup behaviour.
struct ChangedProbe {
  // probe_changes overwrites all three flags on each run, so they describe a single frame and
  // never add up over several.
  bool health = false;
  bool inventory = false;
  bool outgoing = false;
};

// A query that is not empty means at least one entity had that component written. A fresh spawn
// counts as a write too, so a test that wants to see only the pickup's writes must let one frame
// pass after spawning the player. The flags do not say which entity was written.
void probe_changes(ecs::Query<ecs::Entity, ecs::Changed<HealthComponent>> health,
                   ecs::Query<ecs::Entity, ecs::Changed<PlayerInventoryComponent>> inventory,
                   ecs::Query<ecs::Entity, ecs::Changed<PlayerOutgoingDamageComponent>> outgoing,
                   ecs::ResMut<ChangedProbe> probe) {
  probe->health = !health.empty();
  probe->inventory = !inventory.empty();
  probe->outgoing = !outgoing.empty();
}

// A game in play with the consumable systems only (no physics: nothing moves).
struct Arena {
  zephyrion::testing::HeadlessApp h;
  // Reading positions in the two event queues, kept between frames so that an event already copied
  // into the lists below is not copied again.
  std::size_t effect_cursor = 0;
  std::size_t sound_cursor = 0;
  // Everything sent since the Arena was built, in sending order. Nothing clears these lists, so
  // tests that run several frames check running totals.
  std::vector<si::SpawnEffectEvent> effects;
  std::vector<PlaySoundEffectEvent> sounds;

  // Builds the game in the order the systems need: states, event queues and resources first, then
  // the systems that read them. The default intensity of 0 leaves pickups with a plain white tint.
  explicit Arena(float bloom_intensity = 0.0f) {
    auto& app = h.app();
    app.init_state(AppStates::Game);
    app.init_state(GameStates::Playing);
    app.add_event<si::SpawnConsumableEvent>();
    app.add_event<SortedCollisionEvent>();
    app.add_event<si::SpawnEffectEvent>();
    app.add_event<PlaySoundEffectEvent>();
    // Uses the game's built-in data, so the spawning tests check the real values, and a text that
    // does not parse fails here. Each Arena parses its own copy, so a test may edit records
    // without affecting another.
    app.insert_resource(parse_consumables(built_in_spawnable_texts().consumables).value());
    app.insert_resource(distinct_sheets());
    zephyrion_interface::game::GameParametersResource parameters;
    // Expected sizes follow from this value: a spawned pickup has scale (3, 3, 1), and a collider
    // dimension of 3 gives a half extent of 3 * 3 / 2 = 4.5.
    parameters.sprite_scale = 3.0f;
    app.insert_resource(parameters);
    app.insert_resource(zephyrion_interface::game::GameOptions{true, bloom_intensity, false});
    app.init_resource<ChangedProbe>();
    add_consumable_systems(app);
    // The ordering matters: without it the probe could run before the pickup behaviour and miss
    // the writes of the current frame.
    app.add_systems(engine::app::Update, ecs::system(probe_changes).after(GameUpdateSet::ExecuteBehavior));
  }

  ecs::World& world() { return h.world(); }
  // Mutable access, so that a test can change or erase a record before the frame that handles the
  // request.
  ConsumableResource& data() { return world().resource_mut<ConsumableResource>(); }

  // Runs one update and then gathers the effects and sounds it sent. Tests read the two lists
  // instead of the queues, so frames should be advanced through here.
  void frame() {
    h.frames(1);
    world().resource<ecs::Events<si::SpawnEffectEvent>>().read_from(
        effect_cursor, [&](const si::SpawnEffectEvent& e) { effects.push_back(e); });
    world().resource<ecs::Events<PlaySoundEffectEvent>>().read_from(
        sound_cursor, [&](const PlaySoundEffectEvent& e) { sounds.push_back(e); });
  }

  // Only queues the event; the pickup exists after the next frame().
  void request(ConsumableType kind, glm::vec2 position) {
    world().resource_mut<ecs::Events<si::SpawnConsumableEvent>>().send({kind, position});
  }
  // Takes the place of the physics step, which this game lacks: the collision is reported by hand,
  // whatever the positions of the two entities. The player comes first, then the consumable.
  void touch(ecs::Entity player, ecs::Entity consumable) {
    world().resource_mut<ecs::Events<SortedCollisionEvent>>().send(PlayerToConsumableIntersection{player, consumable});
  }

  // Copies the entities out before returning, so a caller can despawn them without disturbing a
  // running query.
  std::vector<ecs::Entity> consumables() {
    std::vector<ecs::Entity> out;
    for (auto [e, c] : ecs::Query<ecs::Entity, const ConsumableComponent&>(world(), 0, 1)) out.push_back(e);
    return out;
  }

  // The defaults of no money and one projectile are the baseline in the expected stats. The
  // position is far from that of pickup(), so an effect placed at the player instead of the pickup
  // would be noticed.
  ecs::Entity player(HealthComponent health, std::uint64_t money = 0, std::uint64_t projectile_count = 1) {
    PlayerOutgoingDamageComponent outgoing;
    outgoing.projectile_count = projectile_count;
    return world().spawn(PlayerComponent{}, std::move(health), PlayerInventoryComponent{money}, outgoing,
                         Transform::from_xyz(0.0f, -200.0f, 10.0f));
  }

  // A consumable laid down directly, scaled 2 so its own scale differs from sprite_scale.
  ecs::Entity pickup(ConsumableType kind, std::vector<ConsumableEffect> gives,
                     std::vector<si::ConsumableBehavior> behaviors = {si::ConsumableBehavior::ApplyEffectsOnImpact}) {
    // Effects sent on collection are expected at exactly this position. The entity gets just its
    // component and a transform, with no body, collider or sprite, since collecting is driven by
    // the event alone.
    Transform at = Transform::from_xyz(40.0f, 60.0f, 15.0f);
    at.scale = {2.0f, 2.0f, 1.0f};
    return world().spawn(ConsumableComponent{kind, std::move(gives), std::move(behaviors)}, at);
  }
};

// The constructor takes the maximum, so current health and armor are set afterwards; that is how a
// player can start hurt, for example at 50 of 100.
HealthComponent health_of(std::uint64_t health, std::uint64_t max_health, std::uint64_t armor = 0) {
  HealthComponent h(max_health, 0, 1.0f);
  h.health = health;
  h.armor = armor;
  return h;
}

// ---------------------------------------------------------------- spawning

TEST(ConsumableSpawn, EachKindAppearsWhereAskedWithItsSheetBodyMotionAndMarkers) {
  // One row per kind, holding what differs between kinds. Whatever is the same for all of them is
  // written directly in the assertions below.
  struct Case {
    ConsumableType kind;
    // With sprite_scale 3, a dimension of 3 gives 4.5 and a dimension of 1.5 gives 2.25.
    float half_extent;  // collider_dimensions * sprite_scale / 2
    ConsumableEffect gives;
    // Inclusive limits per axis. The starting velocity is drawn at random, so a test can check
    // only the range. The vertical range lies wholly above zero, while the horizontal one is
    // symmetric about it.
    glm::vec2 linvel_low, linvel_high;
    float angvel_bound;
  };
  const Case cases[] = {
      {ConsumableType::HealthWrench, 4.5f, ConsumableEffect::gain_health(20), {-100, 50}, {100, 100}, 3.0f},
      {ConsumableType::Money3, 4.5f, ConsumableEffect::gain_money(3), {-100, 50}, {100, 100}, 3.0f},
      {ConsumableType::Money1, 2.25f, ConsumableEffect::gain_money(1), {-120, 50}, {120, 120}, 5.0f},
      {ConsumableType::Armor, 4.5f, ConsumableEffect::gain_armor(1), {-100, 50}, {100, 100}, 3.0f},
      {ConsumableType::GainProjectiles, 2.25f, ConsumableEffect::gain_projectiles(1), {-100, 50}, {100, 100}, 3.0f},
  };
  // Shared by all rows, which works only because each pass despawns its pickup at the end.
  Arena arena;
  const auto& sheets = distinct_sheets();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(si::display_text(c.kind)));
    // Both fractions are exact in binary floating point, so the translation can be compared with
    // plain equality.
    const glm::vec2 where{-35.5f, 120.25f};
    arena.request(c.kind, where);
    arena.frame();
    const auto found = arena.consumables();
    // An assertion that ends the test, because the next line indexes the list.
    ASSERT_EQ(found.size(), 1u);
    const ecs::Entity e = found[0];
    auto& w = arena.world();

    const auto& transform = w.get<Transform>(e);
    // The request carries only x and y; the depth of 15 is supplied by the spawn code.
    EXPECT_EQ(transform.translation, glm::vec3(where.x, where.y, 15.0f));
    EXPECT_EQ(transform.rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(transform.scale, glm::vec3(3.0f, 3.0f, 1.0f));

    EXPECT_EQ(w.get<engine::render::Sprite>(e).image, sheets.get_image(c.kind));
    EXPECT_EQ(w.get<engine::render::TextureAtlas>(e).layout, sheets.get_texture_atlas_layout(c.kind));
    EXPECT_EQ(w.get<engine::render::TextureAtlas>(e).index, 0u);
    const auto& animation = w.get<zephyrion_interface::animation::AnimationComponent>(e);
    EXPECT_EQ(animation.timer.mode(), engine::time::TimerMode::Repeating);
    EXPECT_EQ(animation.timer.duration(), std::chrono::seconds(1));
    EXPECT_EQ(animation.direction, zephyrion_interface::animation::AnimationDirection::none());

    EXPECT_EQ(w.get<physics::RigidBody>(e), physics::RigidBody::dynamic());
    // Rotation is locked even though an angular velocity is drawn and stored, so both are checked.
    EXPECT_TRUE(w.get<physics::LockedAxes>(e).rotation_locked);
    EXPECT_EQ(w.get<physics::Collider>(e), physics::Collider::cuboid(c.half_extent, c.half_extent));
    // The sensor and the collision events belong together: the pickup should report an overlap
    // without pushing the player away.
    EXPECT_TRUE(w.has<physics::Sensor>(e));
    EXPECT_TRUE(w.get<physics::ActiveEvents>(e).collision_events);
    const auto& velocity = w.get<physics::Velocity>(e);
    EXPECT_GE(velocity.linvel.x, c.linvel_low.x);
    EXPECT_LE(velocity.linvel.x, c.linvel_high.x);
    EXPECT_GE(velocity.linvel.y, c.linvel_low.y);
    EXPECT_LE(velocity.linvel.y, c.linvel_high.y);
    EXPECT_LE(std::abs(velocity.angvel), c.angvel_bound);

    const auto& consumable = w.get<ConsumableComponent>(e);
    EXPECT_EQ(consumable.consumable_type, c.kind);
    EXPECT_EQ(consumable.consumable_effects, std::vector<ConsumableEffect>{c.gives});
    EXPECT_EQ(consumable.consumable_behaviors,
              std::vector<si::ConsumableBehavior>{si::ConsumableBehavior::ApplyEffectsOnImpact});
    const auto& spawnable = w.get<si::SpawnableComponent>(e);
    EXPECT_EQ(spawnable.spawnable_type, si::SpawnableType(c.kind));
    EXPECT_EQ(spawnable.behaviors, (std::vector<si::SpawnableBehavior>{
                                       si::behavior::BrakeHorizontal{}, si::behavior::MoveDown{},
                                       si::behavior::AttractToPlayer{}}));
    EXPECT_EQ(spawnable.speed, glm::vec2(0.0f, 120.0f));
    EXPECT_EQ(spawnable.acceleration, glm::vec2(8.0f, 8.0f));
    EXPECT_EQ(spawnable.deceleration, glm::vec2(5.0f, 5.0f));
    EXPECT_EQ(spawnable.angular_speed, 0.0f);
    EXPECT_EQ(spawnable.angular_acceleration, 0.0f);
    // This marker goes with the AttractToPlayer behaviour in the list above; a record without that
    // behaviour gives a pickup without the marker.
    EXPECT_TRUE(w.has<si::AttractToClosestPlayerComponent>(e));
    EXPECT_TRUE(w.has<zephyrion_interface::states::GameCleanup>(e));
    EXPECT_EQ(w.get<zephyrion_interface::Name>(e).value, si::display_text(c.kind));
    EXPECT_FALSE(w.has<si::DespawnTimerComponent>(e));

    // Leaves the world empty for the next kind; otherwise the next pass would find two pickups and
    // stop at its size check.
    w.despawn(e);
  }
}

// The rows fit 1 + 0.6 * intensity per channel: 0 gives 1, 1 gives 1.6 and 2.5 gives 2.5. The last
// row therefore equals its intensity only by arithmetic; the tint is not the intensity itself.
// Alpha stays 1 throughout.
TEST(ConsumableSpawn, GlowFollowsTheBloomIntensityAndNeverTheDataAlpha) {
  struct Case {
    float intensity;
    engine::render::Color tint;
  };
  const Case cases[] = {
      {0.0f, engine::render::kWhite},
      {1.0f, engine::render::Color::srgb(1.6f, 1.6f, 1.6f, 1.0f)},
      {2.5f, engine::render::Color::srgb(2.5f, 2.5f, 2.5f, 1.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.intensity);
    // The intensity is fixed when the Arena is built, so each row needs a new one.
    Arena arena(c.intensity);
    // A value that would show in the tint if the data's alpha were carried over.
    arena.data().consumables.at(ConsumableType::Armor).bloom_color.alpha = 0.25f;
    arena.request(ConsumableType::Armor, {0.0f, 0.0f});
    arena.frame();
    const auto found = arena.consumables();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(arena.world().get<engine::render::Sprite>(found[0]).tint, c.tint);
  }
}

// The requests are identical, so a difference in velocity can come only from separate draws.
// Drawing once per frame or per kind would make the two equal. Both requests must also be served
// in the same frame.
TEST(ConsumableSpawn, TwoRequestsInOneFrameGiveTwoPickupsWithTheirOwnDraws) {
  Arena arena;
  arena.request(ConsumableType::Money1, {10.0f, 10.0f});
  arena.request(ConsumableType::Money1, {10.0f, 10.0f});
  arena.frame();
  const auto found = arena.consumables();
  ASSERT_EQ(found.size(), 2u);
  const auto& a = arena.world().get<physics::Velocity>(found[0]);
  const auto& b = arena.world().get<physics::Velocity>(found[1]);
  EXPECT_NE(a.linvel, b.linvel);
}

// The requested kind is used to look up the record and to choose the sheet. The component's kind,
// the spawnable type and the name then come from the record's own field.
TEST(ConsumableSpawn, TheRecordDecidesKindNameAndPullWhileTheRequestPicksTheSheet) {
  Arena arena;
  auto& record = arena.data().consumables.at(ConsumableType::Money3);
  record.consumable_type = ConsumableType::Armor;  // a record that disagrees with its key
  // Leaves out AttractToPlayer, so the marker for it must be missing as well.
  record.spawnable_behaviors = {si::behavior::MoveDown{}};
  arena.request(ConsumableType::Money3, {0.0f, 0.0f});
  arena.frame();
  const auto found = arena.consumables();
  ASSERT_EQ(found.size(), 1u);
  auto& w = arena.world();
  EXPECT_EQ(w.get<ConsumableComponent>(found[0]).consumable_type, ConsumableType::Armor);
  EXPECT_EQ(w.get<si::SpawnableComponent>(found[0]).spawnable_type, si::SpawnableType(ConsumableType::Armor));
  EXPECT_EQ(w.get<zephyrion_interface::Name>(found[0]).value, "Armor");
  // Compared with the field itself rather than through get_image, which ties the check to one
  // particular sheet.
  EXPECT_EQ(w.get<engine::render::Sprite>(found[0]).image, distinct_sheets().money3_image);
  EXPECT_FALSE(w.has<si::AttractToClosestPlayerComponent>(found[0]));
}

// Sending the request does not throw; the exception comes out of the frame that handles it and
// passes through the app to the caller.
TEST(ConsumableSpawn, AKindWithoutDataStopsTheGame) {
  Arena arena;
  arena.data().consumables.erase(ConsumableType::Armor);
  arena.request(ConsumableType::Armor, {0.0f, 0.0f});
  EXPECT_THROW(arena.frame(), std::runtime_error);
}

// Covers spawning and collecting at once. In play, the request would add a second pickup, and the
// touch would remove the wrench and raise health from 50 to 70.
TEST(ConsumableSystems, NothingHappensWhilePaused) {
  Arena arena;
  arena.h.go_to(GameStates::Paused);
  const ecs::Entity player = arena.player(health_of(50, 100));
  const ecs::Entity wrench = arena.pickup(ConsumableType::HealthWrench, {ConsumableEffect::gain_health(20)});
  arena.request(ConsumableType::Money1, {0.0f, 0.0f});
  arena.touch(player, wrench);
  arena.frame();
  EXPECT_EQ(arena.consumables(), std::vector<ecs::Entity>{wrench});
  EXPECT_EQ(arena.world().get<HealthComponent>(player).health, 50u);
}

// ---------------------------------------------------------------- collecting

struct Stats {
  std::uint64_t health, max_health, armor, money, projectiles;
  friend bool operator==(const Stats&, const Stats&) = default;
};
// GoogleTest finds this overload by argument-dependent lookup and uses it to print readable stats
// when a comparison fails.
void PrintTo(const Stats& s, std::ostream* os) {
  *os << "{health " << s.health << "/" << s.max_health << ", armor " << s.armor << ", money " << s.money
      << ", projectiles " << s.projectiles << "}";
}

Stats stats_of(ecs::World& w, ecs::Entity player) {
  const auto& h = w.get<HealthComponent>(player);
  return {h.health, h.max_health, h.armor, w.get<PlayerInventoryComponent>(player).money,
          w.get<PlayerOutgoingDamageComponent>(player).projectile_count};
}

// Names the one player component a case is expected to write; the other two must stay unmarked.
enum class Marks { Health, Inventory, Outgoing };

TEST(ConsumablePickup, EachEffectChangesThePlayerUpToItsCeiling) {
  struct Case {
    const char* name;
    ConsumableType kind;
    ConsumableEffect gives;
    // Values in order: health, maximum health, armor, money, projectiles.
    Stats before;
    Stats after;
    Marks marked;
  };
  using E = ConsumableEffect;
  // The extreme rows are chosen so that wrapping would show. Healing 50 by kMax would wrap to 49,
  // below the cap, so a limit applied after a plain addition would lower health. Likewise armor at
  // kMax - 2 plus 5 would wrap to 2, and money at kMax - 1 plus 3 to 1. Healing at full health
  // changes no number, yet the component is still marked and the pickup is used up.
  const Case cases[] = {
      {"heal", ConsumableType::HealthWrench, E::gain_health(20), {50, 100, 0, 0, 1}, {70, 100, 0, 0, 1}, Marks::Health},
      {"heal to the cap", ConsumableType::HealthWrench, E::gain_health(20), {95, 100, 0, 0, 1}, {100, 100, 0, 0, 1},
       Marks::Health},
      {"heal at full health", ConsumableType::HealthWrench, E::gain_health(20), {100, 100, 0, 0, 1},
       {100, 100, 0, 0, 1}, Marks::Health},
      {"huge heal", ConsumableType::HealthWrench, E::gain_health(kMax), {50, 100, 0, 0, 1}, {100, 100, 0, 0, 1},
       Marks::Health},
      {"armor", ConsumableType::Armor, E::gain_armor(1), {50, 100, 0, 0, 1}, {50, 100, 1, 0, 1}, Marks::Health},
      {"armor past the top", ConsumableType::Armor, E::gain_armor(5), {50, 100, kMax - 2, 0, 1},
       {50, 100, kMax, 0, 1}, Marks::Health},
      {"one coin", ConsumableType::Money1, E::gain_money(1), {50, 100, 0, 0, 1}, {50, 100, 0, 1, 1},
       Marks::Inventory},
      {"three coins", ConsumableType::Money3, E::gain_money(3), {50, 100, 0, 10, 1}, {50, 100, 0, 13, 1},
       Marks::Inventory},
      {"money past the top", ConsumableType::Money3, E::gain_money(3), {50, 100, 0, kMax - 1, 1},
       {50, 100, 0, kMax, 1}, Marks::Inventory},
      {"one more projectile", ConsumableType::GainProjectiles, E::gain_projectiles(1), {50, 100, 0, 0, 1},
       {50, 100, 0, 0, 2}, Marks::Outgoing},
      {"projectiles past the top", ConsumableType::GainProjectiles, E::gain_projectiles(4), {50, 100, 0, 0, kMax},
       {50, 100, 0, 0, kMax}, Marks::Outgoing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new game per row, so the sound and effect lists start empty and the counts below belong to
    // one pickup.
    Arena arena;
    HealthComponent health = health_of(c.before.health, c.before.max_health, c.before.armor);
    const ecs::Entity player = arena.player(health, c.before.money, c.before.projectiles);
    const ecs::Entity pickup = arena.pickup(c.kind, {c.gives});
    arena.frame();  // the change probe has seen the spawn
    arena.touch(player, pickup);
    arena.frame();

    EXPECT_EQ(stats_of(arena.world(), player), c.after);
    EXPECT_TRUE(arena.consumables().empty());
    ASSERT_EQ(arena.sounds.size(), 1u);
    EXPECT_EQ(arena.sounds[0].sound_effect_type, SoundEffectKind::ConsumablePickup);
    // The order is fixed: the despawn effect first, then the text naming the collected kind.
    ASSERT_EQ(arena.effects.size(), 2u);
    EXPECT_EQ(arena.effects[0].effect_type, si::EffectType(si::EffectType::Variant::ConsumableDespawn));
    EXPECT_EQ(arena.effects[0].transform.translation, glm::vec3(40.0f, 60.0f, 15.0f));
    // The despawn effect is sized by sprite_scale, 3, while the text effect below keeps the
    // pickup's own scale of 2. Both take the pickup's position.
    EXPECT_EQ(arena.effects[0].transform.scale, glm::vec3(3.0f, 3.0f, 1.0f));
    EXPECT_EQ(arena.effects[1].effect_type,
              si::EffectType::text_effect(si::TextEffectType::consumable_collected(c.kind)));
    EXPECT_EQ(arena.effects[1].transform.translation, glm::vec3(40.0f, 60.0f, 15.0f));
    EXPECT_EQ(arena.effects[1].transform.scale, glm::vec3(2.0f, 2.0f, 1.0f));
    for (const auto& effect : arena.effects) {
      EXPECT_EQ(effect.transform.rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      EXPECT_EQ(effect.initial_motion, si::InitialMotion{});
      EXPECT_FALSE(effect.text.has_value());
    }
    // Holds the flags of the touch frame, since the probe overwrote those from the spawn frame.
    const auto& probe = arena.world().resource<ChangedProbe>();
    EXPECT_EQ(probe.health, c.marked == Marks::Health);
    EXPECT_EQ(probe.inventory, c.marked == Marks::Inventory);
    EXPECT_EQ(probe.outgoing, c.marked == Marks::Outgoing);
  }
}

// The whole effect list runs once for each behaviour entry, here twice. Health goes from 90 to 100
// and stays there, and money goes 5 + 3 + 3 = 11. Each entry also sends its own sound and pair of
// effects, giving two sounds and four effects, though the pickup is removed once.
TEST(ConsumablePickup, EffectsApplyInOrderOncePerBehaviourEntry) {
  Arena arena;
  const ecs::Entity player = arena.player(health_of(90, 100), 5);
  const ecs::Entity pickup =
      arena.pickup(ConsumableType::Money3, {ConsumableEffect::gain_health(30), ConsumableEffect::gain_money(3)},
                   {si::ConsumableBehavior::ApplyEffectsOnImpact, si::ConsumableBehavior::ApplyEffectsOnImpact});
  arena.touch(player, pickup);
  arena.frame();
  EXPECT_EQ(stats_of(arena.world(), player), (Stats{100, 100, 0, 11, 1}));
  EXPECT_EQ(arena.sounds.size(), 2u);
  EXPECT_EQ(arena.effects.size(), 4u);
  EXPECT_TRUE(arena.consumables().empty());
}

// Both touches arrive in one frame, so the first must not make the pickup unavailable to the
// second. Each player gains the full 3, ending at 0 + 3 and 7 + 3, with a sound and two effects
// apiece.
TEST(ConsumablePickup, TwoPlayersOnOnePickupBothCollectItAndItGoesOnce) {
  Arena arena;
  const ecs::Entity one = arena.player(health_of(50, 100), 0);
  const ecs::Entity two = arena.player(health_of(50, 100), 7);
  const ecs::Entity coin = arena.pickup(ConsumableType::Money3, {ConsumableEffect::gain_money(3)});
  const ecs::Entity spark = arena.world().spawn(Transform{});
  // A child of the pickup, which must disappear along with it rather than be left behind.
  ecs::set_parent(arena.world(), spark, coin);
  arena.touch(one, coin);
  arena.touch(two, coin);
  arena.frame();
  EXPECT_EQ(arena.world().get<PlayerInventoryComponent>(one).money, 3u);
  EXPECT_EQ(arena.world().get<PlayerInventoryComponent>(two).money, 10u);
  EXPECT_EQ(arena.sounds.size(), 2u);
  EXPECT_EQ(arena.effects.size(), 4u);
  EXPECT_FALSE(arena.world().alive(coin));
  EXPECT_FALSE(arena.world().alive(spark));

  // A late report of the same touch finds nothing left to collect.
  arena.touch(one, coin);
  // The event names an entity that is no longer alive. It must be skipped without an error, a
  // gain, a sound or an effect.
  arena.frame();
  EXPECT_EQ(arena.world().get<PlayerInventoryComponent>(one).money, 3u);
  EXPECT_EQ(arena.sounds.size(), 2u);
  EXPECT_EQ(arena.effects.size(), 4u);
}

// Three other kinds of collision event name the wrench and must not collect it. The real touch on
// the second wrench, sent last, shows that they do not block later events either. Health ends at
// 50 + 20 = 70; collecting both would give 90.
TEST(ConsumablePickup, OtherCollisionsLeaveThePickupInPlace) {
  Arena arena;
  const ecs::Entity player = arena.player(health_of(50, 100));
  const ecs::Entity wrench = arena.pickup(ConsumableType::HealthWrench, {ConsumableEffect::gain_health(20)});
  const ecs::Entity other = arena.pickup(ConsumableType::HealthWrench, {ConsumableEffect::gain_health(20)});
  auto& events = arena.world().resource_mut<ecs::Events<SortedCollisionEvent>>();
  events.send(zephyrion_interface::collision::PlayerToItemIntersection{player, wrench});
  events.send(zephyrion_interface::collision::PlayerToProjectileIntersection{player, wrench, si::Faction::Enemy, 5});
  events.send(zephyrion_interface::collision::MobToMobContact{wrench, 10});
  events.send(PlayerToConsumableIntersection{player, other});
  arena.frame();
  EXPECT_EQ(arena.consumables(), std::vector<ecs::Entity>{wrench});
  EXPECT_EQ(arena.world().get<HealthComponent>(player).health, 70u);
  EXPECT_EQ(arena.sounds.size(), 1u);
}

// The toucher has health but none of the player components. Removal and the two effects depend
// only on the pickup, whereas the gain and the sound need a player.
TEST(ConsumablePickup, AToucherWithoutPlayerStatsStillRemovesItButGainsNothing) {
  Arena arena;
  const ecs::Entity drifter = arena.world().spawn(Transform{}, HealthComponent(100, 0, 0.0f));
  const ecs::Entity wrench = arena.pickup(ConsumableType::HealthWrench, {ConsumableEffect::gain_health(20)});
  arena.touch(drifter, wrench);
  arena.frame();
  EXPECT_TRUE(arena.consumables().empty());
  EXPECT_EQ(arena.effects.size(), 2u);
  EXPECT_TRUE(arena.sounds.empty());
}

// Collection is driven by the behaviour entries, so an empty list means no gain, no effects, no
// sound and no removal, even though the pickup still carries an effect to give.
TEST(ConsumablePickup, APickupWithoutBehavioursIsNeverCollected) {
  Arena arena;
  const ecs::Entity player = arena.player(health_of(50, 100));
  const ecs::Entity inert = arena.pickup(ConsumableType::HealthWrench, {ConsumableEffect::gain_health(20)}, {});
  arena.touch(player, inert);
  arena.frame();
  EXPECT_EQ(arena.consumables(), std::vector<ecs::Entity>{inert});
  EXPECT_EQ(arena.world().get<HealthComponent>(player).health, 50u);
  EXPECT_TRUE(arena.effects.empty());
  EXPECT_TRUE(arena.sounds.empty());
}

}  // namespace
}  // namespace zephyrion::spawnable::consumable
