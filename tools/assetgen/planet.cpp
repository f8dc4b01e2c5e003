// Planet models for the background scene: self-contained glTF 2.0 files (the
// buffer, holding the mesh and the PNG base-colour texture, is embedded as a
// base64 data URI), because the game picks any entry of the planets directory
// at random and every entry there must load on its own.
//
// Each model is one scene (scene 0, "#Scene0") with one node and one mesh: an
// icosphere of radius 10 subdivided three times, with normals, equirectangular
// texture coordinates (vertices on the seam are duplicated so no triangle wraps
// around the texture) and a metallic-roughness material.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tools/assetgen/art.hpp"
#include "tools/assetgen/encode.hpp"
#include "tools/assetgen/noise.hpp"

namespace assetgen {

namespace {

struct V3 {
  float x, y, z;
};

V3 normalised(V3 v) {
  const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return V3{v.x / l, v.y / l, v.z / l};
}

struct Mesh {
  std::vector<float> positions, normals, uvs;
  std::vector<std::uint32_t> indices;
};

Mesh icosphere(int subdivisions, float radius) {
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  std::vector<V3> verts = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                           {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  for (V3& v : verts) v = normalised(v);
  std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                           {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                           {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                           {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  for (int s = 0; s < subdivisions; ++s) {
    std::map<std::pair<int, int>, int> midpoints;
    auto mid = [&](int a, int b) {
      const auto key = std::minmax(a, b);
      const auto it = midpoints.find(key);
      if (it != midpoints.end()) return it->second;
      const V3 m = normalised(V3{(verts[a].x + verts[b].x) / 2, (verts[a].y + verts[b].y) / 2, (verts[a].z + verts[b].z) / 2});
      verts.push_back(m);
      const int idx = static_cast<int>(verts.size()) - 1;
      midpoints[key] = idx;
      return idx;
    };
    std::vector<std::array<int, 3>> next;
    for (const auto& f : faces) {
      const int a = mid(f[0], f[1]), b = mid(f[1], f[2]), c = mid(f[2], f[0]);
      next.push_back({f[0], a, c});
      next.push_back({f[1], b, a});
      next.push_back({f[2], c, b});
      next.push_back({a, b, c});
    }
    faces = std::move(next);
  }
  // Texture coordinates per corner; duplicate seam and pole vertices.
  Mesh mesh;
  std::map<std::tuple<int, int, int>, std::uint32_t> corner_index;  // (vertex, u * 1e4, v * 1e4)
  auto u_of = [](V3 p) { return 0.5f + std::atan2(p.z, p.x) / (2.0f * art::kPi); };
  auto v_of = [](V3 p) { return std::acos(std::clamp(p.y, -1.0f, 1.0f)) / art::kPi; };
  for (const auto& f : faces) {
    float u[3], v[3];
    bool pole[3];
    for (int k = 0; k < 3; ++k) {
      const V3 p = verts[static_cast<std::size_t>(f[k])];
      u[k] = u_of(p);
      v[k] = v_of(p);
      pole[k] = std::fabs(p.y) > 0.9999f;
    }
    const float umax = std::max({pole[0] ? 0 : u[0], pole[1] ? 0 : u[1], pole[2] ? 0 : u[2]});
    const float umin = std::min({pole[0] ? 1 : u[0], pole[1] ? 1 : u[1], pole[2] ? 1 : u[2]});
    if (umax - umin > 0.5f)
      for (int k = 0; k < 3; ++k)
        if (!pole[k] && u[k] < 0.5f) u[k] += 1.0f;
    for (int k = 0; k < 3; ++k) {
      if (!pole[k]) continue;
      float sum = 0;
      int n = 0;
      for (int j = 0; j < 3; ++j)
        if (!pole[j]) {
          sum += u[j];
          ++n;
        }
      u[k] = n ? sum / static_cast<float>(n) : 0.5f;
    }
    for (int k = 0; k < 3; ++k) {
      const auto key = std::make_tuple(f[k], static_cast<int>(std::lround(u[k] * 1e4f)), static_cast<int>(std::lround(v[k] * 1e4f)));
      auto it = corner_index.find(key);
      if (it == corner_index.end()) {
        const V3 p = verts[static_cast<std::size_t>(f[k])];
        const std::uint32_t idx = static_cast<std::uint32_t>(mesh.positions.size() / 3);
        mesh.positions.insert(mesh.positions.end(), {p.x * radius, p.y * radius, p.z * radius});
        mesh.normals.insert(mesh.normals.end(), {p.x, p.y, p.z});
        mesh.uvs.insert(mesh.uvs.end(), {u[k], v[k]});
        it = corner_index.emplace(key, idx).first;
      }
      mesh.indices.push_back(it->second);
    }
  }
  return mesh;
}

struct PlanetLook {
  const char* name;
  Color low, mid, high, band;
  int seed;
  bool banded;  // a gas giant with bands instead of continents
};

// The base-colour texture, equirectangular. 2048 x 1024 keeps about one texel
// per screen pixel across the middle of the planet even at 1920 x 1080 (where
// the disc is over 1000 pixels wide); the texture is magnified linearly, so
// every colour boundary is blended over about a texel to stay smooth, and
// minified trilinearly from its mipmaps (minFilter LINEAR_MIPMAP_LINEAR), so
// the finer noise does not shimmer where the disc is drawn smaller.
constexpr int kPlanetTextureWidth = 2048, kPlanetTextureHeight = 1024;
// Noise octaves down to cells of 8 texels.
constexpr int kPlanetOctaves = 7;

float smoothstep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

Canvas planet_texture(const PlanetLook& look) {
  Canvas c(kPlanetTextureWidth, kPlanetTextureHeight);
  const float soft = 0.004f;  // about a texel of height change at the coast
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      const float u = (x + 0.5f) / c.width(), v = (y + 0.5f) / c.height();
      Color col;
      if (look.banded) {
        const float turb = fbm(u, v, look.seed, 4, kPlanetOctaves) - 0.5f;
        const float b = 0.5f + 0.5f * std::sin((v + turb * 0.12f) * 2.0f * art::kPi * 6.0f);
        const float storm = fbm(u, v * 4.0f, look.seed + 5, 4, kPlanetOctaves);
        col = mix(mix(look.low, look.mid, b), look.band, std::clamp((storm - 0.6f) * 3.0f, 0.0f, 1.0f));
      } else {
        // oceans below 0.5, a sandy coast, then land rising to bare rock
        const float h = fbm(u, v, look.seed, 4, kPlanetOctaves);
        const Color ocean = mix(look.low, look.mid, h / 0.5f);
        const Color land = mix(look.high, rgb(0x8a7a5a), std::clamp((h - 0.52f) / 0.25f, 0.0f, 1.0f));
        col = mix(ocean, look.band, smoothstep(0.5f - soft, 0.5f + soft, h));
        col = mix(col, land, smoothstep(0.52f - soft, 0.52f + soft, h));
      }
      const float pole = std::fabs(v - 0.5f) * 2.0f;  // polar caps
      if (!look.banded && pole > 0.86f) col = mix(col, rgb(0xf0f4ff), (pole - 0.86f) / 0.14f);
      c.set(x, y, col);
    }
  return c;
}

void append(Bytes& buf, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  buf.insert(buf.end(), p, p + size);
  while (buf.size() % 4 != 0) buf.push_back(0);
}

std::string base64(const Bytes& in) {
  static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    const std::uint32_t n = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
    out += table[(n >> 18) & 63];
    out += table[(n >> 12) & 63];
    out += table[(n >> 6) & 63];
    out += table[n & 63];
  }
  if (i + 1 == in.size()) {
    const std::uint32_t n = in[i] << 16;
    out += table[(n >> 18) & 63];
    out += table[(n >> 12) & 63];
    out += "==";
  } else if (i + 2 == in.size()) {
    const std::uint32_t n = (in[i] << 16) | (in[i + 1] << 8);
    out += table[(n >> 18) & 63];
    out += table[(n >> 12) & 63];
    out += table[(n >> 6) & 63];
    out += '=';
  }
  return out;
}

std::string planet_gltf(const PlanetLook& look) {
  const Mesh mesh = icosphere(3, 10.0f);
  const Bytes png = encode_png(planet_texture(look));
  Bytes buf;
  struct View {
    std::size_t offset, length;
  };
  std::vector<View> views;
  auto add_view = [&](const void* data, std::size_t size) {
    views.push_back(View{buf.size(), size});
    append(buf, data, size);
  };
  add_view(mesh.positions.data(), mesh.positions.size() * sizeof(float));
  add_view(mesh.normals.data(), mesh.normals.size() * sizeof(float));
  add_view(mesh.uvs.data(), mesh.uvs.size() * sizeof(float));
  add_view(mesh.indices.data(), mesh.indices.size() * sizeof(std::uint32_t));
  add_view(png.data(), png.size());
  const std::size_t vcount = mesh.positions.size() / 3;

  std::ostringstream j;
  j << "{\n";
  j << "  \"asset\": {\"version\": \"2.0\", \"generator\": \"zephyrion assetgen\"},\n";
  j << "  \"scene\": 0,\n";
  j << "  \"scenes\": [{\"name\": \"" << look.name << "\", \"nodes\": [0]}],\n";
  j << "  \"nodes\": [{\"name\": \"" << look.name << "\", \"mesh\": 0}],\n";
  j << "  \"meshes\": [{\"name\": \"" << look.name
    << "\", \"primitives\": [{\"attributes\": {\"POSITION\": 0, \"NORMAL\": 1, \"TEXCOORD_0\": 2}, \"indices\": 3, "
       "\"material\": 0, \"mode\": 4}]}],\n";
  j << "  \"materials\": [{\"name\": \"" << look.name
    << " surface\", \"pbrMetallicRoughness\": {\"baseColorFactor\": [1.0, 1.0, 1.0, 1.0], \"baseColorTexture\": "
       "{\"index\": 0, \"texCoord\": 0}, \"metallicFactor\": 0.0, \"roughnessFactor\": 0.9}, \"alphaMode\": "
       "\"OPAQUE\", \"doubleSided\": false}],\n";
  j << "  \"textures\": [{\"sampler\": 0, \"source\": 0}],\n";
  j << "  \"samplers\": [{\"magFilter\": 9729, \"minFilter\": 9987, \"wrapS\": 10497, \"wrapT\": 33071}],\n";
  j << "  \"images\": [{\"bufferView\": 4, \"mimeType\": \"image/png\"}],\n";
  j << "  \"accessors\": [\n";
  j << "    {\"bufferView\": 0, \"componentType\": 5126, \"count\": " << vcount
    << ", \"type\": \"VEC3\", \"min\": [-10.0, -10.0, -10.0], \"max\": [10.0, 10.0, 10.0]},\n";
  j << "    {\"bufferView\": 1, \"componentType\": 5126, \"count\": " << vcount << ", \"type\": \"VEC3\"},\n";
  j << "    {\"bufferView\": 2, \"componentType\": 5126, \"count\": " << vcount << ", \"type\": \"VEC2\"},\n";
  j << "    {\"bufferView\": 3, \"componentType\": 5125, \"count\": " << mesh.indices.size()
    << ", \"type\": \"SCALAR\"}\n";
  j << "  ],\n";
  j << "  \"bufferViews\": [\n";
  const int targets[] = {34962, 34962, 34962, 34963, 0};
  for (std::size_t k = 0; k < views.size(); ++k) {
    j << "    {\"buffer\": 0, \"byteOffset\": " << views[k].offset << ", \"byteLength\": " << views[k].length;
    if (targets[k]) j << ", \"target\": " << targets[k];
    j << "}" << (k + 1 < views.size() ? ",\n" : "\n");
  }
  j << "  ],\n";
  j << "  \"buffers\": [{\"byteLength\": " << buf.size() << ", \"uri\": \"data:application/octet-stream;base64,"
    << base64(buf) << "\"}]\n";
  j << "}\n";
  return j.str();
}

}  // namespace

void generate_planet(Pack& pack) {
  const PlanetLook looks[] = {
      {"Verdant", rgb(0x12306a), rgb(0x2a7ab0), rgb(0x5a8a3a), rgb(0xd8c890), 41, false},
      {"Cinder", rgb(0x6a2a1a), rgb(0xc0703a), rgb(0xe8c890), rgb(0xf0e0c0), 57, true},
  };
  for (const PlanetLook& look : looks) {
    std::string file = look.name;
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    pack.fixed("models/planets/" + file + ".gltf", to_bytes(planet_gltf(look)));
  }
}

}  // namespace assetgen
