// The generated asset pack, checked the way the game will use it: every key of
// every collection defined with an entry of the right kind, every named file
// present and decodable, frame grids that fit their pictures and that hold
// enough (and visibly different) frames for the animations, the fixed paths,
// the backdrop and planet directories, and byte-identical output on a rerun.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/assetgen/manifest_reader.hpp"
#include "tools/assetgen/generator.hpp"
#include "tools/assetgen/keys.hpp"

#ifdef ZEPHYRION_TEST_WITH_TINYGLTF
#include <tiny_gltf.h>
#endif

namespace fs = std::filesystem;
using assetgen::keys::KeyKind;
using assetgen_test::Entry;
using assetgen_test::Manifest;
using assetgen_test::Value;

namespace {

// A file that cannot be opened yields an empty string, not an error, so callers must check the
// content or the file's existence themselves.
std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Pixels lie row by row, four bytes each, with alpha at index 3. In a picture 10 wide, at(3, 2)
// points to byte (2 * 10 + 3) * 4 = 92. Coordinates are not checked, so loops must stay within
// width and height.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  bool ok() const { return width > 0 && height > 0; }
  const std::uint8_t* at(int x, int y) const { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
};

Picture load_png(const fs::path& p) {
  Picture pic;
  int n = 0;
  // The final 4 makes stb_image expand every picture to RGBA whatever the file stores, so the
  // alpha tests also work on files without an alpha channel; n receives the stored channel count
  // and is not used.
  unsigned char* data = stbi_load(p.string().c_str(), &pic.width, &pic.height, &n, 4);
  // A fresh Picture has zero dimensions, so ok() reports the failed load.
  if (!data) return Picture{};
  pic.rgba.assign(data, data + static_cast<std::size_t>(pic.width) * pic.height * 4);
  stbi_image_free(data);
  return pic;
}

struct Wav {
  bool ok = false;
  std::uint16_t format = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0, data_bytes = 0;
  // Bytes divided by bytes per second: 96000 data bytes at 48000 Hz, mono, 16 bits last 1 second.
  // A header that was never filled in gives 0 instead of a division by zero, and so fails the
  // minimum lengths the tests ask for.
  double seconds() const { return rate && channels && bits ? double(data_bytes) / (rate * channels * (bits / 8)) : 0.0; }
};

// Each char passes through an unsigned byte first; a plain char of 0x80 or more could be negative
// and would spread its sign over the higher bytes. The least significant byte comes first. The
// caller guarantees that four bytes exist at the offset.
std::uint32_t u32(const std::string& s, std::size_t at) {
  return std::uint32_t(std::uint8_t(s[at])) | std::uint32_t(std::uint8_t(s[at + 1])) << 8 |
         std::uint32_t(std::uint8_t(s[at + 2])) << 16 | std::uint32_t(std::uint8_t(s[at + 3])) << 24;
}
std::uint16_t u16(const std::string& s, std::size_t at) {
  return std::uint16_t(std::uint8_t(s[at]) | std::uint8_t(s[at + 1]) << 8);
}

// A canonical PCM WAVE file: RIFF header, "fmt " chunk, "data" chunk that
// fits the file.
Wav read_wav(const std::string& s) {
  // ok starts as false and is set only at the data chunk, so every early return below means the
  // file was rejected.
  Wav w;
  // 44 bytes is the smallest complete file: 12 for the RIFF header, 24 for a 16-byte format chunk
  // with its header, and 8 for the data header.
  if (s.size() < 44 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) return w;
  // The RIFF size leaves out the first 8 bytes of the file. Demanding equality catches truncated
  // files as well as trailing bytes.
  if (u32(s, 4) + 8 != s.size()) return w;
  std::size_t at = 12;
  bool fmt = false;
  // The walk goes from chunk to chunk, so an unknown chunk ahead of the samples is stepped over.
  // It ends without success if no data chunk turns up.
  while (at + 8 <= s.size()) {
    const std::string id = s.substr(at, 4);
    const std::uint32_t size = u32(s, at + 4);
    // A chunk that claims more bytes than the file has left is rejected before its content is
    // read.
    if (at + 8 + size > s.size()) return w;
    if (id == "fmt ") {
      // Offsets count from the chunk's start, so its 8-byte header is included: the tag is at 8,
      // the channel count at 10, the rate at 12 and the bits per sample at 22.
      w.format = u16(s, at + 8);
      w.channels = u16(s, at + 10);
      w.rate = u32(s, at + 12);
      w.bits = u16(s, at + 22);
      fmt = true;
    } else if (id == "data") {
      w.data_bytes = size;
      // The format chunk must already have been seen, and only 16-bit integer PCM passes; the
      // float form with tag 3 does not.
      w.ok = fmt && w.format == 1 && w.bits == 16 && w.channels >= 1 && w.rate > 0;
      return w;
    }
    // Chunks are padded to an even length and the pad byte is not part of the size. A chunk of 5
    // bytes moves the walk on by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return w;
}

// A missing field and one of another type both give the empty string, which no extension or path
// check accepts.
std::string text_field(const Entry& e, const std::string& field) {
  const auto it = e.fields.find(field);
  return it != e.fields.end() && it->second.type == Value::Type::Text ? it->second.text : std::string();
}

// -1 stands for a missing or non-numeric field, so checks for values above 0 fail without a
// separate presence test.
double number_field(const Entry& e, const std::string& field) {
  const auto it = e.fields.find(field);
  return it != e.fields.end() && it->second.type == Value::Type::Number ? it->second.number : -1.0;
}

std::string extension(const std::string& path) { return fs::path(path).extension().string(); }

// Sheets whose animation steps through frames (direction Forward or
// PingPong in the mob, mob segment, projectile, effect and consumable data),
// and the menu button, whose frame 1 is its selected look.
const std::vector<std::string> kAnimatedSheets = {
    "tutorial_drone", "shelly", "drone", "drone.thruster", "pawn", "pawn.thruster", "hauler.thruster",
    "missile_launcher", "missile_launcher.thruster", "missile", "missile.thruster", "strafer",
    "strafer.thruster", "money_asteroid", "crustling.head", "repeater.head", "repeater.body",
    "mecha_ferritharax.head", "mecha_ferritharax.body", "mecha_saucetron.head", "mecha_saucetron.body",
    "ally_blast_explosion", "enemy_blast_explosion", "ally_blast_despawn", "enemy_blast_despawn",
    "ally_bullet_despawn", "enemy_bullet_despawn", "ally_bullet_explosion", "enemy_bullet_explosion",
    "mob_explosion", "consumable_despawn", "barrier_glow", "zephyrion_logo", "zephyrion_menu_button"};

// The process id keeps test programs running at the same time out of each other's directories.
// Leftovers under the same name are deleted, but the directory itself is not created; a caller
// that writes into it before the generator runs must create it first.
fs::path fresh_dir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("zephyrion_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  return dir;
}

// Generates the pack once for the whole suite and shares the root, the returned file list and the
// parsed manifests between its tests. The tests must treat all three as read-only, since a change
// made by one would reach the others; those that need another run use a directory of their own.
class AssetPack : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = fresh_dir("assetgen_pack");
    files_ = assetgen::generate_pack(root_);
    // Manifests are stored in the order of kManifests. Two tests below use one index for both
    // lists and depend on it.
    for (const auto& c : assetgen::keys::kManifests) {
      manifests_.push_back(assetgen_test::read_manifest(read_text(root_ / std::string(c.manifest))));
    }
  }
  static void TearDownTestSuite() { fs::remove_all(root_); }

