// The game screen's HUD tree as built on entering Game: its bands, columns,
// markers and sizes at both common window sizes, for one and two players.

#include <gtest/gtest.h>

#include "tests/src/ui/hud_fixture.hpp"

namespace zephyrion::ui::test {
namespace {

using game::AbilityIconUi;
using game::AbilitySlotUi;
using game::AbilityValueUi;
using game::ArmorUi;
using game::BorderGradientComponent;
using game::HealthUi;
using game::HealthValueUi;
using game::PlayerInnerUi;
using game::PlayerOuterUi;
using game::PlayerUi;
using game::ShieldsUi;
using game::ShieldsValueUi;
using zephyrion_interface::abilities::AbilitySlotIDComponent;
using zephyrion_interface::player::PlayerIDComponent;

::testing::AssertionResult rect_is(engine::ui::Rect got, engine::ui::Rect want) {
  // In pixels. The expected values are products such as 0.1f * 1280, which are not exact in float,
  // so an exact comparison with the layout's results could fail.
  constexpr float kTol = 0.01f;
  if (std::abs(got.x - want.x) > kTol || std::abs(got.y - want.y) > kTol || std::abs(got.width - want.width) > kTol ||
      std::abs(got.height - want.height) > kTol) {
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.width << " x "
                                         << got.height << ") want (" << want.x << ", " << want.y << ", "
                                         << want.width << " x " << want.height << ")";
  }
  return ::testing::AssertionSuccess();
}

struct Setup {
  engine::ui::Size window;
  int players;
};

class HudTree : public ::testing::TestWithParam<Setup> {};

// Walks the tree from its markers: up through Parent to reach the unmarked areas, then down
// through Children to panels, bars and slots. The order of children is therefore part of what is
// tested, and reordering a container's children breaks the indices used here.
TEST_P(HudTree, IsBuiltOnEnteringGameWithItsBandsColumnsAndMarkers) {
  const auto [window, players] = GetParam();
  const float w = window.width;
  const float h = window.height;
  std::vector<CharacterType> joined{CharacterType::Captain};
  // The second player gets the other character, so the icon checks further down can tell whose
  // abilities each panel shows.
  if (players == 2) joined.push_back(CharacterType::Juggernaut);
  HudApp hud(joined, window);
  EXPECT_TRUE(hud.all<game::CenterTextUi>().empty()) << "nothing before Game";
  hud.enter_game();

  // The five markers, once each, where the bands put them.
  EXPECT_TRUE(rect_is(hud.rect(hud.one<game::PhaseDataUi>()), {0.5f * w, 0, 0.4f * w, 0.13f * h}));
  // At 1280 x 720 this band starts at y = 626.4 and is 93.6 high. The bands share the height as
  // 13, 74 and 13 %, and inside the top and bottom ones a name area and a data area each take 40 %
  // of the width, with 10 % free on either side.
  EXPECT_TRUE(rect_is(hud.rect(hud.one<game::LevelDataUi>()), {0.5f * w, 0.87f * h, 0.4f * w, 0.13f * h}));
  const auto phase_name = hud.one<game::PhaseNameUi>();
  const auto level_name = hud.one<game::LevelNameUi>();
  const auto center = hud.one<game::CenterTextUi>();
  // The name texts are still empty, so it is the area around them, their parent, that is compared
  // with the band.
  EXPECT_TRUE(rect_is(hud.rect(hud.get<engine::ecs::Parent>(phase_name).entity), {0.1f * w, 0, 0.4f * w, 0.13f * h}));
  EXPECT_TRUE(
      rect_is(hud.rect(hud.get<engine::ecs::Parent>(level_name).entity), {0.1f * w, 0.87f * h, 0.4f * w, 0.13f * h}));
  const auto centre_area = hud.get<engine::ecs::Parent>(center).entity;
  EXPECT_TRUE(rect_is(hud.rect(centre_area), {0.1f * w, 0.13f * h, 0.8f * w, 0.74f * h}));

  // Texts: empty, white, the UI font, sizes 48 / 90; the data containers empty.
  const auto& font = hud.world().resource<assets::UiAssets>().font_lunchds;
  for (auto [e, size] : {std::pair{phase_name, 48.0f}, std::pair{level_name, 48.0f}, std::pair{center, 90.0f}}) {
    const auto& text = hud.get<engine::ui::TextNode>(e);
    EXPECT_EQ(text.value, "");
    EXPECT_EQ(text.size, size);
    EXPECT_EQ(text.font, font);
    EXPECT_EQ(text.color.r, 1.0f);
  }
  EXPECT_EQ(hud.get<engine::ui::TextNode>(center).justify, engine::ui::TextJustify::Centre);
  // Only the phase name's opacity is checked here, because the centre text, white as well, has
  // already been made transparent by its fade.
  EXPECT_EQ(hud.get<engine::ui::TextNode>(phase_name).color.a, 1.0f);
  EXPECT_TRUE(hud.children(hud.one<game::PhaseDataUi>()).empty());
  EXPECT_TRUE(hud.children(hud.one<game::LevelDataUi>()).empty());

  // The middle row's three columns stay 10 / 80 / 10 % whoever joined.
  const auto middle = hud.get<engine::ecs::Parent>(centre_area).entity;
  const auto columns = hud.children(middle);
  // An assertion that ends the test, since columns[0] and columns[2] are read next.
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_TRUE(rect_is(hud.rect(columns[0]), {0, 0.13f * h, 0.1f * w, 0.74f * h}));
  EXPECT_TRUE(rect_is(hud.rect(columns[2]), {0.9f * w, 0.13f * h, 0.1f * w, 0.74f * h}));
  EXPECT_EQ(hud.children(columns[0]).size(), 1u) << "player one's panel";
  // With one player the right column is empty but still takes its 10 %, so the centre area keeps
  // its place and width.
  EXPECT_EQ(hud.children(columns[2]).size(), players == 2 ? 1u : 0u);
  EXPECT_EQ(hud.all<PlayerUi>().size(), static_cast<std::size_t>(players));

  // The root carries the clean-up marker; with the two flash layers, three roots.
  const auto root = hud.get<engine::ecs::Parent>(middle).entity;
  EXPECT_NE(hud.world().try_get<zephyrion_interface::states::GameCleanup>(root), nullptr);
  EXPECT_TRUE(rect_is(hud.rect(root), {0, 0, w, h}));
  EXPECT_EQ(hud.all<zephyrion_interface::states::GameCleanup>().size(), 3u);
  EXPECT_EQ(hud.all<BorderGradientComponent>().size(), 2u);

  // Per player: a panel filling its column, the bars and the two slots.
  for (int p = 0; p < players; ++p) {
    SCOPED_TRACE(p);
    // Index 1 is the centre area, so player two's panel is looked up in column 2.
    const auto column = columns[p == 0 ? 0 : 2];
    const auto panel = hud.children(column).at(0);
    EXPECT_TRUE(rect_is(hud.rect(panel), hud.rect(column)));
    const auto parts = hud.children(panel);
    // Both parts must exist before they are indexed.
    ASSERT_EQ(parts.size(), 2u);
    const bool one = p == 0;
    // The two sides are mirrored by child order: player one's panel lists the outer part first,
    // player two's the inner part.
    const auto inner = parts[one ? 1 : 0];
    const auto outer = parts[one ? 0 : 1];
    EXPECT_NE(hud.world().try_get<PlayerInnerUi>(inner), nullptr);
    EXPECT_NE(hud.world().try_get<PlayerOuterUi>(outer), nullptr);
    // The comparison is expected to be true for player one and false for player two, so one line
    // covers both sides.
    EXPECT_EQ(hud.rect(outer).x < hud.rect(inner).x, one) << "abilities at the outer edge";
    const float pw = 0.1f * w;
    // The two parts share the panel as 35 and 65 %. At 1280 wide the panel is 128, which makes
    // them 44.8 and 83.2.
    EXPECT_NEAR(hud.rect(inner).width, 0.35f * pw, 0.01f);
    EXPECT_NEAR(hud.rect(outer).width, 0.65f * pw, 0.01f);

    // Bars, bottom up: health, shields, armor; fills the full track at build.
    const auto bars = hud.children(inner);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_NE(hud.world().try_get<HealthUi>(bars[0]), nullptr);
    EXPECT_NE(hud.world().try_get<ShieldsUi>(bars[1]), nullptr);
    EXPECT_NE(hud.world().try_get<ArmorUi>(bars[2]), nullptr);
    // y grows downwards, so the first child, health, has the largest y.
    EXPECT_GT(hud.rect(bars[0]).y, hud.rect(bars[1]).y);
    EXPECT_GT(hud.rect(bars[1]).y, hud.rect(bars[2]).y);
    // The padding is a share of the width even at top and bottom. At 720p it is 6.4 on each side,
    // so a column 532.8 high leaves 520 for the bars: 286, 130 and 104. The three shares add up to
    // 1, which leaves no gap between the bars.
    const float content = hud.rect(inner).height - 2 * 0.05f * pw;  // padding 5 % of the column's width
    EXPECT_NEAR(hud.rect(bars[0]).height, 0.55f * content, 0.01f);
    EXPECT_NEAR(hud.rect(bars[1]).height, 0.25f * content, 0.01f);
    EXPECT_NEAR(hud.rect(bars[2]).height, 0.20f * content, 0.01f);
    const auto health_fill = hud.children(bars[0]).at(0);
    EXPECT_TRUE(rect_is(hud.rect(health_fill), hud.rect(bars[0])));
    // The player's id sits on the fill, next to the value marker, and not just on the panel. It
    // must match the side the panel is on.
    EXPECT_EQ(hud.get<PlayerIDComponent>(health_fill), one ? PlayerIDComponent::One : PlayerIDComponent::Two);
    EXPECT_NE(hud.world().try_get<HealthValueUi>(health_fill), nullptr);
    EXPECT_NE(hud.world().try_get<ShieldsValueUi>(hud.children(bars[1]).at(0)), nullptr);
    EXPECT_TRUE(hud.children(bars[2]).empty()) << "no strips before the armor system runs";

    // Slots, bottom up: One then Two, square frames of this side's picture,
    // each with its icon and a full shade.
    const auto slots = hud.children(outer);
    // Two frames are required for either character, since the loop and the icon checks below index
    // both.
    ASSERT_EQ(slots.size(), 2u);
    const auto& ui = hud.world().resource<assets::UiAssets>();
    for (std::size_t s = 0; s < 2; ++s) {
      const auto slot = slots[s];
      EXPECT_NE(hud.world().try_get<AbilitySlotUi>(slot), nullptr);
      EXPECT_EQ(hud.get<AbilitySlotIDComponent>(slot), s == 0 ? AbilitySlotIDComponent::One : AbilitySlotIDComponent::Two);
      EXPECT_EQ(hud.get<engine::ui::ImageNode>(slot).image, one ? ui.ability_slot_left : ui.ability_slot_right);
      const auto r = hud.rect(slot);
      EXPECT_NEAR(r.width, r.height, 0.01f) << "square";
      // The outer part is 0.65 of the panel and loses 0.05 on each side, which leaves 0.55: 70.4
      // at 1280 wide and 105.6 at 1920.
      EXPECT_NEAR(r.width, 0.55f * pw, 0.01f) << "the column less its 5 % paddings (of the panel's width)";
      const auto icon = hud.children(slot).at(0);
      EXPECT_NE(hud.world().try_get<AbilityIconUi>(icon), nullptr);
      const auto shade = hud.children(icon).at(0);
      EXPECT_NE(hud.world().try_get<AbilityValueUi>(shade), nullptr);
      // The shade is a child of the icon and covers it completely at build time.
      EXPECT_TRUE(rect_is(hud.rect(shade), hud.rect(icon)));
    }
    EXPECT_GT(hud.rect(slots[0]).y, hud.rect(slots[1]).y) << "slot one at the bottom";
    // The icons follow the character's abilities.
    const auto icon_one = hud.get<engine::ui::ImageNode>(hud.children(slots[0]).at(0)).image;
    const auto icon_two = hud.get<engine::ui::ImageNode>(hud.children(slots[1]).at(0)).image;
    // The test pictures for the icons all have the same colour, but each was added as an image of
    // its own, so comparing handles still tells one ability from another.
    EXPECT_EQ(icon_one, one ? ui.ability_icon_standard_blast : ui.ability_icon_standard_bullet);
    EXPECT_EQ(icon_two, one ? ui.ability_icon_charge : ui.ability_icon_mega_blast);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, HudTree,
                         ::testing::Values(Setup{k720p, 1}, Setup{k720p, 2}, Setup{k1080p, 1}, Setup{k1080p, 2}),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names. The height is cast to int because std::to_string of a float
                           // would add a decimal point; the first case becomes "720p_1_players".
                           return std::to_string(static_cast<int>(info.param.window.height)) + "p_" +
                                  std::to_string(info.param.players) + "_players";
                         });

// Goes through a full cycle of entering, leaving and entering again. Counts of one HUD, two flash
// layers and one panel at the end show that nothing of the first game is left and nothing is built
// twice.
TEST(HudLifecycle, ANewGameBuildsExactlyOneFreshHud) {
  HudApp hud({CharacterType::Captain});
  hud.enter_game();
  const auto first = hud.one<game::CenterTextUi>();
  hud.leave_game();
  EXPECT_TRUE(hud.all<zephyrion_interface::states::GameCleanup>().empty()) << "HUD and flash layers gone";
  // The entity itself must be gone, not just its marker.
  EXPECT_FALSE(hud.world().alive(first));
  hud.enter_game();
  EXPECT_EQ(hud.all<game::CenterTextUi>().size(), 1u);
  EXPECT_EQ(hud.all<BorderGradientComponent>().size(), 2u);
  EXPECT_EQ(hud.all<PlayerUi>().size(), 1u);
}

TEST(HudLifecycle, AFreeOrMissingSlotGetsNoPanel) {
  // Slot 0 free, slot 1 joined: only the right column has a panel.
  HudApp hud({CharacterType::Captain, CharacterType::Juggernaut});
  auto& players = hud.world().resource_mut<zephyrion_interface::player::PlayersResource>();
  // Done before entering the game, because the panels are built at that moment. The entry is
  // emptied, not erased, so the second player stays at index 1.
  players.player_data[0].reset();
  hud.enter_game();
  ASSERT_EQ(hud.all<PlayerUi>().size(), 1u);
  const auto panel = hud.one<PlayerUi>();
  // The right column starts at 0.9 * 1280 = 1152. Side and id follow the slot number, not the
  // count of joined players, so a lone player in slot 1 is still player two.
  EXPECT_NEAR(hud.rect(panel).x, 0.9f * 1280.0f, 0.01f);
  EXPECT_EQ(hud.get<PlayerIDComponent>(hud.one<HealthValueUi>()), PlayerIDComponent::Two);
}

TEST(HudLifecycle, ACharacterWithoutASlotTwoAbilityGetsAnEmptyFrame) {
  HudApp hud({CharacterType::Captain});
  // The ability is taken away before the HUD is built, since the icons are chosen while building.
  hud.world()
      .resource_mut<zephyrion_interface::character::CharactersResource>()
      .characters[CharacterType::Captain]
      .slot_2_ability.reset();
  hud.enter_game();
  const auto slots = hud.all<AbilitySlotUi>();
  ASSERT_EQ(slots.size(), 2u);
  for (auto slot : slots) {
    const bool two = hud.get<AbilitySlotIDComponent>(slot) == AbilitySlotIDComponent::Two;
    // The frame of slot two is still there but has no icon. The shade hangs below the icon, so it
    // is missing too, and only slot one's is counted at the end.
    EXPECT_EQ(hud.children(slot).size(), two ? 0u : 1u);
  }
  EXPECT_EQ(hud.all<AbilityValueUi>().size(), 1u);
}

}  // namespace
}  // namespace zephyrion::ui::test
