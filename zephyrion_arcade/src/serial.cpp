/*
 * Lists serial ports through libserialport and writes to opened ones, each from a thread of its
 * own. SerialPorts::open configures a descriptor and hands it to a Writer; SerialPorts::write
 * finds that Writer by name and pushes a copy of the bytes, which its thread pops and writes. The
 * caller and the thread share the queue and `stop` under the mutex, while the atomics carry state
 * that is read without it. A Writer ends either because the device failed or because it is being
 * destroyed, and its descriptor stays open until the thread has been joined.
 */
#include "zephyrion_arcade/src/serial.hpp"

#include <fcntl.h>
#include <libserialport.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include <spdlog/spdlog.h>

namespace zephyrion_arcade::serial {

namespace {

std::string os_error(int error) { return std::string(std::strerror(error)) + " (os error " + std::to_string(error) + ")"; }

// termios takes coded constants rather than plain numbers, so each rate needs its own entry; a
// rate without one becomes an error in configure.
std::optional<speed_t> speed_of(std::uint32_t baud) {
  switch (baud) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return std::nullopt;
  }
}

// Raw bytes with the given framing; reads return at once (no time-out).
std::optional<std::string> configure(int fd, const PortSettings& settings) {
  termios tio{};
  // Also serves as the check that the name leads to a terminal device: an ordinary file opens but
  // fails here. Starting from the current settings keeps the fields that are not changed below.
  if (tcgetattr(fd, &tio) != 0) return "not a serial port: " + os_error(errno);
  cfmakeraw(&tio);
  auto speed = speed_of(settings.baud_rate);
  if (!speed) return "unsupported baud rate " + std::to_string(settings.baud_rate);
  cfsetispeed(&tio, *speed);
  cfsetospeed(&tio, *speed);
  // The framing bits must be cleared before they are set: the data size is a multi-bit field, and
  // OR-ing a new size onto an old one could select a wrong value.
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  switch (settings.data_bits) {
    case 5: tio.c_cflag |= CS5; break;
    case 6: tio.c_cflag |= CS6; break;
    case 7: tio.c_cflag |= CS7; break;
    case 8: tio.c_cflag |= CS8; break;
    default: return "unsupported data bits " + std::to_string(settings.data_bits);
  }
  if (settings.parity != Parity::None) tio.c_cflag |= PARENB;
  if (settings.parity == Parity::Odd) tio.c_cflag |= PARODD;
  if (settings.stop_bits == 2) {
    tio.c_cflag |= CSTOPB;
  } else if (settings.stop_bits != 1) {
    return "unsupported stop bits " + std::to_string(settings.stop_bits);
  }
  // Cleared first so that FlowControl::None turns software flow control off whatever the device
  // had before; CRTSCTS was cleared above for the same reason.
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  if (settings.flow_control == FlowControl::Software) tio.c_iflag |= IXON | IXOFF;
  if (settings.flow_control == FlowControl::Hardware) tio.c_cflag |= CRTSCTS;
  // CLOCAL ignores the modem control lines, and CREAD enables the receiver.
  tio.c_cflag |= CLOCAL | CREAD;
  tio.c_cc[VMIN] = 0;
  // VTIME counts tenths of a second in one byte, so 250 ms becomes 2 and 30000 ms is capped at
  // 255.
  tio.c_cc[VTIME] = static_cast<cc_t>(std::min<long long>(255, settings.timeout.count() / 100));
  if (tcsetattr(fd, TCSANOW, &tio) != 0) return "cannot configure the port: " + os_error(errno);
  return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------- listing

PortListing list_ports() {
  PortListing out;
  sp_port** ports = nullptr;
  if (sp_list_ports(&ports) != SP_OK) {
    char* message = sp_last_error_message();
    out.error = message != nullptr ? message : "unknown error";
    sp_free_error_message(message);
    return out;
  }
  // The array ends with a null pointer. Texts are copied into PortInfo because the originals
  // belong to the list freed after the loop.
  for (sp_port** p = ports; *p != nullptr; ++p) {
    PortInfo info;
    const char* name = sp_get_port_name(*p);
    info.name = name != nullptr ? name : "";
    switch (sp_get_port_transport(*p)) {
      case SP_TRANSPORT_NATIVE: info.transport = PortTransport::Native; break;
      case SP_TRANSPORT_USB: info.transport = PortTransport::Usb; break;
      case SP_TRANSPORT_BLUETOOTH: info.transport = PortTransport::Bluetooth; break;
      default: info.transport = PortTransport::Unknown; break;
    }
    if (info.transport == PortTransport::Usb) {
      if (const char* m = sp_get_port_usb_manufacturer(*p)) info.usb_manufacturer = m;
      if (const char* product = sp_get_port_usb_product(*p)) info.usb_product = product;
    }
    out.ports.push_back(std::move(info));
  }
  sp_free_port_list(ports);
  return out;
}

// ---------------------------------------------------------------- writer

struct SerialPorts::Writer {
  Writer(std::string port_name, int port_fd, std::size_t limit)
      : name(std::move(port_name)), fd(port_fd), queue_limit(limit), thread([this] { run(); }) {}
  ~Writer() {
    // `stopping` is set first so that a write in progress can give up without the mutex. `stop` is
    // set under the mutex so the thread cannot miss it between testing its condition and going to
    // sleep. The join has to come before the close, or the thread could write to a descriptor
    // number already reused elsewhere.
    stopping.store(true);
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    wake.notify_all();
    thread.join();
    ::close(fd);
  }

  void push(std::span<const std::uint8_t> bytes) {
    if (ended.load()) {
      if (!error_logged.exchange(true)) spdlog::error("Serial port {} is closed; light message dropped", name);
      return;
    }
    {
      std::lock_guard lock(mutex);
      // The limit is at least 1, so the queue is not empty when its front is dropped. With a limit
      // of 256, the 257th waiting message pushes out the oldest; the one being written has already
      // left the queue and is not counted.
      if (queue.size() >= queue_limit) {
        queue.pop_front();
        if (!jam_logged) {
          jam_logged = true;
          spdlog::warn("Serial port {} is not taking data; dropping the oldest queued light messages", name);
        }
      }
      queue.emplace_back(bytes.begin(), bytes.end());
    }
    wake.notify_one();
  }

  // Logs the one error line of a port that went away, then marks it ended.
  void fail(const std::string& why) {
    // The exchange lets only the first caller log. `ended` is set afterwards, so whoever sees it
    // set finds the error already logged.
    if (!error_logged.exchange(true)) {
      spdlog::error("Serial port {} failed: {}. The game goes on without button lights", name, why);
    }
    ended.store(true);
  }

  // Writes the whole message; false when the port is gone or we are stopping.
  bool write_all(const std::vector<std::uint8_t>& message) {
    std::size_t done = 0;
    while (done < message.size()) {
      // The descriptor is non-blocking, so a write may take only part of the message; `done` keeps
      // the place. If 4 of 6 bytes go out, the next call offers the last 2.
      const ssize_t n = ::write(fd, message.data() + done, message.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        fail(os_error(errno));
        return false;
      }
      // The device is full: wait for room, waking now and then to see
      // whether we are asked to stop.
      pollfd p{fd, POLLOUT, 0};
      // The 50 ms limit bounds how long a full device can delay the check of `stopping`, and with
      // it the join in the destructor.
      const int r = ::poll(&p, 1, 50);
      if (stopping.load()) return false;
      if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
        fail("the device hung up");
        return false;
      }
    }
    return true;
  }

  void run() {
    for (;;) {
      std::vector<std::uint8_t> message;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stop || !queue.empty(); });
        // Stopping takes precedence over the queue, so messages still waiting at destruction are
        // not sent.
        if (stop) return;
        // The message is moved out under the lock but written after its release, so push is not
        // held up by a slow device.
        message = std::move(queue.front());
        queue.pop_front();
      }
      if (!write_all(message)) {
        // Only a failed device needs its queue emptied here; when stopping, the queue goes with
        // the Writer.
        if (ended.load()) {
          std::lock_guard lock(mutex);
          queue.clear();
        }
        return;
      }
    }
  }

  std::string name;
  int fd;
  std::size_t queue_limit;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::vector<std::uint8_t>> queue;
  bool stop = false;
  bool jam_logged = false;
  std::atomic<bool> stopping{false};
  std::atomic<bool> ended{false};
  std::atomic<bool> error_logged{false};
  std::thread thread;  // last: starts once everything above exists
};

