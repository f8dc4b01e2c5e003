// The serial-port layer under the arcade lights.
//
// `list_ports` asks libserialport for the machine's serial ports with their
// transport and, for USB ports, the manufacturer and product texts.
// `SerialPorts` (a resource, added by `SerialPortPlugin`) opens ports by name
// with POSIX termios and writes queued byte strings to each from its own
// writer thread, in the order queued:
//
//   auto& ports = world.resource_mut<SerialPorts>();
//   if (auto error = ports.open("/dev/ttyACM0", PortSettings{})) { ... }
//   ports.write("/dev/ttyACM0", {0x00, 0x00, 0x00, 0x00, 0x02, 0xFF});
//
// `write` never waits for the port. A message for a name that is not open is
// dropped without a word. Each port's queue holds at most `queue_limit`
// messages: when the device stops taking data, the oldest are dropped (the
// first drop of each port is logged as a warning). When the device goes away (closed, hung up, I/O error)
// the writer logs one error and ends; later messages for it are dropped.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/app/app.hpp"

namespace zephyrion_arcade::serial {

enum class PortTransport : std::uint8_t { Native, Usb, Bluetooth, Unknown };

struct PortInfo {
  std::string name;
  PortTransport transport = PortTransport::Unknown;
  std::optional<std::string> usb_manufacturer;
  std::optional<std::string> usb_product;
};

// The listed ports, or the listing's error text.
struct PortListing {
  std::vector<PortInfo> ports;
  std::optional<std::string> error;
};

PortListing list_ports();

enum class Parity : std::uint8_t { None, Odd, Even };
enum class FlowControl : std::uint8_t { None, Software, Hardware };

struct PortSettings {
  std::uint32_t baud_rate = 115200;
  std::uint8_t data_bits = 8;
  Parity parity = Parity::None;
  std::uint8_t stop_bits = 1;
  FlowControl flow_control = FlowControl::None;
  std::chrono::milliseconds timeout{0};
};

class SerialPorts {
 public:
  static constexpr std::size_t kDefaultQueueLimit = 256;

  explicit SerialPorts(std::size_t queue_limit = kDefaultQueueLimit);
  SerialPorts(SerialPorts&&) noexcept;
  SerialPorts& operator=(SerialPorts&&) noexcept;
  ~SerialPorts();

  // Opens and configures the device and starts its writer; the error's
  // description when that fails. Opening a name that is open does nothing.
  std::optional<std::string> open(const std::string& name, const PortSettings& settings);
  bool is_open(const std::string& name) const;
  // Queues the bytes for the port; returns at once.
  void write(const std::string& name, std::span<const std::uint8_t> bytes);

 private:
  struct Writer;
  std::size_t queue_limit_;
  std::unordered_map<std::string, std::unique_ptr<Writer>> ports_;
};

// Inserts an empty `SerialPorts`.
struct SerialPortPlugin {
  void build(engine::app::App& app);
};

}  // namespace zephyrion_arcade::serial
