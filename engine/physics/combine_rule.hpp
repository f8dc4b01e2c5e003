// How the friction or restitution coefficients of two touching colliders are
// combined into the one coefficient of their contact.
//
// Each collider names a rule for each coefficient. The rules are ranked,
// lowest first: Average < Min < Multiply < Max; for a pair the higher-ranked of
// the two rules is used. E.g. a collider with restitution 1.0 under Max gets a
// restitution of at least 1.0 with anything.
#pragma once

#include <algorithm>

namespace engine::physics {

enum class CombineRule { Average = 0, Min = 1, Multiply = 2, Max = 3 };

// The rule used for a pair of colliders: the higher-ranked one.
constexpr CombineRule effective_rule(CombineRule a, CombineRule b) {
  return static_cast<int>(a) >= static_cast<int>(b) ? a : b;
}

// The coefficient of a contact between colliders with coefficients a and b
// under rule.
constexpr float combine(CombineRule rule, float a, float b) {
  switch (rule) {
    case CombineRule::Average: return (a + b) * 0.5f;
    case CombineRule::Min: return std::min(a, b);
    case CombineRule::Multiply: return a * b;
    case CombineRule::Max: return std::max(a, b);
  }
  return (a + b) * 0.5f;
}

// Both steps at once: the coefficient of a contact between (a, rule_a) and (b, rule_b).
constexpr float combine_pair(float a, CombineRule rule_a, float b, CombineRule rule_b) {
  return combine(effective_rule(rule_a, rule_b), a, b);
}

}  // namespace engine::physics
