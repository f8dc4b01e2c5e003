// Captures what spdlog's default logger prints (pattern "%l %v", e.g.
// "error Failed to ...") while alive, then puts the previous logger back.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include <spdlog/logger.h>

namespace zephyrion::testing {

class CapturedLog {
 public:
  CapturedLog();
  ~CapturedLog();
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;
  std::string text() const { return out_.str(); }
  // How many times `needle` occurs in what was captured.
  std::size_t count(const std::string& needle) const;

 private:
  std::ostringstream out_;
  std::shared_ptr<spdlog::logger> previous_;
};

}  // namespace zephyrion::testing
