// State machines over an enumeration.
//
// `State<S>` holds the current value, `NextState<S>` one pending request:
// a later `set` in the same frame replaces an earlier one, and a request for
// the current state does nothing. Once a frame the transition step takes the
// request, empties the slot and, when the value differs, sets the current
// state, runs `OnExit(old)` and then `OnEnter(new)`; each system's commands are
// applied as it finishes, so the old screen is gone before the new one is
// built. A request made during a transition takes effect the next frame.
// The first transition step runs `OnEnter(initial)`.
//
//   app.init_state(AppStates::LoadingAssets);
//   app.add_systems(OnEnter(AppStates::MainMenu), setup_menu);
//   app.add_systems(OnExit(AppStates::MainMenu), clear_state_system<MainMenuCleanup>);
//   ... .run_if(in_state(AppStates::Game))
#pragma once

#include <optional>
#include <type_traits>

#include "engine/ecs/commands.hpp"
#include "engine/ecs/condition.hpp"
#include "engine/ecs/label.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/schedule.hpp"

namespace engine::ecs {

template <typename S>
class State {
 public:
  explicit State(S value) : value_(value) {}
  S get() const noexcept { return value_; }
  bool operator==(S other) const noexcept { return value_ == other; }

 private:
  template <typename>
  friend struct StateMachine;
  S value_;
};

template <typename S>
class NextState {
 public:
  void set(S value) noexcept { pending_ = value; }
  const std::optional<S>& pending() const noexcept { return pending_; }
  std::optional<S> take() noexcept { return std::exchange(pending_, std::nullopt); }

 private:
  std::optional<S> pending_;
};

struct OnEnterTag {};
struct OnExitTag {};

template <typename S>
Label OnEnter(S value) {
  return Label::tagged<std::pair<OnEnterTag, S>>(value);
}
template <typename S>
Label OnExit(S value) {
  return Label::tagged<std::pair<OnExitTag, S>>(value);
}

template <typename S>
Condition in_state(S value) {
  return Condition([value](World& w) {
    const auto* s = w.try_resource<State<S>>();
    return s != nullptr && s->get() == value;
  });
}

template <typename S>
struct StateMachine {
  // The exclusive transition step for machine S.
  static void transition(World& world) {
    auto& entered = world.resource_mut<Entered>();
    if (!entered.done) {
      entered.done = true;
      Schedules::run(world, OnEnter(world.resource<State<S>>().get()));
      return;
    }
    auto request = world.resource_mut<NextState<S>>().take();
    if (!request) return;
    S old = world.resource<State<S>>().get();
    if (*request == old) return;
    world.resource_mut<State<S>>().value_ = *request;
    Schedules::run(world, OnExit(old));
    Schedules::run(world, OnEnter(*request));
  }
  struct Entered {
    bool done = false;
  };
};

// Despawns, with all descendants, every entity that carries marker M.
template <typename M>
void clear_state_system(Commands commands, Query<Entity, With<M>> query) {
  for (Entity e : query) commands.entity(e).despawn_recursive();
}

}  // namespace engine::ecs
