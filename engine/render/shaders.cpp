#include "engine/render/shaders.hpp"

#include "engine/render/tonemap.hpp"

namespace engine::render::detail {

std::string with_defines(const std::string& source, std::initializer_list<std::pair<const char*, int>> defines) {
  const std::size_t line_end = source.find('\n');
  std::string out = source.substr(0, line_end + 1);
  for (const auto& [name, value] : defines) out += "#define " + std::string(name) + " " + std::to_string(value) + "\n";
  out += source.substr(line_end + 1);
  return out;
}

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
// LIGHTS, the number of point lights, is a constant of the program: the loop
// over them is unrolled and reads its uniforms at fixed places (a loop bound
// and array index known only while drawing cost a rasteriser that runs on the
// CPU a gather per light and pixel, for one or two lights).
const char* const kMeshFragment = R"GLSL(#version 330 core
const float PI = 3.14159265359;
uniform vec4 u_base_color;
uniform sampler2D u_base_texture;
uniform float u_metallic;
uniform float u_roughness;
uniform float u_reflectance;
uniform sampler2D u_mr_texture;
uniform float u_alpha_cutoff;
uniform vec3 u_camera_position;
#if LIGHTS > 0
uniform vec4 u_light_position_range[LIGHTS];
uniform vec3 u_light_radiance[LIGHTS];
#endif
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
  float m = 1.0 - loh;
  float m2 = m * m;
  return f0 + (vec3(1.0) - f0) * (m2 * m2 * m);
}

void main() {
  vec4 base = u_base_color;
#if BASE_TEXTURE
  base *= texture(u_base_texture, v_uv);
#endif
#if ALPHA_MODE == 1
  if (base.a < u_alpha_cutoff) discard;
#endif
  vec3 color;
#if UNLIT
  color = base.rgb;
#else
  {
    float metallic = u_metallic;
    float perceptual = u_roughness;
#if MR_TEXTURE
    vec4 mr = texture(u_mr_texture, v_uv);
    metallic *= mr.b;
    perceptual *= mr.g;
#endif
    metallic = clamp(metallic, 0.0, 1.0);
    perceptual = clamp(perceptual, 0.089, 1.0);
    float roughness = perceptual * perceptual;
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(u_camera_position - v_world);
    float nov = max(dot(n, v), 1e-4);
    vec3 diffuse_color = base.rgb * (1.0 - metallic);
    vec3 f0 = 0.16 * u_reflectance * u_reflectance * (1.0 - metallic) + base.rgb * metallic;
    color = u_ambient * (diffuse_color + f0);
#if LIGHTS > 0
    vec3 lit = vec3(0.0);
    for (int i = 0; i < LIGHTS; ++i) {
      vec3 to_light = u_light_position_range[i].xyz - v_world;
      float d2 = dot(to_light, to_light);
      float range = u_light_position_range[i].w;
      float factor = d2 / max(range * range, 1e-8);
      float window = clamp(1.0 - factor * factor, 0.0, 1.0);
      float attenuation = window * window / max(d2, 1e-4);
      vec3 l = to_light * inversesqrt(max(d2, 1e-8));
      float nol = clamp(dot(n, l), 0.0, 1.0);
      if (nol > 0.0 && attenuation > 0.0) {
        vec3 h = normalize(l + v);
        float noh = clamp(dot(n, h), 0.0, 1.0);
        float loh = clamp(dot(l, h), 0.0, 1.0);
        vec3 specular = d_ggx(roughness, noh) * v_smith(roughness, nov, nol) * f_schlick(f0, loh);
        lit += (diffuse_color + specular) * u_light_radiance[i] * (attenuation * nol);
      }
    }
    color = lit + color;
#endif
  }
#endif
  if (any(isnan(color))) color = vec3(0.0);
  color = clamp(color, vec3(0.0), vec3(60000.0));
  float alpha = ALPHA_MODE == 2 ? clamp(base.a, 0.0, 1.0) : 1.0;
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
// Karis' luma average so single very bright pixels do not flicker. With BOX
// (first pass only) it is the plain average of the 4x4 pixels a pixel of the
// quarter-size first level stands for, in four reads.
// The bloom programs take one image (LAYERS 1) or two (LAYERS 2: the second's
// names end in 2, its result goes to the second output) of one size.
const char* const kBloomDownsampleFragment = R"GLSL(#version 330 core
uniform sampler2D u_source;
uniform sampler2D u_source2;
uniform vec2 u_texel;
uniform vec4 u_threshold;
uniform vec4 u_threshold2;
in vec2 v_uv;
layout(location = 0) out vec4 o_color;
#if LAYERS == 2
layout(location = 1) out vec4 o_color2;
#endif

vec3 fetch(sampler2D source, vec2 offset) {
  vec3 c = texture(source, v_uv + offset * u_texel).rgb;
#if FIRST
  if (any(isnan(c))) c = vec3(0.0);
  c = clamp(c, vec3(0.0), vec3(60000.0));
#endif
  return c;
}
float karis(vec3 c) { return 1.0 / (1.0 + dot(c, vec3(0.2126, 0.7152, 0.0722)) * 0.25); }
vec3 soft_threshold(vec3 c, vec4 threshold) {
  float brightness = max(c.r, max(c.g, c.b));
  float soft = clamp(brightness - threshold.y, 0.0, threshold.z);
  soft = soft * soft * threshold.w;
  float contribution = max(brightness - threshold.x, soft) / max(brightness, 1e-5);
  return c * contribution;
}
vec3 downsample(sampler2D source, vec4 threshold) {
#if BOX
  // The four 2x2 blocks of the 4x4 pixels this one stands for, each read
  // between its pixels.
  vec3 j = fetch(source, vec2(-1.0, 1.0)), k = fetch(source, vec2(1.0, 1.0));
  vec3 l = fetch(source, vec2(-1.0, -1.0)), m = fetch(source, vec2(1.0, -1.0));
  return soft_threshold((j + k + l + m) * 0.25, threshold);
#else
  vec3 a = fetch(source, vec2(-2.0, 2.0)), b = fetch(source, vec2(0.0, 2.0)), c = fetch(source, vec2(2.0, 2.0));
  vec3 d = fetch(source, vec2(-2.0, 0.0)), e = fetch(source, vec2(0.0, 0.0)), f = fetch(source, vec2(2.0, 0.0));
  vec3 g = fetch(source, vec2(-2.0, -2.0)), h = fetch(source, vec2(0.0, -2.0)), i = fetch(source, vec2(2.0, -2.0));
  vec3 j = fetch(source, vec2(-1.0, 1.0)), k = fetch(source, vec2(1.0, 1.0));
  vec3 l = fetch(source, vec2(-1.0, -1.0)), m = fetch(source, vec2(1.0, -1.0));
  vec3 result;
#if FIRST
  {
    vec3 g0 = (j + k + l + m) * 0.25;
    vec3 g1 = (a + b + d + e) * 0.25;
    vec3 g2 = (b + c + e + f) * 0.25;
    vec3 g3 = (d + e + g + h) * 0.25;
    vec3 g4 = (e + f + h + i) * 0.25;
    float w0 = 0.5 * karis(g0), w1 = 0.125 * karis(g1), w2 = 0.125 * karis(g2);
    float w3 = 0.125 * karis(g3), w4 = 0.125 * karis(g4);
    result = (g0 * w0 + g1 * w1 + g2 * w2 + g3 * w3 + g4 * w4) / (w0 + w1 + w2 + w3 + w4);
    result = soft_threshold(result, threshold);
  }
#else
  result = e * 0.125 + (a + c + g + i) * 0.03125 + (b + d + f + h) * 0.0625 + (j + k + l + m) * 0.125;
#endif
  return result;
#endif
}
void main() {
  o_color = vec4(downsample(u_source, u_threshold), 1.0);
#if LAYERS == 2
  o_color2 = vec4(downsample(u_source2, u_threshold2), 1.0);
#endif
}
)GLSL";

