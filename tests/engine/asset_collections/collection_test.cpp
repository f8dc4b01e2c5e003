/*
 * Tests filling a typed collection of assets from a text manifest, and the asset server below it.
 * Most tests write files to a temporary root, register a manifest, run the load step, let the
 * files settle and then run the create step. Errors are compared by their message text, and
 * warnings through a captured log. The later tests use the server directly to check shared handles
 * and failed loads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/asset_collections/collection.hpp"
#include "engine/ecs/error.hpp"
#include "tests/engine/asset_collections/test_support.hpp"

using namespace engine::assets;
using engine::render::FontAsset;
using engine::render::Image;
using asset_test::TempRoot;
using engine::render::AtlasLayout;

using asset_test::ShipAssets;

namespace {

// A failed ASSERT returns from this helper only and the calling test carries on, though it is
// marked as failed.
void register_text(engine::app::App& app, std::string_view text) {
  auto parsed = parse_manifest(text);
  ASSERT_TRUE(parsed) << parsed.error().message();
  app.world().resource_mut<AssetKeys>().register_manifest(parsed.value());
}

// Runs the load step, waits for the files, then the create step.
ShipAssets load_and_create(engine::app::App& app) {
  auto wait = load_collection<ShipAssets>(app.world());
  asset_test::settle(app);
  return create_collection<ShipAssets>(app.world());
}

// Returns the message of an EcsError, or a fixed text if nothing was thrown, so a missing error
// shows up as a plain mismatch. Exceptions of other types are not caught here.
std::string failure_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const engine::ecs::EcsError& e) {
    return e.what();
  }
  return "(no error)";
}

// Four columns of 16 px and two rows of 8 px cover a 64 x 16 image exactly, which is why tests
// write ship.png in that size.
constexpr std::string_view kGoodManifest = R"(({
    "ship.layout": TextureAtlasLayout(tile_size_x: 16, tile_size_y: 8, columns: 4, rows: 2),
    "ship.image": Image(path: "ship.png", sampler: Some(Linear)),
    "logo": File(path: "logo.png"),
}))";

TEST(Collection, CreatesTypedHandlesInFieldOrder) {
  TempRoot root;
  root.png("ship.png", 64, 16);
  root.png("logo.png", 4, 4);
  auto app = asset_test::asset_app(root);
  register_text(app, kGoodManifest);

  auto wait = load_collection<ShipAssets>(app.world());
  // The layout entry starts nothing; the two files are waited for, in key order.
  ASSERT_EQ(wait.size(), 2u);
  EXPECT_EQ(wait[0].path(), "ship.png");
  EXPECT_EQ(wait[1].path(), "logo.png");
  asset_test::settle(app);
  const ShipAssets c = create_collection<ShipAssets>(app.world());

  const auto* layout = app.world().resource<Assets<AtlasLayout>>().get(c.ship_layout);
  ASSERT_NE(layout, nullptr);
  // Four columns by two rows make eight frames.
  EXPECT_EQ(layout->len(), 8u);
  const auto* ship = app.world().resource<Assets<Image>>().get(c.ship_image);
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(ship->data.width, 64);
  EXPECT_EQ(ship->sampler, engine::render::Sampler::Linear);
  const auto* logo = app.world().resource<Assets<Image>>().get(c.logo);
  ASSERT_NE(logo, nullptr);
  EXPECT_FALSE(logo->sampler.has_value());  // the program's default sampling
  // The collection must hold the same handles that the load step gave out to wait for, not new
  // ones.
  EXPECT_EQ(c.ship_image.untyped(), wait[0]);
  EXPECT_EQ(c.logo.untyped(), wait[1]);
}

// Keys are looked up in the order layout, image, logo. With both "logo" and "ship.image" gone, the
// error names "ship.image", whatever order the case lists them in.
TEST(Collection, FirstMissingKeyInFieldOrderStopsTheLoadStep) {
  struct Case {
    std::vector<std::string> missing;
    std::string message;
  };
  const Case cases[] = {
      {{"logo"}, "Failed to get asset for key 'logo'"},
      {{"logo", "ship.image"}, "Failed to get asset for key 'ship.image'"},
      {{"ship.layout", "ship.image", "logo"}, "Failed to get asset for key 'ship.layout'"},
  };
  for (const auto& c : cases) {
    TempRoot root;
    auto app = asset_test::asset_app(root);
    register_text(app, kGoodManifest);
    // The full manifest is registered first and the keys are erased afterwards, so each case
    // differs from a working setup only by what it lacks.
    for (const auto& k : c.missing) app.world().resource_mut<AssetKeys>().entries.erase(k);
    EXPECT_EQ(failure_of([&] { load_collection<ShipAssets>(app.world()); }), c.message);
    // Gives loads started before the error time to finish before the app and its temporary folder
    // are destroyed at the end of the iteration.
    asset_test::settle(app);
  }
}

TEST(Collection, ListEntriesCannotFillASingleField) {
  struct Case {
    std::string entry;
    std::string debug;
  };
  // One file or several: a folder or a file list is always a list.
  const Case cases[] = {
      {R"(Folder(path: "one"))", R"(Folder { path: "one" })"},
      {R"(Folder(path: "two"))", R"(Folder { path: "two" })"},
      {R"(Files(paths: ["one/a.png"]))", R"(Files { paths: ["one/a.png"] })"},
      {R"(Files(paths: ["two/a.png", "two/b.png"]))", R"(Files { paths: ["two/a.png", "two/b.png"] })"},
  };
  for (const auto& c : cases) {
    TempRoot root;
    root.png("ship.png", 64, 16);
    root.png("one/a.png", 2, 2);
    root.png("two/a.png", 2, 2);
    root.png("two/b.png", 2, 2);
    auto app = asset_test::asset_app(root);
    register_text(app, kGoodManifest);
    // Registering a second manifest replaces the "logo" entry of the first and leaves the ship
    // entries valid, so the error can come only from the list.
    register_text(app, "({\"logo\": " + c.entry + "})");
    const std::string message = failure_of([&] { load_and_create(app); });
    // Only the start of the message is compared in full. The resolved handles follow it, and for
    // these the test just looks for the file name.
    const std::string expected_start = "The dynamic asset 'logo' cannot be created. The asset collection ShipAssets "
                                       "expected it to resolve to `Single(handle)`, but " +
                                       c.debug + " resolves to ";
    EXPECT_TRUE(message.starts_with(expected_start)) << message;
    EXPECT_NE(message.find("a.png"), std::string::npos) << message;
  }
}

// Each case overrides one key of the good manifest with an entry of another kind. The last one is
// a File entry, whose kind follows from the file it names: a sound cannot fill an image field.
TEST(Collection, EntryOfTheWrongKindStopsTheCreateStep) {
  struct Case {
    std::string manifest;
    std::string message_part;
  };
  const Case cases[] = {
      {R"(({"ship.layout": Image(path: "ship.png")}))", "'ship.layout' of the asset collection ShipAssets should be of kind TextureAtlasLayout"},
      {R"(({"ship.image": TextureAtlasLayout(tile_size_x: 1, tile_size_y: 1, columns: 1, rows: 1)}))",
       "'ship.image' of the asset collection ShipAssets should be of kind Image"},
      {R"(({"logo": File(path: "beep.wav")}))", "'logo' of the asset collection ShipAssets should be of kind Image"},
  };
  for (const auto& c : cases) {
    TempRoot root;
    root.png("ship.png", 64, 16);
    root.png("logo.png", 4, 4);
    root.wav("beep.wav");
    auto app = asset_test::asset_app(root);
    register_text(app, kGoodManifest);
    register_text(app, c.manifest);
    // The load and create steps run together here, so the check does not depend on which of them
    // throws.
    const std::string message = failure_of([&] { load_and_create(app); });
    EXPECT_NE(message.find(c.message_part), std::string::npos) << message;
  }
}

// The grid needs 64 px and the image has 63. This is reported but is no error: the layout keeps
// all eight frames.
TEST(Collection, FrameGridReachingOutsideItsImageIsKeptWithAWarning) {
  TempRoot root;
  root.png("ship.png", 63, 16);  // one pixel short of four 16-pixel columns
  root.png("logo.png", 4, 4);
  auto app = asset_test::asset_app(root);
  register_text(app, kGoodManifest);
  zephyrion::testing::CapturedLog log;
  const ShipAssets c = load_and_create(app);
  const auto* layout = app.world().resource<engine::assets::Assets<AtlasLayout>>().get(c.ship_layout);
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->len(), 8u);
  EXPECT_NE(log.text().find("The frame grid 'ship.layout' of the asset collection ShipAssets reaches outside its "
                            "image 'ship.image' (63x16 pixels)"),
            std::string::npos)
      << log.text();
}

TEST(AssetServer, OneHandlePerPath) {
  TempRoot root;
  root.png("a.png", 2, 2);
  auto app = asset_test::asset_app(root);
  auto& server = app.world().resource_mut<AssetServer>();
  const auto first = server.load<Image>("a.png");
  const auto again = server.load<Image>("a.png");
  const auto untyped = server.load_any("a.png");
  EXPECT_EQ(first, again);
  EXPECT_EQ(first.untyped(), untyped);
  // Handles go by path, so another path gives another handle even though b.png was never written
  // to disk.
  EXPECT_NE(first, server.load<Image>("b.png"));
  // The path already belongs to an Image handle, so asking for it as a font throws at once instead
  // of failing later in loading.
  EXPECT_THROW(server.load<FontAsset>("a.png"), engine::ecs::EcsError);
  asset_test::settle(app);
  EXPECT_EQ(server.load_state(first.id()), LoadState::Loaded);
  // Three requests for a.png stored a single image, and the missing b.png added none.
  EXPECT_EQ(app.world().resource<Assets<Image>>().size(), 1u);

  // Two keys naming one file give one handle.
  register_text(app, R"(({"ship.image": Image(path: "a.png"), "logo": File(path: "a.png"),
                          "ship.layout": TextureAtlasLayout(tile_size_x: 1, tile_size_y: 1, columns: 2, rows: 2)}))");
  const ShipAssets c = load_and_create(app);
  EXPECT_EQ(c.ship_image, c.logo);
  EXPECT_EQ(c.ship_image, first);
}

// Covers three causes of failure: no such file, content that cannot be decoded, and a name ending
// in .xyz with no file behind it. The load calls still return handles, and the failure shows only
// after settling, in the state, the reason and the log.
TEST(AssetServer, MissingAndCorruptFilesFailWithTheirReason) {
  TempRoot root;
  root.write("broken.png", "this is not a picture");
  auto app = asset_test::asset_app(root);
  auto& server = app.world().resource_mut<AssetServer>();
  // Installed before the loads are requested so that their messages are captured.
  zephyrion::testing::CapturedLog log;
  const auto missing = server.load<Image>("nowhere.png");
  const auto broken = server.load<Image>("broken.png");
  const auto unknown = server.load_any("notes.xyz");
  asset_test::settle(app);
  EXPECT_EQ(server.load_state(missing.id()), LoadState::Failed);
  EXPECT_EQ(server.load_state(broken.id()), LoadState::Failed);
  EXPECT_EQ(server.load_state(unknown.id()), LoadState::Failed);
  EXPECT_NE(server.failure(missing.id()).find("not found"), std::string::npos) << server.failure(missing.id());
  EXPECT_NE(server.failure(broken.id()).find("broken.png"), std::string::npos) << server.failure(broken.id());
  // The list is sorted by path, not by request: nowhere.png was asked for first and comes last.
  EXPECT_EQ(server.failed_paths(), (std::vector<std::string>{"broken.png", "notes.xyz", "nowhere.png"}));
  // A failed load leaves its handle without a value, so looking it up gives null.
  EXPECT_EQ(app.world().resource<Assets<Image>>().get(broken), nullptr);
  EXPECT_NE(log.text().find("Failed to load asset 'nowhere.png'"), std::string::npos) << log.text();
  EXPECT_NE(log.text().find("Failed to load asset 'broken.png'"), std::string::npos) << log.text();
}

}  // namespace
