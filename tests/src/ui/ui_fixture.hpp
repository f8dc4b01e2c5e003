#pragma once
// Shared pieces of the UI tests: a UiAssets whose every handle is distinct,
// and an event collector that reads a queue through its own cursor.

#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/render/atlas.hpp"
#include "engine/render/image.hpp"
#include "src/assets/ui.hpp"

namespace zephyrion::ui::test {

// One in-memory image per sheet (a width x (2 * height) two-frame column, frame 0
// filled with `colour0`, frame 1 with `colour1`).
inline engine::assets::Handle<engine::render::Image> two_frame_image(engine::ecs::World& world, int w, int h,
                                                                   std::array<std::uint8_t, 4> colour0,
                                                                   std::array<std::uint8_t, 4> colour1) {
  engine::render::ImageData data = engine::render::ImageData::filled(w, 2 * h, colour0);
  for (int y = h; y < 2 * h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 4; ++c) data.pixels[static_cast<std::size_t>((y * w + x) * 4 + c)] = colour1[c];
    }
  }
  return world.init_resource<engine::assets::Assets<engine::render::Image>>().add(
      engine::render::Image{std::move(data), std::nullopt});
}

inline engine::assets::Handle<engine::render::AtlasLayout> column_layout(engine::ecs::World& world, int w, int h) {
  return world.init_resource<engine::assets::Assets<engine::render::AtlasLayout>>().add(
      engine::render::AtlasLayout::from_grid({w, h}, 1, 2));
}

// Every sheet as two plain frames (grey, then white); the main-menu sheets
// take the colours the render test looks for.
inline assets::UiAssets make_ui_assets(engine::ecs::World& world) {
  assets::UiAssets a;
  auto sheet = [&](assets::UiAssets::Layout& layout, assets::UiAssets::Image& image, int w, int h,
                   std::array<std::uint8_t, 4> c0, std::array<std::uint8_t, 4> c1) {
    layout = column_layout(world, w, h);
    image = two_frame_image(world, w, h, c0, c1);
  };
  const std::array<std::uint8_t, 4> grey{128, 128, 128, 255};
  const std::array<std::uint8_t, 4> white{255, 255, 255, 255};
  sheet(a.zephyrion_logo_layout, a.zephyrion_logo_image, 32, 18, {255, 0, 0, 255}, {255, 0, 255, 255});
  sheet(a.zephyrion_menu_button_layout, a.zephyrion_menu_button_image, 160, 34, {0, 255, 0, 255}, {0, 0, 255, 255});
  sheet(a.large_menu_button_layout, a.large_menu_button_image, 160, 77, grey, white);
  sheet(a.gamepad_button_a_layout, a.gamepad_button_a_image, 24, 24, grey, white);
  sheet(a.keyboard_key_return_layout, a.keyboard_key_return_image, 36, 24, grey, white);
  sheet(a.arrow_right_layout, a.arrow_right_image, 24, 32, grey, white);
  sheet(a.arrow_left_layout, a.arrow_left_image, 24, 32, grey, white);
  a.font_lunchds = world.init_resource<engine::assets::Assets<engine::render::FontAsset>>().add(
      engine::render::FontAsset{});
  return a;
}

template <typename E>
class Collector {
 public:
  explicit Collector(const engine::ecs::World& world) : world_(&world) {
    if (const auto* events = world.try_resource<engine::ecs::Events<E>>()) cursor_ = events->next_id();
  }
  std::vector<E> take() {
    std::vector<E> out;
    if (const auto* events = world_->try_resource<engine::ecs::Events<E>>()) {
      events->read_from(cursor_, [&](const E& e) { out.push_back(e); });
    }
    return out;
  }

 private:
  const engine::ecs::World* world_;
  std::size_t cursor_ = 0;
};

}  // namespace zephyrion::ui::test
