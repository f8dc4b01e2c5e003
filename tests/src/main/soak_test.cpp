// The soak: game after game of random input through the game driver, for as
// long as ZEPHYRION_SOAK_SECONDS says (`make soak`; skipped without it).
// After every game, back on the main menu, the world must hold exactly the
// entities it held there before the first game, and no leak or other
// sanitizer report may have appeared (reports go to the directory named by
// ZEPHYRION_SOAK_REPORTS, when given). One line per game goes to standard
// output; ZEPHYRION_SOAK_SEED replays a soak.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>

#include "tests/support/game_driver.hpp"
#include "zephyrion_interface/src/states.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace zephyrion::testing {
namespace {

using namespace std::chrono_literals;
using engine::input::GamepadButtonType;
using engine::input::KeyCode;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;

std::optional<long long> env_number(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::stoll(value);
}

// Files in the sanitizer report directory.
std::size_t report_count() {
  const char* dir = std::getenv("ZEPHYRION_SOAK_REPORTS");
  if (dir == nullptr || !std::filesystem::is_directory(dir)) return 0;
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

// Whether LeakSanitizer finds a leak now (its report goes where the others go).
bool leaks_now() {
#if defined(__SANITIZE_ADDRESS__)
  return __lsan_do_recoverable_leak_check() != 0;
#else
  return false;
#endif
}

// The keys a run reacts to (R, which leaves a paused run, is pressed apart).
constexpr std::array kKeys = {KeyCode::KeyW,  KeyCode::KeyA,      KeyCode::KeyS,   KeyCode::KeyD,
                              KeyCode::Space, KeyCode::ShiftLeft, KeyCode::Escape, KeyCode::KeyV,
                              KeyCode::KeyF};
constexpr std::array kPadButtons = {GamepadButtonType::DPadUp,      GamepadButtonType::DPadDown,
                                    GamepadButtonType::DPadLeft,    GamepadButtonType::DPadRight,
                                    GamepadButtonType::South,       GamepadButtonType::East,
                                    GamepadButtonType::RightTrigger, GamepadButtonType::LeftTrigger,
                                    GamepadButtonType::Start};

struct Soak {
  std::mt19937_64 rng;
  std::uint64_t pick(std::uint64_t n) { return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(rng); }
  Millis millis(int low, int high) { return Millis(std::uniform_int_distribution<int>(low, high)(rng)); }
};

// Random presses and releases on the keyboard, the pad and the pointer for
// at most `span` of game time, or until the run ends.
void play_randomly(GameDriver& game, Soak& soak, std::optional<int> pad, std::chrono::nanoseconds span) {
  const auto end = game.game_time() + span;
  while (game.app_state() == AppStates::Game && game.game_time() < end && !game.exit_requested()) {
    const std::uint64_t what = soak.pick(10);
    if (what < 5) {
      const KeyCode key = kKeys[soak.pick(kKeys.size())];
      const bool down = soak.pick(3) != 0;
      // Pause and toggle fullscreen only now and then, so that most games run on.
      if ((key != KeyCode::Escape && key != KeyCode::KeyF) || soak.pick(8) == 0) game.send(KeyInput{key, down});
    } else if (what < 8 && pad) {
      game.send(PadButtonInput{*pad, kPadButtons[soak.pick(kPadButtons.size())], soak.pick(3) != 0});
    } else if (what < 9) {
      game.send(PointerMoveInput{static_cast<float>(soak.pick(700)) - 30.0f, static_cast<float>(soak.pick(460)) - 30.0f});
    } else {
      game.send(PointerButtonInput{soak.pick(2) == 0 ? engine::input::MouseButtonType::Left
                                                     : engine::input::MouseButtonType::Right,
                                   soak.pick(2) == 0});
    }
    if (game.game_state() == GameStates::Paused && soak.pick(8) == 0) {
      // Leave the paused run; no random input may reach the main menu.
      InputScript reset;
      reset.tap(Millis(0), KeyCode::KeyR);
      game.play(reset);
      game.frames(2);
      continue;
    }
    const auto until = game.game_time() + soak.millis(16, 400);
    game.run_until([&] { return game.game_time() >= until || game.app_state() != AppStates::Game; }, 1s);
  }
}

// Lets go of everything the random play may hold, the pointer first (away
// from the window, so that letting go of its buttons clicks nothing).
void release_everything(GameDriver& game, std::optional<int> pad) {
  game.send(PointerMoveInput{-1.0f, -1.0f});
  game.frames(1);
  game.send(PointerButtonInput{engine::input::MouseButtonType::Left, false});
  game.send(PointerButtonInput{engine::input::MouseButtonType::Right, false});
  for (KeyCode key : kKeys) game.send(KeyInput{key, false});
  if (pad) {
    for (GamepadButtonType button : kPadButtons) game.send(PadButtonInput{*pad, button, false});
  }
  game.frames(2);
}

// From wherever the run stands back to the main menu: R on an end screen,
// Escape then R in a game, and in character selection (which has no way
// back) the keyboard joins and readies first.
bool back_to_main_menu(GameDriver& game) {
  for (int attempt = 0; attempt < 3 && game.app_state() != AppStates::MainMenu; ++attempt) {
    if (game.app_state() == AppStates::CharacterSelection) keyboard_join_and_ready(game);
    if (game.app_state() == AppStates::Game && game.game_state() == GameStates::Playing) {
      InputScript pause;
      pause.tap(Millis(0), KeyCode::Escape);
      game.play(pause);
      game.frames(2);
    }
    reset_to_main_menu(game);
  }
  return game.app_state() == AppStates::MainMenu;
}

// Where the game stands, and the end of its log, for a failure message.
std::string state_of(GameDriver& game) {
  const std::string log = game.log().text();
  return "application state " + std::to_string(static_cast<int>(game.app_state())) + ", play state " +
         std::to_string(static_cast<int>(game.game_state())) + (game.exit_requested() ? ", exit requested" : "") +
         "; the log ends:\n" + log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
}

TEST(Soak, RandomPlayLeavesNothingBehind) {
  const auto seconds = env_number("ZEPHYRION_SOAK_SECONDS");
  if (!seconds) GTEST_SKIP() << "ZEPHYRION_SOAK_SECONDS is not set (make soak sets it)";
  const auto seed = static_cast<std::uint64_t>(
      env_number("ZEPHYRION_SOAK_SEED").value_or(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::cout << "soak: " << *seconds << " s, seed " << seed << std::endl;
  Soak soak{std::mt19937_64(seed)};

  const auto started = std::chrono::steady_clock::now();
  const auto until = started + std::chrono::seconds(*seconds);
  GameDriverOptions options;
  options.seed = seed;
  options.draw_every = 16;
  GameDriver game(options);
  const int pad = game.plug_gamepad();
  game.run_for(1s);
  const std::size_t baseline = game.world().entity_count();
  std::size_t games = 0;
  std::size_t most_entities = baseline;
  std::size_t off_baseline = 0;
  std::map<std::string, std::size_t> endings;
  while (std::chrono::steady_clock::now() < until) {
    ++games;
    const std::uint64_t frames_before = game.frame_count();
    // "Start Game" is clicked: the menu's selection may have been moved by
    // the pad's D-pad on the way back.
    const auto start_button = button_centre(game, zephyrion_interface::ui::ButtonAction::EnterCharacterSelection);
    ASSERT_TRUE(start_button.has_value());
    InputScript start;
    start.click(Millis(0), start_button->first, start_button->second).at(kMenuGap, PointerMoveInput{-1.0f, -1.0f});
    game.play(start);
    ASSERT_TRUE(game.run_until_state(AppStates::CharacterSelection, 2s)) << state_of(game);
    game.run_for(kMenuGap);
    // The keyboard player joins; in every other game the pad joins too.
    const bool two_players = soak.pick(2) == 0;
    InputScript join;
    join.tap(Millis(0), KeyCode::Enter);
    if (two_players) join.tap(kMenuGap, pad, GamepadButtonType::South).tap(2 * kMenuGap, pad, GamepadButtonType::South);
    join.tap(3 * kMenuGap, KeyCode::Enter);
    game.play(join);
    ASSERT_TRUE(game.run_until_state(AppStates::Game, 3s)) << state_of(game);

    std::size_t game_most = 0;
    const auto end = game.game_time() + std::chrono::seconds(20 + soak.pick(100));
    while (game.app_state() == AppStates::Game && game.game_time() < end && std::chrono::steady_clock::now() < until) {
      play_randomly(game, soak, two_players ? std::optional(pad) : std::nullopt, 5s);
      game_most = std::max(game_most, game.world().entity_count());
    }
    release_everything(game, pad);
    const AppStates ended_in = game.app_state();
    const std::string ending = ended_in == AppStates::GameOver   ? "game over"
                               : ended_in == AppStates::Victory  ? "victory"
                               : ended_in == AppStates::MainMenu ? "reset by the random input"
                                                                 : "paused and reset by the soak";
    ++endings[ending];
    ASSERT_TRUE(back_to_main_menu(game)) << state_of(game);
    game.run_for(1s);
    most_entities = std::max(most_entities, game_most);
    const std::size_t now = game.world().entity_count();
    const bool leaked = leaks_now();
    std::cout << "game " << games << ": " << (two_players ? 2 : 1) << " player(s), " << ending << " after "
              << (game.frame_count() - frames_before) << " frames, at most " << game_most
              << " entities, back to " << now << " (baseline " << baseline << ")"
              << (leaked ? ", LEAK" : "") << std::endl;
    if (now != baseline) ++off_baseline;
    EXPECT_EQ(now, baseline) << "after game " << games;
    EXPECT_FALSE(leaked) << "after game " << games;
    EXPECT_EQ(report_count(), 0u) << "after game " << games;
    if (::testing::Test::HasFailure()) break;
  }
  const auto minutes = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() / 60.0;
  std::cout << "soak: " << games << " games in " << minutes << " min, " << game.frame_count() << " frames; ";
  for (const auto& [ending, n] : endings) std::cout << ending << " " << n << "; ";
  std::cout << "most entities " << most_entities << ", baseline " << baseline << ", games off the baseline "
            << off_baseline << ", sanitizer reports " << report_count() << std::endl;
}

}  // namespace
}  // namespace zephyrion::testing
