/*
 * Drives a loading run from manifests to finished collections as a resumable state machine kept in
 * LoadingProgress. Each poll picks up at the stored stage and falls through to the later ones when
 * nothing is left to wait for, so one call may pass several. The collections, waiting and pending
 * vectors share one index, and the first failure seen is reported through stop_for_failure.
 */
#include "engine/asset_collections/loading_state.hpp"

namespace engine::assets {

namespace {
void stop_for_failure(ecs::World& world, const LoadingProgress& progress, std::size_t collection,
                      const AssetServer& server) {
  for (const auto& h : progress.waiting[collection]) {
    if (server.load_state(h.id()) == LoadState::Failed) {
      spdlog::error("Could not load the asset collection {}: '{}' failed to load: {}", progress.collections[collection].name,
                    h.path(), server.failure(h.id()));
      break;
    }
  }
  world.resource_mut<ecs::Events<app::AppExit>>().send(app::AppExit{1});
}
}  // namespace

bool poll_loading(ecs::World& world, LoadingProgress& progress) {
  using Stage = LoadingProgress::Stage;
  auto& server = world.resource_mut<AssetServer>();
  if (progress.stage == Stage::Start) {
    for (const auto& path : progress.manifest_paths) progress.manifests.push_back(server.load<Manifest>(path));
    progress.stage = Stage::Manifests;
  }
  if (progress.stage == Stage::Manifests) {
    for (const auto& h : progress.manifests) {
      if (server.load_state(h.id()) == LoadState::Loading) return false;
    }
    auto& keys = world.resource_mut<AssetKeys>();
    for (const auto& h : progress.manifests) {
      if (const Manifest* m = world.resource<Assets<Manifest>>().get(h)) keys.register_manifest(*m);
    }
    // The keys must be registered first, since a load step stops the program on a key the table
    // lacks.
    for (auto& c : progress.collections) progress.waiting.push_back(c.load(world));
    progress.pending.assign(progress.collections.size(), true);
    progress.stage = Stage::Collections;
  }
  if (progress.stage == Stage::Collections) {
    bool any_pending = false;
    for (std::size_t i = 0; i < progress.collections.size(); ++i) {
      if (!progress.pending[i]) continue;
      std::size_t done = 0;
      bool failed = false;
      for (const auto& h : progress.waiting[i]) {
        auto state = server.load_state(h.id());
        failed = failed || state == LoadState::Failed;
        done += state == LoadState::Loaded;
      }
      if (failed) {
        if (!progress.failed) stop_for_failure(world, progress, i, server);
        progress.failed = true;
        // A failed collection stays pending, so Done is never reached, while the other collections
        // still load and are created.
        any_pending = true;
        continue;
      }
      // A collection with nothing to wait for passes at once, as 0 < 0 is false.
      if (done < progress.waiting[i].size()) {
        any_pending = true;
        continue;
      }
      progress.collections[i].create(world);
      progress.pending[i] = false;
      progress.waiting[i].clear();
    }
    if (any_pending) return false;
    // Later polls match no stage and return false, so a run returns true only once.
    progress.stage = Stage::Done;
    return true;
  }
  return false;
}

}  // namespace engine::assets
