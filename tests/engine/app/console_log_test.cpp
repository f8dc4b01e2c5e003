/*
 * Checks how the console logger splits messages by level between two sinks. Both sinks write to
 * string streams, so each test can compare the exact text of either side.
 */
#include "engine/app/console_log.hpp"

#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

namespace {

struct Streams {
  std::ostringstream out, err;
  std::shared_ptr<spdlog::logger> logger;
  // The sinks refer to the streams. Members are destroyed in reverse order, so the logger,
  // declared last, lets go of them first.
  Streams() {
    logger = engine::app::make_console_log(std::make_shared<spdlog::sinks::ostream_sink_mt>(out),
                                           std::make_shared<spdlog::sinks::ostream_sink_mt>(err));
    logger->set_pattern("%l %v");
  }
};

TEST(ConsoleLog, FailuresGoToStandardErrorAndTheRestToStandardOutput) {
  Streams s;
  s.logger->info("Loading state 'LoadingAssets' is done");
  s.logger->warn("running silent");
  s.logger->error("Failed to load asset 'a.png': broken");
  s.logger->critical("stop");
  EXPECT_EQ(s.out.str(), "info Loading state 'LoadingAssets' is done\nwarning running silent\n");
  EXPECT_EQ(s.err.str(), "error Failed to load asset 'a.png': broken\ncritical stop\n");
}

// The fixture sets a pattern but no level, so this covers the level the logger is created with.
// Both streams are checked, since a debug line could turn up on either.
TEST(ConsoleLog, DebugLinesStayHiddenByDefault) {
  Streams s;
  s.logger->debug("noise");
  EXPECT_EQ(s.out.str(), "");
  EXPECT_EQ(s.err.str(), "");
}

}  // namespace
