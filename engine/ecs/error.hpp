// Misuse of the framework fails loudly.
//
// Every framework error (a component read on a dead entity, a resource that was
// never inserted, a plugin added twice) throws `EcsError` with a message naming
// the type and, where there is one, the entity. The error is also logged at
// error level so that it is visible even when a caller swallows it.
#pragma once

#include <stdexcept>
#include <string>

namespace engine::ecs {

class EcsError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

[[noreturn]] void fail(const std::string& message);

}  // namespace engine::ecs