  // The entry of a key, from whichever manifest defines it (keys are global).
  static const Entry* find(const std::string& key) {
    // The returned pointer refers into manifests_, which is not changed after the suite's setup,
    // so it stays valid for the length of a test. Callers get null for an unknown key.
    for (const Manifest& m : manifests_) {
      const auto it = m.entries.find(key);
      if (it != m.entries.end()) return &it->second;
    }
    return nullptr;
  }

  static inline fs::path root_;
  static inline std::vector<std::string> files_;
  static inline std::vector<Manifest> manifests_;
};

TEST_F(AssetPack, EveryCollectionKeyIsDefinedInItsOwnManifestWithAnEntryOfTheRightKind) {
  for (std::size_t m = 0; m < assetgen::keys::kManifests.size(); ++m) {
    const auto& collection = assetgen::keys::kManifests[m];
    // Looking only in the manifest with the same index, and not through find(), makes a key that
    // landed in another collection's manifest count as missing.
    const Manifest& manifest = manifests_[m];
    for (const auto& k : collection.keys) {
      const std::string key(k.key);
      SCOPED_TRACE(std::string(collection.name) + " " + key);
      const auto it = manifest.entries.find(key);
      // This has to be an ASSERT because the iterator is dereferenced on the next line.
      ASSERT_NE(it, manifest.entries.end()) << "missing from " << collection.manifest;
      const Entry& e = it->second;
      switch (k.kind) {
        case KeyKind::Layout:
          EXPECT_EQ(e.kind, "TextureAtlasLayout");
          for (const char* f : {"tile_size_x", "tile_size_y", "columns", "rows"}) EXPECT_GT(number_field(e, f), 0.0) << f;
          break;
        case KeyKind::Image:
          ASSERT_EQ(e.kind, "Image");
          EXPECT_EQ(extension(text_field(e, "path")), ".png");
          // The sampler is optional; when given, it must be wrapped in Some and name one of the
          // two filters.
          if (e.fields.count("sampler")) {
            const Value& s = e.fields.at("sampler");
            // Stops the test before inner[0] is read, as only a Some value is sure to have that
            // element.
            ASSERT_EQ(s.type, Value::Type::Some);
            EXPECT_TRUE(s.inner[0].text == "Nearest" || s.inner[0].text == "Linear") << s.inner[0].text;
          }
          break;
        case KeyKind::Audio:
          EXPECT_EQ(e.kind, "File");
          EXPECT_EQ(extension(text_field(e, "path")), ".wav");
          break;
        case KeyKind::Font:
          EXPECT_EQ(e.kind, "File");
          EXPECT_EQ(extension(text_field(e, "path")), ".ttf");
          break;
      }
    }
  }
}

