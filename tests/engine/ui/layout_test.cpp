/*
 * Checks the rects that the flexbox-like layout gives for small trees. Most tests are tables of
 * cases: run_cases builds a tree with a callback, lays it out in the case's window and compares
 * the listed nodes by id. The remaining tests call the layout directly to check a whole HUD frame,
 * engine reuse, hostile numbers, tree links and the depth limit. Text is measured by MonoText,
 * whose expected sizes here come to 10 px per character and 20 px per line.
 */
#include "engine/ui/layout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/engine/ui/style_builder.hpp"
#include "tests/engine/ui/test_text.hpp"

namespace engine::ui {
namespace {

using test::MonoText;
using test::S;
using J = JustifyContent;
using A = AlignItems;

// Names a node by its creation index, so adding a node in the middle of a build callback shifts
// the ids expected after it.
struct Expect {
  NodeId node;
  Rect rect;
};

// One layout case: build a tree (node ids are creation order: 0, 1, 2, ...),
// lay it out in `window`, compare the listed rects.
struct Case {
  std::string name;
  Size window;
  // Fills an empty tree, and the text measure too where the case has text; it runs once per case.
  std::function<void(LayoutTree&, MonoText&)> build;
  std::vector<Expect> expected;
};

void expect_rect(const Rect& actual, const Rect& expected) {
  // Absorbs float rounding in expected values such as 500 / 3, which have no exact representation.
  constexpr float kTol = 1e-3f;
  EXPECT_NEAR(actual.x, expected.x, kTol);
  EXPECT_NEAR(actual.y, expected.y, kTol);
  EXPECT_NEAR(actual.width, expected.width, kTol);
  EXPECT_NEAR(actual.height, expected.height, kTol);
}

// Gives every case a fresh tree and text measure, so nothing carries over between cases. Nodes
// that a case does not list are not checked, apart from the count of rects.
void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutTree tree;
    MonoText text;
    c.build(tree, text);
    const std::vector<Rect> rects = compute_layout(tree, c.window, &text);
    // A failure returns from run_cases, so the later cases of the same table are not run.
    ASSERT_EQ(rects.size(), tree.size());
    for (const Expect& e : c.expected) {
      SCOPED_TRACE("node " + std::to_string(e.node));
      // at() throws for an id beyond the tree, so a mistyped node number cannot read out of
      // bounds.
      expect_rect(rects.at(e.node), e.rect);
    }
  }
}

// With this size 1 vw is 8 px and 1 vh is 6 px, which the cases below rely on.
constexpr Size kWindow{800, 600};

TEST(UiLayout, UnitsResolveAgainstTheirBases) {
  run_cases({
      {"px sizes",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Px(200), Px(100)));
         // Both sizes are fixed, so the row neither grows the child along its length nor stretches
         // it across.
         t.add_child(r, S().size(Px(50), Px(20)));
       },
       {{0, {0, 0, 200, 100}}, {1, {0, 0, 50, 20}}}},
      {"percent of the parent",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Percent(50), Percent(50)));
         // Width and height each use their own base: 25 % of 400 is 100, and 10 % of 300 is 30.
         t.add_child(r, S().size(Percent(25), Percent(10)));
       },
       {{0, {0, 0, 400, 300}}, {1, {0, 0, 100, 30}}}},
      {"vw and vh for sizes and margins",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Percent(100), Percent(100)));
         // Margins are given as left, right, top, bottom. 5 vw is 40 and 5 vh is 30, which is
         // where the child starts.
         t.add_child(r, S().size(Vw(10), Vh(10)).margin(Vw(5), Px(0), Vh(5), Px(0)));
       },
       {{1, {40, 30, 80, 60}}}},
      {"min width in vw wins over a smaller percent",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Percent(100), Percent(100)));
         // 50 % of 800 is 400, below the minimum of 60 vw = 480, so the minimum decides.
         t.add_child(r, S().size(Percent(50), Px(10)).min_w(Vw(60)));
       },
       {{1, {0, 0, 480, 10}}}},
      {"percent padding and margins use the parent's width on every side",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         // Root padding: 10 % of the window's width = 80 on all sides.
         NodeId r = t.add_root(S().size(Px(400), Px(200)).padding(Edges::all(Percent(10))));
         // Content box 240 x 40; margin top 5 % of 240 = 12.
         t.add_child(r, S().size(Percent(50), Percent(50)).margin(Px(0), Px(0), Percent(5), Px(0)));
       },
       {{0, {0, 0, 400, 200}}, {1, {80, 92, 120, 20}}}},
      {"nested percentages of content boxes",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Percent(100), Percent(100)));
         // The size includes the padding: the node stays 400 x 300 and leaves a content box of 380
         // x 280 for its children, so the next level is 190 x 140 and the last one 95 x 70.
         NodeId a = t.add_child(r, S().size(Percent(50), Percent(50)).padding(Edges::all(Px(10))));
         NodeId b = t.add_child(a, S().size(Percent(50), Percent(50)));
         t.add_child(b, S().size(Percent(50), Percent(50)));
       },
       {{1, {0, 0, 400, 300}}, {2, {10, 10, 190, 140}}, {3, {10, 10, 95, 70}}}},
      {"a root of automatic size: content wide, window high",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         // The root has no size on either axis: the width comes from its 100 px child, while the
         // height is filled up to the window's 600.
         NodeId r = t.add_root(S());
         t.add_child(r, S().size(Px(100), Px(50)));
       },
       {{0, {0, 0, 100, 600}}, {1, {0, 0, 100, 50}}}},
  });
}

