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
// Driving and order: a query walks the dense slots of one storage, its driver:
// the required component (`const T&`, `Mut<T>`, `With`, `Added`, `Changed`)
// with the fewest slots, the first listed among equals. The other items sit at
// the same slot where the storages line up (entities spawned with the same
// components do), checked per block of slots; elsewhere they are looked up.
// Iteration order is therefore the order in which the matched entities
// received the driving component. For components given at spawn that is spawn
// order whichever of them drives; where a component given later (a marker
// added in play) drives, its entities come in the order they got it. A query
// with no required component walks every live entity in index order, without
// copying the entity list.
//
// A `Mut<T>` item marks its component changed only when written through (see
// mut.hpp); walking past it marks nothing.
#pragma once

#include <algorithm>
#include <array>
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

// How an item finds its component for the entity at driver position `pos`.
//   LinedUp: the block lines up with the driver: the slot is `pos`.
//   Driven:  the slot is `pos` in the driving storage, else looked up
//            (trying `pos` first: storages often agree).
//   Lookup:  looked up (an entity from outside the walk; `pos` is a hint or kNone).
enum class Reach { LinedUp, Driven, Lookup };

inline constexpr std::uint32_t kNoSlot = StorageBase::kNone;

template <typename T>
inline std::uint32_t find_slot(const ComponentStorage<T>& storage, Entity e, std::uint32_t hint) {
  if (hint < storage.slots() && storage.entity_at(hint) == e) return hint;
  return storage.slot_of(e);
}

// The state of an item that needs the entity to have a T.
template <typename T>
struct Required {
  ComponentStorage<T>* storage = nullptr;
  bool driver = false;  // this storage drives the query
};

template <Reach R, typename T>
inline bool reach(const Required<T>& s, Entity e, std::uint32_t pos, std::uint32_t& slot) {
  if constexpr (R == Reach::LinedUp) {
    slot = pos;
    return true;
  } else {
    if (s.storage == nullptr) return false;
    if (R == Reach::Driven && s.driver) {
      slot = pos;
      return true;
    }
    slot = find_slot(*s.storage, e, pos);
    return slot != kNoSlot;
  }
}

// Per-item traits. `required` items (the entity must have the component) take
// part in choosing the driver and in the lining-up check; `match` finds the
// item's slot, `fetch` builds the item from it. In a lined-up block a `plain`
// item needs no test at all, and `fetch_lined` builds it from `view` (the
// storage's arrays, taken once per block) at the driver's position.
struct NoView {};
template <typename I>
struct Item;

template <>
struct Item<Entity> {
  static constexpr bool is_filter = false;
  static constexpr bool required = false;
  using Out = Entity;
  struct State {};
  static State init(const Ctx&) { return {}; }
  template <Reach R>
  static bool match(State&, const Ctx&, Entity, std::uint32_t, std::uint32_t&) { return true; }
  static Out fetch(State&, const Ctx&, Entity e, std::uint32_t) { return e; }
  static constexpr bool plain = true;
  using View = NoView;
  static View view(State&) { return {}; }
  static Out fetch_lined(State&, const View&, const Ctx&, Entity e, std::size_t, std::uint32_t) { return e; }
};

template <typename T>
struct Item<const T&> {
  static constexpr bool is_filter = false;
  static constexpr bool required = true;
  using Out = const T&;
  using State = Required<T>;
  static State init(const Ctx& c) { return {c.world->template find_storage<T>()}; }
  template <Reach R>
  static bool match(State& s, const Ctx&, Entity e, std::uint32_t pos, std::uint32_t& slot) {
    return reach<R>(s, e, pos, slot);
  }
  static Out fetch(State& s, const Ctx&, Entity, std::uint32_t slot) { return s.storage->data()[slot]; }
  static constexpr bool plain = true;
  using View = const T*;
  static View view(State& s) { return s.storage->data(); }
  static Out fetch_lined(State&, const View& v, const Ctx&, Entity, std::size_t pos, std::uint32_t) {
    return v[pos];
  }
};

