// The game parameters: the built-in text and how a changed text reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/app.hpp"
#include "src/game/game_plugin.hpp"
#include "src/game/resources.hpp"

namespace {

using zephyrion::game::game_parameters_text;
using zephyrion::game::GameParametersResource;
using zephyrion::game::parse_game_parameters;

// The built-in text with one line replaced (by key), removed or added.
std::string with_line(const std::string& key, const std::string& line) {
  std::string text(game_parameters_text);
  // The tab before the key and the colon after it pin the match to a whole field name, so
  // max_players cannot match inside a longer name.
  const std::size_t at = text.find("\t" + key + ":");
  if (at == std::string::npos) return text.insert(text.size() - 1, line + "\n");
  const std::size_t end = text.find('\n', at);
  // The count takes in the line break too, so an empty replacement removes the line whole and the
  // later lines move up by one.
  return text.replace(at, end - at + 1, line.empty() ? "" : line + "\n");
}

TEST(GameParameters, BuiltInTextIsExact) {
  // Size, line breaks and last character pin the layout: 12 breaks make 13 lines, with the closing
  // parenthesis on the last. with_line() and the positions in the rejected cases rely on this.
  EXPECT_EQ(game_parameters_text.size(), 288u);
  EXPECT_EQ(std::count(game_parameters_text.begin(), game_parameters_text.end(), '\n'), 12);
  EXPECT_EQ(game_parameters_text.back(), ')');
  EXPECT_NE(game_parameters_text.find("\tmax_players: 2, // should be between 1 and 4\n"), std::string_view::npos);
}

TEST(GameParameters, BuiltInTextReadsTheNineValues) {
  const auto p = parse_game_parameters(game_parameters_text);
  ASSERT_TRUE(p) << p.error();
  EXPECT_EQ(p->camera_z, 50.0f);
  EXPECT_EQ(p->camera_zoom_out_scale, 3.0f);
  EXPECT_EQ(p->max_player_projectiles, 10);
  EXPECT_EQ(p->max_speed, 10000.0f);
  EXPECT_EQ(p->player_spawn_distance, 200.0f);
  EXPECT_EQ(p->sprite_scale, 3.0f);
  // 0.1 has no exact binary form, so the reader must round to the same float as the literal for
  // this to hold.
  EXPECT_EQ(p->stop_threshold, 0.1f);
  EXPECT_EQ(p->scan_range, 100.0f);
  EXPECT_EQ(p->max_players, 2);
}

TEST(GameParameters, AcceptedVariations) {
  const auto builtin = *parse_game_parameters(game_parameters_text);
  // These texts must read as the same values: the record name may lead, max_spread_arc and unknown
  // keys may hold lists, strings or nested records, and comments may follow the end.
  const std::vector<std::string> texts = {
      "GameParametersResource" + std::string(game_parameters_text),
      with_line("camera_z", "\tcamera_z: 50.0,"),
      with_line("max_spread_arc", "\tmax_spread_arc: [what, \"ever\", (1, 2)],"),
      with_line("extra", "\textra: Some(Thing(a: 1)),"),
      std::string(game_parameters_text) + " // done\n/* really */",
  };
  for (const std::string& text : texts) {
    const auto p = parse_game_parameters(text);
    ASSERT_TRUE(p) << text << "\n" << p.error();
    EXPECT_EQ(*p, builtin) << text;
  }
  // 65535 is the highest value of 16 bits; the rejected cases try 65536, one more.
  const auto widest = parse_game_parameters(with_line("max_player_projectiles", "\tmax_player_projectiles: 65535,"));
  ASSERT_TRUE(widest);
  EXPECT_EQ(widest->max_player_projectiles, 65535);
  const auto zero_players = parse_game_parameters(with_line("max_players", "\tmax_players: 0,"));
  ASSERT_TRUE(zero_players);  // the 1-to-4 range is a comment, not a rule
  EXPECT_EQ(zero_players->max_players, 0);
}

TEST(GameParameters, RejectedTextsNameTheFault) {
  // Positions are line:column counted from 1, with a tab as one column. For max_players the tab is
  // column 1 and the name, colon and space fill 2 to 14, so the value starts at 12:15. Taking out
  // scan_range leaves 12 lines, and the missing field is reported at the closing parenthesis,
  // 12:1.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {with_line("scan_range", ""),
       "Failed to parse GameParametersResource from 'game_parameters.ron': 12:1: Unexpected missing field named "
       "`scan_range` in `GameParametersResource`"},
      {with_line("max_players", "\tmax_players: 256,"),
       "Failed to parse GameParametersResource from 'game_parameters.ron': 12:15: Integer is out of range for `u8`"},
      {with_line("max_player_projectiles", "\tmax_player_projectiles: 65536,"),
       "Failed to parse GameParametersResource from 'game_parameters.ron': 4:26: Integer is out of range for `u16`"},
      {with_line("max_players", "\tmax_players: -1,"),
       "Failed to parse GameParametersResource from 'game_parameters.ron': 12:15: Expected integer"},
      {with_line("max_players", "\tmax_players: 2.0,"),
       "Failed to parse GameParametersResource from 'game_parameters.ron': 12:15: Expected integer"},
      {with_line("extra", "\tcamera_z: 1,"),
       "Failed to parse GameParametersResource from 'game_parameters.ron': 13:2: Unexpected duplicate field named "
       "`camera_z` in `GameParametersResource`"},
      {"Parameters" + std::string(game_parameters_text),
       "Failed to parse GameParametersResource from 'game_parameters.ron': 1:1: Expected record "
       "`GameParametersResource` but found `Parameters`"},
      {std::string(game_parameters_text) + ",",
       "Failed to parse GameParametersResource from 'game_parameters.ron': 13:2: Non-whitespace trailing characters"},
      {with_line("sprite_scale", "\tsprite_scale: big,"),
       "Failed to parse GameParametersResource from 'game_parameters.ron': 10:16: Expected float"},
  };
  for (const auto& [text, message] : cases) {
    const auto p = parse_game_parameters(text);
    ASSERT_FALSE(p) << text;
    EXPECT_EQ(p.error(), message);
  }
}

TEST(GamePlugin, InsertsTheParameters) {
  engine::app::App app;
  app.add_plugins(zephyrion::game::GamePlugin{});
  const auto* p = app.world().try_resource<GameParametersResource>();
  // Stops the test when the resource is missing, before the comparison below dereferences the
  // pointer.
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(*p, *parse_game_parameters(game_parameters_text));
}

}  // namespace
