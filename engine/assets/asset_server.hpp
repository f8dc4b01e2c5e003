// The asset server: loads files under the asset root in the background.
//
//   Handle<Image> h = server.load<Image>("texture/logo.png");   // at once; loads on a worker
//   server.load_state(h.id());                                   // Loading, then Loaded or Failed
//   world.resource<Assets<Image>>().get(h);                      // null until Loaded
//
// One handle per path: loading a path again returns the same handle (asking
// for it as another type is a fatal error). The loader is chosen by the file's
// extension; each module registers the loaders of its own asset types
// (engine/render/assets.hpp, engine/audio/audio_source.hpp,
// engine/asset_collections/plugin.hpp). A label after '#' ("models/p.gltf#Scene0") is handed
// to the loader. A worker thread reads and decodes; `AssetServerPlugin` adds a
// system at the start of every frame that moves finished assets into their
// `Assets<T>` resource and sets their state. A file that is missing or cannot
// be decoded becomes Failed, with the reason kept (`failure`) and logged at
// error level naming the file.
//
// The root: a relative root is resolved against the directory of the running
// executable; an absolute root is used as given.
//
// Threads. The loaders run on the worker while the main thread runs frames
// (SDL events, OpenGL, the mixer's commands) and SDL's audio thread mixes.
// A loader may only call a library whose state it shares with other threads
// is already set up, or is guarded, or is the worker's alone:
// - SDL (sounds, engine/audio/decode.cpp): SDL_RWFromConstMem, SDL_LoadWAV_RW,
//   SDL_FreeWAV, SDL_BuildAudioCVT, SDL_ConvertAudio, SDL_GetError. SDL works
//   out the processor's features and from them its sample converters lazily
//   and without a lock; the server works out the features before it starts
//   the worker and AudioAssetPlugin the converters before it registers the
//   sound loader (engine::audio::prepare_decoding), both on the main thread;
//   after that SDL only reads them. The resampler's filter is built under
//   SDL's own lock and freed when SDL's audio stops, which the game does only
//   when it ends. The error text is kept per thread (freed as the worker
//   ends). SDL_LoadWAV_RW reads three hints; hints change only while
//   SDL's subsystems start, all in the plugins' `build`, before any load.
// - SDL2_mixer (MP3 only): Mix_QuerySpec, Mix_LoadWAV_RW, Mix_FreeChunk,
//   Mix_GetError read the decoders opened with the output, which the audio
//   plugin opens in its `build`, before any load, and closes as the game ends.
// - stb_vorbis (Ogg): no shared state but a table of constants it rewrites
//   on every open, so only this one worker decodes Ogg.
// - stb_image (images, glTF textures): stbi_load_from_memory, stbi_image_free,
//   stbi_failure_reason; its reason and flip setting are kept per thread.
// - FreeType (fonts): every font opens a library instance of its own
//   (FT_Init_FreeType, FT_New_Memory_Face); FreeType has no process-wide state
//   to set up. The font is used on the main thread only after the handover.
// - tinygltf: a loader object per file; its images go through stb_image.
// - spdlog: the loggers and sinks are thread-safe; the default logger is set
//   before the first server exists (engine/app/console_log.hpp) and must not
//   be replaced while a load runs.
// A finished asset reaches the main thread through the server's mutex only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/assets/assets.hpp"
#include "engine/assets/handle.hpp"

namespace engine::assets {

class AssetServer {
 public:
  // Turns a file into an asset; runs on the worker. Returns the commit step
  // (run on the main thread, inserts the asset into the world) or throws
  // std::exception with the reason.
  using Loader = std::function<std::function<void(ecs::World&)>(const std::filesystem::path& file,
                                                                 const std::string& label, AssetId id)>;

  explicit AssetServer(std::filesystem::path root);
  ~AssetServer();
  AssetServer(AssetServer&&) noexcept;
  AssetServer& operator=(AssetServer&&) noexcept;

  const std::filesystem::path& root() const noexcept;

  // Registers the loader of asset type T for each extension (without dot,
  // lower case); `suffix` matching ("assets.ron") is checked before plain
  // extensions.
  template <typename T>
  void register_loader(std::initializer_list<std::string> extensions, Loader loader) {
    for (const auto& ext : extensions) register_untyped(ext, ecs::type_id<T>(), ecs::type_name<T>(), loader);
  }
  // The same for a loader that turns the file (and its label) into a T on the
  // worker; the asset goes into `Assets<T>` on the main thread.
  template <typename T, typename F>
    requires std::is_invocable_r_v<T, F&, const std::filesystem::path&, const std::string&>
  void register_loader(std::initializer_list<std::string> extensions, F load) {
    register_loader<T>(extensions, Loader([load = std::move(load)](const std::filesystem::path& file,
                                                                   const std::string& label, AssetId id) mutable {
                         auto value = std::make_shared<T>(load(file, label));
                         return std::function<void(ecs::World&)>([id, value](ecs::World& w) {
                           w.init_resource<Assets<T>>().insert(id, std::move(*value));
                         });
                       }));
  }

  template <typename T>
  Handle<T> load(const std::string& path) {
    return Handle<T>::typed_from(load_untyped(path, ecs::type_id<T>(), ecs::type_name<T>()));
  }
  // Loads with the loader's own asset type (the manifest's `File` entries).
  UntypedHandle load_any(const std::string& path);

  LoadState load_state(AssetId id) const;
  // Loaded, counting the asset's dependencies (none of the built-in loaders
  // has any: glTF images are read with the model).
  bool is_loaded_with_dependencies(AssetId id) const { return load_state(id) == LoadState::Loaded; }
  // The reason a Failed asset failed, empty otherwise.
  std::string failure(AssetId id) const;
  // Paths of every asset that failed so far.
  std::vector<std::string> failed_paths() const;

  // Moves finished work into the world; AssetServerPlugin runs this every frame.
  void apply_finished(ecs::World& world);
  // Blocks until no load is pending (tests and tools).
  void wait_idle();

 private:
  void register_untyped(const std::string& ext, ecs::TypeId type, std::string_view type_name, Loader loader);
  UntypedHandle load_untyped(const std::string& path, ecs::TypeId type, std::string_view type_name);

  struct Shared;
  std::shared_ptr<Shared> shared_;
};

// The directory of the running executable.
std::filesystem::path executable_dir();
// The bytes of a file, for loaders; throws std::runtime_error when it cannot be opened.
std::vector<std::uint8_t> read_file_bytes(const std::filesystem::path& file);

// The asset server as a resource, and the system at the start of every frame
// that moves finished loads into the world. It registers no loader: add the
// plugins of the asset types after it (AssetPlugin in
// engine/asset_collections/plugin.hpp adds it with every loader).
struct AssetServerPlugin {
  // The asset root; relative roots are resolved against the executable's directory.
  std::string root = "assets";
  void build(app::App& app);
};

}  // namespace engine::assets
