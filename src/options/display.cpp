/*
 * Cuts a float length down to whole pixels and clamps it to the range of std::uint32_t, so 1280.7
 * gives 1280 and -3 gives 0.
 */
#include "src/options/display.hpp"

#include <cmath>
#include <limits>

namespace zephyrion::options {

std::uint32_t whole_pixels(float length) {
  if (!(length > 0.0f)) return 0;  // negative, zero or NaN
  const double truncated = std::trunc(static_cast<double>(length));
  constexpr double max = static_cast<double>(std::numeric_limits<std::uint32_t>::max());
  if (truncated >= max) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(truncated);
}

}  // namespace zephyrion::options
