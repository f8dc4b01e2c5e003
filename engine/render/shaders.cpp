#include "engine/render/shaders.hpp"

#include "engine/render/tonemap.hpp"

namespace engine::render::detail {

const char* const kQuadVertex = R"GLSL(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_proj;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)GLSL";

const char* const kQuadFragment = R"GLSL(#version 330 core
uniform sampler2D u_texture;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
  vec4 c = texture(u_texture, v_uv) * v_color;
  c.a = clamp(c.a, 0.0, 1.0);
  if (c.a <= 0.0) discard;
  o_color = vec4(clamp(c.rgb, vec3(0.0), vec3(60000.0)), c.a);
}
)GLSL";

const char* const kMeshVertex = R"GLSL(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform mat4 u_view_proj;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = u_normal_matrix * a_normal;
  v_uv = a_uv;
  gl_Position = u_view_proj * world;
}
)GLSL";

// Lighting: Lambert diffuse plus a GGX / Smith-correlated / Schlick specular lobe
// (the metallic-roughness model of glTF), point lights with an inverse-square
// falloff windowed to zero at their range, and a flat ambient term.
const char* const kMeshFragment = R"GLSL(#version 330 core
#define MAX_LIGHTS 16
const float PI = 3.14159265359;
uniform vec4 u_base_color;
uniform int u_has_base_texture;
uniform sampler2D u_base_texture;
uniform float u_metallic;
uniform float u_roughness;
uniform float u_reflectance;
uniform int u_has_mr_texture;
uniform sampler2D u_mr_texture;
uniform int u_unlit;
uniform int u_alpha_mode;
uniform float u_alpha_cutoff;
uniform vec3 u_camera_position;
uniform int u_light_count;
uniform vec4 u_light_position_range[MAX_LIGHTS];
uniform vec3 u_light_radiance[MAX_LIGHTS];
uniform vec3 u_ambient;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
out vec4 o_color;

float d_ggx(float roughness, float noh) {
  float a = noh * roughness;
  float k = roughness / max(1.0 - noh * noh + a * a, 1e-7);
  return k * k * (1.0 / PI);
}
float v_smith(float roughness, float nov, float nol) {
  float a2 = roughness * roughness;
  float lv = nol * sqrt((nov - a2 * nov) * nov + a2);
  float ll = nov * sqrt((nol - a2 * nol) * nol + a2);
  return 0.5 / max(lv + ll, 1e-7);
}
vec3 f_schlick(vec3 f0, float loh) {
  return f0 + (vec3(1.0) - f0) * pow(1.0 - loh, 5.0);
}

void main() {
  vec4 base = u_base_color;
  if (u_has_base_texture == 1) base *= texture(u_base_texture, v_uv);
  if (u_alpha_mode == 1 && base.a < u_alpha_cutoff) discard;
  vec3 color;
  if (u_unlit == 1) {
    color = base.rgb;
  } else {
    float metallic = u_metallic;
    float perceptual = u_roughness;
    if (u_has_mr_texture == 1) {
      vec4 mr = texture(u_mr_texture, v_uv);
      metallic *= mr.b;
      perceptual *= mr.g;
    }
    metallic = clamp(metallic, 0.0, 1.0);
    perceptual = clamp(perceptual, 0.089, 1.0);
    float roughness = perceptual * perceptual;
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(u_camera_position - v_world);
    float nov = max(dot(n, v), 1e-4);
    vec3 diffuse_color = base.rgb * (1.0 - metallic);
    vec3 f0 = 0.16 * u_reflectance * u_reflectance * (1.0 - metallic) + base.rgb * metallic;
    color = vec3(0.0);
    for (int i = 0; i < u_light_count; ++i) {
      vec3 to_light = u_light_position_range[i].xyz - v_world;
      float d2 = dot(to_light, to_light);
      float range = u_light_position_range[i].w;
      float factor = d2 / max(range * range, 1e-8);
      float window = clamp(1.0 - factor * factor, 0.0, 1.0);
      float attenuation = window * window / max(d2, 1e-4);
      vec3 l = to_light * inversesqrt(max(d2, 1e-8));
      float nol = clamp(dot(n, l), 0.0, 1.0);
      if (nol <= 0.0 || attenuation <= 0.0) continue;
      vec3 h = normalize(l + v);
      float noh = clamp(dot(n, h), 0.0, 1.0);
      float loh = clamp(dot(l, h), 0.0, 1.0);
      vec3 specular = d_ggx(roughness, noh) * v_smith(roughness, nov, nol) * f_schlick(f0, loh);
      color += (diffuse_color + specular) * u_light_radiance[i] * (attenuation * nol);
    }
    color += u_ambient * (diffuse_color + f0);
  }
  if (any(isnan(color))) color = vec3(0.0);
  color = clamp(color, vec3(0.0), vec3(60000.0));
  float alpha = u_alpha_mode == 2 ? clamp(base.a, 0.0, 1.0) : 1.0;
  o_color = vec4(color, alpha);
}
)GLSL";

const char* const kFullscreenVertex = R"GLSL(#version 330 core
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

// 13-tap downsample from Jimenez, "Next Generation Post Processing in Call of
// Duty: Advanced Warfare" (SIGGRAPH 2014). The first pass also removes
// non-finite values, applies the soft threshold and weights its five groups with
// Karis' luma average so single very bright pixels do not flicker.
const char* const kBloomDownsampleFragment = R"GLSL(#version 330 core
uniform sampler2D u_source;
uniform vec2 u_texel;
uniform int u_first;
uniform vec4 u_threshold;
in vec2 v_uv;
out vec4 o_color;

