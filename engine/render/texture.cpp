/*
 * Turns RGBA pixels into GL textures and manages who owns each GL name. from_image checks the
 * pixels, shrinks a picture beyond the driver's limit by area averaging, uploads it, sets its
 * sampling state and passes the name to adopt, which gives it a serial. Moves carry name, size and
 * serial together and leave zeros behind, so the destructor of a moved-from object deletes
 * nothing. A GL context must be current both for from_image and wherever a texture that holds a
 * name is destroyed.
 */
#include "engine/render/texture.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <epoxy/gl.h>
#include <spdlog/spdlog.h>

#include "engine/render/serial.hpp"

namespace engine::render {
namespace {

// Which source pixels one target pixel covers along one axis, and how much of each.
struct Span {
  int first = 0;
  std::vector<float> weights;  // of source pixels first, first + 1, ...; they add up to 1
};

// Cuts `from` source pixels into `to` equal stretches and weighs each pixel by the part of it
// inside the stretch. From 3 to 2 the step is 1.5: the first target takes pixels 0 and 1 with
// weights 0.667 and 0.333, the second takes pixels 1 and 2 with 0.333 and 0.667.
std::vector<Span> spans(int from, int to) {
  const double step = static_cast<double>(from) / static_cast<double>(to);
  std::vector<Span> out(static_cast<std::size_t>(to));
  for (int o = 0; o < to; ++o) {
    const double begin = o * step;
    // The cap keeps rounding in the multiplication from carrying the last stretch past the
    // source's edge.
    const double end = std::min(static_cast<double>(from), (o + 1) * step);
    Span& span = out[static_cast<std::size_t>(o)];
    span.first = static_cast<int>(begin);
    for (int i = span.first; i < from && i < end; ++i) {
      const double covered = std::min<double>(i + 1, end) - std::max<double>(i, begin);
      span.weights.push_back(static_cast<float>(covered / step));
    }
  }
  return out;
}

// `image` shrunk to width x height: each pixel the average of the pixels it
// covers, colour weighted by alpha so that clear pixels lend no colour.
ImageData shrink(const ImageData& image, int width, int height) {
  // The average over a rectangle splits into one along x and one along y, so each pixel costs the
  // sum of the two span lengths rather than their product.
  const std::vector<Span> across = spans(image.width, width);
  const std::vector<Span> down = spans(image.height, height);
  // Rows first: width x image.height pixels of premultiplied colour.
  std::vector<std::array<float, 4>> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Span& span = across[static_cast<std::size_t>(x)];
      std::array<float, 4> sum{};
      for (std::size_t k = 0; k < span.weights.size(); ++k) {
        const std::size_t at =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + span.first + k) * 4;
        // Alpha is scaled to 0..1 while colour stays in 0..255, which is why only alpha is
        // multiplied by 255 when the result is written.
        const float alpha = image.pixels[at + 3] / 255.0F;
        for (int c = 0; c < 3; ++c) sum[c] += span.weights[k] * image.pixels[at + c] * alpha;
        sum[3] += span.weights[k] * alpha;
      }
      rows[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x] = sum;
    }
  }
  ImageData out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    const Span& span = down[static_cast<std::size_t>(y)];
    for (int x = 0; x < width; ++x) {
      std::array<float, 4> sum{};
      for (std::size_t k = 0; k < span.weights.size(); ++k) {
        const auto& p = rows[(span.first + k) * static_cast<std::size_t>(width) + x];
        for (int c = 0; c < 4; ++c) sum[c] += span.weights[k] * p[c];
      }
      const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4;
      for (int c = 0; c < 3; ++c) {
        // Dividing by the averaged alpha undoes the premultiplication. An opaque 200 averaged
        // equally with a clear pixel gives sum 100 and alpha 0.5, so the colour comes back as 200
        // and alpha is stored as 128. Where everything covered is clear, the test avoids 0 / 0 and
        // writes black.
        const float value = sum[3] > 0.0F ? sum[c] / sum[3] : 0.0F;
        out.pixels[at + c] = static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
      }
      out.pixels[at + 3] = static_cast<std::uint8_t>(std::clamp(std::lround(sum[3] * 255.0F), 0L, 255L));
    }
  }
  return out;
}

// min_sampler, when set, overrides sampler for minification only. The nearest or linear choice
// applies within a mip level; options.mipmaps decides whether levels are blended.
GLint min_filter(const TextureOptions& options) {
  const bool nearest = options.min_sampler.value_or(options.sampler) == Sampler::Nearest;
  switch (options.mipmaps) {
    case Mipmaps::None:
      return nearest ? GL_NEAREST : GL_LINEAR;
    case Mipmaps::Nearest:
      return nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
    case Mipmaps::Linear:
      return nearest ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
  }
  // Reached only for a value that none of the cases names.
  return GL_LINEAR;
}

