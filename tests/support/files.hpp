// Scratch files for tests: a fresh temporary directory, a scoped working
// directory, and where the repository's generated asset pack lives.
#pragma once

#include <filesystem>
#include <string>

namespace zephyrion::testing {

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
  // Writes `text` to a file under the directory (parents created).
  std::filesystem::path write(const std::string& relative, const std::string& text) const;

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

// The repository's root and its generated asset pack (may be absent before the
// pack has been generated).
std::filesystem::path repo_root();
std::filesystem::path repo_assets_dir();

}  // namespace zephyrion::testing
