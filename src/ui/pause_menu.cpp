/*
 * Spawns the pause overlay as a root node with one prompt image below it. The arcade resource
 * picks which picture is requested, and the markers on the root let the overlay be found again as
 * a whole.
 */
#include "src/ui/pause_menu.hpp"

#include "engine/render/color.hpp"
#include "engine/ui/components.hpp"
#include "engine/ui/style.hpp"
#include "engine/ui/visuals.hpp"
#include "src/ui/button.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::ui {

using engine::ui::Percent;
using engine::ui::Px;

void setup_pause_system(engine::ecs::Commands commands, engine::ecs::ResMut<engine::assets::AssetServer> asset_server,
                        engine::ecs::Res<zephyrion_interface::game::PlayingOnArcadeResource> arcade) {
  engine::ui::Style root;
  root.width = Percent(100);
  root.height = Percent(100);
  // Absolute positioning takes the veil out of the normal flow, so it lies over other nodes
  // without pushing them aside.
  root.position_type = engine::ui::PositionType::Absolute;
  auto image = asset_server->load<engine::render::Image>(arcade->value ? kRestartPromptArcade
                                                                        : kRestartPromptKeyboard);
  engine::ui::Style prompt;
  prompt.width = Px(400);
  prompt.height = Px(100);
  // Automatic margins share the free space equally on opposite sides: a 1280 x 720 window leaves
  // 440 px left and right and 310 px above and below.
  prompt.margin = engine::ui::Edges::all(engine::ui::Auto);
  commands
      .spawn(root, engine::ui::BackgroundColor{engine::render::Color::srgb(0.5f, 0.5f, 0.5f, 0.1f)},
             zephyrion_interface::states::PauseCleanup{}, PauseUI{})
      .with_children([&](engine::ecs::ChildBuilder& r) {
        r.spawn(prompt, engine::ui::ImageNode{image, engine::render::kWhite}, engine::ui::UiRenderScale{},
                BouncingPromptComponent{engine::time::Timer::from_seconds(2.0, engine::time::TimerMode::Repeating),
                                        true});
      });
}

}  // namespace zephyrion::ui
