// Queries: iterate the entities that have a set of components.
//
//   void move(Query<Entity, const Velocity&, Mut<Position>, Without<Frozen>> q) {
//     for (auto [entity, velocity, position] : q) position->x += velocity.x;
//   }
//
// Data items: `Entity`, `const T&` (read), `Mut<T>` (write, marks changed),
// `Opt<T>` (`const T*`, null when absent), `OptMut<T>` (`Mut<T>`, false when
// absent). Filters: `With<T>`, `Without<T>`, `Added<T>` and `Changed<T>`
// (added or written since this system instance last ran; adding counts as a
// change), `Or<F...>` over filters.
//
// With one data item, iteration yields that item; with several, a tuple.
// `get(e)` yields `const T*` / `Mut<T>` for a single `const T&` / `Mut<T>` item
// and `std::optional<item>` otherwise; all test false when `e` doesn't match.
// `single()` tells "no match" from "several matches" (see SingleResult).
//
// Iteration order: the order in which entities received the first required
// component of the query (spawn order for components given at spawn). A query
// with no required component walks every live entity in index order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/ecs/mut.hpp"
#include "engine/ecs/world.hpp"

namespace engine::ecs {

template <typename T> struct With {};
template <typename T> struct Without {};
template <typename T> struct Added {};
template <typename T> struct Changed {};
template <typename... F> struct Or {};
template <typename T> struct Opt {};
template <typename T> struct OptMut {};

enum class SingleError { None, NoEntities, MultipleEntities };

// The outcome of `Query::single()`.
template <typename G>
struct SingleResult {
  G value{};
  SingleError error = SingleError::None;
  std::string_view query_name;

