// glTF loading: a model written by the test (embedded buffer and PNG image),
// its meshes, material, node transforms and a render of it; errors name the file.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "engine/render/gltf.hpp"
#include "tests/support/gl_context.hpp"

namespace engine::render {
namespace {

std::string base64(const std::vector<std::uint8_t>& data) {
  static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < data.size(); i += 3) {
    const std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    for (int s = 18; s >= 0; s -= 6) out += table[(v >> s) & 63];
  }
  if (i + 1 == data.size()) {
    const std::uint32_t v = data[i] << 16;
    out += table[(v >> 18) & 63];
    out += table[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == data.size()) {
    const std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8);
    out += table[(v >> 18) & 63];
    out += table[(v >> 12) & 63];
    out += table[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

template <typename T>
void append(std::vector<std::uint8_t>& out, std::initializer_list<T> values) {
  for (T v : values) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof(T));
  }
}

std::vector<std::uint8_t> png_of(int size, const std::vector<std::uint8_t>& pixels) {
  std::vector<std::uint8_t> png;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
        v->insert(v->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
      },
      &png, size, size, 4, pixels.data(), 4 * size);
  return png;
}

std::vector<std::uint8_t> white_png() { return png_of(2, std::vector<std::uint8_t>(2 * 2 * 4, 255)); }

// Black and white texels in a checker board of one-texel squares.
std::vector<std::uint8_t> checker_png(int size) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 255);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + x) * 4;
      if ((x + y) % 2 == 0) pixels[at] = pixels[at + 1] = pixels[at + 2] = 0;
    }
  }
  return png_of(size, pixels);
}

// A unit quad (2x2 units) under a node translated by (5, 0, 0) whose child scales it by 2.
std::string quad_gltf(int position_count = 4, const std::vector<std::uint8_t>& png = white_png(),
                      const std::string& sampler = R"({"magFilter": 9728, "minFilter": 9728})") {
  std::vector<std::uint8_t> buffer;
  append<float>(buffer, {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0});
  append<float>(buffer, {0, 1, 1, 1, 1, 0, 0, 0});
  append<std::uint16_t>(buffer, {0, 1, 2, 0, 2, 3});
  return R"({
  "asset": {"version": "2.0"},
  "scene": 0,
  "scenes": [{"nodes": [0]}],
  "nodes": [{"children": [1], "translation": [5, 0, 0]}, {"mesh": 0, "scale": [2, 2, 2]}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "TEXCOORD_0": 1}, "indices": 2, "material": 0}]}],
  "materials": [{
    "pbrMetallicRoughness": {"baseColorFactor": [1.0, 0.5, 0.25, 1.0], "baseColorTexture": {"index": 0},
                             "metallicFactor": 0.0, "roughnessFactor": 0.8},
    "alphaMode": "MASK", "alphaCutoff": 0.3, "doubleSided": true,
    "extensions": {"KHR_materials_unlit": {}}}],
  "extensionsUsed": ["KHR_materials_unlit"],
  "textures": [{"source": 0, "sampler": 0}],
  "samplers": [)" + sampler + R"(],
  "images": [{"uri": "data:image/png;base64,)" +
         base64(png) + R"("}],
  "buffers": [{"byteLength": )" +
         std::to_string(buffer.size()) + R"(, "uri": "data:application/octet-stream;base64,)" + base64(buffer) +
         R"("}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48},
                  {"buffer": 0, "byteOffset": 48, "byteLength": 32},
                  {"buffer": 0, "byteOffset": 80, "byteLength": 12}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": )" +
         std::to_string(position_count) + R"(, "type": "VEC3", "min": [-1, -1, 0], "max": [1, 1, 0]},
                {"bufferView": 1, "componentType": 5126, "count": 4, "type": "VEC2"},
                {"bufferView": 2, "componentType": 5123, "count": 6, "type": "SCALAR"}]
})";
}

class GltfTest : public zephyrion::testing::GlTest {
 protected:
  std::filesystem::path write(const std::string& name, const std::string& text) {
    const auto path = std::filesystem::temp_directory_path() / name;
    std::ofstream(path) << text;
    written.push_back(path);
    return path;
  }
  void TearDown() override {
    for (const auto& p : written) std::filesystem::remove(p);
  }
  std::vector<std::filesystem::path> written;
};

