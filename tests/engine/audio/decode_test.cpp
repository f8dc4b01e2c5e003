/*
 * Checks that encoded sound bytes and files become interleaved stereo float frames at the rate the
 * caller asks for, or a result that tests false and carries an error text. WAV data built in
 * memory covers conversion, resampling and damage, a temporary directory covers path errors and
 * clip loading, and stored tones cover the compressed formats. Order matters in the MP3 case:
 * decoding is expected to fail until an AudioDevice is open.
 */
#include "engine/audio/decode.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/audio/mixer.hpp"
#include "tests/support/wav.hpp"

namespace engine::audio {
namespace {

using zephyrion::testing::wav_of_samples;

std::filesystem::path data_file(const char* name) { return std::filesystem::path(AUDIO_TEST_DATA_DIR) / name; }

TEST(Decode, FormatIsChosenByTheExactExtension) {
  struct Case {
    const char* extension;
    std::optional<AudioFileFormat> format;
  };
  // The match is case-sensitive and takes the extension without its dot, so "WAV" and ".wav" both
  // give nullopt, as does an empty extension.
  for (const Case& c : {Case{"wav", AudioFileFormat::Wav}, Case{"ogg", AudioFileFormat::Ogg},
                        Case{"oga", AudioFileFormat::Ogg}, Case{"spx", AudioFileFormat::Ogg},
                        Case{"mp3", AudioFileFormat::Mp3}, Case{"WAV", std::nullopt}, Case{"flac", std::nullopt},
                        Case{"", std::nullopt}, Case{".wav", std::nullopt}}) {
    EXPECT_EQ(format_for_extension(c.extension), c.format) << c.extension;
  }
}

TEST(Decode, MonoIntegerWavBecomesStereoFloatAtTheSameRate) {
  // Samples are scaled by 1/32768, so 16384 becomes 0.5 and 32767 ends just short of 1. Source and
  // target rate are both 8000, so the four frames need no resampling and can be compared one by
  // one.
  const std::vector<std::int16_t> samples{0, 16384, -16384, 32767};
  const DecodeResult result = decode_sound(wav_of_samples(1, 8000, samples), AudioFileFormat::Wav, 8000);
  ASSERT_TRUE(result) << result.error;
  EXPECT_EQ(result.data->sample_rate(), 8000u);
  ASSERT_EQ(result.data->frame_count(), 4u);
  const auto out = result.data->samples();
  const float expected[] = {0.0f, 0.5f, -0.5f, 32767.0f / 32768.0f};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(out[2 * i], expected[i], 1e-4f) << i;
    EXPECT_EQ(out[2 * i], out[2 * i + 1]) << i;
  }
}

TEST(Decode, StereoFloatWavIsResampledToTheMixerRate) {
  // 0.1 s of a constant (0.25 left, -0.5 right) at 16 kHz, decoded for 48 kHz.
  std::vector<float> samples;
  for (int i = 0; i < 1600; ++i) {
    samples.push_back(0.25f);
    samples.push_back(-0.5f);
  }
  const DecodeResult result = decode_sound(wav_of_samples(2, 16000, samples), AudioFileFormat::Wav, 48000);
  ASSERT_TRUE(result) << result.error;
  // 0.1 s at 48 kHz is 4800 frames. The 1% allowance of 48 frames leaves room for a resampler that
  // adds or drops a few at the ends.
  EXPECT_NEAR(static_cast<double>(result.data->frame_count()), 4800.0, 48.0);
  const auto out = result.data->samples();
  // The middle frame is far from both ends, where the abrupt start and stop of the signal can
  // disturb the resampled level.
  const std::size_t middle = result.data->frame_count() / 2;
  EXPECT_NEAR(out[2 * middle], 0.25f, 0.01f);
  EXPECT_NEAR(out[2 * middle + 1], -0.5f, 0.01f);
}

TEST(Decode, DamagedDataGivesAnErrorNotACrash) {
  const std::vector<std::uint8_t> garbage{'R', 'I', 'F', 'F', 1, 2, 3};
  auto truncated = wav_of_samples(1, 8000, std::vector<std::int16_t>(100, 1));
  // The RIFF header (12 bytes) and a format chunk (at least 24) come before any samples, so 30
  // bytes end inside the format description.
  truncated.resize(30);
  for (AudioFileFormat format : {AudioFileFormat::Wav, AudioFileFormat::Ogg}) {
    // The list needs one pointer type; truncated is not const, so its address is cast to match
    // that of garbage.
    for (const std::vector<std::uint8_t>* bytes : {&garbage, static_cast<const std::vector<std::uint8_t>*>(&truncated)}) {
      const DecodeResult result = decode_sound(*bytes, format, 48000);
      EXPECT_FALSE(result);
      EXPECT_FALSE(result.error.empty());
    }
  }
  EXPECT_FALSE(decode_sound({}, AudioFileFormat::Wav, 48000));
}

TEST(Decode, FileErrorsNameTheFileAndTheCause) {
  const auto dir = std::filesystem::temp_directory_path() / "zephyrion_audio_decode_test";
  std::filesystem::create_directories(dir);
  // The unnamed stream is destroyed at the end of the statement, which closes the file before it
  // is decoded.
  std::ofstream(dir / "notes.txt") << "not audio";
  const DecodeResult unknown = decode_sound_file(dir / "notes.txt", 48000);
  EXPECT_NE(unknown.error.find("unsupported audio file extension"), std::string::npos) << unknown.error;
  const DecodeResult missing = decode_sound_file(dir / "absent.wav", 48000);
  EXPECT_NE(missing.error.find("absent.wav"), std::string::npos) << missing.error;
  EXPECT_NE(missing.error.find("cannot open"), std::string::npos) << missing.error;

  // A failed load still yields a clip that can be dereferenced; the failure shows in its status.
  ClipHandle clip = load_clip(dir / "absent.wav", 48000);
  EXPECT_EQ(clip->status(), ClipStatus::Failed);

  zephyrion::testing::write_wav(dir / "tick.wav", {.channels = 1, .rate = 48000, .frames = 480, .amplitude = 100});
  ClipHandle tick = load_clip(dir / "tick.wav", 48000);
  ASSERT_EQ(tick->status(), ClipStatus::Ready);
  EXPECT_EQ(tick->data()->frame_count(), 480u);
  std::filesystem::remove_all(dir);
}

// The generated test files hold 0.25 s of a 440 Hz sine at amplitude 0.5,
// mono, 22050 Hz.
void expect_tone(const DecodeResult& result) {
  // A failed ASSERT returns from this helper only, which is enough to keep the lines below from
  // using missing data.
  ASSERT_TRUE(result) << result.error;
  EXPECT_EQ(result.data->sample_rate(), 48000u);
  EXPECT_NEAR(result.data->duration_seconds(), 0.25, 0.06);  // MP3 adds encoder padding
  float peak = 0.0f;
  for (float s : result.data->samples()) peak = std::max(peak, std::abs(s));
  EXPECT_NEAR(peak, 0.5f, 0.08f);
}

TEST(Decode, OggVorbisFile) {
  expect_tone(decode_sound_file(data_file("tone.ogg"), 48000));
}

TEST(Decode, Mp3FileDecodesWhileTheOutputIsOpen) {
  const DecodeResult closed = decode_sound_file(data_file("tone.mp3"), 48000);
  EXPECT_FALSE(closed);
  EXPECT_NE(closed.error.find("audio output"), std::string::npos) << closed.error;

  // The mixer is declared first so that it outlives the device that was given a reference to it.
  Mixer mixer;
  AudioDevice device(mixer);
  ASSERT_NE(device.output(), AudioDevice::Output::None);
  expect_tone(decode_sound_file(data_file("tone.mp3"), 48000));
}

}  // namespace
}  // namespace engine::audio
