// The built-in backgrounds text and the reader of BackgroundsResource.

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/background/backgrounds_resource.hpp"

namespace zephyrion::background {
namespace {

// Replaces the first occurrence of `from` in the built-in text.
std::string built_in_with(const std::string& from, const std::string& to) {
  std::string text(built_in_backgrounds_text());
  const auto at = text.find(from);
  // The check is non-fatal and the replacement is guarded, so a needle that isn't in the text is
  // reported and the text comes back unchanged. Passing npos on to replace would throw
  // std::out_of_range instead.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(BackgroundsResourceTest, BuiltInTextGivesTheSceneNumbers) {
  auto parsed = parse_backgrounds(built_in_backgrounds_text());
  ASSERT_TRUE(parsed) << parsed.error();
  const BackgroundsResource& bg = *parsed;
  EXPECT_EQ(bg.star_explode_intensity, 65.0f);
  EXPECT_EQ(bg.background_transation, (Vec3{0.0f, 0.0f, -300.0f}));
  EXPECT_EQ(bg.star_position_x_range, (Range{-90.0f, -30.0f}));
  EXPECT_EQ(bg.star_position_z_range, (Range{-250.0f, -150.0f}));
  EXPECT_EQ(bg.planet_translation, (Vec3{8.0f, -8.0f, 30.0f}));
  EXPECT_EQ(bg.star_color_range, (Range{0.0f, 1.0f}));
  EXPECT_EQ(bg.background_rect_width, 375.0f);
  EXPECT_EQ(bg.background_rect_height, 375.0f);
  EXPECT_EQ(bg.background_alpha, 0.06f);
  EXPECT_EQ(bg.star_radius, 10.0f);
  EXPECT_EQ(bg.star_subdivisions, 5u);
  EXPECT_EQ(bg.planet_subdivisions, 5u);
  EXPECT_EQ(bg.rotation_speed_range, (Range{0.01f, 0.05f}));
  EXPECT_EQ(bg.star_light_intensity, 100000000.0f);
  EXPECT_EQ(bg.star_light_range, 10000.0f);
  EXPECT_EQ(bg.star_bloom_brightness, 10.0f);
}

// Walks the raw text line by line instead of parsing it, because the parser would accept other
// layouts. Layout and key order are fixed here, while the values are covered by the test above.
TEST(BackgroundsResourceTest, BuiltInTextIsOneUnnamedRecordOfIndentedEntries) {
  const std::string text(built_in_backgrounds_text());
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.front(), '(') << "no record name";
  std::vector<std::string> keys;
  // Skips the line that holds the opening parenthesis. Without a line break, npos + 1 wraps to 0
  // and the scan starts at the first line.
  std::size_t start = text.find('\n') + 1;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    // A last line without a line break gives npos. The substr above then takes the rest of the
    // text, and start moves to the end so that the loop stops.
    start = end == std::string::npos ? text.size() : end + 1;
    if (line == ")") break;
    // These checks run in this order for a reason: an empty line fails here, before line.back()
    // would be called on an empty string.
    ASSERT_EQ(line.substr(0, 4), "    ") << line;
    ASSERT_NE(line[4], ' ') << line;
    ASSERT_EQ(line.back(), ',') << line;
    // The key runs from after the indent to the first colon. In "    star_radius: 10.0," the colon
    // is at index 15, so 15 - 4 = 11 characters are taken, which is "star_radius".
    keys.push_back(line.substr(4, line.find(':') - 4));
  }
  const std::vector<std::string> expected{
      "star_explode_intensity", "background_transation", "star_position_x_range", "star_position_z_range",
      "planet_translation",     "star_color_range",      "background_rect_width", "background_rect_height",
      "background_alpha",       "star_radius",           "star_subdivisions",     "star_bloom_brightness",
      "planet_subdivisions",    "rotation_speed_range",  "star_light_intensity",  "star_light_range"};
  // Comparing vectors checks order as well as content, so moving an entry in the text fails the
  // test even if parsing gives the same record.
  EXPECT_EQ(keys, expected);
}

