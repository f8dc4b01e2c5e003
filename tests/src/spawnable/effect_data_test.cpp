// The effect and text-effect data texts.
#include <string>

#include <gtest/gtest.h>

#include "src/spawnable/effect/effect_data.hpp"

namespace zephyrion::spawnable::effect {
namespace {

namespace si = zephyrion_interface::spawnable;
using si::ConsumableType;
using si::EffectType;
using si::TextEffectType;
using V = EffectType::Variant;

// Both texts go through the same parsers as the hand-written ones below. The ASSERT lines stop the
// test before a failed result is dereferenced.
TEST(EffectTexts, BuiltInTextsHoldEveryKindUnderItsOwnKey) {
  const auto effects = parse_effects(built_in_effects_text());
  ASSERT_TRUE(effects) << effects.error();
  const auto texts = parse_text_effects(built_in_text_effects_text());
  ASSERT_TRUE(texts) << texts.error();
  // Seventeen is the eleven sprite kinds plus the six text kinds: a text effect has one entry here
  // for depth and behaviours, and a second in the text table for wording, font and offset.
  EXPECT_EQ(effects->effects.size(), 17u);
  EXPECT_EQ(texts->text_effects.size(), 6u);
  // The kind is written twice, as the map key and inside the record. Lookups go by key, so a
  // record filed under another kind's key would give that kind the wrong data.
  for (const auto& [key, data] : effects->effects) EXPECT_EQ(key, data.effect_type);

  const EffectData& mob = effects->effects.at(V::MobExplosion);
  EXPECT_EQ(mob.z_level, -5.0f);
  EXPECT_EQ(mob.animation.frame_duration, 0.1f);
  EXPECT_EQ(mob.bloom_color, (si::RgbaColor{5.0f, 5.0f, 5.0f, 1.0f}));
  EXPECT_EQ(mob.effect_behaviors_data,
            std::vector<EffectBehaviorData>{effect_behavior_data::FadeOutAndDespawnAfterAnimation{}});
  EXPECT_EQ(effects->effects.at(V::EnemyBlastExplosion).z_level, 10.5f);
  const EffectData& glow = effects->effects.at(V::BarrierGlow);
  // An empty behaviour list is valid data and means that no behaviour fades or removes the effect,
  // which suits an animation that swings back and forth.
  EXPECT_TRUE(glow.effect_behaviors_data.empty());
  EXPECT_EQ(glow.animation.direction,
            zephyrion_interface::animation::AnimationDirection::ping_pong_towards(
                zephyrion_interface::animation::PingPongDirection::Forward));
  const EffectData& damage = effects->effects.at(EffectType::text_effect(TextEffectType::damage_dealt()));
  EXPECT_EQ(damage.effect_behaviors_data, std::vector<EffectBehaviorData>{effect_behavior_data::FadeOut{0.55f}});

  const auto money1 = TextEffectType::consumable_collected(ConsumableType::Money1);
  const auto money3 = TextEffectType::consumable_collected(ConsumableType::Money3);
  EXPECT_EQ(texts->text_effects.at(money1).text, "Cooldowns -");
  EXPECT_EQ(texts->text_effects.at(money3).text, "Cooldowns ---");
  EXPECT_EQ(texts->text_effects.at(TextEffectType::consumable_collected(ConsumableType::Armor)).text, "Armor +");
  const TextEffectData& number = texts->text_effects.at(TextEffectType::damage_dealt());
  EXPECT_EQ(number.text, "");
  EXPECT_EQ(number.font_size, 60.0f);
  EXPECT_EQ(number.scale, 0.4f);
  // These offsets are added to the requested position: with a start of -45, a request at x = 100
  // puts the text no further left than 55.
  EXPECT_EQ(number.translation_x.start, -45.0f);
  EXPECT_EQ(number.translation_y.end, 45.0f);
  EXPECT_EQ(number.text_color, (si::RgbaColor{1.0f, 1.0f, 1.0f, 1.0f}));
}

TEST(EffectTexts, ReaderRules) {
  // A complete record with BEHAVIOR as a placeholder, so each case differs from valid input in one
  // place only and its error can have just one cause.
  const std::string fields =
      "effect_type: MobExplosion, animation: (direction: Forward, frame_duration: 0.1), "
      "effect_behaviors_data: [BEHAVIOR], z_level: 1.0, bloom_color: Rgba (red: 1, green: 1, blue: 1, alpha: 1)";
  // The extra text lands after the last field and inside the closing bracket, so it has to bring
  // its own leading comma. The 8 below is the length of the placeholder.
  const auto with = [&](const std::string& behavior, const std::string& extra = "") {
    std::string f = fields;
    f.replace(f.find("BEHAVIOR"), 8, behavior);
    return "{MobExplosion: (" + f + extra + ")}";
  };
  struct Case {
    const char* name;
    std::string text;
    std::string error;  // empty: accepted
  };
  // Zero is an accepted fade, while negative and infinite ones are refused. In the missing-field
  // case effect_type is present, so animation is the first field reported as absent.
  const Case cases[] = {
      {"an extra key is skipped", with("FadeOut(1.0)", ", initial_motion: (linvel: Some((0, -50)))"), ""},
      {"every behaviour form", with("DespawnAfterAnimation, FadeOut(0), FadeOutAndDespawnAfterAnimation"), ""},
      {"a missing field", "{MobExplosion: (effect_type: MobExplosion)}",
       "Unexpected missing field named `animation` in `EffectData`"},
      {"an unknown behaviour", with("Explode"), "Unexpected variant named `Explode` in enum `EffectBehaviorData`"},
      {"an unknown kind", "{Sparkle: ()}", "Unexpected variant named `Sparkle` in enum `EffectType`"},
      {"a negative fade", with("FadeOut(-1.0)"), "FadeOut takes a finite number of seconds"},
      {"a fade that never ends", with("FadeOut(inf)"), "FadeOut takes a finite number of seconds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = parse_effects(c.text);
    if (c.error.empty()) {
      // The streamed error is evaluated only when the expectation fails, so error() is not called
      // on a successful result.
      EXPECT_TRUE(parsed) << parsed.error();
    } else {
      ASSERT_FALSE(parsed);
      EXPECT_NE(parsed.error().find(c.error), std::string::npos) << parsed.error();
      // Searching backwards from position 0 can match only at the very start, so this checks that
      // the message begins with the prefix, while the find above accepts the detail anywhere.
      EXPECT_EQ(parsed.error().rfind("Failed to parse EffectsResource from 'effects.ron': ", 0), 0u);
    }
  }

  // Only translation_x runs backwards, from 45 to -45; translation_y is in order, so the refusal
  // must come from the x range.
  const auto reversed = parse_text_effects(
      "{DamageDealt: (text: \"\", text_color: Rgba(red: 1, green: 1, blue: 1, alpha: 1), font_size: 60, "
      "translation_x: (start: 45, end: -45), translation_y: (start: -45, end: 45), scale: 0.4)}");
  ASSERT_FALSE(reversed);
  EXPECT_EQ(reversed.error().rfind("Failed to parse TextEffectsResource from 'text_effects.ron': ", 0), 0u)
      << reversed.error();
  EXPECT_NE(reversed.error().find("above its end"), std::string::npos) << reversed.error();
}

}  // namespace
}  // namespace zephyrion::spawnable::effect
