// The configuration directory, the default texts and the display settings.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "engine/ron/reader.hpp"
#include "src/options/config.hpp"
#include "src/options/display.hpp"
#include "src/options/input.hpp"

namespace {

namespace fs = std::filesystem;
using namespace zephyrion::options;

// Reads in binary so that the bytes compare exactly with the default texts. A path that does not
// open gives an empty string, which then fails against the non-empty default.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream creates the file but not its parent, so the
// directory has to exist before the call.
void put(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A fresh, empty working directory for one test.
class ConfigDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable array
    // and not a pointer to a literal. Some tests also call SetUp by hand, and each call moves
    // root_ to a new directory.
    char pattern[] = "/tmp/zephyrion-config-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // Gives the owner's rights back first, because a config directory left read-only would keep
    // remove_all from deleting the files in it. Errors go to ec, as many tests end with no config
    // directory at all.
    fs::permissions(root_ / "config", fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }
  WorkingDirectory cwd() const {
    // The callable holds its own copy of root_, so the code under test gets a directory without
    // the process changing its real working directory. Callables made before a new SetUp keep the
    // old root.
    return [root = root_] { return root; };
  }
  fs::path config() const { return root_ / "config"; }

  fs::path root_;
};

// Pins the bytes and not just the meaning: four newlines make five lines, and the last one, the
// closing parenthesis, has no newline after it.
TEST(DefaultTexts, DisplayTextIsExact) {
  EXPECT_EQ(default_display_text.size(), 116u);
  EXPECT_EQ(std::count(default_display_text.begin(), default_display_text.end(), '\n'), 4);
  EXPECT_TRUE(default_display_text.starts_with("(\n\twidth: 1280.0,\n\theight: 800.0,\n\tfullscreen: false, //"));
  EXPECT_TRUE(default_display_text.ends_with("currently affects physics\n)"));
}

TEST(DefaultTexts, InputTextIsExactAndReadsAsTheDefaultBindings) {
  EXPECT_EQ(default_input_text.size(), 1530u);
  // The 54 lines add up from the lists read below: 15 + 11 + 6 + 8 + 2 = 42 pairs, an opening and
  // a closing line for each of the five lists, and the two outer parentheses. Unlike the display
  // text, this one ends with a newline.
  EXPECT_EQ(std::count(default_input_text.begin(), default_input_text.end(), '\n'), 54);
  EXPECT_TRUE(default_input_text.starts_with("(\n    menu_keyboard: [\n        (Confirm, Enter),\n"));
  EXPECT_TRUE(default_input_text.ends_with("        (SlotTwoAbility, East),\n    ],\n)\n"));
  EXPECT_EQ(default_input_text.find("//"), std::string_view::npos);
  // Newline and printable ASCII pass, so a tab fails here although the display text indents with
  // tabs.
  EXPECT_TRUE(std::all_of(default_input_text.begin(), default_input_text.end(),
                          [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7F); }));
  // The lists in text order: keyboard, gamepad, player keyboard, mouse, player gamepad.
  const std::size_t mk = default_input_text.find("menu_keyboard"), mg = default_input_text.find("menu_gamepad"),
                    pk = default_input_text.find("player_keyboard"), pm = default_input_text.find("player_mouse"),
                    pg = default_input_text.find("player_gamepad");
  EXPECT_TRUE(mk < mg && mg < pk && pk < pm && pm < pg);

  const auto bindings = input::read_input_bindings(default_input_text);
  ASSERT_TRUE(bindings) << bindings.error().message();
  EXPECT_EQ(bindings->menu_keyboard.size(), 15u);
  EXPECT_EQ(bindings->menu_gamepad.size(), 11u);
  EXPECT_EQ(bindings->player_keyboard.size(), 6u);
  EXPECT_EQ(bindings->player_gamepad.size(), 8u);
  EXPECT_EQ(bindings->player_mouse.size(), 2u);
}

// The four texts differ in field order, whole numbers for floats, a leading record name, and an
// unknown field with a trailing comma and comment. All must give the same value.
TEST(DisplayText, DefaultAndEquivalentFormsRead) {
  const std::vector<std::string> texts = {
      std::string(default_display_text),
      "(fullscreen: false, height: 800, width: 1280)",
      "DisplayConfig(width: 1280.0, height: 800.0, fullscreen: false)",
      "(width: 1280.0, vsync: Some(true), height: 800.0, fullscreen: false,) // tail",
  };
  for (const std::string& text : texts) {
    const auto r = engine::ron::from_str<DisplayConfig>(text);
    ASSERT_TRUE(r) << text << ": " << r.error().message();
    EXPECT_EQ(*r, (DisplayConfig{1280.0f, 800.0f, false})) << text;
  }
}

