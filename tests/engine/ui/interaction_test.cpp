/*
 * Checks the state machine that turns pointer input into None, Hovered or Pressed for one button.
 * A table of frame sequences is replayed through step_interaction and apply_interaction, with the
 * stored state carried from frame to frame, since the result depends on the previous state as well
 * as the input. A second test passes the overlap as a bool in place of a rect.
 */
#include "engine/ui/interaction.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::ui {
namespace {

using I = Interaction;

// Covers x from 100 up to but not including 300, and y from 100 up to but not including 150.
constexpr Rect kButton{100, 100, 200, 50};
constexpr Vec2 kInside{150, 120};
constexpr Vec2 kOutside{10, 10};

// One frame of pointer input.
struct Frame {
  std::optional<Vec2> at;
  // The level of the button at the end of the frame, while pressed and released are edges that
  // happened during it.
  bool down;
  bool pressed;
  bool released;
};
constexpr Frame move(Vec2 p, bool down = false) { return {p, down, false, false}; }
constexpr Frame press(Vec2 p) { return {p, true, true, false}; }
constexpr Frame release(Vec2 p) { return {p, false, false, true}; }
// Both edges are set while the level is already up, so code that looks only at down would miss
// this click.
constexpr Frame click_within_frame(Vec2 p) { return {p, false, true, true}; }
constexpr Frame gone(bool down = false) { return {std::nullopt, down, false, false}; }

struct Sequence {
  std::string name;
  std::vector<Frame> frames;
  std::vector<I> states;  // state after each frame
};

TEST(UiInteraction, PointerSequences) {
  const std::vector<Sequence> table = {
      {"hover in and out", {move(kOutside), move(kInside), move(kInside), move(kOutside)},
       {I::None, I::Hovered, I::Hovered, I::None}},
      {"click: pressed at the press, hovered after the release",
       {move(kInside), press(kInside), move(kInside, true), release(kInside), move(kInside)},
       {I::Hovered, I::Pressed, I::Pressed, I::Hovered, I::Hovered}},
      {"a press that arrives with the pointer is a press",
       {press(kInside)},
       {I::Pressed}},
      {"dragging off keeps it pressed until the release",
       {press(kInside), move(kOutside, true), release(kOutside)},
       {I::Pressed, I::Pressed, I::None}},
      {"dragging back over a held button keeps it pressed",
       {press(kInside), move(kOutside, true), move(kInside, true), release(kInside)},
       {I::Pressed, I::Pressed, I::Pressed, I::Hovered}},
      {"a press outside then moving in only hovers",
       {press(kOutside), move(kInside, true), release(kInside)},
       {I::None, I::Hovered, I::Hovered}},
      {"press and release inside one frame: pressed once, never stuck",
       {move(kInside), click_within_frame(kInside), move(kInside), move(kOutside)},
       {I::Hovered, I::Pressed, I::Hovered, I::None}},
      {"a release missed while pressed is caught by the button state",
       {press(kInside), move(kInside, false)},
       {I::Pressed, I::Hovered}},
      {"the pointer leaving the window clears every state",
       {move(kInside), gone(), press(kInside), gone(true)},
       {I::Hovered, I::None, I::Pressed, I::None}},
      {"the bottom-right edge is outside",
       {move({300, 150}), move({299.5f, 149.5f}), move({100, 100})},
       {I::None, I::Hovered, I::Hovered}},
  };
  for (const Sequence& seq : table) {
    SCOPED_TRACE(seq.name);
    // Guards the indexing of states below; a failure here ends the whole test, not just this
    // sequence.
    ASSERT_EQ(seq.frames.size(), seq.states.size());
    // Each sequence starts afresh from None, then keeps its state across its frames.
    I stored = I::None;
    for (std::size_t i = 0; i < seq.frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      const Frame& f = seq.frames[i];
      const PointerInput input{f.at, f.down, f.pressed, f.released};
      // Saved first because apply_interaction writes to stored.
      const I before = stored;
      const InteractionStep step = step_interaction(stored, kButton, input);
      EXPECT_EQ(step.changed, step.state != before);
      EXPECT_EQ(apply_interaction(stored, step), step.changed);
      // Compares names so that a failure prints readable states; the std::string makes it a
      // comparison of text.
      EXPECT_EQ(to_string(stored), std::string(to_string(seq.states[i])));
    }
  }
}

TEST(UiInteraction, CallerDecidesOverlapWithThePointerOverForm) {
  // The pointer is inside the rect, but another button is on top of it.
  const PointerInput input{kInside, true, true, false};
  // With the overlap given as false, even a fresh press leaves the button at None, and a hovered
  // one falls back to None.
  EXPECT_EQ(step_interaction(I::None, false, input), (InteractionStep{I::None, false}));
  EXPECT_EQ(step_interaction(I::Hovered, false, input), (InteractionStep{I::None, true}));
  EXPECT_EQ(step_interaction(I::None, true, input), (InteractionStep{I::Pressed, true}));
}

}  // namespace
}  // namespace engine::ui