TEST(UiLayout, AutoMarginsTakeTheFreeSpace) {
  run_cases({
      {"a root with automatic margins is centred in the window",
       kWindow,
       [](LayoutTree& t, MonoText&) { t.add_root(S().size(Px(200), Px(100)).margin(Edges::all(Auto))); },
       {{0, {300, 250, 200, 100}}}},
      {"in a column: left/right auto centres, all-auto shares the rest",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Percent(100), Percent(100)).column());
         // Only the left and right margins are automatic, so the 600 px left over across the
         // column is halved and the box stays at the top.
         t.add_child(r, S().size(Px(200), Px(100)).margin(Auto, Auto, Px(0), Px(0)));
         // The two boxes use 200 of 600. The 400 left goes to this box's top and bottom margins,
         // 200 each, so it starts at 100 + 200 = 300.
         t.add_child(r, S().size(Px(200), Px(100)).margin(Edges::all(Auto)));
       },
       {{1, {300, 0, 200, 100}}, {2, {300, 300, 200, 100}}}},
      {"one automatic margin pushes to the far end",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Percent(100), Percent(100)));
         // Only the left and top margins are automatic, so each takes all the free space on its
         // axis: 800 - 100 = 700 and 600 - 50 = 550.
         t.add_child(r, S().size(Px(100), Px(50)).margin(Auto, Px(0), Auto, Px(0)));
       },
       {{1, {700, 550, 100, 50}}}},
      {"automatic margins win over justify and align",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         // Without the automatic margins these settings would put the child at (700, 550). The
         // margins use up the free space first and leave none to justify or align.
         NodeId r = t.add_root(S().size(Percent(100), Percent(100)).justify(J::End).align(A::End));
         t.add_child(r, S().size(Px(100), Px(50)).margin(Edges::all(Auto)));
       },
       {{1, {350, 275, 100, 50}}}},
  });
}

TEST(UiLayout, AspectRatioFollowsTheClampedDefiniteAxis) {
  // A menu button: 25 % wide between 200 and 500 px, ratio 4, centred in a column.
  auto button = [](LayoutTree& t, MonoText&) {
    NodeId r = t.add_root(S().size(Percent(100), Percent(100)).column().align(A::Center));
    // The order matters: the width is clamped before the ratio is applied. In a 600 px window 25 %
    // is 150, raised to 200, so the height is 200 / 4 = 50 and not 37.5.
    t.add_child(r, S().w(Percent(25)).min_w(Px(200)).max_w(Px(500)).aspect(4));
  };
  run_cases({
      {"min clamp first", {600, 400}, button, {{1, {200, 0, 200, 50}}}},
      {"max clamp first", {4000, 1000}, button, {{1, {1750, 0, 500, 125}}}},
      {"inside the limits", {1200, 400}, button, {{1, {450, 0, 300, 75}}}},
      {"width from a definite height",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Percent(100), Percent(100)).align(A::Start));
         // The ratio is width over height, so a height of 100 gives a width of 200. The parent
         // aligns to the start to keep stretching out of the case.
         t.add_child(r, S().h(Px(100)).aspect(2));
       },
       {{1, {0, 0, 200, 100}}}},
      {"height from a stretched width",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Percent(100), Percent(100)).column());
         // Has no size of its own: stretching makes it 800 wide, and that width then counts as
         // definite for the ratio, giving 800 / 4 = 200.
         t.add_child(r, S().aspect(4));
         t.add_child(r, S().w(Percent(100)).aspect(10).margin(Px(0), Px(0), Px(5), Px(5)));
       },
       {{1, {0, 0, 800, 200}}, {2, {0, 205, 800, 80}}}},
      {"ratio items overflow instead of shrinking out of shape",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Px(300), Px(100)).column());
         // Two items of 100 share a height of 100. This one keeps the height its ratio gives, so
         // the empty sibling takes the whole loss and ends at height 0.
         t.add_child(r, S().w(Px(100)).aspect(1));
         t.add_child(r, S().size(Px(50), Px(100)));
       },
       {{1, {0, 0, 100, 100}}, {2, {0, 100, 50, 0}}}},
      {"stretched images in a narrow row keep their aspect",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Px(100), Px(40)));
         // Each picture is stretched to the row's height of 40 and so becomes 80 wide. The three
         // need 240 in 100, and they overflow rather than lose their 2:1 shape.
         for (int i = 0; i < 3; ++i) t.set_image(t.add_child(r, S()), {64, 32});
       },
       {{1, {0, 0, 80, 40}}, {2, {80, 0, 80, 40}}, {3, {160, 0, 80, 40}}}},
      {"main menu buttons: a centred column overflowing both ends evenly",
       {1280, 720},
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Percent(100), Percent(100)).column());
         NodeId area = t.add_child(r, S().size(Percent(100), Percent(50)).column().centred());
         for (int i = 0; i < 4; ++i) {
           // Percent margins use the area's width even at the top and bottom: 1 % of 1280 is 12.8.
           // Each button thus takes 68 + 25.6 = 93.6, and the first starts at -7.2 + 12.8 = 5.6.
           t.add_child(area, S().w(Percent(25)).min_w(Px(200)).max_w(Px(500)).aspect(80.0f / 17.0f)
                                 .margin(Auto, Auto, Percent(1), Percent(1)));
         }
       },
       // 320 x 68 each with 12.8 above and below: 374.4 in 360, so 7.2 over at each end.
       {{2, {480, 5.6f, 320, 68}}, {5, {480, 286.4f, 320, 68}}}},
      {"derived height is clamped by its own max",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Percent(100), Percent(100)).align(A::Start));
         // The ratio asks for 400 / 2 = 200, which the maximum cuts to 150. The width is not
         // worked out again from the new height, so the shape is given up here.
         t.add_child(r, S().w(Px(400)).aspect(2).max_h(Px(150)));
       },
       {{1, {0, 0, 400, 150}}}},
  });
}

