/*
 * Runs a loading state against files in a temporary asset root, up to the next state or to its
 * failure. write_pack lays out the files, a test may then damage or replace one of them, and only
 * after that does loading_app build an app with the manifests and the two collections. The tests
 * step that app with frame and read the result from the world: the current Screen, the collection
 * resources, the captured log and the requested exit code. Their loops have a frame limit, so a
 * load that gets stuck fails a check instead of hanging the run.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/asset_collections/loading_state.hpp"
#include "engine/ecs/error.hpp"
#include "tests/engine/asset_collections/test_support.hpp"

using namespace engine::assets;
using engine::audio::AudioSource;
using asset_test::ShipAssets;
using asset_test::SoundAssets;
using asset_test::TempRoot;

namespace {

enum class Screen : std::uint8_t { Loading, Menu };

// Both flags start false and are overwritten only by the OnEnter(Menu) system, so they stay false
// for an app that never leaves Loading.
struct SeenOnEnter {
  bool ship = false;
  bool sound = false;
};

// The layout's 4 columns of 16 and 2 rows of 8 cover exactly the 64 x 16 ship.png that write_pack
// draws. The logo is a plain File entry although its field in ShipAssets is an image handle.
constexpr const char* kShipManifest = R"(({
    "ship.layout": TextureAtlasLayout(tile_size_x: 16, tile_size_y: 8, columns: 4, rows: 2),
    "ship.image": Image(path: "ship.png"),
    "logo": File(path: "logo.png"),
}))";
constexpr const char* kSoundManifest = R"(({"sounds.beep": File(path: "beep.wav")}))";

void write_pack(const TempRoot& root) {
  root.write("ships.assets.ron", kShipManifest);
  root.write("sounds.assets.ron", kSoundManifest);
  root.png("ship.png", 64, 16);
  root.png("logo.png", 8, 8);
  root.wav("beep.wav");
}

// The order of the manifests is kept when they are handed to the builder, and it matters: for a
// key defined twice the later one counts.
engine::app::App loading_app(const TempRoot& root, std::vector<std::string> manifests) {
  auto app = asset_test::asset_app(root);
  app.init_state(Screen::Loading);
  app.insert_resource(SeenOnEnter{});
  // Looks at the world at the moment Menu is entered; a check after update() could not tell
  // whether the collections were there before the OnEnter systems ran.
  app.add_systems(engine::ecs::OnEnter(Screen::Menu), [](engine::ecs::World& w) {
    w.resource_mut<SeenOnEnter>() = {w.has_resource<ShipAssets>(), w.has_resource<SoundAssets>()};
  });
  LoadingStateBuilder<Screen> builder(Screen::Loading, Screen::Menu, "Loading");
  for (auto& m : manifests) builder.manifest(std::move(m));
  builder.collection<ShipAssets>().collection<SoundAssets>().build(app);
  return app;
}

Screen screen(engine::app::App& app) { return app.world().resource<engine::ecs::State<Screen>>().get(); }

// Waiting before the update means that loads started in earlier frames are finished when it runs,
// so the number of frames a test counts does not depend on the speed of the disk or the worker.
void frame(engine::app::App& app) {
  app.world().resource_mut<AssetServer>().wait_idle();
  app.update();
}

TEST(LoadingState, ReachesTheNextStateOneFrameAfterTheLastCollection) {
  TempRoot root;
  write_pack(root);
  auto app = loading_app(root, {"ships.assets.ron", "sounds.assets.ron"});
  zephyrion::testing::CapturedLog log;

  std::optional<int> all_created, entered;
  for (int i = 0; i < 50 && !entered; ++i) {
    frame(app);
    const bool created = app.world().has_resource<ShipAssets>() && app.world().has_resource<SoundAssets>();
    // Keeps only the first frame in which both collections exist. The state must still be Loading
    // then: if that frame is 3, Menu may show up at 4 and no sooner.
    if (created && !all_created) {
      all_created = i;
      EXPECT_EQ(screen(app), Screen::Loading);
    }
    if (screen(app) == Screen::Menu) entered = i;
  }
  ASSERT_TRUE(all_created && entered);
  EXPECT_EQ(*entered, *all_created + 1);
  EXPECT_TRUE(app.world().resource<SeenOnEnter>().ship);
  EXPECT_TRUE(app.world().resource<SeenOnEnter>().sound);
  EXPECT_FALSE(app.exit_requested().has_value());
  EXPECT_NE(log.text().find("Loading state 'Loading' is done"), std::string::npos) << log.text();

  const auto& sound = app.world().resource<SoundAssets>();
  const auto* source = app.world().resource<Assets<AudioSource>>().get(sound.beep);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->clip->status(), engine::audio::ClipStatus::Ready);

  // Later frames change nothing.
  const auto logo = app.world().resource<ShipAssets>().logo;
  for (int i = 0; i < 3; ++i) frame(app);
  EXPECT_EQ(app.world().resource<ShipAssets>().logo, logo);
  EXPECT_EQ(screen(app), Screen::Menu);
}

// The two definitions of "logo" also differ in kind, File in the ships manifest and Image in the
// override, so the whole entry has to be replaced and not just its path.
TEST(LoadingState, LaterManifestWinsAKeyDefinedTwice) {
  struct Case {
    std::vector<std::string> manifests;
    const char* logo;
  };
  const Case cases[] = {
      {{"override.assets.ron", "ships.assets.ron", "sounds.assets.ron"}, "logo.png"},
      {{"ships.assets.ron", "sounds.assets.ron", "override.assets.ron"}, "other_logo.png"},
  };
  for (const auto& c : cases) {
    TempRoot root;
    write_pack(root);
    root.png("other_logo.png", 8, 8);
    root.write("override.assets.ron", R"(({"logo": Image(path: "other_logo.png")}))");
    auto app = loading_app(root, c.manifests);
    for (int i = 0; i < 50 && screen(app) != Screen::Menu; ++i) frame(app);
    ASSERT_EQ(screen(app), Screen::Menu) << c.logo;
    EXPECT_EQ(app.world().resource<ShipAssets>().logo.path(), c.logo);
  }
}

// A file that fails to load asks the app to exit and leaves the state at Loading; nothing is
// thrown out of update(), unlike a key that is not found.
TEST(LoadingState, FileThatCannotBeLoadedEndsTheAppWithCode1) {
  struct Case {
    const char* what;
    void (*damage)(const TempRoot&);
    const char* collection;
    const char* file;
    // An empty part is found at any position, so the corrupt sound is checked only up to "failed
    // to load: ".
    const char* reason_part;
  };
  const Case cases[] = {
      {"missing image", [](const TempRoot& r) { std::filesystem::remove(r.path() / "logo.png"); }, "ShipAssets",
       "logo.png", "not found"},
      {"corrupt image", [](const TempRoot& r) { r.write("ship.png", "garbage"); }, "ShipAssets", "ship.png",
       "ship.png"},
      {"corrupt sound", [](const TempRoot& r) { r.write("beep.wav", "RIFF...."); }, "SoundAssets", "beep.wav", ""},
  };
  for (const auto& c : cases) {
    TempRoot root;
    write_pack(root);
    c.damage(root);
    auto app = loading_app(root, {"ships.assets.ron", "sounds.assets.ron"});
    zephyrion::testing::CapturedLog log;
    for (int i = 0; i < 20 && !app.exit_requested(); ++i) frame(app);
    EXPECT_EQ(app.exit_requested(), 1) << c.what;
    EXPECT_EQ(screen(app), Screen::Loading) << c.what;
    // One collection may well exist, since the damage hits only a file of the other; both together
    // would mean that the failure was overlooked.
    EXPECT_FALSE(app.world().has_resource<ShipAssets>() && app.world().has_resource<SoundAssets>()) << c.what;
    const std::string expected = std::string("Could not load the asset collection ") + c.collection + ": '" + c.file +
                                 "' failed to load: ";
    const auto at = log.text().find(expected);
    ASSERT_NE(at, std::string::npos) << c.what << "\n" << log.text();
    // Searching from `at` ties the reason to this message; an earlier log line with the same words
    // does not count.
    EXPECT_NE(log.text().find(c.reason_part, at), std::string::npos) << c.what << "\n" << log.text();
  }
}

TEST(LoadingState, KeyOfAMissingOrUnreadableManifestStopsTheProgram) {
  struct Case {
    const char* what;
    std::vector<std::string> manifests;
    // Written over the first manifest's name unless null. The second case thereby puts a good
    // manifest under a name without ".assets.ron", the third replaces the good one with text that
    // breaks off.
    const char* first_text;
  };
  const Case cases[] = {
      {"manifest file missing", {"nowhere.assets.ron", "sounds.assets.ron"}, nullptr},
      {"manifest without the ending", {"ships.ron", "sounds.assets.ron"}, kShipManifest},
      {"manifest that does not parse", {"ships.assets.ron", "sounds.assets.ron"}, "({\"ship.layout\": "},
  };
  for (const auto& c : cases) {
    TempRoot root;
    write_pack(root);
    if (c.first_text != nullptr) root.write(c.manifests[0], c.first_text);
    auto app = loading_app(root, c.manifests);
    // Stays empty if nothing is thrown, which fails the comparison below as well.
    std::string message;
    try {
      for (int i = 0; i < 20; ++i) frame(app);
    } catch (const engine::ecs::EcsError& e) {
      message = e.what();
    }
    EXPECT_EQ(message, "Failed to get asset for key 'ship.layout'") << c.what;
    EXPECT_EQ(screen(app), Screen::Loading) << c.what;
    // Lets loads still under way end before the app and then the directory are destroyed.
    app.world().resource_mut<AssetServer>().wait_idle();
  }
}

// The grid must be turned down by its size and not by a failed allocation, hence the two searches
// at the end for the texts such an exception would leave in the log.
TEST(LoadingState, AnAbsurdFrameGridIsLoggedByItsManifestAndKey) {
  TempRoot root;
  write_pack(root);
  root.write("ships.assets.ron", R"(({
    "ship.layout": TextureAtlasLayout(tile_size_x: 1, tile_size_y: 1, columns: 4294967295, rows: 4294967295),
    "ship.image": Image(path: "ship.png"),
    "logo": File(path: "logo.png"),
  }))");
  auto app = loading_app(root, {"ships.assets.ron", "sounds.assets.ron"});
  zephyrion::testing::CapturedLog log;
  try {
    for (int i = 0; i < 20; ++i) frame(app);
  } catch (const engine::ecs::EcsError&) {
    // the collection's key then cannot be found: the case above
  }
  app.world().resource_mut<AssetServer>().wait_idle();
  const std::string text = log.text();
  const auto at = text.find("ships.assets.ron");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_NE(text.find("`ship.layout`", at), std::string::npos) << text;
  EXPECT_EQ(text.find("bad_alloc"), std::string::npos) << text;
  EXPECT_EQ(text.find("vector::reserve"), std::string::npos) << text;
}

}  // namespace
