// Decoding of sound files into SoundData at the mixer's sample rate.
//
// The format is chosen by the file extension, exactly as written:
//   "wav"                -> WAV  (PCM, float, ADPCM... through SDL's WAV reader)
//   "ogg", "oga", "spx"  -> Ogg  (Vorbis, through stb_vorbis)
//   "mp3"                -> MP3  (through SDL2_mixer's decoder)
// Every sound is converted once to interleaved stereo float at the requested
// rate (mono is copied to both sides; SDL's converter resamples and downmixes).
//
//   DecodeResult r = decode_sound_file("assets/sounds/hit.wav", mixer.sample_rate());
//   if (!r) spdlog::error("{}", r.error);
//
// MP3 decoding runs inside SDL2_mixer, which decodes only while its audio output
// is open; the AudioDevice opens it (falling back to SDL's silent dummy driver
// where there is no sound card). Without it an MP3 fails to decode with a clear
// error; WAV and Ogg never need a device.
//
// Errors never throw: a missing file, an unknown extension, damaged or
// unsupported data give a result whose `error` names the cause.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/audio/sound_data.hpp"

namespace engine::audio {

enum class AudioFileFormat { Wav, Ogg, Mp3 };

// The format for an extension without its dot ("wav"); nullopt when none fits.
std::optional<AudioFileFormat> format_for_extension(std::string_view extension);

struct DecodeResult {
  std::shared_ptr<const SoundData> data;  // set on success
  std::string error;                      // set on failure

  explicit operator bool() const noexcept { return data != nullptr; }
};

DecodeResult decode_sound(std::span<const std::uint8_t> bytes, AudioFileFormat format, std::uint32_t sample_rate);
DecodeResult decode_sound_file(const std::filesystem::path& path, std::uint32_t sample_rate);

// Works out what SDL's converter keeps for the whole process: the sample
// converters for this processor and the resampler's filter. SDL does it on
// first use without a lock, so a first conversion on two threads at once can
// fail; call this on the main thread before another thread decodes
// (AudioAssetPlugin does, before it registers its loader). Only the first call
// does anything.
void prepare_decoding();

// Converts raw PCM in an SDL audio format (AUDIO_S16SYS, AUDIO_F32SYS, ...) to
// stereo float at `sample_rate`. Exposed for decoders and tests.
DecodeResult convert_pcm(const void* bytes, std::size_t size, std::uint16_t sdl_format, int channels, int source_rate,
                         std::uint32_t sample_rate);

}  // namespace engine::audio
