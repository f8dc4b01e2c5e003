#include "tests/engine/render/gl_fixture.hpp"

#include <cstdio>
#include <string>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "engine/render/readback.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine::render::testing {
namespace {

struct GlContext {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::string error;
  std::unique_ptr<Renderer> renderer;

  GlContext() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error = std::string("SDL_Init: ") + SDL_GetError();
      return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window = SDL_CreateWindow("render tests", 0, 0, 256, 256, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
      error = std::string("SDL_CreateWindow: ") + SDL_GetError();
      return;
    }
    context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
      error = std::string("SDL_GL_CreateContext: ") + SDL_GetError();
      return;
    }
    GLint mask = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    if (epoxy_gl_version() < 33 || (mask & GL_CONTEXT_CORE_PROFILE_BIT) == 0) {
      error = "no OpenGL 3.3 core context (got version " + std::to_string(epoxy_gl_version()) + ")";
      return;
    }
    renderer = std::make_unique<Renderer>();
    warm_up();
  }

  // Mesa's software rasteriser keeps 112 bytes from its first draw that the
  // leak checker reports when the process ends (any program that draws once
  // shows it). The first draw runs here, with the leak checker looking away.
  void warm_up() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    Frame frame;
    frame.size = {8, 8};
    frame.cameras.push_back(Camera::make_2d());
    frame.sprites.push_back(SpriteDraw{});
    renderer->render(frame);
    glFinish();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }

  ~GlContext() {
    renderer.reset();
    if (context != nullptr) SDL_GL_DeleteContext(context);
    if (window != nullptr) SDL_DestroyWindow(window);
    // No SDL_Quit: unloading the GL driver while it still holds memory makes
    // that memory look leaked (the window module keeps it loaded likewise).
  }
};

GlContext& context() {
  static GlContext ctx;
  return ctx;
}

}  // namespace

void GlTest::SetUp() { ASSERT_TRUE(context().renderer) << context().error; }

Renderer& GlTest::renderer() { return *context().renderer; }

ImageData GlTest::render_and_read(const Frame& frame) {
  renderer().render(frame);
  return read_framebuffer_rgba8(frame.size);
}

const char* test_font_path() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

}  // namespace engine::render::testing
