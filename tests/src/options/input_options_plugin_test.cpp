// OptionsPlugin: the bindings file read at build, the shared menu-input entity,
// the fullscreen key and the window icon.
#include "src/options/window_keys.hpp"
#include "src/options/input.hpp"
#include "src/options/plugin.hpp"

#include "engine/input/action_state.hpp"
#include "engine/input/plugin.hpp"
#include "engine/render/components.hpp"
#include "engine/window/plugin.hpp"
#include "src/game/resources.hpp"
#include "tests/support/log.hpp"
#include "zephyrion_interface/src/game.hpp"
#include "zephyrion_interface/src/states.hpp"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace zephyrion::options {
namespace {

namespace ecs = engine::ecs;
namespace ei = engine::input;
namespace ew = engine::window;
using zephyrion_interface::input::InputsResource;
using zephyrion_interface::input::MainMenuExplorer;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::input::MenuAction;

// Runs each test in its own empty working directory.
class InWorkingDirectory : public ::testing::Test {
 protected:
  // Saves the old working directory before moving, because TearDown needs it to leave again. The
  // process id in the directory name keeps test processes running side by side apart, and the test
  // name separates tests within one process.
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() /
           ("zephyrion_options_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    // Leave the directory before deleting it. In the other order the process would stand in a
    // removed directory, and current_path() would fail for the next test.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }
  // Writes the text below the test's directory, creating parent directories first because that
  // directory starts empty. Binary mode and the explicit size put exactly the bytes of the view in
  // the file, with no terminator and no newline conversion.
  void write(const std::filesystem::path& relative, std::string_view text) {
    std::filesystem::create_directories((dir_ / relative).parent_path());
    std::FILE* file = std::fopen((dir_ / relative).c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};

// Confirm appears for both keyboard and gamepad, and the player has one key and one mouse button,
// so the counts checked below show which lists end up in the same map.
constexpr std::string_view kBindings =
    "(menu_keyboard: [(Confirm, Enter), (Back, Escape)], menu_gamepad: [(Confirm, South)],"
    " player_keyboard: [(MoveUp, KeyW)], player_gamepad: [], player_mouse: [(SlotOneAbility, Left)])";

using OptionsPluginTest = InWorkingDirectory;

TEST_F(OptionsPluginTest, ReadsTheBindingsAndSpawnsOneMenuExplorer) {
  write("config/input.ron", kBindings);
  engine::app::App app;
  // The file has to exist before this call: the plugin reads it while it is being added and throws
  // if it can't.
  app.add_plugins(OptionsPlugin{.arcade = true});
  EXPECT_TRUE(app.world().resource<PlayingOnArcadeResource>().value);
  const auto& inputs = app.world().resource<InputsResource>();
  // Enter from menu_keyboard and South from menu_gamepad share one menu map, so Confirm has two
  // bindings.
  EXPECT_EQ(inputs.menu.get(MenuAction::Confirm).size(), 2u);
  // The mouse list is merged into this map: KeyW for MoveUp plus Left for SlotOneAbility makes
  // two.
  EXPECT_EQ(inputs.player_keyboard.bindings().size(), 2u);

  app.world().spawn(ew::WindowSettings{}, ew::PrimaryWindow{});  // the fullscreen key needs one
  // Pressed before the first update on purpose. just_pressed can then only be true if the entity
  // is spawned and its action state refreshed within that same frame.
  app.world().resource_mut<ei::InputDevices>().keyboard.press(ei::KeyCode::Enter);
  app.update();
  ecs::Query<const ei::ActionState<MenuAction>&, const ei::InputMap<MenuAction>&, ecs::With<MainMenuExplorer>> q(
      app.world(), 0, app.world().change_tick());
  int explorers = 0;
  // Counts in a loop instead of asking for a single match, so that zero or several explorers fail
  // with their number while the map and state of each are still checked.
  for (const auto& [state, map] : q) {
    ++explorers;
    EXPECT_EQ(map, inputs.menu);
    EXPECT_TRUE(state.just_pressed(MenuAction::Confirm)) << "updated in the first frame already";
  }
  EXPECT_EQ(explorers, 1);
  // A second frame exposes a spawn that repeats with every update, which the first frame alone
  // could not show.
  app.update();
  ecs::Query<ecs::Entity, ecs::With<MainMenuExplorer>> again(app.world(), 0, app.world().change_tick());
  EXPECT_EQ(again.single().error, ecs::SingleError::None) << "spawned once";
}

TEST_F(OptionsPluginTest, ArcadeFlagDefaultsToFalse) {
  write("config/input.ron", kBindings);
  engine::app::App app;
  app.add_plugins(OptionsPlugin{});
  EXPECT_FALSE(app.world().resource<PlayingOnArcadeResource>().value);
}

TEST_F(OptionsPluginTest, AMissingOrBrokenBindingsFileStopsTheBuild) {
  {
    // The working directory is still empty here, so this block covers the missing file. Its own
    // scope ends this app before the next one is built.
    engine::app::App app;
    EXPECT_THROW(app.add_plugins(OptionsPlugin{}), std::runtime_error);
    EXPECT_FALSE(app.world().has_resource<InputsResource>());
  }
  // Differs from kBindings in the key name Return and in leaving out the other four lists. It is a
  // single line, so the reported position has to begin with 1.
  write("config/input.ron", "(menu_keyboard: [(Confirm, Return)])");
  engine::app::App app;
  // EXPECT_THROW would not give access to the message, so the exception is caught by hand, and
  // ADD_FAILURE covers the path on which nothing is thrown.
  try {
    app.add_plugins(OptionsPlugin{});
    ADD_FAILURE() << "a broken file was accepted";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("input.ron: 1:"), std::string::npos) << error.what();
  }
  // A failed read must not leave a partly filled resource behind.
  EXPECT_FALSE(app.world().has_resource<InputsResource>());
}

// The full plugin in a world with a primary window entity and the two cameras.
class CameraOptionsTest : public InWorkingDirectory {
 protected:
  // The base SetUp runs first because write() needs dir_, and the bindings must be on disk before
  // the plugin is added. No update runs here, so the first entry into MainMenu falls in the test's
  // own first frame, after it has had a chance to add entities.
  void SetUp() override {
    InWorkingDirectory::SetUp();
    write("config/input.ron", kBindings);
    app.init_state(AppStates::MainMenu);
    app.add_plugins(OptionsPlugin{});
    game::GameParametersResource parameters;
    parameters.camera_zoom_out_scale = 3.0f;
    app.insert_resource(parameters);
    app.world().spawn(ew::WindowSettings{}, ew::PrimaryWindow{});
    auto camera_2d = engine::render::Camera::make_2d();
    // Both cameras start with hdr on, the opposite of what the default options apply, so a camera
    // that was processed can be told from one left alone.
    camera_2d.hdr = true;
    camera_2d.tonemapping = engine::render::Tonemapping::Filmic;
    auto camera_3d = engine::render::Camera::make_3d();
    camera_3d.hdr = true;
    cam_2d = app.world().spawn(camera_2d, engine::render::Camera2d{});
    cam_3d = app.world().spawn(camera_3d, engine::render::Camera3d{});
  }
  // Only requests the state; the update that follows performs the transition and runs the systems
  // tied to entering it. Each call therefore costs one frame.
  void go_to(AppStates state) {
    app.world().resource_mut<ecs::NextState<AppStates>>().set(state);
    app.update();
  }
  // Takes two frames. The second one, with the key released, is what makes the next tap of the
  // same key count as a new press.
  void tap(ei::KeyCode key) {
    app.world().resource_mut<ei::InputDevices>().keyboard.press(key);
    app.update();
    app.world().resource_mut<ei::InputDevices>().keyboard.release(key);
    app.update();
  }
  const engine::render::Camera& camera(ecs::Entity e) { return app.world().get<engine::render::Camera>(e); }
  // std::get throws if the projection is not orthographic, so this works for the 2D camera only.
  float zoom() { return std::get<engine::render::Orthographic>(camera(cam_2d).projection).scale; }
  zephyrion_interface::game::GameOptions& options() {
    return app.world().resource_mut<zephyrion_interface::game::GameOptions>();
  }

  engine::app::App app;
  ecs::Entity cam_2d;
  ecs::Entity cam_3d;
};

TEST_F(CameraOptionsTest, ZoomKeyOnlyInGameAndTheScaleIsTheState) {
  app.update();
  tap(ei::KeyCode::KeyV);
  EXPECT_EQ(zoom(), 1.0f) << "V in the main menu does nothing";
  go_to(AppStates::Game);
  tap(ei::KeyCode::KeyV);
  EXPECT_EQ(zoom(), 3.0f);
  tap(ei::KeyCode::KeyV);
  EXPECT_EQ(zoom(), 1.0f);
  tap(ei::KeyCode::KeyV);
  go_to(AppStates::MainMenu);
  EXPECT_EQ(zoom(), 3.0f) << "leaving the game keeps the zoom";
  go_to(AppStates::Game);
  // A scale that is neither 1.0 nor the zoom-out value: the key brings it back to 1.0 and does not
  // go to 3.0.
  std::get<engine::render::Orthographic>(app.world().get_mut<engine::render::Camera>(cam_2d).projection).scale = 2.0f;
  tap(ei::KeyCode::KeyV);
  EXPECT_EQ(zoom(), 1.0f);
}

TEST_F(CameraOptionsTest, EnteringTheMainMenuAppliesTheOptions) {
  app.update();  // first entry into MainMenu with the all-zero default
  for (auto e : {cam_2d, cam_3d}) {
    EXPECT_FALSE(camera(e).hdr);
    EXPECT_EQ(camera(e).tonemapping, engine::render::Tonemapping::None);
  }
  EXPECT_EQ(options().bloom_intensity, 0.0f);

  go_to(AppStates::Game);
  // Changing the resource during the game does not touch the cameras by itself; the next entry
  // into MainMenu applies it. Both cameras are off at this point, so finding them on afterwards
  // proves the options were applied.
  options() = {.bloom_enabled = true, .bloom_intensity = 0.7f, .tutorials_enabled = false};
  go_to(AppStates::MainMenu);
  for (auto e : {cam_2d, cam_3d}) {
    EXPECT_TRUE(camera(e).hdr);
    EXPECT_EQ(camera(e).tonemapping, engine::render::Tonemapping::Filmic);
  }
  EXPECT_EQ(options().bloom_intensity, 0.7f);

  go_to(AppStates::Game);
  options() = {.bloom_enabled = false, .bloom_intensity = 0.7f, .tutorials_enabled = false};
  go_to(AppStates::MainMenu);
  // With bloom disabled the stored intensity is itself overwritten, 0.7 to 0.0, so enabling bloom
  // later does not bring the old value back.
  EXPECT_EQ(options().bloom_intensity, 0.0f);
  EXPECT_FALSE(camera(cam_3d).hdr);
}

TEST_F(CameraOptionsTest, ASecondThreeDCameraLeavesEverythingUnchanged) {
  // Spawned before the first update, so the first entry into MainMenu already sees two 3D cameras.
  // The default options would have switched hdr off; that it stays on shows that nothing was
  // applied, not even to the single 2D camera.
  app.world().spawn(engine::render::Camera::make_3d(), engine::render::Camera3d{});
  app.update();
  EXPECT_TRUE(camera(cam_2d).hdr);
  EXPECT_EQ(camera(cam_2d).tonemapping, engine::render::Tonemapping::Filmic);
  EXPECT_TRUE(camera(cam_3d).hdr);
}

// The fullscreen key on a window entity without a native window behind it.
struct FullscreenFixture {
  engine::app::App app;
  ecs::Entity window;

  // Adds just the input plugin and the system under test, so the window is plain component data
  // and no display is needed.
  explicit FullscreenFixture(ew::WindowMode mode) {
    app.add_plugins(ei::InputPlugin{});
    ew::WindowSettings settings;
    settings.mode = mode;
    window = app.world().spawn(settings, ew::PrimaryWindow{});
    app.add_systems(engine::app::Update, ecs::system(&display::toggle_fullscreen_system));
  }
  // With both flags false the key keeps its earlier state, which is how a test holds it down over
  // several frames.
  void frame(bool press_f, bool release_f = false) {
    auto& devices = app.world().resource_mut<ei::InputDevices>();
    if (press_f) devices.keyboard.press(ei::KeyCode::KeyF);
    if (release_f) devices.keyboard.release(ei::KeyCode::KeyF);
    app.update();
  }
  const ew::WindowSettings& settings() { return app.world().get<ew::WindowSettings>(window); }
};

TEST(ToggleFullscreenSystem, FTogglesWindowedAndBorderlessOnlyOnAFreshPress) {
  FullscreenFixture f(ew::WindowMode::Windowed);
  f.frame(false);
  EXPECT_EQ(f.settings().mode, ew::WindowMode::Windowed);
  f.frame(true);
  EXPECT_EQ(f.settings().mode, ew::WindowMode::BorderlessFullscreen);
  EXPECT_EQ(f.settings().maximize_request, true);
  f.frame(false);  // held
  EXPECT_EQ(f.settings().mode, ew::WindowMode::BorderlessFullscreen);
  // The release gets its own frame, or the press after it would not be fresh. Had the release
  // toggled too, the mode checked below would be borderless again.
  f.frame(false, true);
  f.frame(true);
  EXPECT_EQ(f.settings().mode, ew::WindowMode::Windowed);
  EXPECT_EQ(f.settings().maximize_request, false);
}

TEST(ToggleFullscreenSystem, SizedFullscreenDoesNotReact) {
  FullscreenFixture f(ew::WindowMode::SizedFullscreen);
  f.frame(true);
  EXPECT_EQ(f.settings().mode, ew::WindowMode::SizedFullscreen);
  EXPECT_FALSE(f.settings().maximize_request.has_value());
}

TEST(ToggleFullscreenSystem, NotExactlyOnePrimaryWindowStopsTheProgram) {
  FullscreenFixture two(ew::WindowMode::Windowed);
  two.app.world().spawn(ew::WindowSettings{}, ew::PrimaryWindow{});
  // No key is pressed in this frame, so the error shows that the single window is required on
  // every run and not just when F is hit.
  EXPECT_THROW(two.frame(false), ecs::EcsError);

  engine::app::App none;
  none.add_plugins(ei::InputPlugin{});
  none.add_systems(engine::app::Update, ecs::system(&display::toggle_fullscreen_system));
  EXPECT_THROW(none.update(), ecs::EcsError);
}

using SetWindowIconTest = InWorkingDirectory;

TEST_F(SetWindowIconTest, MissingIconIsLoggedByItsPathAndTheGameGoesOn) {
  engine::app::App app;
  app.add_plugins(ew::WindowPlugin{});
  // Must exist before the icon is set in order to catch the message.
  const zephyrion::testing::CapturedLog log;
  EXPECT_NO_THROW(display::set_window_icon(app.world()));
  const std::string expected =
      "error Failed to open icon path " + (std::filesystem::current_path() / "assets/texture/window_icon.png").string() + ": ";
  EXPECT_EQ(log.count(expected), 1U) << log.text();
}

TEST_F(SetWindowIconTest, SetsTheIconFromTheWorkingDirectory) {
  std::filesystem::create_directories("assets/texture");
  const unsigned char pixels[] = {10, 20, 30, 255, 40, 50, 60, 128};
  // Two RGBA pixels in one row, hence a stride of 2 x 4 = 8 bytes. The assertion matters because a
  // missing icon does not throw either: after a failed write the check below would pass without an
  // icon ever being loaded.
  ASSERT_NE(stbi_write_png("assets/texture/window_icon.png", 2, 1, 4, pixels, 8), 0);
  engine::app::App app;
  app.add_plugins(ew::WindowPlugin{});
  EXPECT_NO_THROW(display::set_window_icon(app.world()));
}

}  // namespace
}  // namespace zephyrion::options
