// Labels for schedules and system sets.
//
// Any enumeration value can be a label: `Label::of(GameUpdateSet::Level)`.
// Labels compare by enumeration type and value; `name` is for messages.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "engine/ecs/type_info.hpp"

namespace engine::ecs {

struct Label {
  TypeId type = nullptr;
  std::int64_t value = 0;
  std::string name;

  template <typename E>
    requires std::is_enum_v<E>
  static Label of(E v) {
    return Label{type_id<E>(), static_cast<std::int64_t>(v),
                 std::string(type_name<E>()) + "(" + std::to_string(static_cast<std::int64_t>(v)) + ")"};
  }
  // A label in the family `Tag` for the enumeration value v, e.g. OnEnter.
  template <typename Tag, typename E>
  static Label tagged(E v) {
    return Label{type_id<Tag>(), static_cast<std::int64_t>(v),
                 std::string(type_name<Tag>()) + "(" + std::to_string(static_cast<std::int64_t>(v)) + ")"};
  }

  friend bool operator==(const Label& a, const Label& b) noexcept {
    return a.type == b.type && a.value == b.value;
  }
};

}  // namespace engine::ecs

template <>
struct std::hash<engine::ecs::Label> {
  std::size_t operator()(const engine::ecs::Label& l) const noexcept {
    return std::hash<const void*>{}(l.type) ^ (std::hash<std::int64_t>{}(l.value) * 31u);
  }
};
