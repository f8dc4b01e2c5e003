// The UI's glue to input, assets and the renderer: pointer marks, node sizes
// from pictures and fonts, and the conversion of laid-out nodes into the
// renderer's UI draw items.

#include "engine/ui/render_glue.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <variant>

#include "engine/assets/assets.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/ecs/world.hpp"
#include "engine/render/font.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/systems.hpp"

namespace engine::ui {
namespace {

using ecs::Entity;
using ecs::World;

// Tests that call Fixture::font() read this file at run time, so they depend on the machine having
// it here. Expected text widths and heights are computed from the loaded face, not written as
// numbers.
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A world holding what the content and layout systems read: three asset stores, a viewport and a
// text measure. The references are bound to resources inside `world`, so `world` has to stay the
// first member; one declared above it would be initialised from a world not yet constructed.
struct Fixture {
  World world;
  assets::Assets<engine::render::Image>& images = world.init_resource<assets::Assets<engine::render::Image>>();
  assets::Assets<render::AtlasLayout>& layouts = world.init_resource<assets::Assets<render::AtlasLayout>>();
  assets::Assets<engine::render::FontAsset>& fonts = world.init_resource<assets::Assets<engine::render::FontAsset>>();

  Fixture() {
    // Roots sized in percent resolve against this, so Percent(100) by Percent(100) gives 800 by
    // 600.
    world.insert_resource(UiViewport{{800, 600}});
    world.insert_resource(font_text_measure());
  }
  // Every picture is plain white; the tests tell pictures apart by handle and size, never by
  // pixels.
  assets::Handle<engine::render::Image> image(int w, int h) {
    return images.add(engine::render::Image{render::ImageData::filled(w, h, {255, 255, 255, 255}), std::nullopt});
  }
  assets::Handle<engine::render::FontAsset> font() {
    return fonts.add(engine::render::FontAsset{std::make_shared<render::Font>(render::Font::from_file(kFontPath))});
  }
  // Copies the style, so a caller can reuse it. A null parent leaves the node a root, and children
  // are laid out in the order they were added.
  Entity node(const Style& style, Entity parent = Entity::null()) {
    Entity e = world.spawn(Style(style));
    if (!parent.is_null()) ecs::set_parent(world, e, parent);
    return e;
  }
  // Content has to run first: it turns ImageNode and TextNode into the UiContent that layout sizes
  // nodes from. In the other order, a single frame would lay the nodes out without their content.
  void frame() {
    ui_content_system(world);
    ui_layout_system(world);
  }
};

// Sets the two sizes and leaves the other fields at their defaults. Passing Auto for an axis
// leaves it to the content, as the wrapped and centred text nodes below do for their height.
Style sized(Val w, Val h) {
  Style s;
  s.width = w;
  s.height = h;
  return s;
}

TEST(UiPointerInput, TakesTheLeftButtonMarksAndThePosition) {
  input::InputDevices devices;
  // Pressed first and alone, so a version that counted any button would already report `down`
  // here.
  devices.mouse.press(input::MouseButtonType::Right);
  PointerInput p = pointer_input(devices, Vec2{3, 4});
  EXPECT_EQ(p.position, (Vec2{3, 4}));
  EXPECT_FALSE(p.down || p.just_pressed || p.just_released) << "only the left button counts";

  // Button marks must come through even when the pointer has no position.
  devices.mouse.press(input::MouseButtonType::Left);
  p = pointer_input(devices, std::nullopt);
  EXPECT_FALSE(p.position.has_value());
  EXPECT_TRUE(p.down && p.just_pressed);
  // Starting a new frame drops the press mark of the last one, so the release is seen on its own.
  devices.begin_frame();
  devices.mouse.release(input::MouseButtonType::Left);
  p = pointer_input(devices, Vec2{0, 0});
  EXPECT_TRUE(!p.down && !p.just_pressed && p.just_released);
}

TEST(UiContent, ImagesSizeTheirNodesFromTheFrameOrThePictureOnceLoaded) {
  Fixture f;
  const auto sheet = f.image(64, 32);
  // Sixteen frames of 16 by 8 cover the 64 by 32 sheet exactly (4 * 16 and 4 * 8), so valid
  // indices run from 0 to 15.
  const auto grid = f.layouts.add(render::AtlasLayout::from_grid({16, 8}, 4, 4));
  const Entity root = f.node(sized(Percent(100), Percent(100)));
  const Entity framed = f.node(Style{}, root);
  f.world.insert(framed, ImageNode{sheet});
  f.world.insert(framed, engine::render::TextureAtlas{grid, 5});
  const Entity whole = f.node(Style{}, root);
  f.world.insert(whole, ImageNode{sheet});
  const Entity missing = f.node(Style{}, root);
  f.world.insert(missing, ImageNode{assets::Handle<engine::render::Image>{}});
  const Entity past_end = f.node(Style{}, root);
  f.world.insert(past_end, ImageNode{sheet});
  // Index 16 is the first one past the end of the grid.
  f.world.insert(past_end, engine::render::TextureAtlas{grid, 16});
  // Start lets each child keep its own height, which the expected heights of 8 and 32 rely on.
  f.world.get_mut<Style>(root).align_items = AlignItems::Start;
  f.frame();

  // The children stand side by side: the framed one takes x 0 to 16 at the size of one frame, so
  // the whole picture starts at x = 16 with its full 64 by 32.
  EXPECT_EQ(f.world.get<Node>(framed).rect, (Rect{0, 0, 16, 8}));
  EXPECT_EQ(f.world.get<Node>(whole).rect, (Rect{16, 0, 64, 32}));
  EXPECT_EQ(f.world.get<Node>(missing).rect.width, 0.0f) << "not loaded: empty";
  EXPECT_EQ(f.world.get<Node>(past_end).rect.width, 0.0f) << "no such frame: empty";
  // The test inserted only an ImageNode; the content system added this component.
  EXPECT_EQ(f.world.get<UiContent>(whole).kind, ContentKind::Image);
}

TEST(UiContent, TextMeasuresWithTheFontsRealMetricsAndWrapsInANarrowNode) {
  Fixture f;
  const auto font = f.font();
  const render::Font& face = *f.fonts.get(font)->font;
  const Entity root = f.node(sized(Percent(100), Percent(100)));
  f.world.get_mut<Style>(root).align_items = AlignItems::Start;
  const Entity label = f.node(Style{}, root);
  f.world.insert(label, TextNode{"Start Game", font, 30.0f});
  // 60 px is too narrow for the whole text at size 30, so it breaks at its one space. The height
  // is Auto, which makes the two lines show up as twice the line height.
  const Entity narrow = f.node(sized(Px(60), Auto), root);
  f.world.insert(narrow, TextNode{"Start Game", font, 30.0f});
  const Entity unloaded = f.node(Style{}, root);
  f.world.insert(unloaded, TextNode{"Start Game", assets::Handle<engine::render::FontAsset>{}, 30.0f});
  f.frame();

  const render::TextLayout one_line = face.layout("Start Game", 30.0f);
  const Rect r = f.world.get<Node>(label).rect;
  EXPECT_FLOAT_EQ(r.width, one_line.size.x);
  EXPECT_FLOAT_EQ(r.height, one_line.size.y);
  EXPECT_FLOAT_EQ(f.world.get<Node>(narrow).rect.height, 2 * face.metrics(30.0f).line_height)
      << "broken at the space";
  // Without a font there is nothing to measure with, so the text takes no width.
  EXPECT_EQ(f.world.get<Node>(unloaded).rect.width, 0.0f);
}

TEST(UiDraws, NodesBecomeQuadsAndTextsInDrawOrder) {
  Fixture f;
  const auto sheet = f.image(64, 32);
  const auto plain = f.image(10, 10);
  const auto not_uploaded = f.image(10, 10);
  const auto grid = f.layouts.add(render::AtlasLayout::from_grid({16, 8}, 4, 4));
  const auto font = f.font();

  Style root_style = sized(Percent(100), Percent(100));
  // The children stack downwards from y = 0: the invisible node takes 0 to 10, the button 10 to
  // 60, and the label starts at 60.
  root_style.flex_direction = FlexDirection::Column;
  root_style.align_items = AlignItems::Start;
  const Entity root = f.node(root_style);
  f.world.insert(root, BackgroundColor{render::Color::linear(0.5f, 0.5f, 0.5f, 0.1f)});
  // Gives no draw but still takes its 10 px in the layout, which is why the button's quad starts
  // at y = 10.
  const Entity invisible = f.node(sized(Px(10), Px(10)), root);
  f.world.insert(invisible, BackgroundColor{render::kTransparent});
  const Entity button = f.node(sized(Px(200), Px(50)), root);
  // The explicit 200 by 50 wins over the 16 by 8 frame; the frame only decides which part of the
  // sheet is sampled, and the colour is passed on as a tint.
  f.world.insert(button, ImageNode{sheet, render::Color::linear(1, 0, 0, 1)});
  f.world.insert(button, engine::render::TextureAtlas{grid, 5});
  // The fixed width leaves free space beside the short text, so centring moves it by (200 - width)
  // / 2.
  Style centred = sized(Px(200), Auto);
  const Entity label = f.node(centred, root);
  f.world.insert(label, TextNode{"Go", font, 20.0f, render::kBlack, TextJustify::Centre});
  const Entity pulsing = f.node(sized(Px(100), Px(40)), root);
  f.world.insert(pulsing, ImageNode{plain});
  // Applies to drawing only: the Node stays 100 by 40 while the quad becomes 150 by 60.
  f.world.insert(pulsing, UiRenderScale{{1.5f, 1.5f}});
  const Entity skipped = f.node(sized(Px(10), Px(10)), root);
  f.world.insert(skipped, ImageNode{not_uploaded});
  f.frame();

  int textures[2] = {};
  const std::map<assets::AssetId, const render::Texture*> uploaded = {
      {sheet.id(), reinterpret_cast<const render::Texture*>(&textures[0])},
      {plain.id(), reinterpret_cast<const render::Texture*>(&textures[1])}};
  const UiTextureLookup lookup = [&](const assets::Handle<engine::render::Image>& h) -> const render::Texture* {
    const auto it = uploaded.find(h.id());
    // A null result means the picture is not ready, and its node is then left out of the draws.
    return it == uploaded.end() ? nullptr : it->second;
  };
  std::vector<render::UiDraw> draws;
  build_ui_draws(f.world, f.world.resource<UiDrawList>(), lookup, draws);
  // An assertion rather than an expectation, because the checks below index up to draws[3].
  ASSERT_EQ(draws.size(), 4u) << "background, image, text, scaled image; transparent and unready skipped";

  // std::get throws if the draw holds the other kind, so each of these also checks quad against
  // text.
  const auto& veil = std::get<render::UiQuad>(draws[0]);
  EXPECT_EQ(veil.texture, nullptr);
  EXPECT_EQ(veil.rect.size, glm::vec2(800, 600));
  EXPECT_FLOAT_EQ(veil.color.a, 0.1f);

  const auto& image = std::get<render::UiQuad>(draws[1]);
  EXPECT_EQ(image.texture, uploaded.at(sheet.id()));
  ASSERT_TRUE(image.source.has_value());
  EXPECT_EQ(*image.source, f.layouts.get(grid)->frames[5]);
  EXPECT_EQ(image.color, render::Color::linear(1, 0, 0, 1));
  EXPECT_EQ(image.rect.min, glm::vec2(0, 10));
  EXPECT_EQ(image.rect.size, glm::vec2(200, 50));

  const auto& text = std::get<render::UiText>(draws[2]);
  const render::Font& face = *f.fonts.get(font)->font;
  const float width = face.layout("Go", 20.0f).size.x;
  EXPECT_EQ(text.text, "Go");
  EXPECT_EQ(text.font, &face);
  EXPECT_FLOAT_EQ(text.size, 20.0f);
  EXPECT_NEAR(text.position.x, (200 - width) / 2, 0.01f) << "centred in its node";
  EXPECT_FLOAT_EQ(text.position.y, 60.0f);

  const auto& scaled = std::get<render::UiQuad>(draws[3]);
  const Rect laid = f.world.get<Node>(pulsing).rect;
  EXPECT_EQ(scaled.source, std::nullopt);
  EXPECT_FLOAT_EQ(scaled.rect.size.x, 150.0f);
  EXPECT_FLOAT_EQ(scaled.rect.size.y, 60.0f);
  // The node is laid out at x = 0 with its centre at 50, so the 150 px wide quad reaches from -25
  // to 125.
  EXPECT_FLOAT_EQ(scaled.rect.min.x + scaled.rect.size.x / 2, laid.x + laid.width / 2) << "scaled about its centre";
}

TEST(UiDraws, ScaledTextGrowsWithItsNodeAndDespawnedOrFontlessNodesDrawNothing) {
  Fixture f;
  const auto font = f.font();
  const Entity root = f.node(sized(Px(300), Px(100)));
  f.world.insert(root, TextNode{"Ready", font, 30.0f});
  f.world.insert(root, UiRenderScale{{2.0f, 2.0f}});
  const Entity fontless = f.node(sized(Px(300), Px(100)));
  f.world.insert(fontless, TextNode{"Ready", assets::Handle<engine::render::FontAsset>{}, 30.0f});
  f.frame();
  // A copy, so the stale entry added next does not touch the world's own list.
  UiDrawList nodes = f.world.resource<UiDrawList>();
  nodes.entries.push_back({f.world.spawn_empty(), Rect{}});
  // The entry now names an entity that no longer exists; building the draws has to skip it instead
  // of looking up its components.
  f.world.despawn(nodes.entries.back().entity);

  std::vector<render::UiDraw> draws;
  // No node here has an image, so no texture lookup is supplied.
  build_ui_draws(f.world, nodes, nullptr, draws);
  ASSERT_EQ(draws.size(), 1u);
  // The font size itself is scaled: 30 * 2 = 60.
  EXPECT_FLOAT_EQ(std::get<render::UiText>(draws[0]).size, 60.0f);
}

}  // namespace
}  // namespace engine::ui
