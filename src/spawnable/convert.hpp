// Float-to-integer conversions that never overflow.
//
// A plain cast of a float that is NaN or out of the target's range is
// undefined behaviour; these clamp instead: NaN gives 0, values beyond the
// range give its nearest end.
//   saturating_trunc<std::int32_t>(3.9e12)   -> 2147483647
//   saturating_round<std::uint64_t>(2.5)     -> 3   (halves away from zero)
//   saturating_round<std::uint64_t>(-4.0)    -> 0
#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace zephyrion::spawnable {

// Truncates toward zero, then clamps to the range of Int.
template <std::integral Int>
constexpr Int saturating_trunc(double value) noexcept {
  if (value != value) return 0;  // NaN
  // Both ends are exact in double for the widths used here (2^63, 2^64, 2^31).
  constexpr double low = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double high = static_cast<double>(std::numeric_limits<Int>::max());
  if (value <= low) return std::numeric_limits<Int>::min();
  if (value >= high) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);
}

// Rounds to the nearest whole number (halves away from zero), then clamps.
template <std::integral Int>
Int saturating_round(double value) noexcept {
  if (value != value) return 0;
  return saturating_trunc<Int>(std::round(value));
}

}  // namespace zephyrion::spawnable
