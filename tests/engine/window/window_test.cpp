/*
 * Exercises the window code from plain helpers up to real SDL windows. Value conversion, the
 * fullscreen toggle and event folding are checked on bare structs, while opening, reconfiguring,
 * icons and event pumping need a live window. Those windows are built from one shared settings
 * helper, so title, size and default mode are the same wherever a test starts. Failed opens run in
 * child processes that change their own environment and report back through exit code and stderr.
 */
#include "engine/window/events.hpp"
#include "engine/window/icon.hpp"
#include "engine/window/window.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

namespace engine::window {
namespace {

// Mode and maximize request keep their defaults; the toggle and open tests rely on that default
// mode being Windowed.
WindowSettings game_window() {
  WindowSettings settings;
  settings.title = "Zephyrion";
  settings.width = 1280;
  settings.height = 800;
  return settings;
}

TEST(PixelsFrom, TruncatesTowardZeroAndSaturates) {
  struct Case {
    float in;
    std::uint32_t out;
  };
  // Fractions are dropped, so 800.9 gives 800 and not 801. Casting a float outside the target
  // range is undefined in C++, hence the rows for NaN, negatives, 1e20 and the infinities, which
  // must clamp to 0 or the largest value.
  const Case cases[] = {
      {1280.0f, 1280}, {800.9f, 800}, {0.5f, 0}, {-1.0f, 0}, {-0.0f, 0},
      {std::nanf(""), 0}, {std::numeric_limits<float>::infinity(), std::numeric_limits<std::uint32_t>::max()},
      {1e20f, std::numeric_limits<std::uint32_t>::max()}, {-std::numeric_limits<float>::infinity(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(pixels_from(c.in), c.out) << c.in;
}

TEST(ToggleBorderlessFullscreen, ModeAndMaximizeTable) {
  struct Case {
    WindowMode before;
    WindowMode after;
    std::optional<bool> request;
  };
  // Only Windowed and BorderlessFullscreen swap with each other. The other two modes must come
  // back unchanged and without a maximize request.
  const Case cases[] = {
      {WindowMode::Windowed, WindowMode::BorderlessFullscreen, true},
      {WindowMode::BorderlessFullscreen, WindowMode::Windowed, false},
      {WindowMode::SizedFullscreen, WindowMode::SizedFullscreen, std::nullopt},
      {WindowMode::Fullscreen, WindowMode::Fullscreen, std::nullopt},
  };
  for (const auto& c : cases) {
    WindowSettings settings = game_window();
    settings.mode = c.before;
    toggle_borderless_fullscreen(settings);
    EXPECT_EQ(settings.mode, c.after) << static_cast<int>(c.before);
    EXPECT_EQ(settings.maximize_request, c.request) << static_cast<int>(c.before);
  }
  // Two toggles restore the mode but not the request: the first sets it to true, the second
  // overwrites that with false, so it does not end up empty again.
  WindowSettings twice = game_window();
  toggle_borderless_fullscreen(twice);
  toggle_borderless_fullscreen(twice);
  EXPECT_EQ(twice.mode, WindowMode::Windowed);
  EXPECT_EQ(twice.maximize_request, false);
}

TEST(Window, OpensWithTitleAndSizeUnderTheOffscreenDriver) {
  Window window(game_window());
  EXPECT_EQ(window.title(), "Zephyrion");
  EXPECT_EQ(window.size(), (Size{1280, 800}));
  EXPECT_EQ(window.mode(), WindowMode::Windowed);
  EXPECT_NE(window.gl_context(), nullptr);
  EXPECT_NE(SDL_GetWindowFlags(window.native()) & SDL_WINDOW_RESIZABLE, 0u);
  int major = 0;
  int profile = 0;
  // SDL reads these attributes from the current GL context, so this also depends on the
  // constructor having made its context current.
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
  EXPECT_EQ(major, 3);
  EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_CORE);
  window.swap_buffers();
}

TEST(Window, ApplyChangesModeAndClearsTheMaximizeRequest) {
  WindowSettings settings = game_window();
  Window window(settings);
  settings.mode = WindowMode::BorderlessFullscreen;
  settings.maximize_request = true;
  // apply takes the settings by reference and uses up the maximize request, leaving it empty in
  // the caller's object so that a later apply does not repeat it.
  window.apply(settings);
  EXPECT_EQ(window.mode(), WindowMode::BorderlessFullscreen);
  EXPECT_FALSE(settings.maximize_request.has_value());
  settings.mode = WindowMode::Windowed;
  settings.maximize_request = false;
  settings.title = "Renamed";
  window.apply(settings);
  EXPECT_EQ(window.mode(), WindowMode::Windowed);
  EXPECT_FALSE(settings.maximize_request.has_value());
  EXPECT_EQ(window.title(), "Renamed");
}

// Run in a fresh process: this one already has its video subsystem up.
TEST(WindowDeathTest, NoDisplayIsAClearErrorAndANonZeroExit) {
  // The threadsafe style runs the test binary again for the child instead of only forking, so the
  // child does not inherit SDL state set up by earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("SDL_VIDEODRIVER", "no_such_display_driver", 1);
        try {
          Window window(game_window());
        } catch (const WindowError& error) {
          std::fprintf(stderr, "%s\n", error.what());
          // Code 3 means the expected WindowError was caught. An open that succeeds exits with 0
          // and so fails the test.
          std::exit(3);
        }
        std::exit(0);
      },
      testing::ExitedWithCode(3), "Could not open the window: no display available");
}

// Without SDL_VIDEODRIVER the window refuses SDL's headless fallbacks; the
// message says why the display named in the environment could not be used,
// or that none is named.
TEST(WindowDeathTest, AnUnreachableDisplayGivesSdlsReason) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* display;
    const char* expected;
  };
  // The expected texts are regular expressions matched against stderr, which is why parentheses
  // and the question mark are escaped.
  const Case cases[] = {
      {":64999", "no display available \\(DISPLAY=:64999: x11 not available\\)"},
      {nullptr, "no display available \\(neither an X11 nor a Wayland display was found; is DISPLAY or WAYLAND_DISPLAY set\\?\\)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display ? c.display : "(none)");
    EXPECT_EXIT(
        {
          unsetenv("SDL_VIDEODRIVER");
          unsetenv("WAYLAND_DISPLAY");
          if (c.display) setenv("DISPLAY", c.display, 1); else unsetenv("DISPLAY");
          try {
            Window window(game_window());
          } catch (const WindowError& error) {
            std::fprintf(stderr, "%s\n", error.what());
            std::exit(3);
          }
          std::exit(0);
        },
        testing::ExitedWithCode(3), c.expected);
  }
}

TEST(Icon, LoadsRgbaPixelsAndReportsMissingOrBrokenFiles) {
  // The process id keeps test runs that happen at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("zephyrion_icon_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto png = dir / "icon.png";
  // 2x1 RGB image: the loader must expand it to RGBA with opaque alpha.
  const unsigned char rgb[] = {255, 0, 0, 0, 0, 255};
  // The last argument is the row stride: 2 pixels of 3 bytes make 6. The writer returns 0 on
  // failure.
  ASSERT_NE(stbi_write_png(png.c_str(), 2, 1, 3, rgb, 6), 0);
  const auto loaded = load_icon_image(png);
  ASSERT_TRUE(std::holds_alternative<IconImage>(loaded));
  const auto& image = std::get<IconImage>(loaded);
  EXPECT_EQ(image.width, 2u);
  EXPECT_EQ(image.height, 1u);
  EXPECT_EQ(image.rgba, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));

