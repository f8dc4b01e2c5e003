/*
 * Turns the bytes of a sound file into stereo float samples at a requested rate. decode_sound_file
 * picks a format from the extension and reads the file, decode_sound hands the bytes to the
 * decoder of that format, and each decoder unpacks them to PCM. All three decoders end in
 * convert_pcm, which does the change of layout and rate, so its checks cover every format.
 * Failures travel back as an error text, to which decode_sound_file adds the path.
 */
#include "engine/audio/decode.hpp"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine::audio {

namespace {

DecodeResult failure(std::string message) { return DecodeResult{nullptr, std::move(message)}; }

// "'<path>': <what>"
std::string about_file(const std::filesystem::path& path, std::string_view what) {
  std::string message;
  // The 4 covers the two quotes, the colon and the space.
  message.reserve(path.native().size() + what.size() + 4);
  message.append("'").append(path.string()).append("': ").append(what);
  return message;
}

DecodeResult decode_wav(std::span<const std::uint8_t> bytes, std::uint32_t sample_rate) {
  // SDL takes the length as an int, so a larger size has to be refused before the cast below.
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return failure("WAV data too large");
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (rw == nullptr) return failure(std::string("cannot read WAV data: ") + SDL_GetError());
  SDL_AudioSpec wav_format{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The 1 makes SDL close rw whether loading succeeds or not, so no path here frees it.
  if (SDL_LoadWAV_RW(rw, 1, &wav_format, &buffer, &length) == nullptr) {
    return failure(std::string("invalid WAV data: ") + SDL_GetError());
  }
  DecodeResult result = convert_pcm(buffer, length, wav_format.format, wav_format.channels, wav_format.freq, sample_rate);
  // convert_pcm has copied the samples by now, so SDL's buffer can go whatever the result was.
  SDL_FreeWAV(buffer);
  return result;
}

DecodeResult decode_ogg(std::span<const std::uint8_t> bytes, std::uint32_t sample_rate) {
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return failure("Ogg data too large");
  int channels = 0;
  int rate = 0;
  short* samples = nullptr;
  const int frames =
      stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &samples);
  // stb_vorbis reports failure with a negative count. Its output comes from malloc and is released
  // with free, which accepts null.
  if (frames < 0 || samples == nullptr) {
    std::free(samples);
    return failure("invalid or unsupported Ogg data (only Vorbis is decoded)");
  }
  // The count is per channel, so 1000 stereo frames give 1000 * 2 * 2 = 4000 bytes.
  const std::size_t size = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels) * sizeof(short);
  DecodeResult result = convert_pcm(samples, size, AUDIO_S16SYS, channels, rate, sample_rate);
  std::free(samples);
  return result;
}

DecodeResult decode_mp3(std::span<const std::uint8_t> bytes, std::uint32_t sample_rate) {
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  // SDL_mixer converts a loaded chunk to the format of the open output. The spec read here is
  // therefore the layout of chunk->abuf further down, not that of the MP3 itself.
  if (Mix_QuerySpec(&rate, &format, &channels) == 0) {
    return failure("MP3 decoding needs the audio output (SDL2_mixer) to be open");
  }
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return failure("MP3 data too large");
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (rw == nullptr) return failure(std::string("cannot read MP3 data: ") + SDL_GetError());
  Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
  if (chunk == nullptr) return failure(std::string("invalid MP3 data: ") + Mix_GetError());
  DecodeResult result = convert_pcm(chunk->abuf, chunk->alen, format, channels, rate, sample_rate);
  Mix_FreeChunk(chunk);
  return result;
}

}  // namespace

std::optional<AudioFileFormat> format_for_extension(std::string_view extension) {
  if (extension == "wav") return AudioFileFormat::Wav;
  if (extension == "ogg" || extension == "oga" || extension == "spx") return AudioFileFormat::Ogg;
  if (extension == "mp3") return AudioFileFormat::Mp3;
  return std::nullopt;
}

void prepare_decoding() {
  static std::once_flag prepared;
  // Other callers wait in call_once until the first has finished, so on return the setup is
  // complete for each of them. The rates differ on purpose: without a rate change SDL would not
  // need its resampler.
  std::call_once(prepared, [] {
    SDL_AudioCVT cvt{};
    static_cast<void>(SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, 22050, AUDIO_F32SYS,
                                        static_cast<Uint8>(kOutputChannels), 48000));
  });
}

