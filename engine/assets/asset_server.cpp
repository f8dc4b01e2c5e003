/*
 * Loads asset files on one worker thread and hands the results to the world on the caller's side.
 * load_untyped gives each new path an id and queues a job, Shared::run calls the loader and stores
 * the outcome, and apply_finished commits it to the world and updates the state that load_state
 * reports. The mutex guards only the job queue, the finished list, in_flight and stop. The maps
 * and the loader list are used without a lock, so the server's methods must not run at the same
 * time on several threads.
 */
#include "engine/assets/asset_server.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

#include <SDL.h>
#include <spdlog/spdlog.h>


namespace engine::assets {

// Counting starts at 1, so 0 is not given to an asset at the start.
AssetId next_asset_id() {
  static std::atomic<AssetId> next{1};
  return next.fetch_add(1);
}

const std::string& UntypedHandle::type_name() const {
  // A static empty string lets a null handle return a reference that stays valid.
  static const std::string none;
  return info_ ? info_->type_name : none;
}
const std::string& UntypedHandle::path() const {
  static const std::string none;
  return info_ ? info_->path : none;
}
// Handles without a path show their id instead, as in Handle<Image>(#7).
std::string UntypedHandle::debug() const {
  if (!info_) return "Handle(null)";
  return "Handle<" + info_->type_name + ">(" + (info_->path.empty() ? "#" + std::to_string(info_->id) : info_->path) + ")";
}

std::filesystem::path executable_dir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // If the link cannot be read, the working directory stands in for the executable's.
  if (ec) return std::filesystem::current_path();
  return exe.parent_path();
}

namespace {
struct LoaderEntry {
  ecs::TypeId type;
  std::string type_name;
  AssetServer::Loader loader;
};
// A job carries its own copies of the file, label and loader, so the worker never reads the
// server's unlocked maps.
struct Job {
  AssetId id;
  std::filesystem::path file;
  std::string label;
  AssetServer::Loader loader;
};
struct Done {
  AssetId id;
  // Runs later in apply_finished, because the worker has no access to the world.
  std::function<void(ecs::World&)> commit;  // null on failure
  std::string error;
};
}  // namespace

// Held by pointer so that its address survives a move of the AssetServer; the worker keeps a raw
// pointer to it.
struct AssetServer::Shared {
  std::filesystem::path root;
  std::vector<std::pair<std::string, LoaderEntry>> loaders;  // suffix -> loader, longest first
  std::unordered_map<std::string, UntypedHandle> by_path;
  std::unordered_map<AssetId, LoadState> states;
  std::unordered_map<AssetId, std::string> failures;
  std::unordered_map<AssetId, std::string> paths;

  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::deque<Job> jobs;
  std::vector<Done> done;
  // Jobs queued, running, or finished but not yet applied.
  std::size_t in_flight = 0;
  bool stop = false;
  std::thread worker;

  void run() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return stop || !jobs.empty(); });
        // Stop is tested before the queue, so jobs still waiting at shutdown are dropped.
        if (stop) {
          // The sound decoders report through SDL, which keeps its error text
          // per thread; free it before this thread ends.
          SDL_TLSCleanup();
          return;
        }
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      // The lock is released by now, so new loads can be queued while a slow file is read.
      Done result{job.id, nullptr, {}};
      try {
        if (!std::filesystem::exists(job.file)) throw std::runtime_error("file not found: " + job.file.string());
        result.commit = job.loader(job.file, job.label, job.id);
      } catch (const std::exception& e) {
        // Loaders report failure by throwing a std::exception; its text becomes the failure
        // reason.
        result.error = e.what();
      }
      std::lock_guard lock(mutex);
      done.push_back(std::move(result));
    }
  }
};

namespace {
// SDL works out the processor's features on first use, without a lock, and
// meanwhile reports none: a first conversion on the worker that meets the main
// thread's first use found no sample converter for the processor and failed.
// Worked out here, on the thread that builds the server, before the worker
// exists; after that SDL only reads them.
void prepare_sdl_for_workers() {
  static std::once_flag prepared;
  std::call_once(prepared, [] { static_cast<void>(SDL_GetCPUCount() + SDL_HasSSE2()); });
}
}  // namespace

AssetServer::AssetServer(std::filesystem::path root) : shared_(std::make_shared<Shared>()) {
  shared_->root = root.is_absolute() ? root : executable_dir() / root;
  prepare_sdl_for_workers();
  shared_->worker = std::thread([s = shared_.get()] { s->run(); });
}

AssetServer::~AssetServer() {
  // A moved-from server has no shared state and no worker to stop.
  if (!shared_) return;
  {
    std::lock_guard lock(shared_->mutex);
    // Set under the lock, so the worker cannot miss it between testing its condition and going to
    // sleep.
    shared_->stop = true;
  }
  shared_->wake.notify_all();
  // Waits for the job in progress to end, since the worker still uses the shared state.
  if (shared_->worker.joinable()) shared_->worker.join();
}

AssetServer::AssetServer(AssetServer&&) noexcept = default;
AssetServer& AssetServer::operator=(AssetServer&&) noexcept = default;

const std::filesystem::path& AssetServer::root() const noexcept { return shared_->root; }

