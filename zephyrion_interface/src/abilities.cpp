/*
 * Checks one duration for the record validators, which pass the field's name in `what` to begin
 * the message.
 */
#include "zephyrion_interface/src/abilities.hpp"

#include <cmath>

namespace zephyrion_interface::abilities {

std::string ability_times_problem(float seconds, const char* what) {
  if (std::isfinite(seconds) && seconds >= 0.0f) return {};
  return std::string(what) + " must be a finite number of seconds, not negative";
}

}  // namespace zephyrion_interface::abilities
