/*
 * Loads one scene of a glTF file into plain CPU data and turns that data into GPU resources.
 * load_gltf_scene parses the file with tinygltf, converts images, materials and mesh primitives
 * into flat arrays that refer to each other by index, then walks the node tree to record where
 * each primitive stands. GltfScene::upload creates textures first, then the materials that point
 * at them, then the meshes. append_draws emits draws that borrow from the scene, so the scene must
 * outlive them.
 */
#include "engine/render/gltf.hpp"

#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <spdlog/spdlog.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wpedantic"
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>
#pragma GCC diagnostic pop

namespace engine::render {
namespace {

// The reader's messages may quote a whole embedded data URI: any run longer
// than a few dozen characters without a space or quote is cut, so a log line
// stays readable.
std::string cut_long_data(const std::string& text) {
  // Runs of up to 96 characters are kept whole; longer ones keep their first 48. A run of 500
  // becomes 48 characters and a note of 452 more.
  constexpr std::size_t kKeep = 48;
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\n' && text[end] != '"' && text[end] != '\'') ++end;
    // i stands on a separator: it is copied as it is, and stepping over it keeps the loop moving.
    if (end == i) {
      out += text[i++];
      continue;
    }
    if (end - i > 2 * kKeep) {
      out.append(text, i, kKeep);
      out += "... (" + std::to_string(end - i - kKeep) + " more characters)";
    } else {
      out.append(text, i, end - i);
    }
    i = end;
  }
  return out;
}

// Since this never returns, checks can be plain ifs, and the code after them may rely on the
// condition holding.
[[noreturn]] void fail(const std::filesystem::path& path, const std::string& what) {
  throw std::runtime_error("glTF " + path.string() + ": " + cut_long_data(what));
}

// No accessor of a model the game draws needs more elements than this; a file
// that claims more is refused before anything is allocated for it.
constexpr std::size_t kMaxAccessorElements = std::size_t{1} << 22;

// a + b and a * b, or nothing when the result does not fit.
std::optional<std::size_t> add(std::size_t a, std::size_t b) {
  std::size_t r = 0;
  // The builtin returns true when the exact result does not fit in r.
  if (__builtin_add_overflow(a, b, &r)) return std::nullopt;
  return r;
}
std::optional<std::size_t> mul(std::size_t a, std::size_t b) {
  std::size_t r = 0;
  if (__builtin_mul_overflow(a, b, &r)) return std::nullopt;
  return r;
}

// The bytes an accessor reads: where its first element starts in the buffer and
// the stride between elements, checked against the bytes its view and buffer hold.
struct AccessorBytes {
  // Points into the model's buffer, so it is valid only while the model is alive and unchanged.
  const unsigned char* first = nullptr;
  std::size_t stride = 0;
};

// Follows the chain from accessor to view to buffer. These indices, offsets and lengths come from
// the file, so each index is checked before it is used and the sums go through add and mul, where
// a wrapped total cannot pass as a small one.
AccessorBytes accessor_bytes(const tinygltf::Model& model, const tinygltf::Accessor& acc, std::size_t elem_size,
                             const std::string& name, const std::filesystem::path& path) {
  if (acc.bufferView < 0 || acc.bufferView >= static_cast<int>(model.bufferViews.size())) {
    fail(path, name + " names a buffer view that does not exist");
  }
  const auto& view = model.bufferViews[static_cast<std::size_t>(acc.bufferView)];
  if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size())) {
    fail(path, name + " names a buffer that does not exist");
  }
  const auto& buffer = model.buffers[static_cast<std::size_t>(view.buffer)];
  const auto view_end = add(view.byteOffset, view.byteLength);
  if (!view_end || *view_end > buffer.data.size()) fail(path, name + " has a buffer view that reaches past its buffer");
  // A stride of 0 means the elements are tightly packed.
  const std::size_t stride = view.byteStride != 0 ? view.byteStride : elem_size;
  // The last element needs only its own size, not a full stride: 3 elements of 12 bytes at stride
  // 16 take 2 * 16 + 12 = 44 bytes. An empty accessor is left out because count - 1 would wrap.
  if (acc.count > 0) {
    const auto span = mul(acc.count - 1, stride);
    const auto end = span ? add(*span, elem_size) : std::nullopt;
    const auto in_view = end ? add(acc.byteOffset, *end) : std::nullopt;
    if (!in_view || *in_view > view.byteLength) fail(path, name + " reads past its buffer");
  }
  return {buffer.data.data() + view.byteOffset + acc.byteOffset, stride};
}