TEST_F(AssetPack, ManifestsHoldExactlyTheCollectionKeysOnceEach) {
  std::set<std::string> seen;
  for (std::size_t m = 0; m < manifests_.size(); ++m) {
    const auto& collection = assetgen::keys::kManifests[m];
    // Equal sizes must be established first, because the loop below indexes both lists with i.
    ASSERT_EQ(manifests_[m].order.size(), collection.keys.size()) << collection.manifest;
    for (std::size_t i = 0; i < collection.keys.size(); ++i) {
      // written in field declaration order, which keeps the files readable
      EXPECT_EQ(manifests_[m].order[i], collection.keys[i].key) << collection.manifest;
      // seen spans all manifests, so a key repeated in a different manifest is caught too. The
      // reader itself rejects repeats only within one text.
      EXPECT_TRUE(seen.insert(manifests_[m].order[i]).second) << "defined twice: " << manifests_[m].order[i];
    }
  }
  // The terms add up to 197. Adding or removing a key in the tables requires the matching change
  // here, which makes an accidental change visible.
  EXPECT_EQ(seen.size(), 4u + 10u + 90u + 10u + 2u + 22u + 30u + 29u);
}

TEST_F(AssetPack, EveryFileAManifestNamesExistsAndDecodes) {
  int images = 0, sounds = 0;
  for (const Manifest& m : manifests_) {
    for (const auto& [key, e] : m.entries) {
      // Layout entries describe a grid and name no file, so there is nothing to open.
      if (e.kind == "TextureAtlasLayout") continue;
      const std::string path = text_field(e, "path");
      SCOPED_TRACE(key + " -> " + path);
      ASSERT_FALSE(path.empty());
      ASSERT_TRUE(fs::is_regular_file(root_ / path));
      const std::string ext = extension(path);
      if (ext == ".png") {
        EXPECT_TRUE(load_png(root_ / path).ok());
        ++images;
      } else if (ext == ".wav") {
        const Wav w = read_wav(read_text(root_ / path));
        EXPECT_TRUE(w.ok);
        EXPECT_GT(w.seconds(), 0.02);
        EXPECT_EQ(w.rate, 48000u) << path << ": at the mixer's rate, so the game need not resample it";
        ++sounds;
      } else if (ext == ".ttf") {
        const std::string font = read_text(root_ / path);
        ASSERT_GE(font.size(), 4u);
        // The length is passed explicitly because the signature starts with a null byte; built
        // from the literal alone, the string would be empty and the comparison would fail.
        EXPECT_EQ(font.compare(0, 4, std::string("\0\1\0\0", 4)), 0) << "not a TrueType file";
      } else {
        ADD_FAILURE() << "unexpected file kind";
      }
    }
  }
  // Counts are per key, not per file, so two keys naming the same file count twice. The sound
  // count is exact, while the image count is only a lower bound.
  EXPECT_EQ(sounds, 30);
  EXPECT_GT(images, 80);
}

