// The run's built-in data texts: the formation pools, the runs and the levels.
//
// Each parse returns the resource or the whole failure message,
// "Failed to parse <Resource> from '<file>': <line>:<column>: <what>".
// `load_run_data` reads all three in that order and then checks that no level
// a run plays draws formations from a pool that holds nothing to draw (empty,
// or weights adding up to 0); it throws std::runtime_error with the message of
// the first fault.
#pragma once

#include <string>
#include <string_view>

#include "engine/ron/expected.hpp"
#include "src/run/formation.hpp"
#include "zephyrion_interface/src/run.hpp"

namespace zephyrion::run {

struct RunTexts {
  std::string_view formation_pools;
  std::string_view runs;
  std::string_view levels;
};

RunTexts built_in_run_texts() noexcept;

struct RunData {
  FormationPoolsResource formation_pools;
  zephyrion_interface::run::PremadeRunsResource runs;
  zephyrion_interface::run::PremadeLevelsResource levels;
};

engine::ron::Expected<FormationPoolsResource, std::string> parse_formation_pools(std::string_view text);
engine::ron::Expected<zephyrion_interface::run::PremadeRunsResource, std::string> parse_runs(std::string_view text);
engine::ron::Expected<zephyrion_interface::run::PremadeLevelsResource, std::string> parse_levels(std::string_view text);

RunData load_run_data(const RunTexts& texts);

}  // namespace zephyrion::run