template <typename T>
struct Item<Mut<T>> {
  static constexpr bool is_filter = false;
  static constexpr bool required = true;
  using Out = Mut<T>;
  using State = Required<T>;
  static State init(const Ctx& c) { return {&c.world->template storage<T>()}; }
  template <Reach R>
  static bool match(State& s, const Ctx&, Entity e, std::uint32_t pos, std::uint32_t& slot) {
    return reach<R>(s, e, pos, slot);
  }
  static Out fetch(State& s, const Ctx& c, Entity, std::uint32_t slot) {
    ComponentStorage<T>& st = *s.storage;
    return Out(st.data() + slot, st.added_ticks() + slot, st.changed_ticks() + slot, c.this_run);
  }
  static constexpr bool plain = true;
  struct View {
    T* data;
    const Tick* added;
    Tick* changed;
  };
  static View view(State& s) { return {s.storage->data(), s.storage->added_ticks(), s.storage->changed_ticks()}; }
  static Out fetch_lined(State&, const View& v, const Ctx& c, Entity, std::size_t pos, std::uint32_t) {
    return Out(v.data + pos, v.added + pos, v.changed + pos, c.this_run);
  }
};

// Items that are looked up or tested even in a lined-up block.
template <typename Self>
struct Unlined {
  static constexpr bool plain = false;
  using View = NoView;
  template <typename State>
  static View view(State&) { return {}; }
  template <typename State>
  static auto fetch_lined(State& s, const View&, const Ctx& c, Entity e, std::size_t, std::uint32_t slot) {
    return Self::fetch(s, c, e, slot);
  }
};

template <typename T>
struct Item<Opt<T>> : Unlined<Item<Opt<T>>> {
  static constexpr bool is_filter = false;
  static constexpr bool required = false;
  using Out = const T*;
  struct State { ComponentStorage<T>* storage; };
  static State init(const Ctx& c) { return {c.world->template find_storage<T>()}; }
  template <Reach>
  static bool match(State& s, const Ctx&, Entity e, std::uint32_t pos, std::uint32_t& slot) {
    slot = s.storage ? find_slot(*s.storage, e, pos) : kNoSlot;
    return true;
  }
  static Out fetch(State& s, const Ctx&, Entity, std::uint32_t slot) {
    return slot == kNoSlot ? nullptr : s.storage->data() + slot;
  }
};

template <typename T>
struct Item<OptMut<T>> : Unlined<Item<OptMut<T>>> {
  static constexpr bool is_filter = false;
  static constexpr bool required = false;
  using Out = Mut<T>;
  struct State { ComponentStorage<T>* storage; };
  static State init(const Ctx& c) { return {&c.world->template storage<T>()}; }
  template <Reach>
  static bool match(State& s, const Ctx&, Entity e, std::uint32_t pos, std::uint32_t& slot) {
    slot = find_slot(*s.storage, e, pos);
    return true;
  }
  static Out fetch(State& s, const Ctx& c, Entity, std::uint32_t slot) {
    if (slot == kNoSlot) return Out();
    ComponentStorage<T>& st = *s.storage;
    return Out(st.data() + slot, st.added_ticks() + slot, st.changed_ticks() + slot, c.this_run);
  }
};

template <typename T>
struct Item<With<T>> {
  static constexpr bool is_filter = true;
  static constexpr bool required = true;
  using State = Required<T>;
  static State init(const Ctx& c) { return {c.world->template find_storage<T>()}; }
  template <Reach R>
  static bool match(State& s, const Ctx&, Entity e, std::uint32_t pos, std::uint32_t& slot) {
    return reach<R>(s, e, pos, slot);
  }
  static constexpr bool plain = true;
  using View = NoView;
  static View view(State&) { return {}; }
};

template <typename T>
struct Item<Without<T>> : Unlined<Item<Without<T>>> {
  static constexpr bool is_filter = true;
  static constexpr bool required = false;
  struct State { ComponentStorage<T>* storage; };
  static State init(const Ctx& c) { return {c.world->template find_storage<T>()}; }
  template <Reach>
  static bool match(State& s, const Ctx&, Entity e, std::uint32_t, std::uint32_t&) {
    return !s.storage || !s.storage->contains(e);
  }
};

