/*
 * Runs the game inside a test, offscreen and without sound, and feeds it scripted device input.
 * The constructor prepares a temporary directory and the environment before it builds the App;
 * from then on game time advances by a set step with each frame. `play` sends the inputs of an
 * InputScript that are due, as SDL events or virtual joystick changes, and then runs a frame. The
 * functions at the end look into the game's world or walk through its menus with such scripts.
 */
#include "tests/support/game_driver.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/random/random.hpp"
#include "engine/render/components.hpp"
#include "engine/render/plugin.hpp"
#include "engine/render/renderer.hpp"
#include "engine/transform/transform.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/components.hpp"
#include "engine/ui/visuals.hpp"
#include "engine/ui/systems.hpp"
#include "engine/window/plugin.hpp"
#include "src/main/startup.hpp"
#include "src/options/config.hpp"
#include "tests/support/env.hpp"
#include "tests/support/files.hpp"

namespace zephyrion::testing {

namespace fs = std::filesystem;
using engine::input::GamepadButtonType;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;

// ---------------------------------------------------------------- InputScript

InputScript& InputScript::at(Millis time, DeviceInput input) {
  // Keeps the list sorted by time, which `play` relies on. An input goes after those already there
  // for the same time, so A and then B, both added at 100 ms, are sent in that order.
  const auto after = std::upper_bound(inputs_.begin(), inputs_.end(), time,
                                      [](Millis t, const auto& entry) { return t < entry.first; });
  inputs_.insert(after, {time, std::move(input)});
  return *this;
}

// The release is an entry of its own, so taps may overlap: a tap at 0 ms held for 50 ms and
// another at 20 ms give press, press, release, release.
InputScript& InputScript::tap(Millis time, engine::input::KeyCode key, Millis hold) {
  at(time, KeyInput{key, true});
  return at(time + hold, KeyInput{key, false});
}

InputScript& InputScript::tap(Millis time, int pad, GamepadButtonType button, Millis hold) {
  at(time, PadButtonInput{pad, button, true});
  return at(time + hold, PadButtonInput{pad, button, false});
}

// The pointer arrives one `hold` before the press, so the UI can notice it over a button first. At
// 0 ms with a hold of 50 ms: move at 0, press at 50, release at 100.
InputScript& InputScript::click(Millis time, float x, float y, Millis hold) {
  at(time, PointerMoveInput{x, y});
  at(time + hold, PointerButtonInput{engine::input::MouseButtonType::Left, true});
  return at(time + 2 * hold, PointerButtonInput{engine::input::MouseButtonType::Left, false});
}

// ---------------------------------------------------------------- the driver

namespace {

// Whether the scripted pointer is over the window (the driver's stand-in for
// the window system's pointer focus).
struct ScriptedPointer {
  // Set by each scripted pointer move; false until the first one.
  bool over_window = false;
};

// After the UI has read the pointer: an offscreen window never has SDL's
// pointer focus, so while the script holds the pointer over it the UI gets
// SDL's cursor position, as it would from a window that has the focus.
void scripted_pointer_system(engine::ecs::World& world) {
  // A position the UI found by itself is kept; this fills in a missing one.
  const auto* scripted = world.try_resource<ScriptedPointer>();
  auto* pointer = world.try_resource_mut<engine::ui::UiPointer>();
  if (scripted == nullptr || !scripted->over_window || pointer == nullptr || pointer->input.position) return;
  int x = 0;
  int y = 0;
  SDL_GetMouseState(&x, &y);
  pointer->input.position = engine::ui::Vec2{static_cast<float>(x), static_cast<float>(y)};
}

// The engine's LeftTrigger and RightTrigger are SDL's shoulder buttons. LeftTrigger2 and
// RightTrigger2 are axes and are handled in `Impl::send` before this is called.
int sdl_button(GamepadButtonType button) {
  switch (button) {
    case GamepadButtonType::South: return SDL_CONTROLLER_BUTTON_A;
    case GamepadButtonType::East: return SDL_CONTROLLER_BUTTON_B;
    case GamepadButtonType::West: return SDL_CONTROLLER_BUTTON_X;
    case GamepadButtonType::North: return SDL_CONTROLLER_BUTTON_Y;
    case GamepadButtonType::Select: return SDL_CONTROLLER_BUTTON_BACK;
    case GamepadButtonType::Mode: return SDL_CONTROLLER_BUTTON_GUIDE;
    case GamepadButtonType::Start: return SDL_CONTROLLER_BUTTON_START;
    case GamepadButtonType::LeftThumb: return SDL_CONTROLLER_BUTTON_LEFTSTICK;
    case GamepadButtonType::RightThumb: return SDL_CONTROLLER_BUTTON_RIGHTSTICK;
    case GamepadButtonType::LeftTrigger: return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
    case GamepadButtonType::RightTrigger: return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    case GamepadButtonType::DPadUp: return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case GamepadButtonType::DPadDown: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    case GamepadButtonType::DPadLeft: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    case GamepadButtonType::DPadRight: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    default: return SDL_CONTROLLER_BUTTON_INVALID;  // C, Z, Other; the triggers are axes
  }
}

int sdl_axis(PadAxis axis) {
  switch (axis) {
    case PadAxis::LeftX: return SDL_CONTROLLER_AXIS_LEFTX;
    case PadAxis::LeftY: return SDL_CONTROLLER_AXIS_LEFTY;
    case PadAxis::RightX: return SDL_CONTROLLER_AXIS_RIGHTX;
    case PadAxis::RightY: return SDL_CONTROLLER_AXIS_RIGHTY;
    case PadAxis::LeftTrigger: return SDL_CONTROLLER_AXIS_TRIGGERLEFT;
    case PadAxis::RightTrigger: return SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  }
  return SDL_CONTROLLER_AXIS_INVALID;
}

// A virtual pad's raw axis for the value the game controller reports: the
// triggers read 0..32767 from the whole raw range, the sticks as they are.
Sint16 raw_axis(PadAxis axis, std::int16_t value) {
  if (axis != PadAxis::LeftTrigger && axis != PadAxis::RightTrigger) return value;
  // Negative values count as released. 0 gives -32768, 16384 gives 0 and 32767 gives 32766, so the
  // result fits in 16 bits.
  const int raw = std::clamp(static_cast<int>(value), 0, 32767) * 2 - 32768;
  return static_cast<Sint16>(raw);
}

// The build's asset pack: under ZEPHYRION_BINARY_DIR, else in the nearest
// directory above the test program that has one, else the repository's.
fs::path generated_assets() {
  // One known file marks a pack, so an `assets` directory without it does not count and the search
  // goes on.
  const auto pack_in = [](const fs::path& dir) { return fs::exists(dir / "assets" / "player_assets.assets.ron"); };
  if (const char* bin = std::getenv("ZEPHYRION_BINARY_DIR"); bin != nullptr && *bin != '\0' && pack_in(bin)) {
    // Canonical paths are absolute, so the link made to the pack still resolves after the working
    // directory changes.
    return fs::canonical(fs::path(bin) / "assets");
  }
  std::error_code ec;
  // Starts beside the test program and climbs: for /b/tests/run it looks in /b/tests, /b and /. If
  // the link can't be read, `ec` is set and the loop is skipped.
  for (fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path(); !ec && !dir.empty();
       dir = dir.parent_path()) {
    if (pack_in(dir)) return fs::canonical(dir / "assets");
    // The root is its own parent, so without this the loop would never end.
    if (dir == dir.root_path()) break;
  }
  const fs::path repo = repo_assets_dir();
  if (fs::exists(repo / "player_assets.assets.ron")) return fs::canonical(repo);
  throw std::runtime_error("The generated asset pack is missing (" + repo.string() +
                           "): build the `assets` target first");
}

}  // namespace

// Owns everything that must outlive the App. Members are built from top to bottom and destroyed in
// reverse, so their order matters: `database` and `db_env` need `dir`, and `cwd` must leave the
// directory before `dir` removes it.
struct GameDriver::Impl {
  struct Pad {
    // Null once the pad is unplugged. The entry stays, so the numbers of the other pads don't
    // shift.
    SDL_Joystick* joystick = nullptr;
    // SDL's instance id, which stays the same while the device is attached. Device indices move as
    // devices come and go, so the index is looked up again from this.
    engine::input::GamepadId id;
  };