  explicit operator bool() const noexcept { return error == SingleError::None; }
  // "No entities fit the query <name>" / "Multiple entities fit the query <name>".
  std::string message() const {
    switch (error) {
      case SingleError::None: return {};
      case SingleError::NoEntities: return "No entities fit the query " + std::string(query_name);
      case SingleError::MultipleEntities:
        return "Multiple entities fit the query " + std::string(query_name);
    }
    return {};
  }
};

namespace detail {

struct Ctx {
  World* world;
  Tick last_run;
  Tick this_run;
};

// Finds e's slot, trying `hint` first: components spawned together sit at
// the same slot in every storage, which saves the sparse lookup.
template <typename T>
inline bool locate(const ComponentStorage<T>& storage, Entity e, std::uint32_t hint, std::uint32_t& slot) {
  if (hint < storage.slots() && storage.entity_at(hint) == e) {
    slot = hint;
    return true;
  }
  slot = storage.slot_of(e);
  return slot != ComponentStorage<T>::kNone;
}

// Per-item traits. `Storage` is the component storage consulted (void if none),
// `required` says whether the entity must have it.
template <typename I>
struct Item;

template <>
struct Item<Entity> {
  static constexpr bool is_filter = false;
  static constexpr bool drives = false;
  using Out = Entity;
  struct State {};
  static State init(const Ctx&) { return {}; }
  static bool matches(State&, const Ctx&, Entity, std::uint32_t) { return true; }
  static Out fetch(State&, const Ctx&, Entity e) { return e; }
};

template <typename T>
struct Item<const T&> {
  static constexpr bool is_filter = false;
  static constexpr bool drives = true;
  using Component = T;
  using Out = const T&;
  struct State { ComponentStorage<T>* storage; std::uint32_t slot = 0; };
  static State init(const Ctx& c) { return {c.world->template find_storage<T>()}; }
  static bool matches(State& s, const Ctx&, Entity e, std::uint32_t hint) {
    return s.storage && locate(*s.storage, e, hint, s.slot);
  }
  static Out fetch(State& s, const Ctx&, Entity) { return s.storage->at(s.slot); }
};

template <typename T>
struct Item<Mut<T>> {
  static constexpr bool is_filter = false;
  static constexpr bool drives = true;
  using Component = T;
  using Out = Mut<T>;
  struct State { ComponentStorage<T>* storage; std::uint32_t slot = 0; };
  static State init(const Ctx& c) { return {&c.world->template storage<T>()}; }
  static bool matches(State& s, const Ctx&, Entity e, std::uint32_t hint) {
    return locate(*s.storage, e, hint, s.slot);
  }
  static Out fetch(State& s, const Ctx& c, Entity) {
    return Out(&s.storage->at(s.slot), &s.storage->ticks_at(s.slot), c.this_run);
  }
};

template <typename T>
struct Item<Opt<T>> {
  static constexpr bool is_filter = false;
  static constexpr bool drives = false;
  using Out = const T*;
  struct State { ComponentStorage<T>* storage; };
  static State init(const Ctx& c) { return {c.world->template find_storage<T>()}; }
  static bool matches(State&, const Ctx&, Entity, std::uint32_t) { return true; }
  static Out fetch(State& s, const Ctx&, Entity e) {
    if (!s.storage) return nullptr;
    auto slot = s.storage->slot_of(e);
    return slot == ComponentStorage<T>::kNone ? nullptr : &s.storage->at(slot);
  }
};

template <typename T>
struct Item<OptMut<T>> {
  static constexpr bool is_filter = false;
  static constexpr bool drives = false;
  using Out = Mut<T>;
  struct State { ComponentStorage<T>* storage; };
  static State init(const Ctx& c) { return {&c.world->template storage<T>()}; }
  static bool matches(State&, const Ctx&, Entity, std::uint32_t) { return true; }
  static Out fetch(State& s, const Ctx& c, Entity e) {
    auto slot = s.storage->slot_of(e);
    if (slot == ComponentStorage<T>::kNone) return Out();
    return Out(&s.storage->at(slot), &s.storage->ticks_at(slot), c.this_run);
  }
};

template <typename T>
struct Item<With<T>> {
  static constexpr bool is_filter = true;
  static constexpr bool drives = true;
  using Component = T;
  struct State { ComponentStorage<T>* storage; };
  static State init(const Ctx& c) { return {c.world->template find_storage<T>()}; }
  static bool matches(State& s, const Ctx&, Entity e, std::uint32_t) { return s.storage && s.storage->contains(e); }
};

template <typename T>
struct Item<Without<T>> {
  static constexpr bool is_filter = true;
  static constexpr bool drives = false;
  struct State { ComponentStorage<T>* storage; };
  static State init(const Ctx& c) { return {c.world->template find_storage<T>()}; }
  static bool matches(State& s, const Ctx&, Entity e, std::uint32_t) { return !s.storage || !s.storage->contains(e); }
};

template <typename T, bool kAdded>
struct TickFilter {
  static constexpr bool is_filter = true;
  static constexpr bool drives = true;
  using Component = T;
  struct State { ComponentStorage<T>* storage; };
  static State init(const Ctx& c) { return {c.world->template find_storage<T>()}; }
  static bool matches(State& s, const Ctx& c, Entity e, std::uint32_t) {
    if (!s.storage) return false;
    auto slot = s.storage->slot_of(e);
    if (slot == ComponentStorage<T>::kNone) return false;
    const auto& t = s.storage->ticks_at(slot);
    return (kAdded ? t.added : t.changed) > c.last_run;
  }
};
template <typename T> struct Item<Added<T>> : TickFilter<T, true> {};
template <typename T> struct Item<Changed<T>> : TickFilter<T, false> {};

template <typename... F>
struct Item<Or<F...>> {
  static constexpr bool is_filter = true;
  static constexpr bool drives = false;
  using State = std::tuple<typename Item<F>::State...>;
  static State init(const Ctx& c) { return State{Item<F>::init(c)...}; }
  static bool matches(State& s, const Ctx& c, Entity e, std::uint32_t hint) {
    return std::apply([&](auto&... st) { return (Item<F>::matches(st, c, e, hint) || ...); }, s);
  }
};

template <typename... Ts> struct TypeList {};

template <typename List, typename... Rest> struct DataOf;
template <typename... Acc> struct DataOf<TypeList<Acc...>> { using type = TypeList<Acc...>; };
template <typename... Acc, typename I, typename... Rest>
struct DataOf<TypeList<Acc...>, I, Rest...> {
  using type = std::conditional_t<Item<I>::is_filter, typename DataOf<TypeList<Acc...>, Rest...>::type,
                                  typename DataOf<TypeList<Acc..., I>, Rest...>::type>;
};

template <typename List> struct OutOf;
template <typename I> struct OutOf<TypeList<I>> {
  using type = typename Item<I>::Out;
  using get_type = std::optional<type>;
};
template <typename T> struct OutOf<TypeList<const T&>> {
  using type = const T&;
  using get_type = const T*;
};
template <typename T> struct OutOf<TypeList<Mut<T>>> {
  using type = Mut<T>;
  using get_type = Mut<T>;
};
template <typename... I> struct OutOf<TypeList<I...>> {
  using type = std::tuple<typename Item<I>::Out...>;
  using get_type = std::optional<type>;
};

}  // namespace detail

template <typename... Items>
class Query {
  using DataList = typename detail::DataOf<detail::TypeList<>, Items...>::type;

 public:
  using Result = typename detail::OutOf<DataList>::type;
  using GetResult = typename detail::OutOf<DataList>::get_type;

  Query(World& world, Tick last_run, Tick this_run)
      : ctx_{&world, last_run, this_run}, states_{detail::Item<Items>::init(ctx_)...} {
    pick_driver<0>();
    if (!driver_found_) all_ = world.entities();
  }

  bool matches(Entity e) {
    if (!ctx_.world->alive(e)) return false;
    return matches_impl(e, UINT32_MAX, std::index_sequence_for<Items...>{});
  }
  bool contains(Entity e) { return matches(e); }

  GetResult get(Entity e) {
    if (!matches(e)) return GetResult{};
    if constexpr (std::is_pointer_v<GetResult>) {
      return &fetch(e);
    } else {
      return GetResult{fetch(e)};
    }
  }

