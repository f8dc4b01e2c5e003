/*
 * Routes log lines to two sinks by level and installs the result as spdlog's default logger.
 * make_console_log() wraps both sinks in a SplitSink, which passes each line to one of them but
 * hands patterns and formatters to both.
 */
#include "engine/app/console_log.hpp"

#include <mutex>
#include <utility>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine::app {

namespace {

// Forwards error and critical lines to one sink and the rest to another.
class SplitSink final : public spdlog::sinks::sink {
 public:
  // Takes no lock itself; the _mt sinks installed below do their own locking.
  SplitSink(spdlog::sink_ptr out, spdlog::sink_ptr err) : out_(std::move(out)), err_(std::move(err)) {}

  void log(const spdlog::details::log_msg& msg) override {
    if (msg.level >= spdlog::level::err) {
      out_->flush();  // what came before the failure is printed before it
      err_->log(msg);
      err_->flush();
    } else {
      out_->log(msg);
    }
  }
  void flush() override {
    out_->flush();
    err_->flush();
  }
  void set_pattern(const std::string& pattern) override {
    out_->set_pattern(pattern);
    err_->set_pattern(pattern);
  }
  void set_formatter(std::unique_ptr<spdlog::formatter> formatter) override {
    // A formatter has one owner, so the first sink gets a clone and the second the original.
    out_->set_formatter(formatter->clone());
    err_->set_formatter(std::move(formatter));
  }

 private:
  spdlog::sink_ptr out_;
  spdlog::sink_ptr err_;
};

}  // namespace

std::shared_ptr<spdlog::logger> make_console_log(spdlog::sink_ptr out, spdlog::sink_ptr err) {
  auto logger = std::make_shared<spdlog::logger>("", std::make_shared<SplitSink>(std::move(out), std::move(err)));
  // Debug and trace lines are dropped here, before they reach either sink.
  logger->set_level(spdlog::level::info);
  return logger;
}

void install_console_log() {
  spdlog::set_default_logger(make_console_log(std::make_shared<spdlog::sinks::stdout_color_sink_mt>(),
                                              std::make_shared<spdlog::sinks::stderr_color_sink_mt>()));
}

}  // namespace engine::app