  // The variables are set before the App is built, because SDL reads its driver names when it
  // starts. The database path points into the temporary directory.
  Impl()
      : video("SDL_VIDEODRIVER", "offscreen"),
        audio("SDL_AUDIODRIVER", "dummy"),
        database(dir.path() / "zephyrion.sqlite"),
        db_env("ZEPHYRION_DB_PATH", database.string()) {}

  ScopedEnv video;
  ScopedEnv audio;
  TempDir dir;
  fs::path database;
  ScopedEnv db_env;
  // Set by the driver's constructor once the assets are linked, hence a pointer.
  std::unique_ptr<WorkingDirectory> cwd;
  CapturedLog log;
  std::vector<Pad> pads;
  // The last scripted position, unrounded; empty when that was outside the window.
  std::optional<std::pair<float, float>> pointer;
  std::unique_ptr<engine::app::App> app;  // goes before the window's context
  std::unique_ptr<engine::render::Renderer> renderer;  // held while frames are not drawn; goes first

  // Null when the world has no window.
  SDL_Window* window() {
    const auto* handle = app->world().try_resource<engine::window::PrimaryWindowHandle>();
    return handle != nullptr && handle->window ? handle->window->native() : nullptr;
  }

  // Throws for a negative number, one past the end or an unplugged pad. The reference points into
  // `pads`, so don't keep it across `plug_gamepad`, which may move the entries.
  Pad& pad(int number) {
    if (number < 0 || static_cast<std::size_t>(number) >= pads.size() || pads[number].joystick == nullptr) {
      throw std::out_of_range("No plugged gamepad " + std::to_string(number));
    }
    return pads[static_cast<std::size_t>(number)];
  }