TEST_F(AssetPack, FrameGridsCoverTheirPicturesExactly) {
  for (const Manifest& m : manifests_) {
    for (const auto& [key, e] : m.entries) {
      if (e.kind != "TextureAtlasLayout") continue;
      // Cutting off the suffix gives the name shared by layout and image: "pawn.layout" becomes
      // "pawn", whose picture is found under "pawn.image".
      const std::string stem = key.substr(0, key.size() - std::string(".layout").size());
      SCOPED_TRACE(stem);
      const Entry* image = find(stem + ".image");
      ASSERT_NE(image, nullptr);
      const Picture pic = load_png(root_ / text_field(*image, "path"));
      ASSERT_TRUE(pic.ok());
      const double w = number_field(e, "tile_size_x"), h = number_field(e, "tile_size_y");
      const double cols = number_field(e, "columns"), rows = number_field(e, "rows");
      // Manifest numbers are parsed as doubles, so a fractional count such as 2.5 is possible and
      // would differ from its truncated value here.
      EXPECT_EQ(cols, static_cast<int>(cols));
      EXPECT_EQ(rows, static_cast<int>(rows));
      // no padding or offset: the frames tile the whole picture
      EXPECT_EQ(w * cols, pic.width);
      EXPECT_EQ(h * rows, pic.height);
      // every frame has something drawn in it
      for (int f = 0; f < cols * rows; ++f) {
        // Frames are numbered row by row. With 4 columns of 32 x 16 tiles, frame 6 is in column 2
        // of row 1 and starts at (64, 16).
        const int fx = static_cast<int>(f % static_cast<int>(cols) * w), fy = static_cast<int>(f / static_cast<int>(cols) * h);
        bool drawn = false;
        for (int y = fy; y < fy + h && !drawn; ++y)
          for (int x = fx; x < fx + w && !drawn; ++x) drawn = pic.at(x, y)[3] > 0;
        EXPECT_TRUE(drawn) << "frame " << f << " is empty";
      }
    }
  }
}

TEST_F(AssetPack, AnimatedSheetsHaveSeveralVisiblyDifferentFrames) {
  for (const std::string& stem : kAnimatedSheets) {
    SCOPED_TRACE(stem);
    const Entry* layout = find(stem + ".layout");
    const Entry* image = find(stem + ".image");
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(image, nullptr);
    const int cols = static_cast<int>(number_field(*layout, "columns"));
    const int rows = static_cast<int>(number_field(*layout, "rows"));
    const int w = static_cast<int>(number_field(*layout, "tile_size_x"));
    const int h = static_cast<int>(number_field(*layout, "tile_size_y"));
    // With fewer than two frames the loop below would compare nothing and the test would pass
    // without checking anything.
    ASSERT_GE(cols * rows, 2);
    const Picture pic = load_png(root_ / text_field(*image, "path"));
    ASSERT_TRUE(pic.ok());
    // each step of the animation changes the picture
    for (int f = 0; f + 1 < cols * rows; ++f) {
      // a is the corner of frame f and b that of the next one, which may be on the following row:
      // with 4 columns, frame 3 is compared with frame 4 at column 0 of row 1. The last frame is
      // not compared with the first.
      const int ax = (f % cols) * w, ay = (f / cols) * h, bx = ((f + 1) % cols) * w, by = ((f + 1) / cols) * h;
      int differing = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) differing += std::memcmp(pic.at(ax + x, ay + y), pic.at(bx + x, by + y), 4) != 0;
      EXPECT_GT(differing, 0) << "frames " << f << " and " << f + 1 << " are identical";
    }
  }
}

