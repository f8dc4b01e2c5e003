/*
 * Connects sound decoding to the asset server: a file with a listed extension is decoded into a
 * ready clip, and a failed decode leaves the loader as an exception.
 */
#include "engine/audio/audio_source.hpp"

#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/assets/asset_server.hpp"
#include "engine/audio/decode.hpp"
#include "engine/ecs/error.hpp"

namespace engine::audio {

void AudioAssetPlugin::build(app::App& app) const {
  auto* server = app.world().try_resource_mut<assets::AssetServer>();
  if (server == nullptr) ecs::fail("AudioAssetPlugin: add AssetServerPlugin first");
  prepare_decoding();  // before the worker can convert a sound
  // The rate is copied into the lambda, so the loader never reaches back into the plugin object
  // when a file is loaded later.
  server->register_loader<AudioSource>(
      {"wav", "ogg", "oga", "spx", "mp3"}, [rate = sample_rate](const std::filesystem::path& file, const std::string&) {
        auto decoded = decode_sound_file(file, rate);
        if (!decoded) throw std::runtime_error(decoded.error);
        return AudioSource{AudioClip::ready(file.string(), decoded.data)};
      });
  app.world().init_resource<assets::Assets<AudioSource>>();
}

}  // namespace engine::audio
