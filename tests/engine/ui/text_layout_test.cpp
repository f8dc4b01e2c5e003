/*
 * Checks how text is split into lines, placed and measured, using a fake font with fixed advances
 * so that every expected number can be worked out by hand. layout_text fills a vector of LineBox,
 * each a byte range of the text plus a rect, and returns the overall size. measure_text has to
 * give that same size without producing the lines.
 */
#include "engine/ui/text_layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "tests/engine/ui/test_text.hpp"

namespace engine::ui {
namespace {

using test::kGlyph;
using test::kLine;
using test::mono_advance;

// `begin` and `end` are byte offsets into the original text, so spaces swallowed at a break show
// up as missing from the pieces.
std::vector<std::string> line_texts(std::string_view text, const std::vector<LineBox>& lines) {
  std::vector<std::string> out;
  for (const LineBox& l : lines) out.emplace_back(text.substr(l.begin, l.end - l.begin));
  return out;
}

// `lines` and `widths` run in parallel and need the same length.
struct WrapCase {
  std::string name;
  std::string text;
  float max_width;
  std::vector<std::string> lines;
  std::vector<float> widths;
};

TEST(UiTextLayout, WrapsAtWordsAndNewlines) {
  constexpr float kNoLimit = std::numeric_limits<float>::infinity();
  // Worked example at 100 px: "aaaa bbbb" is 9 glyphs, 90 px, and adding " cccc" would make 140,
  // so the break falls before "cccc". Widths count code points, not bytes: "été" is 5 bytes but 30
  // px.
  const std::vector<WrapCase> table = {
      {"empty text has no lines", "", 100, {}, {}},
      {"one line when it fits", "Start Game", 100, {"Start Game"}, {100}},
      {"breaks at the last space that fits", "aaaa bbbb cccc", 100, {"aaaa bbbb", "cccc"}, {90, 40}},
      {"no limit keeps one line", "aaaa bbbb cccc", kNoLimit, {"aaaa bbbb cccc"}, {140}},
      {"a long word overflows on its own line", "a bbbbbbbbbbbb c", 50, {"a", "bbbbbbbbbbbb", "c"}, {10, 120, 10}},
      {"zero width: one word per line", "ab cd", 0, {"ab", "cd"}, {20, 20}},
      {"newline always breaks", "ab\ncd", kNoLimit, {"ab", "cd"}, {20, 20}},
      {"empty lines from newlines", "a\n\nb\n", kNoLimit, {"a", "", "b", ""}, {10, 0, 10, 0}},
      {"break spaces vanish, leading spaces stay", "  ab   cd", 60, {"  ab", "cd"}, {40, 20}},
      {"trailing spaces do not widen a line", "ab   ", kNoLimit, {"ab"}, {20}},
      {"multi-byte letters are one glyph each", "été ça", 30, {"été", "ça"}, {30, 20}},
      {"invalid UTF-8 bytes count as one glyph each", "a\xff\xfe b", 30, {"a\xff\xfe", "b"}, {30, 10}},
  };
  // Shared by all cases, so layout_text has to replace old contents rather than append to them.
  std::vector<LineBox> lines;
  for (const WrapCase& c : table) {
    SCOPED_TRACE(c.name);
    const Size size = layout_text(c.text, {c.max_width, kLine, TextJustify::Left, 0}, mono_advance, lines);
    EXPECT_EQ(line_texts(c.text, lines), c.lines);
    // Stops here on a mismatch, since the loop indexes `widths` by line number.
    ASSERT_EQ(lines.size(), c.widths.size());
    float widest = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].rect, (Rect{0, kLine * static_cast<float>(i), c.widths[i], kLine}));
      widest = std::max(widest, c.widths[i]);
    }
    // The width is that of the widest line, not the limit that was passed in.
    EXPECT_EQ(size, (Size{widest, kLine * static_cast<float>(lines.size())}));
    EXPECT_EQ(measure_text(c.text, c.max_width, kLine, mono_advance), size);
  }
}

TEST(UiTextLayout, CentreJustificationCentresEachLine) {
  std::vector<LineBox> lines;
  const std::string text = "Start\nGame Over";
  // With a last field of 0, lines are centred within the widest one: widths are 50 and 90, so the
  // first is moved by (90 - 50) / 2 = 20.
  Size size = layout_text(text, {1000, 30, TextJustify::Centre, 0}, mono_advance, lines);
  EXPECT_EQ(size, (Size{90, 60}));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rect, (Rect{20, 0, 50, 30}));
  EXPECT_EQ(lines[1].rect, (Rect{0, 30, 90, 30}));

  // Centred within a wider node.
  size = layout_text(text, {1000, 30, TextJustify::Centre, 190}, mono_advance, lines);
  EXPECT_EQ(size, (Size{90, 60}));
  // Now centred in 190: (190 - 50) / 2 = 70 and (190 - 90) / 2 = 50. The returned size is still
  // that of the text.
  EXPECT_EQ(lines[0].rect.x, 70);
  EXPECT_EQ(lines[1].rect.x, 50);
}

TEST(UiTextLayout, UsesTheGivenAdvancesAndIgnoresBadOnes) {
  // Proportional font: 'i' is narrow; a broken metric (negative, NaN) counts as 0.
  auto advance = [](char32_t c) -> float {
    if (c == 'i') return 4.0f;
    if (c == 'x') return -7.0f;
    if (c == 'n') return std::numeric_limits<float>::quiet_NaN();
    return 10.0f;
  };
  std::vector<LineBox> lines;
  // "iii" and a space take 22, and "mm" would bring that to 42, past the limit of 30, so the first
  // break falls there.
  const Size size = layout_text("iii mm xn", {30, 20, TextJustify::Left, 0}, advance, lines);
  // "iii" is 12 wide; "mm" + space + a zero-width "xn" just fits 30.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rect.width, 12);
  EXPECT_EQ(lines[1].rect.width, 30);
  EXPECT_EQ(size, (Size{30, 40}));
  // A null function pointer measures as zero width, not a crash.
  EXPECT_EQ(measure_text("abc", 100, 10, static_cast<float (*)(char32_t)>(nullptr)), (Size{0, 10}));
}

}  // namespace
}  // namespace engine::ui