DecodeResult convert_pcm(const void* bytes, std::size_t size, std::uint16_t sdl_format, int channels, int source_rate,
                         std::uint32_t sample_rate) {
  // The upper limit is what the cast to Uint8 below can hold; 256 channels would turn into 0.
  if (channels <= 0 || channels > 255 || source_rate <= 0) return failure("invalid audio layout");
  if (sample_rate == 0 || sample_rate > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
    return failure("invalid target sample rate");
  }
  // One-shot conversion: SDL's streaming converter loses frames when a whole
  // sound is put into it at once (SDL 2.26), the one-shot converter does not.
  SDL_AudioCVT cvt{};
  const int built = SDL_BuildAudioCVT(&cvt, sdl_format, static_cast<Uint8>(channels), source_rate, AUDIO_F32SYS,
                                      static_cast<Uint8>(kOutputChannels), static_cast<int>(sample_rate));
  if (built < 0) return failure(std::string("unsupported audio layout: ") + SDL_GetError());
  const std::size_t frame_bytes = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(sdl_format) / 8) *
                                  static_cast<std::size_t>(channels);
  if (frame_bytes == 0) return failure("invalid sample format");
  // Drops an incomplete last frame. For 16-bit stereo a frame is 4 bytes, so 4003 bytes become
  // 4000.
  size -= size % frame_bytes;
  const std::size_t multiplier = static_cast<std::size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1);
  // SDL counts the working buffer in int. Dividing the limit avoids the overflow that multiplying
  // first could cause.
  if (size > static_cast<std::size_t>(std::numeric_limits<int>::max()) / multiplier) {
    return failure("sound too large");
  }
  // SDL converts in place, so the buffer must hold the largest intermediate size, len * len_mult.
  // The division rounds up: 6 bytes need 2 floats. Using floats as storage also gives the result
  // its alignment.
  std::vector<float> samples((size * multiplier + sizeof(float) - 1) / sizeof(float));
  if (size > 0) std::memcpy(samples.data(), bytes, size);
  std::size_t converted = size;
  // A 0 from SDL_BuildAudioCVT means the input is already stereo float at the target rate, and the
  // copied bytes are used as they are. Empty input also skips the conversion and succeeds with a
  // sound of no frames.
  if (built == 1 && size > 0) {
    cvt.buf = reinterpret_cast<Uint8*>(samples.data());
    cvt.len = static_cast<int>(size);
    if (SDL_ConvertAudio(&cvt) != 0) return failure(std::string("audio conversion failed: ") + SDL_GetError());
    converted = static_cast<std::size_t>(cvt.len_cvt);
  }
  samples.resize(converted / sizeof(float));
  // Cuts a leftover single float, so the samples are whole left/right pairs.
  samples.resize(samples.size() - samples.size() % kOutputChannels);
  samples.shrink_to_fit();
  return DecodeResult{std::make_shared<const SoundData>(sample_rate, std::move(samples)), {}};
}

DecodeResult decode_sound(std::span<const std::uint8_t> bytes, AudioFileFormat format, std::uint32_t sample_rate) {
  switch (format) {
    case AudioFileFormat::Wav:
      return decode_wav(bytes, sample_rate);
    case AudioFileFormat::Ogg:
      return decode_ogg(bytes, sample_rate);
    case AudioFileFormat::Mp3:
      return decode_mp3(bytes, sample_rate);
  }
  return failure("unknown audio format");
}

DecodeResult decode_sound_file(const std::filesystem::path& path, std::uint32_t sample_rate) {
  std::string extension = path.extension().string();
  // extension() keeps the dot, so ".wav" becomes "wav". A name without an extension stays empty
  // and is refused below.
  if (!extension.empty()) extension.erase(0, 1);
  const auto format = format_for_extension(extension);
  if (!format) {
    return failure(about_file(path, "unsupported audio file extension (expected wav, ogg, oga, spx or mp3)"));
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return failure(about_file(path, "cannot open file"));
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return failure(about_file(path, "read error"));
  DecodeResult result = decode_sound(bytes, *format, sample_rate);
  if (!result) result.error = about_file(path, result.error);
  return result;
}

}  // namespace engine::audio
