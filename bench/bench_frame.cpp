// links: zephyrion_all SDL2::SDL2
// Fill cost of whole frames at 1280x800, drawn offscreen through SDL's
// offscreen video driver (EGL; on Mesa's llvmpipe every pixel is filled by the
// CPU, on all its threads):
// - BM_MainMenu: the real main menu, the game's App built by the program's own
//   start-up over the generated asset pack, one update per iteration, each
//   waited for (glFinish), frame pacing off;
// - BM_GameFrame: a frame like one in play, through the renderer directly: the
//   backdrop, planet and star of the background scene under the game's two
//   cameras, 300 sprites of the pack (a third of them glowing) and bloom on;
// - BM_MainMenuLoop/paced:0|1: the menu as the main loop runs it (no glFinish),
//   without and with frame pacing, for frame rate and CPU use.
// Counters: cpu_ms_per_frame is the process's CPU time (user + system, every
// thread) per frame; cpu_percent is that time over wall time (100 = one core).
//
//   SDL_VIDEODRIVER=offscreen build/<release>/bench/bench_frame
//   LP_NO_RAST=1 build/<release>/bench/bench_frame --benchmark_filter=Loop   # a "fast GPU"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "engine/app/app.hpp"
#include "engine/render/components.hpp"
#include "engine/render/gltf.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/plugin.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/transform/transform.hpp"
#include "engine/window/plugin.hpp"
#include "engine/window/window.hpp"
#include "src/camera/camera.hpp"
#include "src/main/startup.hpp"
#include "src/options/config.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace {

namespace fs = std::filesystem;
namespace render = engine::render;
using zephyrion_interface::states::AppStates;

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

double process_cpu_ms() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

fs::path pack_dir() {
  // <build>/bench/bench_frame -> <build>/assets, the link to the generated pack.
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "assets";
}

// The game as the program starts it, in a scratch directory (its config
// files and database there), until the main menu shows its background.
struct MenuApp {
  fs::path scratch;
  std::unique_ptr<engine::app::App> owned;
  engine::app::App* app_ = nullptr;
  std::string error;

  MenuApp() {
    scratch = fs::temp_directory_path() / ("zephyrion_bench_frame_" + std::to_string(getpid()));
    fs::create_directories(scratch);
    fs::current_path(scratch);
    // The background scene lists ./assets, as the game does from its build directory.
    std::error_code ignored;
    fs::create_directory_symlink(pack_dir(), scratch / "assets", ignored);
    setenv("ZEPHYRION_DB_PATH", (scratch / "bench.sqlite").c_str(), 1);
    try {
      if (auto config = zephyrion::options::generate_config(); !config) {
        error = config.error();
        return;
      }
      zephyrion::startup::StartupOptions options;
      options.display = zephyrion::options::DisplayConfig{static_cast<float>(kWidth), static_cast<float>(kHeight), false};
      options.cli.assets_dir = pack_dir().string();
      owned = zephyrion::startup::build_app(options);
      app_ = owned.get();
    } catch (const std::exception& e) {
      error = e.what();
      return;
    }
    set_pacing(false);
    // Until the menu is up and its background's three models are all drawn.
    int steady = 0;
    for (int frame = 0; frame < 5000 && steady < 30; ++frame) {
      app().update();
      const bool menu = app().world().resource<engine::ecs::State<AppStates>>().get() == AppStates::MainMenu;
      const auto stats = renderer().last_stats();
      steady = menu && stats.meshes >= 3 ? steady + 1 : 0;
    }
    if (steady < 30) error = "the main menu did not come up with its background";
  }

  engine::app::App& app() { return *app_; }
  render::Renderer& renderer() { return *app().world().resource_mut<render::RenderContext>().renderer; }
  void set_pacing(bool on) {
    app().world().resource_mut<engine::window::PrimaryWindowHandle>().window->set_frame_pacing(on);
  }
};

MenuApp& menu() {
  static MenuApp* app = new MenuApp;  // kept to the end: GPU objects outlive the benchmarks
  return *app;
}

void report_cpu(benchmark::State& state, double cpu_ms, double wall_s) {
  const auto frames = static_cast<double>(state.iterations());
  state.counters["cpu_ms_per_frame"] = cpu_ms / frames;
  state.counters["cpu_percent"] = wall_s > 0.0 ? cpu_ms / 10.0 / wall_s : 0.0;
  state.counters["fps"] = wall_s > 0.0 ? frames / wall_s : 0.0;
}

void BM_MainMenu(benchmark::State& state) {
  MenuApp& m = menu();
  if (!m.error.empty()) {
    state.SkipWithError(m.error.c_str());
    return;
  }
  m.set_pacing(false);
  const double cpu0 = process_cpu_ms();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    m.app().update();
    glFinish();
  }
  report_cpu(state, process_cpu_ms() - cpu0,
             std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  const render::RenderStats s = m.renderer().last_stats();
  state.counters["cameras"] = s.cameras;
  state.counters["draw_calls"] = s.draw_calls;
}

void BM_MainMenuLoop(benchmark::State& state) {
  MenuApp& m = menu();
  if (!m.error.empty()) {
    state.SkipWithError(m.error.c_str());
    return;
  }
  m.set_pacing(state.range(0) != 0);
  m.app().update();  // the pacer's first deadline
  const double cpu0 = process_cpu_ms();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) m.app().update();
  report_cpu(state, process_cpu_ms() - cpu0,
             std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  m.set_pacing(false);
}

