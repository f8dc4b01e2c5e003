// The sound asset, and AudioAssetPlugin, which registers its loader with the
// asset server: "wav", "ogg", "oga", "spx" and "mp3" files become an
// `AudioSource` (a clip decoded at `sample_rate`, the mixer's), kept in
// `Assets<AudioSource>`. No sound device is needed. Add it after AssetServerPlugin.
#pragma once

#include <cstdint>

#include "engine/app/app.hpp"
#include "engine/audio/audio_clip.hpp"

namespace engine::audio {

struct AudioSource {
  ClipHandle clip;
};

struct AudioAssetPlugin {
  std::uint32_t sample_rate = 48000;
  void build(app::App& app) const;
};

}  // namespace engine::audio
