// Effects: each kind spawned from its request, floating texts, and the
// behaviours that fade and remove them.
#include <chrono>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/assets.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/physics/components.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "engine/render/sprite.hpp"
#include "src/spawnable/effect/effect.hpp"
#include "src/spawnable/effect/plugin.hpp"
#include "tests/support/headless_app.hpp"
#include "tests/support/log.hpp"
#include "zephyrion_interface/src/name.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::spawnable::effect {
namespace {

// An effect's colour one frame after it appeared: the fades have begun, so
// the alpha may be somewhat below the one asked for; the colour itself is exact.
void expect_fresh_colour(const engine::render::Color& got, const engine::render::Color& want) {
  // The colour channels are compared exactly because fades change alpha alone. For a wanted alpha
  // of 1.0, anything above 0.5 and up to 1.0 passes, which leaves room for one frame of fading.
  EXPECT_EQ(got.r, want.r);
  EXPECT_EQ(got.g, want.g);
  EXPECT_EQ(got.b, want.b);
  EXPECT_LE(got.a, want.a);
  EXPECT_GT(got.a, 0.5f * want.a);
}

namespace ecs = engine::ecs;
namespace si = zephyrion_interface::spawnable;
using engine::render::AtlasLayout;
using si::ConsumableType;
using si::EffectType;
using si::SpawnEffectEvent;
using si::TextEffectType;
using zephyrion_interface::animation::AnimationCompletedEvent;
using zephyrion_interface::animation::AnimationComponent;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;
using V = EffectType::Variant;
using Layout = engine::assets::Handle<AtlasLayout>;

// The order matters: the spawn test sends one request per entry and then compares the i-th spawned
// entity with the i-th kind. Text kinds are left out because they have no sprite sheet.
constexpr V kSpriteKinds[] = {V::AllyBlastExplosion, V::AllyBlastDespawn,   V::MobExplosion,
                              V::ConsumableDespawn,  V::EnemyBlastExplosion, V::EnemyBlastDespawn,
                              V::EnemyBulletExplosion, V::BarrierGlow,      V::AllyBulletDespawn,
                              V::EnemyBulletDespawn, V::AllyBulletExplosion};

// Every sprite kind's sheet: its own layout of `frames` frames.
assets::EffectAssets sheets(engine::assets::Assets<AtlasLayout>& layouts, int frames) {
  assets::EffectAssets s;
  // Each field gets a separately added layout and so a handle of its own, which lets the spawn
  // test notice a kind that was given another kind's sheet. A new sprite kind needs its field
  // added here as well.
  for (Layout* field : {&s.ally_blast_explosion_layout, &s.enemy_blast_explosion_layout, &s.ally_blast_despawn_layout,
                        &s.enemy_blast_despawn_layout, &s.ally_bullet_despawn_layout, &s.enemy_bullet_despawn_layout,
                        &s.ally_bullet_explosion_layout, &s.enemy_bullet_explosion_layout, &s.mob_explosion_layout,
                        &s.consumable_despawn_layout, &s.barrier_glow_layout}) {
    *field = layouts.add(AtlasLayout::from_grid({8, 8}, frames, 1));
  }
  return s;
}

// A game in play with the effect plugins.
struct Stage {
  zephyrion::testing::HeadlessApp h;