// Each text departs from a readable one in a single respect, so the reported kind can be tied to
// that fault alone.
TEST(DisplayText, FaultsAreReported) {
  const std::vector<std::pair<std::string, engine::ron::ErrorKind>> cases = {
      {"(width: 1280.0, fullscreen: false)", engine::ron::ErrorKind::MissingField},
      {"(width: 1280.0, width: 1.0, height: 800.0, fullscreen: false)", engine::ron::ErrorKind::DuplicateField},
      {"Display(width: 1280.0, height: 800.0, fullscreen: false)", engine::ron::ErrorKind::DifferentRecordName},
      {"(width: 1280.0, height: 800.0, fullscreen: 0)", engine::ron::ErrorKind::ExpectedBool},
      {"(width: \"wide\", height: 800.0, fullscreen: false)", engine::ron::ErrorKind::ExpectedFloat},
      {"(width: 1280.0, height: 800.0, fullscreen: false) x", engine::ron::ErrorKind::TrailingCharacters},
  };
  for (const auto& [text, kind] : cases) {
    const auto r = engine::ron::from_str<DisplayConfig>(text);
    ASSERT_FALSE(r) << text;
    EXPECT_EQ(r.error().kind, kind) << text << ": " << r.error().message();
  }
  // The kind alone does not say which field is absent, so the error must carry its name.
  EXPECT_EQ(engine::ron::from_str<DisplayConfig>("(width: 1280.0, fullscreen: false)").error().field, "height");
}

// Checks the returned settings and the bytes on disk separately, since the value alone would not
// show that the files were written.
TEST_F(ConfigDir, CreatesTheDirectoryWritesBothFilesAndReadsTheDefaults) {
  const auto display = generate_config(cwd());
  ASSERT_TRUE(display) << display.error();
  EXPECT_EQ(*display, (DisplayConfig{1280.0f, 800.0f, false}));
  EXPECT_TRUE(fs::is_directory(config()));
  EXPECT_EQ(slurp(config() / "display.ron"), default_display_text);
  EXPECT_EQ(slurp(config() / "input.ron"), default_input_text);
  EXPECT_EQ(fs::file_size(config() / "display.ron"), 116u);
  EXPECT_EQ(fs::file_size(config() / "input.ron"), 1530u);
}

TEST_F(ConfigDir, UserChangesAreOverwrittenBeforeTheyAreRead) {
  fs::create_directory(config());
  // This text is valid and differs in all three values, so settings read before the rewrite would
  // come back as 1920 by 1080 in fullscreen.
  put(config() / "display.ron", "(width: 1920.0, height: 1080.0, fullscreen: true)");
  // 45 characters and 2000 more make 2045 bytes against the default's 1530. Writing without
  // truncating would leave 515 bytes of the old text at the end.
  put(config() / "input.ron", "garbage that is longer than the default text " + std::string(2000, 'x'));
  const auto display = generate_config(cwd());
  ASSERT_TRUE(display) << display.error();
  EXPECT_EQ(*display, (DisplayConfig{1280.0f, 800.0f, false}));
  EXPECT_EQ(slurp(config() / "display.ron"), default_display_text);
  EXPECT_EQ(slurp(config() / "input.ron"), default_input_text);  // truncated, not just overwritten
}

// The files must land in the link's target, and the link itself must survive instead of being
// replaced by a real directory.
TEST_F(ConfigDir, SymbolicLinkToADirectoryIsUsed) {
  fs::create_directory(root_ / "elsewhere");
  fs::create_directory_symlink(root_ / "elsewhere", config());
  const auto display = generate_config(cwd());
  ASSERT_TRUE(display) << display.error();
  EXPECT_EQ(slurp(root_ / "elsewhere" / "display.ron"), default_display_text);
  EXPECT_TRUE(fs::is_symlink(config()));
}