// The 3x3 tent upsample of the same paper, in two steps. Sampling the source
// bilinearly at the tent's nine taps (whole texels apart) around a point gives
// the same as sampling, at that point, the source already tent-filtered at its
// texel centres (both filters are linear and the taps fall on the texel grid),
// apart from the outermost half texel. So the tent is applied once per source
// texel (nine plain fetches, no filtering), and each pixel of the larger level
// takes one bilinear sample of that: a quarter of the pixels do the nine taps.
const char* const kBloomTentFragment = R"GLSL(#version 330 core
uniform sampler2D u_source;
uniform sampler2D u_source2;
layout(location = 0) out vec4 o_color;
#if LAYERS == 2
layout(location = 1) out vec4 o_color2;
#endif
vec3 fetch(sampler2D source, ivec2 p) {
  return texelFetch(source, clamp(p, ivec2(0), textureSize(source, 0) - 1), 0).rgb;
}
vec3 tent(sampler2D s) {
  ivec2 p = ivec2(gl_FragCoord.xy);
  vec3 sum = fetch(s, p) * 4.0;
  sum += (fetch(s, p + ivec2(0, 1)) + fetch(s, p + ivec2(-1, 0)) + fetch(s, p + ivec2(1, 0)) + fetch(s, p + ivec2(0, -1))) * 2.0;
  sum += fetch(s, p + ivec2(-1, 1)) + fetch(s, p + ivec2(1, 1)) + fetch(s, p + ivec2(-1, -1)) + fetch(s, p + ivec2(1, -1));
  return sum / 16.0;
}
void main() {
  o_color = vec4(tent(u_source), 1.0);
#if LAYERS == 2
  o_color2 = vec4(tent(u_source2), 1.0);
#endif
}
)GLSL";

