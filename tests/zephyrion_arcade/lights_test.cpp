/*
 * Checks the cabinet lights from end to end: a headless app with the lights plugin changes screens
 * and takes joins, and the bytes it writes to its serial port are read back from the other end of
 * a pseudo-terminal and compared with the expected messages. The port name reaches the plugin
 * through an environment variable, which has to be set before the plugin is added. Other tests
 * cover a port that will not open, is not named at all, or vanishes during play. The last two
 * drive the serial layer directly, without an app.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/ecs/event.hpp"
#include "tests/support/env.hpp"
#include "tests/support/files.hpp"
#include "tests/support/headless_app.hpp"
#include "tests/support/log.hpp"
#include "zephyrion_arcade/src/arduino.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace {

using namespace std::chrono_literals;
using namespace zephyrion_arcade;
using Bytes = std::vector<std::uint8_t>;
using zephyrion::testing::CapturedLog;
using zephyrion::testing::HeadlessApp;
using zephyrion::testing::ScopedEnv;
using zephyrion_interface::character_selection::PlayerJoinEvent;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;

// A pseudo-terminal: the game opens the device end by its name, the test
// reads what the light controller would receive from the other end.
class Pty {
 public:
  // The name has to be taken while the device end is still open. That end is then closed, so that
  // the program under test opens the port by name, as it would a real one.
  Pty() {
    int device = -1;
    if (::openpty(&controller_, &device, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    name_ = ::ttyname(device);
    ::close(device);
  }
  ~Pty() { hang_up(); }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  const std::string& name() const { return name_; }
  // Reads until `count` bytes have come or nothing came for `quiet`.
  Bytes read(std::size_t count, std::chrono::milliseconds quiet = 2000ms) {
    // A short result is not an error here: the caller compares sizes or contents. Asking for more
    // than is expected therefore shows up surplus bytes, at the price of waiting out `quiet` once.
    Bytes out;
    std::uint8_t buffer[4096];
    while (out.size() < count) {
      pollfd p{controller_, POLLIN, 0};
      // The wait starts afresh for each chunk, so a slow but steady stream can take longer than
      // `quiet` in total. A hang-up with nothing left to read has no POLLIN and ends the loop as
      // well.
      if (::poll(&p, 1, static_cast<int>(quiet.count())) <= 0 || (p.revents & POLLIN) == 0) break;
      // Capped at what is still wanted, so bytes beyond `count` stay in the terminal for the next
      // call.
      const ssize_t n = ::read(controller_, buffer, std::min(sizeof buffer, count - out.size()));
      if (n <= 0) break;
      out.insert(out.end(), buffer, buffer + n);
    }
    return out;
  }
  // Can be called early to play a vanished device. The descriptor is reset to -1, so the
  // destructor does not close the same number a second time.
  void hang_up() {
    if (controller_ >= 0) ::close(controller_);
    controller_ = -1;
  }

 private:
  int controller_ = -1;
  std::string name_;
};

// How many captured lines are logged at `level`.
std::size_t lines_at(const CapturedLog& log, const std::string& level) {
  // The newline put in front lets the first line match like the others. The level only counts at
  // the start of a line and followed by a space, so the word inside a message is not counted.
  const std::string text = "\n" + log.text();
  const std::string start = "\n" + level + " ";
  std::size_t n = 0;
  for (auto at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) ++n;
  return n;
}

// Joins the messages in sending order into one flat run of bytes, the form in which they come off
// the terminal.
Bytes bytes(std::initializer_list<arduino::LightMessage> messages) {
  Bytes out;
  for (const auto& m : messages) out.insert(out.end(), m.begin(), m.end());
  return out;
}

// Which state machine applies its change first when both change in a frame.
enum class FirstMachine { Screens, Play };

// The lights plugin in a headless app with both state machines.
class Cabinet {
 public:
  // The order of the two init_state calls is what decides which machine applies its change first,
  // so the branches differ in nothing else.
  explicit Cabinet(const std::string& port, FirstMachine first = FirstMachine::Screens)
      : env_(arduino::kPortNameVariable, port) {
    if (first == FirstMachine::Screens) {
      h.app().init_state(AppStates::LoadingAssets);
      h.app().init_state(GameStates::Playing);
    } else {
      h.app().init_state(GameStates::Playing);
      h.app().init_state(AppStates::LoadingAssets);
    }
    h.app().add_plugins(arduino::ArcadeArduinoPlugin{});
  }
  // All the events are sent before the single frame runs, so the slots of one call join in the
  // same frame.
  void join(std::initializer_list<std::uint8_t> slots) {
    auto& events = h.world().resource_mut<engine::ecs::Events<PlayerJoinEvent>>();
    for (auto slot : slots) events.send(PlayerJoinEvent{slot});
    h.frames(1);
  }

 private:
  // Declared before the app on purpose: members are built in order and destroyed in reverse, so
  // the variable is set before the app exists and stays set until the app is gone.
  ScopedEnv env_;

 public:
  HeadlessApp h;
};

// Walks through a whole session and compares the complete stream, so a missing, repeated or
// misplaced message fails the test.
TEST(ArcadeLights, MessagesFollowTheScreensAndTheJoins) {
  Pty pty;
  Cabinet cabinet(pty.name());
  auto& h = cabinet.h;
  h.frames(1);  // start-up: the port opens and the main-menu lights are sent
  h.go_to(AppStates::MainMenu);
  h.go_to(AppStates::CharacterSelection);
  cabinet.join({0});
  cabinet.join({1, 2});  // a third player has no lights
  h.go_to(AppStates::InitializeRun);
  h.go_to(AppStates::Game);
  h.go_to(GameStates::Paused);
  h.go_to(GameStates::Playing);
  h.go_to(AppStates::GameOver);
  h.go_to(AppStates::MainMenu);
  h.go_to(AppStates::CharacterSelection);
  h.go_to(AppStates::Game);
  h.go_to(AppStates::Victory);

  using namespace arduino::messages;
  // The main menu comes twice at the beginning: once from start-up and once from entering the
  // screen. InitializeRun and the third player's slot 2 add nothing, resuming from pause sends the
  // game lights again, and GameOver and Victory share one message.
  const Bytes expected = bytes({kMainMenu, kMainMenu, kCharacterSelection, kFirstPlayerJoined, kSecondPlayerJoined,
                                kGame, kPause, kGame, kEndOfRun, kMainMenu, kCharacterSelection, kGame, kEndOfRun});
  EXPECT_EQ(expected.size(), 13u * 6u);
  // Asks for 79 bytes where 78 are due, so that an extra message would break the comparison.
  EXPECT_EQ(pty.read(expected.size() + 1, 500ms), expected);
}

// R on the pause overlay asks for the main menu and for play to resume in the
// same frame: whichever machine changes first, the main menu's lights are the
// last ones the cabinet gets, with no game lights after them.
TEST(ArcadeLights, ResetFromThePauseEndsOnTheMainMenuLights) {
  using namespace arduino::messages;
  for (const FirstMachine first : {FirstMachine::Screens, FirstMachine::Play}) {
    SCOPED_TRACE(first == FirstMachine::Screens ? "screens change first" : "play changes first");
    Pty pty;
    Cabinet cabinet(pty.name(), first);
    auto& h = cabinet.h;
    h.frames(1);
    h.go_to(AppStates::MainMenu);
    h.go_to(AppStates::Game);
    h.go_to(GameStates::Paused);
    // Takes exactly the 24 bytes sent so far, so the next read starts with what the reset itself
    // causes.
    ASSERT_EQ(pty.read(4 * 6, 500ms), bytes({kMainMenu, kMainMenu, kGame, kPause}));

    // Both requests are queued before any frame runs. Changing one state after the other would
    // spread them over different frames and miss the case.
    h.world().resource_mut<engine::ecs::NextState<AppStates>>().set(AppStates::MainMenu);
    h.world().resource_mut<engine::ecs::NextState<GameStates>>().set(GameStates::Playing);
    h.frames(3);
    ASSERT_EQ(h.state<AppStates>(), AppStates::MainMenu);
    ASSERT_EQ(h.state<GameStates>(), GameStates::Playing);
    // Play first: the game resumes for a moment, then the screen changes.
    const Bytes expected = first == FirstMachine::Screens ? bytes({kMainMenu}) : bytes({kGame, kMainMenu});
    // There is room for three messages although at most two are due, so late game lights after the
    // main menu would be seen.
    EXPECT_EQ(pty.read(3 * 6, 300ms), expected);
  }
}

// The join on the main menu must add nothing to the two menu messages. The read leaves room for a
// third, which would give it away.
TEST(ArcadeLights, JoinMessagesOnlyOnTheSelectionScreen) {
  Pty pty;
  Cabinet cabinet(pty.name());
  cabinet.h.frames(1);
  cabinet.h.go_to(AppStates::MainMenu);
  cabinet.join({0});
  using namespace arduino::messages;
  EXPECT_EQ(pty.read(3 * 6, 300ms), bytes({kMainMenu, kMainMenu}));
}

TEST(ArcadeLights, PortThatCannotBeOpenedStopsTheProgram) {
  zephyrion::testing::TempDir dir;
  struct Case {
    std::string port;
    std::string logged;
  };
  // A missing path and an empty name both fail on opening. The plain file does exist and is turned
  // down for not being a terminal, hence the different system error.
  const std::vector<Case> cases = {
      {"/dev/no-such-port",
       "error Error opening serial port ArduinoSerialPort(\"/dev/no-such-port\"): No such file or directory (os error 2)\n"},
      {"", "error Error opening serial port ArduinoSerialPort(\"\"): No such file or directory (os error 2)\n"},
      {dir.write("plain", "x").string(), "error Error opening serial port ArduinoSerialPort(\"" +
                                             (dir.path() / "plain").string() +
                                             "\"): not a serial port: Inappropriate ioctl for device (os error 25)\n"},
  };
  // Each case gets its own log and app, so the counts start from zero and an exit request cannot
  // carry over.
  for (const auto& c : cases) {
    CapturedLog log;
    Cabinet cabinet(c.port);
    cabinet.h.frames(1);
    EXPECT_EQ(cabinet.h.app().exit_requested(), std::optional(1)) << c.port;
    EXPECT_EQ(log.count(c.logged), 1u) << log.text();
    EXPECT_EQ(lines_at(log, "error"), 1u) << log.text();
  }
}

TEST(ArcadeLights, WithoutAPortThePluginAddsNothing) {
  // Unset is not the same as empty: an empty variable counts as a port name and stops the program,
  // as the test above shows.
  ScopedEnv no_port(arduino::kPortNameVariable, std::nullopt);
  CapturedLog log;
  HeadlessApp h;
  h.app().init_state(AppStates::LoadingAssets);
  h.app().init_state(GameStates::Playing);
  h.app().add_plugins(arduino::ArcadeArduinoPlugin{});
  h.frames(1);
  h.go_to(AppStates::MainMenu);
  EXPECT_FALSE(h.world().has_resource<arduino::ArduinoSerialPort>());
  EXPECT_FALSE(h.world().has_resource<serial::SerialPorts>());
  EXPECT_EQ(log.count("error Failed to find the arduino port for arcade lighting."), 1u) << log.text();
  EXPECT_EQ(h.app().exit_requested(), std::nullopt);
}

TEST(ArcadeLights, PortVanishingMidGameLogsOneErrorAndTheGameGoesOn) {
  auto pty = std::make_unique<Pty>();
  CapturedLog log;
  Cabinet cabinet(pty->name());
  auto& h = cabinet.h;
  h.frames(1);
  h.go_to(AppStates::MainMenu);
  // Receiving both menu messages proves that the port was open and working before it is taken
  // away.
  EXPECT_EQ(pty->read(12).size(), 12u);
  pty->hang_up();
  for (int round = 0; round < 5; ++round) {
    h.go_to(AppStates::CharacterSelection);
    h.go_to(AppStates::MainMenu);
  }
  const bool failed = [&] {
    // The error may be logged later than the frames that led to it, so this waits up to two
    // seconds, 200 times 10 ms, and stops as soon as it appears.
    for (int i = 0; i < 200 && log.count("error Serial port ") == 0; ++i) std::this_thread::sleep_for(10ms);
    return log.count("error Serial port ") > 0;
  }();
  EXPECT_TRUE(failed);
  // Further light changes after the failure must neither log a second error nor ask the program to
  // exit.
  h.go_to(AppStates::CharacterSelection);
  h.go_to(AppStates::MainMenu);
  h.frames(10);
  EXPECT_EQ(lines_at(log, "error"), 1u) << log.text();
  EXPECT_EQ(h.state<AppStates>(), AppStates::MainMenu);
  EXPECT_EQ(h.app().exit_requested(), std::nullopt);
}

TEST(SerialLayer, JammedPortDropsTheOldestMessagesWithOneWarning) {
  Pty pty;
  CapturedLog log;
  serial::SerialPorts ports(64);
  ASSERT_EQ(ports.open(pty.name(), serial::PortSettings{}), std::nullopt);
  // Far more than the device buffers while nobody reads: queueing never waits.
  constexpr std::uint32_t kMessages = 100'000;
  for (std::uint32_t i = 0; i < kMessages; ++i) {
    // Each message carries its own number in its first four bytes, highest byte first: 99999 goes
    // out as 00 01 86 9F 00 FF. The reader can tell from it which messages were dropped.
    const Bytes message{static_cast<std::uint8_t>(i >> 24), static_cast<std::uint8_t>(i >> 16),
                        static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i), 0x00, 0xFF};
    ports.write(pty.name(), message);
  }
  EXPECT_EQ(log.count("warning Serial port " + pty.name() + " is not taking data; dropping the oldest queued light messages\n"),
            1u)
      << log.text();
  const Bytes received = pty.read(kMessages * 6, 1000ms);
  ASSERT_FALSE(received.empty());
  ASSERT_EQ(received.size() % 6, 0u);
  ASSERT_LT(received.size(), kMessages * 6);
  // Starts below zero so that message 0 passes the check for rising numbers.
  std::int64_t last = -1;
  for (std::size_t at = 0; at < received.size(); at += 6) {
    const std::int64_t n = (std::int64_t{received[at]} << 24) | (received[at + 1] << 16) | (received[at + 2] << 8) |
                           received[at + 3];
    // Gaps are allowed, since messages were dropped, but a number must not repeat or go back.
    // Together with the whole multiple of six above, this shows that messages are dropped whole.
    ASSERT_GT(n, last) << "messages out of order at byte " << at;
    ASSERT_EQ(received[at + 5], 0xFF);
    last = n;
  }
  EXPECT_EQ(last, kMessages - 1) << "the newest message is kept";
  EXPECT_EQ(lines_at(log, "error"), 0u) << log.text();
}

TEST(SerialLayer, MessageForAPortThatIsNotOpenIsDroppedSilently) {
  CapturedLog log;
  serial::SerialPorts ports;
  // Writing neither opens the port nor logs anything.
  ports.write("/dev/ttyACM9", Bytes{0x00, 0xFF});
  EXPECT_FALSE(ports.is_open("/dev/ttyACM9"));
  EXPECT_EQ(log.text(), "");
}

}  // namespace