TEST(UiLayout, DirectionsAndReversal) {
  auto two = [](S container) {
    // Captures by value because the returned callback runs after two() has ended. The capture is
    // const inside the lambda, so each build makes its own copy to set the size on.
    return [container](LayoutTree& t, MonoText&) {
      NodeId r = t.add_root(S(container).size(Percent(100), Percent(100)));
      t.add_child(r, S().size(Px(100), Px(50)));
      // The two heights differ, so the expected rects show which child comes first when the
      // direction is reversed.
      t.add_child(r, S().size(Px(100), Px(30)));
    };
  };
  run_cases({
      {"row", kWindow, two(S()), {{1, {0, 0, 100, 50}}, {2, {100, 0, 100, 30}}}},
      {"column", kWindow, two(S().column()), {{1, {0, 0, 100, 50}}, {2, {0, 50, 100, 30}}}},
      {"column-reverse stacks from the bottom up",
       kWindow,
       two(S().column_reverse()),
       {{1, {0, 550, 100, 50}}, {2, {0, 520, 100, 30}}}},
      {"row-reverse starts at the right",
       kWindow,
       two(S().row_reverse()),
       {{1, {700, 0, 100, 50}}, {2, {600, 0, 100, 30}}}},
      {"column-reverse with justify end packs at the top",
       kWindow,
       two(S().column_reverse().justify(J::End)),
       {{1, {0, 30, 100, 50}}, {2, {0, 0, 100, 30}}}},
      {"column-reverse: the bottom margin is the leading one",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Percent(100), Percent(100)).column_reverse());
         // The bottom margin of 10 puts the box at 600 - 10 - 50 = 540. Its top margin of 4 then
         // separates it from the next one, at 540 - 4 - 30 = 506.
         t.add_child(r, S().size(Px(100), Px(50)).margin(Px(0), Px(0), Px(4), Px(10)));
         t.add_child(r, S().size(Px(100), Px(30)));
       },
       {{1, {0, 540, 100, 50}}, {2, {0, 506, 100, 30}}}},
      {"stretch fills the cross axis when the cross size is automatic",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Percent(100), Percent(100)).column_reverse());
         // 55 % of 600 is 330, placed against the bottom edge at 270. With no width set, the node
         // fills all 800.
         t.add_child(r, S().h(Percent(55)));
       },
       {{1, {0, 270, 800, 330}}}},
  });
}

TEST(UiLayout, WrapBreaksIntoLinesThatShareTheCrossSpace) {
  run_cases({
      {"row wrap: two per line, lines stretched to 600 / 3",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Px(250), Percent(100)).wrap());
         // Two items use 200 of the 250 px and a third would need 300, so five items make three
         // lines. The lines are stretched to 200 each, but the items keep their fixed height of
         // 50.
         for (int i = 0; i < 5; ++i) t.add_child(r, S().size(Px(100), Px(50)));
       },
       {{1, {0, 0, 100, 50}},
        {2, {100, 0, 100, 50}},
        {3, {0, 200, 100, 50}},
        {4, {100, 200, 100, 50}},
        {5, {0, 400, 100, 50}}}},
      {"column wrap moves into a further column when the height is used up",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Px(300), Px(100)).column().wrap());
         // Three rows take 90 of the 100 px and the fourth would need 120. The two columns are 50
         // wide and share the 200 left over, so the second begins at 50 + 100 = 150.
         for (int i = 0; i < 4; ++i) t.add_child(r, S().size(Px(50), Px(30)));
       },
       {{1, {0, 0, 50, 30}}, {2, {0, 30, 50, 30}}, {3, {0, 60, 50, 30}}, {4, {150, 0, 50, 30}}}},
      {"column wrap of text rows: each column as wide as its widest row",
       kWindow,
       [](LayoutTree& t, MonoText& m) {
         NodeId r = t.add_root(S().size(Px(300), Px(60)).column().wrap().align(A::Start));
         const char* rows[] = {"Up: 1", "Down: 2", "Left: 3"};
         for (const char* row : rows) {
           // Only the height is set. Two rows of 30 fill the 60 px, and aligning to the start
           // keeps each row at its own text width instead of the column's.
           NodeId n = t.add_child(r, S().h(Px(30)));
           t.set_text(n);
           m.set(n, row);
         }
       },
       // Lines are 70 and 70 wide; the 160 px left over is shared: columns at 0 and 150.
       {{1, {0, 0, 50, 30}}, {2, {0, 30, 70, 30}}, {3, {150, 0, 70, 30}}}},
      {"an item wider than the line gets a line of its own",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Px(250), Px(100)).wrap().align(A::Start));
         t.add_child(r, S().size(Px(100), Px(10)));
         // Alone on its line it still shrinks, from 300 to the 250 available. The three lines are
         // 10 high and split the 70 px left over, so each is 100 / 3 high.
         t.add_child(r, S().size(Px(300), Px(10)));
         t.add_child(r, S().size(Px(100), Px(10)));
       },
       {{1, {0, 0, 100, 10}}, {2, {0, 100.0f / 3.0f, 250, 10}}, {3, {0, 200.0f / 3.0f, 100, 10}}}},
  });
}

