#pragma once
// The button kit of the menus and the pulsing prompt pictures.
//
// spawn_button(parent, ui_assets, font, action, input) spawns, as deferred
// commands, one button as the next child of `parent` (the extension method
// `UiButtonChildBuilderExt::spawn_button` on the child builder):
//   1. the button node: a Button with its pointer Interaction, transparent,
//      carrying `action`; its size depends on the action (button_style);
//   2. its only child, an image node showing frame 0 of the action's sprite
//      sheet from `ui_assets`, untinted, padding top 5 % (image_style);
//   3. under the image: the label (every action but the two arrows; `font`,
//      size 30, black, centred), then the icon row when icons apply:
//      `CharacterSelectJoin` always shows the gamepad A and Return prompts;
//      `CharacterSelectReady` with an input shows the one for that device;
//      everything else has no icon row. Each icon is frame 0 of its sheet.
// `input` is the joined player's device (`ButtonPromptDevice`), used only by
// `CharacterSelectReady`.
//
// button_action_change_state_system (Update, every state): for each pending
// ButtonActionComponent event, `EnterCharacterSelection` requests the app state
// `CharacterSelection`; `EnterOptions` and `EnterCompendium` log "Enter options
// menu." / "Enter compendium."; `QuitGame` sends AppExit{0}; the
// character-selection actions are left to their screen.
//
// bouncing_prompt_system (Update, every state): an active prompt's timer
// advances by the frame time and its node's render scale becomes
// 1.2 - 0.2 (t - 1)^2 on both axes (t the timer's elapsed seconds), so a 2 s
// repeating timer pulses 1.0 -> 1.2 -> 1.0; an inactive prompt is held at
// scale 1 with its timer reset.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/assets/handle.hpp"
#include "engine/render/assets.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/time/time.hpp"
#include "engine/time/timer.hpp"
#include "engine/ui/components.hpp"
#include "engine/ui/style.hpp"
#include "src/assets/ui.hpp"
#include "zephyrion_interface/src/states.hpp"
#include "zephyrion_interface/src/ui.hpp"

namespace zephyrion::ui {

using zephyrion_interface::ui::ButtonAction;
using zephyrion_interface::ui::ButtonActionComponent;

// The device a joined player uses, as far as the button prompts care.
enum class ButtonPromptDevice : std::uint8_t { Keyboard, Gamepad };

struct BouncingPromptComponent {
  engine::time::Timer timer;
  bool is_active = true;
};

// The frame-0 sheet (layout, image) of a button or icon.
struct SheetHandles {
  engine::assets::Handle<engine::render::AtlasLayout> layout;
  engine::assets::Handle<engine::render::Image> image;
};

// Layout of the button node and of its image child for `action`.
engine::ui::Style button_style(ButtonAction action);
engine::ui::Style image_style(ButtonAction action);
// The sheet the button's image shows.
SheetHandles button_sheet(const assets::UiAssets& ui_assets, ButtonAction action);
// The label text; empty for the arrows.
std::string_view button_label(ButtonAction action);
// The icon sheets, in order (empty: no icon row).
std::vector<SheetHandles> button_icons(const assets::UiAssets& ui_assets, ButtonAction action,
                                       std::optional<ButtonPromptDevice> input);

void spawn_button(engine::ecs::ChildBuilder& parent, const assets::UiAssets& ui_assets,
                  engine::assets::Handle<engine::render::FontAsset> font, ButtonActionComponent action,
                  std::optional<ButtonPromptDevice> input = std::nullopt);

void button_action_change_state_system(
    engine::ecs::EventReader<ButtonActionComponent> actions,
    engine::ecs::ResMut<engine::ecs::NextState<zephyrion_interface::states::AppStates>> next_state,
    engine::ecs::EventWriter<engine::app::AppExit> exit);

// The pulse scale at `t` seconds into the timer.
float bouncing_prompt_scale(float t);

void bouncing_prompt_system(
    engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Query<engine::ecs::Mut<engine::ui::UiRenderScale>, engine::ecs::Mut<BouncingPromptComponent>> prompts);

}  // namespace zephyrion::ui