// Works on alpha alone: wherever the outline has any opacity, the ship must be fully transparent.
// Equal picture sizes are asserted first so that one pair of coordinates addresses the same spot
// in both.
TEST_F(AssetPack, OutlinesMatchTheirShipsWithoutCoveringThem) {
  for (const char* ship : {"captain", "juggernaut"}) {
    SCOPED_TRACE(ship);
    const Picture body = load_png(root_ / text_field(*find(ship), "path"));
    const Picture ring = load_png(root_ / text_field(*find(std::string(ship) + "_outline"), "path"));
    ASSERT_TRUE(body.ok());
    ASSERT_EQ(ring.width, body.width);
    ASSERT_EQ(ring.height, body.height);
    int ring_pixels = 0;
    for (int y = 0; y < body.height; ++y)
      for (int x = 0; x < body.width; ++x) {
        if (ring.at(x, y)[3] == 0) continue;
        ++ring_pixels;
        EXPECT_EQ(body.at(x, y)[3], 0) << "the outline covers the ship at " << x << "," << y;
      }
    // the ring closes around the ship: no ship pixel touches the picture's edge
    for (int x = 0; x < body.width; ++x) EXPECT_EQ(body.at(x, 0)[3] | body.at(x, body.height - 1)[3], 0);
    for (int y = 0; y < body.height; ++y) EXPECT_EQ(body.at(0, y)[3] | body.at(body.width - 1, y)[3], 0);
    // A blank outline would satisfy every check above, so a minimum number of drawn pixels is
    // required.
    EXPECT_GT(ring_pixels, 20);
  }
  // the two characters look different
  EXPECT_NE(read_text(root_ / text_field(*find("captain"), "path")), read_text(root_ / text_field(*find("juggernaut"), "path")));
}

// The menu buttons are octagons: their corners are cut at 45 degrees, a fifth
// of the shorter side deep. Nothing of a button (its sheen included) may show
// in the cut-off corners, in any frame.
TEST_F(AssetPack, MenuButtonsDrawNothingInTheirCutCorners) {
  for (const std::string stem : {"zephyrion_menu_button", "large_menu_button"}) {
    SCOPED_TRACE(stem);
    const Entry* layout = find(stem + ".layout");
    const Entry* image = find(stem + ".image");
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(image, nullptr);
    const int w = static_cast<int>(number_field(*layout, "tile_size_x"));
    const int h = static_cast<int>(number_field(*layout, "tile_size_y"));
    const int frames = static_cast<int>(number_field(*layout, "columns") * number_field(*layout, "rows"));
    const int cols = static_cast<int>(number_field(*layout, "columns"));
    const Picture pic = load_png(root_ / text_field(*image, "path"));
    ASSERT_TRUE(pic.ok());
    // One pixel less than the full cut leaves a margin for the slanted edge itself. A 200 x 50
    // button gives 50 / 5 - 1 = 9, so the test looks at the triangle x + y < 9.
    const int corner = std::min(w, h) / 5 - 1;  // pixels (x, y) with x + y < corner lie outside the button
    // A tiny button would leave a triangle of almost no pixels, and the test would prove little.
    ASSERT_GT(corner, 2);
    for (int f = 0; f < frames; ++f) {
      const int fx = (f % cols) * w, fy = (f / cols) * h;
      int shown = 0;
      for (int y = 0; y < corner; ++y)
        for (int x = 0; x + y < corner; ++x) {
          // One triangle is walked and mirrored to all four corners. The coordinates are relative
          // to the frame, and fx and fy move them to its place in the sheet.
          const std::pair<int, int> corners[] = {{x, y}, {w - 1 - x, y}, {x, h - 1 - y}, {w - 1 - x, h - 1 - y}};
          for (const auto& [px, py] : corners) shown += pic.at(fx + px, fy + py)[3] > 0;
        }
      EXPECT_EQ(shown, 0) << "frame " << f;
    }
  }
}

TEST_F(AssetPack, FixedPathsAndWindowIconExistAndDecode) {
  for (std::string_view p : assetgen::keys::kFixedPaths) {
    SCOPED_TRACE(std::string(p));
    const fs::path path = root_ / std::string(p);
    ASSERT_TRUE(fs::is_regular_file(path));
    // Only pictures and sounds are decoded; a fixed path with another extension merely has to
    // exist.
    if (extension(std::string(p)) == ".png") {
      EXPECT_TRUE(load_png(path).ok());
    }
    if (extension(std::string(p)) == ".wav") {
      EXPECT_TRUE(read_wav(read_text(path)).ok);
    }
  }
  // the pause overlay and the prompts are shown in a 400 x 100 box
  for (const char* prompt : {"texture/restart_game_prompt_keyboard.png", "texture/restart_game_prompt_arcade.png"}) {
    const Picture p = load_png(root_ / prompt);
    EXPECT_EQ(p.width, 400);
    EXPECT_EQ(p.height, 100);
  }
  const Picture icon = load_png(root_ / std::string(assetgen::keys::kWindowIcon));
  EXPECT_TRUE(icon.ok());
  // The icon must be square, but its size is left open.
  EXPECT_EQ(icon.width, icon.height);
}