TEST_F(GltfTest, LoadsSceneZeroWithMeshesMaterialsAndNodeTransforms) {
  const GltfSceneData data = load_gltf_scene(write("zephyrion_render_quad.gltf", quad_gltf()));
  ASSERT_EQ(data.meshes.size(), 1U);
  EXPECT_EQ(data.meshes[0].positions.size(), 4U);
  EXPECT_EQ(data.meshes[0].uvs.size(), 4U);
  EXPECT_TRUE(data.meshes[0].normals.empty()) << "none in the file: made at upload";
  EXPECT_EQ(data.meshes[0].indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
  ASSERT_EQ(data.materials.size(), 2U) << "the file's material and the default one";
  const GltfMaterialData& m = data.materials[0];
  EXPECT_EQ(m.base_color, Color::linear(1.0F, 0.5F, 0.25F, 1.0F));
  EXPECT_EQ(m.base_color_image, 0);
  EXPECT_FLOAT_EQ(m.metallic, 0.0F);
  EXPECT_FLOAT_EQ(m.roughness, 0.8F);
  EXPECT_EQ(m.alpha_mode, AlphaMode::Mask);
  EXPECT_FLOAT_EQ(m.alpha_cutoff, 0.3F);
  EXPECT_TRUE(m.double_sided);
  EXPECT_TRUE(m.unlit);
  ASSERT_EQ(data.images.size(), 1U);
  EXPECT_EQ(data.images[0].width, 2);
  EXPECT_EQ(data.image_samplers[0], Sampler::Nearest);
  EXPECT_EQ(data.image_min_filters[0], (GltfMinFilter{Sampler::Nearest, Mipmaps::None}));
  ASSERT_EQ(data.instances.size(), 1U);
  EXPECT_EQ(glm::vec3(data.instances[0].local[3]), glm::vec3(5.0F, 0.0F, 0.0F));
  EXPECT_FLOAT_EQ(data.instances[0].local[0][0], 2.0F);
}

TEST_F(GltfTest, UploadedSceneRendersWhereItsNodesPlaceIt) {
  const GltfScene scene = GltfScene::upload(load_gltf_scene(write("zephyrion_render_quad2.gltf", quad_gltf())));
  Frame f = zephyrion::testing::frame_3d();
  scene.append_draws(glm::mat4(1.0F), f.meshes);
  ASSERT_EQ(f.meshes.size(), 1U);
  // The quad spans x 3..7 and y -2..2 in the world: about pixels 37..43 by 29..35.
  const ImageData img = render_and_read(f);
  const auto p = img.pixel(40, 32);
  EXPECT_NEAR(p[0], 255, 3);
  EXPECT_NEAR(p[1], 188, 3);
  EXPECT_NEAR(p[2], 137, 3);
  EXPECT_EQ(img.pixel(32, 32)[0], 0) << "the node's translation moved it off the centre";
}

// A 256 x 256 checker of single texels drawn about 6 pixels wide: each pixel
// covers some forty texels a side. With the sampler's mipmapped minification
// every pixel reads as the board's even grey; with plain nearest minification
// each pixel shows whichever texel it hits, black or white.
TEST_F(GltfTest, MinificationFilterOfTheSamplerIsHonoured) {
  struct Case {
    const char* sampler;
    bool even_grey;
  };
  const Case cases[] = {
      {R"({"magFilter": 9729, "minFilter": 9987})", true},   // trilinear
      {R"({"magFilter": 9729, "minFilter": 9985})", true},   // linear within the nearest level
      {R"({"magFilter": 9729, "minFilter": 9728})", false},  // nearest, no mipmaps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sampler);
    const GltfSceneData data =
        load_gltf_scene(write("zephyrion_render_checker.gltf", quad_gltf(4, checker_png(256), c.sampler)));
    const GltfScene scene = GltfScene::upload(data);
    Frame f = zephyrion::testing::frame_3d();
    scene.append_draws(glm::mat4(1.0F), f.meshes);
    const ImageData img = render_and_read(f);
    // The quad covers about pixels 37..43 by 29..35; its inside, away from the edges:
    int low = 255;
    int high = 0;
    for (int y = 30; y <= 34; ++y) {
      for (int x = 38; x <= 42; ++x) {
        low = std::min<int>(low, img.pixel(x, y)[0]);
        high = std::max<int>(high, img.pixel(x, y)[0]);
      }
    }
    if (c.even_grey) {
      EXPECT_LE(high - low, 16) << "the pixels agree";
      EXPECT_GT(low, 60) << "grey, neither black";
      EXPECT_LT(high, 230) << "nor white";
    } else {
      EXPECT_GT(high - low, 200) << "black and white pixels side by side";
    }
  }
}

TEST_F(GltfTest, ErrorsNameTheFile) {
  const auto expect_error = [](const std::filesystem::path& path, int scene, const std::string& fragment) {
    try {
      (void)load_gltf_scene(path, scene);
      ADD_FAILURE() << "no error for " << path;
    } catch (const std::runtime_error& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(path.string()), std::string::npos) << what;
      EXPECT_NE(what.find(fragment), std::string::npos) << what;
    }
  };
  expect_error("/nonexistent/planet.gltf", 0, "planet.gltf");
  const auto good = write("zephyrion_render_quad3.gltf", quad_gltf());
  expect_error(good, 1, "has no scene 1");
  expect_error(write("zephyrion_render_long.gltf", quad_gltf(400)), 0, "past");
  expect_error(write("zephyrion_render_broken.gltf", "{ not json"), 0, "");
}

