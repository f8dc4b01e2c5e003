// The asset-loading state with the generated asset pack (built by the target
// `assets` into <source>/assets). Without the pack these tests are skipped.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/app/app.hpp"
#include "engine/asset_collections/plugin.hpp"
#include "engine/assets/asset_server.hpp"
#include "engine/ecs/error.hpp"
#include "src/assets/audio.hpp"
#include "src/assets/consumable.hpp"
#include "src/assets/effect.hpp"
#include "src/assets/item.hpp"
#include "src/assets/mob.hpp"
#include "src/assets/player.hpp"
#include "src/assets/projectile.hpp"
#include "src/assets/ui.hpp"
#include "src/states/loading.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace fs = std::filesystem;
using namespace zephyrion::assets;
using engine::assets::Collection;
using zephyrion_interface::states::AppStates;

namespace {

// A directory counts as the pack only if all eight of these files are in it, so a half-built pack
// skips the tests instead of failing them.
const char* const kManifests[] = {
    "player_assets.assets.ron",     "projectile_assets.assets.ron", "mob_assets.assets.ron",
    "consumable_assets.assets.ron", "item_assets.assets.ron",       "effect_assets.assets.ron",
    "game_audio_assets.assets.ron", "ui_assets.assets.ron",
};

// The generated pack, or nothing when it has not been built.
std::optional<fs::path> generated_pack() {
  // getenv gives null when the variable is unset, which must be caught before a path is made from
  // it.
  const char* source = std::getenv("ZEPHYRION_SOURCE_DIR");
  if (source == nullptr) return std::nullopt;
  fs::path pack = fs::path(source) / "assets";
  for (const char* m : kManifests) {
    if (!fs::exists(pack / m)) return std::nullopt;
  }
  return pack;
}

// This has to be a macro: GTEST_SKIP returns from the function it is written in, so it must expand
// inside the test body. It also declares the variable named by its argument, an optional path that
// the test may dereference from then on.
#define REQUIRE_PACK(pack)                                                                                     \
  const auto pack = generated_pack();                                                                          \
  if (!pack) GTEST_SKIP() << "the generated asset pack is missing ($ZEPHYRION_SOURCE_DIR/assets): build the " \
                             "target 'assets' first"

// Stays at its defaults until the OnEnter system of loading_app writes it, so a false entered
// after a run proves that the main menu was never reached.
struct FirstMenuFrame {
  bool entered = false;
  int collections_present = 0;
};

// Sets count to the number of collections present whatever the result, and returns true only when
// none is missing.
bool has(engine::ecs::World& w, int& count) {
  const bool all[] = {w.has_resource<PlayerAssets>(),     w.has_resource<ProjectileAssets>(),
                      w.has_resource<MobAssets>(),        w.has_resource<ItemAssets>(),
                      w.has_resource<ConsumableAssets>(), w.has_resource<EffectAssets>(),
                      w.has_resource<GameAudioAssets>(),  w.has_resource<UiAssets>()};
  count = 0;
  for (bool b : all) count += b;
  // The 8 must equal the length of the array above. A further collection needs a new entry there,
  // a new total here and in the pack test, and its own expect_all_loaded call.
  return count == 8;
}

// Builds the app but runs no frame, so a test can still look at it or change it before loading
// starts.
engine::app::App loading_app(const fs::path& root) {
  engine::app::App app;
  app.add_plugins(engine::assets::AssetPlugin{.root = root.string()});
  app.init_state(AppStates::LoadingAssets);
  app.insert_resource(FirstMenuFrame{});
  // Takes its count while the main menu is being entered. Counting after the update would not show
  // whether the collections were already there when the menu's own enter systems ran.
  app.add_systems(engine::ecs::OnEnter(AppStates::MainMenu), [](engine::ecs::World& w) {
    int count = 0;
    has(w, count);
    w.resource_mut<FirstMenuFrame>() = {true, count};
  });
  zephyrion::states::configure_loading_state(app);
  return app;
}

AppStates state(engine::app::App& app) { return app.world().resource<engine::ecs::State<AppStates>>().get(); }

// Waiting for the asset server before the update lets the frame work with loads that are finished,
// so the tests can count frames instead of time. Loads started by this update are waited for in
// the next call.
void frame(engine::app::App& app) {
  app.world().resource_mut<engine::assets::AssetServer>().wait_idle();
  app.update();
}

// Every handle of the collection names a loaded asset.
template <typename C>
void expect_all_loaded(engine::ecs::World& w) {
  const C& c = w.resource<C>();
  // Unpacks the tuple of field descriptions and runs the inner lambda once for each. Every f holds
  // a member pointer and a key; the member's type decides which Assets store is searched.
  std::apply(
      [&](const auto&... f) {
        (
            [&] {
              using H = std::decay_t<decltype(c.*(f.member))>;
              using T = typename engine::assets::HandleTarget<H>::type;
              // A handle can exist without its asset, so the check is on the store and not on the
              // handle. A failure prints the collection and the key.
              EXPECT_NE(w.resource<engine::assets::Assets<T>>().get(c.*(f.member)), nullptr)
                  << Collection<C>::name << " " << f.key;
            }(),
            ...);
      },
      Collection<C>::fields);
}

TEST(LoadingState, GeneratedPackReachesTheMainMenuOneFrameAfterTheLastCollection) {
  REQUIRE_PACK(pack);
  auto app = loading_app(*pack);
  // Keeps just the last 64 messages, which is enough as long as the line searched for below is not
  // followed by that many others.
  auto log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
  spdlog::default_logger()->sinks().push_back(log);
  std::optional<int> all_created, menu;
  // The 300 frames are an upper bound against hanging. The loop normally ends at the menu, or at
  // an exit request if an asset fails.
  for (int i = 0; i < 300 && !menu && !app.exit_requested(); ++i) {
    frame(app);
    int count = 0;
    // Records only the first frame after which all collections exist. The state must still be the
    // loading one then, since the change follows a frame later.
    if (has(app.world(), count) && !all_created) {
      all_created = i;
      EXPECT_EQ(state(app), AppStates::LoadingAssets);
    }
    if (state(app) == AppStates::MainMenu) menu = i;
  }
  // The default logger is shared by the whole test program, so the sink is taken out again. This
  // comes before the first ASSERT, because a failing one returns at once and would leave it
  // attached.
  std::erase(spdlog::default_logger()->sinks(), std::static_pointer_cast<spdlog::sinks::sink>(log));
  std::string lines;
  for (const auto& line : log->last_formatted()) lines += line;
  EXPECT_NE(lines.find("Loading state 'LoadingAssets' is done"), std::string::npos) << lines;
  ASSERT_FALSE(app.exit_requested().has_value()) << "an asset of the pack failed to load";
  ASSERT_TRUE(all_created && menu);
  // If the last collection appears in pass 5 of the loop, the menu must be reached in pass 6,
  // neither together with it nor later.
  EXPECT_EQ(*menu, *all_created + 1);
  EXPECT_TRUE(app.world().resource<FirstMenuFrame>().entered);
  EXPECT_EQ(app.world().resource<FirstMenuFrame>().collections_present, 8);

  auto& w = app.world();
  expect_all_loaded<PlayerAssets>(w);
  expect_all_loaded<ProjectileAssets>(w);
  expect_all_loaded<MobAssets>(w);
  expect_all_loaded<ItemAssets>(w);
  expect_all_loaded<ConsumableAssets>(w);
  expect_all_loaded<EffectAssets>(w);
  expect_all_loaded<GameAudioAssets>(w);
  expect_all_loaded<UiAssets>(w);

  // The main menu shows frame 1 of the selected menu button.
  const auto& ui = w.resource<UiAssets>();
  const auto* button = w.resource<engine::assets::Assets<engine::render::AtlasLayout>>().get(ui.zephyrion_menu_button_layout);
  ASSERT_NE(button, nullptr);
  // Frames count from 0, so frame 1 exists only if the layout has at least two.
  EXPECT_GE(button->len(), 2u);
}

// A copy of the pack's manifests in a temporary root whose asset directories
// link to the pack's.
class EditedPack {
 public:
  explicit EditedPack(const fs::path& pack) {
    // mkdtemp overwrites the six X characters in place with a unique suffix, so it needs a
    // writable string, not a literal.
    std::string pattern = (fs::temp_directory_path() / "zephyrion_pack_XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    for (const auto& e : fs::directory_iterator(pack)) {
      if (e.is_directory()) {
        // Only top-level files are copied. An edit to a manifest stays in the copy, while a write
        // below one of these links would change the real pack.
        fs::create_directory_symlink(e.path(), root_ / e.path().filename());
      } else {
        fs::copy_file(e.path(), root_ / e.path().filename());
      }
    }
  }
  ~EditedPack() {
    std::error_code ec;
    // remove_all deletes the symbolic links themselves and does not follow them, so the pack's
    // directories stay. The error_code form keeps a filesystem error from being thrown out of the
    // destructor.
    fs::remove_all(root_, ec);
  }
  const fs::path& root() const { return root_; }