  // Failure is reported as the string alternative of the returned variant, not as an exception.
  EXPECT_TRUE(std::holds_alternative<std::string>(load_icon_image(dir / "missing.png")));
  const auto broken = dir / "broken.png";
  { std::FILE* f = std::fopen(broken.c_str(), "wb"); std::fputs("not a png", f); std::fclose(f); }
  EXPECT_TRUE(std::holds_alternative<std::string>(load_icon_image(broken)));

  Window window(game_window());
  EXPECT_TRUE(window.set_icon(image));
  // An image without pixels is refused with false, and the window stays usable.
  EXPECT_FALSE(window.set_icon(IconImage{}));
  std::filesystem::remove_all(dir);
}

TEST(Events, QuitCloseAndResizeAreFolded) {
  WindowEvents events;
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_RESIZED;
  event.window.data1 = 640;
  event.window.data2 = 480;
  fold_window_event(event, events);
  EXPECT_FALSE(events.exit_requested);
  EXPECT_EQ(events.resized, (Size{640, 480}));
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  // The same WindowEvents is passed again, so folding adds to what earlier events left there.
  fold_window_event(event, events);
  EXPECT_TRUE(events.exit_requested);

  Window window(game_window());
  pump_events();  // drain what opening the window queued
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  int forwarded = 0;
  // The quit event must show up twice over: folded into the returned result and handed once to the
  // callback.
  const auto pumped = pump_events([&](const SDL_Event& e) { forwarded += e.type == SDL_QUIT ? 1 : 0; });
  EXPECT_TRUE(pumped.exit_requested);
  EXPECT_EQ(forwarded, 1);
}

}  // namespace
}  // namespace engine::window
