#pragma once
// The game screen's HUD in a headless app: the UI assets (every HUD picture a
// plain colour), one or two joined players, an empty run, the events the HUD
// reads, the UI layout against a chosen window size and GameUiPlugin; the app
// starts in the main menu so that the test decides when `Game` is entered.

#include <chrono>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ecs/ecs.hpp"
#include "engine/ui/components.hpp"
#include "engine/ui/systems.hpp"
#include "engine/ui/visuals.hpp"
#include "src/ui/game/border_gradient.hpp"
#include "src/ui/game/game.hpp"
#include "src/ui/game/game_center.hpp"
#include "src/ui/game/player.hpp"
#include "tests/src/ui/ui_fixture.hpp"
#include "tests/support/headless_app.hpp"
#include "zephyrion_interface/src/character.hpp"
#include "zephyrion_interface/src/objective.hpp"
#include "zephyrion_interface/src/player.hpp"
#include "zephyrion_interface/src/run.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::ui::test {

using zephyrion_interface::character::CharacterType;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;

inline constexpr engine::ui::Size k720p{1280, 720};
inline constexpr engine::ui::Size k1080p{1920, 1080};

// The HUD pictures' colours, as the render tests look for them.
inline constexpr std::array<std::uint8_t, 4> kWarningRgba{255, 0, 0, 255};
inline constexpr std::array<std::uint8_t, 4> kDefenseRgba{0, 255, 0, 255};
inline constexpr std::array<std::uint8_t, 4> kSlotRgba{255, 128, 0, 255};
inline constexpr std::array<std::uint8_t, 4> kIconRgba{0, 0, 255, 255};

inline engine::assets::Handle<engine::render::Image> solid_image(engine::ecs::World& world,
                                                                std::array<std::uint8_t, 4> rgba, int size = 16) {
  return world.init_resource<engine::assets::Assets<engine::render::Image>>().add(
      engine::render::Image{engine::render::ImageData::filled(size, size, rgba), std::nullopt});
}

inline assets::UiAssets make_hud_assets(engine::ecs::World& world) {
  assets::UiAssets a = make_ui_assets(world);
  a.warning_gradient = solid_image(world, kWarningRgba);
  a.defense_gradient = solid_image(world, kDefenseRgba);
  a.ability_slot_left = solid_image(world, kSlotRgba);
  a.ability_slot_right = solid_image(world, kSlotRgba);
  a.ability_icon_standard_blast = solid_image(world, kIconRgba);
  a.ability_icon_standard_bullet = solid_image(world, kIconRgba);
  a.ability_icon_charge = solid_image(world, kIconRgba);
  a.ability_icon_mega_blast = solid_image(world, kIconRgba);
  return a;
}

// The two characters: Captain with blasts and a charge, Juggernaut with
// bullets and a mega blast.
zephyrion_interface::character::CharactersResource test_characters();

class HudApp {
 public:
  // `joined`: the characters of the joined players, slot by slot.
  explicit HudApp(std::vector<CharacterType> joined, engine::ui::Size window = k720p,
                  std::chrono::nanoseconds step = std::chrono::milliseconds(125));

  engine::app::App& app() { return h_.app(); }
  engine::ecs::World& world() { return h_.world(); }
  testing::HeadlessApp& headless() { return h_; }
  void frames(int n = 1) { h_.frames(n); }
  void enter_game() { h_.go_to(AppStates::Game); }
  void leave_game() { h_.go_to(AppStates::GameOver); }
  void pause() { h_.go_to(GameStates::Paused); }
  void resume() { h_.go_to(GameStates::Playing); }

  zephyrion_interface::run::CurrentRunProgressResource& run() {
    return world().resource_mut<zephyrion_interface::run::CurrentRunProgressResource>();
  }
  template <typename E>
  void send(E event) {
    world().resource_mut<engine::ecs::Events<E>>().send(std::move(event));
  }

  // Every entity carrying all of C..., in spawn order.
  template <typename... C>
  std::vector<engine::ecs::Entity> all() {
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<C>...> q(world(), 0, 1);
    return q.entities();
  }
  // The one entity carrying all of C... (a test failure otherwise).
  template <typename... C>
  engine::ecs::Entity one() {
    auto found = all<C...>();
    if (found.size() != 1) {
      ADD_FAILURE() << found.size() << " entities carry the markers";
      return {};
    }
    return found.front();
  }
  engine::ui::Rect rect(engine::ecs::Entity e) {
    const auto* node = world().try_get<engine::ui::Node>(e);
    return node != nullptr ? node->rect : engine::ui::Rect{};
  }
  template <typename C>
  const C& get(engine::ecs::Entity e) {
    return world().get<C>(e);
  }
  std::vector<engine::ecs::Entity> children(engine::ecs::Entity e) {
    const auto* c = world().try_get<engine::ecs::Children>(e);
    return c != nullptr ? c->entities : std::vector<engine::ecs::Entity>{};
  }

 private:
  testing::HeadlessApp h_;
};

}  // namespace zephyrion::ui::test