TEST_F(ConfigDir, FailuresStopWithTheirMessages) {
  struct Case {
    const char* what;
    // Called with a config path that does not exist yet, so each case creates what it needs there.
    // The lambdas capture nothing, which is what lets them convert to plain function pointers.
    void (*arrange)(const fs::path& config);
    std::string message;
  };
  const std::vector<Case> cases = {
      {"a file named config", [](const fs::path& c) { put(c, "not a directory"); },
       "Confgen failed: could not create config dir.: File exists (os error 17)"},
      {"a dangling link named config",
       [](const fs::path& c) { fs::create_symlink(c.parent_path() / "missing", c); },
       "Confgen failed: could not create config dir.: File exists (os error 17)"},
      {"a directory in place of display.ron",
       [](const fs::path& c) { fs::create_directories(c / "display.ron"); },
       "Confgen failed: could not create config file display.ron.: Is a directory (os error 21)"},
      {"a directory in place of input.ron", [](const fs::path& c) { fs::create_directories(c / "input.ron"); },
       "Confgen failed: could not create config file input.ron.: Is a directory (os error 21)"},
      {"display.ron leads to a full device",
       [](const fs::path& c) {
         // On Linux /dev/full can be opened but fails each write with ENOSPC. That gets past the
         // create step and reaches the separate message for a failed write.
         fs::create_directory(c);
         fs::create_symlink("/dev/full", c / "display.ron");
       },
       "Confgen failed: could not write config file display.ron.: No space left on device (os error 28)"},
      {"input.ron leads to a full device",
       [](const fs::path& c) {
         fs::create_directory(c);
         fs::create_symlink("/dev/full", c / "input.ron");
       },
       "Confgen failed: could not write config file input.ron.: No space left on device (os error 28)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture prepares one directory for the whole test, so each case swaps it for a new one.
    // Otherwise the obstacle from one case would still be there for the next.
    TearDown();
    SetUp();
    // Skips just the two device cases where /dev/full is absent. The check comes after SetUp, so
    // the fixture's closing TearDown still has a directory to remove.
    if (std::string(c.what).find("full device") != std::string::npos && !fs::exists("/dev/full")) continue;
    c.arrange(config());
    const auto display = generate_config(cwd());
    ASSERT_FALSE(display);
    EXPECT_EQ(display.error(), c.message);
  }
}

// The display file is written before the input file, and a failure on the second does not undo the
// first.
TEST_F(ConfigDir, AFailedInputFileLeavesDisplayRewritten) {
  fs::create_directories(config() / "input.ron");
  put(config() / "display.ron", "(width: 1.0)");
  ASSERT_FALSE(generate_config(cwd()));
  EXPECT_EQ(slurp(config() / "display.ron"), default_display_text);
}

TEST_F(ConfigDir, ReadOnlyDirectoryCannotTakeTheFiles) {
  // Root bypasses the permission bits, so the write would succeed and the expected error would
  // never come.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  fs::create_directory(config());
  // Read and execute still let the directory be listed and entered, while the absent write bit
  // forbids new entries. The failure therefore comes at display.ron, the first file created.
  fs::permissions(config(), fs::perms::owner_read | fs::perms::owner_exec);
  const auto display = generate_config(cwd());
  ASSERT_FALSE(display);
  EXPECT_EQ(display.error(), "Confgen failed: could not create config file display.ron.: Permission denied (os error 13)");
}

TEST_F(ConfigDir, UnknownWorkingDirectoryIsReported) {
  // Stands in for std::filesystem::current_path failing. The exception must come back as an error
  // value and not escape generate_config.
  const WorkingDirectory gone = []() -> fs::path {
    throw fs::filesystem_error("current_path", std::error_code(ENOENT, std::generic_category()));
  };
  // A deleted working directory is named by the PWD the game was started with.
  const char* saved = std::getenv("PWD");
  // Copied at once, because a later setenv or unsetenv may invalidate the pointer that getenv
  // returned.
  const std::string saved_pwd = saved != nullptr ? saved : "";
  ::setenv("PWD", "/home/player/zephyrion", 1);
  const auto display = generate_config(gone);
  ::unsetenv("PWD");
  // With PWD unset there is no path to name, so the message leaves it out and keeps the system
  // error.
  const auto unnamed = generate_config(gone);
  // Restored before the assertions, since a failing ASSERT returns from the test and would leave
  // the changed PWD to the tests that follow. A variable that was unset at the start stays unset.
  if (saved != nullptr) ::setenv("PWD", saved_pwd.c_str(), 1);
  ASSERT_FALSE(display);
  EXPECT_EQ(display.error(),
            "Could not read the working directory /home/player/zephyrion: No such file or directory (os error 2)");
  ASSERT_FALSE(unnamed);
  EXPECT_EQ(unnamed.error(), "Could not read the working directory: No such file or directory (os error 2)");
}

TEST_F(ConfigDir, DamagedDisplayFileIsReportedNotRead) {
  fs::create_directory(config());
  const std::string path = (config() / "display.ron").string();
  // Calls the reader alone, because generate_config would replace the damaged file with the
  // default before reading it.
  const auto missing = read_display_config(cwd());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "Could not read " + path + ": No such file or directory (os error 2)");

  // The byte 0xFF occurs nowhere in valid UTF-8. This message has no line and column, unlike the
  // one for a text that decodes but does not parse.
  put(config() / "display.ron", "(width: 1280.0, height: \"\xFF\", fullscreen: false)");
  const auto not_utf8 = read_display_config(cwd());
  ASSERT_FALSE(not_utf8);
  EXPECT_EQ(not_utf8.error(), "Could not read " + path + ": stream did not contain valid UTF-8");

  // The missing height is noticed at the closing parenthesis, the first character of the fourth
  // line, hence 4:1.
  put(config() / "display.ron", "(\n\twidth: 1280.0,\n\tfullscreen: false,\n)");
  const auto bad = read_display_config(cwd());
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), path + ": 4:1: Unexpected missing field named `height` in `DisplayConfig`");
}

