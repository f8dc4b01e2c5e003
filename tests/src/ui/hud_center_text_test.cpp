// The centre text: a phase change puts the new phase's intro text up, and
// text and background fade out together over 5 seconds.

#include <gtest/gtest.h>

#include <string>

#include "tests/src/ui/hud_fixture.hpp"

namespace zephyrion::ui::test {
namespace {

using zephyrion_interface::run::BreakPhase;
using zephyrion_interface::run::CyclePhaseEvent;
using zephyrion_interface::run::Level;
using zephyrion_interface::run::LevelPhase;

// Has to match the default step of HudApp, 125 ms. A fade over 5 seconds then loses 0.125 / 5 =
// 0.025 of opacity in each unpaused frame, the step the tolerances below are built on.
constexpr float kStep = 0.125f;  // the fixture's frame time

LevelPhase break_phase(std::optional<std::string> intro) {
  LevelPhase phase;
  phase.phase_type = BreakPhase{engine::time::Timer::from_seconds(5.0, engine::time::TimerMode::Once)};
  phase.intro_text = std::move(intro);
  return phase;
}

class CenterText : public ::testing::Test {
 protected:
  // The game is entered first because the centre text entity exists only from then on. The level
  // is set here, still without a phase, since change_phase writes through current_level without
  // checking it.
  CenterText() : hud({CharacterType::Captain}) {
    hud.enter_game();
    text = hud.one<game::CenterTextUi>();
    hud.run().current_level = Level{};
  }
  // The phase is stored before the event is sent: the event carries no data here, so the text
  // shown comes from whatever phase is current when the event is handled. Nothing is visible until
  // a frame has run.
  void change_phase(std::optional<std::string> intro) {
    hud.run().current_level->current_phase = break_phase(std::move(intro));
    hud.send(CyclePhaseEvent{});
  }
  std::string value() { return hud.get<engine::ui::TextNode>(text).value; }
  float alpha() { return hud.get<engine::ui::TextNode>(text).color.a; }
  float background_alpha() { return hud.get<engine::ui::BackgroundColor>(text).color.a; }

  HudApp hud;
  engine::ecs::Entity text;
};

TEST_F(CenterText, IsInvisibleUntilTheFirstIntroText) {
  EXPECT_EQ(value(), "");
  EXPECT_EQ(alpha(), 0.0f) << "built opaque white, made transparent by the first fade";
  EXPECT_EQ(background_alpha(), 0.0f);
  hud.frames(3);
  EXPECT_EQ(alpha(), 0.0f);
}

TEST_F(CenterText, AppearsOnAPhaseChangeAndFadesOutOverFiveSeconds) {
  change_phase("Wave one");
  hud.frames(1);
  EXPECT_EQ(value(), "Wave one");
  // The fade may already have run in the frame that showed the text.
  const float shown = alpha();
  // At most one fade step can have passed, so the opacity is 1 or 0.975. Later expectations start
  // from this measured value and hold for either order of showing and fading.
  EXPECT_GE(shown, 1.0f - kStep / 5.0f);
  EXPECT_NEAR(background_alpha(), 0.4f * shown, 1e-6f) << "black at 0.4, fading with the text";
  EXPECT_EQ(hud.get<engine::ui::BackgroundColor>(text).color.r, 0.0f);
  EXPECT_EQ(hud.get<engine::ui::TextNode>(text).color.r, 1.0f);

  struct Case {
    int frames;  // after the frame that showed the text
    float text_alpha;
  };
  // The frame counts add up: 20 frames are 2.5 s and take 20 * 0.025 = 0.5 off, 40 frames are 5 s
  // and reach 0, and the last 8 show that the opacity stays at 0 instead of going negative.
  const Case cases[] = {{20, shown - 0.5f}, {20, 0.0f}, {8, 0.0f}};  // 2.5 s, 5 s, later
  for (const Case& c : cases) {
    hud.frames(c.frames);
    EXPECT_NEAR(alpha(), std::max(c.text_alpha, 0.0f), 1e-5f);
    EXPECT_NEAR(background_alpha(), 0.4f * std::max(c.text_alpha, 0.0f), 1e-5f);
  }
  EXPECT_EQ(value(), "Wave one") << "the last text stays stored, invisible";
}

TEST_F(CenterText, APhaseWithoutIntroTextLeavesAFadingTextAlone) {
  change_phase("Wave one");
  hud.frames(8);
  const float before = alpha();
  change_phase(std::nullopt);
  hud.frames(1);
  EXPECT_EQ(value(), "Wave one");
  // After 8 frames the opacity is about 0.8, so a restarted fade, back at 0.975 or more, could not
  // be mistaken for one more step down.
  EXPECT_NEAR(alpha(), before - kStep / 5.0f, 1e-5f) << "still fading, not restarted";
}

TEST_F(CenterText, ANewIntroTextRestartsTheFadeFromFullOpacity) {
  change_phase("Wave one");
  hud.frames(1);
  change_phase("Wave two");
  hud.frames(1);
  EXPECT_EQ(value(), "Wave two");
  EXPECT_GE(alpha(), 1.0f - kStep / 5.0f);
}

TEST_F(CenterText, PendingPhaseChangesAreHandledOnePerFrameAndDroppedWithTheirBuffer) {
  // Both events are a frame old when the first update reads them: one is
  // handled against that frame's phase, the other goes when its buffer does.
  hud.run().current_level->current_phase = break_phase("First");
  hud.send(CyclePhaseEvent{});
  hud.send(CyclePhaseEvent{});
  hud.frames(1);
  EXPECT_EQ(value(), "First");
  hud.run().current_level->current_phase = break_phase("Second");
  // Two frames give a leftover event every chance to be handled while "Second" is already the
  // current phase.
  hud.frames(2);
  EXPECT_EQ(value(), "First") << "one event per frame; the second was dropped unread";
  // A fresh event brings up "Second" at once, which shows that the phase was ready and only an
  // unread event was lacking.
  hud.send(CyclePhaseEvent{});
  hud.frames(1);
  EXPECT_EQ(value(), "Second");
}

TEST_F(CenterText, WithoutACurrentPhaseTheEventIsSpentAndNothingShows) {
  hud.send(CyclePhaseEvent{});
  hud.frames(1);
  // The level had no phase when the event was read. Adding one afterwards must not revive that
  // event, so the text stays empty.
  hud.run().current_level->current_phase = break_phase("Late");
  hud.frames(2);
  EXPECT_EQ(value(), "");
  EXPECT_EQ(alpha(), 0.0f);
}

TEST_F(CenterText, HoldsItsOpacityWhilePaused) {
  change_phase("Wave one");
  hud.frames(4);
  hud.pause();
  // Read after pause(), so anything the state change itself does to the fade is already included.
  // The opacity is then near 0.9, and ten running frames would take another 0.25 off, so an exact
  // match proves it stands still.
  const float held = alpha();
  hud.frames(10);
  EXPECT_EQ(alpha(), held);
  hud.resume();
  hud.frames(1);
  EXPECT_LT(alpha(), held);
}

}  // namespace
}  // namespace zephyrion::ui::test
