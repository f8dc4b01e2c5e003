/*
 * Checks the game's asset collections: the keys they declare, how loading stops at a missing key,
 * and which handles the lookup methods return. keys_of turns a collection's field table into a
 * list of keys; the table test and the load tests both build on it, so declaration order matters
 * to both. The load tests fill an App's AssetKeys with placeholder entries, remove some and
 * compare the text of the thrown error. The lookup tests need no App: fake_collection gives
 * handles whose path is their own key, so a lookup that returns the wrong field shows up as a
 * wrong string.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/asset_collections/plugin.hpp"
#include "engine/assets/asset_server.hpp"
#include "engine/asset_collections/collection.hpp"
#include "engine/ecs/error.hpp"
#include "src/assets/audio.hpp"
#include "src/assets/consumable.hpp"
#include "src/assets/effect.hpp"
#include "src/assets/item.hpp"
#include "src/assets/mob.hpp"
#include "src/assets/player.hpp"
#include "src/assets/projectile.hpp"
#include "src/assets/ui.hpp"
#include "tests/support/fake_assets.hpp"

using namespace zephyrion::assets;
using namespace zephyrion_interface::spawnable;
using engine::assets::Collection;
using zephyrion::testing::fake_collection;
using zephyrion_interface::character::CharacterType;

namespace {

// The comma fold runs left to right, so the keys come out in the order of Collection<C>::fields.
// For PlayerAssets that is captain, juggernaut, captain_outline, juggernaut_outline.
template <typename C>
std::vector<std::string> keys_of() {
  std::vector<std::string> out;
  std::apply([&](const auto&... f) { (out.emplace_back(f.key), ...); }, Collection<C>::fields);
  return out;
}

// ---------------------------------------------------------------- key tables

TEST(CollectionKeys, CountsOrderAndNamesOfEveryCollection) {
  // first pins the start of a table, count and last pin its end. A key that is added, dropped or
  // moved to either end fails its row, so the row has to change together with the collection.
  struct Case {
    std::string name;
    std::vector<std::string> keys;
    std::size_t count;
    std::vector<std::string> first;  // the first keys, in order
    std::string last;
  };
  // A sheet takes two keys, a lone image or font takes one. ProjectileAssets has 5 sheets and so
  // 10 keys, EffectAssets 11 sheets and 22 keys, MobAssets 45 sheets and 90 keys.
  const Case cases[] = {
      {"PlayerAssets", keys_of<PlayerAssets>(), 4, {"captain", "juggernaut", "captain_outline"}, "juggernaut_outline"},
      {"ProjectileAssets", keys_of<ProjectileAssets>(), 10, {"ally_blast.layout", "ally_blast.image"},
       "enemy_bullet.image"},
      {"MobAssets", keys_of<MobAssets>(), 90, {"tutorial_drone.layout", "tutorial_drone.image", "shelly.layout"},
       "mecha_saucetron.left_claw.image"},
      {"ConsumableAssets", keys_of<ConsumableAssets>(), 10, {"health_wrench.layout", "health_wrench.image", "money3.layout"},
       "gain_projectiles.image"},
      {"ItemAssets", keys_of<ItemAssets>(), 2, {"item_placeholder.layout"}, "item_placeholder.image"},
      {"EffectAssets", keys_of<EffectAssets>(), 22, {"ally_blast_explosion.layout", "ally_blast_explosion.image"},
       "barrier_glow.image"},
      {"UiAssets", keys_of<UiAssets>(), 29, {"font.lunchds", "zephyrion_logo.layout"}, "stat_icon.health"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.keys.size(), c.count) << c.name;
    // The set drops repeats, so its size falls below the list's as soon as two fields share a key.
    EXPECT_EQ(std::set<std::string>(c.keys.begin(), c.keys.end()).size(), c.keys.size()) << c.name << ": a key twice";
    for (std::size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(c.keys.at(i), c.first[i]) << c.name;
    EXPECT_EQ(c.keys.back(), c.last) << c.name;
    // Sheets are "<stem>.layout" directly followed by "<stem>.image".
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      // Image keys are checked from their layout key; keys such as captain or font.lunchds stand
      // alone and need no partner.
      if (!c.keys[i].ends_with(".layout")) continue;
      // This has to be an ASSERT: it leaves the test before the next line reads index i + 1 past
      // the end.
      ASSERT_LT(i + 1, c.keys.size()) << c.name;
      // The 7 is the length of ".layout": ally_blast.layout has 17 characters, the first 10 give
      // ally_blast, and the key after it must be ally_blast.image.
      EXPECT_EQ(c.keys[i + 1], c.keys[i].substr(0, c.keys[i].size() - 7) + ".image") << c.name;
    }
  }
}

// ---------------------------------------------------------------- load step

// Every key gets a layout entry (which starts no load), then `missing` is
// taken out again; returns the load step's stop message.
template <typename C>
std::string load_failure(const std::vector<std::string>& missing) {
  // Each call builds its own App, so keys erased for one case cannot affect the next.
  engine::app::App app;
  app.add_plugins(engine::assets::AssetPlugin{.root = "/nonexistent-asset-root"});
  auto& keys = app.world().resource_mut<engine::assets::AssetKeys>();
  for (const auto& k : keys_of<C>()) {
    // Image and font keys get a layout entry too: the test is about whether a key is found, not
    // about the kind of asset behind it.
    keys.entries.insert_or_assign(k, engine::assets::TextureAtlasLayoutEntry{1, 1, 1, 1});
  }
  // Erasing a key that is not in the map does nothing, so a misspelt name in a case ends in "(no
  // error)" and fails the comparison.
  for (const auto& k : missing) keys.entries.erase(k);
  try {
    engine::assets::load_collection<C>(app.world());
  } catch (const engine::ecs::EcsError& e) {
    return e.what();
  }
  return "(no error)";
}

// The fields are looked up in declaration order, so the order of the missing list must not matter.
// With captain_outline and juggernaut gone, captain (index 0) is found and juggernaut (index 1) is
// not, so the message names juggernaut although captain_outline stands first in the list.
TEST(CollectionLoadStep, StopsAtTheFirstMissingKeyInDeclarationOrder) {
  struct Case {
    std::function<std::string(const std::vector<std::string>&)> load;
    std::vector<std::string> missing;
    std::string key;
  };
  const std::vector<std::string> all_projectile = keys_of<ProjectileAssets>();
  const Case cases[] = {
      {load_failure<PlayerAssets>, {"captain_outline", "juggernaut"}, "juggernaut"},
      {load_failure<PlayerAssets>, {"captain"}, "captain"},
      {load_failure<PlayerAssets>, {"juggernaut_outline"}, "juggernaut_outline"},
      {load_failure<ProjectileAssets>, all_projectile, "ally_blast.layout"},
      {load_failure<ProjectileAssets>, {"enemy_bullet.image"}, "enemy_bullet.image"},
      {load_failure<ConsumableAssets>, {"armor.layout", "money3.image"}, "money3.image"},
      {load_failure<ConsumableAssets>, {"gain_projectiles.image"}, "gain_projectiles.image"},
      {load_failure<MobAssets>, {"pawn.thruster.image"}, "pawn.thruster.image"},
      {load_failure<MobAssets>, {"missile.image", "drone.layout"}, "drone.layout"},
      {load_failure<MobAssets>, {"mecha_saucetron.left_claw.image"}, "mecha_saucetron.left_claw.image"},
      {load_failure<ItemAssets>, {"item_placeholder.image", "item_placeholder.layout"}, "item_placeholder.layout"},
      {load_failure<ItemAssets>, {"item_placeholder.image"}, "item_placeholder.image"},
      {load_failure<EffectAssets>, {"barrier_glow.image"}, "barrier_glow.image"},
      {load_failure<EffectAssets>, {"consumable_despawn.layout", "enemy_blast_explosion.image"},
       "enemy_blast_explosion.image"},
      {load_failure<UiAssets>, {"stat_icon.health", "font.lunchds"}, "font.lunchds"},
      {load_failure<UiAssets>, {"warning_gradient"}, "warning_gradient"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.load(c.missing), "Failed to get asset for key '" + c.key + "'");
  }
  // With every key present nothing stops.
  EXPECT_EQ(load_failure<MobAssets>({}), "(no error)");
}

// ---------------------------------------------------------------- lookups

TEST(PlayerAssetsLookup, ShipAndOutlineImagesPerCharacter) {
  const auto assets = fake_collection<PlayerAssets>();
  EXPECT_EQ(assets.get_asset(CharacterType::Captain).path(), "captain");
  EXPECT_EQ(assets.get_asset(CharacterType::Juggernaut).path(), "juggernaut");
  EXPECT_EQ(assets.get_outline_asset(CharacterType::Captain).path(), "captain_outline");
  EXPECT_EQ(assets.get_outline_asset(CharacterType::Juggernaut).path(), "juggernaut_outline");
  // Handle equality is checked apart from the paths: two characters differ, the same lookup twice
  // agrees, and the result equals the collection's own field.
  EXPECT_NE(assets.get_asset(CharacterType::Captain), assets.get_asset(CharacterType::Juggernaut));
  EXPECT_EQ(assets.get_asset(CharacterType::Captain), assets.get_asset(CharacterType::Captain));
  EXPECT_EQ(assets.get_asset(CharacterType::Captain), assets.captain);
}

// Two projectile kinds times three factions make six cases but only five sheets: the neutral
// bullet has none, and both lookups answer with a null handle instead of failing.
TEST(ProjectileAssetsLookup, OneSheetPerKindAndFaction) {
  const auto assets = fake_collection<ProjectileAssets>();
  struct Case {
    ProjectileType type;
    std::string stem;  // empty: no sheet
  };
  const Case cases[] = {
      {ProjectileType::blast(Faction::Ally), "ally_blast"},   {ProjectileType::blast(Faction::Enemy), "enemy_blast"},
      {ProjectileType::blast(Faction::Neutral), "neutral_blast"}, {ProjectileType::bullet(Faction::Ally), "ally_bullet"},
      {ProjectileType::bullet(Faction::Enemy), "enemy_bullet"},  {ProjectileType::bullet(Faction::Neutral), ""},
  };
  for (const auto& c : cases) {
    const auto layout = assets.get_texture_atlas_layout(c.type);
    const auto image = assets.get_image(c.type);
    if (c.stem.empty()) {
      EXPECT_TRUE(layout.is_null());
      EXPECT_TRUE(image.is_null());
      continue;
    }
    EXPECT_EQ(layout.path(), c.stem + ".layout");
    EXPECT_EQ(image.path(), c.stem + ".image");
    EXPECT_EQ(assets.get_image(c.type), image);
  }
}

// Five kinds times layout and image account for the ten keys of ConsumableAssets, so a new kind
// with its own sheet needs a row here and a higher count in the key table.
TEST(ConsumableAssetsLookup, EveryKindHasItsOwnSheetByName) {
  const auto assets = fake_collection<ConsumableAssets>();
  struct Case {
    ConsumableType type;
    std::string stem;
  };
  const Case cases[] = {
      {ConsumableType::Money1, "money1"},
      {ConsumableType::Money3, "money3"},
      {ConsumableType::HealthWrench, "health_wrench"},
      {ConsumableType::Armor, "armor"},
      {ConsumableType::GainProjectiles, "gain_projectiles"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(assets.get_texture_atlas_layout(c.type).path(), c.stem + ".layout");
    EXPECT_EQ(assets.get_image(c.type).path(), c.stem + ".image");
    EXPECT_EQ(assets.get_image(c.type), assets.get_image(c.type));
  }
  EXPECT_EQ(assets.get_image(ConsumableType::Money1), assets.money1_image);
}

TEST(EffectAssetsLookup, EverySpriteKindHasItsOwnPair) {
  const auto assets = fake_collection<EffectAssets>();
  using V = EffectType::Variant;
  struct Case {
    V variant;
    std::string stem;
  };
  const Case cases[] = {
      {V::AllyBlastExplosion, "ally_blast_explosion"}, {V::AllyBlastDespawn, "ally_blast_despawn"},
      {V::MobExplosion, "mob_explosion"},             {V::ConsumableDespawn, "consumable_despawn"},
      {V::EnemyBlastExplosion, "enemy_blast_explosion"}, {V::EnemyBlastDespawn, "enemy_blast_despawn"},
      {V::EnemyBulletExplosion, "enemy_bullet_explosion"}, {V::BarrierGlow, "barrier_glow"},
      {V::AllyBulletDespawn, "ally_bullet_despawn"},   {V::EnemyBulletDespawn, "enemy_bullet_despawn"},
      {V::AllyBulletExplosion, "ally_bullet_explosion"},
  };
  // Eleven rows with eleven distinct stems show that no pair serves two kinds. Together they cover
  // the 22 keys of EffectAssets.
  std::set<std::string> seen;
  for (const auto& c : cases) {
    EXPECT_EQ(assets.get_texture_atlas_layout(EffectType(c.variant)).path(), c.stem + ".layout");
    EXPECT_EQ(assets.get_image(EffectType(c.variant)).path(), c.stem + ".image");
    seen.insert(c.stem);
  }
  EXPECT_EQ(seen.size(), 11u);
  // A text effect has no sprite sheet, so both lookups must give null handles rather than one of
  // the eleven pairs.
  const auto text = EffectType::text_effect(TextEffectType::damage_dealt());
  EXPECT_TRUE(assets.get_texture_atlas_layout(text).is_null());
  EXPECT_TRUE(assets.get_image(text).is_null());
}

// Kinds may share a sheet: left and right variants map to one body, and the three haulers all use
// hauler.front. For mobs built from parts the body is the head or front; the other parts come from
// get_mob_segment_sheet.
TEST(MobAssetsLookup, BodyAndThrusterSheetsOfEveryMobKind) {
  const auto assets = fake_collection<MobAssets>();
  struct Case {
    MobType type;
    std::string body;
    std::string thruster;  // empty: none
  };
  const Case cases[] = {
      {EnemyMobType::Pawn, "pawn", "pawn.thruster"},
      {EnemyMobType::Drone, "drone", "drone.thruster"},
      {EnemyMobType::StraferRight, "strafer", "strafer.thruster"},
      {EnemyMobType::StraferLeft, "strafer", "strafer.thruster"},
      {EnemyMobType::MissileLauncher, "missile_launcher", "missile_launcher.thruster"},
      {EnemyMobType::Missile, "missile", "missile.thruster"},
      {EnemyMobType::CrustlingRight, "crustling.head", ""},
      {EnemyMobType::CrustlingLeft, "crustling.head", ""},
      {EnemyMobType::Ferritharax, "repeater.head", ""},
      {EnemyMobType::MechaFerritharax, "mecha_ferritharax.head", ""},
      {EnemyMobType::MechaSaucetron, "mecha_saucetron.head", ""},
      {EnemyMobType::Shelly, "shelly", ""},
      {AllyMobType::Hauler2, "hauler.front", "hauler.thruster"},
      {AllyMobType::Hauler3, "hauler.front", "hauler.thruster"},
      {AllyMobType::TutorialHauler2, "hauler.front", "hauler.thruster"},
      {NeutralMobType::MoneyAsteroid, "money_asteroid", ""},
      {NeutralMobType::TutorialDrone, "tutorial_drone", ""},
  };
  for (const auto& c : cases) {
    const std::string what = data_text(c.type);
    const SpriteSheet body = assets.get_mob_sheet(c.type);
    EXPECT_EQ(body.layout.path(), c.body + ".layout") << what;
    EXPECT_EQ(body.image.path(), c.body + ".image") << what;
    EXPECT_EQ(assets.get_mob_sheet(c.type), body) << what;
    const auto thruster = assets.get_thruster_sheet(c.type);
    if (c.thruster.empty()) {
      EXPECT_FALSE(thruster.has_value()) << what;
    } else {
      ASSERT_TRUE(thruster.has_value()) << what;
      EXPECT_EQ(thruster->layout.path(), c.thruster + ".layout") << what;
      EXPECT_EQ(thruster->image.path(), c.thruster + ".image") << what;
    }
  }
}

// Six rows written out and three bosses of seven parts make 6 + 3 * 7 = 27 cases. HaulerBack and
// TutorialHaulerBack share a sheet, so they reach 26 sheets; with the 13 bodies and 6 thrusters of
// the test above that makes the 45 sheets of MobAssets.
TEST(MobAssetsLookup, SheetOfEverySegmentKind) {
  const auto assets = fake_collection<MobAssets>();
  using E = EnemyMobSegmentType;
  using N = NeutralMobSegmentType;
  struct Case {
    MobSegmentType type;
    std::string stem;
  };
  std::vector<Case> cases = {
      {N::HaulerBack, "hauler.back"},
      {N::HaulerMiddle, "hauler.middle"},
      {N::TutorialHaulerBack, "hauler.back"},
      {E::CrustlingTentacle1, "crustling.tentacle1"},
      {E::CrustlingTentacle2, "crustling.tentacle2"},
      {E::CrustlingTentacle3, "crustling.tentacle3"},
  };
  // The three seven-part bosses: Ferritharax parts use the "repeater." rows.
  const std::pair<std::string, E> bosses[] = {
      {"repeater", E::FerritharaxBody}, {"mecha_ferritharax", E::MechaFerritharaxBody},
      {"mecha_saucetron", E::MechaSaucetronBody}};
  // The order must match that of the enumerators that follow each boss's body value, as the index
  // is added to that value.
  const char* parts[] = {"body", "right_shoulder", "left_shoulder", "right_arm", "left_arm", "right_claw", "left_claw"};
  for (const auto& [family, first] : bosses) {
    for (int i = 0; i < 7; ++i) {
      // For mecha_saucetron and i = 5 this is the fifth value after MechaSaucetronBody, paired
      // with mecha_saucetron.right_claw. The seven values of a boss must therefore be consecutive;
      // one inserted in between would shift the pairs after it.
      cases.push_back({static_cast<E>(static_cast<int>(first) + i), family + "." + parts[i]});
    }
  }
  ASSERT_EQ(cases.size(), 27u);
  for (const auto& c : cases) {
    const std::string what = data_text(c.type);
    const SpriteSheet sheet = assets.get_mob_segment_sheet(c.type);
    EXPECT_EQ(sheet.layout.path(), c.stem + ".layout") << what;
    EXPECT_EQ(sheet.image.path(), c.stem + ".image") << what;
  }
}

}  // namespace
