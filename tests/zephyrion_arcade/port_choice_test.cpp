/*
 * Checks how the lights' serial port is picked from a list of ports and the value of the
 * environment variable. No device is touched: each row hands a made-up listing and variable to the
 * chooser, then compares both the name chosen and the complete log text.
 */
#include <gtest/gtest.h>

#include "tests/support/log.hpp"
#include "zephyrion_arcade/src/arduino.hpp"

namespace {

using namespace zephyrion_arcade;
using serial::PortInfo;
using serial::PortListing;
using serial::PortTransport;
using zephyrion::testing::CapturedLog;

// Compared as the whole log, line end included, so any change to the wording has to be made here
// too.
const std::string kNoPort =
    "error Failed to find the arduino port for arcade lighting. no-op for the plugin. Enter the environment variable "
    "ZEPHYRION_ARCADE_LIGHT_SERIAL_PORT_NAME or compile without the --arcade feature\n";

// A missing manufacturer or product stays apart from an empty text, as a device need not report
// either.
PortInfo usb(std::string name, std::optional<std::string> manufacturer, std::optional<std::string> product) {
  return PortInfo{std::move(name), PortTransport::Usb, std::move(manufacturer), std::move(product)};
}

TEST(ArduinoPortChoice, BoardFirstThenTheVariable) {
  struct Case {
    std::string name;
    PortListing listing;
    // Null stands for an unset variable; an empty string is a name like any other.
    const char* variable;
    std::optional<std::string> chosen;
    std::string logged;
  };
  const auto chose = [](const std::string& port) { return "info arduino serial port: ArduinoSerialPort(\"" + port + "\")\n"; };
  const PortInfo ftdi = usb("/dev/ttyUSB0", "FTDI", "FT232R USB UART");
  // The FTDI adapter is a USB port without the word in its texts, so it shows that USB alone is
  // not enough. The byte 0xff cannot occur in UTF-8, so that variable is passed over as if unset.
  // A failed listing logs its error first and still falls back on the variable.
  const std::vector<Case> cases = {
      {"product only, capital A", {{ftdi, usb("/dev/ttyACM0", std::nullopt, "Arduino Uno")}}, nullptr, "/dev/ttyACM0",
       chose("/dev/ttyACM0")},
      {"manufacturer only", {{usb("/dev/ttyACM1", "Arduino (www.arduino.cc)", std::nullopt)}}, nullptr, "/dev/ttyACM1",
       chose("/dev/ttyACM1")},
      {"first of two boards", {{usb("/dev/ttyACM2", "arduino", "Mega"), usb("/dev/ttyACM3", "Arduino", "Uno")}}, nullptr,
       "/dev/ttyACM2", chose("/dev/ttyACM2")},
      {"board wins over the variable", {{usb("/dev/ttyACM0", "Arduino LLC", "Leonardo")}}, "/dev/ttyS5", "/dev/ttyACM0",
       chose("/dev/ttyACM0")},
      {"text split across manufacturer and product does not match", {{usb("/dev/ttyACM0", "ard", "uino")}}, nullptr,
       std::nullopt, kNoPort},
      {"ports that are not USB never match",
       {{PortInfo{"/dev/ttyArduino", PortTransport::Native, "Arduino", "Arduino"},
         PortInfo{"/dev/rfcomm0", PortTransport::Bluetooth, "Arduino", std::nullopt}}},
       "/dev/ttyS0", "/dev/ttyS0", chose("/dev/ttyS0")},
      {"no board, no variable", {{ftdi}}, nullptr, std::nullopt, kNoPort},
      {"empty variable counts as a name", {{ftdi}}, "", "", chose("")},
      {"variable that is not valid text", {{}}, "/dev/tty\xff", std::nullopt, kNoPort},
      {"listing fails", {{}, "permission denied"}, "/dev/ttyS1", "/dev/ttyS1",
       "error Failed to list serial ports. permission denied\n" + chose("/dev/ttyS1")},
  };
  for (const auto& c : cases) {
    // A fresh log for each row, since the text is compared as a whole.
    CapturedLog log;
    auto port = arduino::choose_arduino_port(c.listing, c.variable);
    EXPECT_EQ(port ? std::optional(port->name) : std::nullopt, c.chosen) << c.name;
    EXPECT_EQ(log.text(), c.logged) << c.name;
  }
}

}  // namespace
