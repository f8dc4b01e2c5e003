// Picks one entry of a directory at random: `get_random_asset_file`.
//
//   auto name = get_random_asset_file("./assets/models/planets");
//   if (name) load("models/planets/" + *name);
//
// The path is used as given (a relative path against the working directory).
// The listing is walked once with one draw per entry (reservoir sampling), so
// every entry is equally likely and no list is kept. Every entry counts:
// files, subdirectories, links, dot-names, and an entry the listing cannot
// read (the listing has no "." or ".."). The result is the last component of
// the picked entry's path as UTF-8 text, undecodable bytes replaced by U+FFFD.
// Failures: the directory cannot be listed, it has no entries, or the pick is
// an unreadable entry or has no last component. Draws come from the given
// generator (the thread's own by default).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/random/random.hpp"
#include "engine/ron/expected.hpp"

namespace zephyrion::background {

enum class RandomFileError : std::uint8_t {
  CannotList,  // the directory cannot be listed
  NoEntries,   // the directory has no entries
  BadEntry,    // the picked entry cannot be read or has no last component
};

std::string_view to_string(RandomFileError error) noexcept;

engine::ron::Expected<std::string, RandomFileError> get_random_asset_file(std::string directory,
                                                                          engine::random::Rng& rng);
engine::ron::Expected<std::string, RandomFileError> get_random_asset_file(std::string directory);

// Bytes as UTF-8 text: each byte sequence that is not valid UTF-8 becomes U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace zephyrion::background