  void push(SDL_Event& event) {
    // A result of 0 means an event filter dropped the event, which is not treated as an error.
    if (SDL_PushEvent(&event) < 0) throw std::runtime_error(std::string("SDL_PushEvent: ") + SDL_GetError());
  }

  void send(const KeyInput& in) {
    SDL_Event event{};
    event.type = in.down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.timestamp = SDL_GetTicks();
    event.key.windowID = SDL_GetWindowID(window());
    event.key.state = in.down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = 0;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(engine::input::key_code_to_scancode(in.key));
    // Derived from the scancode through the current keyboard layout, so the two fields agree.
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    push(event);
  }

  void send(const PadButtonInput& in) {
    Pad& p = pad(in.pad);
    // SDL has these two as axes, so a press is a full pull (32767) and a release is 0.
    if (in.button == GamepadButtonType::LeftTrigger2 || in.button == GamepadButtonType::RightTrigger2) {
      send(PadAxisInput{in.pad, in.button == GamepadButtonType::LeftTrigger2 ? PadAxis::LeftTrigger : PadAxis::RightTrigger,
                        static_cast<std::int16_t>(in.down ? 32767 : 0)});
      return;
    }
    const int button = sdl_button(in.button);
    if (button == SDL_CONTROLLER_BUTTON_INVALID) {
      throw std::invalid_argument("A game controller has no button " +
                                  std::string(engine::input::gamepad_button_name(in.button)));
    }
    // Sets the state of the virtual device and pushes no event; SDL reports the change when it
    // next updates its joysticks.
    if (SDL_JoystickSetVirtualButton(p.joystick, button, in.down ? SDL_PRESSED : SDL_RELEASED) < 0) {
      throw std::runtime_error(std::string("SDL_JoystickSetVirtualButton: ") + SDL_GetError());
    }
  }

