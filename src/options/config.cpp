#include "src/options/config.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    return engine::ron::unexpected(os_error(e.code().value()));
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
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return failure("Confgen failed: could not create config file " + std::string(file_name) + ".", errno);
  const bool written = write_all(fd, text);
  const int write_errno = errno;
  // A failing close can mean lost data: count it as a failed write.
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    return failure("Confgen failed: could not write config file " + std::string(file_name) + ".",
                   written ? errno : write_errno);
  }
  return std::nullopt;
}

engine::ron::Expected<DisplayConfig, std::string> read_display_config(const WorkingDirectory& working_directory) {
  const auto cwd = working_dir(working_directory);
  if (!cwd) return engine::ron::unexpected(cwd.error());
  const std::filesystem::path file = *cwd / config_dir_name / display_file_name;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return engine::ron::unexpected("Could not read " + file.string() + ": " + os_error(errno));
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
