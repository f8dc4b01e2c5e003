// How the data texts write sound kinds.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/ron/reader.hpp"
#include "zephyrion_interface/src/audio.hpp"

namespace {

using engine::ron::ErrorKind;
using engine::ron::from_str;
using namespace zephyrion_interface::audio;

// The rows cover each kind once, with a third row for Collision to show that spaces and a trailing
// comma in the payload change nothing.
TEST(SoundEffectTypeText, EveryNameReadsAsItsKind) {
  const std::vector<std::pair<const char*, SoundEffectType>> cases = {
      {"Collision(Squishy)", SoundEffectType::collision_sound(CollisionSoundType::Squishy)},
      {"Collision(Normal)", SoundEffectType::collision_sound(CollisionSoundType::Normal)},
      {"Collision( Normal, )", SoundEffectType::collision_sound(CollisionSoundType::Normal)},
      {"BarrierBounce", SoundEffectKind::BarrierBounce},
      {"ConsumablePickup", SoundEffectKind::ConsumablePickup},
      {"DefenseDamage", SoundEffectKind::DefenseDamage},
      {"DefenseHeal", SoundEffectKind::DefenseHeal},
      {"EnemyFireBlast", SoundEffectKind::EnemyFireBlast},
      {"MenuInputSuccess", SoundEffectKind::MenuInputSuccess},
      {"MobExplosion", SoundEffectKind::MobExplosion},
      {"MobHit", SoundEffectKind::MobHit},
      {"PlayerExplosion", SoundEffectKind::PlayerExplosion},
      {"PlayerFireBlast", SoundEffectKind::PlayerFireBlast},
      {"PlayerHit", SoundEffectKind::PlayerHit},
      {"BulletDing", SoundEffectKind::BulletDing},
      {"BulletBounce", SoundEffectKind::BulletBounce},
      {"MegaBlastAbility", SoundEffectKind::MegaBlastAbility},
      {"ObjectiveCompleted", SoundEffectKind::ObjectiveCompleted},
      {"ButtonSelect", SoundEffectKind::ButtonSelect},
      {"ButtonRelease", SoundEffectKind::ButtonRelease},
      {"ButtonConfirm", SoundEffectKind::ButtonConfirm},
  };
  // Collects the values read, to catch two names that end up as the same kind. It also puts the
  // type's hash to use.
  std::unordered_set<SoundEffectType> distinct;
  for (const auto& [text, expected] : cases) {
    const auto r = from_str<SoundEffectType>(text);
    ASSERT_TRUE(r) << text << ": " << r.error().message();
    EXPECT_EQ(*r, expected) << text;
    distinct.insert(*r);
  }
  // There are 21 rows, but both spellings of the normal collision give one value: 18 plain kinds
  // and two collisions make 20.
  EXPECT_EQ(distinct.size(), 20u);  // the two collision sounds are different values
}

// Names are case-sensitive, and the error has to say which enum was being read, what was found and
// what would have been accepted.
TEST(SoundEffectTypeText, WrongNamesAndMissingPayloadFail) {
  const auto unknown = from_str<SoundEffectType>("mobHit");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().kind, ErrorKind::UnknownVariant);
  EXPECT_EQ(unknown.error().name, "SoundEffectType");
  EXPECT_EQ(unknown.error().found, "mobHit");
  // One fewer than the number of distinct values, because both collision sounds share the name
  // `Collision`.
  ASSERT_EQ(unknown.error().expected.size(), 19u);
  EXPECT_EQ(unknown.error().expected.front(), "Collision");
  EXPECT_EQ(unknown.error().expected.back(), "ButtonConfirm");

  // `Collision` inside a record field, without its payload.
  const auto bare = from_str<std::vector<SoundEffectType>>("[Collision]");
  ASSERT_FALSE(bare);
  EXPECT_EQ(bare.error().kind, ErrorKind::ExpectedPayload);

  const auto payload = from_str<SoundEffectType>("Collision(Soft)");
  ASSERT_FALSE(payload);
  // The column points at the payload and not at the outer name: `Collision(` takes up ten
  // characters, so `Soft` starts at 11. The enum named is the inner one as well.
  EXPECT_EQ(payload.error().message(),
            "1:11: Unexpected variant named `Soft` in enum `CollisionSoundType`, expected either `Squishy` or "
            "`Normal` instead");
  // An unclosed payload and a second payload value are both errors; neither is cut down to the
  // part that would make sense.
  EXPECT_FALSE(from_str<SoundEffectType>("Collision(Squishy"));
  EXPECT_FALSE(from_str<SoundEffectType>("Collision(Squishy, Normal)"));
}

// The payload type can also be read on its own, with the same spelling rules as inside
// `Collision`.
TEST(CollisionSoundTypeText, BareNamesCaseSensitive) {
  EXPECT_EQ(*from_str<CollisionSoundType>("Squishy"), CollisionSoundType::Squishy);
  EXPECT_EQ(*from_str<CollisionSoundType>("Normal"), CollisionSoundType::Normal);
  const auto e = from_str<CollisionSoundType>("squishy");
  ASSERT_FALSE(e);
  EXPECT_EQ(e.error().name, "CollisionSoundType");
  EXPECT_EQ(e.error().expected, (std::vector<std::string>{"Squishy", "Normal"}));
}

TEST(BGMusicTypeText, OptionalTrackAsInTheLevelData) {
  // An optional track has to be wrapped in Some. A bare `Main` is a valid track name, yet it fails
  // below because an option was expected.
  EXPECT_EQ(*from_str<std::optional<BGMusicType>>("Some(Boss)"), BGMusicType::Boss);
  EXPECT_EQ(*from_str<std::optional<BGMusicType>>("Some(BossTransition)"), BGMusicType::BossTransition);
  EXPECT_EQ(*from_str<std::optional<BGMusicType>>("None"), std::nullopt);
  EXPECT_EQ(from_str<std::optional<BGMusicType>>("Main").error().kind, ErrorKind::ExpectedOption);
  // Read without the option, so the error comes from the track names themselves and lists them in
  // order.
  EXPECT_EQ(from_str<BGMusicType>("Menu").error().expected,
            (std::vector<std::string>{"Game", "Boss", "BossTransition", "Main"}));
}

}  // namespace