// A one-triangle model over a 36-byte buffer (three float positions) whose
// single accessor is written by the caller.
std::string crafted_gltf(const std::string& accessor, const std::string& view = R"({"buffer": 0, "byteLength": 36})") {
  std::vector<std::uint8_t> buffer;
  append<float>(buffer, {0, 0, 0, 1, 0, 0, 0, 1, 0});
  return R"({
  "asset": {"version": "2.0"},
  "scenes": [{"nodes": [0]}],
  "nodes": [{"mesh": 0}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
  "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,)" +
         base64(buffer) + R"("}],
  "bufferViews": [)" + view + R"(],
  "accessors": [)" + accessor + R"(]
})";
}

// Sizes in a hostile file wrap or exceed what exists: each is refused with an
// error naming the file instead of reading or allocating past the data.
TEST_F(GltfTest, CraftedSizesAreRefusedNotRead) {
  struct Case {
    const char* name;
    std::string accessor;
    std::string view;
  };
  const std::string view = R"({"buffer": 0, "byteLength": 36})";
  const Case cases[] = {
      // count * 3 wraps to 2 in 64 bits; (count - 1) * 12 wraps as well.
      {"count_wraps", R"({"bufferView": 0, "componentType": 5126, "count": 6148914691236517206, "type": "VEC3"})", view},
      {"count_huge", R"({"bufferView": 0, "componentType": 5126, "count": 1537228672809129302, "type": "VEC3"})", view},
      {"stride_wraps", R"({"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"})",
       R"({"buffer": 0, "byteLength": 36, "byteStride": 9223372036854775804})"},
      {"offset_wraps", R"({"bufferView": 0, "byteOffset": 18446744073709551612, "componentType": 5126, "count": 3, "type": "VEC3"})",
       view},
      {"view_past_buffer", R"({"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"})",
       R"({"buffer": 0, "byteOffset": 24, "byteLength": 36})"},
      {"view_offset_wraps", R"({"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"})",
       R"({"buffer": 0, "byteOffset": 18446744073709551600, "byteLength": 36})"},
      {"no_view_too_many", R"({"componentType": 5126, "count": 20000000, "type": "VEC3"})", view},
      {"no_view_count_wraps", R"({"componentType": 5126, "count": 6148914691236517206, "type": "VEC3"})", view},
  };
  for (const Case& c : cases) {
    const auto path = write(std::string("zephyrion_crafted_") + c.name + ".gltf", crafted_gltf(c.accessor, c.view));
    try {
      (void)load_gltf_scene(path);
      ADD_FAILURE() << c.name << ": loaded";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

// An accessor without a buffer view holds zeros.
TEST_F(GltfTest, AccessorWithoutBufferViewReadsAsZeros) {
  const auto path =
      write("zephyrion_crafted_zeros.gltf", crafted_gltf(R"({"componentType": 5126, "count": 3, "type": "VEC3"})"));
  const GltfSceneData data = load_gltf_scene(path);
  ASSERT_EQ(data.meshes.size(), 1U);
  EXPECT_EQ(data.meshes[0].positions, std::vector<glm::vec3>(3, glm::vec3(0.0F)));
  EXPECT_EQ(data.meshes[0].indices, (std::vector<std::uint32_t>{0, 1, 2}));
}

// A model cut short: its error names the file, and the embedded data quoted in
// the reader's message is cut to a few characters.
TEST_F(GltfTest, TruncatedModelErrorIsShortAndNamesTheFile) {
  std::string text = quad_gltf();
  const std::string data_start = "data:application/octet-stream;base64,";
  const std::size_t at = text.find(data_start) + data_start.size();
  const std::size_t end = text.find('"', at);
  ASSERT_NE(end, std::string::npos);
  text.replace(at, end - at, std::string(48000, 'A'));  // far more data than the buffer's byteLength
  const auto truncated = write("zephyrion_render_truncated.gltf", text.substr(0, text.size() - 40));
  const auto long_data = write("zephyrion_render_long_data.gltf", text);
  struct Case {
    std::filesystem::path path;
    bool must_fail;  // a cut-off text cannot be read; the over-long data may load
  };
  for (const auto& c : {Case{truncated, true}, Case{long_data, false}}) {
    try {
      (void)load_gltf_scene(c.path);
    } catch (const std::runtime_error& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.path.string()), std::string::npos) << what;
      EXPECT_LT(what.size(), 1000U) << what.substr(0, 300);
      continue;
    }
    // Loading is fine too; what must not happen is a message carrying all the data.
    EXPECT_FALSE(c.must_fail) << c.path << " loaded although its text is cut off";
  }
}

}  // namespace
}  // namespace engine::render
