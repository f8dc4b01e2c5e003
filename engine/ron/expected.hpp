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

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>  // std::bad_variant_access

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
  Expected(T value) : value_(std::move(value)) {}
  Expected(Unexpected<E> failure) : error_(std::move(failure.error)) {}

  bool has_value() const { return value_.has_value(); }
  explicit operator bool() const { return has_value(); }

  T& value() & { return checked(); }
  const T& value() const& { return checked(); }
  T&& value() && { return std::move(checked()); }
  const E& error() const {
    if (has_value()) throw std::bad_variant_access();
    return error_;
  }

  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

 private:
  T& checked() {
    if (!value_) throw std::bad_variant_access();
    return *value_;
  }
  const T& checked() const {
    if (!value_) throw std::bad_variant_access();
    return *value_;
  }

  // The value and the error are kept apart rather than in one std::variant:
  // destroying a variant that may hold a short error text, GCC 12 takes the
  // text's inline buffer for a heap block being freed (-Wfree-nonheap-object).
  std::optional<T> value_;
  E error_{};
};

}  // namespace engine::ron
