/*
 * Runs a Mixer behind a real AudioDevice and checks which output the device ends up with. The
 * tests play through the mixer and watch instance states, which change either because the output's
 * thread renders or because sounds are discarded. Devices are scoped on purpose, since a second
 * one opened while the first lives gets no output.
 */
#include "engine/audio/audio_device.hpp"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/audio/channel.hpp"
#include "tests/engine/audio/test_sounds.hpp"
#include "tests/support/log.hpp"

namespace engine::audio {
namespace {

using namespace std::chrono_literals;

// Waits (up to a generous limit) for the output thread to finish a sound.
bool wait_until_stopped(const Mixer& mixer, InstanceId id) {
  const auto limit = std::chrono::steady_clock::now() + 10s;
  // An id the mixer does not know also reads as Stopped, so a refused play would end the wait at
  // once.
  while (mixer.state(id) != PlaybackState::Stopped) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

TEST(AudioDevice, RendersTheMixerOnTheDummyDriver) {
  Mixer mixer;
  AudioDevice device(mixer, {.driver = "dummy"});
  EXPECT_EQ(device.output(), AudioDevice::Output::Dummy);
  const ChannelId channel = mixer.add_channel(1.0f);
  const InstanceId id = mixer.play(channel, test::constant_sound(mixer.sample_rate(), 2400, 0.5f));
  EXPECT_TRUE(wait_until_stopped(mixer, id)) << "the output's callback never consumed the sound";
}

TEST(AudioDevice, UnusableDriverRunsSilentInsteadOfFailing) {
  Mixer mixer;
  {
    const zephyrion::testing::CapturedLog log;
    AudioDevice device(mixer, {.driver = "no-such-driver"});
    // Either fallback is accepted here, but the log text checked below must match the one that was
    // taken.
    EXPECT_NE(device.output(), AudioDevice::Output::Device);
    // One line that says why and what happens instead.
    EXPECT_EQ(log.count("warning "), 1U) << log.text();
    EXPECT_EQ(log.count("warning audio: cannot start the audio driver: "), 1U) << log.text();
    EXPECT_EQ(log.count(device.output() == AudioDevice::Output::Dummy ? "; running silent\n"
                                                                      : "; sounds are discarded\n"),
              1U)
        << log.text();
    // No expectation follows these calls: the check is that queuing, flushing and refreshing still
    // work without a real device.
    Channel channel(mixer.add_channel(0.5f));
    channel.play(AudioClip::ready("x", test::constant_sound(mixer.sample_rate(), 100, 1.0f)));
    channel.stop();
    channel.flush(mixer);
    channel.refresh_states(mixer);
  }
  // The output can be opened again after the silent one is gone.
  AudioDevice again(mixer, {.driver = "dummy"});
  EXPECT_EQ(again.output(), AudioDevice::Output::Dummy);
}

TEST(AudioDevice, SecondDeviceStaysSilentAndDiscards) {
  Mixer first_mixer;
  AudioDevice first(first_mixer);
  Mixer second_mixer;
  AudioDevice second(second_mixer);
  EXPECT_EQ(second.output(), AudioDevice::Output::None);
  const ChannelId channel = second_mixer.add_channel(1.0f);
  const InstanceId id = second_mixer.play(channel, test::constant_sound(second_mixer.sample_rate(), 100, 1.0f));
  // Nothing has rendered this mixer, so Stopped can only mean that the play was discarded at once.
  EXPECT_EQ(second_mixer.state(id), PlaybackState::Stopped);
  EXPECT_NE(first.output(), AudioDevice::Output::None);
}

}  // namespace
}  // namespace engine::audio