// Shared by both readers, so the index and the element count are checked before either sizes its
// output. `name` only words the error.
const tinygltf::Accessor& accessor(const tinygltf::Model& model, int index, const std::string& name,
                                   const std::filesystem::path& path) {
  if (index < 0 || index >= static_cast<int>(model.accessors.size())) fail(path, name + " does not exist");
  const auto& acc = model.accessors[static_cast<std::size_t>(index)];
  if (acc.count > kMaxAccessorElements) {
    fail(path, name + " has " + std::to_string(acc.count) + " elements, more than " +
                   std::to_string(kMaxAccessorElements));
  }
  return acc;
}

// Reads `comps` floats per element from an accessor (float or normalised integer components).
std::vector<float> read_floats(const tinygltf::Model& model, int accessor_index, int comps,
                               const std::filesystem::path& path) {
  const std::string name = "accessor " + std::to_string(accessor_index);
  const auto& acc = accessor(model, accessor_index, name, path);
  // An unknown type is refused here too, as tinygltf reports -1 components for it.
  if (tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(acc.type)) != comps) {
    fail(path, name + " has the wrong element type");
  }
  // The element count is bounded above, so this product cannot wrap.
  std::vector<float> out(acc.count * static_cast<std::size_t>(comps), 0.0F);
  if (acc.bufferView < 0) return out;  // no buffer view: all zeros (sparse data is not supported)
  const int comp_size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(acc.componentType));
  if (comp_size <= 0) fail(path, name + " has an unknown component type");
  const std::size_t elem_size = static_cast<std::size_t>(comp_size) * static_cast<std::size_t>(comps);
  const AccessorBytes bytes = accessor_bytes(model, acc, elem_size, name, path);
  for (std::size_t i = 0; i < acc.count; ++i) {
    const unsigned char* elem = bytes.first + i * bytes.stride;
    for (int c = 0; c < comps; ++c) {
      const unsigned char* p = elem + static_cast<std::ptrdiff_t>(c) * comp_size;
      float v = 0.0F;
      switch (acc.componentType) {
        // Accessor data may lie at an address not aligned for a float, so it is copied out rather
        // than read through a cast pointer.
        case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, p, 4); break;
        // Integer components map their full range to 0..1: byte 51 becomes 0.2 and 255 becomes 1.
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = static_cast<float>(*p) / 255.0F; break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          std::uint16_t s = 0;
          std::memcpy(&s, p, 2);
          v = static_cast<float>(s) / 65535.0F;
          break;
        }
        default: fail(path, name + " has an unsupported component type");
      }
      out[i * static_cast<std::size_t>(comps) + static_cast<std::size_t>(c)] = v;
    }
  }
  return out;
}

// Reads indices of 1, 2 or 4 bytes and widens them to 32 bits, so a mesh has one index format
// whatever the file uses. Whether an index names an existing vertex is not looked at here.
std::vector<std::uint32_t> read_indices(const tinygltf::Model& model, int accessor_index,
                                        const std::filesystem::path& path) {
  const std::string name = "index accessor " + std::to_string(accessor_index);
  const auto& acc = accessor(model, accessor_index, name, path);
  if (acc.type != TINYGLTF_TYPE_SCALAR) fail(path, name + " is malformed");
  const int comp_size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(acc.componentType));
  if (comp_size != 1 && comp_size != 2 && comp_size != 4) fail(path, name + " has a bad component type");
  std::vector<std::uint32_t> out(acc.count, 0);
  if (acc.bufferView < 0) return out;  // no buffer view: all zeros
  const AccessorBytes bytes = accessor_bytes(model, acc, static_cast<std::size_t>(comp_size), name, path);
  for (std::size_t i = 0; i < acc.count; ++i) {
    const unsigned char* p = bytes.first + i * bytes.stride;
    std::uint32_t v = 0;
    if (comp_size == 1) {
      v = *p;
    } else if (comp_size == 2) {
      std::uint16_t s = 0;
      std::memcpy(&s, p, 2);
      v = s;
    } else {
      std::memcpy(&v, p, 4);
    }
    out[i] = v;
  }
  return out;
}

