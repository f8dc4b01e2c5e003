#pragma once
// Monospace test font for UI tests: every code point is 10 px wide, lines 20 px apart.

#include <map>
#include <string>

#include "engine/ui/layout.hpp"
#include "engine/ui/text_layout.hpp"

namespace engine::ui::test {

inline constexpr float kGlyph = 10.0f;
inline constexpr float kLine = 20.0f;

inline float mono_advance(char32_t) { return kGlyph; }

class MonoText final : public TextMeasure {
 public:
  void set(NodeId node, std::string text) { texts_[node] = std::move(text); }
  Size measure(NodeId node, float max_width) const override {
    const auto it = texts_.find(node);
    if (it == texts_.end()) return {};
    return measure_text(it->second, max_width, kLine, mono_advance);
  }

 private:
  std::map<NodeId, std::string> texts_;
};

}  // namespace engine::ui::test