  class iterator {
   public:
    using difference_type = std::ptrdiff_t;
    using value_type = Result;
    iterator(Query* q, std::size_t pos) : q_(q), pos_(pos) { skip(); }
    Result operator*() const { return q_->fetch(q_->entity_at(pos_)); }
    iterator& operator++() {
      ++pos_;
      skip();
      return *this;
    }
    bool operator==(const iterator& o) const { return pos_ == o.pos_; }
    Entity entity() const { return q_->entity_at(pos_); }

   private:
    void skip() {
      std::size_t end = q_->extent();
      while (pos_ < end) {
        Entity e = q_->entity_at(pos_);
        if (!e.is_null() && q_->matches_impl(e, static_cast<std::uint32_t>(pos_), std::index_sequence_for<Items...>{})) break;
        ++pos_;
      }
    }
    Query* q_;
    std::size_t pos_;
  };

  iterator begin() { return iterator(this, 0); }

  // Calls f(item...) for every match, items unpacked. The fastest way through
  // a large query.
  template <typename F>
  void for_each(F&& f) {
    const std::size_t n = extent();
    const Entity* entities = driver_found_ ? (driver_ ? driver_->data() : nullptr) : all_.data();
    for (std::size_t pos = 0; pos < n; ++pos) {
      const Entity e = entities[pos];
      if (e.is_null() || !matches_impl(e, static_cast<std::uint32_t>(pos), std::index_sequence_for<Items...>{})) {
        continue;
      }
      call_with(f, e, DataList{});
    }
  }
  iterator end() { return iterator(this, extent()); }

  std::size_t count() {
    std::size_t n = 0;
    for (auto it = begin(); it != end(); ++it) ++n;
    return n;
  }
  bool empty() { return begin() == end(); }

  // Exactly one match, or an error telling none from several.
  SingleResult<GetResult> single() {
    const std::string_view name = type_name<Query>();
    auto it = begin();
    if (it == end()) return SingleResult<GetResult>{GetResult{}, SingleError::NoEntities, name};
    Entity first = it.entity();
    ++it;
    if (it != end()) return SingleResult<GetResult>{GetResult{}, SingleError::MultipleEntities, name};
    // Built in place: a tuple of references can be constructed, not assigned.
    return SingleResult<GetResult>{get(first), SingleError::None, name};
  }

  // Entities that match, in iteration order.
  std::vector<Entity> entities() {
    std::vector<Entity> out;
    for (auto it = begin(); it != end(); ++it) out.push_back(it.entity());
    return out;
  }

  Tick last_run() const { return ctx_.last_run; }

 private:
  template <std::size_t I>
  void pick_driver() {
    if constexpr (I < sizeof...(Items)) {
      using It = std::tuple_element_t<I, std::tuple<Items...>>;
      if constexpr (detail::Item<It>::drives) {
        if (!driver_found_) {
          driver_found_ = true;
          auto* storage = std::get<I>(states_).storage;
          using C = typename detail::Item<It>::Component;
          driver_ = storage ? &static_cast<const ComponentStorage<C>*>(storage)->dense_entities() : nullptr;
        }
      }
      pick_driver<I + 1>();
    }
  }

  std::size_t extent() const {
    if (!driver_found_) return all_.size();
    return driver_ ? driver_->size() : 0;
  }
  Entity entity_at(std::size_t pos) const {
    return driver_found_ ? (*driver_)[pos] : all_[pos];
  }

  template <std::size_t... I>
  bool matches_impl(Entity e, std::uint32_t hint, std::index_sequence<I...>) {
    return (detail::Item<Items>::matches(std::get<I>(states_), ctx_, e, hint) && ...);
  }

  Result fetch(Entity e) { return fetch_list(e, DataList{}); }

  template <typename F, typename... D>
  void call_with(F& f, Entity e, detail::TypeList<D...>) {
    f(detail::Item<D>::fetch(state_for<D>(), ctx_, e)...);
  }

  template <typename... D>
  Result fetch_list(Entity e, detail::TypeList<D...>) {
    if constexpr (sizeof...(D) == 1) {
      return (detail::Item<D>::fetch(state_for<D>(), ctx_, e), ...);
    } else {
      return Result{detail::Item<D>::fetch(state_for<D>(), ctx_, e)...};
    }
  }

  template <typename D>
  auto& state_for() {
    constexpr std::size_t index = index_of<D, Items...>();
    return std::get<index>(states_);
  }
  template <typename D, typename First, typename... Rest>
  static constexpr std::size_t index_of() {
    if constexpr (std::is_same_v<D, First>) return 0;
    else return 1 + index_of<D, Rest...>();
  }

  detail::Ctx ctx_;
  std::tuple<typename detail::Item<Items>::State...> states_;
  bool driver_found_ = false;
  const std::vector<Entity>* driver_ = nullptr;
  std::vector<Entity> all_;

  friend class iterator;
};

}  // namespace engine::ecs
