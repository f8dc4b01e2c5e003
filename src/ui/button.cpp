/*
 * Maps a ButtonAction to the parts of a menu button and turns button events into app-state
 * requests. The lookup functions answer one question per action (node style, image style, sheet,
 * label, icons), and spawn_button asks them all before it builds the node tree. An action they
 * don't know gets their fallbacks: a default style, the zephyrion menu sheet, no label and no
 * icons. The two systems don't depend on the spawning code: one reads the action events, the other
 * derives a node's scale from its prompt's own timer.
 */
#include "src/ui/button.hpp"

#include <spdlog/spdlog.h>

#include "engine/render/color.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/interaction.hpp"
#include "engine/ui/visuals.hpp"

namespace zephyrion::ui {

using engine::ui::Auto;
using engine::ui::Percent;
using engine::ui::Px;
using engine::ui::Style;

namespace {

bool is_arrow(ButtonAction a) { return a == ButtonAction::CharacterSelectRight || a == ButtonAction::CharacterSelectLeft; }

// The braces fill SheetHandles in its declared order, layout before image, so reordering that
// struct's fields means changing this line too.
SheetHandles sheet(const assets::UiAssets::Layout& layout, const assets::UiAssets::Image& image) {
  return {layout, image};
}

}  // namespace

Style button_style(ButtonAction action) {
  Style s;
  switch (action) {
    case ButtonAction::CharacterSelectReady:
      s.width = Percent(85);
      s.min_width = Px(300);
      s.max_width = Px(500);
      // The first two edges are the sides and the third is the top. Automatic side margins share
      // the spare width, which centres the button in its parent.
      s.margin = {Auto, Auto, Percent(1), Percent(1)};
      break;
    case ButtonAction::CharacterSelectJoin:
      s.width = Percent(100);
      s.min_width = Px(200);
      s.max_width = Px(500);
      // No height is set, so it follows from the width: 320 px wide gives 320 * 77 / 160 = 154 px
      // high.
      s.aspect_ratio = 160.0f / 77.0f;
      s.margin = {Auto, Auto, Percent(1), Percent(1)};
      break;
    case ButtonAction::CharacterSelectRight:
    case ButtonAction::CharacterSelectLeft:
      // Arrows are sized by height alone; the width stays at the Style default and no ratio is
      // forced.
      s.height = Percent(10);
      s.margin = engine::ui::Edges::all(Px(0));
      break;
    case ButtonAction::EnterCharacterSelection:
    case ButtonAction::EnterOptions:
    case ButtonAction::EnterCompendium:
    case ButtonAction::QuitGame:
      s.width = Percent(25);
      s.min_width = Px(200);
      s.max_width = Px(500);
      // The height again follows from the width: 400 px wide gives 400 * 17 / 80 = 85 px high.
      s.aspect_ratio = 80.0f / 17.0f;
      s.margin = {Auto, Auto, Percent(1), Percent(1)};
      break;
  }
  return s;
}

Style image_style(ButtonAction action) {
  Style s;
  s.padding = {Px(0), Px(0), Percent(5), Px(0)};
  s.margin = engine::ui::Edges::all(Px(0));
  // The arrow's button node sets no width of its own, so a percentage width here would have no
  // definite size to refer to.
  if (is_arrow(action)) return s;  // automatic size, row, default alignment
  s.width = Percent(100);
  s.height = Percent(100);
  // Ready sets its label and device icon side by side; the others stack the label above whatever
  // follows.
  s.flex_direction =
      action == ButtonAction::CharacterSelectReady ? engine::ui::FlexDirection::Row : engine::ui::FlexDirection::Column;
  s.align_items = engine::ui::AlignItems::Center;
  s.justify_content = engine::ui::JustifyContent::Center;
  return s;
}

SheetHandles button_sheet(const assets::UiAssets& a, ButtonAction action) {
  switch (action) {
    case ButtonAction::CharacterSelectJoin: return sheet(a.large_menu_button_layout, a.large_menu_button_image);
    case ButtonAction::CharacterSelectRight: return sheet(a.arrow_right_layout, a.arrow_right_image);
    case ButtonAction::CharacterSelectLeft: return sheet(a.arrow_left_layout, a.arrow_left_image);
    // Ready shares this sheet with the four main-menu actions; they differ by label and size.
    default: return sheet(a.zephyrion_menu_button_layout, a.zephyrion_menu_button_image);
  }
}

// The views point at string literals, so they stay valid after the call. An empty view makes
// spawn_button leave out the text node.
std::string_view button_label(ButtonAction action) {
  switch (action) {
    case ButtonAction::CharacterSelectReady: return "Ready";
    case ButtonAction::CharacterSelectJoin: return "Join";
    case ButtonAction::EnterCharacterSelection: return "Start Game";
    case ButtonAction::EnterOptions: return "Options";
    case ButtonAction::EnterCompendium: return "Compendium";
    case ButtonAction::QuitGame: return "Exit Game";
    case ButtonAction::CharacterSelectRight:
    case ButtonAction::CharacterSelectLeft: return {};
  }
  return {};
}

std::vector<SheetHandles> button_icons(const assets::UiAssets& a, ButtonAction action,
                                       std::optional<ButtonPromptDevice> input) {
  const SheetHandles pad = sheet(a.gamepad_button_a_layout, a.gamepad_button_a_image);
  const SheetHandles key = sheet(a.keyboard_key_return_layout, a.keyboard_key_return_image);
  // The order here is the order on screen, because spawn_button adds the icons one after another.
  if (action == ButtonAction::CharacterSelectJoin) return {pad, key};
  // Without a known device, Ready falls through to the empty list and gets no icon row.
  if (action == ButtonAction::CharacterSelectReady && input) {
    return {*input == ButtonPromptDevice::Keyboard ? key : pad};
  }
  return {};
}

void spawn_button(engine::ecs::ChildBuilder& parent, const assets::UiAssets& ui_assets,
                  engine::assets::Handle<engine::render::FontAsset> font, ButtonActionComponent action,
                  std::optional<ButtonPromptDevice> input) {
  using engine::render::Color;
  // Only the kind selects the look; the whole component, player slot included, goes onto the node.
  const ButtonAction kind = action.kind;
  engine::ecs::EntityCommands button =
      parent.spawn(button_style(kind), engine::ui::Button{}, engine::ui::Interaction::None,
                   engine::ui::BackgroundColor{engine::render::kTransparent}, action);
  const SheetHandles look = button_sheet(ui_assets, kind);
  const std::string_view label = button_label(kind);
  const std::vector<SheetHandles> icons = button_icons(ui_assets, kind, input);

  // The nested closures capture look, label and icons by reference, so they must run before this
  // function returns.
  button.with_children([&](engine::ecs::ChildBuilder& b) {
    engine::ecs::EntityCommands image =
        b.spawn(image_style(kind), engine::ui::ImageNode{look.image, engine::render::kWhite},
                engine::render::TextureAtlas{look.layout, 0});
    image.with_children([&](engine::ecs::ChildBuilder& inner) {
      if (!label.empty()) {
        inner.spawn(Style{}, engine::ui::TextNode{std::string(label), font, 30.0f, Color::linear(0, 0, 0, 1),
                                                  engine::ui::TextJustify::Centre});
      }
      // This leaves the inner closure only. It keeps an empty row from taking up 35 % of the
      // image's height.
      if (icons.empty()) return;
      Style row;
      row.height = Percent(35);
      row.margin = {Px(0), Px(0), engine::ui::Vh(1), Px(0)};
      row.justify_content = engine::ui::JustifyContent::Center;
      inner.spawn(row).with_children([&](engine::ecs::ChildBuilder& icon_row) {
        for (const SheetHandles& icon : icons) {
          Style s;
          s.margin = {engine::ui::Vw(0.5f), engine::ui::Vw(0.5f), Px(0), Px(0)};
          icon_row.spawn(s, engine::ui::ImageNode{icon.image, engine::render::kWhite},
                         engine::render::TextureAtlas{icon.layout, 0});
        }
      });
    });
  });
}

void button_action_change_state_system(
    engine::ecs::EventReader<ButtonActionComponent> actions,
    engine::ecs::ResMut<engine::ecs::NextState<zephyrion_interface::states::AppStates>> next_state,
    engine::ecs::EventWriter<engine::app::AppExit> exit) {
  actions.for_each([&](const ButtonActionComponent& action) {
    switch (action.kind) {
      case ButtonAction::EnterCharacterSelection:
        next_state->set(zephyrion_interface::states::AppStates::CharacterSelection);
        break;
      case ButtonAction::EnterOptions: spdlog::info("Enter options menu."); break;
      case ButtonAction::EnterCompendium: spdlog::info("Enter compendium."); break;
      case ButtonAction::QuitGame: exit.send(engine::app::AppExit{0}); break;
      // Ready and the arrows are handled by player_ready_system and carousel_ui_system, which read
      // the same event type through their own readers.
      case ButtonAction::CharacterSelectReady:
      case ButtonAction::CharacterSelectJoin:
      case ButtonAction::CharacterSelectRight:
      case ButtonAction::CharacterSelectLeft: break;
    }
  });
}

// A parabola with its peak at t = 1; t = 0.5 gives 1.2 - 0.2 * 0.25 = 1.15. Nothing is clamped,
// and t = 3 would give 0.4, so the timer has to wrap at 2 s to keep the scale at 1 or above.
float bouncing_prompt_scale(float t) { return 1.2f - 0.2f * (t - 1.0f) * (t - 1.0f); }

void bouncing_prompt_system(
    engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Query<engine::ecs::Mut<engine::ui::UiRenderScale>, engine::ecs::Mut<BouncingPromptComponent>> prompts) {
  for (auto [scale, prompt] : prompts) {
    BouncingPromptComponent& p = prompt.get();
    engine::ui::UiRenderScale& s = scale.get();
    if (p.is_active) {
      // Ticking comes before reading, so the scale already includes this frame's time.
      p.timer.tick(time->delta());
      const float v = bouncing_prompt_scale(p.timer.elapsed_secs());
      s.scale = {v, v};
    } else {
      s.scale = {1.0f, 1.0f};
      // Resetting here makes a reactivated prompt start from t = 0, where the curve is also 1.0,
      // so the size doesn't jump.
      p.timer.reset();
    }
  }
}

}  // namespace zephyrion::ui
