// Compile-time type identity and readable type names.
//
// `type_id<T>()` is a unique, stable-per-process key for a type; `type_name<T>()`
// is the fully qualified name as written in the source, e.g.
// "zephyrion::options::OptionsPlugin". Used for component and resource storage
// keys, plugin names, and in every error message that names a type.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace engine::ecs {

using TypeId = const void*;

namespace detail {
template <typename T>
struct TypeTag {
  static constexpr char id = 0;
};
}  // namespace detail

template <typename T>
constexpr TypeId type_id() noexcept {
  return &detail::TypeTag<T>::id;
}

namespace detail {
template <typename T>
constexpr std::string_view type_name_of() noexcept {
  std::string_view name = __PRETTY_FUNCTION__;
  // GCC: "... type_name_of() [with T = X; std::string_view = ...]"
  // Clang: "... type_name_of() [T = X]"
  auto start = name.find("T = ");
  if (start == std::string_view::npos) return name;
  start += 4;
  auto end = name.find_first_of(";]", start);
  return name.substr(start, end - start);
}
// Worked out by the compiler, once per type.
template <typename T>
inline constexpr std::string_view kTypeName = type_name_of<T>();
}  // namespace detail

template <typename T>
constexpr std::string_view type_name() noexcept {
  return detail::kTypeName<T>;
}

}  // namespace engine::ecs
