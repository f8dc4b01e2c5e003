/*
 * Checks how a channel queues commands and carries them out on a mixer. Calls such as play and
 * stop only queue; flush hands the queue to the mixer in order, rendering lets time pass, and
 * refresh_states brings the answer of is_playing up to date. A play whose clip is still loading is
 * held back and tried again at later flushes until the clip is ready or has failed, or a stop
 * cancels it. The tests read the outcome from voice counts and from the sum of constant sounds,
 * whose values tell which of them are heard.
 */
#include "engine/audio/channel.hpp"

#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/audio/test_sounds.hpp"

namespace engine::audio {
namespace {

using namespace std::chrono_literals;
using test::constant_sound;
using test::render_left;

constexpr std::uint32_t kChannelRate = 1000;  // one frame per millisecond

// One mixer and one channel, driven like the engine drives them: refresh
// before the frame's update, flush after it.
class ChannelTest : public ::testing::Test {
 protected:
  Mixer mixer{kChannelRate};
  // Must stay below the mixer: members are initialised in the order of their declaration, and this
  // one calls add_channel on it.
  Channel channel{mixer.add_channel(1.0f)};

  ClipHandle clip(float value, std::size_t frames = 1000) {
    return AudioClip::ready("clip", constant_sound(kChannelRate, frames, value));
  }
  void end_frame() { channel.flush(mixer); }
  void start_frame() { channel.refresh_states(mixer); }
  // Renders a frame to read it, so each call also moves the sounds on by one millisecond.
  float sample() { return render_left(mixer, 1)[0]; }
};

TEST_F(ChannelTest, PlayingStateChangesOnlyAtTheRefreshBeforeAFrame) {
  channel.play(clip(0.5f, 20));
  EXPECT_FALSE(channel.is_playing());
  end_frame();
  EXPECT_FALSE(channel.is_playing()) << "commands carried out after the update do not change this frame's answer";
  start_frame();
  EXPECT_TRUE(channel.is_playing());

  render_left(mixer, 20);  // the sound ends
  // The mixer has used up all 20 frames, but the channel still gives the answer of its last
  // refresh.
  EXPECT_TRUE(channel.is_playing());
  start_frame();
  EXPECT_FALSE(channel.is_playing());
}

TEST_F(ChannelTest, StopWithoutFadeUsesTheTenMillisecondFadeAndCountsAsPlayingMeanwhile) {
  channel.play(clip(1.0f));
  end_frame();
  start_frame();
  render_left(mixer, 5);

  channel.stop();
  end_frame();
  start_frame();
  EXPECT_TRUE(channel.is_playing()) << "a stopping sound still counts as playing";
  // Twelve frames cover the fade of ten and a little more. The gain falls by a tenth per frame: 1
  // at frame 0, 0.5 at frame 5, silence from frame 10.
  const std::vector<float> left = render_left(mixer, 12);
  EXPECT_FLOAT_EQ(left[0], 1.0f);
  EXPECT_NEAR(left[5], 0.5f, 1e-6f);
  EXPECT_EQ(left[10], 0.0f);
  start_frame();
  EXPECT_FALSE(channel.is_playing());
}

TEST_F(ChannelTest, StopReachesAPlayQueuedEarlierInTheSameBatch) {
  channel.play(clip(1.0f));
  channel.stop(AudioTween::linear(0ms));
  end_frame();
  start_frame();
  EXPECT_FALSE(channel.is_playing());
  // Nothing has been rendered yet, so a stop without fade must remove the voice during the flush
  // itself.
  EXPECT_EQ(mixer.voice_count(), 0u);
}

TEST_F(ChannelTest, CommandsRunInQueueOrder) {
  channel.set_volume(0.5f);
  channel.play(clip(0.8f));
  channel.set_volume(0.25f);
  end_frame();
  // 0.8 x 0.25: the second volume also reaches the sound already started. Had the sound kept the
  // volume of its start, this would be 0.4.
  EXPECT_FLOAT_EQ(sample(), 0.2f);
  EXPECT_FLOAT_EQ(mixer.channel_volume(channel.id()), 0.25f);
}

TEST_F(ChannelTest, MusicChangeWhilePlayingLeavesOnlyTheNewTrack) {
  // What a music change does: stop everything on the channel, then play.
  channel.play(clip(0.1f), {.loop_from = 0.0});
  end_frame();
  start_frame();

  // Two changes in one frame: stop, play A, stop, play B.
  channel.stop(AudioTween::linear(0ms));
  channel.play(clip(0.2f), {.loop_from = 0.0});
  channel.stop(AudioTween::linear(0ms));
  channel.play(clip(0.4f), {.loop_from = 0.0});
  end_frame();
  start_frame();
  // The first stop ends the old track and the second ends A, although A was started in the same
  // flush. Any survivor would add its 0.1 or 0.2 to the sample.
  EXPECT_EQ(mixer.voice_count(), 1u);
  EXPECT_FLOAT_EQ(sample(), 0.4f);
}

TEST_F(ChannelTest, TwoPlaysInOneFrameBothSoundUntilTheNextStopEndsBoth) {
  channel.play(clip(0.2f), {.loop_from = 0.0});
  channel.play(clip(0.4f), {.loop_from = 0.0});
  end_frame();
  start_frame();
  // 0.2 + 0.4: a play does not replace what is already sounding on the channel.
  EXPECT_FLOAT_EQ(sample(), 0.6f);

  channel.stop(AudioTween::linear(3ms));
  end_frame();
  render_left(mixer, 3);
  start_frame();
  EXPECT_FALSE(channel.is_playing());
  EXPECT_EQ(mixer.voice_count(), 0u);
}

TEST_F(ChannelTest, PlayOfALoadingClipWaitsAndKeepsItsOrder) {
  ClipHandle slow = AudioClip::loading("slow");
  channel.play(slow);
  channel.play(clip(0.25f));  // later commands still run
  end_frame();
  start_frame();
  EXPECT_TRUE(channel.is_playing());
  EXPECT_FLOAT_EQ(sample(), 0.25f);

  end_frame();  // still loading: still waiting
  EXPECT_EQ(mixer.voice_count(), 1u);
  // Finishing the clip starts nothing by itself; the next flush finds it ready and adds its 0.5 to
  // the 0.25 already heard.
  slow->finish(constant_sound(kChannelRate, 100, 0.5f));
  end_frame();
  EXPECT_EQ(mixer.voice_count(), 2u);
  EXPECT_FLOAT_EQ(sample(), 0.75f);
  end_frame();
  EXPECT_EQ(mixer.voice_count(), 2u) << "a held-back play starts once";
}

// The waiting play is in a different place in each case: still queued ahead of the stop, or
// already held back by an earlier flush. The stop has to find it in both.
TEST_F(ChannelTest, StopCancelsPlaysStillWaitingForTheirClip) {
  struct Case {
    const char* name;
    bool stop_in_later_frame;
  };
  for (const Case& c : {Case{"same frame", false}, Case{"later frame", true}}) {
    SCOPED_TRACE(c.name);
    ClipHandle slow = AudioClip::loading("slow");
    channel.play(slow, {.loop_from = 0.0});
    if (c.stop_in_later_frame) end_frame();
    channel.stop();
    channel.play(clip(0.25f, 10));  // a play after the stop is not cancelled
    end_frame();
    slow->finish(constant_sound(kChannelRate, 100, 0.5f));
    end_frame();
    EXPECT_EQ(mixer.voice_count(), 1u);
    EXPECT_FLOAT_EQ(sample(), 0.25f);
    // Both cases share the fixture's mixer, so the short clip is played to its end here; otherwise
    // the next case would count its voice too.
    render_left(mixer, 10);
  }
}

// Covers a clip that fails while its play is held back, one that had failed before, and a null
// handle. The second flush shows that none of them is tried again.
TEST_F(ChannelTest, PlaysOfFailedOrEmptyClipsAreDropped) {
  ClipHandle broken = AudioClip::loading("broken.wav");
  channel.play(broken);
  end_frame();
  broken->fail("bad header");
  channel.play(AudioClip::failed("missing.ogg", "no such file"));
  channel.play(nullptr);
  end_frame();
  end_frame();
  start_frame();
  EXPECT_FALSE(channel.is_playing());
  EXPECT_EQ(mixer.voice_count(), 0u);
  EXPECT_EQ(broken->error(), "bad header");
}

TEST_F(ChannelTest, StopOnlyTouchesItsOwnChannel) {
  Channel other(mixer.add_channel(1.0f));
  other.play(clip(0.5f));
  other.flush(mixer);
  channel.play(clip(0.25f));
  channel.stop(AudioTween::linear(0ms));
  end_frame();
  other.refresh_states(mixer);
  EXPECT_TRUE(other.is_playing());
  // The sample mixes both channels, so 0.5 alone means that the 0.25 is gone and the other channel
  // is untouched.
  EXPECT_FLOAT_EQ(sample(), 0.5f);
}

// Four threads queue 25 plays each while nobody flushes; the flush comes after the joins. The
// clips are silent because only the count of 100 voices matters.
TEST_F(ChannelTest, QueuingFromSeveralThreadsLosesNothing) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 25; ++i) channel.play(clip(0.0f, 10));
    });
  }
  for (auto& thread : threads) thread.join();
  end_frame();
  EXPECT_EQ(mixer.voice_count(), 100u);
}

TEST(AudioClip, OnlyTheFirstOutcomeCounts) {
  ClipHandle clip = AudioClip::loading("a");
  EXPECT_EQ(clip->status(), ClipStatus::Loading);
  EXPECT_EQ(clip->data(), nullptr);
  clip->finish(constant_sound(kChannelRate, 1, 0.0f));
  clip->fail("late");
  EXPECT_EQ(clip->status(), ClipStatus::Ready);
  EXPECT_EQ(clip->error(), "");

  ClipHandle empty = AudioClip::loading("b");
  // A null sound counts as a failure, so a Ready clip is not left without data.
  empty->finish(nullptr);
  EXPECT_EQ(empty->status(), ClipStatus::Failed);
}

}  // namespace
}  // namespace engine::audio
