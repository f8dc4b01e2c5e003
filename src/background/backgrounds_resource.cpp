/*
 * Checks ranges, draws from them and parses the scene's numbers. The parser's validation hook and
 * draw share range_problem, so text and code-built ranges obey the same rule and give the same
 * reason.
 */
#include "src/background/backgrounds_resource.hpp"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "embedded/background/backgrounds.ron.hpp"
#include "engine/ron/reader.hpp"

namespace zephyrion::background {

std::string range_problem(const Range& range) {
  if (!std::isfinite(range.start) || !std::isfinite(range.end)) {
    return "the range has an end that is not a finite number";
  }
  // Equal ends are refused as well: [5, 5) holds no value.
  if (!(range.start < range.end)) {
    std::ostringstream out;
    out << "the range is empty: its start " << range.start << " is not below its end " << range.end;
    return out.str();
  }
  return {};
}

float draw(engine::random::Rng& rng, const Range& range) {
  // The check comes before the generator is used, so a refused range consumes no random number.
  if (std::string problem = range_problem(range); !problem.empty()) throw std::invalid_argument(problem);
  return engine::random::range(rng, range.start, range.end);
}

std::string_view built_in_backgrounds_text() { return embedded::background_backgrounds_ron; }

engine::ron::Expected<BackgroundsResource, std::string> parse_backgrounds(std::string_view text) {
  return engine::ron::parse_resource<BackgroundsResource>(text, "BackgroundsResource", backgrounds_file);
}

}  // namespace zephyrion::background
