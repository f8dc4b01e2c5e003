// Pack: collects the files of the asset pack and the entries of its eight
// manifests while the art and sound generators run, then writes the manifests.
//
// Usage: construct with the asset root; call sheet(), image(), file() and
// fixed() for every asset (each writes its file at once, atomically); call
// write_manifests() last. Every manifest is one object-notation map from key to
// entry, wrapped in parentheses:
//
//   ({
//       "ally_blast.layout": TextureAtlasLayout(tile_size_x: 16.0, tile_size_y: 16.0, columns: 4, rows: 1),
//       "ally_blast.image": Image(path: "texture/projectiles/ally_blast.png", sampler: Some(Nearest)),
//       "sounds.mob_hit": File(path: "sounds/mob_hit.wav"),
//   })
//
// The sampler is an optional field and is written as the notation writes
// every optional value, `Some(Nearest)` or `Some(Linear)`; layouts leave the
// optional padding and offset out (they mean 0).
// A sheet's frames are laid out row by row from the top left without padding
// or offset, so frame n sits in column n % columns and row n / columns.
// Errors (an unwritable root, a key given twice) throw std::runtime_error.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/canvas.hpp"
#include "tools/assetgen/encode.hpp"

namespace assetgen {

enum class Sampler { Nearest, Linear };

enum class ManifestId { Player, Projectile, Mob, Consumable, Item, Effect, Audio, Ui };
inline constexpr int kManifestCount = 8;

// The manifest file names, in the order the game registers them.
inline constexpr std::array<const char*, kManifestCount> kManifestFiles = {
    "player_assets.assets.ron",     "projectile_assets.assets.ron", "mob_assets.assets.ron",
    "consumable_assets.assets.ron", "item_assets.assets.ron",       "effect_assets.assets.ron",
    "game_audio_assets.assets.ron", "ui_assets.assets.ron"};

// Draws frame `index` of `count` onto a transparent canvas of the frame size.
using FrameDrawer = std::function<void(Canvas& frame, int index, int count)>;

struct SheetGrid {
  int tile_w = 0, tile_h = 0, columns = 1, rows = 1;
};

class Pack {
 public:
  explicit Pack(std::filesystem::path root);

  // Renders columns * rows frames, writes the sheet image and adds the two
  // entries "<stem>.layout" and "<stem>.image".
  void sheet(ManifestId manifest, const std::string& stem, const std::string& path, SheetGrid grid,
             const FrameDrawer& draw);
  // Writes a picture and adds an Image entry under `key`.
  void image(ManifestId manifest, const std::string& key, const std::string& path, const Canvas& picture,
             Sampler sampler = Sampler::Nearest);
  // Writes bytes and adds a File entry under `key`.
  void file(ManifestId manifest, const std::string& key, const std::string& path, const Bytes& bytes);
  // Writes a file that the game loads by its fixed path (no manifest entry).
  void fixed(const std::string& path, const Bytes& bytes);
  void fixed_png(const std::string& path, const Canvas& picture);

  void write_manifests();

  // Removes every entry of the directory `dir` (relative to the root) that
  // this pack did not write, except temporary files of a concurrent writer.
  // For the directories the game lists and picks from at random, where a
  // stale file from an older pack could be picked.
  void prune(const std::string& dir);

  const std::filesystem::path& root() const { return root_; }
  // Every file written so far, relative to the root, in writing order.
  const std::vector<std::string>& files() const { return files_; }

 private:
  void add_entry(ManifestId manifest, const std::string& key, std::string entry);

  std::filesystem::path root_;
  std::array<std::vector<std::pair<std::string, std::string>>, kManifestCount> entries_;
  std::vector<std::string> keys_;
  std::vector<std::string> files_;
};

}  // namespace assetgen
