// The main menu drawn offscreen through the renderer: the pixels show the logo
// and the four buttons where the layout put them, and the selected button's
// highlighted frame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app/app.hpp"
#include "engine/input/action_state.hpp"
#include "engine/render/components.hpp"
#include "engine/render/plugin.hpp"
#include "engine/render/readback.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/render_glue.hpp"
#include "src/ui/main_menu/main_menu.hpp"
#include "tests/src/ui/ui_fixture.hpp"
#include "tests/support/gl_context.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::ui {
namespace {

// Runs the menu plugin together with the render plugins for two updates and reads the framebuffer
// after each one. The fixture's images are plain colours, so a single pixel tells which atlas
// frame was drawn: red for the logo, green for a plain button, blue for the selected one. Node
// rectangles from the first update give the probe points for both shots. Window, render context,
// layout viewport and readback all have to use this one size, or layout positions would not be
// pixel positions.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The font from the source tree is taken when the variable is set and the file exists, otherwise a
// system font. Either will do, since the test looks for dark label pixels and not for particular
// letter shapes.
std::filesystem::path font_path() {
  if (const char* source = std::getenv("ZEPHYRION_SOURCE_DIR")) {
    const std::filesystem::path pack = std::filesystem::path(source) / "assets/fonts/Lunchds.ttf";
    if (std::filesystem::exists(pack)) return pack;
  }
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

using Rgba = std::array<std::uint8_t, 4>;

::testing::AssertionResult near(Rgba got, Rgba want) {
  // Compares red, green and blue only and leaves alpha out. A channel may differ by up to 8.
  for (int c = 0; c < 3; ++c) {
    if (std::abs(int{got[c]} - int{want[c]}) > 8) {
      // A uint8_t would be streamed as a character, so the values are widened to print as numbers.
      return ::testing::AssertionFailure() << "got (" << int{got[0]} << ", " << int{got[1]} << ", " << int{got[2]}
                                           << ") want (" << int{want[0]} << ", " << int{want[1]} << ", "
                                           << int{want[2]} << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(MainMenuRender, PixelsShowTheLogoAndTheFourButtonsWhereTheLayoutPutsThem) {
  const std::string size_error = zephyrion::testing::ensure_gl_window_size(kWidth, kHeight);
  // An empty string means the window has the wanted size; otherwise the text says why not, and the
  // test ends before any rendering starts.
  ASSERT_TRUE(size_error.empty()) << size_error;
  using zephyrion_interface::states::AppStates;
  {
    engine::app::App app;
    engine::ecs::World& world = app.world();
    app.add_plugins(engine::render::RenderPlugin{});
    // The context is there to be changed only once RenderPlugin has been added, so this line has
    // to follow it.
    world.resource_mut<engine::render::RenderContext>().size = {kWidth, kHeight};
    app.add_plugins(engine::ui::UiRenderPlugin{});
    world.insert_resource(engine::ui::UiViewport{{kWidth, kHeight}});
    app.init_state(AppStates::MainMenu);
    // The menu sends sound, music and action events. No audio plugin is added here, so the test
    // registers them itself.
    app.add_event<zephyrion_interface::audio::PlaySoundEffectEvent>();
    app.add_event<zephyrion_interface::audio::ChangeBackgroundMusicEvent>();
    app.add_event<ButtonActionComponent>();
    assets::UiAssets ui_assets = test::make_ui_assets(world);  // logo red, buttons green (selected: blue)
    ui_assets.font_lunchds = world.resource_mut<engine::assets::Assets<engine::render::FontAsset>>().add(
        engine::render::FontAsset{std::make_shared<engine::render::Font>(engine::render::Font::from_file(font_path()))});
    // The menu builds its tree from these assets on the first update, so they must be complete,
    // font included, by then.
    app.insert_resource(ui_assets);
    app.add_plugins(MainMenuUIPlugin{});
    const auto explorer = world.spawn(engine::input::ActionState<zephyrion_interface::input::MenuAction>{},
                                      zephyrion_interface::input::MainMenuExplorer{});

    app.update();
    engine::render::ImageData shot = engine::render::read_framebuffer_rgba8({kWidth, kHeight});

    engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<MainMenuLogo>> logo_q(world, 0, 1);
    auto logo = logo_q.single();
    // single() fails for no logo as well as for several, and the value may be read only after this
    // check.
    ASSERT_TRUE(logo) << logo.message();
    const engine::ui::Rect logo_rect = world.get<engine::ui::Node>(*logo.value).rect;
    const auto centre = logo_rect.centre();
    EXPECT_FLOAT_EQ(centre.x, kWidth / 2.0f) << "centred";
    EXPECT_LT(centre.y, kHeight / 2.0f) << "in the upper half";
    EXPECT_GE(logo_rect.width, 300.0f);
    EXPECT_TRUE(near(shot.pixel(static_cast<int>(centre.x), static_cast<int>(centre.y)), {255, 0, 0, 255}))
        << "the logo's frame 0";

    // The query's order need not be the menu's, so each rectangle is filed under its menu index. A
    // button that is missing leaves a zero rectangle, which fails the width check below.
    std::vector<engine::ui::Rect> buttons(4);
    engine::ecs::Query<const ButtonActionComponent&, const engine::ui::Node&> button_q(world, 0, 1);
    for (auto [action, node] : button_q) buttons.at(static_cast<std::size_t>(*main_menu_index(action))) = node.rect;
    for (std::size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      const engine::ui::Rect& r = buttons[i];
      EXPECT_FLOAT_EQ(r.width, 200.0f) << "25 % of 640 is below the 200 px minimum";
      // The button keeps the 80 : 17 shape of its image: 200 px wide gives 42.5 px high.
      EXPECT_NEAR(r.height, 200.0f * 17.0f / 80.0f, 0.01f);
      EXPECT_GE(r.y, kHeight / 2.0f);
      if (i > 0) {
        EXPECT_GT(r.y, buttons[i - 1].y + buttons[i - 1].height) << "below the one before";
      }
      EXPECT_TRUE(near(shot.pixel(static_cast<int>(r.x + 4), static_cast<int>(r.y + 3)), {0, 255, 0, 255}))
          << "the plain button frame in its top-left corner, above the label";
    }
    EXPECT_TRUE(near(shot.pixel(5, 5), {0, 0, 0, 255})) << "nothing drawn in the corner";
    const auto& start = buttons[0];
    bool label_ink = false;
    for (int x = static_cast<int>(start.x); x < static_cast<int>(start.x + start.width); ++x) {
      for (int y = static_cast<int>(start.y); y < static_cast<int>(start.y + start.height); ++y) {
        const Rgba p = shot.pixel(x, y);
        // The frame's green is 255, so a pixel below 100 must belong to the label. One such pixel
        // is enough.
        if (p[1] < 100) label_ink = true;  // the black label over the green frame
      }
    }
    EXPECT_TRUE(label_ink) << "the label is drawn on the button";

    engine::input::ActionState<zephyrion_interface::input::MenuAction> down;
    // Nothing is selected yet, so the first direction key selects the top button and does not move
    // on to the second.
    down.press(zephyrion_interface::input::MenuAction::NavigateDownKeyboard);
    world.insert(explorer, down);
    app.update();
    shot = engine::render::read_framebuffer_rgba8({kWidth, kHeight});
    EXPECT_TRUE(near(shot.pixel(static_cast<int>(buttons[0].x + 4), static_cast<int>(buttons[0].y + 3)), {0, 0, 255, 255}))
        << "Start Game shows its selected frame";
    // The second button must stay plain, which shows that the key moved one highlight and did not
    // switch the frame of all buttons.
    EXPECT_TRUE(near(shot.pixel(static_cast<int>(buttons[1].x + 4), static_cast<int>(buttons[1].y + 3)), {0, 255, 0, 255}));
    world.remove_resource<engine::render::RenderContext>();  // GPU objects go while the context is current
  }
}

}  // namespace
}  // namespace zephyrion::ui
