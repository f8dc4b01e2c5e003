/*
 * Builds the main menu's node tree and registers the systems that drive it. Entering the menu
 * state first sends a music change, then spawns nested nodes from styles prepared up front. The
 * root carries the cleanup marker, so the logo and the buttons all hang from one marked entity.
 */
#include "src/ui/main_menu/main_menu.hpp"

#include <chrono>

#include "engine/render/sprite.hpp"
#include "engine/ui/style.hpp"
#include "engine/ui/visuals.hpp"
#include "src/ui/button.hpp"
#include "zephyrion_interface/src/animation.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::ui {

using engine::ui::Percent;
using engine::ui::Px;
using engine::ui::Style;
using zephyrion_interface::states::AppStates;

void setup_main_menu_system(engine::ecs::Commands commands,
                            engine::ecs::EventWriter<zephyrion_interface::audio::ChangeBackgroundMusicEvent> music,
                            engine::ecs::Res<assets::UiAssets> ui_assets) {
  using namespace std::chrono_literals;
  music.send(zephyrion_interface::audio::ChangeBackgroundMusicEvent{
      .loop_from = 0.0,
      .bg_music_type = zephyrion_interface::audio::BGMusicType::Main,
      .fade_in = std::chrono::nanoseconds(2s),
      .fade_out = std::chrono::nanoseconds(2s),
  });

  const assets::UiAssets& a = *ui_assets;
  Style root;
  root.width = Percent(100);
  root.height = Percent(100);
  // Copied before the flex fields are set, so the column takes over the root's 100 % by 100 % size
  // while the root keeps its default flow.
  Style column = root;
  column.flex_direction = engine::ui::FlexDirection::Column;
  column.justify_content = engine::ui::JustifyContent::Start;
  // Shared by both children of the column: two heights of 50 % fill it exactly.
  Style half;
  half.width = Percent(100);
  half.height = Percent(50);
  half.flex_direction = engine::ui::FlexDirection::Column;
  half.align_items = engine::ui::AlignItems::Center;
  half.justify_content = engine::ui::JustifyContent::Center;
  // The pixel limits win over the percentage: a parent 2000 px wide gives 1400, cut to 900, and
  // one 300 px wide gives 210, raised to 300. At 900 px the ratio makes the height 506.25 px.
  Style logo;
  logo.width = Percent(70);
  logo.min_width = Px(300);
  logo.max_width = Px(900);
  logo.aspect_ratio = 16.0f / 9.0f;
  logo.align_items = engine::ui::AlignItems::Center;
  logo.justify_content = engine::ui::JustifyContent::Center;

  commands.spawn(root, zephyrion_interface::states::MainMenuCleanup{})
      .with_children([&](engine::ecs::ChildBuilder& r) {
        // The nested callbacks capture the local styles and the asset reference by reference, so
        // they must run before this function returns.
        r.spawn(column).with_children([&](engine::ecs::ChildBuilder& c) {
          c.spawn(half).with_children([&](engine::ecs::ChildBuilder& top) {
            top.spawn(logo, engine::ui::ImageNode{a.zephyrion_logo_image, engine::render::kWhite},
                      engine::render::TextureAtlas{a.zephyrion_logo_layout, 0},
                      zephyrion_interface::animation::AnimationComponent::make(
                          0.1f, zephyrion_interface::animation::AnimationDirection::forward()),
                      MainMenuLogo{});
          });
          c.spawn(half).with_children([&](engine::ecs::ChildBuilder& bottom) {
            // The lower half is a flex column, so the array's order is the order of the buttons
            // from top to bottom.
            for (ButtonAction action : MAIN_MENU_BUTTON_ORDER) spawn_button(bottom, a, a.font_lunchds, action);
          });
        });
      });
}

void MainMenuUIPlugin::build(engine::app::App& app) const {
  app.add_systems(engine::ecs::OnEnter(AppStates::MainMenu),
                  engine::ecs::system(setup_main_menu_system, "setup_main_menu_system"));
  app.add_systems(engine::app::Update,
                  engine::ecs::system(main_menu_button_selection_and_click_system,
                                      "main_menu_button_selection_and_click_system")
                      .run_if(engine::ecs::in_state(AppStates::MainMenu)));
}

}  // namespace zephyrion::ui
