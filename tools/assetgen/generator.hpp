// The asset pack generator: writes, under an asset root, the eight manifests
// and every file they name, plus the files the game loads by fixed paths
// (font, pause sound, end-screen pictures, restart prompts, window icon) and
// the directories listed at run time (texture/backgrounds, models/planets).
//
// generate_pack(root, font) writes everything (deterministically: the same
// inputs give byte-identical files) and returns the list of files written,
// relative to the root. Entries of the two listed directories that the pack
// does not define are removed (the game may pick any entry there). `font` is the path of the TrueType file shipped as
// fonts/Lunchds.ttf. Throws std::runtime_error when the font cannot be read or
// a file cannot be written.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

// The system font shipped as the game font when no other is given.
inline constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::vector<std::string> generate_pack(const std::filesystem::path& root,
                                       const std::filesystem::path& font = kDefaultFont);

}  // namespace assetgen
