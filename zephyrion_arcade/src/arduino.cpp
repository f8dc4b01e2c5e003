/*
 * Picks one serial port while the plugin is built and turns screen changes and player joins into
 * fixed light messages queued on it. The build step scans the port listing, falls back to the
 * environment variable, and stores the result as the resource whose name each system passes to
 * SerialPorts. That name must have been opened before a message can get through, because
 * SerialPorts drops writes for names it does not hold. The light systems keep no state of their
 * own: each queues a constant, so the order in which they run is the order of the messages.
 */
#include "zephyrion_arcade/src/arduino.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <spdlog/spdlog.h>

#include "zephyrion_interface/src/states.hpp"

namespace zephyrion_arcade::arduino {

using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;

namespace {

// Works on its own copy of the text. The lambda takes unsigned char because std::tolower is
// undefined for negative values other than EOF, which bytes above 0x7F would become where char is
// signed.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Walks the text one encoded character at a time: the lead byte tells how many continuation bytes
// follow, and each of those adds six bits to cp. For C3 A9 the lead leaves 0x03, and (0x03 << 6) |
// 0x29 gives 0xE9, which is accepted.
bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // Must come before the loop that reads s[i + k], so that a sequence cut off by the end of the
    // text is refused without reading past it. With a three-byte lead and two bytes left, i + 2
    // equals s.size() and the text fails.
    if (i + extra >= s.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Indexed by the number of continuation bytes, this refuses overlong forms: C0 80 decodes to
    // 0, below the 0x80 that a two-byte form must reach. The other tests refuse values beyond
    // Unicode's range and the UTF-16 surrogates.
    static constexpr std::uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

void send(const ArduinoSerialPort& port, serial::SerialPorts& ports, const LightMessage& message) {
  ports.write(port.name, message);
}

}  // namespace

std::string debug_text(const ArduinoSerialPort& port) { return "ArduinoSerialPort(\"" + port.name + "\")"; }

// Only the description is lowered, so `text` must already be lower case to match. When several
// ports match, the listing's order decides.
std::optional<std::string> first_usb_port_name_matching_str(const serial::PortListing& listing, std::string_view text) {
  if (listing.error) {
    spdlog::error("Failed to list serial ports. {}", *listing.error);
    return std::nullopt;
  }
  for (const auto& port : listing.ports) {
    if (port.transport != serial::PortTransport::Usb) continue;
    // A missing text counts as empty, so a port with only the product "Arduino Uno" is searched as
    // " arduino uno".
    const std::string description =
        lower(port.usb_manufacturer.value_or("")) + " " + lower(port.usb_product.value_or(""));
    if (description.find(text) != std::string::npos) return port.name;
  }
  return std::nullopt;
}

std::optional<std::string> first_usb_port_name_matching_str(std::string_view text) {
  return first_usb_port_name_matching_str(serial::list_ports(), text);
}

// A matching board wins even when the variable is set. A failed listing does not end the search,
// since it yields no name and the variable is tried next. A null variable or one that is not valid
// UTF-8 counts as absent.
std::optional<ArduinoSerialPort> choose_arduino_port(const serial::PortListing& listing, const char* variable) {
  auto name = first_usb_port_name_matching_str(listing, "arduino");
  if (!name && variable != nullptr && valid_utf8(variable)) name = variable;
  if (!name) {
    spdlog::error(
        "Failed to find the arduino port for arcade lighting. no-op for the plugin. Enter the environment variable {} "
        "or compile without the --arcade feature",
        kPortNameVariable);
    return std::nullopt;
  }
  ArduinoSerialPort port{*name};
  spdlog::info("arduino serial port: {}", debug_text(port));
  return port;
}

void setup_serial_system(Res<ArduinoSerialPort> port, ResMut<serial::SerialPorts> ports,
                         EventWriter<engine::app::AppExit> exit) {
  // open returns a text only on failure, so entering this branch means there is no usable port;
  // the exit is requested through an event and not forced here.
  if (auto error = ports->open(port->name, serial::PortSettings{})) {
    spdlog::error("Error opening serial port {}: {}", debug_text(*port), *error);
    exit.send(engine::app::AppExit{1});
  }
}

void enter_main_menu_button_leds_system(Res<ArduinoSerialPort> port, ResMut<serial::SerialPorts> ports) {
  send(*port, *ports, messages::kMainMenu);
}

void enter_character_selection_button_leds_system(Res<ArduinoSerialPort> port, ResMut<serial::SerialPorts> ports) {
  send(*port, *ports, messages::kCharacterSelection);
}

void character_selection_button_leds_system(Res<ArduinoSerialPort> port, ResMut<serial::SerialPorts> ports,
                                            EventReader<zephyrion_interface::character_selection::PlayerJoinEvent> joins) {
  // Joins are handled in the order they are read, so two in one run queue two messages. Player
  // indices other than 0 and 1 send nothing.
  joins.for_each([&](const auto& join) {
    if (join.player_idx == 0) send(*port, *ports, messages::kFirstPlayerJoined);
    if (join.player_idx == 1) send(*port, *ports, messages::kSecondPlayerJoined);
  });
}

void enter_game_button_leds_system(Res<ArduinoSerialPort> port, ResMut<serial::SerialPorts> ports) {
  send(*port, *ports, messages::kGame);
}

void enter_pause_button_leds_system(Res<ArduinoSerialPort> port, ResMut<serial::SerialPorts> ports) {
  send(*port, *ports, messages::kPause);
}

void enter_gameover_button_leds_system(Res<ArduinoSerialPort> port, ResMut<serial::SerialPorts> ports) {
  send(*port, *ports, messages::kEndOfRun);
}

void ArcadeArduinoPlugin::build(engine::app::App& app) {
  using engine::ecs::in_state;
  using engine::ecs::OnEnter;
  using engine::ecs::OnExit;
  using engine::ecs::system;
  using engine::ecs::systems;
  auto port = choose_arduino_port(serial::list_ports(), std::getenv(kPortNameVariable));
  // Returning before anything is registered keeps the systems below from being added without the
  // ArduinoSerialPort resource that they all take.
  if (!port) return;
  app.add_plugins(serial::SerialPortPlugin{});
  app.insert_resource(std::move(*port));
  app.add_event<zephyrion_interface::character_selection::PlayerJoinEvent>();
  // The main menu message is queued only if the port is already open by then, so the setup system
  // is listed first.
  app.add_systems(engine::app::Startup,
                  systems(system(setup_serial_system, "setup_serial_system"),
                          system(enter_main_menu_button_leds_system, "enter_main_menu_button_leds_system")));
  app.add_systems(OnEnter(AppStates::MainMenu),
                  system(enter_main_menu_button_leds_system, "enter_main_menu_button_leds_system"));
  app.add_systems(OnEnter(AppStates::CharacterSelection),
                  system(enter_character_selection_button_leds_system, "enter_character_selection_button_leds_system"));
  app.add_systems(engine::app::Update,
                  system(character_selection_button_leds_system, "character_selection_button_leds_system")
                      .run_if(in_state(AppStates::CharacterSelection)));
  app.add_systems(OnEnter(AppStates::Game), system(enter_game_button_leds_system, "enter_game_button_leds_system"));
  app.add_systems(OnEnter(GameStates::Paused), system(enter_pause_button_leds_system, "enter_pause_button_leds_system"));
  // Leaving the pause for the main menu (R on the pause overlay) changes both
  // states in one frame; the game's lights would then outlast the main menu's.
  app.add_systems(OnExit(GameStates::Paused), system(enter_game_button_leds_system, "enter_game_button_leds_system")
                                                  .run_if(in_state(AppStates::Game)));
  // The victory system is a reference to the game-over function, so a change to that function's
  // message affects both screens.
  app.add_systems(OnEnter(AppStates::Victory),
                  system(enter_victory_button_leds_system, "enter_victory_button_leds_system"));
  app.add_systems(OnEnter(AppStates::GameOver),
                  system(enter_gameover_button_leds_system, "enter_gameover_button_leds_system"));
}

}  // namespace zephyrion_arcade::arduino
