// Mutable access to a component that records the write.
//
// A query item `Mut<T>` reads freely through `read()` (or a const Mut); any
// access through the non-const `*` / `->` / `get()` marks the component as
// changed at the current tick, which is what `Changed<T>` filters look at.
// `set_if_neq` writes (and marks) only when the value differs.
#pragma once

#include <utility>

#include "engine/ecs/storage.hpp"

namespace engine::ecs {

template <typename T>
class Mut {
 public:
  Mut() = default;
  // `added` and `changed` point at the component's slot in its storage's
  // tick columns; `tick` is what a write records.
  Mut(T* value, const Tick* added, Tick* changed, Tick tick) noexcept
      : value_(value), added_(added), changed_(changed), tick_(tick) {}

  explicit operator bool() const noexcept { return value_ != nullptr; }
  const T& read() const noexcept { return *value_; }
  const T& operator*() const noexcept { return *value_; }
  const T* operator->() const noexcept { return value_; }
  T& operator*() noexcept { return get(); }
  T* operator->() noexcept { return &get(); }
  T& get() noexcept {
    *changed_ = tick_;
    return *value_;
  }
  // Writes only when the value differs; returns whether it wrote.
  template <typename U>
  bool set_if_neq(U&& value) {
    if (*value_ == value) return false;
    get() = std::forward<U>(value);
    return true;
  }
  bool is_added(Tick last_run) const noexcept { return *added_ > last_run; }
  bool is_changed(Tick last_run) const noexcept { return *changed_ > last_run; }

 private:
  T* value_ = nullptr;
  const Tick* added_ = nullptr;
  Tick* changed_ = nullptr;
  Tick tick_ = 0;
};

}  // namespace engine::ecs
