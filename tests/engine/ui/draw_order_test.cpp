/*
 * Checks how a laid-out tree is turned into a flat list of items to draw. Each test builds a
 * LayoutTree and hands build_draw_list one rect per node, taken from compute_layout or filled with
 * empty rects. The list must keep parents ahead of their children, drop hidden subtrees, apply
 * render scales down the tree and stop at a fixed depth.
 */
#include "engine/ui/draw_order.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/ui/layout.hpp"
#include "tests/engine/ui/style_builder.hpp"

namespace engine::ui {
namespace {

using test::S;

std::vector<NodeId> order_of(const std::vector<DrawItem>& items) {
  std::vector<NodeId> out;
  for (const DrawItem& d : items) out.push_back(d.node);
  return out;
}

TEST(UiDrawOrder, RootsInCreationOrderChildrenAfterParents) {
  LayoutTree t;
  // Like the game screen: two flash layers, then the HUD; nodes added out of
  // depth-first order on purpose.
  NodeId defense = t.add_root(S().size(Percent(100), Percent(100)));  // 0
  NodeId warning = t.add_root(S().size(Percent(100), Percent(100)));  // 1
  NodeId hud = t.add_root(S().size(Percent(100), Percent(100)));      // 2
  NodeId top = t.add_child(hud, S());                                 // 3
  NodeId bottom = t.add_child(hud, S());                              // 4
  NodeId top_text = t.add_child(top, S());                            // 5
  NodeId defense_image = t.add_child(defense, S());                   // 6
  // Hiding this node must also drop its child, node 8, so the expected list holds 9 of the 11
  // nodes.
  NodeId hidden = t.add_child(bottom, S().hidden());                  // 7
  t.add_child(hidden, S());                                           // 8
  NodeId bottom_text = t.add_child(bottom, S());                      // 9
  NodeId warning_image = t.add_child(warning, S());                   // 10

  const std::vector<Rect> rects = compute_layout(t, {800, 600});
  const std::vector<DrawItem> list = build_draw_list(t, rects);
  EXPECT_EQ(order_of(list), (std::vector<NodeId>{defense, defense_image, warning, warning_image, hud, top, top_text,
                                                 bottom, bottom_text}));
  for (const DrawItem& d : list) EXPECT_EQ(d.rect, rects[d.node]);

  // Starts with three stale items to show that the overload with an output vector replaces old
  // contents instead of appending.
  std::vector<DrawItem> reused(3);
  build_draw_list(t, rects, reused);
  EXPECT_EQ(reused, list);
  // Three rects cannot cover eleven nodes, so the call has to throw rather than index past the
  // end.
  EXPECT_THROW(build_draw_list(t, std::vector<Rect>(3)), std::invalid_argument);
}

TEST(UiDrawOrder, RenderScaleIsAboutTheCentreAndCarriesToChildren) {
  // The centre (200, 125) stays put: 200 x 1.2 = 240 wide puts x at 200 - 120 = 80.
  EXPECT_EQ(scale_about_centre({100, 100, 200, 50}, {1.2f, 1.2f}), (Rect{80, 95, 240, 60}));
  // A negative factor must not give a negative width.
  EXPECT_EQ(scale_about_centre({0, 0, 10, 10}, {-1.0f, 1.0f}), (Rect{0, 0, 10, 10}));

  LayoutTree t;
  NodeId root = t.add_root(S().size(Percent(100), Percent(100)).centred());
  NodeId prompt = t.add_child(root, S().size(Px(200), Px(100)));
  NodeId corner = t.add_child(prompt, S().size(Px(20), Px(10)));
  t.set_render_scale(prompt, {1.5f, 0.5f});
  const std::vector<Rect> rects = compute_layout(t, {800, 600});
  // The layout itself ignores the scale.
  EXPECT_EQ(rects[prompt], (Rect{300, 250, 200, 100}));
  const std::vector<DrawItem> list = build_draw_list(t, rects);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].rect, (Rect{250, 275, 300, 50}));
  // The child at the prompt's top-left corner moves and scales with it.
  EXPECT_EQ(rects[corner], (Rect{300, 250, 20, 10}));
  // The corner lies (-100, -50) from the prompt's centre (400, 300); scaled, that is (-150, -25),
  // hence (250, 275).
  EXPECT_EQ(list[2].rect, (Rect{250, 275, 30, 5}));
}

}  // namespace
}  // namespace engine::ui

namespace engine::ui {
namespace {

TEST(UiDrawOrder, RunawayNestingStopsAtTheDepthLimit) {
  LayoutTree t;
  NodeId parent = t.add_root(Style{});
  // The loop makes a chain of 5001 nodes, one per level, so the list size equals the number of
  // levels visited.
  for (int i = 0; i < 5000; ++i) parent = t.add_child(parent, Style{});
  EXPECT_EQ(build_draw_list(t, std::vector<Rect>(t.size())).size(), kMaxDepth);
}

}  // namespace
}  // namespace engine::ui
