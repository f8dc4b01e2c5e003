// GameAudioAssets: its keys, the two lookups and the random button takes.
#include "src/assets/audio.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/asset_collections/plugin.hpp"
#include "engine/assets/asset_server.hpp"
#include "engine/assets/assets.hpp"
#include "engine/ecs/error.hpp"
#include "engine/random/random.hpp"
#include "tests/support/wav.hpp"

namespace zephyrion::assets {
namespace {

namespace ia = zephyrion_interface::audio;
using K = ia::SoundEffectKind;
using engine::audio::AudioSource;
using engine::assets::Collection;

// The order matters: it is the expected declaration order of the collection's fields, and it
// decides which missing key is reported first. The seven characters of "sounds." are cut off when
// file names are made.
const std::array<std::string, 30> kKeys = {
    "sounds.main_music",        "sounds.game_music",       "sounds.boss_music",        "sounds.boss_trans_music",
    "sounds.barrier_bounce",    "sounds.collision",        "sounds.squishy_collision", "sounds.consumable_pickup",
    "sounds.defense_damage",    "sounds.defense_heal",     "sounds.enemy_fire_blast",  "sounds.menu_input_success",
    "sounds.mob_explosion",     "sounds.mob_hit",          "sounds.player_explosion",  "sounds.player_fire_blast",
    "sounds.player_hit",        "sounds.bullet_ding",      "sounds.bullet_bounce",     "sounds.megablast_ability",
    "sounds.objective_completed", "sounds.button_select_1", "sounds.button_select_2",  "sounds.button_select_3",
    "sounds.button_select_4",   "sounds.button_select_5",  "sounds.button_release_1",  "sounds.button_release_2",
    "sounds.button_release_3",  "sounds.button_confirm",
};

// Expands the collection's field tuple with a fold expression, so the keys come out in the order
// in which the fields are declared.
std::vector<std::string> collection_keys() {
  std::vector<std::string> keys;
  std::apply([&](const auto&... f) { (keys.emplace_back(f.key), ...); }, Collection<GameAudioAssets>::fields);
  return keys;
}

// Every field gets its own handle whose path is the field's key, so a lookup
// shows which key's sound it gave.
GameAudioAssets assets_named_by_key() {
  GameAudioAssets out;
  // f.member is a pointer to member, so each handle is written through the same binding that the
  // loader's field table describes.
  std::apply([&](const auto&... f) { ((out.*(f.member) = engine::assets::make_handle<AudioSource>(std::string(f.key))), ...); },
             Collection<GameAudioAssets>::fields);
  return out;
}

TEST(GameAudioAssetsCollection, ThirtyKeysInDeclaredOrderEachBoundToItsOwnField) {
  EXPECT_EQ(Collection<GameAudioAssets>::name, "GameAudioAssets");
  EXPECT_EQ(collection_keys(), std::vector<std::string>(kKeys.begin(), kKeys.end()));
  const GameAudioAssets assets = assets_named_by_key();
  // If two keys were bound to one field, the later handle would replace the earlier one, that
  // field would give the same id twice and the set would hold fewer than 30.
  std::set<engine::assets::AssetId> ids;
  std::apply([&](const auto&... f) { (ids.insert((assets.*(f.member)).id()), ...); },
             Collection<GameAudioAssets>::fields);
  EXPECT_EQ(ids.size(), 30u) << "no two keys write the same field";
}

TEST(GameAudioAssetsCollection, LoadStopsAtTheEarliestMissingKeyInTableOrder) {
  struct Case {
    std::set<std::string> missing;
    std::string message;
  };
  // In the second case three keys are missing. boss_trans_music stands fourth in the table, ahead
  // of button_release_2 and button_confirm, so it alone is named.
  const Case cases[] = {
      {{"sounds.button_confirm"}, "Failed to get asset for key 'sounds.button_confirm'"},
      {{"sounds.button_release_2", "sounds.boss_trans_music", "sounds.button_confirm"},
       "Failed to get asset for key 'sounds.boss_trans_music'"},
      {{"sounds.main_music"}, "Failed to get asset for key 'sounds.main_music'"},
  };
  for (const auto& c : cases) {
    // A new app for each case, so keys registered for one case cannot hide a missing key in the
    // next.
    engine::app::App app;
    // The files do not exist: the load step only starts loads, it does not wait for them.
    app.add_plugins(engine::assets::AssetPlugin{.root = "/nonexistent-zephyrion-test-root"});
    auto& keys = app.world().resource_mut<engine::assets::AssetKeys>();
    for (const auto& key : kKeys) {
      // All keys may share one file name, because this step only looks at whether a key has an
      // entry.
      if (!c.missing.contains(key)) keys.entries.insert_or_assign(key, engine::assets::FileEntry{"sounds/x.wav"});
    }
    try {
      engine::assets::load_collection<GameAudioAssets>(app.world());
      // Without this line a load that wrongly succeeds would let the test pass.
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const engine::ecs::EcsError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // Keys ahead of the missing one may have started loads before the exception. Waiting lets them
    // finish before the app is destroyed.
    app.world().resource_mut<engine::assets::AssetServer>().wait_idle();
  }
}

// A temporary asset root with a tiny sound file per key ("sounds/<name>.wav",
// 16-bit stereo PCM at 48 kHz) and a 1x1 bitmap, written by the test itself.
class SoundFilesRoot {
 public:
  // The object's address in the directory name keeps two roots that are alive in the same process
  // apart.
  SoundFilesRoot()
      : root_(std::filesystem::temp_directory_path() /
              ("zephyrion_audio_assets_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               std::to_string(reinterpret_cast<std::uintptr_t>(this)))) {
    std::filesystem::create_directories(root_ / "sounds");
    for (const auto& key : kKeys) zephyrion::testing::write_wav(root_ / file_of(key), {.channels = 2, .frames = 16});
    // A valid file of the wrong kind, used by the case in which a sound key points to a picture.
    write_bmp(root_ / "sounds" / "picture.bmp");
  }
  ~SoundFilesRoot() {
    // With an error code remove_all does not throw on a file system error. An exception leaving a
    // destructor would end the whole test program.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  const std::filesystem::path& path() const { return root_; }
  // Cuts the "sounds." prefix: "sounds.main_music" becomes "sounds/main_music.wav".
  static std::string file_of(const std::string& key) { return "sounds/" + key.substr(7) + ".wav"; }

 private:
  // Writes the low byte first, as the bitmap format wants: 58 in 4 bytes becomes 3A 00 00 00.
  static void put(std::ofstream& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
  }
  static void write_bmp(const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary);
    out << "BM";
    // Total file size: 14 bytes of file header, 40 of info header and 4 of pixel data.
    put(out, 58, 4);
    put(out, 0, 4);
    // Offset of the pixel data, which is the two headers together: 14 + 40 = 54. Adding a header
    // field would change this and the file size.
    put(out, 54, 4);
    put(out, 40, 4);  // BITMAPINFOHEADER
    put(out, 1, 4);   // width
    put(out, 1, 4);   // height
    put(out, 1, 2);   // planes
    put(out, 24, 2);  // bits
    put(out, 0, 4);   // no compression
    put(out, 4, 4);   // image bytes
    for (int i = 0; i < 4; ++i) put(out, 0, 4);
    // Written low byte first, this gives 00 FF 00 00: blue, green, red and one byte of padding,
    // since bitmap rows are filled up to a multiple of 4.
    put(out, 0x00ff00, 4);  // one green pixel, padded to 4 bytes
  }

  std::filesystem::path root_;
};

// An app whose manifest maps each key to its file under the given root. The root must outlive the
// loads, because its destructor deletes the files.
struct LoadedApp {
  engine::app::App app;
  // An override replaces the entry of its key; all other keys keep their normal sound file.
  explicit LoadedApp(const SoundFilesRoot& root, const std::map<std::string, engine::assets::ManifestEntry>& overrides = {}) {
    app.add_plugins(engine::assets::AssetPlugin{.root = root.path().string()});
    auto& keys = app.world().resource_mut<engine::assets::AssetKeys>();
    for (const auto& key : kKeys) {
      auto it = overrides.find(key);
      // Both branches of the conditional need one type, so the plain file entry is wrapped in a
      // ManifestEntry.
      keys.entries.insert_or_assign(key, it != overrides.end() ? it->second
                                                               : engine::assets::ManifestEntry(engine::assets::FileEntry{
                                                                     SoundFilesRoot::file_of(key)}));
    }
  }
  // The load step, then (once everything has loaded) the create step.
  GameAudioAssets load_and_create() {
    auto& world = app.world();
    engine::assets::load_collection<GameAudioAssets>(world);
    auto& server = world.resource_mut<engine::assets::AssetServer>();
    // The order counts: wait until the loads are done, then hand the results to the world, and
    // only then create the collection, which looks at what was loaded.
    server.wait_idle();
    server.apply_finished(world);
    return engine::assets::create_collection<GameAudioAssets>(world);
  }
};

TEST(GameAudioAssetsCollection, BuiltFromSoundFilesEveryFieldHoldsItsKeysLoadedClip) {
  const SoundFilesRoot root;
  LoadedApp loaded(root);
  const GameAudioAssets assets = loaded.load_and_create();
  const auto& sources = loaded.app.world().resource<engine::assets::Assets<AudioSource>>();
  // Walks along kKeys in step with the fields. This works because the declared order equals the
  // table's order, which an earlier test checks.
  std::size_t i = 0;
  std::apply(
      [&](const auto&... f) {
        (
            [&] {
              const auto& handle = assets.*(f.member);
              EXPECT_EQ(handle.path(), SoundFilesRoot::file_of(kKeys[i])) << kKeys[i];
              const AudioSource* source = sources.get(handle);
              // A failed ASSERT leaves only this inner lambda, so the fold goes on with the next
              // field while i stays behind. The count after the loop then fails as well.
              ASSERT_NE(source, nullptr) << kKeys[i];
              EXPECT_EQ(source->clip->status(), engine::audio::ClipStatus::Ready) << kKeys[i];
              ++i;
            }(),
            ...);
      },
      Collection<GameAudioAssets>::fields);
  EXPECT_EQ(i, 30u);
}

TEST(GameAudioAssetsCollection, EntriesThatAreNotOneSoundStopTheCreateStep) {
  struct Case {
    std::string key;
    engine::assets::ManifestEntry entry;
    std::string message_start;
  };
  // Only the start of each message is compared. The first case gives one key two files where a
  // single handle is expected; the second gives one file that loads as something other than sound.
  const Case cases[] = {
      {"sounds.main_music", engine::assets::FilesEntry{{"sounds/game_music.wav", "sounds/boss_music.wav"}},
       "The dynamic asset 'sounds.main_music' cannot be created. The asset collection GameAudioAssets expected it "
       "to resolve to `Single(handle)`, but "},
      {"sounds.button_confirm", engine::assets::FileEntry{"sounds/picture.bmp"},
       "The asset 'sounds.button_confirm' of the asset collection GameAudioAssets should be of kind AudioSource"},
  };
  // Shared by all cases, and declared outside the loop so the files are still there until the last
  // app is gone.
  const SoundFilesRoot root;
  for (const auto& c : cases) {
    LoadedApp loaded(root, {{c.key, c.entry}});
    try {
      loaded.load_and_create();
      ADD_FAILURE() << "no error for " << c.key;
    } catch (const engine::ecs::EcsError& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with(c.message_start)) << e.what();
    }
  }
}

TEST(GameAudioAssetsLookups, MusicTable) {
  // Each handle's path is its own key here, so lookups can be checked without loading sound files.
  const GameAudioAssets assets = assets_named_by_key();
  const std::map<ia::BGMusicType, std::string> table = {
      {ia::BGMusicType::Game, "sounds.game_music"},
      {ia::BGMusicType::Boss, "sounds.boss_music"},
      {ia::BGMusicType::BossTransition, "sounds.boss_trans_music"},
      {ia::BGMusicType::Main, "sounds.main_music"},
  };
  for (const auto& [type, key] : table) EXPECT_EQ(assets.get_bg_music_asset(type).path(), key) << key;
  // A value outside the enum must give a null handle, not one of the known tracks.
  EXPECT_TRUE(assets.get_bg_music_asset(static_cast<ia::BGMusicType>(42)).is_null());
}

TEST(GameAudioAssetsLookups, FixedSoundEffectTableGivesOneDistinctSoundPerKind) {
  const GameAudioAssets assets = assets_named_by_key();
  const std::vector<std::pair<ia::SoundEffectType, std::string>> table = {
      {ia::SoundEffectType::collision_sound(ia::CollisionSoundType::Squishy), "sounds.squishy_collision"},
      {ia::SoundEffectType::collision_sound(ia::CollisionSoundType::Normal), "sounds.collision"},
      {K::BarrierBounce, "sounds.barrier_bounce"},
      {K::ConsumablePickup, "sounds.consumable_pickup"},
      {K::DefenseDamage, "sounds.defense_damage"},
      {K::DefenseHeal, "sounds.defense_heal"},
      {K::EnemyFireBlast, "sounds.enemy_fire_blast"},
      {K::MenuInputSuccess, "sounds.menu_input_success"},
      {K::MobExplosion, "sounds.mob_explosion"},
      {K::MobHit, "sounds.mob_hit"},
      {K::PlayerExplosion, "sounds.player_explosion"},
      {K::PlayerFireBlast, "sounds.player_fire_blast"},
      {K::PlayerHit, "sounds.player_hit"},
      {K::BulletDing, "sounds.bullet_ding"},
      {K::BulletBounce, "sounds.bullet_bounce"},
      {K::MegaBlastAbility, "sounds.megablast_ability"},
      {K::ObjectiveCompleted, "sounds.objective_completed"},
      {K::ButtonConfirm, "sounds.button_confirm"},
  };
  std::set<std::string> seen;
  for (const auto& [type, key] : table) {
    // Asking three times guards against a fixed kind being served by a random pick.
    for (int call = 0; call < 3; ++call) {
      EXPECT_EQ(assets.get_sound_effect(type).path(), key) << key << " call " << call;
    }
    seen.insert(key);
  }
  // Each row was matched to its key above, so distinct keys in the table mean distinct sounds.
  EXPECT_EQ(seen.size(), table.size()) << "no two fixed kinds share a sound";
  EXPECT_TRUE(assets.get_sound_effect(static_cast<K>(99)).is_null());
}

TEST(GameAudioAssetsLookups, ButtonTakesAreUniformDrawsWithinTheirSets) {
  const GameAudioAssets assets = assets_named_by_key();
  struct Case {
    K kind;
    std::vector<std::string> takes;
  };
  const Case cases[] = {
      {K::ButtonSelect,
       {"sounds.button_select_1", "sounds.button_select_2", "sounds.button_select_3", "sounds.button_select_4",
        "sounds.button_select_5"}},
      {K::ButtonRelease, {"sounds.button_release_1", "sounds.button_release_2", "sounds.button_release_3"}},
  };
  constexpr int kDraws = 6000;
  for (const auto& c : cases) {
    // A fixed seed makes the lookups draw the same sequence in each run, so the tolerances below
    // cannot fail by chance now and then.
    engine::random::seed_thread_rng(20261217);
    std::map<std::string, int> counts;
    int repeats = 0;
    std::string last;
    for (int i = 0; i < kDraws; ++i) {
      const std::string key = assets.get_sound_effect(c.kind).path();
      ++counts[key];
      // With independent draws, five takes repeat about 1200 times in 6000 and three takes about
      // 2000 times. A picker that avoided the previous take would score 0, and one that cycled in
      // order would too, though both would pass the even count below.
      if (key == last) ++repeats;
      last = key;
    }
    // Together with the check that each listed take occurs, an equal count rules out sounds from
    // outside the set.
    ASSERT_EQ(counts.size(), c.takes.size());
    const double expected = static_cast<double>(kDraws) / static_cast<double>(c.takes.size());
    for (const auto& take : c.takes) {
      ASSERT_TRUE(counts.contains(take)) << take;
      // The margin is a tenth of the expected share: 1200 plus or minus 120 for the five select
      // takes, 2000 plus or minus 200 for the three release takes.
      EXPECT_NEAR(counts[take], expected, expected * 0.1) << take;
    }
    // Independent draws: the same take comes twice in a row about 1/n of the time.
    EXPECT_NEAR(repeats, expected, expected * 0.15);
  }
}

}  // namespace
}  // namespace zephyrion::assets
