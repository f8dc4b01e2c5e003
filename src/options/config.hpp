#pragma once
// The configuration directory: at every start, before the command line is
// read, `config` under the working directory is created when missing, both
// files are written anew from their built-in default texts (display.ron, then
// input.ron), and display.ron is read back into the display settings.
//
//   auto display = generate_config();   // Expected<DisplayConfig, std::string>
//   if (!display) { std::cerr << display.error() << '\n'; return 1; }
//
// Failure messages (the operating system's error follows ": "), e.g.
//   "Confgen failed: could not create config dir.: File exists (os error 17)"
//   "Confgen failed: could not create config file display.ron.: Permission denied (os error 13)"
//   "Confgen failed: could not write config file input.ron.: No space left on device (os error 28)"
// A working directory that cannot be determined gives the system's error; a
// display.ron that cannot be read or is not UTF-8 gives "Could not read <path>:
// <reason>"; one that does not read as DisplayConfig gives "<path>: <line>:
// <column>: <fault>".
//
// The working directory is asked for each time a path is formed; tests pass
// their own directory instead.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ron/expected.hpp"
#include "src/options/display.hpp"

namespace zephyrion::options {

inline constexpr std::string_view config_dir_name = "config";
inline constexpr std::string_view display_file_name = "display.ron";
inline constexpr std::string_view input_file_name = "input.ron";

// The default input bindings text, byte for byte (1530 bytes, 54 lines, 42
// pairs; the record without its name, the mouse list before the gamepad list).
inline constexpr std::string_view default_input_text =
    "(\n"
    "    menu_keyboard: [\n"
    "        (Confirm, Enter),\n"
    "        (Back, Escape),\n"
    "        (JoinKeyboard, Enter),\n"
    "        (Reset, KeyR),\n"
    "        (ExitPauseMenu, Escape),\n"
    "        (PauseGame, Escape),\n"
    "        (NavigateUpKeyboard, KeyW),\n"
    "        (NavigateDownKeyboard, KeyS),\n"
    "        (NavigateLeftKeyboard, KeyA),\n"
    "        (NavigateRightKeyboard, KeyD),\n"
    "        (NavigateUpKeyboard, ArrowUp),\n"
    "        (NavigateDownKeyboard, ArrowDown),\n"
    "        (NavigateLeftKeyboard, ArrowLeft),\n"
    "        (NavigateRightKeyboard, ArrowRight),\n"
    "        (PlayerReadyKeyboard, Enter),\n"
    "    ],\n"
    "    menu_gamepad: [\n"
    "        (NavigateUpGamepad, DPadUp),\n"
    "        (NavigateDownGamepad, DPadDown),\n"
    "        (NavigateLeftGamepad, DPadLeft),\n"
    "        (NavigateRightGamepad, DPadRight),\n"
    "        (JoinGamepad, South),\n"
    "        (Back, East),\n"
    "        (Confirm, South),\n"
    "        (Reset, East),\n"
    "        (ExitPauseMenu, Start),\n"
    "        (PauseGame, Start),\n"
    "        (PlayerReadyGamepad, South),\n"
    "    ],\n"
    "    player_keyboard: [\n"
    "        (MoveUp, KeyW),\n"
    "        (MoveDown, KeyS),\n"
    "        (MoveLeft, KeyA),\n"
    "        (MoveRight, KeyD),\n"
    "        (SlotOneAbility, Space),\n"
    "        (SlotTwoAbility, ShiftLeft),\n"
    "    ],\n"
    "    player_mouse: [\n"
    "        (SlotOneAbility, Left),\n"
    "        (SlotTwoAbility, Right),\n"
    "    ],\n"
    "    player_gamepad: [\n"
    "        (MoveUp, DPadUp),\n"
    "        (MoveDown, DPadDown),\n"
    "        (MoveLeft, DPadLeft),\n"
    "        (MoveRight, DPadRight),\n"
    "        (SlotOneAbility, RightTrigger),\n"
    "        (SlotOneAbility, South),\n"
    "        (SlotTwoAbility, LeftTrigger),\n"
    "        (SlotTwoAbility, East),\n"
    "    ],\n"
    ")\n";

// Gives the working directory; may throw std::filesystem::filesystem_error.
using WorkingDirectory = std::function<std::filesystem::path()>;

// The process's working directory, asked from the operating system.
std::filesystem::path current_working_directory();

// Creates <working directory>/config when it is not a directory (one level,
// mode 0777 less the umask) and writes `text` into config/<file_name>
// (created with mode 0666 less the umask, or truncated). Returns the failure
// message, or nothing on success.
std::optional<std::string> write_config_file(const WorkingDirectory& working_directory, std::string_view file_name,
                                             std::string_view text);

// Reads config/display.ron as a DisplayConfig.
engine::ron::Expected<DisplayConfig, std::string> read_display_config(const WorkingDirectory& working_directory);

// The whole start-up step: display.ron, input.ron, then display.ron read back.
engine::ron::Expected<DisplayConfig, std::string> generate_config(
    const WorkingDirectory& working_directory = current_working_directory);

}  // namespace zephyrion::options
