/*
 * Reads the two effect texts into their resources through the shared RON reader and supplies the
 * embedded defaults that `EffectPlugin` falls back on. The fade-time check here is called by the
 * `EffectData` record's `validate`, so a bad time is reported while the text is being read.
 */
#include "src/spawnable/effect/effect_data.hpp"

#include <sstream>

#include "embedded/spawnable/effect/data/effects.ron.hpp"
#include "embedded/spawnable/effect/data/text_effects.ron.hpp"
#include "engine/ron/reader.hpp"

namespace zephyrion::spawnable::effect {

std::string effect_data_problem(const EffectData& data) {
  for (const EffectBehaviorData& behavior : data.effect_behaviors_data) {
    const auto* fade = std::get_if<effect_behavior_data::FadeOut>(&behavior);
    if (fade == nullptr) continue;
    // The finite test is needed beside the sign test because NaN < 0 is false. FadeOut(0) passes;
    // FadeOut(-0.5) returns a message, and the first bad entry ends the search.
    if (!std::isfinite(fade->seconds) || fade->seconds < 0.0f) {
      std::ostringstream out;
      out << "FadeOut takes a finite number of seconds, 0 or more (not " << fade->seconds << ")";
      return out.str();
    }
  }
  return {};
}

engine::ron::Expected<EffectsResource, std::string> parse_effects(std::string_view text) {
  return engine::ron::parse_resource<EffectsResource>(text, "EffectsResource", "effects.ron");
}

engine::ron::Expected<TextEffectsResource, std::string> parse_text_effects(std::string_view text) {
  return engine::ron::parse_resource<TextEffectsResource>(text, "TextEffectsResource", "text_effects.ron");
}

std::string_view built_in_effects_text() noexcept { return zephyrion::embedded::spawnable_effect_data_effects_ron; }

std::string_view built_in_text_effects_text() noexcept {
  return zephyrion::embedded::spawnable_effect_data_text_effects_ron;
}

}  // namespace zephyrion::spawnable::effect
