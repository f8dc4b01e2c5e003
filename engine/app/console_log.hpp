#pragma once
// The program's console log: spdlog's default logger, writing each line to
// the stream its level belongs on.
//
//   engine::app::install_console_log();   // first thing in main
//
// Lines at error and critical level go to standard error, every other line to
// standard output, so a failure that stops the program (an asset that does not
// load, a character without data) ends up where every other fatal message does.
// Each stream is colored when it is a terminal. The logger keeps spdlog's
// default name and pattern and is flushed at every error line.

#include <memory>

#include <spdlog/logger.h>

namespace engine::app {

// Builds the console logger (exposed for tests, which give it their own sinks).
std::shared_ptr<spdlog::logger> make_console_log(spdlog::sink_ptr out, spdlog::sink_ptr err);

// Makes the console logger the default one.
void install_console_log();

}  // namespace engine::app