// The game-like frame's resources, from the generated pack.
struct GameScene {
  std::vector<render::Texture> sheets;
  render::Texture backdrop_texture;
  render::Mesh rectangle, star;
  render::Material backdrop, star_material;
  std::unique_ptr<render::GltfScene> planet;
  render::Frame frame;

  explicit GameScene(const fs::path& pack) {
    const auto load = [](const fs::path& path, render::Sampler sampler) {
      return render::Texture::from_image(render::load_image(path), render::TextureOptions{.sampler = sampler});
    };
    backdrop_texture = load(pack / "texture/backgrounds/nebula_violet.png", render::Sampler::Linear);
    for (const char* name : {"mobs/drone.png", "mobs/pawn.png", "mobs/strafer.png", "mobs/shelly.png",
                             "projectiles/enemy_blast.png", "projectiles/ally_blast.png", "player/captain.png"}) {
      sheets.push_back(load(pack / "texture" / name, render::Sampler::Nearest));
    }
    planet = std::make_unique<render::GltfScene>(render::GltfScene::upload(render::load_gltf_scene(pack / "models/planets/verdant.gltf")));
    rectangle = render::Mesh::from_data(render::make_rectangle(375.0F, 375.0F));
    star = render::Mesh::from_data(render::make_icosphere(10.0F, 5));
    backdrop.base_color = render::Color::srgb(1.0F, 1.0F, 1.0F, 0.06F);
    backdrop.base_color_texture = &backdrop_texture;
    backdrop.alpha_mode = render::AlphaMode::Blend;
    backdrop.unlit = true;
    star_material.base_color = render::Color::srgb(1.5F, 1.3F, 1.2F, 2.0F);

    frame.size = {kWidth, kHeight};
    frame.ambient = render::AmbientLight{render::kWhite, 80.0F};
    for (render::Camera c : {zephyrion::camera::camera_3d_settings(), zephyrion::camera::camera_2d_settings()}) {
      c.world = engine::transform::Transform::from_xyz(0.0F, 0.0F, 50.0F).matrix();
      frame.cameras.push_back(c);
    }
    engine::transform::Transform backdrop_at = engine::transform::Transform::from_xyz(0.0F, 0.0F, -300.0F);
    backdrop_at.scale = {1.5F, 1.5F, 1.0F};
    frame.meshes.push_back(render::MeshDraw{&rectangle, &backdrop, backdrop_at.matrix()});
    planet->append_draws(engine::transform::Transform::from_xyz(8.0F, -8.0F, 30.0F).matrix(), frame.meshes);
    frame.meshes.push_back(render::MeshDraw{&star, &star_material, engine::transform::Transform::from_xyz(-60.0F, 0.0F, -200.0F).matrix()});
    render::PointLight light;
    light.position = {-60.0F, 0.0F, -200.0F};
    light.intensity = 1e8F;
    light.range = 10000.0F;
    frame.point_lights.push_back(light);

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-kWidth / 2.0F, kWidth / 2.0F), y(-kHeight / 2.0F, kHeight / 2.0F);
    std::uniform_real_distribution<float> angle(0.0F, 6.28F);
    for (int i = 0; i < 300; ++i) {
      const render::Texture& sheet = sheets[static_cast<std::size_t>(i) % sheets.size()];
      render::SpriteDraw d;
      d.texture = &sheet;
      const float side = static_cast<float>(std::min(sheet.size().x, sheet.size().y));
      d.rect = render::PixelRect{{0.0F, 0.0F}, {side, side}};  // the sheet's first frame
      if (i % 3 == 0) d.color = render::Color::linear(3.0F, 2.0F, 2.0F);  // shots glow
      engine::transform::Transform t = engine::transform::Transform::from_xyz(x(rng), y(rng), static_cast<float>(i % 10));
      t.rotation = glm::angleAxis(angle(rng), glm::vec3(0.0F, 0.0F, 1.0F));
      t.scale = {3.0F, 3.0F, 1.0F};  // the game's sprite scale
      d.world = t.matrix();
      frame.sprites.push_back(d);
    }
  }
};

void BM_GameFrame(benchmark::State& state) {
  MenuApp& m = menu();  // its window's context
  if (!m.error.empty()) {
    state.SkipWithError(m.error.c_str());
    return;
  }
  static GameScene* scene = new GameScene(pack_dir());
  render::Renderer& r = m.renderer();
  r.render(scene->frame);  // warm-up
  glFinish();
  const double cpu0 = process_cpu_ms();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    r.render(scene->frame);
    glFinish();
  }
  report_cpu(state, process_cpu_ms() - cpu0,
             std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  const render::RenderStats s = r.last_stats();
  state.counters["cameras"] = s.cameras;
  state.counters["draw_calls"] = s.draw_calls;
  state.counters["sprites"] = s.quads;
}

BENCHMARK(BM_MainMenu)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_MainMenuLoop)->ArgName("paced")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(menu().scratch, ignored);
  std::fflush(nullptr);
  std::_Exit(0);  // the game and its GL context are left to the system
}
