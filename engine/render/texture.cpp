#include "engine/render/texture.hpp"

#include <stdexcept>
#include <utility>

#include <epoxy/gl.h>

namespace engine::render {

Texture Texture::from_image(const ImageData& image, TextureOptions options) {
  if (image.width <= 0 || image.height <= 0) throw std::invalid_argument("texture from an empty image");
  if (image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    throw std::invalid_argument("texture image has " + std::to_string(image.pixels.size()) + " bytes for " +
                                std::to_string(image.width) + "x" + std::to_string(image.height) + " RGBA pixels");
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLint internal = options.color_space == ColorSpace::Srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8;
  glTexImage2D(GL_TEXTURE_2D, 0, internal, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.pixels.data());
  const GLint filter = options.sampler == Sampler::Nearest ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  const GLint wrap = options.wrap == Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glBindTexture(GL_TEXTURE_2D, 0);
  return adopt(name, {image.width, image.height});
}

Texture Texture::adopt(std::uint32_t gl_name, glm::ivec2 size) {
  Texture t;
  t.name_ = gl_name;
  t.size_ = size;
  return t;
}

Texture::~Texture() {
  if (name_ != 0) {
    GLuint n = name_;
    glDeleteTextures(1, &n);
  }
}

Texture::Texture(Texture&& other) noexcept
    : name_(std::exchange(other.name_, 0)), size_(std::exchange(other.size_, glm::ivec2(0))) {}

Texture& Texture::operator=(Texture&& other) noexcept {
  if (this != &other) {
    Texture old(std::move(*this));
    name_ = std::exchange(other.name_, 0);
    size_ = std::exchange(other.size_, glm::ivec2(0));
  }
  return *this;
}

}  // namespace engine::render