  std::string read(const std::string& manifest) const {
    std::ifstream in(root_ / manifest);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The temporary stream is closed at the end of the statement, so the new text is on disk before
  // anything reads the file.
  void write(const std::string& manifest, const std::string& text) const { std::ofstream(root_ / manifest) << text; }
  // Puts an entry first in a manifest's map.
  void add_entry(const std::string& manifest, const std::string& entry) const {
    std::string text = read(manifest);
    const auto at = text.find("({");
    ASSERT_NE(at, std::string::npos);
    // The offset of 2 steps over the opening "({", and the trailing comma separates the new entry
    // from the one that used to be first.
    text.insert(at + 2, "\n    " + entry + ",");
    write(manifest, text);
  }
  void replace(const std::string& manifest, const std::string& from, const std::string& to) const {
    std::string text = read(manifest);
    const auto at = text.find(from);
    // A failed ASSERT leaves only this helper, not the calling test, and it compiles only in
    // functions returning void.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    write(manifest, text);
  }

 private:
  fs::path root_;
};

TEST(LoadingState, KeyDefinedInTwoManifestsTakesTheLaterOne) {
  REQUIRE_PACK(pack);
  EditedPack edited(*pack);
  // The player manifest keeps its own "captain" entry, so the key is now defined twice with
  // different images.
  edited.add_entry("ui_assets.assets.ron", R"("captain": Image(path: "texture/player/juggernaut.png"))");
  auto app = loading_app(edited.root());
  for (int i = 0; i < 300 && state(app) != AppStates::MainMenu && !app.exit_requested(); ++i) frame(app);
  ASSERT_EQ(state(app), AppStates::MainMenu);
  const auto& player = app.world().resource<PlayerAssets>();
  EXPECT_EQ(player.captain.path(), "texture/player/juggernaut.png");
  // Two keys that name the same path must end up with equal handles.
  EXPECT_EQ(player.captain, player.juggernaut);
}

TEST(LoadingState, KeyNoManifestDefinesStopsTheProgram) {
  REQUIRE_PACK(pack);
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*edit)(const EditedPack&);
    const char* key;
  };
  const Case cases[] = {
      {"item manifest deleted", [](const EditedPack& p) { fs::remove(p.root() / "item_assets.assets.ron"); },
       "item_placeholder.layout"},
      {"key written with a capital", [](const EditedPack& p) { p.replace("player_assets.assets.ron", "\"captain\"", "\"Captain\""); },
       "captain"},
  };
  for (const auto& c : cases) {
    EditedPack edited(*pack);
    c.edit(edited);
    auto app = loading_app(edited.root());
    std::string message;
    try {
      // Here the failure arrives as an exception from update, so the loop has no exit check. If
      // nothing is thrown, message stays empty and the comparison below fails.
      for (int i = 0; i < 300 && state(app) != AppStates::MainMenu; ++i) frame(app);
    } catch (const engine::ecs::EcsError& e) {
      message = e.what();
    }
    EXPECT_EQ(message, std::string("Failed to get asset for key '") + c.key + "'") << c.what;
    EXPECT_EQ(state(app), AppStates::LoadingAssets) << c.what;
    // Other loads may still be running after the throw. They are let finish before the app and
    // then the temporary directory are destroyed.
    app.world().resource_mut<engine::assets::AssetServer>().wait_idle();
  }
}

TEST(LoadingState, ImageThatCannotBeLoadedEndsTheProgramWithCode1) {
  REQUIRE_PACK(pack);
  EditedPack edited(*pack);
  // The manifest stays well formed and the key stays defined; only the file it names does not
  // exist. That ends in an exit request, where a missing key throws.
  edited.replace("player_assets.assets.ron", "texture/player/juggernaut.png", "texture/player/no_such_ship.png");
  auto app = loading_app(edited.root());
  for (int i = 0; i < 300 && !app.exit_requested(); ++i) frame(app);
  // exit_requested is an optional, and an empty one does not equal 1, so running out of frames
  // fails here too.
  EXPECT_EQ(app.exit_requested(), 1);
  EXPECT_EQ(state(app), AppStates::LoadingAssets);
  EXPECT_FALSE(app.world().has_resource<PlayerAssets>());
  EXPECT_FALSE(app.world().resource<FirstMenuFrame>().entered);
}

}  // namespace