// Expands an image of 1 to 4 components, 8 or 16 bits each, to four bytes per pixel. Sizes are
// checked against the pixel data first, so the loop below can index without further tests.
ImageData to_rgba8(const tinygltf::Image& image, const std::filesystem::path& path) {
  if (image.width <= 0 || image.height <= 0 || image.component < 1 || image.component > 4) {
    fail(path, "image '" + image.name + image.uri + "' could not be decoded");
  }
  const int bytes_per_comp = image.bits == 16 ? 2 : 1;
  const std::size_t n = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  if (image.image.size() < n * static_cast<std::size_t>(image.component * bytes_per_comp)) {
    fail(path, "image '" + image.uri + "' has too little pixel data");
  }
  ImageData out;
  out.width = image.width;
  out.height = image.height;
  out.pixels.resize(n * 4);
  for (std::size_t i = 0; i < n; ++i) {
    // Components the image lacks keep these defaults, so RGB (10, 20, 30) becomes (10, 20, 30,
    // 255), fully opaque.
    std::uint8_t c[4] = {0, 0, 0, 255};
    // For 16-bit RGB, the green of pixel 2 is read from byte (2 * 3 + 1) * 2 + 1 = 15.
    for (int k = 0; k < image.component; ++k) {
      // 16-bit data: the high byte (little-endian storage).
      const std::size_t at = (i * static_cast<std::size_t>(image.component) + static_cast<std::size_t>(k)) *
                                 static_cast<std::size_t>(bytes_per_comp) +
                             static_cast<std::size_t>(bytes_per_comp - 1);
      c[k] = image.image[at];
    }
    if (image.component == 1) c[1] = c[2] = c[0];
    if (image.component == 2) {  // grey + alpha
      // Alpha arrives in c[1] and must be moved before grey overwrites it: (200, 128) becomes
      // (200, 200, 200, 128).
      c[3] = c[1];
      c[1] = c[2] = c[0];
    }
    for (int k = 0; k < 4; ++k) out.pixels[i * 4 + static_cast<std::size_t>(k)] = c[k];
  }
  return out;
}

// GL packs two choices into one minification value: the filter within a mip level and the one
// between levels. This splits them. A missing value follows the magnification filter and uses no
// mipmaps.
GltfMinFilter min_filter(int gl_filter, Sampler magnification) {
  switch (gl_filter) {
    case TINYGLTF_TEXTURE_FILTER_NEAREST:
      return {Sampler::Nearest, Mipmaps::None};
    case TINYGLTF_TEXTURE_FILTER_LINEAR:
      return {Sampler::Linear, Mipmaps::None};
    case TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST:
      return {Sampler::Nearest, Mipmaps::Nearest};
    case TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_NEAREST:
      return {Sampler::Linear, Mipmaps::Nearest};
    case TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR:
      return {Sampler::Nearest, Mipmaps::Linear};
    case TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR:
      return {Sampler::Linear, Mipmaps::Linear};
    default:  // not given, or not a filter
      return {magnification, Mipmaps::None};
  }
}

// Gives the node's transform relative to its parent. A full matrix wins over separate translation,
// rotation and scale; any of those three that is absent counts as identity.
glm::mat4 node_matrix(const tinygltf::Node& node) {
  if (node.matrix.size() == 16) {
    glm::mat4 m;
    // Both glTF and glm store matrices column by column, so the numbers are copied in order,
    // without a transpose.
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(node.matrix[static_cast<std::size_t>(i)]);
    return m;
  }
  glm::mat4 t(1.0F);
  if (node.translation.size() == 3) {
    t[3] = glm::vec4(static_cast<float>(node.translation[0]), static_cast<float>(node.translation[1]),
                     static_cast<float>(node.translation[2]), 1.0F);
  }
  glm::mat4 r(1.0F);
  if (node.rotation.size() == 4) {
    // glTF stores a quaternion as x, y, z, w, while this constructor takes w first.
    const glm::quat q(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                      static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]));
    r = glm::mat4_cast(q);
  }
  glm::mat4 s(1.0F);
  if (node.scale.size() == 3) {
    s[0][0] = static_cast<float>(node.scale[0]);
    s[1][1] = static_cast<float>(node.scale[1]);
    s[2][2] = static_cast<float>(node.scale[2]);
  }
  // Scale applies first and translation last: with scale 2 and translation 5 along x, a point at x
  // = 1 lands at 7. The reverse order would give 12.
  return t * r * s;
}

}  // namespace

