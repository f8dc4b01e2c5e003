/*
 * Gives tests scratch directories, files in them, a temporary working directory and the
 * repository's paths. TempDir and WorkingDirectory act in their constructors and undo that in
 * their destructors, which pass an error code because a throw there would end the program.
 */
#include "tests/support/files.hpp"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>

namespace zephyrion::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  // The random number keeps test processes apart; the counter keeps apart directories made within
  // one process.
  path_ = fs::temp_directory_path() / ("zephyrion_test_" + std::to_string(rd()) + "_" + std::to_string(counter++));
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

fs::path TempDir::touch(const std::string& relative) const { return write(relative, "\n"); }

fs::path TempDir::write(const std::string& relative, const std::string& text) const {
  const fs::path file = path_ / relative;
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

WorkingDirectory::WorkingDirectory(const fs::path& dir) : previous_(fs::current_path()) { fs::current_path(dir); }

WorkingDirectory::~WorkingDirectory() {
  std::error_code ec;
  fs::current_path(previous_, ec);
}

fs::path repo_root() {
  // An empty variable counts as unset.
  if (const char* dir = std::getenv("ZEPHYRION_SOURCE_DIR"); dir != nullptr && *dir != '\0') return dir;
  // This file lives in <repo>/tests/support/.
  return fs::path(__FILE__).parent_path().parent_path().parent_path();
}

fs::path repo_assets_dir() { return repo_root() / "assets"; }

}  // namespace zephyrion::testing