TEST_F(AssetPack, BackdropDirectoryHoldsOnlyPictures) {
  const fs::path dir = root_ / std::string(assetgen::keys::kBackgroundsDir);
  int count = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().string());
    ++count;
    ASSERT_TRUE(entry.is_regular_file());  // any entry may be picked at random
    EXPECT_TRUE(load_png(entry.path()).ok());
  }
  // An empty directory would pass the loop untouched, so at least one picture is required.
  EXPECT_GE(count, 1);
}

TEST_F(AssetPack, PlanetDirectoryHoldsOnlySelfContainedModelsWithScene0) {
  const fs::path dir = root_ / std::string(assetgen::keys::kPlanetsDir);
  int count = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().string());
    ++count;
    ASSERT_TRUE(entry.is_regular_file());
    EXPECT_EQ(entry.path().extension(), ".gltf");
    const std::string json = read_text(entry.path());
    // This is a plain text search, so it depends on the generator's exact spacing as well as on
    // the content. It also runs in builds without tinygltf, where it and the next check are all
    // that inspects the JSON.
    EXPECT_NE(json.find("\"scenes\": [{"), std::string::npos);
    // At least one payload must be embedded as base64. Since the loop admits only .gltf files, a
    // model has no place in this directory for separate buffer or picture files.
    EXPECT_NE(json.find("data:application/octet-stream;base64,"), std::string::npos);
#ifdef ZEPHYRION_TEST_WITH_TINYGLTF
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    std::string err, warn;
    ASSERT_TRUE(loader.LoadASCIIFromFile(&model, &err, &warn, entry.path().string())) << err;
    EXPECT_TRUE(err.empty()) << err;
    ASSERT_FALSE(model.scenes.empty());
    // Exactly one root node is expected, and the checks that follow look only at that node and the
    // first primitive of its mesh.
    ASSERT_EQ(model.scenes[0].nodes.size(), 1u);
    const tinygltf::Node& node = model.nodes[static_cast<std::size_t>(model.scenes[0].nodes[0])];
    // tinygltf marks an absent reference with -1, so this must hold before the value is cast to an
    // unsigned index. The texture index below is guarded in the same way.
    ASSERT_GE(node.mesh, 0);
    const tinygltf::Primitive& prim = model.meshes[static_cast<std::size_t>(node.mesh)].primitives.at(0);
    for (const char* attr : {"POSITION", "NORMAL", "TEXCOORD_0"}) EXPECT_TRUE(prim.attributes.count(attr)) << attr;
    const auto& positions = model.accessors[static_cast<std::size_t>(prim.attributes.at("POSITION"))];
    // Vertex attributes run in parallel, so there must be one normal for each position.
    EXPECT_EQ(model.accessors[static_cast<std::size_t>(prim.attributes.at("NORMAL"))].count, positions.count);
    // Three indices make a triangle; a remainder would mean an incomplete one.
    EXPECT_EQ(model.accessors[static_cast<std::size_t>(prim.indices)].count % 3, 0u);
    const tinygltf::Material& mat = model.materials.at(static_cast<std::size_t>(prim.material));
    ASSERT_GE(mat.pbrMetallicRoughness.baseColorTexture.index, 0);
    const tinygltf::Texture& tex = model.textures.at(static_cast<std::size_t>(mat.pbrMetallicRoughness.baseColorTexture.index));
    const tinygltf::Image& img = model.images.at(static_cast<std::size_t>(tex.source));
    // The texture is followed from material to texture to image. Dimensions above 0 show that the
    // loader decoded the picture and did not just find a reference to it.
    EXPECT_GT(img.width, 0);
    EXPECT_GT(img.height, 0);
#endif
  }
  EXPECT_GE(count, 1);
}

TEST_F(AssetPack, MusicLoopsAreLongEnoughAndTheBossTrackOutlastsItsLoopPoint) {
  // An unreadable or malformed file lasts 0 seconds here, so the lower bounds below also catch
  // broken music.
  auto seconds = [&](const char* key) { return read_wav(read_text(root_ / text_field(*find(key), "path"))).seconds(); };
  for (const char* key : {"sounds.main_music", "sounds.game_music", "sounds.boss_music"}) {
    EXPECT_GE(seconds(key), 10.0) << key;
    EXPECT_LE(seconds(key), 40.0) << key;
  }
  // the boss phase loops the track from 9.615 s: the loop must have room
  EXPECT_GT(seconds("sounds.boss_music"), 9.615 + 5.0);
  EXPECT_GT(seconds("sounds.boss_trans_music"), 1.0);
}

