// The player's game options, one resource for the whole program.
//
// `GameOptions` starts all zero (bloom off, intensity 0.0, tutorials off) and
// is overwritten from the database when asset loading ends. `bloom_intensity`
// brightens glowing colours (1 + colour x intensity); read it through
// `sanitized_bloom_intensity`, which keeps a damaged stored value (NaN or
// infinite) from reaching a colour or a light: NaN gives 0.0, an infinity or
// anything beyond +-kMaxBloomIntensity gives that bound with its sign.
#pragma once

namespace zephyrion_interface::game {

struct GameOptions {
  bool bloom_enabled = false;
  float bloom_intensity = 0.0f;
  bool tutorials_enabled = false;
  friend bool operator==(const GameOptions&, const GameOptions&) = default;
};

inline constexpr float kMaxBloomIntensity = 1000.0f;

constexpr float sanitized_bloom_intensity(float intensity) noexcept {
  if (intensity != intensity) return 0.0f;  // NaN
  if (intensity > kMaxBloomIntensity) return kMaxBloomIntensity;
  if (intensity < -kMaxBloomIntensity) return -kMaxBloomIntensity;
  return intensity;
}

// True when the game runs on the arcade cabinet (-a / --arcade).
struct PlayingOnArcadeResource {
  bool value = false;
};

}  // namespace zephyrion_interface::game