TEST(UiLayout, ShrinkTakesOverflowBackByWeightedBase) {
  // Builds a 300 x 100 row from the given items. Items without a height are stretched to 100, so
  // the cases only need to reason about widths. With factors 1 and 2 on two 200 px items, the 100
  // px of overflow is split by 200 to 400, a loss of 33.3 and 66.7.
  auto row300 = [](std::vector<S> items) {
    return [items](LayoutTree& t, MonoText&) {
      NodeId r = t.add_root(S().size(Px(300), Px(100)));
      // When an item hits its minimum it is fixed there and the rest is shared out again: with a
      // minimum of 190 an even split at 150 is not allowed, so the other item drops to 300 - 190 =
      // 110. Padding of 80 on each side likewise sets a floor of 160.
      for (const S& s : items) t.add_child(r, s);
    };
  };
  run_cases({
      {"equal items shrink equally",
       kWindow,
       row300({S().w(Px(200)), S().w(Px(200)), S().w(Px(200))}),
       {{1, {0, 0, 100, 100}}, {2, {100, 0, 100, 100}}, {3, {200, 0, 100, 100}}}},
      {"shrink factors weight the loss",
       kWindow,
       row300({S().w(Px(200)), S().w(Px(200)).shrink(2)}),
       {{1, {0, 0, 500.0f / 3.0f, 100}}, {2, {500.0f / 3.0f, 0, 400.0f / 3.0f, 100}}}},
      {"a min width freezes an item and the rest takes the loss",
       kWindow,
       row300({S().w(Px(200)).min_w(Px(190)), S().w(Px(200))}),
       {{1, {0, 0, 190, 100}}, {2, {190, 0, 110, 100}}}},
      {"shrink 0 keeps the size",
       kWindow,
       row300({S().w(Px(200)).shrink(0), S().w(Px(200))}),
       {{1, {0, 0, 200, 100}}, {2, {200, 0, 100, 100}}}},
      {"an item cannot shrink below its padding",
       kWindow,
       row300({S().w(Px(200)).padding(Edges::axes(Px(80), Px(0))), S().w(Px(400))}),
       {{1, {0, 0, 160, 100}}, {2, {160, 0, 140, 100}}}},
      {"three full-width siblings share the row",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Percent(100), Percent(100)));
         // Each asks for the full 800, so 2400 has to fit in 800 and each ends at a third of it.
         for (int i = 0; i < 3; ++i) t.add_child(r, S().size(Percent(100), Percent(100)));
       },
       {{1, {0, 0, 800.0f / 3.0f, 600}}, {3, {1600.0f / 3.0f, 0, 800.0f / 3.0f, 600}}}},
  });
}

// An item whose minimum is automatic does not shrink below its content (its
// own width or height, when smaller, caps that); it overflows instead.
TEST(UiLayout, AutomaticMinimumKeepsTheContent) {
  // A dark panel of text lines over a picture, packed at the bottom of a
  // column too short for both: the end screens' layout.
  auto panel_over_prompt = [](S panel) {
    return [panel](LayoutTree& t, MonoText& m) {
      // Packing at the end is what sends the overflow upwards: 230 px of content in 200 begins at
      // -30 and finishes on the bottom edge.
      NodeId r = t.add_root(S().size(Px(400), Px(200)).column().justify(J::End));
      // The bottom margin is automatic, but with the column already too full it gets nothing. The
      // side margins still centre the 30 px panel at (400 - 30) / 2 = 185.
      NodeId p = t.add_child(r, S(panel).margin(Auto, Auto, Px(0), Auto).padding(Edges::all(Px(10))));
      NodeId text = t.add_child(p, S().margin(Edges::all(Auto)));
      t.set_text(text);
      m.set(text, "1\n2\n3\n4\n5\n6\n7\n8");
      t.set_image(t.add_child(r, S().size(Px(100), Px(50))), {200, 100});
    };
  };
  run_cases({
      {"a column of text lines keeps its height: the overflow goes out at the top, not under the picture",
       kWindow,
       panel_over_prompt(S()),
       // 8 lines of 20 plus 20 of padding, then the 50 px picture: 230 in 200.
       {{1, {185, -30, 30, 180}}, {2, {195, -20, 10, 160}}, {3, {0, 150, 100, 50}}}},
      {"a fixed height caps the minimum at that height",
       kWindow,
       [](LayoutTree& t, MonoText& m) {
         NodeId r = t.add_root(S().size(Px(400), Px(200)).column());
         // The content needs 160 + 20 = 180, more than the set height, so the automatic minimum is
         // 120 and not 180.
         NodeId p = t.add_child(r, S().h(Px(120)).padding(Edges::all(Px(10))));
         NodeId text = t.add_child(p, S());
         t.set_text(text);
         m.set(text, "1\n2\n3\n4\n5\n6\n7\n8");
         t.add_child(r, S().h(Px(150)));
       },
       // 270 in 200: the panel would lose 31.1, but stops at its 120; the empty box takes the rest.
       {{1, {0, 0, 400, 120}}, {3, {0, 120, 400, 80}}}},
      {"a fixed height above the content shrinks down to the content",
       kWindow,
       [](LayoutTree& t, MonoText& m) {
         NodeId r = t.add_root(S().size(Px(400), Px(100)).column());
         // The text needs 60. An even split of 100 would leave 50 for each box, so this one stops
         // at 60 and the other goes down to 40.
         NodeId text = t.add_child(r, S().h(Px(90)));
         t.set_text(text);
         m.set(text, "1\n2\n3");
         t.add_child(r, S().h(Px(90)));
       },
       {{1, {0, 0, 400, 60}}, {2, {0, 60, 400, 40}}}},
      {"a row: a box keeps its children side by side; a set width shrinks to its content",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Px(80), Px(50)).align(A::Start));
         NodeId a = t.add_child(r, S());
         t.add_child(a, S().size(Px(30), Px(10)));
         t.add_child(a, S().size(Px(30), Px(10)));
         // Its floor is the child plus the child's margins, 20 + 10 = 30, not the set width of 80.
         // With the first box held at 60, the row ends 90 wide in 80.
         NodeId c = t.add_child(r, S().w(Px(80)));
         t.add_child(c, S().size(Px(20), Px(10)).margin(Px(5), Px(5), Px(0), Px(0)));
       },
       // 60 + 80 in 80: neither can give up enough, so the row overflows.
       {{1, {0, 0, 60, 10}}, {3, {30, 0, 30, 10}}, {4, {60, 0, 30, 10}}, {5, {65, 0, 20, 10}}}},
      {"items growing from a zero basis start at their content",
       kWindow,
       [](LayoutTree& t, MonoText& m) {
         NodeId r = t.add_root(S().size(Px(100), Px(50)).align(A::Start));
         // Growing from 0 would give both items 50, but the single word needs 70. This item is
         // fixed at 70 and the empty one gets the remaining 30.
         NodeId text = t.add_child(r, S().basis(Px(0)).grow(1));
         t.set_text(text);
         m.set(text, "aaaaaaa");
         t.add_child(r, S().basis(Px(0)).grow(1));
       },
       {{1, {0, 0, 70, 20}}, {2, {70, 0, 30, 0}}}},
      {"a min size of 0 lets the content overflow the item",
       kWindow,
       [](LayoutTree& t, MonoText& m) {
         NodeId r = t.add_root(S().size(Px(400), Px(100)).column());
         // An explicit minimum of 0 replaces the automatic one; without it the six lines would
         // hold this node at 120.
         NodeId text = t.add_child(r, S().min_h(Px(0)));
         t.set_text(text);
         m.set(text, "1\n2\n3\n4\n5\n6");
         t.add_child(r, S().h(Px(120)).min_h(Px(0)));
       },
       // 120 + 120 in 100, shared by size: 50 each.
       {{1, {0, 0, 400, 50}}, {2, {0, 50, 400, 50}}}},
  });
}

