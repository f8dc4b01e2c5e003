// Systems: plain functions (or lambdas) whose parameters say what they touch.
//
//   void tick(Res<Time> time, Query<Mut<Cooldown>> q, EventWriter<Ready> ready,
//             Commands cmd, Local<int> runs) { ... }
//
// Parameters: `Query<...>`, `Res<T>` / `ResMut<T>` (the resource must exist:
// a missing one is a fatal error naming the type), `OptRes<T>` / `OptResMut<T>`
// (may be absent), `EventReader<E>` / `EventWriter<E>` (the event must be
// registered), `Commands`, `Local<T>` (state owned by this system instance,
// kept for the program's life). A function taking only `World&` is an
// exclusive system with the whole world to itself.
//
// Each added system is its own instance: its own event cursors, locals and
// change-detection mark. Before each run the world's change tick advances;
// `Added`/`Changed` compare against the tick of this instance's previous run.
// After each run the system's queued commands are applied.
#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/ecs/commands.hpp"
#include "engine/ecs/event.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/world.hpp"

namespace engine::ecs {

struct SystemMeta {
  std::string name;
  Tick last_run = 0;
  Tick this_run = 0;
};

class System {
 public:
  virtual ~System() = default;
  // Runs the system and applies what it queued.
  virtual void run(World& world) = 0;
  virtual const std::string& name() const = 0;
};

// ---- parameter types ----

template <typename T>
class Res {
 public:
  Res(const T& value, const ComponentTicks& ticks, Tick last_run)
      : value_(&value), ticks_(&ticks), last_run_(last_run) {}
  const T& operator*() const noexcept { return *value_; }
  const T* operator->() const noexcept { return value_; }
  const T& get() const noexcept { return *value_; }
  bool is_changed() const noexcept { return ticks_->changed > last_run_; }
  bool is_added() const noexcept { return ticks_->added > last_run_; }

 private:
  const T* value_;
  const ComponentTicks* ticks_;
  Tick last_run_;
};

// Mutable resource access; non-const access marks the resource changed.
template <typename T>
class ResMut {
 public:
  ResMut(T& value, ComponentTicks& ticks, Tick this_run, Tick last_run)
      : value_(&value), ticks_(&ticks), this_run_(this_run), last_run_(last_run) {}
  T& operator*() noexcept { return get(); }
  T* operator->() noexcept { return &get(); }
  T& get() noexcept {
    ticks_->changed = this_run_;
    return *value_;
  }
  const T& read() const noexcept { return *value_; }
  bool is_changed() const noexcept { return ticks_->changed > last_run_; }

 private:
  T* value_;
  ComponentTicks* ticks_;
  Tick this_run_;
  Tick last_run_;
};

template <typename T>
struct OptRes {
  const T* value = nullptr;
  explicit operator bool() const noexcept { return value != nullptr; }
  const T& operator*() const noexcept { return *value; }
  const T* operator->() const noexcept { return value; }
};

template <typename T>
struct OptResMut {
  T* value = nullptr;
  explicit operator bool() const noexcept { return value != nullptr; }
  T& operator*() const noexcept { return *value; }
  T* operator->() const noexcept { return value; }
};

template <typename T>
class Local {
 public:
  explicit Local(T& value) : value_(&value) {}
  T& operator*() const noexcept { return *value_; }
  T* operator->() const noexcept { return value_; }
  T& get() const noexcept { return *value_; }

