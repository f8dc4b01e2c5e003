// Helpers of the background tests: a captured log, a scratch directory, the
// working directory switched for a test, and a hidden OpenGL 3.3 context.
#pragma once

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <spdlog/logger.h>

namespace zephyrion::background::testing {

// Captures what spdlog's default logger prints (pattern "%l %v") while alive.
class CapturedLog {
 public:
  CapturedLog();
  ~CapturedLog();
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;
  std::string text() const { return out_.str(); }

 private:
  std::ostringstream out_;
  std::shared_ptr<spdlog::logger> previous_;
};

// A fresh empty directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Creates an empty file (and its parent directories) under the directory.
  std::filesystem::path touch(const std::string& relative) const;

 private:
  std::filesystem::path path_;
};

// Makes `dir` the working directory while alive.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& dir);
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

// The repository's generated asset pack (may be absent before `make assets`).
std::filesystem::path repo_assets_dir();

// A hidden window with an OpenGL 3.3 core context, current for the whole test
// program. Empty `error()` when it could be made.
const std::string& gl_context_error();

}  // namespace zephyrion::background::testing
