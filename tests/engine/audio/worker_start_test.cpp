// SDL works out the processor's features, and from them its sample
// converters, the first time something needs them, without a lock, and reports
// no features meanwhile. A first sound conversion on the asset worker that
// meets the main thread's first question to SDL finds no converter and the
// sound fails to load, and with it the game's start. That meeting is a matter
// of microseconds and shows in a few starts in a hundred on a busy machine at
// best, so this program does not wait for it: it watches the order instead.
// It stands between the engine and SDL (its own definitions of the SDL calls
// below come first for the engine, and pass each call on to SDL), notes which
// thread made which call, starts the asset server and the sound loader as the
// game does, loads a sound, and checks that the features and the converters
// were worked out on the main thread before the worker's first conversion.
// Once that holds, the worker's SDL only reads what it finds.
//
// It is a program of its own: "first" means first in the process.

#include <dlfcn.h>

#include <SDL.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/app.hpp"
#include "engine/assets/asset_server.hpp"
#include "engine/audio/audio_source.hpp"
#include "tests/support/files.hpp"
#include "tests/support/wav.hpp"

namespace {

enum class Call { Features, BuildConverter };

struct Record {
  Call call;
  bool on_main;
  bool finished;  // noted on return (else on entry)
};

struct Calls {
  std::mutex mutex;
  std::thread::id main = std::this_thread::get_id();  // static initialisation runs on the main thread
  std::vector<Record> records;

  void note(Call call, bool finished) {
    std::lock_guard lock(mutex);
    records.push_back({call, std::this_thread::get_id() == main, finished});
  }
};

Calls& calls() {
  static Calls instance;
  return instance;
}
const bool noted_main_thread = (calls(), true);

template <typename F>
F next(const char* name) {
  void* found = dlsym(RTLD_NEXT, name);
  if (found == nullptr) std::abort();
  return reinterpret_cast<F>(found);
}

}  // namespace

// Every SDL question that makes SDL work out the processor's features.
#define ZEPHYRION_FEATURE_QUESTION(name)                                      \
  extern "C" SDL_bool name(void) {                                            \
    static const auto real = next<SDL_bool (*)(void)>(#name);                 \
    const SDL_bool answer = real();                                           \
    calls().note(Call::Features, true);                                       \
    return answer;                                                            \
  }
ZEPHYRION_FEATURE_QUESTION(SDL_HasSSE)
ZEPHYRION_FEATURE_QUESTION(SDL_HasSSE2)
ZEPHYRION_FEATURE_QUESTION(SDL_HasSSE3)
ZEPHYRION_FEATURE_QUESTION(SDL_HasSSE41)
ZEPHYRION_FEATURE_QUESTION(SDL_HasSSE42)
ZEPHYRION_FEATURE_QUESTION(SDL_HasAVX)
ZEPHYRION_FEATURE_QUESTION(SDL_HasAVX2)
ZEPHYRION_FEATURE_QUESTION(SDL_HasNEON)
#undef ZEPHYRION_FEATURE_QUESTION

// Chooses SDL's sample converters on its first call.
extern "C" int SDL_BuildAudioCVT(SDL_AudioCVT* cvt, SDL_AudioFormat src_format, Uint8 src_channels, int src_rate,
                                 SDL_AudioFormat dst_format, Uint8 dst_channels, int dst_rate) {
  static const auto real = next<int (*)(SDL_AudioCVT*, SDL_AudioFormat, Uint8, int, SDL_AudioFormat, Uint8, int)>(
      "SDL_BuildAudioCVT");
  calls().note(Call::BuildConverter, false);
  const int built = real(cvt, src_format, src_channels, src_rate, dst_format, dst_channels, dst_rate);
  calls().note(Call::BuildConverter, true);
  return built;
}

namespace engine::audio {
namespace {

TEST(WorkerStart, SdlIsSetUpOnTheMainThreadBeforeTheWorkerConvertsASound) {
  ASSERT_TRUE(noted_main_thread);
  zephyrion::testing::TempDir dir;
  zephyrion::testing::write_wav(dir.path() / "first.wav", {.channels = 1, .rate = 22050, .frames = 256});

  app::App app;
  app.add_plugins(assets::AssetServerPlugin{.root = dir.path().string()});
  app.add_plugins(AudioAssetPlugin{});
  auto& server = app.world().resource_mut<assets::AssetServer>();
  const auto sound = server.load<AudioSource>("first.wav");
  server.wait_idle();
  app.update();
  ASSERT_EQ(server.load_state(sound.id()), assets::LoadState::Loaded) << server.failure(sound.id());

  std::vector<Record> records;
  {
    std::lock_guard lock(calls().mutex);
    records = calls().records;
  }
  const auto worker_first = std::find_if(records.begin(), records.end(), [](const Record& r) {
    return r.call == Call::BuildConverter && !r.on_main && !r.finished;
  });
  ASSERT_NE(worker_first, records.end()) << "the sound was not converted on the worker";
  const auto done_on_main_before = [&](Call call) {
    return std::any_of(records.begin(), worker_first,
                       [call](const Record& r) { return r.call == call && r.on_main && r.finished; });
  };
  EXPECT_TRUE(done_on_main_before(Call::Features))
      << "the worker converted a sound before the main thread had SDL work out the processor's features";
  EXPECT_TRUE(done_on_main_before(Call::BuildConverter))
      << "the worker converted a sound before the main thread had SDL choose its sample converters";
}

}  // namespace
}  // namespace engine::audio