  // The step is the game time each frame adds, and frames is the length of every sheet. The fade
  // tests choose both so that the expected alphas can be worked out by hand.
  explicit Stage(float bloom_intensity = 0.0f, std::chrono::nanoseconds step = zephyrion::testing::kFixedStep, int frames = 8)
      : h(step) {
    auto& app = h.app();
    app.init_state(AppStates::Game);
    app.init_state(GameStates::Playing);
    // The tests drive animation by hand: they send this event, set atlas indices and tick timers
    // themselves. The event is registered here so that its queue exists.
    app.add_event<AnimationCompletedEvent>();
    auto& layouts = h.world().init_resource<engine::assets::Assets<AtlasLayout>>();
    app.insert_resource(sheets(layouts, frames));
    assets::UiAssets ui;
    ui.font_lunchds = engine::assets::make_handle<engine::render::FontAsset>("fonts/Lunchds.ttf");
    app.insert_resource(ui);
    app.insert_resource(zephyrion_interface::game::GameOptions{true, bloom_intensity, false});
    // The plugin goes in last, when the states, event, sheets, font and options it works with are
    // already in the world.
    app.add_plugins(EffectPlugin{});
  }
  ecs::World& world() { return h.world(); }
  // A request only queues an event. The entity appears when a frame runs, so each test advances at
  // least one frame before it looks for the result.
  void request(SpawnEffectEvent e) { world().resource_mut<ecs::Events<SpawnEffectEvent>>().send(std::move(e)); }
  // Returns a list by value, so it is a snapshot: entities spawned or removed later do not change
  // it. It also includes effects that a test spawned directly, not just requested ones.
  std::vector<ecs::Entity> effects() {
    ecs::Query<ecs::Entity, ecs::With<EffectComponent>> q(world(), 0, world().change_tick());
    return q.entities();
  }
  void pause(bool paused) {
    // This only queues the state. The next frame applies it before the fades run, since the pause
    // test sees no further loss of alpha in the first paused frame.
    world().resource_mut<ecs::NextState<GameStates>>().set(paused ? GameStates::Paused : GameStates::Playing);
  }
};

// The default z of 3 makes the two depth rules visible: a sprite must lose it, while a text must
// add it to its own depth.
SpawnEffectEvent request(EffectType type, glm::vec3 at = {3.0f, 4.0f, 3.0f}) {
  SpawnEffectEvent e;
  e.effect_type = type;
  e.transform.translation = at;
  return e;
}

TEST(EffectSpawn, EverySpriteKindAppearsWithItsDataAtItsOwnDepth) {
  Stage stage(0.5f);
  const auto& data = stage.world().resource<EffectsResource>();
  // The rotation and scale differ from the identity, so a spawn that ignored the request's
  // transform would fail the comparisons.
  const glm::quat turn = glm::angleAxis(0.3f, glm::vec3(0.0f, 0.0f, 1.0f));
  for (V kind : kSpriteKinds) {
    SpawnEffectEvent e = request(kind);
    e.transform.rotation = turn;
    e.transform.scale = {2.0f, 2.0f, 1.0f};
    stage.request(e);
  }
  stage.h.frames(1);
  const auto spawned = stage.effects();
  ASSERT_EQ(spawned.size(), std::size(kSpriteKinds));
  ecs::World& w = stage.world();
  const auto& sheet_set = w.resource<assets::EffectAssets>();
  // Pairing by index relies on the query returning the entities in the order in which their
  // requests were sent.
  for (std::size_t i = 0; i < spawned.size(); ++i) {
    const EffectType kind(kSpriteKinds[i]);
    const EffectData& d = data.effects.at(kind);
    const ecs::Entity e = spawned[i];
    SCOPED_TRACE(std::string(si::display_text(kind)));
    const auto& t = w.get<engine::transform::Transform>(e);
    EXPECT_EQ(t.translation, glm::vec3(3.0f, 4.0f, d.z_level)) << "the request's z is dropped";
    EXPECT_EQ(t.rotation, turn);
    EXPECT_EQ(t.scale, glm::vec3(2.0f, 2.0f, 1.0f));
    EXPECT_EQ(w.get<zephyrion_interface::Name>(e).value, si::display_text(kind));
    // The tint is 1 plus intensity times bloom for each channel. MobExplosion has a bloom of 5, so
    // at intensity 0.5 its channels become 1 + 0.5 * 5 = 3.5, above plain white.
    expect_fresh_colour(w.get<engine::render::Sprite>(e).tint,
              engine::render::Color::srgb(1.0f + 0.5f * d.bloom_color.red, 1.0f + 0.5f * d.bloom_color.green,
                                          1.0f + 0.5f * d.bloom_color.blue, 1.0f));
    EXPECT_EQ(w.get<engine::render::TextureAtlas>(e).layout, sheet_set.get_texture_atlas_layout(kind));
    EXPECT_EQ(w.get<engine::render::TextureAtlas>(e).index, 0u);
    const auto& animation = w.get<AnimationComponent>(e);
    EXPECT_EQ(animation.direction, d.animation.direction);
    // The frame time passes through a duration and back to float, so it is compared with a small
    // tolerance.
    EXPECT_NEAR(engine::time::to_seconds_f32(animation.timer.duration()), d.animation.frame_duration, 1e-6f);
    EXPECT_EQ(w.get<EffectComponent>(e).behaviors.size(), d.effect_behaviors_data.size());
    EXPECT_EQ(w.get<engine::physics::RigidBody>(e), engine::physics::RigidBody::kinematic());
    // Without a collider the body can drift with its velocity but touches nothing.
    EXPECT_FALSE(w.has<engine::physics::Collider>(e));
    EXPECT_EQ(w.get<engine::physics::Velocity>(e), engine::physics::Velocity{});
    EXPECT_EQ(w.get<si::SpawnableComponent>(e).spawnable_type, si::SpawnableType(kind));
    EXPECT_TRUE(w.has<zephyrion_interface::states::GameCleanup>(e));
  }
}

TEST(EffectSpawn, GlowFollowsTheBloomIntensityAndMotionTheRequest) {
  {
    // At zero intensity the bloom term vanishes: 1 + 0 * 5 = 1, so even a strongly glowing kind is
    // plain white.
    Stage stage(0.0f);
    stage.request(request(V::MobExplosion));
    stage.h.frames(1);
    expect_fresh_colour(stage.world().get<engine::render::Sprite>(stage.effects()[0]).tint, engine::render::kWhite);
  }
  Stage stage(0.5f);
  SpawnEffectEvent drifting = request(V::BarrierGlow);
  drifting.initial_motion.linvel = glm::vec2(0.0f, -50.0f);
  stage.request(drifting);
  SpawnEffectEvent text = request(EffectType::text_effect(TextEffectType::damage_dealt()));
  // The text asks for the same motion as the sprite, so the missing velocity below shows that the
  // motion was ignored and not simply absent from the request.
  text.initial_motion.linvel = glm::vec2(0.0f, -50.0f);
  stage.request(text);
  stage.h.frames(1);
  const auto spawned = stage.effects();
  ASSERT_EQ(spawned.size(), 2u);
  ecs::World& w = stage.world();
  // An exact comparison works here because a barrier glow has no fade. A blue bloom of 0.4 at
  // intensity 0.5 gives 1 + 0.2 = 1.2, while red and green add nothing.
  EXPECT_EQ(w.get<engine::render::Sprite>(spawned[0]).tint, engine::render::Color::srgb(1.0f, 1.0f, 1.2f, 1.0f));
  EXPECT_EQ(w.get<engine::physics::Velocity>(spawned[0]), (engine::physics::Velocity{{0.0f, -50.0f}, 0.0f}));
  const ecs::Entity label = w.has<engine::render::Text2d>(spawned[0]) ? spawned[0] : spawned[1];
  EXPECT_FALSE(w.has<engine::physics::Velocity>(label)) << "a text stays where it appears";
  EXPECT_FALSE(w.has<engine::physics::RigidBody>(label));
}

TEST(TextEffects, ShowTheirTextAtARandomOffsetAboveTheTarget) {
  struct Case {
    const char* name;
    TextEffectType kind;
    std::optional<std::string> text;
    std::string shown;
    engine::render::Color color;
  };
  const engine::render::Color white = engine::render::Color::srgb(1.0f, 1.0f, 1.0f, 1.0f);
  const engine::render::Color green = engine::render::Color::srgb(0.0f, 1.0f, 0.0f, 1.0f);
  // Only damage takes its wording from the request, with 0 as the fallback. A pickup is sent the
  // text 99 and must still show the wording from its own data.
  const Case cases[] = {
      {"damage without text shows 0", TextEffectType::damage_dealt(), std::nullopt, "0", white},
      {"damage shows its text", TextEffectType::damage_dealt(), "12", "12", white},
      {"a pickup shows its own text", TextEffectType::consumable_collected(ConsumableType::Armor), "99", "Armor +",
       green},
      {"money", TextEffectType::consumable_collected(ConsumableType::Money3), std::nullopt, "Cooldowns ---", green},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage stage;
    SpawnEffectEvent e = request(EffectType::text_effect(c.kind), {100.0f, 200.0f, 3.0f});
    e.text = c.text;
    e.transform.scale = {2.0f, 2.0f, 2.0f};
    stage.request(e);
    stage.h.frames(1);
    const auto spawned = stage.effects();
    ASSERT_EQ(spawned.size(), 1u);
    ecs::World& w = stage.world();
    const auto& label = w.get<engine::render::Text2d>(spawned[0]);
    EXPECT_EQ(label.text, c.shown);
    EXPECT_EQ(label.size, 60.0f);
    expect_fresh_colour(label.color, c.color);
    EXPECT_EQ(label.justify, engine::render::TextJustify::Center);
    EXPECT_EQ(label.font, w.resource<assets::UiAssets>().font_lunchds);
    const auto& t = w.get<engine::transform::Transform>(spawned[0]);
    // The offset is drawn between -45 and 45, with the upper end excluded. Around x = 100 that
    // gives 55 up to but not including 145, and around y = 200 it gives 155 to 245, so a label may
    // also land below the point.
    EXPECT_GE(t.translation.x, 55.0f);
    EXPECT_LT(t.translation.x, 145.0f);
    EXPECT_GE(t.translation.y, 155.0f);
    EXPECT_LT(t.translation.y, 245.0f);
    // The requested 3 plus a depth of 10 makes 13. Sprites follow the other rule and use their own
    // depth alone.
    EXPECT_EQ(t.translation.z, 13.0f) << "the request's z plus the kind's depth";
    EXPECT_EQ(t.scale, glm::vec3(0.4f, 0.4f, 0.0f)) << "the request's scale is not used";
    EXPECT_EQ(w.get<si::SpawnableComponent>(spawned[0]).spawnable_type, si::SpawnableType(e.effect_type));
    EXPECT_TRUE(w.has<zephyrion_interface::states::GameCleanup>(spawned[0]));
    EXPECT_FALSE(w.has<engine::render::Sprite>(spawned[0]));
  }
}

// The requests are identical, so only the random offset can separate the labels. Equal positions
// would merge in the set, and a size of eight means that no two coincide.
TEST(TextEffects, TwoAtOnePointLandApart) {
  Stage stage;
  for (int i = 0; i < 8; ++i) stage.request(request(EffectType::text_effect(TextEffectType::damage_dealt())));
  stage.h.frames(1);
  std::set<std::pair<float, float>> places;
  for (ecs::Entity e : stage.effects()) {
    const auto& t = stage.world().get<engine::transform::Transform>(e);
    places.emplace(t.translation.x, t.translation.y);
  }
  EXPECT_EQ(places.size(), 8u);
}

TEST(EffectSpawn, AKindWithoutDataStopsTheGameWithAMessage) {
  struct Case {
    EffectType kind;
    // Chooses which of the two tables loses its entry. A text kind needs both, so the last case
    // keeps the effect data and gets past that lookup to the text one.
    bool text_data_only;
    std::string message;
  };
  const Case cases[] = {
      {EffectType(V::MobExplosion), false, "No effect data for effect type MobExplosion"},
      {EffectType::text_effect(TextEffectType::damage_dealt()), false,
       "No effect data for effect type Text(DamageDealt)"},
      {EffectType::text_effect(TextEffectType::consumable_collected(ConsumableType::Armor)), true,
       "No text effect data for effect type Text(ConsumableCollected(Armor))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Stage stage;
    if (c.text_data_only) {
      stage.world().resource_mut<TextEffectsResource>().text_effects.erase(c.kind.text);
    } else {
      stage.world().resource_mut<EffectsResource>().effects.erase(c.kind);
    }
    stage.request(request(c.kind));
    // The capture starts after the stage is built and lasts through the frame, so it holds what
    // the failing frame logs. The message has to appear there once and also reach the caller as
    // the exception's text.
    zephyrion::testing::CapturedLog log;
    try {
      stage.h.frames(1);
      ADD_FAILURE() << "the game went on";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_EQ(log.count("error " + c.message), 1u) << log.text();
  }
}

// ------------------------------------------------------------------ behaviours

ecs::Entity faded_text(ecs::World& w, std::vector<EffectBehavior> behaviors) {
  // Spawns the entity directly, without a request, so that the test alone decides its behaviours.
  // The default text starts at full alpha.
  return w.spawn(engine::render::Text2d{}, EffectComponent{std::move(behaviors)});
}

effect_behavior::FadeOut fade(double seconds) {
  return {engine::time::Timer::from_seconds(seconds, engine::time::TimerMode::Once)};
}

// With steps of 125 ms a fade of 0.5 s takes four frames. The first three leave 1 - 0.125 / 0.5 =
// 0.75, then 0.5 and 0.25; the fourth finishes the timer and removes the entity, so no frame shows
// an alpha of 0.
TEST(EffectBehaviors, FadeOutLowersAlphaAndRemovesWithoutReachingZero) {
  Stage stage(0.0f, std::chrono::milliseconds(125));
  ecs::World& w = stage.world();
  const ecs::Entity text = faded_text(w, {fade(0.5)});
  const ecs::Entity sprite = w.spawn(engine::render::Sprite{}, EffectComponent{{fade(0.5)}});
  // The second fade would last 10 s. If it also ran, the alpha would differ from that of the
  // single fade, and if removal waited for it, the entity would outlive the fourth frame.
  const ecs::Entity first_only = faded_text(w, {fade(0.5), fade(10.0)});
  const ecs::Entity instant = faded_text(w, {fade(0.0)});
  const std::vector<float> alphas{0.75f, 0.5f, 0.25f};
  for (float alpha : alphas) {
    stage.h.frames(1);
    EXPECT_FALSE(w.alive(instant)) << "a zero fade goes in the first frame";
    EXPECT_FLOAT_EQ(w.get<engine::render::Text2d>(text).color.a, alpha);
    EXPECT_FLOAT_EQ(w.get<engine::render::Sprite>(sprite).tint.a, alpha);
    EXPECT_FLOAT_EQ(w.get<engine::render::Text2d>(first_only).color.a, alpha);
    EXPECT_EQ(w.get<engine::render::Text2d>(text).color.r, 1.0f) << "only alpha changes";
  }
  stage.h.frames(1);
  EXPECT_FALSE(w.alive(text));
  EXPECT_FALSE(w.alive(sprite));
  EXPECT_FALSE(w.alive(first_only)) << "only the first fade runs";
}

TEST(EffectBehaviors, ExponentialFadeEndsWhenTheAnimationWraps) {
  Stage stage(0.0f, std::chrono::milliseconds(100), 8);  // T = 8 frames x 0.1 s
  ecs::World& w = stage.world();
  const auto layout = w.resource<assets::EffectAssets>().mob_explosion_layout;
  const auto spawn = [&] {
    // The fade takes its length from the sheet's frame count and the animation's frame time, so
    // the entity needs its atlas and animation components as well as the behaviour.
    return w.spawn(engine::render::Sprite{}, engine::render::TextureAtlas{layout, 0},
                   AnimationComponent::make(0.1f, zephyrion_interface::animation::AnimationDirection::forward()),
                   EffectComponent{{effect_behavior::FadeOutAndDespawnAfterAnimation{}}});
  };
  const ecs::Entity effect = spawn();
  const ecs::Entity bystander = spawn();
  const ecs::Entity not_an_effect = w.spawn(engine::render::Sprite{});
  // The values follow 0.001 to the power t / T. After one step of 0.1 s with T = 0.8 s that is
  // 0.001^(1/8) = 0.4217, and after eight steps it is 0.001. The curve never reaches zero, so
  // alpha cannot signal the end.
  const std::vector<float> expected{0.42170f, 0.17783f, 0.07499f, 0.03162f, 0.01334f, 0.00562f, 0.00237f, 0.001f};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    stage.h.frames(1);
    // The tolerance is a thousandth of the expected value, because a fixed one that suits 0.42
    // would be too loose for 0.001.
    EXPECT_NEAR(w.get<engine::render::Sprite>(effect).tint.a, expected[i], expected[i] * 1e-3f) << "t = " << i + 1;
  }
  EXPECT_TRUE(w.alive(effect)) << "a faint effect stays until its animation wraps";
  auto& completed = w.resource_mut<ecs::Events<AnimationCompletedEvent>>();
  // The event names the entity whose animation wrapped, and only that effect may go. The bystander
  // has the same behaviour but no event; the other entity has an event but no effect component, so
  // it must be left alone.
  completed.send({effect});
  completed.send({not_an_effect});
  stage.h.frames(1);
  EXPECT_FALSE(w.alive(effect));
  EXPECT_TRUE(w.alive(bystander));
  EXPECT_TRUE(w.alive(not_an_effect));
}

TEST(EffectBehaviors, DespawnAfterAnimationGoesOnTheLastFrame) {
  Stage stage(0.0f, zephyrion::testing::kFixedStep, 5);
  ecs::World& w = stage.world();
  const auto layout = w.resource<assets::EffectAssets>().ally_blast_despawn_layout;
  // Five frames have the indices 0 to 4, so the effect starts one short of the last. Removal needs
  // both the last index and a timer that finished in this frame, and the steps below supply these
  // one at a time.
  const ecs::Entity effect =
      w.spawn(engine::render::Sprite{}, engine::render::TextureAtlas{layout, 3},
              AnimationComponent::make(0.1f, zephyrion_interface::animation::AnimationDirection::forward()),
              EffectComponent{{effect_behavior::DespawnAfterAnimation{}}});
  stage.h.frames(1);
  EXPECT_TRUE(w.alive(effect)) << "frame 3 of 5";
  w.get_mut<engine::render::TextureAtlas>(effect).index = 4;
  stage.h.frames(1);
  EXPECT_TRUE(w.alive(effect)) << "on the last frame, but its timer did not step there this frame";
  // A tick of 100 ms equals the 0.1 s frame time, so it finishes the timer just before the next
  // frame looks at it.
  w.get_mut<AnimationComponent>(effect).timer.tick(std::chrono::milliseconds(100));  // as the animation does
  stage.h.frames(1);
  EXPECT_FALSE(w.alive(effect));
}

TEST(EffectBehaviors, ABarrierGlowStaysAndPausingFreezesEveryFade) {
  Stage stage(0.0f, std::chrono::milliseconds(125));
  ecs::World& w = stage.world();
  stage.request(request(V::BarrierGlow));
  const ecs::Entity text = faded_text(w, {fade(0.5)});
  stage.h.frames(1);
  // The text already existed when the frame spawned the requested glow, so the glow is expected
  // last. The check for empty behaviours confirms that the right entity was picked.
  const ecs::Entity glow = stage.effects().back();
  ASSERT_TRUE(w.get<EffectComponent>(glow).behaviors.empty());
  EXPECT_FLOAT_EQ(w.get<engine::render::Text2d>(text).color.a, 0.75f);
  stage.pause(true);
  // Forty frames of 125 ms are 5 s, ten times the length of the fade, so a fade that still ran
  // while paused would have removed the text long before the end.
  stage.h.frames(40);
  EXPECT_FLOAT_EQ(w.get<engine::render::Text2d>(text).color.a, 0.75f);
  stage.pause(false);
  // The first frame after the pause adds only its own 125 ms, taking alpha from 0.75 to 0.5; the
  // paused time is not made up.
  stage.h.frames(1);
  EXPECT_FLOAT_EQ(w.get<engine::render::Text2d>(text).color.a, 0.5f) << "resumed where it stopped";
  // Another 25 s of play removes the text, but the glow has no behaviour that could end it and
  // stays.
  stage.h.frames(200);
  EXPECT_FALSE(w.alive(text));
  EXPECT_TRUE(w.alive(glow));
}

}  // namespace
}  // namespace zephyrion::spawnable::effect
