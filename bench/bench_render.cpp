// links: engine_render SDL2::SDL2
// Renderer throughput: 10 000 texture-atlas sprites per frame, drawn offscreen
// (SDL's offscreen video driver; on Mesa llvmpipe the GPU work runs on the CPU).
// Each iteration renders one whole frame and waits for it (glFinish).

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/transform/transform.hpp"

namespace {

using namespace engine::render;
using engine::transform::Transform;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// One hidden window, GL context and renderer serve all the benchmarks. Each failed step of the
// constructor returns early and leaves renderer null, which is what the benchmarks test before
// drawing.
struct Context {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  std::unique_ptr<Renderer> renderer;
  Texture sheet;
  AtlasLayout layout;

  Context() {
    // The last argument 0 keeps a driver already chosen in the environment. This has to precede
    // SDL_Init, which picks the video driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) return;
    gl = SDL_GL_CreateContext(window);
    if (gl == nullptr) return;
    renderer = std::make_unique<Renderer>();
    // A 256x256 sheet of 8x8 frames of 32x32 pixels.
    ImageData img = ImageData::filled(256, 256, {255, 255, 255, 255});
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        auto* p = &img.pixels[static_cast<std::size_t>((y * 256 + x) * 4)];
        p[0] = static_cast<std::uint8_t>(x);
        p[1] = static_cast<std::uint8_t>(y);
        // Makes the first five columns and rows of each 32-pixel cell transparent, leaving 27x27
        // opaque pixels per frame.
        p[3] = (x % 32 > 4 && y % 32 > 4) ? 255 : 0;
      }
    }
    sheet = Texture::from_image(img);
    layout = AtlasLayout::from_grid({32, 32}, 8, 8);
  }
  ~Context() {
    // GL objects must go while the context still exists. Left to the members' own destructors,
    // they would be released after this body has deleted it.
    sheet = Texture();
    renderer.reset();
    if (gl != nullptr) SDL_GL_DeleteContext(gl);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

Context& context() {
  // Built on the first call and reused after it, so the setup cost falls outside the timed loops.
  static Context ctx;
  return ctx;
}

Frame sprite_frame(Context& ctx, bool hdr_bloom) {
  Frame f;
  f.size = {kWidth, kHeight};
  Camera cam = Camera::make_2d();
  if (hdr_bloom) {  // the game's 2-D camera
    cam.hdr = true;
    cam.tonemapping = Tonemapping::Filmic;
    BloomSettings b;
    b.intensity = 0.05F;
    b.prefilter_threshold = 1.0F;
    b.prefilter_threshold_softness = 0.2F;
    b.composite_mode = BloomCompositeMode::Additive;
    cam.bloom = b;
  }
  f.cameras.push_back(cam);
  // The fixed seed gives every benchmark the same sprites, so their times differ by settings and
  // not by the scene.
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> x(-kWidth / 2.0F, kWidth / 2.0F), y(-kHeight / 2.0F, kHeight / 2.0F);
  // Red tints reach 3, above the bloom threshold of 1, so the HDR variant has bright pixels to
  // work on. The random z makes depth order differ from push order.
  std::uniform_real_distribution<float> z(-100.0F, 100.0F), angle(0.0F, 6.28F), tint(0.5F, 3.0F);
  for (int i = 0; i < 10000; ++i) {
    Transform t;
    t.translation = {x(rng), y(rng), z(rng)};
    t.rotation = glm::angleAxis(angle(rng), glm::vec3(0.0F, 0.0F, 1.0F));
    // Cycles through the 64 frames of the layout: sprite 64 shows frame 0 again.
    f.sprites.push_back(SpriteDraw::atlas(ctx.sheet, ctx.layout, static_cast<std::size_t>(i) % ctx.layout.len(),
                                          Color::linear(tint(rng), 1.0F, 1.0F), t.matrix()));
  }
  return f;
}

void run(benchmark::State& state, bool hdr_bloom) {
  Context& ctx = context();
  if (!ctx.renderer) {
    state.SkipWithError("no OpenGL 3.3 core context");
    return;
  }
  const Frame frame = sprite_frame(ctx, hdr_bloom);
  ctx.renderer->render(frame);  // warm-up: targets, shader compilation in the driver
  glFinish();
  for (auto _ : state) {
    ctx.renderer->render(frame);
    // Without this the loop would time only the handing over of commands, and frames could queue
    // up behind it.
    glFinish();
  }
  // Every iteration draws the same frame, so the last one's figures hold for all.
  const RenderStats s = ctx.renderer->last_stats();
  state.counters["draw_calls"] = s.draw_calls;
  state.counters["sprites"] = s.quads;
  // A rate counter is divided by the elapsed time: 100 iterations in 2 s show as 50.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_AtlasSprites10k(benchmark::State& state) { run(state, false); }
void BM_AtlasSprites10kHdrBloom(benchmark::State& state) { run(state, true); }

// The CPU side alone: building, sorting and uploading the batch, without waiting for the GPU.
void BM_AtlasSprites10kSubmitOnly(benchmark::State& state) {
  Context& ctx = context();
  if (!ctx.renderer) {
    state.SkipWithError("no OpenGL 3.3 core context");
    return;
  }
  Frame frame = sprite_frame(ctx, false);
  frame.size = {1, 1};  // almost no pixels to fill
  ctx.renderer->render(frame);
  glFinish();
  for (auto _ : state) {
    ctx.renderer->render(frame);
    glFinish();
  }
}

// Wall time is used because rendering done by the GPU or by driver threads does not show in this
// thread's CPU time.
BENCHMARK(BM_AtlasSprites10k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AtlasSprites10kHdrBloom)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AtlasSprites10kSubmitOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
