// The generator's building blocks where a fault would slip through the pack
// tests: WAV encoding of out-of-range samples, the canvas outline used for the
// player outlines, and the pack's refusal of duplicate keys and empty grids.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "tools/assetgen/canvas.hpp"
#include "tools/assetgen/encode.hpp"
#include "tools/assetgen/pack.hpp"

namespace {

using namespace assetgen;

std::int16_t sample_at(const Bytes& wav, std::size_t i) {
  const std::size_t at = 44 + 2 * i;
  return static_cast<std::int16_t>(wav[at] | (wav[at + 1] << 8));
}

TEST(EncodeWav, WritesCanonicalHeaderAndClampsSamples) {
  const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 2.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(),
                                      std::numeric_limits<float>::infinity()};
  const Bytes wav = encode_wav(samples, 22050);
  ASSERT_EQ(wav.size(), 44u + 2 * samples.size());
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(wav[22], 1);                                  // mono
  EXPECT_EQ(wav[24] | (wav[25] << 8), 22050);             // sample rate
  EXPECT_EQ(wav[34], 16);                                 // bits per sample
  EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
  EXPECT_EQ(sample_at(wav, 0), 0);
  EXPECT_EQ(sample_at(wav, 1), 16384);
  EXPECT_EQ(sample_at(wav, 2), -16384);
  EXPECT_EQ(sample_at(wav, 3), 32767);   // clipped, not wrapped
  EXPECT_EQ(sample_at(wav, 4), -32767);
  EXPECT_EQ(sample_at(wav, 5), 0);       // not-a-number becomes silence
  EXPECT_EQ(sample_at(wav, 6), 0);
}

// A 1 kHz tone at 22050 Hz brought to 48000 Hz: same length in time, same
// pitch, same loudness; a looping sound runs on across its seam.
TEST(Resample, KeepsPitchLoudnessAndTheLoopSeam) {
  constexpr double kPi = 3.14159265358979;
  const auto tone = [&](std::size_t n, int rate) {
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i) s[i] = 0.5f * static_cast<float>(std::sin(2 * kPi * 1000.0 * i / rate));
    return s;
  };
  const std::vector<float> in = tone(22050, 22050);  // one second
  const std::vector<float> out = resample(in, 22050, 48000);
  ASSERT_EQ(out.size(), 48000u);
  const std::vector<float> want = tone(48000, 48000);
  float worst = 0.0f;
  for (std::size_t i = 100; i + 100 < out.size(); ++i) worst = std::max(worst, std::fabs(out[i] - want[i]));
  EXPECT_LT(worst, 0.01f) << "away from the edges, the tone at the new rate";

  // A steady level that loops from its start stays steady across the seam;
  // played once, it fades at its end, where silence lies beyond.
  const std::vector<float> level(2205, 0.5f);
  const std::vector<float> looped = resample(level, 22050, 48000, 0);
  const std::vector<float> once = resample(level, 22050, 48000);
  ASSERT_EQ(looped.size(), 4800u);
  float seam = 0.0f;
  for (const float v : looped) seam = std::max(seam, std::fabs(v - 0.5f));
  EXPECT_LT(seam, 0.001f) << "the loop's ends run on into each other";
  EXPECT_LT(once.back(), 0.4f) << "against silence, the end fades";
  EXPECT_EQ(resample(in, 22050, 22050), in);
}

TEST(Canvas, OutlineOnlyRingsTheShapeAndDrawingIsClipped) {
  Canvas c(7, 7);
  c.fill(rect(2, 2, 5, 5), rgb(0xff0000));  // pixel centres 2.5 .. 4.5: a 3 x 3 block
  c.fill(circle(-10, -10, 3), rgb(0x00ff00));  // wholly outside: nothing happens
  const Canvas ring = c.outline_only(rgb(0xffffff));
  int ring_pixels = 0;
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x) {
      const bool inside = x >= 2 && x <= 4 && y >= 2 && y <= 4;
      EXPECT_EQ(c.get(x, y).a, inside ? 255 : 0) << x << "," << y;
      if (ring.get(x, y).a) {
        ++ring_pixels;
        EXPECT_FALSE(inside);
      }
    }
  EXPECT_EQ(ring_pixels, 12);  // the four sides of the block, corners excluded
  EXPECT_EQ(c.get(-1, 3).a, 0);
  c.set(100, 100, rgb(0xffffff));  // clipped, no fault
}

TEST(Canvas, BlendsTranslucentColoursOverOpaqueOnes) {
  Canvas c(1, 1);
  c.set(0, 0, rgb(0x000000));
  c.blend(0, 0, rgb(0xffffff, 128));
  const Color p = c.get(0, 0);
  EXPECT_EQ(p.a, 255);
  EXPECT_NEAR(p.r, 128, 1);
}

TEST(Pack, RefusesAKeyDefinedTwiceAndAnEmptyFrameGrid) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("zephyrion_pack_" + std::to_string(::getpid()));
  Pack pack(root);
  Canvas dot(2, 2);
  dot.clear(rgb(0xffffff));
  pack.image(ManifestId::Ui, "dot", "dot.png", dot);
  EXPECT_THROW(pack.image(ManifestId::Player, "dot", "dot2.png", dot), std::runtime_error);
  EXPECT_THROW(pack.sheet(ManifestId::Ui, "empty", "empty.png", SheetGrid{4, 4, 0, 1}, [](Canvas&, int, int) {}),
               std::runtime_error);
  std::filesystem::remove_all(root);
}

}  // namespace
