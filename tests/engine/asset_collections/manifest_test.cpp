/*
 * Checks the path from manifest text to usable entries without touching a file or an app.
 * parse_manifest turns the text into a map from key to one of several entry kinds, AssetKeys
 * merges such maps, and TextureAtlasLayoutEntry::layout works out the frames and the image size of
 * a grid. Grids are judged in two steps: the parser refuses counts of zero or beyond a limit and
 * merely warns about odd sizes, so layout has to cope with negative and huge values.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <variant>

#include "engine/asset_collections/manifest.hpp"
#include "tests/engine/asset_collections/test_support.hpp"

using namespace engine::assets;

namespace {

// A failed parse is recorded with its message and the test goes on with an empty manifest; a later
// lookup with at() then throws, which also fails the test.
Manifest parse_ok(std::string_view text) {
  auto parsed = parse_manifest(text);
  EXPECT_TRUE(parsed) << (parsed ? std::string{} : parsed.error().message());
  return parsed ? parsed.value() : Manifest{};
}

// Checks while it reads: at() throws for an absent key and std::get for an entry of another kind.
// The reference points into the manifest, which must outlive it.
template <typename E>
const E& entry_as(const Manifest& m, const std::string& key) {
  return std::get<E>(m.entries.at(key));
}

// The text also covers what the format allows besides the kinds: a comment, a trailing comma, and
// whole numbers such as 16 next to 16.0 for the same float field.
TEST(Manifest, ReadsEveryEntryKind) {
  const Manifest m = parse_ok(R"(({
      // a comment
      "captain": File(path: "texture/captain.png"),
      "ship.image": Image(path: "texture/ship.png", sampler: Some(Linear)),
      "plain.image": Image(path: "texture/plain.png"),
      "ship.layout": TextureAtlasLayout(tile_size_x: 16, tile_size_y: 8, columns: 4, rows: 2),
      "padded.layout": TextureAtlasLayout(tile_size_x: 16.0, tile_size_y: 8.0, columns: 2, rows: 3,
                                         padding_x: Some(1.0), padding_y: Some(2.0), offset_x: Some(3.0),
                                         offset_y: Some(4.0)),
      "backdrops": Folder(path: "texture/backdrops"),
      "takes": Files(paths: ["sounds/a.ogg", "sounds/b.ogg"]),
      "planet": StandardMaterial(path: "texture/planet.png"),
  }))");
  ASSERT_EQ(m.entries.size(), 8u);
  EXPECT_EQ(entry_as<FileEntry>(m, "captain").path, "texture/captain.png");
  EXPECT_EQ(entry_as<ImageEntry>(m, "ship.image").path, "texture/ship.png");
  EXPECT_EQ(entry_as<ImageEntry>(m, "ship.image").sampler, SamplerKind::Linear);
  // A sampler left out stays empty, so it can be told apart from one that was chosen; the same
  // holds for the padding and offset of a plain grid.
  EXPECT_FALSE(entry_as<ImageEntry>(m, "plain.image").sampler.has_value());

  const auto& grid = entry_as<TextureAtlasLayoutEntry>(m, "ship.layout");
  EXPECT_EQ(grid.tile_size_x, 16.0f);
  EXPECT_EQ(grid.tile_size_y, 8.0f);
  EXPECT_EQ(grid.columns, 4u);
  EXPECT_EQ(grid.rows, 2u);
  EXPECT_FALSE(grid.padding_x || grid.padding_y || grid.offset_x || grid.offset_y);
  const auto& padded = entry_as<TextureAtlasLayoutEntry>(m, "padded.layout");
  EXPECT_EQ(padded.padding_x, 1.0f);
  EXPECT_EQ(padded.padding_y, 2.0f);
  EXPECT_EQ(padded.offset_x, 3.0f);
  EXPECT_EQ(padded.offset_y, 4.0f);

  EXPECT_EQ(entry_as<FolderEntry>(m, "backdrops").path, "texture/backdrops");
  EXPECT_EQ(entry_as<FilesEntry>(m, "takes").paths, (std::vector<std::string>{"sounds/a.ogg", "sounds/b.ogg"}));
  EXPECT_EQ(entry_as<StandardMaterialEntry>(m, "planet").path, "texture/planet.png");
}

TEST(Manifest, DebugFormNamesTheKindAndFields) {
  EXPECT_EQ(debug_string(FileEntry{"a.png"}), "File { path: \"a.png\" }");
  EXPECT_EQ(debug_string(ImageEntry{"a.png", SamplerKind::Nearest}), "Image { path: \"a.png\", sampler: Some(Nearest) }");
  EXPECT_EQ(debug_string(FolderEntry{"dir"}), "Folder { path: \"dir\" }");
  EXPECT_EQ(debug_string(FilesEntry{{"a.ogg", "b.ogg"}}), "Files { paths: [\"a.ogg\", \"b.ogg\"] }");
}

// One bad entry refuses the whole manifest: in the case of the huge grid the valid "ok" entry
// before it does not save the parse.
TEST(Manifest, RefusesUnusableFrameGridsAndBadTexts) {
  struct Case {
    const char* what;
    const char* text;
    // An empty part accepts any message, because find() locates an empty string at position 0;
    // such cases check only that the parse fails.
    const char* message_part;
  };
  // The grid of 1025 x 1024 has 1,049,600 frames, just 1,024 more than the 1024 x 1024 accepted
  // further down. For the huge grid the product needs more than 32 bits: 4294967295 squared wraps
  // round to 1 there and would pass as a tiny grid.
  const Case cases[] = {
      {"zero columns", R"(({"a": TextureAtlasLayout(tile_size_x: 8, tile_size_y: 8, columns: 0, rows: 1)}))",
       "at least one column and one row"},
      {"zero rows", R"(({"a": TextureAtlasLayout(tile_size_x: 8, tile_size_y: 8, columns: 3, rows: 0)}))",
       "at least one column and one row"},
      {"grid of every possible column and row",
       R"(({"ok": File(path: "a.png"), "huge.layout": TextureAtlasLayout(tile_size_x: 8, tile_size_y: 8,
                                                   columns: 4294967295, rows: 4294967295)}))",
       "Invalid `huge.layout`: a frame grid of 4294967295 columns and 4294967295 rows has more than"},
      {"grid just past the frame limit",
       R"(({"a": TextureAtlasLayout(tile_size_x: 1, tile_size_y: 1, columns: 1025, rows: 1024)}))", "`a`"},
      {"negative column count", R"(({"a": TextureAtlasLayout(tile_size_x: 8, tile_size_y: 8, columns: -1, rows: 1)}))",
       ""},
      {"unknown entry kind", R"(({"a": Picture(path: "a.png")}))", "Picture"},
      {"unknown sampler", R"(({"a": Image(path: "a.png", sampler: Some(Cubic))}))", "Cubic"},
      {"missing path", R"(({"a": File()}))", "path"},
      {"not wrapped in parentheses", R"({"a": File(path: "a.png")})", ""},
      {"trailing text", R"(({"a": File(path: "a.png")}) x)", ""},
  };
  for (const auto& c : cases) {
    auto parsed = parse_manifest(c.text);
    // Has to stop the test here, since error() is read next and there is none after a successful
    // parse.
    ASSERT_FALSE(parsed) << c.what;
    EXPECT_NE(parsed.error().message().find(c.message_part), std::string::npos)
        << c.what << ": " << parsed.error().message();
  }
}

// The second "captain" replaces the first, kind included, so two entries remain from three
// definitions, and a key that only the first manifest has survives.
TEST(AssetKeys, LaterManifestWinsAndKeysCompareExactly) {
  AssetKeys keys;
  keys.register_manifest(parse_ok(R"(({"captain": File(path: "first.png"), "juggernaut": File(path: "j.png")}))"));
  keys.register_manifest(parse_ok(R"(({"captain": Image(path: "second.png")}))"));

  ASSERT_NE(keys.find("captain"), nullptr);
  EXPECT_EQ(std::get<ImageEntry>(*keys.find("captain")).path, "second.png");
  ASSERT_NE(keys.find("juggernaut"), nullptr);
  EXPECT_EQ(std::get<FileEntry>(*keys.find("juggernaut")).path, "j.png");
  // Neither case nor a trailing space is forgiven; an unknown key gives a null pointer and no
  // exception.
  EXPECT_EQ(keys.find("Captain"), nullptr);
  EXPECT_EQ(keys.find("captain "), nullptr);
  EXPECT_EQ(keys.entries.size(), 2u);
}

// The index of a frame is row * columns + column: frame 3 ends the first row of four, and frame 5
// is row 1, column 1, so its corner lies at (16, 8).
TEST(AtlasLayoutEntry, FramesRunRowByRowFromTheTopLeft) {
  TextureAtlasLayoutEntry grid{.tile_size_x = 16, .tile_size_y = 8, .columns = 4, .rows = 2};
  const auto layout = grid.layout();
  ASSERT_EQ(layout.len(), 8u);
  EXPECT_EQ(layout.frames[0].min, glm::vec2(0, 0));
  EXPECT_EQ(layout.frames[3].min, glm::vec2(48, 0));
  EXPECT_EQ(layout.frames[5].min, glm::vec2(16, 8));
  EXPECT_EQ(layout.frames[5].min + layout.frames[5].size, glm::vec2(32, 16));
  EXPECT_EQ(layout.size, glm::ivec2(64, 16));

  TextureAtlasLayoutEntry spaced{.tile_size_x = 10, .tile_size_y = 6, .columns = 3, .rows = 2,
                                 .padding_x = 2.0f, .padding_y = 1.0f, .offset_x = 5.0f, .offset_y = 4.0f};
  const auto spaced_layout = spaced.layout();
  ASSERT_EQ(spaced_layout.len(), 6u);
  // Column 2, row 1: offset + (column, row) * (tile + padding).
  EXPECT_EQ(spaced_layout.frames[5].min, glm::vec2(5 + 2 * 12, 4 + 1 * 7));
  EXPECT_EQ(spaced_layout.frames[5].size, glm::vec2(10, 6));
  // The offset counts once and padding only between tiles, not after the last: 5 + 30 + 4 = 39
  // wide and 4 + 12 + 1 = 17 high.
  EXPECT_EQ(spaced_layout.size, glm::ivec2(5 + 3 * 10 + 2 * 2, 4 + 2 * 6 + 1));
}

// Stored packs hold grids like these; they draw odd frames but break nothing,
// so they are read (with a warning) rather than refused.
TEST(Manifest, AcceptsOddButHarmlessFrameGridsWithAWarning) {
  struct Case {
    const char* what;
    const char* text;
    const char* warning_part;  // "" for no warning
  };
  // The warnings go by the fields themselves and not by their effect: a padding of -1 is reported
  // even for a single column, where there is no gap to apply it to. The last case sits exactly on
  // the frame limit, 1,048,576, and must pass in silence.
  const Case cases[] = {
      {"zero tile width", R"(({"a": TextureAtlasLayout(tile_size_x: 0, tile_size_y: 8, columns: 1, rows: 1)}))",
       "'a' has a tile size that is not positive"},
      {"negative tile height", R"(({"a": TextureAtlasLayout(tile_size_x: 8, tile_size_y: -2, columns: 1, rows: 1)}))",
       "'a' has a tile size that is not positive"},
      {"negative padding",
       R"(({"a": TextureAtlasLayout(tile_size_x: 8, tile_size_y: 8, columns: 1, rows: 1, padding_x: Some(-1))}))",
       "'a' has a negative padding or offset"},
      {"negative offset",
       R"(({"a": TextureAtlasLayout(tile_size_x: 8, tile_size_y: 8, columns: 2, rows: 1, offset_y: Some(-3.5))}))",
       "'a' has a negative padding or offset"},
      {"grid at the frame limit", R"(({"a": TextureAtlasLayout(tile_size_x: 1, tile_size_y: 1, columns: 1024, rows: 1024)}))",
       ""},
  };
  for (const auto& c : cases) {
    zephyrion::testing::CapturedLog log;
    auto parsed = parse_manifest(c.text);
    ASSERT_TRUE(parsed) << c.what << ": " << parsed.error().message();
    EXPECT_TRUE(std::holds_alternative<TextureAtlasLayoutEntry>(parsed.value().entries.at("a"))) << c.what;
    // Tests the first character, which is the terminating zero for "". In that case the log must
    // be entirely empty, not merely free of one text.
    if (*c.warning_part) {
      EXPECT_NE(log.text().find(c.warning_part), std::string::npos) << c.what << ": " << log.text();
    } else {
      EXPECT_EQ(log.text(), "") << c.what;
    }
  }
}

// Converting a float beyond the range of int is undefined in C++, so the size has to be clamped
// before it is converted.
TEST(AtlasLayoutEntry, ImageSizeSaturatesInsteadOfOverflowing) {
  struct Case {
    const char* what;
    TextureAtlasLayoutEntry grid;
    glm::ivec2 size;
  };
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  // Each size follows from the total: 1000 tiles of 3e6 make 3e9, above the largest int of
  // 2,147,483,647, and are clamped. Rounding up comes last: 2 x 2.25 and 3 x 1.5 are both 4.5 and
  // give 5, where rounding each tile first would give 6. Negative totals are kept, as in 3 x -4 =
  // -12.
  const Case cases[] = {
      {"huge tiles", {.tile_size_x = 1e30f, .tile_size_y = 8, .columns = 2, .rows = 1}, {kMax, 8}},
      {"huge negative offset", {.tile_size_x = 4, .tile_size_y = 4, .columns = 1, .rows = 1, .offset_y = -1e20f},
       {4, kMin}},
      {"many columns of large tiles", {.tile_size_x = 3e6f, .tile_size_y = 1, .columns = 1000, .rows = 1},
       {kMax, 1}},
      {"fractional size rounds up", {.tile_size_x = 2.25f, .tile_size_y = 1.5f, .columns = 2, .rows = 3}, {5, 5}},
      {"negative tiles", {.tile_size_x = -4, .tile_size_y = 4, .columns = 3, .rows = 1}, {-12, 4}},
  };
  for (const auto& c : cases) {
    const auto layout = c.grid.layout();
    EXPECT_EQ(layout.size, c.size) << c.what;
    // A clamped size must not cost any frames. The columns are widened to size_t first, so that
    // the product is not formed in 32 bits.
    EXPECT_EQ(layout.len(), std::size_t{c.grid.columns} * c.grid.rows) << c.what;
  }
}

}  // namespace
