// Schedules: ordered collections of systems, run as a unit.
//
//   schedule.add_systems(system(spawn_wave).in_set(GameUpdateSet::Spawn)
//                            .run_if(in_state(AppStates::Game)));
//   schedule.add_systems(chain(load, build, announce));     // a then b then c
//   schedule.configure_sets(chain_sets(GameUpdateSet::Level, GameUpdateSet::Spawn));
//
// Order: a system runs after everything it is ordered after — the previous link
// of its chain, the members of sets chained before its set, sets named in
// `after()` — and otherwise in the order it was added. An empty set passes the
// order on (members of the set before it still run before members of the set
// after it). Each system's commands are applied as soon as it finishes, so the
// commands of a set are always applied before the next set runs. A cycle in
// the ordering is a fatal error naming the systems involved.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/ecs/condition.hpp"
#include "engine/ecs/label.hpp"
#include "engine/ecs/system.hpp"

namespace engine::ecs {

class SystemConfigs {
 public:
  struct Entry {
    std::unique_ptr<System> system;
    std::vector<Condition> conditions;
    std::vector<Label> sets;
    std::vector<Label> after;
    std::vector<Label> before;
  };

  SystemConfigs() = default;
  explicit SystemConfigs(std::unique_ptr<System> s) { entries.push_back(Entry{std::move(s)}); }

  template <typename E>
  SystemConfigs&& in_set(E set) && {
    for (auto& e : entries) e.sets.push_back(Label::of(set));
    return std::move(*this);
  }
  SystemConfigs&& run_if(Condition c) && {
    for (auto& e : entries) e.conditions.push_back(c);
    return std::move(*this);
  }
  template <typename E>
  SystemConfigs&& after(E set) && {
    for (auto& e : entries) e.after.push_back(Label::of(set));
    return std::move(*this);
  }
  template <typename E>
  SystemConfigs&& before(E set) && {
    for (auto& e : entries) e.before.push_back(Label::of(set));
    return std::move(*this);
  }
  // Runs the systems one after the other, in the order given.
  SystemConfigs&& chain() && {
    chained = true;
    return std::move(*this);
  }

  std::vector<Entry> entries;
  bool chained = false;
  // Groups nested inside this one that were chained themselves: [begin, end).
  std::vector<std::pair<std::size_t, std::size_t>> inner_chains;
};

namespace detail {
inline void append(SystemConfigs& into, SystemConfigs&& from) {
  std::size_t base = into.entries.size();
  for (auto& e : from.entries) into.entries.push_back(std::move(e));
  for (auto [b, e] : from.inner_chains) into.inner_chains.emplace_back(base + b, base + e);
  if (from.chained) into.inner_chains.emplace_back(base, into.entries.size());
}
template <typename F>
SystemConfigs to_configs(F&& f) {
  if constexpr (std::is_same_v<std::decay_t<F>, SystemConfigs>) {
    return std::move(f);
  } else {
    return SystemConfigs(make_system(std::forward<F>(f)));
  }
}
}  // namespace detail

// One system (function, lambda) with an optional name for logs and errors.
template <typename F>
SystemConfigs system(F&& f, std::string name = {}) {
  return SystemConfigs(make_system(std::forward<F>(f), std::move(name)));
}

// Several systems (or configs), unordered among themselves.
template <typename... Fs>
SystemConfigs systems(Fs&&... fs) {
  SystemConfigs out;
  (detail::append(out, detail::to_configs(std::forward<Fs>(fs))), ...);
  return out;
}

// Several systems (or configs) that run in the order given.
template <typename... Fs>
SystemConfigs chain(Fs&&... fs) {
  return systems(std::forward<Fs>(fs)...).chain();
}

struct SetConfigs {
  std::vector<Label> sets;
  bool chained = false;
  std::vector<Condition> conditions;

  SetConfigs&& run_if(Condition c) && {
    conditions.push_back(std::move(c));
    return std::move(*this);
  }
};

template <typename... E>
SetConfigs chain_sets(E... sets) {
  return SetConfigs{{Label::of(sets)...}, true, {}};
}
template <typename E>
SetConfigs configure_set(E set) {
  return SetConfigs{{Label::of(set)}, false, {}};
}

class Schedule {
 public:
  explicit Schedule(Label label) : label_(std::move(label)) {}
  Schedule(const Schedule&) = delete;
  Schedule& operator=(const Schedule&) = delete;

  void add_systems(SystemConfigs configs);
  void configure_sets(SetConfigs sets);
  void run(World& world);

  const Label& label() const noexcept { return label_; }
  std::size_t system_count() const noexcept { return nodes_.size(); }
  // System names in the order they will run (builds the order if needed).
  std::vector<std::string> ordered_names();

 private:
  void build();

  Label label_;
  std::vector<SystemConfigs::Entry> nodes_;
  std::vector<std::pair<std::size_t, std::size_t>> node_edges_;
  std::vector<std::pair<Label, Label>> set_edges_;
  std::unordered_map<Label, std::vector<Condition>> set_conditions_;
  std::vector<std::size_t> order_;
  bool dirty_ = true;
  bool running_ = false;
};

}  // namespace engine::ecs

namespace engine::ecs {

// All schedules of an app, kept as a world resource so that an exclusive
// system (a state transition) can run another schedule.
class Schedules {
 public:
  // The schedule with this label, created empty on first use.
  Schedule& get(const Label& label);
  bool contains(const Label& label) const { return schedules_.contains(label); }
  // Runs the schedule if it exists. A system inside may add systems to other
  // schedules, not to the one running.
  static void run(World& world, const Label& label);

 private:
  std::unordered_map<Label, std::unique_ptr<Schedule>> schedules_;
};

}  // namespace engine::ecs
