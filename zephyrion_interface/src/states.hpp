// The two state machines and the screen clean-up markers.
//
// `AppStates` says which screen the program is on; `GameStates` whether play
// inside the game screen runs or is paused. Every entity built for a screen
// carries that screen's clean-up marker and is despawned, with its children,
// when the state is left.
#pragma once

#include <cstdint>
#include <string_view>

namespace zephyrion_interface::states {

enum class AppStates : std::uint8_t {
  LoadingAssets,
  MainMenu,
  CharacterSelection,
  InitializeRun,
  Game,
  GameOver,
  Victory,
};

enum class GameStates : std::uint8_t {
  Playing,
  Paused,
};

constexpr std::string_view to_string(AppStates s) noexcept {
  switch (s) {
    case AppStates::LoadingAssets: return "LoadingAssets";
    case AppStates::MainMenu: return "MainMenu";
    case AppStates::CharacterSelection: return "CharacterSelection";
    case AppStates::InitializeRun: return "InitializeRun";
    case AppStates::Game: return "Game";
    case AppStates::GameOver: return "GameOver";
    case AppStates::Victory: return "Victory";
  }
  return "?";
}

constexpr std::string_view to_string(GameStates s) noexcept {
  return s == GameStates::Playing ? "Playing" : "Paused";
}

struct MainMenuCleanup {};
struct CharacterSelectionCleanup {};
struct GameCleanup {};
struct GameOverCleanup {};
struct VictoryCleanup {};
struct PauseCleanup {};

}  // namespace zephyrion_interface::states
