// The whole game under a script: the program's own App (src/main/startup.hpp)
// started headless and played by timed device inputs.
//
//   zephyrion::testing::GameDriver game;                  // loads the assets, stops on the main menu
//   InputScript menu;
//   menu.tap(0ms, KeyCode::ArrowDown).tap(100ms, KeyCode::Enter);
//   game.play(menu);                                      // the frames the script spans
//   ASSERT_TRUE(game.run_until_state(AppStates::CharacterSelection, 2s));
//   game.world().entity_count();  game.log().count("Run initialized");
//   zephyrion_storage::user_stats::read_user_stats(0);    // the driver's own database
//
// What it sets up, in this order: SDL's offscreen video and dummy audio
// drivers, a scratch working directory holding `assets` (a link to the
// generated pack) and the configuration files the program writes at start,
// ZEPHYRION_DB_PATH naming a database file in that directory, the captured
// log, then the App as `main` builds it (the display settings' size replaced
// by the driver's, the asset root the linked pack). Time then advances by a
// fixed step per frame (one physics period by default) and the window does
// not wait for the display, so the game runs as fast as it can be computed;
// only one frame in `draw_every` is drawn.
// Everything is put back when the driver goes.
//
// Inputs take the devices' own road: key and mouse-button events are queued
// on SDL's event queue, a gamepad is one of SDL's virtual game controllers
// whose buttons and axes are set, and the pointer is moved with SDL's warp;
// the window's event pump reads all of them into `InputDevices` at the start
// of the next frame. An offscreen window never gets the pointer's focus from
// a window system, so the driver stands in for it: while the scripted
// pointer is over the window, the UI pointer has SDL's cursor position.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/app/app.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/ecs/state.hpp"
#include "engine/input/buttons.hpp"
#include "engine/input/devices.hpp"
#include "engine/input/key_code.hpp"
#include "tests/support/headless_app.hpp"
#include "tests/support/log.hpp"
#include "zephyrion_interface/src/player.hpp"
#include "zephyrion_interface/src/states.hpp"
#include "zephyrion_interface/src/ui.hpp"

namespace zephyrion::testing {

using Millis = std::chrono::milliseconds;

// ---------------------------------------------------------------- inputs

struct KeyInput {
  engine::input::KeyCode key;
  bool down = true;
};
struct PadButtonInput {
  int pad = 0;  // the driver's pad number (plug_gamepad)
  engine::input::GamepadButtonType button = engine::input::GamepadButtonType::South;
  bool down = true;
};
enum class PadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
struct PadAxisInput {
  int pad = 0;
  PadAxis axis = PadAxis::LeftX;
  std::int16_t value = 0;
};
struct PointerMoveInput {
  float x = 0.0f;  // window pixels; outside the window the pointer leaves it
  float y = 0.0f;
};
struct PointerButtonInput {
  engine::input::MouseButtonType button = engine::input::MouseButtonType::Left;
  bool down = true;
};
using DeviceInput = std::variant<KeyInput, PadButtonInput, PadAxisInput, PointerMoveInput, PointerButtonInput>;

// Device inputs at times from the script's start, kept in time order (inputs
// at the same time in the order added). Each input reaches the game in the
// first frame that starts at or after its time.
class InputScript {
 public:
  InputScript& at(Millis time, DeviceInput input);
  // Presses at `time`, lets go `hold` later.
  InputScript& tap(Millis time, engine::input::KeyCode key, Millis hold = Millis(50));
  InputScript& tap(Millis time, int pad, engine::input::GamepadButtonType button, Millis hold = Millis(50));
  // Moves the pointer to (x, y) at `time`, presses the button `hold` later
  // and lets go another `hold` later.
  InputScript& click(Millis time, float x, float y, Millis hold = Millis(50));

  const std::vector<std::pair<Millis, DeviceInput>>& inputs() const { return inputs_; }
  // The time of the last input (0 for an empty script).
  Millis length() const { return inputs_.empty() ? Millis(0) : inputs_.back().first; }

 private:
  std::vector<std::pair<Millis, DeviceInput>> inputs_;
};

// ---------------------------------------------------------------- the driver

struct GameDriverOptions {
  // The window, in pixels (the display settings' size). Small windows draw fast.
  float width = 640.0f;
  float height = 400.0f;
  std::chrono::nanoseconds step = kFixedStep;  // game time per frame
  bool arcade = false;                         // the command line's -a
  // Runs frames until the assets are loaded and the main menu is shown.
  bool wait_for_main_menu = true;
  // One frame in this many is drawn (the others run everything but the
  // renderer's draw): the software rasteriser of a headless machine takes
  // far longer to draw a frame than the game takes to play one.
  int draw_every = 64;
  // The game's random generator is seeded with this once the main menu is
  // shown, so that a script plays the same game every time; none keeps the
  // operating system's seed.
  std::optional<std::uint64_t> seed = 24;
};

class GameDriver {
 public:
  explicit GameDriver(GameDriverOptions options = {});
  ~GameDriver();
  GameDriver(const GameDriver&) = delete;
  GameDriver& operator=(const GameDriver&) = delete;