TEST(UiLayout, GrowSharesFreeSpace) {
  // Builds a 400 x 100 row, so the free space is 400 minus the starting widths. For two 100 px
  // items with factors 1 and 3, the 200 left over is split into 50 and 150.
  auto row400 = [](std::vector<S> items) {
    return [items](LayoutTree& t, MonoText&) {
      NodeId r = t.add_root(S().size(Px(400), Px(100)));
      // A maximum fixes an item and the space is shared again: factor 3 would reach 250, stops at
      // 150, and the sibling gets 250. A lone factor of 0.5 takes just half of the 300 free,
      // ending at 250. With bases of 50 and 37.5 % = 150, each item gains 100.
      for (const S& s : items) t.add_child(r, s);
    };
  };
  run_cases({
      {"grow 0 is the default",
       kWindow,
       row400({S().w(Px(100)), S().w(Px(100))}),
       {{1, {0, 0, 100, 100}}, {2, {100, 0, 100, 100}}}},
      {"by grow factors",
       kWindow,
       row400({S().w(Px(100)).grow(1), S().w(Px(100)).grow(3)}),
       {{1, {0, 0, 150, 100}}, {2, {150, 0, 250, 100}}}},
      {"a max width freezes an item and the rest takes the space",
       kWindow,
       row400({S().w(Px(100)).grow(1), S().w(Px(100)).grow(3).max_w(Px(150))}),
       {{1, {0, 0, 250, 100}}, {2, {250, 0, 150, 100}}}},
      {"factors summing below 1 take only that share",
       kWindow,
       row400({S().w(Px(100)).grow(0.5f)}),
       {{1, {0, 0, 250, 100}}}},
      {"flex basis replaces the width as the starting size",
       kWindow,
       row400({S().w(Px(300)).basis(Px(50)).grow(1), S().basis(Percent(37.5f)).grow(1)}),
       {{1, {0, 0, 150, 100}}, {2, {150, 0, 250, 100}}}},
      {"grow in a column",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Px(100), Px(400)).column());
         t.add_child(r, S().h(Px(100)));
         // Along a column growth acts on the height, so this node takes the 300 left under the
         // first; its width comes from stretching.
         t.add_child(r, S().grow(1));
       },
       {{1, {0, 0, 100, 100}}, {2, {0, 100, 100, 300}}}},
  });
}

TEST(UiLayout, JustifyAndAlign) {
  // Builds a 400 x 200 container. The container style is copied on each build, because the
  // captured one is const.
  auto box = [](S container, std::vector<S> items) {
    return [container, items](LayoutTree& t, MonoText&) {
      NodeId r = t.add_root(S(container).size(Px(400), Px(200)));
      for (const S& s : items) t.add_child(r, s);
    };
  };
  // Free space is 300 along the row and 150 down, so centring halves that to (150, 75) and packing
  // at the end uses all of it.
  const S item = S().size(Px(100), Px(50));
  // The spacing modes differ in what the ends get. Three 50 px items leave 250: space between
  // makes two gaps of 125 and none at the ends. Two 100 px items leave 200: space around puts 50
  // on each side of each item, and space evenly makes three gaps of 66.7.
  run_cases({
      {"centre on both axes", kWindow, box(S().centred(), {item}), {{1, {150, 75, 100, 50}}}},
      {"end on both axes",
       kWindow,
       box(S().justify(J::End).align(A::End), {item}),
       {{1, {300, 150, 100, 50}}}},
      {"space between",
       kWindow,
       box(S().justify(J::SpaceBetween), {S().size(Px(50), Px(50)), S().size(Px(50), Px(50)), S().size(Px(50), Px(50))}),
       {{1, {0, 0, 50, 50}}, {2, {175, 0, 50, 50}}, {3, {350, 0, 50, 50}}}},
      {"space around",
       kWindow,
       box(S().justify(J::SpaceAround), {S().size(Px(100), Px(50)), S().size(Px(100), Px(50))}),
       {{1, {50, 0, 100, 50}}, {2, {250, 0, 100, 50}}}},
      {"space evenly",
       kWindow,
       box(S().justify(J::SpaceEvenly), {S().size(Px(100), Px(50)), S().size(Px(100), Px(50))}),
       {{1, {200.0f / 3.0f, 0, 100, 50}}, {2, {200.0f / 3.0f * 2 + 100, 0, 100, 50}}}},
      {"centre overflows on both sides",
       kWindow,
       box(S().centred(), {S().size(Px(600), Px(50)).shrink(0)}),
       {{1, {-100, 75, 600, 50}}}},
      {"align-self overrides align-items",
       kWindow,
       box(S().align(A::Center), {S().size(Px(100), Px(50)).self(AlignSelf::End), S().w(Px(100)).self(AlignSelf::Stretch),
                                  S().size(Px(100), Px(50)).self(AlignSelf::Start)}),
       {{1, {0, 150, 100, 50}}, {2, {100, 0, 100, 200}}, {3, {200, 0, 100, 50}}}},
      {"stretch stops at max height and leaves margins",
       kWindow,
       box(S(), {S().w(Px(100)).max_h(Px(80)), S().w(Px(100)).margin(Px(0), Px(0), Px(10), Px(20))}),
       {{1, {0, 0, 100, 80}}, {2, {100, 10, 100, 170}}}},
  });
}