  void send(const PadAxisInput& in) {
    Pad& p = pad(in.pad);
    if (SDL_JoystickSetVirtualAxis(p.joystick, sdl_axis(in.axis), raw_axis(in.axis, in.value)) < 0) {
      throw std::runtime_error(std::string("SDL_JoystickSetVirtualAxis: ") + SDL_GetError());
    }
  }

  void send(const PointerMoveInput& in) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window(), &width, &height);
    // The right and bottom edges are outside: in a window 1280 wide, x = 0 is over it and x = 1280
    // is not.
    const bool over = in.x >= 0.0f && in.y >= 0.0f && in.x < static_cast<float>(width) && in.y < static_cast<float>(height);
    // Clamped before rounding so that the value fits in an int.
    const int x = static_cast<int>(std::lround(std::clamp(in.x, -1e6f, 1e6f)));
    const int y = static_cast<int>(std::lround(std::clamp(in.y, -1e6f, 1e6f)));
    SDL_WarpMouseInWindow(window(), x, y);
    pointer = over ? std::optional(std::pair{in.x, in.y}) : std::nullopt;
    // Tells `scripted_pointer_system` whether to hand the cursor to the UI. The resource is
    // inserted by the driver's constructor, so it must run before any pointer move is sent.
    app->world().resource_mut<ScriptedPointer>().over_window = over;
  }

  void send(const PointerButtonInput& in) {
    int x = 0;
    int y = 0;
    // The button acts where the cursor is now, so a script has to move the pointer first, as
    // `click` does.
    SDL_GetMouseState(&x, &y);
    SDL_Event event{};
    event.type = in.down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.timestamp = SDL_GetTicks();
    event.button.windowID = SDL_GetWindowID(window());
    event.button.which = 0;
    switch (in.button) {
      case engine::input::MouseButtonType::Left: event.button.button = SDL_BUTTON_LEFT; break;
      case engine::input::MouseButtonType::Right: event.button.button = SDL_BUTTON_RIGHT; break;
      case engine::input::MouseButtonType::Middle: event.button.button = SDL_BUTTON_MIDDLE; break;
      case engine::input::MouseButtonType::Back: event.button.button = SDL_BUTTON_X1; break;
      case engine::input::MouseButtonType::Forward: event.button.button = SDL_BUTTON_X2; break;
      // SDL's named buttons are 1 to 5, so this is the first one past them.
      case engine::input::MouseButtonType::Other: event.button.button = 6; break;
    }
    event.button.state = in.down ? SDL_PRESSED : SDL_RELEASED;
    // Each press is a single click, however soon it follows the last one.
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    push(event);
  }
};

