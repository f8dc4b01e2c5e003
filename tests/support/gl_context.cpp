#include "tests/support/gl_context.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/readback.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace zephyrion::testing {
namespace {

bool has_word(const char* list, const char* word) {
  if (list == nullptr) return false;
  const std::size_t length = std::strlen(word);
  for (const char* p = std::strstr(list, word); p != nullptr; p = std::strstr(p + 1, word)) {
    const bool starts = p == list || p[-1] == ' ';
    const bool ends = p[length] == '\0' || p[length] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

// The EGL device SDL's offscreen driver renders on, chosen explicitly: the
// software rasteriser (Mesa's llvmpipe, the device with
// EGL_MESA_device_software). Left to itself SDL takes the first device that
// initialises, and Mesa lists graphics hardware first: on a desktop the tests
// would then draw with its driver (other pixels than the reference pictures
// expect) and load and unload driver modules whose leftovers the leak checker
// reports from an unnamed module. The index goes to SDL through its
// SDL_HINT_EGL_DEVICE hint; one already set in the environment is kept, and
// without device enumeration (no Mesa) SDL chooses as before.
void choose_software_egl_device() {
  if (SDL_GetHint("SDL_HINT_EGL_DEVICE") != nullptr) return;
  const char* video = SDL_getenv("SDL_VIDEODRIVER");
  if (video == nullptr || std::strcmp(video, "offscreen") != 0) return;
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!has_word(client, "EGL_EXT_device_enumeration") || !has_word(client, "EGL_EXT_device_query")) return;
  EGLint count = 0;
  if (eglQueryDevicesEXT(0, nullptr, &count) != EGL_TRUE || count <= 0) return;
  std::vector<EGLDeviceEXT> devices(static_cast<std::size_t>(count));
  if (eglQueryDevicesEXT(count, devices.data(), &count) != EGL_TRUE) return;
  for (EGLint i = 0; i < count; ++i) {
    if (has_word(eglQueryDeviceStringEXT(devices[static_cast<std::size_t>(i)], EGL_EXTENSIONS),
                 "EGL_MESA_device_software")) {
      SDL_SetHint("SDL_HINT_EGL_DEVICE", std::to_string(i).c_str());
      return;
    }
  }
}

struct GlContext {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::string error;
  std::unique_ptr<engine::render::Renderer> renderer;

  GlContext() {
    choose_software_egl_device();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error = std::string("SDL_Init: ") + SDL_GetError();
      return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window = SDL_CreateWindow("tests", 0, 0, 256, 256, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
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
    renderer = std::make_unique<engine::render::Renderer>();
    warm_up();
  }

  // Mesa's software rasteriser keeps a few bytes from the program's first draw
  // until exit, which the leak checker would report (any program that draws
  // once shows it). That draw happens here, with the checker looking away.
  void warm_up() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    engine::render::Frame frame;
    frame.size = {8, 8};
    frame.cameras.push_back(engine::render::Camera::make_2d());
    frame.sprites.push_back(engine::render::SpriteDraw{});
    renderer->render(frame);
    glFinish();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }
};

// Kept until the process ends: unloading the GL driver while it still holds
// memory would make that memory look leaked.
GlContext& context() {
  static GlContext* ctx = new GlContext;
  return *ctx;
}

}  // namespace

const std::string& gl_context_error() { return context().error; }

SDL_Window* gl_window() { return context().window; }

std::string ensure_gl_window_size(int width, int height) {
  if (!gl_context_error().empty()) return gl_context_error();
  SDL_Window* window = context().window;
  int w = 0;
  int h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  if (w >= width && h >= height) return {};
  // A new, larger window takes over the context (an offscreen surface does
  // not grow with its window).
  SDL_Window* larger = SDL_CreateWindow("tests", 0, 0, std::max(w, width), std::max(h, height),
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (larger == nullptr) return std::string("SDL_CreateWindow: ") + SDL_GetError();
  if (SDL_GL_MakeCurrent(larger, context().context) != 0) {
    const std::string error = std::string("SDL_GL_MakeCurrent: ") + SDL_GetError();
    SDL_DestroyWindow(larger);
    SDL_GL_MakeCurrent(window, context().context);
    return error;
  }
  SDL_DestroyWindow(window);
  context().window = window = larger;
  SDL_GL_GetDrawableSize(window, &w, &h);
  if (w < width || h < height) {
    return "the window's framebuffer stays " + std::to_string(w) + " x " + std::to_string(h);
  }
  // The surface behind the window must have grown too: a cleared far corner shows it.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  std::array<unsigned char, 4> corner{};
  glReadPixels(width - 1, height - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner.data());
  if (corner[0] != 255 || corner[1] != 0 || corner[2] != 255) {
    return "the default framebuffer did not grow to " + std::to_string(width) + " x " + std::to_string(height);
  }
  return {};
}

engine::render::Renderer& gl_renderer() { return *context().renderer; }

engine::render::ImageData render_and_read(const engine::render::Frame& frame) {
  gl_renderer().render(frame);
  return engine::render::read_framebuffer_rgba8(frame.size);
}

void GlTest::SetUp() { ASSERT_TRUE(gl_context_error().empty()) << gl_context_error(); }

const char* test_font_path() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

engine::render::Frame frame_3d() {
  engine::render::Frame f;
  f.size = {64, 64};
  engine::render::Camera cam = engine::render::Camera::make_3d();
  cam.tonemapping = engine::render::Tonemapping::None;
  cam.deband_dither = false;
  cam.world = glm::translate(glm::mat4(1.0F), glm::vec3(0.0F, 0.0F, 50.0F));
  f.cameras.push_back(cam);
  return f;
}

}  // namespace zephyrion::testing
