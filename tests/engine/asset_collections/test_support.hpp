// Helpers of the asset tests: a temporary asset root, PNG files, an app with
// the asset plugin.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "engine/app/app.hpp"
#include "engine/asset_collections/plugin.hpp"
#include "engine/assets/asset_server.hpp"
#include "engine/asset_collections/collection.hpp"
#include "tests/support/log.hpp"
#include "tests/support/wav.hpp"

namespace asset_test {

// A collection with a sheet (layout and image) and a plain image.
struct ShipAssets {
  engine::assets::Handle<engine::render::AtlasLayout> ship_layout;
  engine::assets::Handle<engine::render::Image> ship_image;
  engine::assets::Handle<engine::render::Image> logo;
};

// A collection with one sound.
struct SoundAssets {
  engine::assets::Handle<engine::audio::AudioSource> beep;
};

}  // namespace asset_test

template <>
struct engine::assets::Collection<asset_test::ShipAssets> {
  using C = asset_test::ShipAssets;
  static constexpr std::string_view name = "ShipAssets";
  static constexpr auto fields = std::tuple{
      key("ship.layout", &C::ship_layout),
      key("ship.image", &C::ship_image),
      key("logo", &C::logo),
  };
};

template <>
struct engine::assets::Collection<asset_test::SoundAssets> {
  static constexpr std::string_view name = "SoundAssets";
  static constexpr auto fields = std::tuple{key("sounds.beep", &asset_test::SoundAssets::beep)};
};

namespace asset_test {

// A fresh directory under the system's temporary directory, removed again.
class TempRoot {
 public:
  TempRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zephyrion_assets_XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempRoot() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;

  const std::filesystem::path& path() const { return path_; }

  void write(const std::string& relative, const std::string& bytes) const {
    auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  // A short 16-bit mono PCM WAV file (silence).
  void wav(const std::string& relative, std::uint32_t frames = 64) const {
    write(relative, zephyrion::testing::wav_bytes({.channels = 1, .rate = 48000, .frames = frames}));
  }
  // A width x height PNG of one colour.
  void png(const std::string& relative, int width, int height) const {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4, 200);
    std::string bytes;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
          static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &bytes, width, height, 4, pixels.data(), width * 4);
    write(relative, bytes);
  }

 private:
  std::filesystem::path path_;
};

inline engine::app::App asset_app(const TempRoot& root) {
  engine::app::App app;
  app.add_plugins(engine::assets::AssetPlugin{.root = root.path().string()});
  return app;
}

// Finishes every started load and moves it into the world.
inline void settle(engine::app::App& app) {
  auto& server = app.world().resource_mut<engine::assets::AssetServer>();
  server.wait_idle();
  server.apply_finished(app.world());
}

}  // namespace asset_test
