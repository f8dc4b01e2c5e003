#include "src/options/config.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <system_error>

#include "engine/ron/reader.hpp"

namespace zephyrion::options {
namespace {

// An operating-system error as "File exists (os error 17)".
std::string os_error(int error_number) {
  return std::generic_category().message(error_number) + " (os error " + std::to_string(error_number) + ")";
}

std::string failure(std::string_view what, int error_number) {
  return std::string(what) + ": " + os_error(error_number);
}

// The working directory, or the message of why it is unknown.
engine::ron::Expected<std::filesystem::path, std::string> working_dir(const WorkingDirectory& working_directory) {
  try {
    return working_directory();
  } catch (const std::filesystem::filesystem_error& e) {
    // The system cannot name a working directory that was deleted; the shell's
    // PWD still does.
    const char* pwd = std::getenv("PWD");
    const std::string which = pwd != nullptr && *pwd != '\0' ? std::string(" ") + pwd : std::string();
    return engine::ron::unexpected("Could not read the working directory" + which + ": " + os_error(e.code().value()));
  }
}

bool is_existing_directory(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes all of `text`; false with errno set on failure.
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::filesystem::path current_working_directory() { return std::filesystem::current_path(); }

std::optional<std::string> write_config_file(const WorkingDirectory& working_directory, std::string_view file_name,
                                             std::string_view text) {
  const auto cwd = working_dir(working_directory);
  if (!cwd) return cwd.error();
  const std::filesystem::path dir = *cwd / config_dir_name;
  if (!is_existing_directory(dir) && ::mkdir(dir.c_str(), 0777) != 0) {
    return failure("Confgen failed: could not create config dir.", errno);
  }
  const std::filesystem::path file = dir / file_name;
  const std::string create_failed = "Confgen failed: could not create config file " + std::string(file_name) + ".";
  const std::string write_failed = "Confgen failed: could not write config file " + std::string(file_name) + ".";
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return failure(create_failed, EISDIR);
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
      // A device stands for the file: write to it as it is.
      const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) return failure(create_failed, errno);
      const bool written = write_all(fd, text);
      const int write_errno = errno;
      const bool closed = ::close(fd) == 0;
      if (!written || !closed) return failure(write_failed, written ? errno : write_errno);
      return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) return create_failed + ": not a regular file";
  }
  // The text goes to a file of its own in the same folder and is then renamed
  // over the old one, so that another copy of the game reading it meanwhile
  // sees either the old text or the new, never part of one.
  std::filesystem::path target = file;
  std::error_code ec;
  if (std::filesystem::is_symlink(file, ec)) {
    target = std::filesystem::weakly_canonical(file, ec);
    if (ec) return failure(create_failed, ec.value());
  }
  static std::atomic<unsigned> serial{0};
  const std::filesystem::path temporary =
      target.parent_path() / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                              std::to_string(serial.fetch_add(1)) + ".tmp");
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return failure(create_failed, errno);
  const bool written = write_all(fd, text);
  const int write_errno = errno;
  // A failing close can mean lost data: count it as a failed write.
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    const int error = written ? errno : write_errno;
    ::unlink(temporary.c_str());
    return failure(write_failed, error);
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return failure(write_failed, error);
  }
  return std::nullopt;
}

engine::ron::Expected<DisplayConfig, std::string> read_display_config(const WorkingDirectory& working_directory) {
  const auto cwd = working_dir(working_directory);
  if (!cwd) return engine::ron::unexpected(cwd.error());
  const std::filesystem::path file = *cwd / config_dir_name / display_file_name;
  // Non-blocking, so that a named pipe in its place is refused rather than waited on.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return engine::ron::unexpected("Could not read " + file.string() + ": " + os_error(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return engine::ron::unexpected("Could not read " + file.string() + ": not a regular file");
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int read_errno = errno;
      ::close(fd);
      return engine::ron::unexpected("Could not read " + file.string() + ": " + os_error(read_errno));
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  auto config = engine::ron::from_str<DisplayConfig>(text);
  if (!config) {
    if (config.error().kind == engine::ron::ErrorKind::InvalidUtf8) {
      return engine::ron::unexpected("Could not read " + file.string() + ": stream did not contain valid UTF-8");
    }
    return engine::ron::unexpected(file.string() + ": " + config.error().message());
  }
  return *config;
}

engine::ron::Expected<DisplayConfig, std::string> generate_config(const WorkingDirectory& working_directory) {
  if (auto failed = write_config_file(working_directory, display_file_name, default_display_text)) {
    return engine::ron::unexpected(std::move(*failed));
  }
  if (auto failed = write_config_file(working_directory, input_file_name, default_input_text)) {
    return engine::ron::unexpected(std::move(*failed));
  }
  return read_display_config(working_directory);
}

}  // namespace zephyrion::options
