#pragma once
// The UI between the window, the assets and the renderer.
//
// ui_window_input_system (PreUpdate, UiSet::Pointer, after the device
// sampling): UiViewport from the primary window's logical size and UiPointer
// from the mouse: the cursor's position while it is over the primary window
// (no position otherwise) and the left button's held / just pressed / just
// released marks from InputDevices. Without a primary window nothing changes
// (tests and tools set both resources themselves).
//
// ui_content_system (PostUpdate, UiSet::Content): gives every ImageNode and
// TextNode its UiContent (visuals.hpp says how they size their nodes).
//
// font_text_measure(): the UiTextMeasure that measures a TextNode with its
// font's real metrics (render::Font::layout, the same line breaking
// the renderer draws with). A node without a TextNode or whose font is not
// loaded measures as empty.
//
// build_ui_draws: turns the laid-out nodes (engine::ui::UiDrawList, in draw
// order, render scales applied) into renderer items, appended to `out`: per
// node its background quad, then its image quad, then its text. Textures come
// from `textures` (null: the image is not ready, nothing is drawn); fonts and
// atlas layouts from the world's asset stores. A text is laid out in its drawn
// rect: broken at the rect's width, its block centred in the rect for centred
// justification (left-aligned otherwise), its size scaled with the rect when
// the node has a render scale. A frame index past the sheet's last frame
// draws nothing.
//
// ui_draw_system (PostUpdate, UiSet::Draw): build_ui_draws into the
// renderer's render::UiDrawList, with textures from the renderer's
// RenderContext (uploaded on first use, shared with the sprites). Without a
// RenderContext nothing is drawn.
//
// UiRenderPlugin: adds UiLayoutPlugin (when not added yet), inserts
// font_text_measure() and adds the systems above.

#include <functional>
#include <optional>
#include <vector>

#include "engine/assets/handle.hpp"
#include "engine/render/assets.hpp"
#include "engine/input/devices.hpp"
#include "engine/render/draw.hpp"
#include "engine/ui/components.hpp"
#include "engine/ui/visuals.hpp"

namespace engine::app {
class App;
}
namespace engine::ecs {
class World;
}
namespace engine::render {
class Texture;
}

namespace engine::ui {

// The pointer as the UI sees it: `position` (window pixels, empty outside the
// window) and the left mouse button.
PointerInput pointer_input(const input::InputDevices& devices, std::optional<Vec2> position);

void ui_window_input_system(ecs::World& world);
void ui_content_system(ecs::World& world);

UiTextMeasure font_text_measure();

using UiTextureLookup = std::function<const render::Texture*(const assets::Handle<render::Image>&)>;

void build_ui_draws(const ecs::World& world, const UiDrawList& nodes, const UiTextureLookup& textures,
                    std::vector<render::UiDraw>& out);

void ui_draw_system(ecs::World& world);

struct UiRenderPlugin {
  void build(app::App& app) const;
};

}  // namespace engine::ui
