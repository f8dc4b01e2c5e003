// The asset worker may call into SDL from its first job on, while the main
// thread goes on starting SDL. SDL works out some of its process-wide state
// lazily and not thread-safely (the processor's features, and from them the
// sample-format converters): the asset server must have it worked out before
// its worker runs. The fault shows only in a process whose SDL state is still
// fresh, so every start is a new process: this program runs itself again as
// the child case below, many times over.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/app.hpp"
#include "engine/assets/asset_server.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/decode.hpp"
#include "tests/support/files.hpp"

extern char** environ;

namespace engine::assets {
namespace {

constexpr const char* kChildVariable = "ZEPHYRION_WORKER_START_CHILD";
constexpr const char* kChildTest = "WorkerStart.ChildConvertsOnTheWorkerWhileTheMainThreadStartsSdl";

struct Converted {
  int conversions = 0;
};

// One fresh start: the asset server and the sound loader as the game builds
// them; then a job on the worker converts a sound (its first calls into SDL's
// converter) over and over from the moment the main thread first asks SDL for
// the processor's features, as starting SDL's video does.
TEST(WorkerStart, ChildConvertsOnTheWorkerWhileTheMainThreadStartsSdl) {
  if (std::getenv(kChildVariable) == nullptr) GTEST_SKIP() << "a start of its own, run by the case below";
  zephyrion::testing::TempDir dir;
  dir.touch("first.pcm");
  app::App app;
  app.add_plugins(AssetServerPlugin{.root = dir.path().string()});
  app.add_plugins(audio::AudioAssetPlugin{});
  auto& server = app.world().resource_mut<AssetServer>();

  // 1: the job is waiting, 2: go, 3: the main thread has its answer.
  std::atomic<int> step{0};
  server.register_loader<Converted>({"pcm"}, [&step](const std::filesystem::path&, const std::string&) {
    step.store(1);
    while (step.load() < 2) {
    }
    // Converts for as long as the main thread is in SDL, and once more after.
    const std::array<std::int16_t, 64> samples{};
    Converted converted;
    bool last = false;
    do {
      last = step.load() == 3;
      const auto result = audio::convert_pcm(samples.data(), sizeof samples, AUDIO_S16SYS, 1, 22050, 48000);
      if (!result) throw std::runtime_error(result.error);
      ++converted.conversions;
    } while (!last);
    return converted;
  });
  const auto handle = server.load<Converted>("first.pcm");
  while (step.load() != 1) {
  }
  step.store(2);
  // What SDL's video and blitters ask first thing.
  static_cast<void>(SDL_HasSSE2());
  step.store(3);
  server.wait_idle();
  app.update();
  EXPECT_EQ(server.load_state(handle.id()), LoadState::Loaded) << server.failure(handle.id());
}

// Starts this program as `starts` fresh processes running the case above, a
// few at a time, and returns how many of them failed.
int failed_starts(int starts) {
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string filter = std::string("--gtest_filter=") + kChildTest;
  std::vector<std::string> env_strings;
  for (char** e = environ; *e != nullptr; ++e) env_strings.emplace_back(*e);
  env_strings.push_back(std::string(kChildVariable) + "=1");
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string arg0 = exe;
  std::string arg1 = filter;
  std::array<char*, 3> argv{arg0.data(), arg1.data(), nullptr};

  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  constexpr int kAtOnce = 4;
  int failed = 0;
  int started = 0;
  int running = 0;
  while (started < starts || running > 0) {
    while (started < starts && running < kAtOnce) {
      pid_t pid = 0;
      if (posix_spawn(&pid, exe.c_str(), &quiet, nullptr, argv.data(), envp.data()) != 0) {
        ++failed;
      } else {
        ++running;
      }
      ++started;
    }
    int status = 0;
    if (waitpid(-1, &status, 0) < 0) break;
    --running;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
  }
  posix_spawn_file_actions_destroy(&quiet);
  return failed;
}

TEST(WorkerStart, EveryFreshStartConvertsItsFirstSoundOnTheWorker) {
  if (std::getenv(kChildVariable) != nullptr) GTEST_SKIP() << "in a child start";
  constexpr int kStarts = 100;
  EXPECT_EQ(failed_starts(kStarts), 0) << "of " << kStarts << " fresh starts";
}

}  // namespace
}  // namespace engine::assets
