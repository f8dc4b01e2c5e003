// The arcade cabinet's button lights: an Arduino board on a USB serial port
// that lights the buttons from six-byte messages.
//
// The port is chosen once, while the plugin is built: the first USB port
// whose lower-cased "manufacturer product" text contains "arduino"; when no
// board matches, the port named by ZEPHYRION_ARCADE_LIGHT_SERIAL_PORT_NAME.
// Without either the plugin logs an error and adds nothing. Otherwise it adds
// the serial layer, inserts `ArduinoSerialPort`, opens the port at start-up
// (a port that cannot be opened stops the program with exit code 1) and sends
// a message on each change of screen or play state and on each player join:
//
//   start-up, entering MainMenu       main menu           00 00 00 00 02 FF
//   entering CharacterSelection       character selection 02 00 00 00 00 FF
//   player one joins                  first player        00 00 02 00 02 FF
//   player two joins                  second player       00 00 00 00 02 FF
//   entering Game, resuming play      game                00 00 00 00 01 FF
//   entering Paused                   pause               00 02 00 02 02 FF
//   entering GameOver or Victory      end of run          00 02 00 02 00 FF
//
// Leaving Paused sends the game's message only while the game goes on: after
// any change of screen the last message sent is the new screen's.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/app/app.hpp"
#include "engine/ecs/ecs.hpp"
#include "zephyrion_arcade/src/serial.hpp"
#include "zephyrion_interface/src/character_selection.hpp"

namespace zephyrion_arcade::arduino {

inline constexpr const char* kPortNameVariable = "ZEPHYRION_ARCADE_LIGHT_SERIAL_PORT_NAME";

// The chosen port's name; present only when a port was found.
struct ArduinoSerialPort {
  std::string name;
};
// `ArduinoSerialPort("/dev/ttyACM0")`
std::string debug_text(const ArduinoSerialPort& port);

using LightMessage = std::array<std::uint8_t, 6>;
namespace messages {
inline constexpr LightMessage kMainMenu{0x00, 0x00, 0x00, 0x00, 0x02, 0xFF};
inline constexpr LightMessage kCharacterSelection{0x02, 0x00, 0x00, 0x00, 0x00, 0xFF};
inline constexpr LightMessage kFirstPlayerJoined{0x00, 0x00, 0x02, 0x00, 0x02, 0xFF};
inline constexpr LightMessage kSecondPlayerJoined{0x00, 0x00, 0x00, 0x00, 0x02, 0xFF};
inline constexpr LightMessage kGame{0x00, 0x00, 0x00, 0x00, 0x01, 0xFF};
inline constexpr LightMessage kPause{0x00, 0x02, 0x00, 0x02, 0x02, 0xFF};
inline constexpr LightMessage kEndOfRun{0x00, 0x02, 0x00, 0x02, 0x00, 0xFF};
}  // namespace messages

// The name of the first USB port in `listing` whose description contains
// `text` (see above). A failed listing is logged and gives nothing.
std::optional<std::string> first_usb_port_name_matching_str(const serial::PortListing& listing, std::string_view text);
// The same over the machine's ports.
std::optional<std::string> first_usb_port_name_matching_str(std::string_view text);

// The port to use: a matching board, else `variable` (the environment
// variable's value, when set). Logs the choice, or the error when there is none.
std::optional<ArduinoSerialPort> choose_arduino_port(const serial::PortListing& listing, const char* variable);

using engine::ecs::EventReader;
using engine::ecs::EventWriter;
using engine::ecs::Res;
using engine::ecs::ResMut;

void setup_serial_system(Res<ArduinoSerialPort> port, ResMut<serial::SerialPorts> ports,
                         EventWriter<engine::app::AppExit> exit);
void enter_main_menu_button_leds_system(Res<ArduinoSerialPort> port, ResMut<serial::SerialPorts> ports);
void enter_character_selection_button_leds_system(Res<ArduinoSerialPort> port, ResMut<serial::SerialPorts> ports);
void character_selection_button_leds_system(Res<ArduinoSerialPort> port, ResMut<serial::SerialPorts> ports,
                                            EventReader<zephyrion_interface::character_selection::PlayerJoinEvent> joins);
void enter_game_button_leds_system(Res<ArduinoSerialPort> port, ResMut<serial::SerialPorts> ports);
void enter_pause_button_leds_system(Res<ArduinoSerialPort> port, ResMut<serial::SerialPorts> ports);
void enter_gameover_button_leds_system(Res<ArduinoSerialPort> port, ResMut<serial::SerialPorts> ports);
inline constexpr auto& enter_victory_button_leds_system = enter_gameover_button_leds_system;

struct ArcadeArduinoPlugin {
  void build(engine::app::App& app);
};

}  // namespace zephyrion_arcade::arduino