// Everything in the returned data is independent of the tinygltf model, which is dropped on
// return. Meshes and materials of the whole file are converted, but instances come only from the
// chosen scene.
GltfSceneData load_gltf_scene(const std::filesystem::path& path, int scene_index) {
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  std::string err, warn;
  const std::string ext = path.extension().string();
  const bool ok = (ext == ".glb" || ext == ".GLB") ? loader.LoadBinaryFromFile(&model, &err, &warn, path.string())
                                                   : loader.LoadASCIIFromFile(&model, &err, &warn, path.string());
  // Logged before the success check, so warnings appear even when loading then fails.
  if (!warn.empty()) spdlog::warn("glTF {}: {}", path.string(), cut_long_data(warn));
  if (!ok) fail(path, err.empty() ? std::string("cannot be read") : err);
  if (scene_index < 0 || scene_index >= static_cast<int>(model.scenes.size())) {
    fail(path, "has no scene " + std::to_string(scene_index));
  }

  GltfSceneData data;
  // One entry per file image, in file order, so a texture's `source` can be used directly as an
  // index into data.images.
  for (const auto& image : model.images) data.images.push_back(to_rgba8(image, path));
  data.image_samplers.assign(data.images.size(), Sampler::Linear);
  data.image_min_filters.assign(data.images.size(), GltfMinFilter{});
  std::vector<bool> sampler_set(data.images.size(), false);
  // Resolves a texture index to an image index, or -1 when there is no usable one. glTF attaches
  // samplers to textures, but here they are stored per image: the first texture with a valid
  // sampler decides, and later textures of the same image do not change it. Only textures that a
  // material refers to are seen.
  auto texture_image = [&](int texture_index) -> int {
    if (texture_index < 0 || texture_index >= static_cast<int>(model.textures.size())) return -1;
    const auto& tex = model.textures[static_cast<std::size_t>(texture_index)];
    if (tex.source < 0 || tex.source >= static_cast<int>(data.images.size())) return -1;
    const auto img = static_cast<std::size_t>(tex.source);
    if (!sampler_set[img] && tex.sampler >= 0 && tex.sampler < static_cast<int>(model.samplers.size())) {
      const auto& sampler = model.samplers[static_cast<std::size_t>(tex.sampler)];
      // A magnification filter that is missing counts as linear, as does anything other than
      // nearest.
      data.image_samplers[img] = sampler.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST ? Sampler::Nearest : Sampler::Linear;
      data.image_min_filters[img] = min_filter(sampler.minFilter, data.image_samplers[img]);
      sampler_set[img] = true;
    }
    return tex.source;
  };

  for (const auto& mat : model.materials) {
    GltfMaterialData m;
    const auto& pbr = mat.pbrMetallicRoughness;
    if (pbr.baseColorFactor.size() == 4) {
      // glTF defines this factor as linear, so it is not run through the sRGB conversion.
      m.base_color = Color::linear(static_cast<float>(pbr.baseColorFactor[0]), static_cast<float>(pbr.baseColorFactor[1]),
                                   static_cast<float>(pbr.baseColorFactor[2]), static_cast<float>(pbr.baseColorFactor[3]));
    }
    m.base_color_image = texture_image(pbr.baseColorTexture.index);
    m.metallic = static_cast<float>(pbr.metallicFactor);
    m.roughness = static_cast<float>(pbr.roughnessFactor);
    m.metallic_roughness_image = texture_image(pbr.metallicRoughnessTexture.index);
    // Any other mode, OPAQUE included, leaves the default of GltfMaterialData.
    if (mat.alphaMode == "BLEND") {
      m.alpha_mode = AlphaMode::Blend;
    } else if (mat.alphaMode == "MASK") {
      m.alpha_mode = AlphaMode::Mask;
    }
    m.alpha_cutoff = static_cast<float>(mat.alphaCutoff);
    m.double_sided = mat.doubleSided;
    m.unlit = mat.extensions.count("KHR_materials_unlit") > 0;
    data.materials.push_back(m);
  }
  // The fallback material goes after the file's own, so their indices do not shift. With 3
  // materials in the file it gets index 3, and the same number serves below as the upper bound for
  // a primitive's material index.
  const std::size_t default_material = data.materials.size();
  data.materials.push_back(GltfMaterialData{});

  // Each glTF mesh becomes its primitives' MeshData, made once however many nodes use it.
  std::vector<std::vector<std::pair<std::size_t, std::size_t>>> mesh_primitives(model.meshes.size());
  for (std::size_t mi = 0; mi < model.meshes.size(); ++mi) {
    for (const auto& prim : model.meshes[mi].primitives) {
      // -1 is an unspecified mode, for which glTF prescribes triangles.
      if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES) {
        spdlog::warn("glTF {}: skipping a primitive of mesh {} that is not a triangle list", path.string(), mi);
        continue;
      }
      const auto pos_it = prim.attributes.find("POSITION");
      if (pos_it == prim.attributes.end()) fail(path, "a primitive of mesh " + std::to_string(mi) + " has no positions");
      MeshData mesh;
      const auto pos = read_floats(model, pos_it->second, 3, path);
      for (std::size_t i = 0; i + 2 < pos.size(); i += 3) mesh.positions.emplace_back(pos[i], pos[i + 1], pos[i + 2]);
      if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end()) {
        const auto nrm = read_floats(model, it->second, 3, path);
        for (std::size_t i = 0; i + 2 < nrm.size(); i += 3) mesh.normals.emplace_back(nrm[i], nrm[i + 1], nrm[i + 2]);
      }
      if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end()) {
        const auto uv = read_floats(model, it->second, 2, path);
        for (std::size_t i = 0; i + 1 < uv.size(); i += 2) mesh.uvs.emplace_back(uv[i], uv[i + 1]);
      }
      if (prim.indices >= 0) {
        mesh.indices = read_indices(model, prim.indices, path);
      } else {
        // Without indices, each three consecutive vertices form a triangle. Seven vertices give
        // (0, 1, 2) and (3, 4, 5), and the seventh is not used.
        for (std::uint32_t i = 0; i + 2 < mesh.positions.size(); i += 3) mesh.indices.insert(mesh.indices.end(), {i, i + 1, i + 2});
      }
      // validate() knows nothing of the file, so its error is raised again with the path and mesh
      // number added.
      try {
        mesh.validate();
      } catch (const std::invalid_argument& e) {
        fail(path, std::string("mesh ") + std::to_string(mi) + ": " + e.what());
      }
      // A missing or out-of-range material falls back to the default one instead of failing the
      // load.
      const std::size_t material = prim.material >= 0 && prim.material < static_cast<int>(default_material)
                                       ? static_cast<std::size_t>(prim.material)
                                       : default_material;
      // Recorded before the push, while the size is still the index the mesh is about to get.
      mesh_primitives[mi].emplace_back(data.meshes.size(), material);
      data.meshes.push_back(std::move(mesh));
    }
  }

  const auto& scene = model.scenes[static_cast<std::size_t>(scene_index)];
  // Walks the tree depth first, passing the accumulated transform down. It is a std::function
  // because a lambda held in `auto` could not name itself for the recursion.
  std::function<void(int, const glm::mat4&, int)> visit = [&](int node_index, const glm::mat4& parent, int depth) {
    if (node_index < 0 || node_index >= static_cast<int>(model.nodes.size())) fail(path, "scene names a missing node");
    // A node that is its own descendant would otherwise recurse until the stack runs out.
    if (depth > 256) fail(path, "node hierarchy is too deep or has a cycle");
    const auto& node = model.nodes[static_cast<std::size_t>(node_index)];
    // The parent goes on the left, so a node's own transform applies first and its ancestors'
    // after it.
    const glm::mat4 world = parent * node_matrix(node);
    if (node.mesh >= 0 && node.mesh < static_cast<int>(mesh_primitives.size())) {
      for (const auto& [mesh, material] : mesh_primitives[static_cast<std::size_t>(node.mesh)]) {
        // Several nodes may use one mesh; each adds an instance that refers to the same mesh data
        // by index. A mesh with two primitives used by three nodes gives six instances.
        data.instances.push_back(GltfInstance{mesh, material, world});
      }
    }
    for (int child : node.children) visit(child, world, depth + 1);
  };
  for (int root : scene.nodes) visit(root, glm::mat4(1.0F), 0);
  return data;
}

