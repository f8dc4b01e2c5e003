/*
 * Gives the background tests their surroundings and puts them back afterwards. The log capture,
 * scratch directory and working directory each change something outside the test in the
 * constructor and undo it in the destructor, so they must be released in reverse order of
 * creation. The OpenGL context is different: it is made once, on first request, and kept until the
 * process ends, with any failure reported as text.
 */
#include "tests/src/background/support.hpp"

#include <atomic>
#include <fstream>
#include <random>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

namespace zephyrion::background::testing {

namespace fs = std::filesystem;

// The old logger is saved before the new one takes its place. The sink refers to out_ and does not
// own it, so the capture must not outlive this object.
CapturedLog::CapturedLog() : previous_(spdlog::default_logger()) {
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out_);
  sink->set_pattern("%l %v");
  spdlog::set_default_logger(std::make_shared<spdlog::logger>("captured", sink));
}

// Runs before out_ is destroyed, so the default logger never writes to a dead stream.
CapturedLog::~CapturedLog() { spdlog::set_default_logger(previous_); }

TempDir::TempDir() {
  // The counter separates directories made within one process, and the random number separates
  // processes running at once.
  static std::atomic<int> counter{0};
  std::random_device rd;
  path_ = fs::temp_directory_path() /
          ("zephyrion_background_" + std::to_string(rd()) + "_" + std::to_string(counter++));
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports failure without throwing, which matters in a destructor.
  fs::remove_all(path_, ec);
}

fs::path TempDir::touch(const std::string& relative) const {
  const fs::path file = path_ / relative;
  fs::create_directories(file.parent_path());
  // The stream is a temporary, so the file is written and closed by the end of this statement.
  std::ofstream(file).put('\n');
  return file;
}

// The initialiser reads the old directory before the body changes it.
WorkingDirectory::WorkingDirectory(const fs::path& dir) : previous_(fs::current_path()) { fs::current_path(dir); }

WorkingDirectory::~WorkingDirectory() {
  std::error_code ec;
  fs::current_path(previous_, ec);
}

// The four steps up go from the file to background, src, tests and then the repository root.
fs::path repo_assets_dir() {
  // This file lives in <repo>/tests/src/background/.
  return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "assets";
}

namespace {

struct GlContext {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::string error;

  GlContext() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error = std::string("SDL_Init: ") + SDL_GetError();
      return;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window = SDL_CreateWindow("background tests", 0, 0, 160, 160, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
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
    // Asking for a version does not prove it was given, so the live context is checked. epoxy
    // reports 3.3 as 33.
    if (epoxy_gl_version() < 33 || (mask & GL_CONTEXT_CORE_PROFILE_BIT) == 0) {
      error = "no OpenGL 3.3 core context (got version " + std::to_string(epoxy_gl_version()) + ")";
    }
  }

};

}  // namespace

const std::string& gl_context_error() {
  // Kept until the process ends: unloading the GL driver at exit leaves its
  // allocations unreachable, which the leak checker would report.
  static GlContext* ctx = new GlContext;
  return ctx->error;
}

}  // namespace zephyrion::background::testing

// Mesa's software rasteriser keeps a few allocations of its own threads past
// exit; they are the driver's, not ours.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT: the sanitizer's hook
  // LeakSanitizer reads one rule a line and ignores leaks whose stack matches the name.
  return "leak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\n";
}