// `draw_every` is raised to at least 1 because `frames` divides by it.
GameDriver::GameDriver(GameDriverOptions options)
    : impl_(std::make_unique<Impl>()), draw_every_(std::max(1, options.draw_every)) {
  // Found before the working directory changes, as the paths it starts from may be relative.
  const fs::path assets = generated_assets();
  fs::create_directory_symlink(assets, impl_->dir.path() / "assets");
  // From here on, relative paths lead into the temporary directory, so this comes before the
  // configuration files are made.
  impl_->cwd = std::make_unique<WorkingDirectory>(impl_->dir.path());

  // What `main` does: the configuration files, then the App.
  auto display = options::generate_config();
  if (!display) throw std::runtime_error(display.error());
  startup::StartupOptions startup;
  startup.display = *display;
  // The test's window size replaces the one from the configuration.
  startup.display.width = options.width;
  startup.display.height = options.height;
  startup.cli.assets_dir = (impl_->dir.path() / "assets").string();
  startup.cli.arcade = options.arcade;
  impl_->app = startup::build_app(startup);

  engine::app::App& a = *impl_->app;
  // Each update advances the game by this step, however long the frame really takes, so runs don't
  // depend on the machine's speed.
  a.insert_resource(engine::time::TimeUpdateStrategy::manual(options.step));
  a.insert_resource(ScriptedPointer{});
  a.add_systems(engine::app::PreUpdate, engine::ecs::system(scripted_pointer_system, "scripted_pointer_system")
                                            .in_set(engine::ui::UiSet::Pointer));
  if (auto* handle = a.world().try_resource_mut<engine::window::PrimaryWindowHandle>(); handle && handle->window) {
    // Frames then follow one another without waiting for the display's rate.
    handle->window->set_frame_pacing(false);
  }
  // Pads send their buttons whether or not a window has the keyboard focus
  // (an offscreen window never has it).
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");

  // Loading takes the time the files take to read, not game time.
  if (options.wait_for_main_menu) {
    // A limit in real time, since loading is bound by the disk and the number of frames it needs
    // varies.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (app_state() != AppStates::MainMenu && !exit_requested() && std::chrono::steady_clock::now() < give_up) {
      frames(1);
    }
    // The loop also ends on an exit request or at the time limit, so the state is checked again.
    if (app_state() != AppStates::MainMenu) {
      throw std::runtime_error("The game did not reach the main menu; its log:\n" + impl_->log.text());
    }
  }
  // Seeded after loading: the number of loading frames varies, and random numbers drawn in them
  // would otherwise shift the sequence a test sees.
  if (options.seed) engine::random::seed_thread_rng(*options.seed);
}

// The order matters: pads are closed while SDL is still running, then the renderer is given back,
// then the App goes.
GameDriver::~GameDriver() {
  for (auto& pad : impl_->pads) {
    if (pad.joystick == nullptr) continue;
    // Looked up before the joystick is closed; -1 if SDL no longer lists the device, and then
    // there is nothing to detach.
    const int index = [&] {
      for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == pad.id.id) return i;
      }
      return -1;
    }();
    SDL_JoystickClose(pad.joystick);
    if (index >= 0) SDL_JoystickDetachVirtual(index);
  }
  // The renderer goes back to its context, which releases it with the GPU
  // copies while the window's GL context is still there.
  if (auto* context = impl_->app->world().try_resource_mut<engine::render::RenderContext>();
      context != nullptr && !context->renderer) {
    context->renderer = std::move(impl_->renderer);
  }
  // Reset here by hand so that the App shuts down while the log, the working directory and the
  // environment are still in place.
  impl_->app.reset();
}

engine::app::App& GameDriver::app() { return *impl_->app; }
engine::ecs::World& GameDriver::world() { return impl_->app->world(); }
const CapturedLog& GameDriver::log() const { return impl_->log; }
const fs::path& GameDriver::working_directory() const { return impl_->dir.path(); }
const fs::path& GameDriver::database() const { return impl_->database; }

std::chrono::nanoseconds GameDriver::step() const {
  const auto& strategy = impl_->app->world().resource<engine::time::TimeUpdateStrategy>();
  // Falls back to the fixed step if the strategy in the world has no manual one.
  return strategy.manual_step.value_or(kFixedStep);
}

// Counts from the next frame, as `frame` asks for the step each time; game time already passed is
// kept.
void GameDriver::set_step(std::chrono::nanoseconds step) {
  impl_->app->insert_resource(engine::time::TimeUpdateStrategy::manual(step));
}

void GameDriver::frames(int n) {
  // The count runs on across calls and includes the loading frames. With `draw_every` 3, frames 0,
  // 3 and 6 are drawn.
  for (int i = 0; i < n; ++i) frame(frames_ % static_cast<std::uint64_t>(draw_every_) == 0);
}

// Draws whatever `draw_every` says, and counts as a frame like the others.
void GameDriver::draw_frame() { frame(true); }

