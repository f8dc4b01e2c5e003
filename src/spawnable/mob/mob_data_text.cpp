// Kept apart from data_texts.cpp: the readers of the large records take long to compile.
#include "engine/ron/reader.hpp"
#include "src/spawnable/data_texts.hpp"

namespace zephyrion::spawnable {

ParseResult<mob::MobsResource> parse_mobs(std::string_view text) {
  return engine::ron::parse_resource<mob::MobsResource>(text, "MobsResource", "mobs.ron");
}

}  // namespace zephyrion::spawnable