vec3 fetch(vec2 offset) {
  vec3 c = texture(u_source, v_uv + offset * u_texel).rgb;
  if (u_first == 1) {
    if (any(isnan(c))) c = vec3(0.0);
    c = clamp(c, vec3(0.0), vec3(60000.0));
  }
  return c;
}
float karis(vec3 c) { return 1.0 / (1.0 + dot(c, vec3(0.2126, 0.7152, 0.0722)) * 0.25); }
vec3 soft_threshold(vec3 c) {
  float brightness = max(c.r, max(c.g, c.b));
  float soft = clamp(brightness - u_threshold.y, 0.0, u_threshold.z);
  soft = soft * soft * u_threshold.w;
  float contribution = max(brightness - u_threshold.x, soft) / max(brightness, 1e-5);
  return c * contribution;
}
void main() {
  vec3 a = fetch(vec2(-2.0, 2.0)), b = fetch(vec2(0.0, 2.0)), c = fetch(vec2(2.0, 2.0));
  vec3 d = fetch(vec2(-2.0, 0.0)), e = fetch(vec2(0.0, 0.0)), f = fetch(vec2(2.0, 0.0));
  vec3 g = fetch(vec2(-2.0, -2.0)), h = fetch(vec2(0.0, -2.0)), i = fetch(vec2(2.0, -2.0));
  vec3 j = fetch(vec2(-1.0, 1.0)), k = fetch(vec2(1.0, 1.0));
  vec3 l = fetch(vec2(-1.0, -1.0)), m = fetch(vec2(1.0, -1.0));
  vec3 result;
  if (u_first == 1) {
    vec3 g0 = (j + k + l + m) * 0.25;
    vec3 g1 = (a + b + d + e) * 0.25;
    vec3 g2 = (b + c + e + f) * 0.25;
    vec3 g3 = (d + e + g + h) * 0.25;
    vec3 g4 = (e + f + h + i) * 0.25;
    float w0 = 0.5 * karis(g0), w1 = 0.125 * karis(g1), w2 = 0.125 * karis(g2);
    float w3 = 0.125 * karis(g3), w4 = 0.125 * karis(g4);
    result = (g0 * w0 + g1 * w1 + g2 * w2 + g3 * w3 + g4 * w4) / (w0 + w1 + w2 + w3 + w4);
    result = soft_threshold(result);
  } else {
    result = e * 0.125 + (a + c + g + i) * 0.03125 + (b + d + f + h) * 0.0625 + (j + k + l + m) * 0.125;
  }
  o_color = vec4(result, 1.0);
}
)GLSL";

// 3x3 tent upsample (same paper); blended into the target by the blend constant.
const char* const kBloomUpsampleFragment = R"GLSL(#version 330 core
uniform sampler2D u_source;
uniform vec2 u_texel;
in vec2 v_uv;
out vec4 o_color;
vec3 fetch(vec2 offset) { return texture(u_source, v_uv + offset * u_texel).rgb; }
void main() {
  vec3 sum = fetch(vec2(0.0)) * 4.0;
  sum += (fetch(vec2(0.0, 1.0)) + fetch(vec2(-1.0, 0.0)) + fetch(vec2(1.0, 0.0)) + fetch(vec2(0.0, -1.0))) * 2.0;
  sum += fetch(vec2(-1.0, 1.0)) + fetch(vec2(1.0, 1.0)) + fetch(vec2(-1.0, -1.0)) + fetch(vec2(1.0, -1.0));
  o_color = vec4(sum / 16.0, 0.0);
}
)GLSL";

std::string tonemap_fragment() {
  std::string s = "#version 330 core\n";
  s += tonemap_glsl();
  s += R"GLSL(
uniform sampler2D u_source;
uniform int u_mode;
uniform int u_dither;
out vec4 o_color;
float to_srgb(float c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * pow(c, 1.0 / 2.4) - 0.055; }
float to_linear(float c) { return c <= 0.04045 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4); }
// Interleaved gradient noise (Jimenez 2014): cheap, screen-stable dither in [0, 1).
float noise(vec2 p) { return fract(52.9829189 * fract(dot(p, vec2(0.06711056, 0.00583715)))); }
void main() {
  vec4 c = texelFetch(u_source, ivec2(gl_FragCoord.xy), 0);
  if (any(isnan(c))) c = vec4(0.0);
  vec3 rgb = zr_tonemap(c.rgb, u_mode);
  float alpha = clamp(c.a, 0.0, 1.0);
  if (u_dither == 1) {
    float n = (noise(gl_FragCoord.xy) - 0.5) / 255.0 * alpha;
    rgb = vec3(to_linear(max(to_srgb(rgb.r) + n, 0.0)), to_linear(max(to_srgb(rgb.g) + n, 0.0)),
               to_linear(max(to_srgb(rgb.b) + n, 0.0)));
  }
  o_color = vec4(rgb, alpha);
}
)GLSL";
  return s;
}

const char* const kPresentFragment = R"GLSL(#version 330 core
uniform sampler2D u_source;
out vec4 o_color;
float to_srgb(float c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * pow(c, 1.0 / 2.4) - 0.055; }
void main() {
  vec3 c = clamp(texelFetch(u_source, ivec2(gl_FragCoord.xy), 0).rgb, 0.0, 1.0);
  o_color = vec4(to_srgb(c.r), to_srgb(c.g), to_srgb(c.b), 1.0);
}
)GLSL";

}  // namespace engine::render::detail
