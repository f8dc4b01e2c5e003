/*
 * Connects the UI to the window, input, assets and renderer. In PreUpdate the window size and
 * mouse state are copied into UiViewport and UiPointer; in PostUpdate image and text components
 * are turned into UiContent, and UiDrawList entries become quads and texts for the renderer.
 * Measuring and drawing use the same font layout call, so that drawn text breaks where measured
 * text did. Assets that cannot be found are tolerated: the node gets no natural size, or that part
 * of it is not drawn.
 */
#include "engine/ui/render_glue.hpp"

#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include <SDL2/SDL.h>
#include <spdlog/spdlog.h>

#include "engine/app/app.hpp"
#include "engine/assets/assets.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/input/plugin.hpp"
#include "engine/render/atlas.hpp"
#include "engine/render/components.hpp"
#include "engine/render/plugin.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/systems.hpp"
#include "engine/window/plugin.hpp"

namespace engine::ui {
namespace {

render::TextJustify to_render(TextJustify justify) {
  return justify == TextJustify::Centre ? render::TextJustify::Center : render::TextJustify::Left;
}

// Null when there is no font collection, the handle finds nothing in it, or the asset holds no
// font; callers then measure the text as empty or skip drawing it.
const render::Font* font_of(const ecs::World& world, const TextNode& text) {
  const auto* fonts = world.try_resource<assets::Assets<render::FontAsset>>();
  const render::FontAsset* font = fonts != nullptr ? fonts->get(text.font) : nullptr;
  return font != nullptr ? font->font.get() : nullptr;
}

// The atlas frame an image node shows: nullopt without an atlas; `ok` false
// when the layout is not loaded or the index is past its last frame.
struct FrameLookup {
  bool ok = true;
  std::optional<render::PixelRect> rect;
};

FrameLookup frame_of(const ecs::World& world, ecs::Entity e) {
  const auto* atlas = world.try_get<render::TextureAtlas>(e);
  // The default result is ok without a rect, which callers take as the whole image.
  if (atlas == nullptr) return {};
  const auto* layouts = world.try_resource<assets::Assets<render::AtlasLayout>>();
  const render::AtlasLayout* layout = layouts != nullptr ? layouts->get(atlas->layout) : nullptr;
  // With 4 frames, indices 0 to 3 pass and 4 fails, so a bad index hides the image instead of
  // showing the whole sheet.
  if (layout == nullptr || atlas->index >= layout->len()) return {false, std::nullopt};
  return {true, layout->frames[atlas->index]};
}

// An atlas frame's size takes precedence, so a node with an atlas can be sized before its image is
// found. An empty result means the size is not known.
std::optional<Size> natural_size(const ecs::World& world, ecs::Entity e, const ImageNode& node) {
  const FrameLookup frame = frame_of(world, e);
  if (!frame.ok) return std::nullopt;
  if (frame.rect) return Size{frame.rect->size.x, frame.rect->size.y};
  const auto* images = world.try_resource<assets::Assets<render::Image>>();
  const render::Image* image = images != nullptr ? images->get(node.image) : nullptr;
  if (image == nullptr) return std::nullopt;
  return Size{static_cast<float>(image->data.width), static_cast<float>(image->data.height)};
}

// Slightly wider than the rect, so that a text laid out in the width it was
// measured at never breaks because of rounding.
float wrap_width(float width) { return width * 1.0001f + 0.01f; }

// Returns the texture kept in ctx.textures for this handle, creating it on first use. The sampler
// is stored beside it, and an image that now asks for another sampler is uploaded again, replacing
// the entry.
const render::Texture* upload(ecs::World& world, render::RenderContext& ctx,
                              const assets::Handle<render::Image>& handle) {
  if (handle.is_null()) return nullptr;
  const auto* images = world.try_resource<assets::Assets<render::Image>>();
  const render::Image* image = images != nullptr ? images->get(handle) : nullptr;
  if (image == nullptr) return nullptr;
  const render::Sampler sampler = image->sampler.value_or(render::Sampler::Nearest);
  auto it = ctx.textures.find(handle.id());
  if (it == ctx.textures.end() || it->second.first != sampler) {
    // The entry is stored only once the upload has succeeded, so a failure caches nothing and the
    // next call tries, and logs, again.
    try {
      render::Texture t = render::Texture::from_image(
          image->data, render::TextureOptions{sampler, render::ColorSpace::Srgb, render::Wrap::ClampToEdge},
          handle.path());
      it = ctx.textures.insert_or_assign(handle.id(), std::pair{sampler, std::move(t)}).first;
    } catch (const std::exception& e) {
      spdlog::error("Cannot upload image {}: {}", handle.path(), e.what());
      return nullptr;
    }
  }
  return &it->second.second;
}

}  // namespace

PointerInput pointer_input(const input::InputDevices& devices, std::optional<Vec2> position) {
  const input::MouseButton left = input::MouseButtonType::Left;
  PointerInput p;
  p.position = position;
  p.down = devices.mouse.pressed(left);
  p.just_pressed = devices.mouse.just_pressed(left);
  p.just_released = devices.mouse.just_released(left);
  return p;
}

void ui_window_input_system(ecs::World& world) {
  const auto* window = world.try_resource<window::PrimaryWindowHandle>();
  // Without a window the last viewport and pointer values stay in place.
  if (window == nullptr || !window->window) return;
  const window::Size size = window->window->size();
  UiViewport& viewport = world.init_resource<UiViewport>();
  const Size logical{static_cast<float>(size.width), static_cast<float>(size.height)};
  if (viewport.size != logical) viewport.size = logical;

  std::optional<Vec2> position;
  // SDL reports the mouse relative to whichever window has focus, so the position is read only
  // when that is this window and is otherwise left empty.
  if (SDL_GetMouseFocus() == window->window->native()) {
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    position = Vec2{static_cast<float>(x), static_cast<float>(y)};
  }
  // Stands in when there are no input devices, so that the pointer position is still updated.
  const input::InputDevices none{};
  const auto* devices = world.try_resource<input::InputDevices>();
  world.init_resource<UiPointer>().input = pointer_input(devices != nullptr ? *devices : none, position);
}

void ui_content_system(ecs::World& world) {
  // Results are collected first and inserted after the queries have gone out of scope, because
  // inserting components changes the world they iterate.
  std::vector<std::pair<ecs::Entity, UiContent>> wanted;
  {
    ecs::Query<ecs::Entity, const ImageNode&> images(world, 0, world.change_tick());
    for (auto [e, node] : images) {
      const std::optional<Size> size = natural_size(world, e, node);
      // An unknown size still yields default content, which replaces a size left over from an
      // earlier image or frame.
      wanted.emplace_back(e, size ? UiContent::image(*size) : UiContent{});
    }
    // Leaving out image nodes gives an entity with both components a single entry, as an image.
    ecs::Query<ecs::Entity, ecs::With<TextNode>, ecs::Without<ImageNode>> texts(world, 0, world.change_tick());
    for (ecs::Entity e : texts) wanted.emplace_back(e, UiContent::text());
  }
  for (const auto& [e, content] : wanted) {
    const UiContent* current = world.try_get<UiContent>(e);
    // Content that has not changed is not inserted again, so a steady UI causes no component
    // writes here.
    if (current != nullptr && current->kind == content.kind && current->natural_size == content.natural_size) {
      continue;
    }
    world.insert(e, content);
  }
}

UiTextMeasure font_text_measure() {
  return UiTextMeasure{[](const ecs::World& world, ecs::Entity e, float max_width) -> Size {
    const TextNode* text = world.try_get<TextNode>(e);
    if (text == nullptr) return {};
    const render::Font* font = font_of(world, *text);
    if (font == nullptr) return {};
    std::optional<float> wrap;
    // Infinity means no limit and becomes an empty wrap; 0 is finite and is passed on, asking for
    // the narrowest layout.
    if (std::isfinite(max_width)) wrap = max_width;
    const render::TextLayout layout = font->layout(text->value, text->size, wrap, to_render(text->justify));
    return {layout.size.x, layout.size.y};
  }};
}

// Appends to `out` in entry order, and for one entity in the order background, image, text. Text
// comes last, so the `continue` statements in its branch skip nothing else.
void build_ui_draws(const ecs::World& world, const UiDrawList& nodes, const UiTextureLookup& textures,
                    std::vector<render::UiDraw>& out) {
  for (const UiDrawEntry& entry : nodes.entries) {
    const ecs::Entity e = entry.entity;
    // An entity may have been despawned after its entry was made.
    if (!world.alive(e)) continue;
    const Rect& r = entry.rect;
    const render::UiRect rect{{r.x, r.y}, {r.width, r.height}};
    if (const auto* background = world.try_get<BackgroundColor>(e); background != nullptr && background->color.a > 0) {
      out.emplace_back(render::UiQuad{rect, background->color, nullptr, std::nullopt});
    }
    if (const auto* image = world.try_get<ImageNode>(e)) {
      const FrameLookup frame = frame_of(world, e);
      // An empty `textures` callback is allowed and simply leaves images out.
      const render::Texture* texture = frame.ok && textures ? textures(image->image) : nullptr;
      if (texture != nullptr) out.emplace_back(render::UiQuad{rect, image->tint, texture, frame.rect});
    }
    if (const auto* text = world.try_get<TextNode>(e); text != nullptr && !text->value.empty()) {
      const render::Font* font = font_of(world, *text);
      if (font == nullptr) continue;
      float scale = 1.0f;
      // The entry's rect may be scaled for drawing while the node's is the layout rect, so their
      // widths give the text scale: 220 over 200 is 1.1, and text of size 20 is drawn at 22. A
      // zero layout width keeps the scale at 1 and avoids dividing by zero.
      if (const Node* node = world.try_get<Node>(e); node != nullptr && node->rect.width > 0) {
        scale = r.width / node->rect.width;
      }
      const float size = text->size * scale;
      // Phrased as a negation so that NaN is rejected along with zero and negative sizes.
      if (!(size > 0)) continue;
      const float wrap = wrap_width(r.width);
      // Laid out here to learn the block's real width, which centring needs.
      const render::TextLayout block = font->layout(text->value, size, wrap, to_render(text->justify));
      float x = r.x;
      // Centres the block as a whole: 100 wide in a rect at x 10 and 220 wide, it starts at 10 +
      // 60 = 70.
      if (text->justify == TextJustify::Centre) x += (r.width - block.size.x) * 0.5f;
      render::UiText draw;
      draw.font = font;
      draw.text = text->value;
      draw.size = size;
      draw.color = text->color;
      draw.justify = to_render(text->justify);
      // The same limit as in the layout above, so that the renderer can break lines at the same
      // places.
      draw.max_width = wrap;
      draw.position = {x, r.y};
      out.emplace_back(std::move(draw));
    }
  }
}

void ui_draw_system(ecs::World& world) {
  auto* ctx = world.try_resource_mut<render::RenderContext>();
  const auto* nodes = world.try_resource<UiDrawList>();
  if (ctx == nullptr || nodes == nullptr) return;
  std::vector<render::UiDraw> draws;
  // Building the draws may upload textures on the way, and the quads keep pointers to the entries
  // in ctx.textures.
  build_ui_draws(world, *nodes,
                 [&](const assets::Handle<render::Image>& handle) { return upload(world, *ctx, handle); }, draws);
  auto& list = world.init_resource<render::UiDrawList>();
  // Appended, so draws already in the renderer's list are kept.
  for (auto& d : draws) list.items.push_back(std::move(d));
}

void UiRenderPlugin::build(app::App& app) const {
  if (!app.is_plugin_added<UiLayoutPlugin>()) app.add_plugins(UiLayoutPlugin{});
  // Inserted after the layout plugin is added, so that this measure is the one that stands if both
  // provide it.
  app.insert_resource(font_text_measure());
  // Running after input sampling lets the pointer see this frame's presses and releases.
  app.add_systems(app::PreUpdate, ecs::system(ui_window_input_system, "ui_window_input_system")
                                      .in_set(UiSet::Pointer)
                                      .after(input::InputSet::Sample));
  // No order between content and draw is given here; it rests on how the UiSet sets are ordered.
  app.add_systems(app::PostUpdate, ecs::system(ui_content_system, "ui_content_system").in_set(UiSet::Content));
  app.add_systems(app::PostUpdate, ecs::system(ui_draw_system, "ui_draw_system").in_set(UiSet::Draw));
}

}  // namespace engine::ui
