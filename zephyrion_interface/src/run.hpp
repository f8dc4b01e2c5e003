// The end of a run: why it ended, and the event that announces it.
//
// `RunEndEvent` is sent while the application state is still `Game`; the
// change to `GameOver` or `Victory` follows at the next state transition. The
// run plugin registers the event; the background's star flare reads it too.
#pragma once

#include <cstdint>
#include <string_view>

namespace zephyrion_interface::run {

enum class RunOutcomeType : std::uint8_t {
  PlayersDestroyed,        // no player is left
  DefenseObjectiveFailed,  // the defense objective reached zero
  Victory,                 // no level is left
};

constexpr std::string_view to_string(RunOutcomeType outcome) noexcept {
  switch (outcome) {
    case RunOutcomeType::PlayersDestroyed: return "PlayersDestroyed";
    case RunOutcomeType::DefenseObjectiveFailed: return "DefenseObjectiveFailed";
    case RunOutcomeType::Victory: return "Victory";
  }
  return "?";
}

struct RunEndEvent {
  RunOutcomeType outcome = RunOutcomeType::PlayersDestroyed;
  friend bool operator==(const RunEndEvent&, const RunEndEvent&) = default;
};

}  // namespace zephyrion_interface::run
