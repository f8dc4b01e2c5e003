#pragma once
// engine::ron::Expected<T, E>: a value or an error, for calls that can fail
// without throwing. A small stand-in for C++23's std::expected.
//
//   Expected<int, Error> r = from_str<int>("42");
//   if (!r) { log(r.error().message()); return; }
//   use(*r);
//
// value(), operator* and operator-> require has_value(); error() requires
// !has_value(). Breaking that precondition throws std::bad_variant_access.

#include <type_traits>
#include <utility>
#include <variant>

namespace engine::ron {

template <class E>
struct Unexpected {
  E error;
};

template <class E>
Unexpected<std::decay_t<E>> unexpected(E&& error) {
  return {std::forward<E>(error)};
}

template <class T, class E>
class [[nodiscard]] Expected {
 public:
  Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Expected(Unexpected<E> failure) : state_(std::in_place_index<1>, std::move(failure.error)) {}

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const E& error() const { return std::get<1>(state_); }

  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

 private:
  std::variant<T, E> state_;
};

}  // namespace engine::ron