// Registering an extension again replaces its loader. Extensions must be given in lower case,
// because find_loader lowers only the file name. Sorting longest first lets "assets.ron" win over
// a plain "ron".
void AssetServer::register_untyped(const std::string& ext, ecs::TypeId type, std::string_view type_name, Loader loader) {
  auto& list = shared_->loaders;
  std::erase_if(list, [&](const auto& e) { return e.first == ext; });
  list.emplace_back(ext, LoaderEntry{type, std::string(type_name), std::move(loader)});
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

namespace {
const LoaderEntry* find_loader(const std::vector<std::pair<std::string, LoaderEntry>>& loaders, const std::string& file) {
  std::string lower = file;
  // Taking unsigned char matters, as passing a negative char to tolower is undefined.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const auto& [suffix, entry] : loaders) {
    // A suffix without a dot must follow one: "png" matches "ship.PNG" but not "shippng". A suffix
    // with a dot needs only to end the name, so "assets.ron" also matches "player_assets.ron". The
    // strict size test keeps the index of the preceding character in range.
    if (lower.size() > suffix.size() && lower.ends_with(suffix) &&
        (suffix.find('.') != std::string::npos || lower[lower.size() - suffix.size() - 1] == '.')) {
      return &entry;
    }
  }
  return nullptr;
}
}  // namespace

UntypedHandle AssetServer::load_untyped(const std::string& path, ecs::TypeId type, std::string_view type_name) {
  auto& s = *shared_;
  // The whole path is the key, label included, so two labels of one file are separate assets. A
  // path that failed before returns its old handle and is not tried again.
  if (auto it = s.by_path.find(path); it != s.by_path.end()) {
    if (type != nullptr && it->second.type() != type) {
      ecs::fail("Asset '" + path + "' was loaded as " + it->second.type_name() + ", not as " + std::string(type_name));
    }
    return it->second;
  }
  std::string file = path, label;
  // "ship.gltf#Scene0" splits into the file "ship.gltf" and the label "Scene0".
  if (auto hash = path.find('#'); hash != std::string::npos) {
    file = path.substr(0, hash);
    label = path.substr(hash + 1);
  }
  const LoaderEntry* loader = find_loader(s.loaders, file);
  // An untyped request takes its type from the loader that matches the file.
  ecs::TypeId handle_type = type ? type : (loader ? loader->type : nullptr);
  std::string handle_type_name = type ? std::string(type_name) : (loader ? loader->type_name : "Unknown");
  if (loader && type && loader->type != type) {
    ecs::fail("Asset '" + path + "' loads as " + loader->type_name + ", not as " + std::string(type_name));
  }
  auto info = std::make_shared<HandleInfo>(HandleInfo{next_asset_id(), handle_type, handle_type_name, path});
  UntypedHandle handle(info);
  s.by_path.emplace(path, handle);
  s.paths[info->id] = path;
  // Without a loader no job is queued; the caller still gets a handle with an id, whose state is
  // already Failed.
  if (!loader) {
    s.states[info->id] = LoadState::Failed;
    s.failures[info->id] = "no loader for the file's extension";
    spdlog::error("Failed to load asset '{}': no loader for the file's extension", path);
    return handle;
  }
  s.states[info->id] = LoadState::Loading;
  {
    std::lock_guard lock(s.mutex);
    s.jobs.push_back(Job{info->id, s.root / file, label, loader->loader});
    ++s.in_flight;
  }
  s.wake.notify_one();
  return handle;
}

UntypedHandle AssetServer::load_any(const std::string& path) { return load_untyped(path, nullptr, {}); }

LoadState AssetServer::load_state(AssetId id) const {
  auto it = shared_->states.find(id);
  return it == shared_->states.end() ? LoadState::NotLoaded : it->second;
}

std::string AssetServer::failure(AssetId id) const {
  auto it = shared_->failures.find(id);
  return it == shared_->failures.end() ? std::string{} : it->second;
}

std::vector<std::string> AssetServer::failed_paths() const {
  std::vector<std::string> out;
  for (const auto& [id, state] : shared_->states) {
    if (state == LoadState::Failed) out.push_back(shared_->paths.at(id));
  }
  // The states come from an unordered map, so sorting gives the list a stable order.
  std::sort(out.begin(), out.end());
  return out;
}

void AssetServer::apply_finished(ecs::World& world) {
  std::vector<Done> finished;
  {
    std::lock_guard lock(shared_->mutex);
    // Results are swapped out so that commits run without the lock; a commit that starts another
    // load would otherwise block on the same mutex.
    finished.swap(shared_->done);
    shared_->in_flight -= finished.size();
  }
  if (finished.empty()) return;
  shared_->idle.notify_all();
  for (auto& d : finished) {
    if (d.commit) {
      d.commit(world);
      // Set after the commit, so whoever sees Loaded can rely on the commit having run.
      shared_->states[d.id] = LoadState::Loaded;
    } else {
      shared_->states[d.id] = LoadState::Failed;
      shared_->failures[d.id] = d.error;
      spdlog::error("Failed to load asset '{}': {}", shared_->paths[d.id], d.error);
    }
  }
}

// Waits until each queued job has finished, not until it is applied: the states stay Loading until
// apply_finished runs. With three jobs in flight and two done, it sleeps and looks again.
void AssetServer::wait_idle() {
  for (;;) {
    {
      std::lock_guard lock(shared_->mutex);
      if (shared_->done.size() == shared_->in_flight) return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// An empty file gives an empty vector; a file that cannot be opened throws, which a loader can let
// through as its failure.
std::vector<std::uint8_t> read_file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void AssetServerPlugin::build(app::App& app) {
  app.insert_resource(AssetServer(root));
  // Without this system no load would ever leave the Loading state, since only apply_finished
  // records results.
  app.add_systems(app::First, ecs::system([](ecs::World& w) { w.resource_mut<AssetServer>().apply_finished(w); },
                                          "apply_finished_assets"));
}

}  // namespace engine::assets
