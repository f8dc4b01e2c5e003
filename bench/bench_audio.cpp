// links: engine_audio
//
// How much of one core the mixer needs: each iteration renders one second of
// 48 kHz stereo in 1024-frame blocks (the device's block size), so the reported
// time per iteration is the share of a core (10 ms = 1 %). The counter
// "core_share" states the same as a fraction.
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/audio/mixer.hpp"

namespace {

using engine::audio::AudioTween;
using engine::audio::Mixer;
using engine::audio::SoundData;

std::shared_ptr<const SoundData> noise(std::uint32_t rate, std::size_t frames, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> sample(-0.5f, 0.5f);
  std::vector<float> samples(frames * 2);
  for (float& s : samples) s = sample(random);
  return std::make_shared<const SoundData>(rate, std::move(samples));
}

void render_one_second(benchmark::State& state, bool fading) {
  const auto voices = static_cast<int>(state.range(0));
  Mixer mixer;
  const auto rate = mixer.sample_rate();
  const auto channel = mixer.add_channel(0.8f);
  for (int v = 0; v < voices; ++v) {
    engine::audio::PlaySettings settings{.loop_from = 0.0};
    // A fade far longer than the run keeps every voice on the ramp path.
    if (fading) settings.fade_in = AudioTween::linear(std::chrono::hours(1));
    mixer.play(channel, noise(rate, rate / 2 + 97 * static_cast<std::size_t>(v), static_cast<unsigned>(v)), settings);
  }
  std::vector<float> block(1024 * 2);
  for (auto _ : state) {
    for (std::uint32_t done = 0; done < rate; done += 1024) {
      mixer.render(block);
      benchmark::DoNotOptimize(block.data());
    }
  }
  state.counters["core_share"] =
      benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MixOneSecond(benchmark::State& state) { render_one_second(state, false); }
void BM_MixOneSecondFading(benchmark::State& state) { render_one_second(state, true); }

}  // namespace

BENCHMARK(BM_MixOneSecond)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixOneSecondFading)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
