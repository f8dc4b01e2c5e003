/*
 * Drives the Mixer by hand: a test adds channels, plays generated sounds, and calls render for an
 * exact number of frames, so levels and state changes can be checked frame by frame without a
 * device or a clock. Time passes for a voice only through rendering. Fades, loops and sound ends
 * must therefore land on the same frame whatever the block size, while zero-length stops and
 * discard mode take effect without any render.
 */
#include "engine/audio/mixer.hpp"

#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/audio/test_sounds.hpp"

namespace engine::audio {
namespace {

using namespace std::chrono_literals;
using test::constant_sound;
using test::counting_sound;
using test::render_left;

// At 1000 Hz one frame is one millisecond, which keeps fade lengths readable.
constexpr std::uint32_t kRate = 1000;

TEST(Mixer, OutputIsSoundTimesChannelVolumeClippedAndSummedOverChannels) {
  struct Case {
    float volume;
    float expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The sound is 0.5 throughout, so volume 0.4 gives 0.2. Negative and NaN volumes count as
  // silence. Volume 3 gives 1.5, which is clipped to 1; were the volume itself limited to 1, the
  // output would be 0.5.
  for (const Case& c : {Case{1.0f, 0.5f}, Case{0.4f, 0.2f}, Case{0.0f, 0.0f}, Case{-1.0f, 0.0f}, Case{nan, 0.0f},
                        Case{3.0f, 1.0f}}) {
    SCOPED_TRACE(c.volume);
    Mixer mixer(kRate);
    const ChannelId channel = mixer.add_channel(c.volume);
    mixer.play(channel, constant_sound(kRate, 100, 0.5f));
    std::vector<float> buffer(2 * 10);
    mixer.render(buffer);
    for (float sample : buffer) EXPECT_FLOAT_EQ(sample, c.expected);
  }

  Mixer mixer(kRate);
  const ChannelId a = mixer.add_channel(0.5f);
  const ChannelId b = mixer.add_channel(1.0f);
  mixer.play(a, constant_sound(kRate, 100, 0.5f));
  mixer.play(b, constant_sound(kRate, 100, -0.1f));
  mixer.play(b, constant_sound(kRate, 100, -0.1f));
  // Channel a gives 0.5 * 0.5 = 0.25, and the two voices on b add -0.1 each, so voices sum within
  // a channel as well as between channels.
  EXPECT_FLOAT_EQ(render_left(mixer, 1)[0], 0.25f - 0.2f);
  mixer.set_channel_volume(b, 0.0f);
  // A volume change reaches voices that are already playing, from the next render on.
  EXPECT_FLOAT_EQ(render_left(mixer, 1)[0], 0.25f);
  EXPECT_FLOAT_EQ(mixer.channel_volume(b), 0.0f);
  // Only two channels exist. An unknown channel throws, unlike an unplayable sound, which is
  // refused quietly.
  EXPECT_THROW(mixer.play(7, constant_sound(kRate, 1, 0.0f)), std::out_of_range);
}

TEST(Mixer, FadeInRampsLinearlyFromSilenceToFullLevel) {
  Mixer mixer(kRate);
  const ChannelId channel = mixer.add_channel(0.5f);
  mixer.play(channel, constant_sound(kRate, 1000, 1.0f), {.fade_in = AudioTween::linear(100ms)});
  // Rendered in uneven blocks: the ramp must not depend on block boundaries.
  std::vector<float> left = render_left(mixer, 37);
  for (float v : render_left(mixer, 113)) left.push_back(v);
  // Frame k has ramp level k / 100 times the channel's 0.5: frame 0 is silent, and frame 37, the
  // first of the second block, must be 0.185.
  for (std::size_t k = 0; k < 100; ++k) EXPECT_NEAR(left[k], 0.5f * static_cast<float>(k) / 100.0f, 1e-6f) << k;
  for (std::size_t k = 100; k < left.size(); ++k) EXPECT_FLOAT_EQ(left[k], 0.5f) << k;
}

TEST(Mixer, StopFadesFromTheCurrentLevelToSilenceThenEndsTheVoice) {
  Mixer mixer(kRate);
  const ChannelId channel = mixer.add_channel(1.0f);
  const InstanceId id = mixer.play(channel, constant_sound(kRate, 1000, 1.0f));
  render_left(mixer, 50);
  EXPECT_EQ(mixer.state(id), PlaybackState::Playing);

  mixer.stop(id, AudioTween::linear(20ms));
  // The stop only starts the fade; the voice stays alive until a render has carried it to the end.
  EXPECT_EQ(mixer.state(id), PlaybackState::Stopping);
  const std::vector<float> left = render_left(mixer, 30);
  // 20 ms is 20 frames, so frame 0 is still at full level, frame 19 at 0.05, and frame 20 exactly
  // silent.
  for (std::size_t k = 0; k < 20; ++k) EXPECT_NEAR(left[k], 1.0f - static_cast<float>(k) / 20.0f, 1e-6f) << k;
  for (std::size_t k = 20; k < 30; ++k) EXPECT_EQ(left[k], 0.0f) << k;
  EXPECT_EQ(mixer.state(id), PlaybackState::Stopped);
  EXPECT_EQ(mixer.voice_count(), 0u);

  // Stopping an ended or unknown instance does nothing.
  mixer.stop(id, AudioTween::linear(20ms));
  mixer.stop(12345, AudioTween::linear(20ms));
  EXPECT_EQ(mixer.state(12345), PlaybackState::Stopped);
}

TEST(Mixer, StopDuringFadeInStartsTheFadeOutAtTheReachedLevel) {
  Mixer mixer(kRate);
  const ChannelId channel = mixer.add_channel(1.0f);
  const InstanceId id =
      mixer.play(channel, constant_sound(kRate, 1000, 1.0f), {.fade_in = AudioTween::linear(100ms)});
  render_left(mixer, 40);  // level 0.4
  mixer.stop(id, AudioTween::linear(10ms));
  const std::vector<float> left = render_left(mixer, 12);
  // The fade out scales the level reached, not full level: 0.4 at frame 0, 0.4 * (1 - 5 / 10) =
  // 0.2 at frame 5, silence at frame 10. Starting from 1 would make the sound jump up when
  // stopped.
  EXPECT_NEAR(left[0], 0.4f, 1e-6f);
  EXPECT_NEAR(left[5], 0.2f, 1e-6f);
  EXPECT_EQ(left[10], 0.0f);
  EXPECT_EQ(mixer.state(id), PlaybackState::Stopped);
}

TEST(Mixer, DefaultStopFadeLastsTenMilliseconds) {
  constexpr std::uint32_t rate = 48000;
  Mixer mixer(rate);
  const ChannelId channel = mixer.add_channel(1.0f);
  // The sound lasts a full second, so the silence from frame 480 on (10 ms at 48 kHz) comes from
  // the fade and not from the sound running out.
  const InstanceId id = mixer.play(channel, constant_sound(rate, rate, 1.0f));
  render_left(mixer, 100);
  mixer.stop(id, kDefaultStopFade);
  const std::vector<float> left = render_left(mixer, 600);
  EXPECT_FLOAT_EQ(left[0], 1.0f);
  for (std::size_t k = 1; k < 480; ++k) ASSERT_LT(left[k], left[k - 1]) << k;
  EXPECT_GT(left[479], 0.0f);
  for (std::size_t k = 480; k < 600; ++k) ASSERT_EQ(left[k], 0.0f) << k;
  EXPECT_EQ(mixer.state(id), PlaybackState::Stopped);
}

TEST(Mixer, ZeroLengthStopEndsAtOnce) {
  Mixer mixer(kRate);
  const ChannelId channel = mixer.add_channel(1.0f);
  const InstanceId id = mixer.play(channel, constant_sound(kRate, 100, 1.0f));
  mixer.stop(id, AudioTween::linear(0ms));
  // Checked before any render: a fade of no length has no frames to play, so the voice must not
  // wait for the output to end it.
  EXPECT_EQ(mixer.state(id), PlaybackState::Stopped);
  EXPECT_EQ(render_left(mixer, 1)[0], 0.0f);
}

TEST(Mixer, LoopedSoundRepeatsFromTheLoopStartAcrossBlockBoundaries) {
  // A 10-frame sound looped from 4 ms = frame 4: 0..9, then 4..9 again and again.
  std::vector<float> expected;
  for (int i = 0; i < 10; ++i) expected.push_back(static_cast<float>(i) / 100.0f);
  while (expected.size() < 40) {
    for (int i = 4; i < 10; ++i) expected.push_back(static_cast<float>(i) / 100.0f);
  }
  expected.resize(40);

  // The sound wraps after 10 frames and then after every 6. Blocks of 3 and 7 meet those points at
  // varying offsets, 1 makes each frame its own block, and 40 needs several wraps within one
  // render.
  for (std::size_t block : {1u, 3u, 7u, 40u}) {
    SCOPED_TRACE(block);
    Mixer mixer(kRate);
    const ChannelId channel = mixer.add_channel(1.0f);
    const InstanceId id = mixer.play(channel, counting_sound(kRate, 10), {.loop_from = 0.004});
    std::vector<float> left;
    while (left.size() < 40) {
      for (float v : render_left(mixer, block)) left.push_back(v);
    }
    // Blocks of 3 and 7 overshoot to 42 frames, so the surplus is cut before comparing.
    left.resize(40);
    for (std::size_t k = 0; k < 40; ++k) EXPECT_FLOAT_EQ(left[k], expected[k]) << k;
    EXPECT_EQ(mixer.state(id), PlaybackState::Playing);
  }
}

TEST(Mixer, LoopStartOutsideTheSoundLoopsFromTheBeginning) {
  // 0.010 s is frame 10, one past the last frame of this sound, and so already outside. NaN and
  // infinity have no frame number at all and must be caught before any conversion to an index.
  for (double loop_from : {-1.0, 0.010, 5.0, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(loop_from);
    Mixer mixer(kRate);
    const ChannelId channel = mixer.add_channel(1.0f);
    mixer.play(channel, counting_sound(kRate, 10), {.loop_from = loop_from});
    const std::vector<float> left = render_left(mixer, 25);
    EXPECT_FLOAT_EQ(left[10], 0.0f);
    // With a loop over all 10 frames, output frame 21 is sound frame 1 of the third pass, which
    // holds 0.01.
    EXPECT_FLOAT_EQ(left[21], 0.01f);
  }
}

TEST(Mixer, SoundWithoutLoopEndsAfterItsLastFrame) {
  Mixer mixer(kRate);
  const ChannelId channel = mixer.add_channel(1.0f);
  const InstanceId id = mixer.play(channel, counting_sound(kRate, 10));
  const std::vector<float> first = render_left(mixer, 10);
  EXPECT_FLOAT_EQ(first[9], 0.09f);
  // Rendering exactly the last frame already ends the voice; it does not take another render to
  // notice.
  EXPECT_EQ(mixer.state(id), PlaybackState::Stopped);
  EXPECT_EQ(render_left(mixer, 5), std::vector<float>(5, 0.0f));
}

TEST(Mixer, EmptySoundEndsAtOnceEvenWhenLooped) {
  Mixer mixer(kRate);
  const ChannelId channel = mixer.add_channel(1.0f);
  const InstanceId once = mixer.play(channel, constant_sound(kRate, 0, 0.0f));
  // Looping back in a sound without frames never produces one, so a render that kept wrapping
  // until its block was full would not return.
  const InstanceId looped = mixer.play(channel, constant_sound(kRate, 0, 0.0f), {.loop_from = 0.0});
  EXPECT_EQ(render_left(mixer, 4), std::vector<float>(4, 0.0f));
  EXPECT_EQ(mixer.state(once), PlaybackState::Stopped);
  EXPECT_EQ(mixer.state(looped), PlaybackState::Stopped);
}

TEST(Mixer, RefusesSoundsItCannotPlayWithoutFailing) {
  Mixer mixer(kRate);
  const ChannelId channel = mixer.add_channel(1.0f);
  // A sound at another rate is refused, not resampled, so sounds must be decoded for the mixer's
  // rate beforehand. The caller still gets an id, which reads as Stopped.
  EXPECT_EQ(mixer.state(mixer.play(channel, constant_sound(44100, 100, 1.0f))), PlaybackState::Stopped);
  EXPECT_EQ(mixer.state(mixer.play(channel, nullptr)), PlaybackState::Stopped);
  EXPECT_EQ(mixer.voice_count(), 0u);
}

TEST(Mixer, InstanceIdsAreUniqueAndStatesComeInBulk) {
  Mixer mixer(kRate);
  const ChannelId channel = mixer.add_channel(1.0f);
  const InstanceId a = mixer.play(channel, constant_sound(kRate, 5, 1.0f));
  const InstanceId b = mixer.play(channel, constant_sound(kRate, 50, 1.0f));
  EXPECT_NE(a, b);
  // Ten frames take a past its 5-frame end while b still has 40 left. The stop then leaves b in
  // its fade, as nothing renders afterwards.
  render_left(mixer, 10);
  mixer.stop(b, AudioTween::linear(20ms));
  const std::vector<InstanceId> ids{a, b};
  std::vector<PlaybackState> states(2);
  // States are written in the order of the ids, into a span sized to match.
  mixer.states(ids, states);
  EXPECT_EQ(states, (std::vector<PlaybackState>{PlaybackState::Stopped, PlaybackState::Stopping}));
}

TEST(Mixer, DiscardModeEndsEveryPlayAtOnce) {
  Mixer mixer(kRate);
  const ChannelId channel = mixer.add_channel(1.0f);
  // A looped sound does not end on its own, so Stopped below must come from switching discard on.
  const InstanceId before = mixer.play(channel, constant_sound(kRate, 100, 1.0f), {.loop_from = 0.0});
  mixer.set_discard(true);
  EXPECT_EQ(mixer.state(before), PlaybackState::Stopped);
  EXPECT_EQ(mixer.state(mixer.play(channel, constant_sound(kRate, 100, 1.0f))), PlaybackState::Stopped);
  EXPECT_EQ(render_left(mixer, 3), std::vector<float>(3, 0.0f));
}

TEST(Mixer, RenderOverwritesTheBufferAndZeroesAnOddTrailingSample) {
  Mixer mixer(kRate);
  mixer.add_channel(1.0f);
  // Five samples are two stereo frames and one left over. The 7s would show up wherever render
  // added to the buffer or skipped a sample.
  std::vector<float> buffer(5, 7.0f);
  mixer.render(buffer);
  EXPECT_EQ(buffer, std::vector<float>(5, 0.0f));
  mixer.render(std::span<float>());
}

}  // namespace
}  // namespace engine::audio