 private:
  T* value_;
};

// ---- parameter plumbing ----

template <typename P>
struct Param;

template <typename... Items>
struct Param<Query<Items...>> {
  struct State {};
  static State init(World&, SystemMeta&) { return {}; }
  static Query<Items...> get(World& w, State&, SystemMeta& m) { return Query<Items...>(w, m.last_run, m.this_run); }
  static void apply(World&, State&) {}
};

template <typename T>
struct Param<Res<T>> {
  struct State {};
  static State init(World&, SystemMeta&) { return {}; }
  static Res<T> get(World& w, State&, SystemMeta& m) {
    const T& value = w.resource<T>();
    return Res<T>(value, *w.resource_ticks<T>(), m.last_run);
  }
  static void apply(World&, State&) {}
};

template <typename T>
struct Param<ResMut<T>> {
  struct State {};
  static State init(World&, SystemMeta&) { return {}; }
  static ResMut<T> get(World& w, State&, SystemMeta& m) {
    const T& value = w.resource<T>();
    auto* ticks = const_cast<ComponentTicks*>(w.resource_ticks<T>());
    return ResMut<T>(const_cast<T&>(value), *ticks, m.this_run, m.last_run);
  }
  static void apply(World&, State&) {}
};

template <typename T>
struct Param<OptRes<T>> {
  struct State {};
  static State init(World&, SystemMeta&) { return {}; }
  static OptRes<T> get(World& w, State&, SystemMeta&) { return {w.try_resource<T>()}; }
  static void apply(World&, State&) {}
};

template <typename T>
struct Param<OptResMut<T>> {
  struct State {};
  static State init(World&, SystemMeta&) { return {}; }
  static OptResMut<T> get(World& w, State&, SystemMeta&) { return {w.try_resource_mut<T>()}; }
  static void apply(World&, State&) {}
};

template <typename T>
struct Param<Local<T>> {
  struct State {
    T value{};
  };
  static State init(World&, SystemMeta&) { return {}; }
  static Local<T> get(World&, State& s, SystemMeta&) { return Local<T>(s.value); }
  static void apply(World&, State&) {}
};

template <>
struct Param<Commands> {
  struct State {
    CommandQueue queue;
  };
  static State init(World&, SystemMeta&) { return {}; }
  static Commands get(World& w, State& s, SystemMeta&) { return Commands(w, s.queue); }
  static void apply(World& w, State& s) { s.queue.apply(w); }
};

template <typename E>
struct Param<EventReader<E>> {
  struct State {
    std::size_t cursor = 0;
  };
  static State init(World& w, SystemMeta&) {
    // A new reader starts with the oldest event still held.
    if (const auto* events = w.try_resource<Events<E>>()) return {events->oldest_id()};
    return {};
  }
  static EventReader<E> get(World& w, State& s, SystemMeta&) {
    const auto* events = w.try_resource<Events<E>>();
    if (events == nullptr) {
      fail("Event " + std::string(type_name<E>()) + " is read but was never registered (add_event)");
    }
    return EventReader<E>(*events, s.cursor);
  }
  static void apply(World&, State&) {}
};

template <typename E>
struct Param<EventWriter<E>> {
  struct State {};
  static State init(World&, SystemMeta&) { return {}; }
  static EventWriter<E> get(World& w, State&, SystemMeta&) {
    auto* events = w.try_resource_mut<Events<E>>();
    if (events == nullptr) {
      fail("Event " + std::string(type_name<E>()) + " is sent but was never registered (add_event)");
    }
    return EventWriter<E>(*events);
  }
  static void apply(World&, State&) {}
};

// ---- function systems ----

template <typename F, typename... Ps>
class FunctionSystem final : public System {
 public:
  FunctionSystem(F f, std::string name) : f_(std::move(f)) { meta_.name = std::move(name); }

  void run(World& world) override {
    if (!initialized_) {
      states_.emplace(Param<std::decay_t<Ps>>::init(world, meta_)...);
      initialized_ = true;
    }
    meta_.this_run = world.increment_change_tick();
    std::apply(
        [&](auto&... st) { f_(Param<std::decay_t<Ps>>::get(world, st, meta_)...); }, *states_);
    std::apply([&](auto&... st) { (Param<std::decay_t<Ps>>::apply(world, st), ...); }, *states_);
    meta_.last_run = meta_.this_run;
    world.compact();
  }
  const std::string& name() const override { return meta_.name; }

 private:
  F f_;
  SystemMeta meta_;
  bool initialized_ = false;
  std::optional<std::tuple<typename Param<std::decay_t<Ps>>::State...>> states_;
};

template <typename F>
class ExclusiveSystem final : public System {
 public:
  ExclusiveSystem(F f, std::string name) : f_(std::move(f)), name_(std::move(name)) {}
  void run(World& world) override {
    world.increment_change_tick();
    f_(world);
    world.compact();
  }
  const std::string& name() const override { return name_; }

 private:
  F f_;
  std::string name_;
};

namespace detail {
template <typename T>
struct Signature : Signature<decltype(&T::operator())> {};
template <typename R, typename... Ps>
struct Signature<R (*)(Ps...)> {
  using Args = std::tuple<Ps...>;
};
template <typename R, typename... Ps>
struct Signature<R(Ps...)> {
  using Args = std::tuple<Ps...>;
};
template <typename C, typename R, typename... Ps>
struct Signature<R (C::*)(Ps...) const> {
  using Args = std::tuple<Ps...>;
};
template <typename C, typename R, typename... Ps>
struct Signature<R (C::*)(Ps...)> {
  using Args = std::tuple<Ps...>;
};

template <typename F, typename Tuple>
struct MakeSystem;
template <typename F, typename... Ps>
struct MakeSystem<F, std::tuple<Ps...>> {
  static std::unique_ptr<System> make(F f, std::string name) {
    if constexpr (sizeof...(Ps) == 1 && (std::is_same_v<Ps, World&> && ...)) {
      return std::make_unique<ExclusiveSystem<F>>(std::move(f), std::move(name));
    } else {
      return std::make_unique<FunctionSystem<F, Ps...>>(std::move(f), std::move(name));
    }
  }
};
}  // namespace detail

// Wraps a function, function pointer or lambda into a system instance.
template <typename F>
std::unique_ptr<System> make_system(F f, std::string name = {}) {
  using Fn = std::decay_t<F>;
  if (name.empty()) name = std::string(type_name<Fn>());
  return detail::MakeSystem<Fn, typename detail::Signature<std::remove_pointer_t<Fn>>::Args>::make(
      std::move(f), std::move(name));
}

}  // namespace engine::ecs