TEST_F(AssetPack, EverySoundKindHasItsOwnSound) {
  std::set<std::string> contents;
  // Whole files are compared byte by byte, so two keys that share a path fail just as two files
  // with equal content do.
  for (const auto& k : assetgen::keys::kGameAudioAssets) {
    const std::string data = read_text(root_ / text_field(*find(std::string(k.key)), "path"));
    EXPECT_TRUE(contents.insert(data).second) << k.key << " sounds like another key";
  }
  // the pause sound's fixed path is the menu-input sound of the collection
  EXPECT_EQ(text_field(*find("sounds.menu_input_success"), "path"), "sounds/menu_input_success.wav");
}

// Requires the generator's output to be independent of the target directory and of anything random
// or left over from the first run. The returned lists must agree in order as well as in content.
TEST_F(AssetPack, ASecondRunWritesByteIdenticalFiles) {
  const fs::path again = fresh_dir("assetgen_again");
  const std::vector<std::string> files = assetgen::generate_pack(again);
  EXPECT_EQ(files, files_);
  for (const std::string& f : files_) EXPECT_EQ(read_text(root_ / f), read_text(again / f)) << f;
  // nothing is left behind besides the listed files (no temporary files)
  std::size_t on_disk = 0;
  // Each regular file adds 1 and each directory 0. Together with the equal lists, a higher count
  // reveals files the generator wrote without reporting them.
  for (const auto& entry : fs::recursive_directory_iterator(again)) on_disk += entry.is_regular_file();
  EXPECT_EQ(on_disk, files.size());
  fs::remove_all(again);
}

TEST(AssetGenerator, RemovesStaleEntriesFromTheDirectoriesTheGamePicksFrom) {
  const fs::path dir = fresh_dir("assetgen_stale");
  // The directories are created first because opening an output stream does not create missing
  // parents. The subfolder checks that stale directories are removed as well as stale files.
  fs::create_directories(dir / "texture/backgrounds/old_folder");
  fs::create_directories(dir / "models/planets");
  // Each temporary stream closes at the end of its statement, so the stale files are on disk
  // before the generator starts.
  std::ofstream(dir / "texture/backgrounds/old.png") << "not a picture";
  std::ofstream(dir / "models/planets/old.bin") << "not a model";
  std::ofstream(dir / "texture/unrelated.txt") << "left alone";
  assetgen::generate_pack(dir);
  EXPECT_FALSE(fs::exists(dir / "texture/backgrounds/old.png"));
  EXPECT_FALSE(fs::exists(dir / "texture/backgrounds/old_folder"));
  EXPECT_FALSE(fs::exists(dir / "models/planets/old.bin"));
  // The clean-up must stay within the two directories whose entries are picked by listing; a
  // foreign file elsewhere under the root survives.
  EXPECT_TRUE(fs::exists(dir / "texture/unrelated.txt"));
  // Being non-empty shows that the directories were filled again after the old entries were
  // removed.
  EXPECT_FALSE(fs::is_empty(dir / "texture/backgrounds"));
  EXPECT_FALSE(fs::is_empty(dir / "models/planets"));
  fs::remove_all(dir);
}

TEST(AssetGenerator, FailsClearlyWithoutItsFontOrAWritableRoot) {
  const fs::path dir = fresh_dir("assetgen_fail");
  // A try block is used instead of EXPECT_THROW because the message is examined too: it must name
  // the font file that could not be used. An exception of an unrelated type is not caught here and
  // fails the test.
  try {
    assetgen::generate_pack(dir, dir / "no_such_font.ttf");
    ADD_FAILURE() << "expected an error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("no_such_font.ttf"), std::string::npos) << e.what();
  }
  // a root that is a plain file cannot hold the pack
  fs::create_directories(dir);
  // The path handed over as the root already exists as a regular file, so no directories can be
  // created beneath it.
  std::ofstream(dir / "root_is_a_file") << "x";
  EXPECT_THROW(assetgen::generate_pack(dir / "root_is_a_file"), std::runtime_error);
  fs::remove_all(dir);
}

}  // namespace