// One bilinear sample of a tent-filtered level, to be blended into the level
// above (premultiplied: ONE, ONE_MINUS_SRC_ALPHA): the colour scaled by the
// level's weight, and as alpha the share of the level above that goes (the
// weight for energy conserving bloom, 0 for additive).
const char* const kBloomUpsampleFragment = R"GLSL(#version 330 core
uniform sampler2D u_source;
uniform sampler2D u_source2;
uniform float u_factor;
uniform float u_factor2;
uniform float u_alpha;
uniform float u_alpha2;
in vec2 v_uv;
layout(location = 0) out vec4 o_color;
#if LAYERS == 2
layout(location = 1) out vec4 o_color2;
#endif
void main() {
  o_color = vec4(texture(u_source, v_uv).rgb * u_factor, u_alpha);
#if LAYERS == 2
  o_color2 = vec4(texture(u_source2, v_uv).rgb * u_factor2, u_alpha2);
#endif
}
)GLSL";

// Tonemapping of a camera's HDR image, with the last step of its bloom folded
// in: the finished blur (see kBloomTentFragment) is sampled here instead of
// being blended into the HDR image by a pass of its own. With LAYERS 2 a
// second camera's image is tonemapped the same way and laid (premultiplied)
// over the first in the same pass, as blending it over the first's output
// would, without writing and reading the picture in between.
// Per layer (the second's names end in 2): TONEMAP 0 none, 1 filmic;
// DITHER 0 or 1; BLOOM 0 none, 1 additive (c + blur * w), 2 energy-conserving
// (c * (1 - w) + blur * w). The switches are constants, so the compiler drops
// the branches a layer does not take.
// The result is linear; the sRGB target encodes it. The dither is meant to act
// on the encoded 8-bit steps: +-half a step there, carried into linear light by
// the slope of the sRGB curve at the colour (a close fit of L^(1/2.4 - 1)
// without a power, as the noise needs no more).
std::string tonemap_fragment() {
  std::string s = "#version 330 core\n";
  s += tonemap_glsl();
  s += R"GLSL(
uniform sampler2D u_source;
uniform sampler2D u_bloom_source;
uniform float u_bloom_weight;
uniform sampler2D u_source2;
uniform sampler2D u_bloom_source2;
uniform float u_bloom_weight2;
uniform vec2 u_inverse_size;
out vec4 o_color;
// Interleaved gradient noise (Jimenez 2014): cheap, screen-stable dither in [0, 1).
float noise(vec2 p) { return fract(52.9829189 * fract(dot(p, vec2(0.06711056, 0.00583715)))); }
// d(linear) / d(sRGB) at a linear colour.
vec3 linear_per_srgb(vec3 l) { return max(2.2747 * (0.7456 * sqrt(l) + 0.2544 * l), vec3(1.0 / 12.92)); }
vec4 layer(sampler2D source, sampler2D bloom_source, float bloom_weight, int tonemap, int dither, int bloom) {
  // The image has the target's size and is read through a nearest sampler:
  // the pixel under this one, as texelFetch would give it for fewer
  // instructions (no bounds to check).
  vec4 c = texture(source, gl_FragCoord.xy * u_inverse_size);
  if (bloom == 1) {
    c.rgb += texture(bloom_source, gl_FragCoord.xy * u_inverse_size).rgb * bloom_weight;
  } else if (bloom == 2) {
    c.rgb = mix(c.rgb, texture(bloom_source, gl_FragCoord.xy * u_inverse_size).rgb, bloom_weight);
  }
  if (any(isnan(c))) c = vec4(0.0);
  vec3 rgb = zr_tonemap(c.rgb, tonemap);
  float alpha = clamp(c.a, 0.0, 1.0);
  if (dither == 1) {
    float n = (noise(gl_FragCoord.xy) - 0.5) / 255.0 * alpha;
    rgb = max(rgb + n * linear_per_srgb(rgb), 0.0);
  }
  return vec4(rgb, alpha);
}
void main() {
  vec4 c = layer(u_source, u_bloom_source, u_bloom_weight, TONEMAP, DITHER, BLOOM);
#if LAYERS == 2
  vec4 top = layer(u_source2, u_bloom_source2, u_bloom_weight2, TONEMAP2, DITHER2, BLOOM2);
  c = top + c * (1.0 - top.a);
#endif
  o_color = c;
}
)GLSL";
  return s;
}

// Presenting by drawing, where a copy cannot be made (a multisampled window):
// the output decodes when sampled, so it is encoded again.
const char* const kPresentFragment = R"GLSL(#version 330 core
uniform sampler2D u_source;
in vec2 v_uv;
out vec4 o_color;
float to_srgb(float c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * pow(c, 1.0 / 2.4) - 0.055; }
void main() {
  vec3 c = clamp(texture(u_source, v_uv).rgb, 0.0, 1.0);
  o_color = vec4(to_srgb(c.r), to_srgb(c.g), to_srgb(c.b), 1.0);
}
)GLSL";

}  // namespace engine::render::detail
