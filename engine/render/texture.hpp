#pragma once
// A GPU texture (OpenGL 2-D texture), move-only.
//
// Create and destroy only while the renderer's GL context is current.
// `Sampler::Nearest` (the default) keeps pixel art crisp; `Linear` smooths.
// `sampler` filters a magnified texture, and a minified one too unless
// `min_sampler` is set. `mipmaps` other than None makes the texture's chain of
// halved levels (each texel the average of four) when it is uploaded: a
// texture drawn much smaller than it is then reads as the average of what
// each pixel covers instead of a few scattered texels (aliasing, shimmer on a
// moving model). Nearest takes the level closest to the drawn size, Linear
// blends the two closest (with a Linear min sampler: trilinear filtering).
// `ColorSpace::Srgb` (the default, for colour images) makes the GPU decode the
// stored sRGB bytes to linear when sampling; `Linear` is for data textures
// (metallic-roughness). `from_image` throws std::invalid_argument for an empty
// image or one whose pixel count does not match its size.
//
// An image wider or higher than the driver's limit (GL_MAX_TEXTURE_SIZE) is
// stored scaled down to fit, each stored pixel the average of the pixels it
// covers, and a warning names `source` and both sizes; `size()` stays the
// image's own, so the image is drawn where and as large as it would be. A
// GL error from the upload is logged as a warning naming `source`.

#include <cstdint>
#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/render/image.hpp"

namespace engine::render {

enum class Sampler { Nearest, Linear };
enum class ColorSpace { Srgb, Linear };
enum class Wrap { ClampToEdge, Repeat };
enum class Mipmaps { None, Nearest, Linear };

struct TextureOptions {
  Sampler sampler = Sampler::Nearest;
  ColorSpace color_space = ColorSpace::Srgb;
  Wrap wrap = Wrap::ClampToEdge;
  std::optional<Sampler> min_sampler;  // within a level; `sampler` when unset
  Mipmaps mipmaps = Mipmaps::None;     // between levels
};

class Texture {
 public:
  Texture() = default;
  // `source` names the image in log lines (its file, say).
  static Texture from_image(const ImageData& image, TextureOptions options = {}, std::string_view source = {});
  ~Texture();
  Texture(Texture&& other) noexcept;
  Texture& operator=(Texture&& other) noexcept;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  std::uint32_t gl_name() const { return name_; }
  glm::ivec2 size() const { return size_; }
  bool valid() const { return name_ != 0; }
  // Names this texture: no other texture made in this process has it (moves keep it).
  std::uint64_t serial() const { return serial_; }

  // Wraps an existing GL texture name; the Texture then owns it.
  static Texture adopt(std::uint32_t gl_name, glm::ivec2 size);

 private:
  std::uint32_t name_ = 0;
  glm::ivec2 size_{0, 0};
  std::uint64_t serial_ = 0;
};

}  // namespace engine::render
