/*
 * Swaps spdlog's default logger for one that writes into a string stream, which text() and count()
 * then read.
 */
#include "tests/support/log.hpp"

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

namespace zephyrion::testing {

CapturedLog::CapturedLog() : previous_(spdlog::default_logger()) {
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out_);
  sink->set_pattern("%l %v");
  auto logger = std::make_shared<spdlog::logger>("captured", sink);
  logger->set_level(spdlog::level::debug);
  spdlog::set_default_logger(logger);
}

// Runs before the members are destroyed, so the default logger stops pointing at out_ while that
// stream still exists.
CapturedLog::~CapturedLog() { spdlog::set_default_logger(previous_); }

std::size_t CapturedLog::count(const std::string& needle) const {
  const std::string all = text();
  std::size_t n = 0;
  // Matches do not overlap ("aa" occurs twice in "aaaa"), and an empty needle counts 0 instead of
  // looping forever.
  for (auto at = all.find(needle); !needle.empty() && at != std::string::npos; at = all.find(needle, at + needle.size())) ++n;
  return n;
}

}  // namespace zephyrion::testing
