#pragma once
// Line breaking of a UI text section.
//
// The text is UTF-8. It is split into paragraphs at "\n"; each paragraph is
// broken greedily at spaces so that no line is wider than `max_width`, except
// a single word that is wider on its own: it gets a line to itself and
// overflows (words are never split). The spaces at a break belong to neither
// line; spaces at the start of a paragraph are kept, spaces at the end of a
// line do not count towards its width. An empty text has no lines; "a\n" has
// two (the second empty).
//
// Widths come from a glyph-advance callback (the renderer's font metrics):
// the width of a run is the sum of its code points' advances. Invalid UTF-8
// bytes count as U+FFFD. Lines are `line_height` apart, top to bottom from
// y = 0. Left justification puts every line at x = 0; centre justification
// centres each line in the wider of the widest line and `box_width` (pass the
// node's width to centre within the node).
//
// measure_text returns the same size as layout_text without storing lines;
// it allocates nothing, so it can serve as the layout's TextMeasure.

#include <concepts>
#include <cstddef>
#include <limits>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/ui/geometry.hpp"

namespace engine::ui {

enum class TextJustify : unsigned char { Left, Centre };

// A non-owning reference to any callable float(char32_t); valid for the call
// it is passed to.
class GlyphAdvance {
 public:
  template <class F>
    requires(!std::same_as<std::remove_cvref_t<F>, GlyphAdvance> && !std::is_function_v<F> &&
             std::is_invocable_r_v<float, const F&, char32_t>)
  GlyphAdvance(const F& f)  // NOLINT(google-explicit-constructor): meant to convert
      : call_([](Target t, char32_t c) -> float { return (*static_cast<const F*>(t.object))(c); }) {
    target_.object = &f;
  }
  GlyphAdvance(float (*fn)(char32_t))  // NOLINT(google-explicit-constructor)
      : call_([](Target t, char32_t c) -> float { return t.function != nullptr ? t.function(c) : 0.0f; }) {
    target_.function = fn;
  }

  float operator()(char32_t c) const { return call_(target_, c); }

 private:
  union Target {
    const void* object;
    float (*function)(char32_t);
  };
  Target target_{};
  float (*call_)(Target, char32_t);
};

struct TextLayoutParams {
  float max_width = std::numeric_limits<float>::infinity();
  float line_height = 0.0f;
  TextJustify justify = TextJustify::Left;
  float box_width = 0.0f;
};

struct LineBox {
  std::size_t begin = 0;  // byte range of the line's text (break spaces and "\n" excluded)
  std::size_t end = 0;
  Rect rect{};            // relative to the text block's top-left corner
  friend constexpr bool operator==(const LineBox&, const LineBox&) = default;
};

// Clears `lines`, fills it and returns the block's size (widest line, lines x height).
Size layout_text(std::string_view text, const TextLayoutParams& params, GlyphAdvance advance,
                 std::vector<LineBox>& lines);
Size measure_text(std::string_view text, float max_width, float line_height, GlyphAdvance advance);

}  // namespace engine::ui