  engine::app::App& app();
  engine::ecs::World& world();
  const CapturedLog& log() const;
  const std::filesystem::path& working_directory() const;
  const std::filesystem::path& database() const;  // the file ZEPHYRION_DB_PATH names
  std::chrono::nanoseconds step() const;
  // Changes the game time per frame from the next frame on. A step of several
  // physics periods runs that many physics steps in each frame: a stretch in
  // which nothing is steered passes in fewer frames.
  void set_step(std::chrono::nanoseconds step);
  std::uint64_t frame_count() const { return frames_; }
  // Game time run so far (the sum of the frames' steps).
  std::chrono::nanoseconds game_time() const { return game_time_; }

  // ---- frames
  void frames(int n = 1);
  // One frame that is drawn, whatever `draw_every` says.
  void draw_frame();
  // Frames for `span` of game time (at least one).
  void run_for(std::chrono::nanoseconds span);
  // Frames until `done()` holds, for at most `limit` of game time; whether it held.
  template <class F>
  bool run_until(F&& done, std::chrono::nanoseconds limit) {
    const std::chrono::nanoseconds end = game_time() + limit;
    while (!done()) {
      if (game_time() >= end || exit_requested()) return done();
      frames(1);
    }
    return true;
  }
  bool run_until_state(zephyrion_interface::states::AppStates state, std::chrono::nanoseconds limit);
  zephyrion_interface::states::AppStates app_state() const;
  zephyrion_interface::states::GameStates game_state() const;
  // Whether the game asked to end (the main menu's quit button).
  bool exit_requested();

  // ---- inputs
  // Queues one input for the next frame.
  void send(const DeviceInput& input);
  // Runs the script from now: before each frame the inputs that are due are
  // queued; the last frame run is the one that reads the last input.
  void play(const InputScript& script);
  // A virtual gamepad appears (connected at the next frame); its number.
  int plug_gamepad();
  // The pad goes away (as if unplugged).
  void unplug_gamepad(int pad);
  // The id the game knows the pad by.
  engine::input::GamepadId gamepad_id(int pad) const;
  // Where the pointer is, if it is over the window.
  std::optional<std::pair<float, float>> pointer() const;

 private:
  struct Impl;
  void frame(bool draw);

  std::unique_ptr<Impl> impl_;
  std::uint64_t frames_ = 0;
  std::chrono::nanoseconds game_time_{0};
  int draw_every_ = 1;
};

// ---------------------------------------------------------------- looking at the game

// How many entities have every one of the components `With...`.
template <typename... With>
std::size_t count_with(GameDriver& game) {
  return engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<With>...>(game.world(), 0,
                                                                            game.world().change_tick())
      .count();
}

struct Ship {
  engine::ecs::Entity entity;
  glm::vec3 at{0.0f};
};
// The player ships, by player id, and where they are.
std::map<zephyrion_interface::player::PlayerIDComponent, Ship> ships(GameDriver& game);

// The centre of the laid-out button that does `action` (window pixels); none
// when no such button is on screen.
std::optional<std::pair<float, float>> button_centre(GameDriver& game,
                                                     zephyrion_interface::ui::ButtonActionComponent action);

// Every text node's text, each followed by a line break.
std::string screen_texts(GameDriver& game);

// ---------------------------------------------------------------- the game's screens, default bindings

// Between two menu inputs: time for a screen to change.
inline constexpr Millis kMenuGap{250};

// Main menu -> character selection with the keyboard: on the first visit
// nothing is selected and Down selects "Start Game"; the menu keeps its
// selection across visits, so later visits need only Enter (which acts when
// let go). Whether character selection was reached.
bool keyboard_to_character_selection(GameDriver& game, bool first_visit);
// Character selection -> a run of the keyboard player alone: Enter joins,
// Enter again readies. Whether the run started.
bool keyboard_join_and_ready(GameDriver& game);
bool keyboard_start_run(GameDriver& game, bool first_visit);
// R on a paused game or an end screen: whether the main menu was reached.
bool reset_to_main_menu(GameDriver& game);

}  // namespace zephyrion::testing
