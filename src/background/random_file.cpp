#include "src/background/random_file.hpp"

#include <filesystem>
#include <optional>
#include <system_error>

namespace zephyrion::background {

namespace fs = std::filesystem;

std::string_view to_string(RandomFileError error) noexcept {
  switch (error) {
    case RandomFileError::CannotList: return "the directory cannot be listed";
    case RandomFileError::NoEntries: return "the directory has no entries";
    case RandomFileError::BadEntry: return "the chosen entry cannot be read or has no file name";
  }
  return "?";
}

engine::ron::Expected<std::string, RandomFileError> get_random_asset_file(std::string directory,
                                                                          engine::random::Rng& rng) {
  using engine::ron::unexpected;
  std::error_code ec;
  fs::directory_iterator it(fs::path(directory), ec);
  if (ec) return unexpected(RandomFileError::CannotList);

  std::uint64_t count = 0;
  std::optional<fs::path> pick;  // none while nothing (or an unreadable entry) is picked
  // The k-th entry replaces the pick with probability 1/k.
  auto offer = [&](std::optional<fs::path> entry) {
    ++count;
    if (engine::random::range<std::uint64_t>(rng, 0, count) == 0) pick = std::move(entry);
  };
  const fs::directory_iterator end;
  while (it != end) {
    offer(it->path());
    it.increment(ec);
    if (ec) {
      // The listing failed at this entry: it counts as an unreadable entry,
      // and nothing after it can be listed.
      offer(std::nullopt);
      break;
    }
  }
  if (count == 0) return unexpected(RandomFileError::NoEntries);
  if (!pick) return unexpected(RandomFileError::BadEntry);
  const fs::path name = pick->filename();
  if (name.empty()) return unexpected(RandomFileError::BadEntry);
  return utf8_lossy(name.native());
}

engine::ron::Expected<std::string, RandomFileError> get_random_asset_file(std::string directory) {
  return get_random_asset_file(std::move(directory), engine::random::thread_rng());
}

std::string utf8_lossy(std::string_view bytes) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  auto continuation = [&](std::size_t i) { return i < bytes.size() && (byte(i) & 0xC0U) == 0x80U; };
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char lead = byte(i);
    if (lead < 0x80U) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    // The length of the sequence and the allowed range of its second byte
    // (which rules out overlong forms, surrogates and values past U+10FFFF).
    std::size_t length = 0;
    unsigned char low = 0x80U, high = 0xBFU;
    if (lead >= 0xC2U && lead <= 0xDFU) {
      length = 2;
    } else if (lead >= 0xE0U && lead <= 0xEFU) {
      length = 3;
      if (lead == 0xE0U) low = 0xA0U;
      if (lead == 0xEDU) high = 0x9FU;
    } else if (lead >= 0xF0U && lead <= 0xF4U) {
      length = 4;
      if (lead == 0xF0U) low = 0x90U;
      if (lead == 0xF4U) high = 0x8FU;
    }
    if (length == 0 || i + 1 >= bytes.size() || byte(i + 1) < low || byte(i + 1) > high) {
      out.append(kReplacement);
      ++i;
      continue;
    }
    std::size_t valid = 2;  // lead and second byte
    while (valid < length && continuation(i + valid)) ++valid;
    if (valid < length) {
      out.append(kReplacement);  // a truncated sequence is replaced once
    } else {
      out.append(bytes.substr(i, length));
    }
    i += valid;
  }
  return out;
}

}  // namespace zephyrion::background