TEST(UiLayout, AbsoluteNodesLeaveTheFlowAndUseOffsets) {
  run_cases({
      {"offsets from the parent's padding box",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(
             S().size(Px(400), Px(300)).margin(Px(100), Px(0), Px(50), Px(0)).padding(Edges::all(Px(10))));
         t.add_child(r, S().size(Px(30), Px(30)));
         // Offsets are given as left, right, top, bottom and count from the parent's outer corner
         // (100, 50), ignoring its padding: 100 + 20 = 120 and 50 + 30 = 80.
         t.add_child(r, S().absolute().inset(Px(20), Auto, Px(30), Auto).size(Px(50), Px(50)));
         // Placed from the far edges: 500 - 10 - 50 = 440 across and 350 - 20 - 50 = 280 down.
         t.add_child(r, S().absolute().inset(Auto, Px(10), Auto, Px(20)).size(Px(50), Px(50)));
         // With left and right both set and no width, the width is what remains: 400 - 10 - 30 =
         // 360. With no vertical offset the node starts at the content box's top, y = 60.
         t.add_child(r, S().absolute().inset(Px(10), Px(30), Auto, Auto).h(Px(20)));
         // The percentages use the full 400 x 300 including padding, giving 200 x 30, while the
         // position without offsets is the corner inside the padding.
         t.add_child(r, S().absolute().size(Percent(50), Percent(10)));
         // Lands directly after node 1, at 110 + 30 = 140, which shows that the four absolute
         // nodes between them take no room.
         t.add_child(r, S().size(Px(30), Px(30)));
       },
       {{0, {100, 50, 400, 300}},
        {1, {110, 60, 30, 30}},
        {2, {120, 80, 50, 50}},
        {3, {440, 280, 50, 50}},
        {4, {110, 60, 360, 20}},
        {5, {110, 60, 200, 30}},
        {6, {140, 60, 30, 30}}}},
      {"an absolute root covers the window from its offsets",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         t.add_root(S().size(Percent(100), Percent(100)));
         t.add_root(S().absolute().size(Percent(100), Percent(100)));
         // Without a size, opposite offsets set both axes: 800 - 20 = 780 and 600 - 40 = 560.
         t.add_root(S().absolute().inset(Px(10), Px(10), Px(20), Px(20)));
       },
       {{0, {0, 0, 800, 600}}, {1, {0, 0, 800, 600}}, {2, {10, 20, 780, 560}}}},
      {"relative offsets shift a node after layout, not its siblings",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Percent(100), Percent(100)).align(A::Start));
         NodeId a = t.add_child(r, S().size(Px(50), Px(50)).inset(Px(10), Auto, Px(5), Auto));
         // A right or bottom offset moves the node the other way: its place in the row is x = 50,
         // and right 10 with bottom 5 takes it to (40, -5). The first node's own shift does not
         // affect it.
         t.add_child(r, S().size(Px(50), Px(50)).inset(Auto, Px(10), Auto, Px(5)));
         // Has no offsets, yet ends at (10, 5) because it moves along with its parent.
         t.add_child(a, S().size(Px(10), Px(10)));
       },
       {{1, {10, 5, 50, 50}}, {2, {40, -5, 50, 50}}, {3, {10, 5, 10, 10}}}},
  });
}

TEST(UiLayout, DisplayNoneRemovesTheSubtree) {
  run_cases({
      {"hidden node takes no space; it and its children get empty rects",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Percent(100), Percent(100)));
         NodeId hidden = t.add_child(r, S().size(Px(100), Px(100)).hidden());
         t.add_child(hidden, S().size(Px(10), Px(10)));
         // Starts at x = 0, so the hidden 100 px sibling before it takes no room.
         t.add_child(r, S().size(Px(50), Px(50)));
         // Hiding works on roots as well, not just on children.
         t.add_root(S().size(Px(20), Px(20)).hidden());
       },
       {{1, {0, 0, 0, 0}}, {2, {0, 0, 0, 0}}, {3, {0, 0, 50, 50}}, {4, {0, 0, 0, 0}}}},
  });
}

