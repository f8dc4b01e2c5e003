/*
 * Breaks UTF-8 text into lines and computes the size of the block. break_lines alone decides where
 * lines end and reports each as a byte range and a width; layout_text stores them while
 * measure_text only counts them, so both agree on the size for the same input. Widths come from
 * decoding the bytes and adding up the caller's advances.
 */
#include "engine/ui/text_layout.hpp"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

// Absorbs float rounding, so that a text laid out at its own measured width does not wrap.
constexpr float kWrapEpsilon = 1e-4f;

// Decodes the code point at `i` and advances `i` past it.
char32_t next_code_point(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  // The low six bits of the byte k places after `i`, or -1 past the end or when it is no
  // continuation byte.
  auto cont = [&](std::size_t k) -> int {
    if (i + k >= s.size()) return -1;
    const auto b = static_cast<unsigned char>(s[i + k]);
    return (b & 0xC0u) == 0x80u ? (b & 0x3F) : -1;
  };
  if (b0 < 0x80u) {
    i += 1;
    return b0;
  }
  int len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0u) == 0xC0u) {
    len = 2, cp = b0 & 0x1Fu, min = 0x80;
  } else if ((b0 & 0xF0u) == 0xE0u) {
    len = 3, cp = b0 & 0x0Fu, min = 0x800;
  } else if ((b0 & 0xF8u) == 0xF0u) {
    len = 4, cp = b0 & 0x07u, min = 0x10000;
  } else {
    i += 1;
    return 0xFFFD;
  }
  for (int k = 1; k < len; ++k) {
    const int c = cont(static_cast<std::size_t>(k));
    if (c < 0) {
      i += 1;
      return 0xFFFD;
    }
    cp = (cp << 6) | static_cast<char32_t>(c);
  }
  // Rejects overlong forms, surrogates and values beyond Unicode. C0 80 decodes to 0, below the
  // minimum of 0x80, so it fails; only one byte is skipped, and 80 then gives a second U+FFFD.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    i += 1;
    return 0xFFFD;
  }
  i += static_cast<std::size_t>(len);
  return cp;
}

bool is_space(char c) { return c == ' ' || c == '\t'; }

float run_width(std::string_view s, std::size_t begin, std::size_t end, GlyphAdvance advance) {
  float w = 0.0f;
  for (std::size_t i = begin; i < end;) {
    const float a = advance(next_code_point(s, i));
    // A NaN, infinite or negative advance counts as 0, so one bad glyph cannot spoil the line's
    // width.
    if (std::isfinite(a) && a > 0.0f) w += a;
  }
  return w;
}

// Calls emit(begin, end, width) for each line in order.
template <class Emit>
void break_lines(std::string_view text, float max_width, GlyphAdvance advance, Emit&& emit) {
  if (text.empty()) return;
  if (std::isnan(max_width)) max_width = std::numeric_limits<float>::infinity();
  std::size_t para = 0;
  while (true) {
    const std::size_t nl = text.find('\n', para);
    const std::size_t pend = nl == std::string_view::npos ? text.size() : nl;

    std::size_t line_begin = para;
    std::size_t line_end = para;
    float line_w = 0.0f;
    float pending_w = 0.0f;
    bool has_word = false;
    std::size_t i = para;
    while (i < pend) {
      std::size_t j = i;
      if (is_space(text[i])) {
        while (j < pend && is_space(text[j])) ++j;
        // Spaces are held back until the next word: added to the line if the word fits, dropped if
        // it wraps.
        pending_w += run_width(text, i, j, advance);
        i = j;
        continue;
      }
      while (j < pend && !is_space(text[j])) ++j;
      const float word_w = run_width(text, i, j, advance);
      // With advances of 1 and a limit of 5, "ab cd ef" reaches 2 + 1 + 2 = 5 and fits; "ef" would
      // make 8, so bytes 0 to 5 are emitted and the next line begins at 6. Without has_word, an
      // overlong first word would emit an empty line before itself.
      if (has_word && line_w + pending_w + word_w > max_width + kWrapEpsilon) {
        emit(line_begin, line_end, line_w);
        line_begin = i;
        line_w = word_w;
      } else {
        line_w += pending_w + word_w;
      }
      line_end = j;
      pending_w = 0.0f;
      has_word = true;
      i = j;
    }
    if (has_word) {
      emit(line_begin, line_end, line_w);
    } else {
      // A paragraph that is empty or all spaces still takes up a line of height.
      emit(para, para, 0.0f);
    }
    if (nl == std::string_view::npos) break;
    para = nl + 1;
  }
}

float sane_height(float h) { return std::isfinite(h) && h > 0.0f ? h : 0.0f; }

}  // namespace

Size layout_text(std::string_view text, const TextLayoutParams& params, GlyphAdvance advance,
                 std::vector<LineBox>& lines) {
  lines.clear();
  const float lh = sane_height(params.line_height);
  float widest = 0.0f;
  break_lines(text, params.max_width, advance, [&](std::size_t b, std::size_t e, float w) {
    lines.push_back(LineBox{b, e, Rect{0.0f, static_cast<float>(lines.size()) * lh, w, lh}});
    widest = std::max(widest, w);
  });
  // Centring waits until every line is known, since it needs the widest. With a widest line of 30
  // and a box of 100, a line of 20 starts at x = 40; the box is at least the widest line, so x is
  // not negative.
  if (params.justify == TextJustify::Centre) {
    const float box = std::max(widest, std::isfinite(params.box_width) ? params.box_width : 0.0f);
    for (LineBox& line : lines) line.rect.x = (box - line.rect.width) / 2.0f;
  }
  return {widest, static_cast<float>(lines.size()) * lh};
}

Size measure_text(std::string_view text, float max_width, float line_height, GlyphAdvance advance) {
  float widest = 0.0f;
  std::size_t count = 0;
  break_lines(text, max_width, advance, [&](std::size_t, std::size_t, float w) {
    widest = std::max(widest, w);
    ++count;
  });
  return {widest, static_cast<float>(count) * sane_height(line_height)};
}

}  // namespace engine::ui