TEST(BackgroundsResourceTest, AcceptsTheRecordNameAndSkipsKeysThatAreNoFields) {
  // The built-in text starts with its parenthesis, so putting the name in front is enough to make
  // a named record.
  auto named = parse_backgrounds("BackgroundsResource" + std::string(built_in_backgrounds_text()));
  ASSERT_TRUE(named) << named.error();
  EXPECT_EQ(*named, *parse_backgrounds(built_in_backgrounds_text()));

  // The unknown value nests a tuple in a list and has commas inside both, so skipping it must
  // follow the brackets and not stop at the first comma.
  auto extra = parse_backgrounds(built_in_with("    star_radius:", "    comet_tail: [1, (2, 3)],\n    star_radius:"));
  ASSERT_TRUE(extra) << extra.error();
  EXPECT_EQ(*extra, *parse_backgrounds(built_in_backgrounds_text()));
}

TEST(BackgroundsResourceTest, RejectsMissingRepeatedAndBadFieldsWithTheGamesWording) {
  struct Case {
    std::string name;
    std::string text;
    std::string expected;  // part of the message
  };
  // Most cases change one spot of the valid text, so the rejection can be tied to that spot. A
  // range whose start equals its end counts as empty because the end is excluded: 1.0 to 1.0 holds
  // no value.
  const std::vector<Case> cases{
      // The backdrop's key is spelt "transation"; the usual spelling is an
      // unknown key, which leaves the real field missing.
      {"key spelt translation", built_in_with("background_transation", "background_translation"),
       "background_transation"},
      {"missing light range", built_in_with("    star_light_range: 10000.0,\n", ""), "star_light_range"},
      {"missing explode intensity", built_in_with("    star_explode_intensity: 65.0,\n", ""),
       "star_explode_intensity"},
      {"repeated field", built_in_with("    star_radius: 10.0,", "    star_radius: 10.0,\n    star_radius: 12.0,"),
       "star_radius"},
      {"other record name", "Backgrounds" + std::string(built_in_backgrounds_text()), ""},
      {"negative count", built_in_with("star_subdivisions: 5", "star_subdivisions: -5"), ""},
      {"vector of two", built_in_with("(8.0, -8.0, 30.0)", "(8.0, -8.0)"), ""},
      {"empty range", built_in_with("(start: 0.0, end: 1.0)", "(start: 1.0, end: 1.0)"), "empty"},
      {"reversed range", built_in_with("(start: 0.01, end: 0.05)", "(start: 0.05, end: 0.01)"), "empty"},
      {"range without end", built_in_with("(start: 0.0, end: 1.0)", "(start: 0.0)"), "end"},
      {"infinite range", built_in_with("( start: -90.0, end: -30.0)", "(start: -inf, end: -30.0)"), "finite"},
      {"trailing text", std::string(built_in_backgrounds_text()) + " ()", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = parse_backgrounds(c.text);
    ASSERT_FALSE(parsed);
    // Calling rfind with position 0 tests only the start of the message, so this is a prefix
    // check.
    EXPECT_EQ(parsed.error().rfind("Failed to parse BackgroundsResource from 'backgrounds.ron': ", 0), 0u)
        << parsed.error();
    EXPECT_NE(parsed.error().find(c.expected), std::string::npos) << parsed.error();
  }
}

TEST(BackgroundsResourceTest, DrawsStayInTheHalfOpenRangeAndEmptyRangesThrow) {
  engine::random::Rng rng(7);
  const Range range{-2.0f, 3.0f};
  // Both start beyond the opposite end of the range, so the first draw replaces them both.
  float low = 10.0f, high = -10.0f;
  for (int i = 0; i < 2000; ++i) {
    const float v = draw(rng, range);
    ASSERT_GE(v, range.start);
    ASSERT_LT(v, range.end);
    low = std::min(low, v);
    high = std::max(high, v);
  }
  // Shows that the draws reach both ends and don't cluster. The lowest 0.1 is 2 % of the width of
  // 5, so 2000 even draws would all miss it with probability 0.98^2000, about 3e-18.
  EXPECT_LT(low, -1.9f);
  EXPECT_GT(high, 2.9f);
  EXPECT_THROW(draw(rng, Range{1.0f, 1.0f}), std::invalid_argument);
  EXPECT_THROW(draw(rng, Range{2.0f, 1.0f}), std::invalid_argument);
  // Comparisons with NaN are false, so a guard written as end <= start would let this range
  // through. The check has to demand that start < end holds.
  EXPECT_THROW(draw(rng, Range{0.0f, std::numeric_limits<float>::quiet_NaN()}), std::invalid_argument);
}

}  // namespace
}  // namespace zephyrion::background