TEST(UiLayout, ContentSizesChildlessTextAndImages) {
  // Builds a container with a single text node, id 1. For example, "aaaa bbbb cccc" is 140 wide;
  // in 100 px only "aaaa bbbb" fits on the first line, so the node is 90 wide, its longest line,
  // and two lines of 20 high.
  auto text_in = [](S container, const char* value, S text_style = S()) {
    // The value is captured as a pointer, which is fine for the string literals passed here
    // because they live as long as the program.
    return [container, value, text_style](LayoutTree& t, MonoText& m) {
      NodeId r = t.add_root(container);
      NodeId n = t.add_child(r, text_style);
      t.set_text(n);
      m.set(n, value);
    };
  };
  run_cases({
      {"text wraps at the width on offer",
       kWindow,
       text_in(S().size(Px(100), Px(600)).column().align(A::Start), "aaaa bbbb cccc"),
       {{1, {0, 0, 90, 40}}}},
      {"text in a narrow row wraps to the room on offer",
       kWindow,
       text_in(S().size(Px(100), Px(100)).align(A::Start), "aaaa bbbb cccc"),
       {{1, {0, 0, 90, 40}}}},
      {"texts sharing a row: one shrinks and wraps, the other stops at its word",
       kWindow,
       [](LayoutTree& t, MonoText& m) {
         NodeId r = t.add_root(S().size(Px(100), Px(100)).align(A::Start));
         NodeId a = t.add_child(r, S());
         NodeId b = t.add_child(r, S());
         t.set_text(a);
         t.set_text(b);
         // This text is 90 wide and the other 20, so the row is 10 over. The single word cannot
         // shrink, so this node goes down to 80, where its two words no longer fit on one line.
         m.set(a, "aaaa bbbb");
         m.set(b, "cc");
       },
       {{1, {0, 0, 80, 40}}, {2, {80, 0, 20, 20}}}},
      {"text in a row does not shrink below its longest word",
       kWindow,
       text_in(S().size(Px(60), Px(100)).align(A::Start), "aaaaaaaa bb"),
       {{1, {0, 0, 80, 40}}}},
      {"text centred in a box, padding around it",
       kWindow,
       text_in(S().size(Percent(100), Percent(100)).centred(), "hello", S().padding(Edges::all(Px(5)))),
       {{1, {370, 285, 60, 30}}}},
      {"\"\\n\" starts a new line",
       kWindow,
       text_in(S().size(Percent(100), Percent(100)).align(A::Start), "ab\ncde"),
       {{1, {0, 0, 30, 40}}}},
      {"image at its natural size",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Percent(100), Percent(100)).align(A::Start));
         t.set_image(t.add_child(r, S()), {64, 32});
         // One given side fixes the other through the picture's 2:1 shape: height 16 makes it 32
         // wide, and on the next node width 128 makes it 64 high.
         t.set_image(t.add_child(r, S().h(Px(16))), {64, 32});
         t.set_image(t.add_child(r, S().w(Px(128))), {64, 32});
         // With both sides given the picture's shape is not used, and the node is a 10 x 10
         // square.
         t.set_image(t.add_child(r, S().size(Px(10), Px(10))), {64, 32});
       },
       {{1, {0, 0, 64, 32}}, {2, {64, 0, 32, 16}}, {3, {96, 0, 128, 64}}, {4, {224, 0, 10, 10}}}},
      {"images stretched across a row keep their aspect (icon row)",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Px(800), Px(40)).justify(J::Center));
         // The side margins are outside the picture, so the first one starts at 332 + 4 = 336 and
         // the second at 336 + 80 + 4 + 4 = 424.
         t.set_image(t.add_child(r, S().margin(Px(4), Px(4), Px(0), Px(0))), {64, 32});
         t.set_image(t.add_child(r, S().margin(Px(4), Px(4), Px(0), Px(0))), {32, 32});
       },
       // Widths 80 and 40 plus 16 of margins: 136 centred in 800 starts at 332.
       {{1, {336, 0, 80, 40}}, {2, {424, 0, 40, 40}}}},
      {"an image with children is sized by them, not by its picture",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Percent(100), Percent(100)).column().align(A::Start));
         NodeId img = t.add_child(r, S());
         t.set_image(img, {64, 32});
         // This child alone decides the parent's size of 10 x 12; the 64 x 32 picture has no
         // effect once there is a child.
         t.add_child(img, S().size(Px(10), Px(12)));
       },
       {{1, {0, 0, 10, 12}}}},
      {"a text without a measure is empty",
       kWindow,
       [](LayoutTree& t, MonoText&) {
         NodeId r = t.add_root(S().size(Percent(100), Percent(100)).align(A::Start));
         // The node is marked as text but never gets a string in the measure, and has to come out
         // as 0 x 0.
         t.set_text(t.add_child(r, S()));
       },
       {{1, {0, 0, 0, 0}}}},
  });
}

// The in-game HUD frame: three bands, spacers and centred text, as the game
// builds it.
TEST(UiLayout, HudBandsAddUpToTheWindow) {
  LayoutTree t;
  MonoText m;
  NodeId root = t.add_root(S().size(Percent(100), Percent(100)).column());
  // 13 % of 800 is 104 and the middle band's 74 % is 592, so 104 + 592 + 104 fills the window
  // exactly and nothing has to shrink.
  NodeId top = t.add_child(root, S().size(Percent(100), Percent(13)));
  // A spacer of 10 % = 100 px, which is what moves the phase box to x = 100.
  t.add_child(top, S().size(Percent(10), Percent(100)));
  NodeId phase = t.add_child(top, S().size(Percent(80), Percent(100)));
  NodeId name_box = t.add_child(phase, S().size(Percent(50), Percent(100)).centred());
  // "Break" measures 50 x 20, so centred in the 400 x 104 box it starts at 100 + 175 = 275 across
  // and 42 down.
  NodeId name = t.add_child(name_box, S());
  t.set_text(name);
  m.set(name, "Break");
  NodeId data_box = t.add_child(phase, S().size(Percent(50), Percent(100)));
  // The padding counts inside the 100 % size, so the rect still equals its parent's.
  NodeId data = t.add_child(data_box, S().size(Percent(100), Percent(100))
                                          .padding(Edges::axes(Vw(1), Vh(2)))
                                          .centred());
  NodeId middle = t.add_child(root, S().size(Percent(100), Percent(74)));
  NodeId bottom = t.add_child(root, S().size(Percent(100), Percent(13)));

  const std::vector<Rect> r = compute_layout(t, {1000, 800}, &m);
  expect_rect(r[top], {0, 0, 1000, 104});
  expect_rect(r[phase], {100, 0, 800, 104});
  expect_rect(r[name_box], {100, 0, 400, 104});
  expect_rect(r[name], {275, 42, 50, 20});
  expect_rect(r[data_box], {500, 0, 400, 104});
  // Padding in vw / vh: 10 px left and right, 16 px top and bottom.
  expect_rect(r[data], {500, 0, 400, 104});
  expect_rect(r[middle], {0, 104, 1000, 592});
  expect_rect(r[bottom], {0, 696, 1000, 104});
}

