// The bottom-edge flashes: a gate event lights the layer of its kind for
// 0.4 s along half a sine wave peaking at 0.5.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/src/ui/hud_fixture.hpp"

namespace zephyrion::ui::test {
namespace {

using game::BorderGradientComponent;
using game::BorderGradientType;
using zephyrion_interface::objective::MobReachedBottomGateEvent;
using zephyrion_interface::spawnable::DefenseInteraction;
using zephyrion_interface::spawnable::EnemyMobType;

constexpr float kPi = 3.1415927f;

// The mob is a Pawn each time, so only the interaction differs between the events sent here.
MobReachedBottomGateEvent gate(DefenseInteraction interaction) {
  return MobReachedBottomGateEvent{zephyrion_interface::spawnable::MobType{EnemyMobType::Pawn}, std::nullopt,
                                   interaction};
}

// Each test gets its own HUD that is already in the game, so no flash carries over from one test
// to the next.
class BorderGradient : public ::testing::Test {
 protected:
  // 50 ms frames: a flash is 8 frames long.
  BorderGradient() : hud({CharacterType::Captain}, k720p, std::chrono::milliseconds(50)) { hud.enter_game(); }

  // ADD_FAILURE records the failure without leaving the function, so an empty entity still has to
  // be returned.
  engine::ecs::Entity layer(BorderGradientType type) {
    for (auto e : hud.all<BorderGradientComponent>()) {
      if (hud.get<BorderGradientComponent>(e).gradient_type == type) return e;
    }
    ADD_FAILURE() << "no layer";
    return {};
  }
  float alpha(BorderGradientType type) { return hud.get<engine::ui::ImageNode>(layer(type)).tint.a; }

  // The alphas of `n` frames.
  std::vector<float> run(BorderGradientType type, int n) {
    // A frame runs before each sample, so the first value already shows the effect of an event
    // sent just before the call.
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
      hud.frames(1);
      out.push_back(alpha(type));
    }
    return out;
  }