void GameDriver::frame(bool draw) {
  // A frame is left undrawn by taking the renderer away for its length
  // (render_world draws nothing without one); everything else runs, and the
  // UI items made for the frame are dropped as a drawing would take them.
  auto* context = impl_->app->world().try_resource_mut<engine::render::RenderContext>();
  // After an undrawn frame the context is already empty. Without the check, a second undrawn frame
  // would overwrite the held renderer with null and destroy it.
  if (context != nullptr && context->renderer) impl_->renderer = std::move(context->renderer);
  // Gives back the renderer just taken, or the one held since an earlier undrawn frame.
  if (draw && context != nullptr) context->renderer = std::move(impl_->renderer);
  // Added before the update, so game time already includes this frame while its systems run.
  game_time_ += step();
  impl_->app->update();
  ++frames_;
  // What the drawing would have taken: the frame's UI draw items.
  if (!draw) {
    if (auto* ui = impl_->app->world().try_resource_mut<engine::render::UiDrawList>()) ui->items.clear();
  }
}

void GameDriver::run_for(std::chrono::nanoseconds span) {
  // Rounds up to whole frames and runs at least one: with a 16 ms step, 32 ms takes 2 frames, 40
  // ms takes 3 and 0 ms takes 1. The step must not be zero.
  const std::int64_t n = std::max<std::int64_t>(1, (span + step() - std::chrono::nanoseconds(1)) / step());
  frames(static_cast<int>(n));
}

bool GameDriver::run_until_state(AppStates state, std::chrono::nanoseconds limit) {
  return run_until([&] { return app_state() == state; }, limit);
}

AppStates GameDriver::app_state() const {
  return impl_->app->world().resource<engine::ecs::State<AppStates>>().get();
}

GameStates GameDriver::game_state() const {
  return impl_->app->world().resource<engine::ecs::State<GameStates>>().get();
}

bool GameDriver::exit_requested() { return impl_->app->exit_requested().has_value(); }

void GameDriver::send(const DeviceInput& input) {
  // Picks the `Impl::send` overload for the input's type, so a new kind of input needs an overload
  // there to compile.
  std::visit([&](const auto& in) { impl_->send(in); }, input);
}

// Script times count from this call. Inputs that are due go out together before a frame: with a 16
// ms step, one at 50 ms is sent at 64 ms. A press at 1 ms and its release at 11 ms both go out at
// 16 ms, within one frame, so hold for longer than a step. An empty script runs no frame.
void GameDriver::play(const InputScript& script) {
  const std::chrono::nanoseconds start = game_time();
  std::size_t next = 0;
  const auto& inputs = script.inputs();
  while (next < inputs.size()) {
    const std::chrono::nanoseconds now = game_time() - start;
    while (next < inputs.size() && inputs[next].first <= now) send(inputs[next++].second);
    // Runs after the last inputs too, so the game has had one frame to read them on return.
    frames(1);
  }
}

// Attaches a virtual device and returns its number for scripts. Its triggers are set at once
// because a raw 0 would read as half pulled; `raw_axis` turns the 0 sent here into -32768.
int GameDriver::plug_gamepad() {
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  // One bit for each axis, and likewise for buttons below. With all of them present, raw numbers
  // equal SDL's controller numbers, so `sdl_button` and `sdl_axis` can be used directly.
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1u;
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1u;
  desc.name = "Zephyrion scripted pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) throw std::runtime_error(std::string("SDL_JoystickAttachVirtualEx: ") + SDL_GetError());
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  if (joystick == nullptr) throw std::runtime_error(std::string("SDL_JoystickOpen: ") + SDL_GetError());
  impl_->pads.push_back({joystick, engine::input::GamepadId{SDL_JoystickInstanceID(joystick)}});
  const int number = static_cast<int>(impl_->pads.size()) - 1;
  // The triggers rest at the bottom of their travel.
  send(PadAxisInput{number, PadAxis::LeftTrigger, 0});
  send(PadAxisInput{number, PadAxis::RightTrigger, 0});
  return number;
}

