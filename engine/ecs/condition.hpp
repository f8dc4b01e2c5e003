// Run conditions: predicates over the world that gate a system.
//
//   .run_if(in_state(AppStates::Game) && in_state(GameStates::Playing))
//   .run_if(!in_state(AppStates::LoadingAssets))
#pragma once

#include <functional>
#include <utility>

#include "engine/ecs/world.hpp"

namespace engine::ecs {

// Holds one predicate; the operators build new conditions that own their operands, so a nested
// expression outlives its temporaries.
class Condition {
 public:
  Condition() = default;
  template <typename F>
    requires std::is_invocable_r_v<bool, F, World&>
  Condition(F f) : f_(std::move(f)) {}  // NOLINT: implicit by design

  // With no predicate the result is true, so a default Condition lets the system run and its
  // negation blocks it.
  bool operator()(World& world) const { return !f_ || f_(world); }

  friend Condition operator!(Condition c) {
    return Condition([c = std::move(c)](World& w) { return !c(w); });
  }
  friend Condition operator&&(Condition a, Condition b) {
    // Short-circuits: b is not called when a is false, so its side effects may be skipped.
    return Condition([a = std::move(a), b = std::move(b)](World& w) { return a(w) && b(w); });
  }
  friend Condition operator||(Condition a, Condition b) {
    return Condition([a = std::move(a), b = std::move(b)](World& w) { return a(w) || b(w); });
  }

 private:
  std::function<bool(World&)> f_;
};

template <typename R>
Condition resource_exists() {
  // Asked again at every evaluation, so later insertion or removal counts.
  return Condition([](World& w) { return w.has_resource<R>(); });
}

}  // namespace engine::ecs
