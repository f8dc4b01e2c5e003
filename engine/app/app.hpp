// The application: a world, its schedules, plugins and the frame loop.
//
//   App app;
//   app.init_state(AppStates::LoadingAssets);
//   app.add_plugins(ZephyrionGamePlugins{});
//   app.add_systems(Update, system(move_ships).run_if(in_state(AppStates::Game)));
//   return app.run();
//
// One frame (`update()`), in order: Startup (first frame only), First (clock,
// event buffers), PreUpdate (device input, action states, audio states),
// StateTransition (each state machine in the order initialised), FixedUpdate
// (as many runs as the accumulated real time allows, 15.625 ms each), Update,
// PostUpdate (audio commands, window changes), Last, Render.
//
// Plugins are values with `void build(App&)`; adding one builds it at once.
// A plugin type added twice is refused with an error. Plugin groups are values
// with `PluginGroupBuilder build()` (plugin_group.hpp); adding a group builds
// its enabled plugins in order.
//
// The app ends when an `AppExit` event is sent; `run()` returns its code.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "engine/ecs/ecs.hpp"
#include "engine/time/time.hpp"

namespace engine::app {

using ecs::Label;

enum class CoreSchedule : std::uint8_t {
  Startup,
  First,
  PreUpdate,
  StateTransition,
  FixedUpdate,
  Update,
  PostUpdate,
  Last,
  Render,
};
inline constexpr CoreSchedule Startup = CoreSchedule::Startup;
inline constexpr CoreSchedule First = CoreSchedule::First;
inline constexpr CoreSchedule PreUpdate = CoreSchedule::PreUpdate;
inline constexpr CoreSchedule StateTransition = CoreSchedule::StateTransition;
inline constexpr CoreSchedule FixedUpdate = CoreSchedule::FixedUpdate;
inline constexpr CoreSchedule Update = CoreSchedule::Update;
inline constexpr CoreSchedule PostUpdate = CoreSchedule::PostUpdate;
inline constexpr CoreSchedule Last = CoreSchedule::Last;
inline constexpr CoreSchedule Render = CoreSchedule::Render;

// Sent to end the app; `code` becomes the exit status.
struct AppExit {
  int code = 0;
};

class PluginGroupBuilder;
class App;

template <typename P>
concept PluginType = requires(P p, App& app) { p.build(app); };
template <typename G>
concept PluginGroupType = requires(G g) {
  { g.build() } -> std::same_as<PluginGroupBuilder>;
};

class App {
 public:
  App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;
  App(App&&) = default;
  App& operator=(App&&) = default;

  ecs::World& world() noexcept { return world_; }

  // ---- plugins ----
  template <typename P>
  App& add_plugins(P plugin);
  template <typename P>
  bool is_plugin_added() const {
    return plugins_.contains(ecs::type_id<P>());
  }
  // Records that plugin type `id` (named `name`) is added; errors if it was.
  void register_plugin(ecs::TypeId id, std::string_view name);

  // ---- systems ----
  template <typename L>
  App& add_systems(L schedule, ecs::SystemConfigs configs) {
    schedule_of(schedule).add_systems(std::move(configs));
    return *this;
  }
  template <typename L, typename F>
    requires(!std::is_same_v<std::decay_t<F>, ecs::SystemConfigs>)
  App& add_systems(L schedule, F&& f) {
    return add_systems(schedule, ecs::system(std::forward<F>(f)));
  }
  template <typename L>
  App& configure_sets(L schedule, ecs::SetConfigs sets) {
    schedule_of(schedule).configure_sets(std::move(sets));
    return *this;
  }
  ecs::Schedule& schedule(const Label& label) { return world_.resource_mut<ecs::Schedules>().get(label); }

  // ---- resources, events, states ----
  template <typename R>
  App& insert_resource(R r) {
    world_.insert_resource(std::move(r));
    return *this;
  }
  template <typename R>
  App& init_resource() {
    world_.init_resource<R>();
    return *this;
  }
  // Registers event type E (idempotent): its buffers swap at the start of every frame.
  template <typename E>
  App& add_event();
  // Creates the machine for S with its initial value (idempotent).
  template <typename S>
  App& init_state(S initial = S{});

  // ---- running ----
  // One frame.
  void update();
  // Frames until an AppExit is sent (or the runner decides); returns the exit code.
  int run();
  // Replaces the loop `run()` uses (the window plugin installs one that
  // pumps the window's events).
  void set_runner(std::function<int(App&)> runner) { runner_ = std::move(runner); }
  // The exit code once an AppExit event was sent this frame or earlier.
  std::optional<int> exit_requested() const noexcept { return exit_code_; }

 private:
  template <typename L>
  ecs::Schedule& schedule_of(L l) {
    if constexpr (std::is_same_v<std::decay_t<L>, Label>) {
      return schedule(l);
    } else {
      return schedule(Label::of(l));
    }
  }
  void run_fixed_steps();

  ecs::World world_;
  std::unordered_set<ecs::TypeId> plugins_;
  std::unordered_set<ecs::TypeId> events_;
  std::unordered_set<ecs::TypeId> states_;
  std::function<int(App&)> runner_;
  bool started_ = false;
  std::optional<int> exit_code_;
};

template <typename E>
App& App::add_event() {
  if (!events_.insert(ecs::type_id<E>()).second) return *this;
  world_.init_resource<ecs::Events<E>>();
  add_systems(First, ecs::system([](ecs::World& w) { w.resource_mut<ecs::Events<E>>().update(); },
                                 "update_events<" + std::string(ecs::type_name<E>()) + ">"));
  return *this;
}

template <typename S>
App& App::init_state(S initial) {
  if (!states_.insert(ecs::type_id<S>()).second) return *this;
  world_.insert_resource(ecs::State<S>(initial));
  world_.insert_resource(ecs::NextState<S>{});
  world_.insert_resource(typename ecs::StateMachine<S>::Entered{});
  add_systems(StateTransition, ecs::system([](ecs::World& w) { ecs::StateMachine<S>::transition(w); },
                                           "state_transition<" + std::string(ecs::type_name<S>()) + ">"));
  return *this;
}

}  // namespace engine::app

#include "engine/app/plugin_group.hpp"

namespace engine::app {

template <typename P>
App& App::add_plugins(P plugin) {
  if constexpr (std::is_same_v<P, PluginGroupBuilder>) {
    plugin.finish(*this);
  } else if constexpr (PluginGroupType<P>) {
    plugin.build().finish(*this);
  } else {
    static_assert(PluginType<P>, "add_plugins takes a plugin (build(App&)) or a plugin group (build())");
    register_plugin(ecs::type_id<P>(), ecs::type_name<P>());
    plugin.build(*this);
  }
  return *this;
}

}  // namespace engine::app