  HudApp hud;
};

// The frames of one flash, from its start: sin(k / 8 * pi) / 2 for k = 1..7,
// then (about) 0.
::testing::AssertionResult is_one_flash(const std::vector<float>& alphas) {
  std::size_t start = 0;
  while (start < alphas.size() && std::abs(alphas[start]) < 1e-6f) ++start;
  // Up to two dark frames are allowed between the event and its flash. In a longer run without any
  // flash, the start runs to the end and fails here.
  if (start > 2) return ::testing::AssertionFailure() << "the flash began " << start << " frames late";
  // Here k is 1 at the first lit frame: k = 1 wants about 0.191 and k = 4 wants the peak of 0.5.
  // From k = 8 on zero is wanted until the end of the run, so a second flash fails too.
  for (std::size_t k = 1; start + k - 1 < alphas.size(); ++k) {
    const float want = k < 8 ? std::sin(static_cast<float>(k) / 8.0f * kPi) * 0.5f : 0.0f;
    if (std::abs(alphas[start + k - 1] - want) > 1e-5f) {
      return ::testing::AssertionFailure() << "frame " << k << " of the flash: alpha " << alphas[start + k - 1]
                                           << ", want " << want;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(BorderGradient, BothLayersStartTransparentOverTheBottomFifteenPercent) {
  for (auto type : {BorderGradientType::Warning, BorderGradientType::Defense}) {
    SCOPED_TRACE(static_cast<int>(type));
    const auto r = hud.rect(layer(type));
    EXPECT_FLOAT_EQ(r.width, 1280.0f);
    // This is 108 px, so the layer covers the rows from 612 to 720.
    EXPECT_FLOAT_EQ(r.height, 0.15f * 720.0f);
    EXPECT_FLOAT_EQ(r.y + r.height, 720.0f) << "at the bottom edge";
    EXPECT_NEAR(alpha(type), 0.0f, 1e-6f);
  }
  const auto& ui = hud.world().resource<assets::UiAssets>();
  EXPECT_EQ(hud.get<engine::ui::ImageNode>(layer(BorderGradientType::Warning)).image, ui.warning_gradient);
  EXPECT_EQ(hud.get<engine::ui::ImageNode>(layer(BorderGradientType::Defense)).image, ui.defense_gradient);
}

TEST_F(BorderGradient, EachGateInteractionFlashesItsOwnLayerOnce) {
  struct Case {
    DefenseInteraction interaction;
    BorderGradientType lit;
    BorderGradientType dark;
  };
  const Case cases[] = {
      {DefenseInteraction::damage(5), BorderGradientType::Warning, BorderGradientType::Defense},
      {DefenseInteraction::heal(5), BorderGradientType::Defense, BorderGradientType::Warning},
      {DefenseInteraction::damage(0), BorderGradientType::Warning, BorderGradientType::Defense},
  };
  // All cases share one HUD. Twelve frames hold the two allowed dark ones and the eight of the
  // flash, so each case starts with both layers dark again. The damage of 0 shows that the kind of
  // interaction picks the layer, not its amount.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.lit));
    hud.send(gate(c.interaction));
    std::vector<float> lit;
    std::vector<float> dark;
    for (int i = 0; i < 12; ++i) {
      hud.frames(1);
      lit.push_back(alpha(c.lit));
      dark.push_back(alpha(c.dark));
    }
    EXPECT_TRUE(is_one_flash(lit));
    for (float a : dark) EXPECT_NEAR(a, 0.0f, 1e-6f);
    EXPECT_NEAR(*std::max_element(lit.begin(), lit.end()), 0.5f, 1e-6f) << "peak at 0.2 s";
  }
}

TEST_F(BorderGradient, AHealAndADamageInOneFrameFlashBothLayers) {
  hud.send(gate(DefenseInteraction::heal(1)));
  hud.send(gate(DefenseInteraction::damage(1)));
  std::vector<float> warning;
  std::vector<float> defense;
  // Ten frames are just enough for a flash that starts as late as is_one_flash allows.
  for (int i = 0; i < 10; ++i) {
    hud.frames(1);
    warning.push_back(alpha(BorderGradientType::Warning));
    defense.push_back(alpha(BorderGradientType::Defense));
  }
  EXPECT_TRUE(is_one_flash(warning));
  EXPECT_TRUE(is_one_flash(defense));
}

TEST_F(BorderGradient, SeveralEventsOfOneKindInAFrameGiveOneFlash) {
  // All three events are waiting when the next frame runs. Flashes played one after another would
  // light up again where zero is wanted.
  for (int i = 0; i < 3; ++i) hud.send(gate(DefenseInteraction::damage(1)));
  EXPECT_TRUE(is_one_flash(run(BorderGradientType::Warning, 12)));
}

TEST_F(BorderGradient, ASecondEventDuringAFlashRestartsItFromTransparent) {
  hud.send(gate(DefenseInteraction::damage(1)));
  // With up to two dark frames, five frames end at k = 3, 4 or 5 of the flash, where alpha is
  // about 0.46 or 0.5, well over the limit checked next.
  const auto first = run(BorderGradientType::Warning, 5);
  ASSERT_GT(first.back(), 0.3f) << "mid-flash";
  hud.send(gate(DefenseInteraction::damage(1)));
  const auto second = run(BorderGradientType::Warning, 12);
  // Three samples cover the same delay of up to two frames before the restart shows.
  EXPECT_LT(*std::min_element(second.begin(), second.begin() + 3), first.back()) << "dropped back";
  // From the restart on, a whole flash again.
  std::size_t restart = 0;
  while (restart + 1 < second.size() && second[restart + 1] < second[restart]) ++restart;
  // The walk above stops at the lowest value before the rise: for 0.35, 0.19, 0.35 it stops at
  // index 1, which is the new flash's first frame.
  EXPECT_LE(restart, 2u);
  const std::vector<float> tail(second.begin() + static_cast<long>(restart), second.end());
  EXPECT_TRUE(is_one_flash(tail));
}

TEST_F(BorderGradient, AFlashHoldsWhilePaused) {
  hud.send(gate(DefenseInteraction::heal(1)));
  // Three frames are enough to be inside the flash even with the longest delay allowed, and too
  // few to finish it.
  hud.frames(3);
  const float held = alpha(BorderGradientType::Defense);
  ASSERT_GT(held, 0.0f);
  hud.pause();
  // Ten frames are 0.5 s, longer than a whole flash, so a timer that kept running would have
  // brought the layer back to zero.
  hud.frames(10);
  // The comparison is exact because a held flash must not change at all.
  EXPECT_EQ(alpha(BorderGradientType::Defense), held);
}

}  // namespace
}  // namespace zephyrion::ui::test