// Two copies of the game started in one folder: each writes the defaults and
// reads display.ron back while the other does the same. A reader must see a
// whole text every time, never one cut short by the other's write.
TEST_F(ConfigDir, TwoCopiesStartingAtOnceEachReadAWholeFile) {
  // Puts the directory and both files in place first, so the threads compete over rewriting them
  // and not over creating them.
  ASSERT_TRUE(generate_config(cwd()));
  std::atomic<int> failures{0};
  std::string first_failure;
  std::mutex mutex;
  const auto start = [&] {
    for (int i = 0; i < 300; ++i) {
      const auto display = generate_config(cwd());
      // fetch_add returns the count before the increment, so a single failure sees 0 and stores
      // its message. The string is read after both joins.
      if (!display && failures.fetch_add(1) == 0) {
        const std::lock_guard lock(mutex);
        first_failure = display.error();
      }
    }
  };
  std::thread a(start), b(start);
  a.join();
  b.join();
  EXPECT_EQ(failures.load(), 0) << first_failure;
  EXPECT_EQ(slurp(config() / "display.ron"), default_display_text);
  // Nothing is left beside the two files.
  EXPECT_EQ(std::distance(fs::directory_iterator(config()), fs::directory_iterator()), 2);
}

// A named pipe in place of a file is refused at once instead of waited on.
TEST_F(ConfigDir, NamedPipeInPlaceOfAFileIsRefused) {
  struct Case {
    std::string_view file;
    std::string message;
  };
  const Case cases[] = {
      {display_file_name, "Confgen failed: could not create config file display.ron.: not a regular file"},
      {input_file_name, "Confgen failed: could not create config file input.ron.: not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TearDown();
    SetUp();
    fs::create_directory(config());
    ASSERT_EQ(::mkfifo((config() / c.file).c_str(), 0666), 0);
    // Opening a pipe with no partner at the other end can block without limit, so the call runs on
    // its own thread and the test waits at most ten seconds for it.
    auto pending = std::async(std::launch::async, [this] { return generate_config(cwd()); });
    ASSERT_EQ(pending.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "start-up hangs";
    const auto display = pending.get();
    ASSERT_FALSE(display);
    EXPECT_EQ(display.error(), c.message);
  }
  // The loop covers writing, where generate_config stops at the pipe before it reads. Reading
  // needs a call of its own, and its message gives the full path.
  TearDown();
  SetUp();
  fs::create_directory(config());
  ASSERT_EQ(::mkfifo((config() / "display.ron").c_str(), 0666), 0);
  auto pending = std::async(std::launch::async, [this] { return read_display_config(cwd()); });
  ASSERT_EQ(pending.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "reading hangs";
  const auto display = pending.get();
  ASSERT_FALSE(display);
  EXPECT_EQ(display.error(), "Could not read " + (config() / "display.ron").string() + ": not a regular file");
}

}  // namespace