// Closes the device before detaching it and leaves an empty slot, so later use of this number
// throws and the other numbers stay valid.
void GameDriver::unplug_gamepad(int pad) {
  Impl::Pad& p = impl_->pad(pad);
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) != p.id.id) continue;
    SDL_JoystickClose(p.joystick);
    p.joystick = nullptr;
    SDL_JoystickDetachVirtual(i);
    // Indices shift after a detach, so the loop must not go on.
    return;
  }
}

// Throws for an unplugged pad, like the other uses of `pad`.
engine::input::GamepadId GameDriver::gamepad_id(int pad) const { return impl_->pad(pad).id; }

std::optional<std::pair<float, float>> GameDriver::pointer() const { return impl_->pointer; }

// ---------------------------------------------------------------- looking at the game

std::map<zephyrion_interface::player::PlayerIDComponent, Ship> ships(GameDriver& game) {
  namespace pl = zephyrion_interface::player;
  std::map<pl::PlayerIDComponent, Ship> out;
  engine::ecs::Query<engine::ecs::Entity, const pl::PlayerIDComponent&, const engine::transform::Transform&,
                     engine::ecs::With<pl::PlayerComponent>>
      q(game.world(), 0, game.world().change_tick());
  // Keyed by player id, so the result is in player order whatever order the query gives.
  for (auto [e, id, transform] : q) out[id] = Ship{e, transform.translation};
  return out;
}

std::optional<std::pair<float, float>> button_centre(GameDriver& game,
                                                     zephyrion_interface::ui::ButtonActionComponent action) {
  engine::ecs::Query<const zephyrion_interface::ui::ButtonActionComponent&, const engine::ui::Node&> q(
      game.world(), 0, game.world().change_tick());
  for (auto [a, node] : q) {
    // A node without area offers nothing to click and is passed over; the first match with a size
    // wins.
    if (a == action && node.rect.width > 0.0f && node.rect.height > 0.0f) {
      const auto centre = node.rect.centre();
      return std::pair{centre.x, centre.y};
    }
  }
  return std::nullopt;
}

std::string screen_texts(GameDriver& game) {
  std::string out;
  engine::ecs::Query<const engine::ui::TextNode&> q(game.world(), 0, game.world().change_tick());
  // One line for each text node, in the query's order, which need not be the order on screen.
  for (const auto& text : q) out += text.value + "\n";
  return out;
}

// ---------------------------------------------------------------- the game's screens

bool keyboard_to_character_selection(GameDriver& game, bool first_visit) {
  using engine::input::KeyCode;
  InputScript script;
  Millis t{0};
  // On a first visit the wanted entry is one below the selected one: Down at 0, then Enter at
  // `kMenuGap`. Otherwise Enter goes out at 0.
  if (first_visit) {
    script.tap(t, KeyCode::ArrowDown);
    t += kMenuGap;
  }
  script.tap(t, KeyCode::Enter);
  game.play(script);
  // The change may come some frames after the key press, so this waits for it and gives false if
  // it doesn't come in time.
  return game.run_until_state(AppStates::CharacterSelection, std::chrono::seconds(2));
}

bool keyboard_join_and_ready(GameDriver& game) {
  using engine::input::KeyCode;
  InputScript script;
  // Two separate presses, `kMenuGap` apart, so that the game can act on the first before the
  // second. The character selection must already be showing.
  script.tap(Millis{0}, KeyCode::Enter).tap(kMenuGap, KeyCode::Enter);
  game.play(script);
  return game.run_until_state(AppStates::Game, std::chrono::seconds(3));
}

bool keyboard_start_run(GameDriver& game, bool first_visit) {
  // If the first screen isn't reached, the second set of keys is not pressed.
  return keyboard_to_character_selection(game, first_visit) && keyboard_join_and_ready(game);
}

bool reset_to_main_menu(GameDriver& game) {
  InputScript script;
  script.tap(Millis{0}, engine::input::KeyCode::KeyR);
  game.play(script);
  return game.run_until_state(AppStates::MainMenu, std::chrono::seconds(2));
}

}  // namespace zephyrion::testing