// ---------------------------------------------------------------- ports

SerialPorts::SerialPorts(std::size_t queue_limit) : queue_limit_(queue_limit == 0 ? 1 : queue_limit) {}
// Defined here because Writer is incomplete in the header. Moving transfers the pointers and
// leaves each Writer at its address, which its thread relies on through the captured `this`.
SerialPorts::SerialPorts(SerialPorts&&) noexcept = default;
SerialPorts& SerialPorts::operator=(SerialPorts&&) noexcept = default;
SerialPorts::~SerialPorts() = default;

std::optional<std::string> SerialPorts::open(const std::string& name, const PortSettings& settings) {
  if (ports_.contains(name)) return std::nullopt;
  // O_NONBLOCK gives write_all the EAGAIN it waits on, O_NOCTTY keeps the port from becoming the
  // controlling terminal, and O_CLOEXEC keeps it out of programs started by exec.
  const int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return os_error(errno);
  // No Writer owns the descriptor yet, so this path closes it itself.
  if (auto error = configure(fd, settings)) {
    ::close(fd);
    return error;
  }
  ports_.emplace(name, std::make_unique<Writer>(name, fd, queue_limit_));
  return std::nullopt;
}

bool SerialPorts::is_open(const std::string& name) const { return ports_.contains(name); }

void SerialPorts::write(const std::string& name, std::span<const std::uint8_t> bytes) {
  auto it = ports_.find(name);
  if (it == ports_.end()) return;
  it->second->push(bytes);
}

void SerialPortPlugin::build(engine::app::App& app) { app.insert_resource(SerialPorts{}); }

}  // namespace zephyrion_arcade::serial
