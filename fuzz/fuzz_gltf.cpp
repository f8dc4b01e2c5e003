// libFuzzer target over the 3-D model reader: the input is written to a model
// file (text form, or binary when it starts with the binary magic) and read.
// A refusal is an exception naming the file; anything else the sanitizers or a
// trap report.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/render/gltf.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const bool binary = size >= 4 && data[0] == 'g' && data[1] == 'l' && data[2] == 'T' && data[3] == 'F';
  static const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::filesystem::path path =
      dir / ("zephyrion_fuzz_model_" + std::to_string(::getpid()) + (binary ? ".glb" : ".gltf"));
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  try {
    const auto scene = engine::render::load_gltf_scene(path);
    for (const auto& inst : scene.instances) {
      if (inst.mesh >= scene.meshes.size() || inst.material >= scene.materials.size()) __builtin_trap();
    }
    for (const auto& mesh : scene.meshes) mesh.validate();
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()).find(path.string()) == std::string::npos) __builtin_trap();
  }
  return 0;
}
