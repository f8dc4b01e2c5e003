// Text measurement and layout (no GL needed): metrics, advances, line breaks,
// wrapping, justification, UTF-8 decoding and font loading errors.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/render/font.hpp"
#include "tests/support/gl_context.hpp"

namespace engine::render {
namespace {

// Each test gets a fixture of its own and so loads the font afresh.
class TextLayoutTest : public ::testing::Test {
 protected:
  Font font = Font::from_file(zephyrion::testing::test_font_path());
};

TEST_F(TextLayoutTest, MetricsAndAdvancesScaleWithTheSize) {
  const FontMetrics m20 = font.metrics(20.0F);
  const FontMetrics m40 = font.metrics(40.0F);
  EXPECT_GT(m20.ascent, 10.0F);
  // Descent is a positive distance below the baseline, which is why the next check adds it to the
  // ascent.
  EXPECT_GT(m20.descent, 0.0F);
  EXPECT_GE(m20.line_height, m20.ascent + m20.descent - 1.0F);
  // The tolerance leaves room for metrics that do not scale exactly between the two sizes.
  EXPECT_NEAR(m40.line_height, 2.0F * m20.line_height, 1.5F);
  EXPECT_GT(font.advance(U'W', 20.0F), font.advance(U'i', 20.0F));
  EXPECT_NEAR(font.advance(U'W', 40.0F), 2.0F * font.advance(U'W', 20.0F), 1.5F);
  // Fractional sizes scale the nearest raster: 20.4 is 20 scaled, not 20.
  EXPECT_NEAR(font.advance(U'W', 20.4F), font.advance(U'W', 20.0F) * 20.4F / 20.0F, 1e-3F);
}

TEST_F(TextLayoutTest, LineWidthIsTheSumOfAdvancesAndLinesStackByLineHeight) {
  const float size = 24.0F;
  const float line = font.metrics(size).line_height;
  const TextLayout one = font.layout("HHH", size);
  EXPECT_NEAR(one.size.x, 3.0F * font.advance(U'H', size), 0.01F);
  EXPECT_NEAR(one.size.y, line, 0.01F);
  EXPECT_EQ(one.glyphs.size(), 3U);
  const TextLayout two = font.layout("HHH\nH", size);
  EXPECT_NEAR(two.size.y, 2.0F * line, 0.01F);
  // An ASSERT, because the next check indexes the second line.
  ASSERT_EQ(two.line_widths.size(), 2U);
  EXPECT_NEAR(two.line_widths[1], font.advance(U'H', size), 0.01F);
  // The newline makes no glyph, so glyph 3 is the H of the second line. Its larger y shows that y
  // grows downwards.
  EXPECT_NEAR(two.glyphs[3].position.y - two.glyphs[0].position.y, line, 0.01F) << "second line one line lower";
  // Of several lines the widest is measured, here the first.
  EXPECT_NEAR(font.measure_width("HHH\nH", size), one.size.x, 0.01F);
  // Blanks advance but draw nothing; trailing blanks do not widen the line.
  const TextLayout spaced = font.layout("H H  ", size);
  EXPECT_EQ(spaced.glyphs.size(), 2U);
  // Two H and the one blank between them count; the two trailing blanks do not.
  EXPECT_NEAR(spaced.size.x, 2.0F * font.advance(U'H', size) + font.advance(U' ', size), 0.01F);
}

TEST_F(TextLayoutTest, WrapsAtSpacesWithinTheMaximumWidth) {
  const float size = 20.0F;
  const float word = font.measure_width("WORD", size);
  // Room for two words and the blank between them but not for three, so the break falls after the
  // second word.
  const TextLayout wrapped = font.layout("WORD WORD WORD", size, word * 2.2F);
  ASSERT_EQ(wrapped.line_widths.size(), 2U);
  EXPECT_LE(wrapped.line_widths[0], word * 2.2F);
  EXPECT_NEAR(wrapped.line_widths[1], word, 0.01F);
  // A word wider than the limit stays whole on its own line.
  const TextLayout narrow = font.layout("WORD WORD", size, word * 0.5F);
  EXPECT_EQ(narrow.line_widths.size(), 2U);
  // Two words of four letters: none is lost or split by the narrow limit.
  EXPECT_EQ(narrow.glyphs.size(), 8U);
}

TEST_F(TextLayoutTest, JustificationOffsetsShorterLines) {
  const float size = 20.0F;
  const float wide = font.measure_width("HHHH", size);
  const float narrow = font.measure_width("H", size);
  // Glyph 4 is the lone H of the second line. The checks compare its x between justifications, so
  // any offset of the glyph within its advance cancels out.
  const auto first_x = [&](TextJustify j) { return font.layout("HHHH\nH", size, std::nullopt, j).glyphs[4].position.x; };
  const float left = first_x(TextJustify::Left);
  // With lines of four H and one H, centring moves the short line by 1.5 advances and right
  // justification by 3.
  EXPECT_NEAR(first_x(TextJustify::Center) - left, (wide - narrow) / 2.0F, 0.01F);
  EXPECT_NEAR(first_x(TextJustify::Right) - left, wide - narrow, 0.01F);
}

TEST_F(TextLayoutTest, EmptyTextAndBadSizesGiveAnEmptyBlock) {
  EXPECT_EQ(font.layout("", 20.0F).size, glm::vec2(0.0F));
  EXPECT_TRUE(font.layout("abc", 0.0F).glyphs.empty());
  // NaN compares false with everything, so a plain "size <= 0" test would let it through.
  EXPECT_TRUE(font.layout("abc", std::nanf("")).glyphs.empty());
}

TEST(Utf8Test, DecodesAndReplacesInvalidSequences) {
  // One character each of one, two, three and four bytes.
  EXPECT_EQ(decode_utf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), (std::u32string{U'a', 0xE9, 0x20AC, 0x1F600}));
  // The literal is split because a hex escape takes in all the hex digits that follow, and "a" is
  // one.
  EXPECT_EQ(decode_utf8("\xFF" "a"), (std::u32string{0xFFFD, U'a'}));
  EXPECT_EQ(decode_utf8("\xC3"), (std::u32string{0xFFFD}));          // truncated
  // One replacement for each byte, not one for the whole sequence.
  EXPECT_EQ(decode_utf8("\xC0\x80"), (std::u32string{0xFFFD, 0xFFFD}));  // overlong
  // Only the first character is checked, so the number of replacements is left open here.
  EXPECT_EQ(decode_utf8("\xED\xA0\x80").front(), char32_t{0xFFFD});    // surrogate
}

TEST(FontLoadTest, UnreadableFontsThrowNamingTheFile) {
  EXPECT_THROW((void)Font::from_file("/nonexistent/font.ttf"), std::runtime_error);
  const auto path = std::filesystem::temp_directory_path() / "zephyrion_render_not_a_font.ttf";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // font is loaded.
  std::ofstream(path) << "not a font";
  // Caught by hand rather than with EXPECT_THROW, because the message must be searched for the
  // path.
  try {
    (void)Font::from_file(path);
    FAIL() << "a text file is not a font";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
  }
  std::filesystem::remove(path);
  EXPECT_THROW((void)Font::from_bytes({}), std::runtime_error);
}

}  // namespace
}  // namespace engine::render
