// Kept apart from data_texts.cpp: the readers of the large records take long to compile.
#include "engine/ron/reader.hpp"
#include "src/spawnable/data_texts.hpp"

namespace zephyrion::spawnable {

ParseResult<mob::mob_segment::MobSegmentsResource> parse_mob_segments(std::string_view text) {
  return engine::ron::parse_resource<mob::mob_segment::MobSegmentsResource>(text, "MobSegmentsResource",
                                                                            "mob_segments.ron");
}

}  // namespace zephyrion::spawnable