template <typename T, bool kAdded>
struct TickFilter : Unlined<TickFilter<T, kAdded>> {
  static constexpr bool is_filter = true;
  static constexpr bool required = true;
  using State = Required<T>;
  static State init(const Ctx& c) { return {c.world->template find_storage<T>()}; }
  template <Reach R>
  static bool match(State& s, const Ctx& c, Entity e, std::uint32_t pos, std::uint32_t& slot) {
    if (!reach<R>(s, e, pos, slot)) return false;
    return (kAdded ? s.storage->added_ticks()[slot] : s.storage->changed_ticks()[slot]) > c.last_run;
  }
};
template <typename T> struct Item<Added<T>> : TickFilter<T, true> {};
template <typename T> struct Item<Changed<T>> : TickFilter<T, false> {};

template <typename... F>
struct Item<Or<F...>> : Unlined<Item<Or<F...>>> {
  static constexpr bool is_filter = true;
  static constexpr bool required = false;
  using State = std::tuple<typename Item<F>::State...>;
  static State init(const Ctx& c) { return State{Item<F>::init(c)...}; }
  template <Reach>
  static bool match(State& s, const Ctx& c, Entity e, std::uint32_t pos, std::uint32_t&) {
    return std::apply(
        [&](auto&... st) {
          std::uint32_t slot = kNoSlot;
          return (Item<F>::template match<Reach::Lookup>(st, c, e, pos, slot) || ...);
        },
        s);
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
  using Reach = detail::Reach;
  static constexpr std::size_t kItems = sizeof...(Items);
  static constexpr std::size_t kBlock = StorageBase::kBlock;
  // Each item's slot in its storage for the entity at hand.
  using Slots = std::array<std::uint32_t, kItems>;
  // Each item's arrays for a lined-up block.
  using Views = std::tuple<typename detail::Item<Items>::View...>;
  // Every item plain: a lined-up block without dead slots needs no test per entity.
  static constexpr bool kAllPlain = (detail::Item<Items>::plain && ...);

 public:
  using Result = typename detail::OutOf<DataList>::type;
  using GetResult = typename detail::OutOf<DataList>::get_type;

  Query(World& world, Tick last_run, Tick this_run)
      : ctx_{&world, last_run, this_run}, states_{detail::Item<Items>::init(ctx_)...} {
    pick_driver(std::index_sequence_for<Items...>{});
  }

  bool matches(Entity e) {
    if (!ctx_.world->alive(e)) return false;
    Slots slots{};
    return matches_at<Reach::Lookup>(e, detail::kNoSlot, slots);
  }
  bool contains(Entity e) { return matches(e); }

  GetResult get(Entity e) {
    Slots slots{};
    if (!ctx_.world->alive(e) || !matches_at<Reach::Lookup>(e, detail::kNoSlot, slots)) return GetResult{};
    if constexpr (std::is_pointer_v<GetResult>) {
      return &fetch_at(e, slots);
    } else {
      return GetResult{fetch_at(e, slots)};
    }
  }

  // Walks the matches block by block like for_each, keeping its place (and a
  // lined-up block's arrays) itself. Inside a plain lined-up block a step is
  // an increment and a compare.
  class iterator {
   public:
    using difference_type = std::ptrdiff_t;
    using value_type = Result;
    iterator() = default;
    Result operator*() const {
      if (lined_up_) return q_->fetch_lined(views_, entity(), pos_, slots_);
      return q_->fetch_at(entity_, slots_);
    }
    iterator& operator++() {
      if (++pos_ < run_end_) return *this;
      settle();
      return *this;
    }
    bool operator==(const iterator& o) const { return pos_ == o.pos_; }
    Entity entity() const { return plain_ ? entities_[pos_] : entity_; }

   private:
    friend class Query;
    iterator(Query* q, std::size_t pos, std::size_t end) : q_(q), pos_(pos), end_(end) { settle(); }
    // Moves to the first match at or after pos_.
    void settle() {
      run_end_ = 0;
      for (; pos_ < end_; ++pos_) {
        if (pos_ >= block_end_) enter_block();
        if (plain_) {
          run_end_ = block_end_;
          return;
        }
        entity_ = q_->entity_at(pos_);
        if (entity_.is_null()) continue;
        if (lined_up_ ? q_->template matches_at<Reach::LinedUp>(entity_, pos_, slots_)
                      : q_->template matches_at<Reach::Driven>(entity_, pos_, slots_))
          return;
      }
    }
    void enter_block() {
      const std::size_t block = pos_ / kBlock;
      block_end_ = std::min(end_, (block + 1) * kBlock);
      lined_up_ = q_->block_lined_up(block);
      plain_ = lined_up_ && kAllPlain && q_->no_dead_slots();
      if (lined_up_) {
        views_ = q_->views();
        entities_ = q_->driver_->dense_entities().data();
      }
    }
    Query* q_ = nullptr;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::size_t block_end_ = 0;
    std::size_t run_end_ = 0;  // every position before this matches
    bool lined_up_ = false;
    bool plain_ = false;  // every slot of this block matches
    const Entity* entities_ = nullptr;
    Entity entity_;
    Slots slots_{};
    Views views_{};
  };

  iterator begin() { return iterator(this, 0, extent()); }
  iterator end() { return iterator(this, extent(), extent()); }

  // Calls f(item...) for every match, items unpacked. The fastest way through
  // a large query: blocks that line up with the driver run as plain array loops.
  template <typename F>
  void for_each(F&& f) {
    if (mode_ == Mode::Empty) return;
    Slots slots{};
    if (mode_ == Mode::AllEntities) {
      World& world = *ctx_.world;
      for (std::uint32_t i = 0, n = world.entity_slots(); i < n; ++i) {
        const Entity e = world.entity_at_index(i);
        if (!e.is_null() && matches_at<Reach::Driven>(e, i, slots)) call_with(f, e, slots, DataList{});
      }
      return;
    }
    const std::size_t n = driver_->slots();
    for (std::size_t begin = 0; begin < n; begin += kBlock) {
      const std::size_t end = std::min(n, begin + kBlock);
      if (block_lined_up(begin / kBlock)) {
        run_lined_up(f, begin, end, slots);
      } else {
        run_block(f, begin, end, slots);
      }
    }
  }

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
  // Empty: a required component has no storage, nothing matches. Driven: the
  // driver's dense slots are walked. AllEntities: no required component; the
  // world's entity table is walked.
  enum class Mode { Empty, Driven, AllEntities };

  template <std::size_t... I>
  void pick_driver(std::index_sequence<I...>) {
    bool any = false;
    bool missing = false;
    auto consider = [&](auto& state) {
      any = true;
      if (state.storage == nullptr) {
        missing = true;
      } else if (driver_ == nullptr || state.storage->slots() < driver_->slots()) {
        driver_ = state.storage;
      }
    };
    (for_required<I>(consider), ...);
    if (!any) {
      mode_ = Mode::AllEntities;
      return;
    }
    if (missing) {
      mode_ = Mode::Empty;
      driver_ = nullptr;
      return;
    }
    mode_ = Mode::Driven;
    auto mark = [&](auto& state) {
      state.driver = state.storage == driver_;
      if (!state.driver) others_[other_count_++] = state.storage;
    };
    (for_required<I>(mark), ...);
  }

  template <std::size_t I, typename F>
  void for_required(F& f) {
    using It = std::tuple_element_t<I, std::tuple<Items...>>;
    if constexpr (detail::Item<It>::required) f(std::get<I>(states_));
  }

  std::size_t extent() const {
    switch (mode_) {
      case Mode::Empty: return 0;
      case Mode::Driven: return driver_->slots();
      case Mode::AllEntities: return ctx_.world->entity_slots();
    }
    return 0;
  }
  Entity entity_at(std::size_t pos) const {
    if (mode_ == Mode::Driven) return driver_->entity_at(static_cast<std::uint32_t>(pos));
    return ctx_.world->entity_at_index(static_cast<std::uint32_t>(pos));
  }
  // True when every other required storage holds the driver's entities at the
  // driver's slots throughout the block.
  bool block_lined_up(std::size_t block) const {
    if (mode_ != Mode::Driven) return false;
    for (std::size_t i = 0; i < other_count_; ++i) {
      if (!others_[i]->lined_up(*driver_, block)) return false;
    }
    return true;
  }

  template <typename F>
  void run_block(F& f, std::size_t begin, std::size_t end, Slots& slots) {
    const Entity* entities = driver_->dense_entities().data();
    for (std::size_t pos = begin; pos < end; ++pos) {
      const Entity e = entities[pos];
      if (e.is_null() || !matches_at<Reach::Driven>(e, pos, slots)) continue;
      call_with(f, e, slots, DataList{});
    }
  }

  // A lined-up block: the arrays are taken once; with plain items and no dead
  // slots the loop is a plain walk over them.
  template <typename F>
  void run_lined_up(F& f, std::size_t begin, std::size_t end, Slots& slots) {
    const Entity* entities = driver_->dense_entities().data();
    const Views v = views();
    if (kAllPlain && no_dead_slots()) {
      for (std::size_t pos = begin; pos < end; ++pos) {
        call_lined(f, v, entities[pos], pos, slots, DataList{});
      }
      return;
    }
    for (std::size_t pos = begin; pos < end; ++pos) {
      const Entity e = entities[pos];
      if (e.is_null() || !matches_at<Reach::LinedUp>(e, pos, slots)) continue;
      call_lined(f, v, e, pos, slots, DataList{});
    }
  }

  bool no_dead_slots() const { return driver_->size() == driver_->slots(); }

  Views views() { return views_impl(std::index_sequence_for<Items...>{}); }
  template <std::size_t... I>
  Views views_impl(std::index_sequence<I...>) {
    return Views{detail::Item<Items>::view(std::get<I>(states_))...};
  }

  template <typename F, typename... D>
  void call_lined(F& f, const Views& v, Entity e, std::size_t pos, const Slots& slots, detail::TypeList<D...>) {
    f(lined<D>(v, e, pos, slots)...);
  }
  template <typename D>
  decltype(auto) lined(const Views& v, Entity e, std::size_t pos, const Slots& slots) {
    constexpr std::size_t i = index_of<D, Items...>();
    return detail::Item<D>::fetch_lined(std::get<i>(states_), std::get<i>(v), ctx_, e, pos, slots[i]);
  }
  Result fetch_lined(const Views& v, Entity e, std::size_t pos, const Slots& slots) {
    return fetch_lined_list(v, e, pos, slots, DataList{});
  }
  template <typename... D>
  Result fetch_lined_list(const Views& v, Entity e, std::size_t pos, const Slots& slots, detail::TypeList<D...>) {
    if constexpr (sizeof...(D) == 1) {
      return (lined<D>(v, e, pos, slots), ...);
    } else {
      return Result{lined<D>(v, e, pos, slots)...};
    }
  }

  template <Reach R>
  bool matches_at(Entity e, std::size_t pos, Slots& slots) {
    return matches_impl<R>(e, static_cast<std::uint32_t>(pos), slots, std::index_sequence_for<Items...>{});
  }
  template <Reach R, std::size_t... I>
  bool matches_impl(Entity e, std::uint32_t pos, Slots& slots, std::index_sequence<I...>) {
    return (detail::Item<Items>::template match<R>(std::get<I>(states_), ctx_, e, pos, slots[I]) && ...);
  }

  Result fetch_at(Entity e, const Slots& slots) { return fetch_list(e, slots, DataList{}); }

  template <typename F, typename... D>
  void call_with(F& f, Entity e, const Slots& slots, detail::TypeList<D...>) {
    f(detail::Item<D>::fetch(std::get<index_of<D, Items...>()>(states_), ctx_, e,
                             slots[index_of<D, Items...>()])...);
  }

  template <typename... D>
  Result fetch_list(Entity e, const Slots& slots, detail::TypeList<D...>) {
    if constexpr (sizeof...(D) == 1) {
      return (detail::Item<D>::fetch(std::get<index_of<D, Items...>()>(states_), ctx_, e,
                                     slots[index_of<D, Items...>()]),
              ...);
    } else {
      return Result{detail::Item<D>::fetch(std::get<index_of<D, Items...>()>(states_), ctx_, e,
                                           slots[index_of<D, Items...>()])...};
    }
  }

  template <typename D, typename First, typename... Rest>
  static constexpr std::size_t index_of() {
    if constexpr (std::is_same_v<D, First>) return 0;
    else return 1 + index_of<D, Rest...>();
  }

  detail::Ctx ctx_;
  std::tuple<typename detail::Item<Items>::State...> states_;
  Mode mode_ = Mode::Empty;
  StorageBase* driver_ = nullptr;
  // The required storages other than the driver's.
  std::array<const StorageBase*, kItems> others_{};
  std::size_t other_count_ = 0;

  friend class iterator;
};

}  // namespace engine::ecs
