// A readable name on an entity ("Enemy", "Thruster"), for logs and for the
// systems and tests that look entities up by what they are called.
#pragma once

#include <string>

namespace zephyrion_interface {

struct Name {
  std::string value;
  friend bool operator==(const Name&, const Name&) = default;
};

}  // namespace zephyrion_interface
