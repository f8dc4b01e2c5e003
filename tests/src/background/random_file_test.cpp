// Picking one entry of a directory at random.

#include <array>
#include <fstream>
#include <functional>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/background/random_file.hpp"
#include "tests/support/files.hpp"
#include "tests/support/gl_context.hpp"
#include "tests/support/log.hpp"

namespace zephyrion::background {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(RandomAssetFileTest, FailsWhenTheDirectoryCannotBeListedOrIsEmpty) {
  TempDir dir;
  engine::random::Rng rng(1);
  auto missing = get_random_asset_file((dir.path() / "nowhere").string(), rng);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), RandomFileError::CannotList);

  // A regular file can't be listed as a directory, so it gives the same error as a path that
  // doesn't exist.
  const fs::path file = dir.touch("plain.png");
  auto not_a_directory = get_random_asset_file(file.string(), rng);
  ASSERT_FALSE(not_a_directory);
  EXPECT_EQ(not_a_directory.error(), RandomFileError::CannotList);

  fs::create_directory(dir.path() / "empty");
  auto empty = get_random_asset_file((dir.path() / "empty").string(), rng);
  ASSERT_FALSE(empty);
  // An empty directory can be listed, so it has its own error. It must be caught before an index
  // is drawn, as there is no valid index among zero entries.
  EXPECT_EQ(empty.error(), RandomFileError::NoEntries);
}

// Entries are not filtered by kind. The dangling link is the strictest case: a check that follows
// links, such as fs::exists, would drop it.
TEST(RandomAssetFileTest, ASingleEntryOfAnyKindIsAlwaysTheAnswer) {
  struct Case {
    std::string name;
    std::function<void(const fs::path&)> make;
  };
  const std::vector<Case> cases{
      {"planet.gltf", [](const fs::path& d) { std::ofstream(d / "planet.gltf") << "{}"; }},
      {"subdirectory", [](const fs::path& d) { fs::create_directory(d / "subdirectory"); }},
      {".hidden", [](const fs::path& d) { std::ofstream(d / ".hidden") << "x"; }},
      {"dangling", [](const fs::path& d) { fs::create_symlink(d / "gone", d / "dangling"); }},
  };
  engine::random::Rng rng(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case keeps the entry under test the only one in it.
    TempDir dir;
    c.make(dir.path());
    // With one entry the index must be 0 on every draw. Repeating the pick gives an index that
    // runs past the end a chance to show.
    for (int i = 0; i < 20; ++i) {
      auto pick = get_random_asset_file(dir.path().string(), rng);
      ASSERT_TRUE(pick);
      EXPECT_EQ(*pick, c.name) << "the last component only";
    }
  }
}

TEST(RandomAssetFileTest, RelativePathsAreResolvedAgainstTheWorkingDirectory) {
  TempDir dir;
  dir.touch("assets/texture/backgrounds/nebula.png");
  testing::WorkingDirectory cwd(dir.path());
  // Uses the overload without a generator, and a path that exists only below the temporary working
  // directory.
  auto pick = get_random_asset_file("./assets/texture/backgrounds");
  ASSERT_TRUE(pick);
  EXPECT_EQ(*pick, "nebula.png");
}

TEST(RandomAssetFileTest, ManyEntriesAreChosenFairlyAndReproduciblyFromASeed) {
  TempDir dir;
  const std::array<std::string, 4> names{"a.png", "b.png", "c", ".d"};
  // The directory mixes plain files, a subdirectory and a hidden file, so the fairness check below
  // also covers entries of different kinds.
  for (const auto& n : names) {
    if (n == "c") {
      fs::create_directory(dir.path() / n);
    } else {
      dir.touch(n);
    }
  }
  // The same seed gives the same sequence of picks.
  engine::random::Rng first(42), second(42);
  // Both calls list the same unchanged directory, so generators in the same state must pick the
  // same name at each step.
  for (int i = 0; i < 50; ++i) {
    auto a = get_random_asset_file(dir.path().string(), first);
    auto b = get_random_asset_file(dir.path().string(), second);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
  }
  // Each entry with probability 1/4: a chi-square test with 3 degrees of
  // freedom; 16.27 is its 0.1 % quantile, so a fair pick fails once in 1000
  // seeds (this seed is fixed, so the test is deterministic).
  engine::random::Rng rng(12345);
  std::map<std::string, int> counts;
  constexpr int kDraws = 8000;
  for (int i = 0; i < kDraws; ++i) {
    auto pick = get_random_asset_file(dir.path().string(), rng);
    ASSERT_TRUE(pick);
    ++counts[*pick];
  }
  // Must come before the loop below, because counts[n] would insert a name that was never picked.
  // Equal sizes mean that all four names turned up.
  ASSERT_EQ(counts.size(), names.size());
  double chi2 = 0.0;
  for (const auto& n : names) {
    const double expected = kDraws / 4.0;
    const double d = counts[n] - expected;
    // With 2000 expected per name, counts of 2050, 1950, 2000 and 2000 add 1.25 + 1.25 + 0 + 0 =
    // 2.5, far below the limit.
    chi2 += d * d / expected;
  }
  EXPECT_LT(chi2, 16.27) << "a: " << counts["a.png"] << " b: " << counts["b.png"] << " c: " << counts["c"]
                         << " .d: " << counts[".d"];
}

TEST(RandomAssetFileTest, NamesThatAreNotUtf8AreMadeReadable) {
  TempDir dir;
  dir.touch(std::string("moon\xFF") + ".png");
  auto pick = get_random_asset_file(dir.path().string());
  ASSERT_TRUE(pick);
  // The single byte FF becomes the three bytes EF BF BD, which are U+FFFD in UTF-8. The rest of
  // the name is kept.
  EXPECT_EQ(*pick, "moon\xEF\xBF\xBD.png");
}

TEST(RandomAssetFileTest, LossyUtf8ReplacesEachBadSequenceOnce) {
  // Some literals are split, as in "a\xFF" "b", because a hex escape takes in all hex digits that
  // follow and b is one. The number of replacements depends on where a sequence breaks: E2 98 is a
  // valid beginning and is replaced once, while ED can't be followed by A0, so ED, A0 and 80 are
  // replaced one by one.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"plain.png", "plain.png"},
      {"\xC3\xA9toile", "\xC3\xA9toile"},                   // é, two bytes
      {"\xE2\x98\x85", "\xE2\x98\x85"},                     // ★, three bytes
      {"\xF0\x9F\x8C\x8D", "\xF0\x9F\x8C\x8D"},             // 🌍, four bytes
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},                  // never valid
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},             // overlong: both bytes bad
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xE2\x98" "x", "\xEF\xBF\xBD" "x"},                // truncated: one replacement
      {"\xF0\x9F\x8C", "\xEF\xBF\xBD"},                     // truncated at the end
      {"\x80", "\xEF\xBF\xBD"},                             // a lone continuation byte
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(utf8_lossy(in), out) << in;
}

}  // namespace
}  // namespace zephyrion::background