// Creates GL resources, so the context must be current. An image index in a material must be
// negative for none, or below images.size().
GltfScene GltfScene::upload(const GltfSceneData& data) {
  GltfScene scene;
  // Colour textures decode sRGB; metallic-roughness data stays linear. One texture per (image, use).
  std::vector<int> srgb_tex(data.images.size(), -1), linear_tex(data.images.size(), -1);
  // First pass: 0 marks an image as needed in that colour space. The next loop replaces the mark
  // with the texture's real index, and -1 stays for a use that no material has, so no texture is
  // made for it.
  for (const auto& m : data.materials) {
    if (m.base_color_image >= 0) srgb_tex[static_cast<std::size_t>(m.base_color_image)] = 0;
    if (m.metallic_roughness_image >= 0) linear_tex[static_cast<std::size_t>(m.metallic_roughness_image)] = 0;
  }
  for (std::size_t i = 0; i < data.images.size(); ++i) {
    // The sampler lists may be shorter than the image list; images past their end get linear
    // filtering.
    const Sampler sampler = i < data.image_samplers.size() ? data.image_samplers[i] : Sampler::Linear;
    const GltfMinFilter min = i < data.image_min_filters.size() ? data.image_min_filters[i] : GltfMinFilter{sampler};
    const auto options = [&](ColorSpace space) {
      return TextureOptions{sampler, space, Wrap::Repeat, min.sampler, min.mipmaps};
    };
    if (srgb_tex[i] == 0) {
      // The index is taken before the push. An image used both as colour and as metallic-roughness
      // data gets two textures.
      srgb_tex[i] = static_cast<int>(scene.textures_.size());
      scene.textures_.push_back(Texture::from_image(data.images[i], options(ColorSpace::Srgb)));
    }
    if (linear_tex[i] == 0) {
      linear_tex[i] = static_cast<int>(scene.textures_.size());
      scene.textures_.push_back(Texture::from_image(data.images[i], options(ColorSpace::Linear)));
    }
  }
  // Materials keep pointers to elements of textures_, so this loop must run after the last texture
  // is added: growing the vector later could move them and leave the pointers dangling.
  for (const auto& m : data.materials) {
    Material mat;
    mat.base_color = m.base_color;
    if (m.base_color_image >= 0) mat.base_color_texture = &scene.textures_[static_cast<std::size_t>(srgb_tex[static_cast<std::size_t>(m.base_color_image)])];
    mat.metallic = m.metallic;
    mat.perceptual_roughness = m.roughness;
    if (m.metallic_roughness_image >= 0) {
      mat.metallic_roughness_texture =
          &scene.textures_[static_cast<std::size_t>(linear_tex[static_cast<std::size_t>(m.metallic_roughness_image)])];
    }
    mat.alpha_mode = m.alpha_mode;
    mat.alpha_cutoff = m.alpha_cutoff;
    mat.double_sided = m.double_sided;
    mat.unlit = m.unlit;
    scene.materials_.push_back(mat);
  }
  for (const auto& mesh : data.meshes) scene.meshes_.push_back(Mesh::from_data(mesh));
  // Instances are copied with their indices unchanged, which works because materials_ and meshes_
  // were filled in the order of data.
  scene.instances_ = data.instances;
  return scene;
}

// Appends to `out` without clearing it, so several scenes can share one list. The pointers lead
// into this scene's vectors and hold only while those stay in place.
void GltfScene::append_draws(const glm::mat4& parent, std::vector<MeshDraw>& out) const {
  for (const auto& inst : instances_) {
    // An instance with an index past either list is skipped rather than treated as an error.
    if (inst.mesh >= meshes_.size() || inst.material >= materials_.size()) continue;
    // `parent` places the whole scene, on top of the transform each instance got from its nodes.
    out.push_back(MeshDraw{&meshes_[inst.mesh], &materials_[inst.material], parent * inst.local});
  }
}

}  // namespace engine::render