TEST(UiLayout, EngineReuseGivesTheSameResultAsAFreshRun) {
  LayoutTree t;
  MonoText m;
  // A wrapping column with percent widths and padding makes the result depend on both sides of the
  // window, so the two sizes below take clearly different paths.
  NodeId r = t.add_root(S().size(Percent(100), Percent(100)).column().wrap());
  for (int i = 0; i < 20; ++i) {
    NodeId row = t.add_child(r, S().w(Percent(30)).padding(Edges::all(Percent(1))));
    NodeId text = t.add_child(row, S());
    t.set_text(text);
    m.set(text, "row number " + std::to_string(i));
  }
  // One engine runs small, large and small again. Any state left over from the larger run would
  // show up as a difference in the repeated small one.
  LayoutEngine engine;
  const std::vector<Rect> small = engine.compute(t, {300, 200}, &m);
  const std::vector<Rect> large = engine.compute(t, {1600, 900}, &m);
  EXPECT_EQ(engine.compute(t, {300, 200}, &m), small);
  // Compares against the free function, which here stands for a run without any earlier layout.
  EXPECT_EQ(compute_layout(t, {1600, 900}, &m), large);
  // Without this check the equalities above could pass on a layout that ignores the window.
  EXPECT_NE(small, large);
}

TEST(UiLayout, HostileValuesGiveFiniteRects) {
  LayoutTree t;
  NodeId r = t.add_root(S().size(Percent(100), Percent(100)).padding(Edges::all(Px(-5))));
  // NaN spreads through arithmetic and fails every comparison, so a plain clamp could let it
  // through; a ratio of 0 would divide by zero.
  t.add_child(r, S().size(Px(-10), Px(std::numeric_limits<float>::quiet_NaN())).aspect(0));
  // The limits contradict each other on purpose: the minimum of 50 lies above the maximum of 20.
  t.add_child(r, S().w(Px(100)).aspect(-1.0f).min_w(Px(50)).max_w(Px(20)));
  // Infinite growth is a trap when sharing space, since infinity divided by infinity is NaN.
  t.add_child(r, S().grow(std::numeric_limits<float>::infinity()));
  // A picture of 0 x 0 has no usable ratio, although the set height asks for a width derived from
  // one.
  t.set_image(t.add_child(r, S().h(Px(10))), {0, 0});
  // The windows cover a normal size, an empty one, and one that is negative across and infinite
  // down.
  for (Size window : {Size{800, 600}, Size{0, 0}, Size{-1, std::numeric_limits<float>::infinity()}}) {
    const std::vector<Rect> rects = compute_layout(t, window);
    for (const Rect& rect : rects) {
      EXPECT_TRUE(std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
                  std::isfinite(rect.height));
      EXPECT_GE(rect.width, 0.0f);
      EXPECT_GE(rect.height, 0.0f);
    }
  }
  // Min wins over a smaller max.
  EXPECT_EQ(compute_layout(t, {800, 600})[2].width, 50.0f);
}

TEST(UiLayoutTree, RejectsUnknownParentsAndKeepsOrder) {
  LayoutTree t;
  // The tree is still empty, so even id 0 is not a valid parent.
  EXPECT_THROW(t.add_child(0, Style{}), std::out_of_range);
  NodeId a = t.add_root(Style{});
  NodeId b = t.add_root(Style{});
  NodeId c1 = t.add_child(a, Style{});
  NodeId c2 = t.add_child(a, Style{});
  EXPECT_THROW(t.add_child(99, Style{}), std::out_of_range);
  EXPECT_THROW(t.set_text(99), std::out_of_range);
  // Two roots and two children: the rejected calls must not have left a node behind.
  EXPECT_EQ(t.size(), 4u);
  // Copied into a vector so that the roots can be compared with a list, in creation order.
  EXPECT_EQ(std::vector<NodeId>(t.roots().begin(), t.roots().end()), (std::vector<NodeId>{a, b}));
  EXPECT_EQ(t.first_child(a), c1);
  EXPECT_EQ(t.next_sibling(c1), c2);
  // The last child ends the sibling chain with kNoNode, which is what a loop over children has to
  // test for.
  EXPECT_EQ(t.next_sibling(c2), kNoNode);
  EXPECT_EQ(t.parent(c2), a);
  // Clearing must empty the list of roots too, or it would still hold ids of nodes that are gone.
  t.clear();
  EXPECT_EQ(t.size(), 0u);
  EXPECT_TRUE(t.roots().empty());
}

}  // namespace
}  // namespace engine::ui

namespace engine::ui {
namespace {

TEST(UiLayout, RunawayNestingStopsAtTheDepthLimit) {
  LayoutTree t;
  NodeId parent = t.add_root(test::S().size(Percent(100), Percent(100)));
  // A chain with one node per level, so a node's id equals its depth, counted from 0 at the root.
  for (int i = 0; i < 5000; ++i) parent = t.add_child(parent, test::S().size(Percent(100), Percent(100)));
  const std::vector<Rect> rects = compute_layout(t, {800, 600});
  // The last level within the limit still gets its full rect; the next one, and everything deeper,
  // keeps the default rect. The checks sit on both sides of the boundary to catch a limit that is
  // off by one.
  EXPECT_EQ(rects[kMaxDepth - 1], (Rect{0, 0, 800, 600}));
  EXPECT_EQ(rects[kMaxDepth], Rect{});
  EXPECT_EQ(rects.back(), Rect{});
}

}  // namespace
}  // namespace engine::ui
