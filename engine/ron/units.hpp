// Small binding helpers shared by every data header:
//   - `units<E>(names)`: the unit-variant table of an enumeration from its name
//     table (names in declared order);
//   - `RON_UNIT_ENUM(Type, "Name", names)` binds an enumeration without payloads;
//   - `glm::vec2` is written as a pair of numbers, `(x, y)`.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>

#include <glm/vec2.hpp>

#include "engine/ron/binding.hpp"

namespace engine::ron {
template <class E, std::size_t N>
constexpr std::array<Unit<E>, N> units(const std::array<std::string_view, N>& names) {
  std::array<Unit<E>, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = {names[i], static_cast<E>(i)};
  return out;
}
}  // namespace engine::ron

template <>
struct engine::ron::Tuple<glm::vec2> {
  static constexpr auto members = std::tuple{&glm::vec2::x, &glm::vec2::y};
};

#define RON_UNIT_ENUM(Type, Name, names)                                 \
  template <>                                                            \
  struct engine::ron::Enum<Type> {                                       \
    static constexpr std::string_view name = Name;                       \
    static constexpr auto variants = engine::ron::units<Type>(names);    \
  }
