// A loading state: while state `loading` is current, load the manifests into
// the key table, then every registered collection, then move on to `next`.
//
//   LoadingStateBuilder<AppStates>(AppStates::LoadingAssets, AppStates::MainMenu, "LoadingAssets")
//       .manifest("player_assets.assets.ron")
//       .collection<PlayerAssets>()
//       .build(app);
//
// Stages, polled once a frame in Update: (1) manifests: wait until each is
// loaded or failed, then enter the loaded ones into `AssetKeys` in the order
// given (a later manifest wins a key); a failed manifest only logs, its keys
// are missing. (2) collections: run every load step, then each frame check
// every pending collection; a collection whose handles have all loaded is
// created and inserted as a resource. (3) when none is pending, request `next`
// and log "Loading state '<name>' is done".
//
// A file that cannot be loaded is not waited for: the loading logs an error
// naming the collection, the file and the reason, and ends the app with exit
// code 1 (an `AppExit`), rather than leaving the program in the loading
// state for ever.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <spdlog/spdlog.h>

#include "engine/app/app.hpp"
#include "engine/asset_collections/collection.hpp"

namespace engine::assets {

struct CollectionLoader {
  std::string name;
  std::function<std::vector<UntypedHandle>(ecs::World&)> load;
  std::function<void(ecs::World&)> create;
};

struct LoadingProgress {
  enum class Stage { Start, Manifests, Collections, Done } stage = Stage::Start;
  std::vector<std::string> manifest_paths;
  std::vector<Handle<Manifest>> manifests;
  std::vector<CollectionLoader> collections;
  std::vector<std::vector<UntypedHandle>> waiting;  // per collection
  std::vector<bool> pending;
  bool failed = false;
};

// Runs one poll of the loading stages; returns true once everything is created.
bool poll_loading(ecs::World& world, LoadingProgress& progress);

template <typename S>
class LoadingStateBuilder {
 public:
  LoadingStateBuilder(S loading, S next, std::string name) : loading_(loading), next_(next), name_(std::move(name)) {}

  LoadingStateBuilder& manifest(std::string path) {
    progress_.manifest_paths.push_back(std::move(path));
    return *this;
  }
  template <typename C>
  LoadingStateBuilder& collection() {
    progress_.collections.push_back(CollectionLoader{
        std::string(Collection<C>::name), [](ecs::World& w) { return load_collection<C>(w); },
        [](ecs::World& w) { w.insert_resource(create_collection<C>(w)); }});
    return *this;
  }

  void build(app::App& app) {
    app.insert_resource(std::move(progress_));
    app.add_systems(app::Update,
                    ecs::system(
                        [next = next_, name = name_](ecs::World& w) {
                          auto& progress = w.resource_mut<LoadingProgress>();
                          if (progress.stage == LoadingProgress::Stage::Done) return;
                          if (poll_loading(w, progress)) {
                            w.resource_mut<ecs::NextState<S>>().set(next);
                            spdlog::info("Loading state '{}' is done", name);
                          }
                        },
                        "loading_state_system")
                        .run_if(ecs::in_state(loading_)));
  }

 private:
  S loading_;
  S next_;
  std::string name_;
  LoadingProgress progress_;
};

}  // namespace engine::assets