std::string name_of(std::string_view source) { return source.empty() ? std::string("(unnamed)") : std::string(source); }

}  // namespace

Texture Texture::from_image(const ImageData& image, TextureOptions options, std::string_view source) {
  if (image.width <= 0 || image.height <= 0) throw std::invalid_argument("texture from an empty image");
  // GL reads width * height * 4 bytes through a bare pointer, so the count must match exactly. The
  // factors are widened before multiplying so that large sizes do not overflow int.
  if (image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    throw std::invalid_argument("texture image has " + std::to_string(image.pixels.size()) + " bytes for " +
                                std::to_string(image.width) + "x" + std::to_string(image.height) + " RGBA pixels");
  }
  GLint limit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  // Points at the caller's pixels so that an image within the limit is not copied; `shrunk` is
  // declared out here to outlive the upload.
  const ImageData* stored = &image;
  ImageData shrunk;
  if (limit > 0 && std::max(image.width, image.height) > limit) {
    // One scale for both sides keeps the proportions: with a limit of 4096, 8192x100 becomes
    // 4096x50. The lower clamp keeps a thin image from vanishing: 20000x1 would otherwise round to
    // a height of 0.
    const double scale = static_cast<double>(limit) / std::max(image.width, image.height);
    const auto fit = [&](int length) {
      return static_cast<int>(std::clamp<long long>(std::llround(length * scale), 1, limit));
    };
    shrunk = shrink(image, fit(image.width), fit(image.height));
    stored = &shrunk;
    spdlog::warn("Image {} is {}x{} pixels, larger than the graphics driver's texture limit of {}; drawn scaled down "
                 "to {}x{}",
                 name_of(source), image.width, image.height, limit, shrunk.width, shrunk.height);
  }
  // Errors left over from earlier calls are not this upload's.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // This setting belongs to the context, not to the texture, and stays at 1 after the call.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // With the sRGB format the hardware decodes colour to linear when sampling; alpha is stored
  // linearly in both formats.
  const GLint internal = options.color_space == ColorSpace::Srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8;
  glTexImage2D(GL_TEXTURE_2D, 0, internal, stored->width, stored->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               stored->pixels.data());
  // A failed upload is logged, not thrown: the caller still receives a Texture that owns the name.
  if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
    spdlog::warn("Image {} ({}x{} pixels) could not be uploaded as a texture: GL error 0x{:04x}", name_of(source),
                 image.width, image.height, static_cast<unsigned>(error));
  }
  // Magnification never reads smaller mip levels, so it takes the plain filter and ignores
  // min_sampler.
  const GLint filter = options.sampler == Sampler::Nearest ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter(options));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  // Must follow the upload, since the levels are computed from level 0. Without mipmaps,
  // min_filter picks a filter that reads level 0 alone, so the texture is complete as it is.
  if (options.mipmaps != Mipmaps::None) glGenerateMipmap(GL_TEXTURE_2D);
  const GLint wrap = options.wrap == Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glBindTexture(GL_TEXTURE_2D, 0);
  // The size recorded is the image's own even when a smaller copy was uploaded, so a picture
  // measures the same whatever the driver's limit.
  return adopt(name, {image.width, image.height});
}

// Takes ownership of gl_name, which the destructor will delete. Each adoption draws a fresh
// serial, so a name that GL hands out again after a deletion is not mistaken for the earlier
// texture.
Texture Texture::adopt(std::uint32_t gl_name, glm::ivec2 size) {
  Texture t;
  t.name_ = gl_name;
  t.size_ = size;
  t.serial_ = detail::next_serial();
  return t;
}

Texture::~Texture() {
  if (name_ != 0) {
    GLuint n = name_;
    glDeleteTextures(1, &n);
  }
}

// The serial travels with the name because the data is unchanged: a scene remembered by serial
// still matches after the move.
Texture::Texture(Texture&& other) noexcept
    : name_(std::exchange(other.name_, 0)),
      size_(std::exchange(other.size_, glm::ivec2(0))),
      serial_(std::exchange(other.serial_, 0)) {}

Texture& Texture::operator=(Texture&& other) noexcept {
  if (this != &other) {
    // `old` takes over the current name and deletes it at the end of this block, once the new
    // values are in place. Without the self-check, moving a texture onto itself would delete it.
    Texture old(std::move(*this));
    name_ = std::exchange(other.name_, 0);
    size_ = std::exchange(other.size_, glm::ivec2(0));
    serial_ = std::exchange(other.serial_, 0);
  }
  return *this;
}

}  // namespace engine::render
