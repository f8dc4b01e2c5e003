// Canvas: an RGBA8 picture with the few drawing primitives the asset pack's
// procedural pixel art is made of.
//
// Coordinates are image coordinates: x to the right, y downwards, pixel (0, 0)
// at the top left, pixel centres at (x + 0.5, y + 0.5). Shapes are hard-edged
// (a pixel is covered when its centre lies inside the shape), which is what
// pixel art wants. Colours are straight (not premultiplied) 8-bit RGBA; every
// fill blends "source over" onto what is already there.
//
// Everything here is pure and deterministic: the same calls give the same
// bytes on every machine. Drawing outside the canvas is clipped, never an error.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace assetgen {

struct Color {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

// 0xRRGGBB, opaque.
constexpr Color rgb(std::uint32_t hex, std::uint8_t alpha = 255) {
  return Color{static_cast<std::uint8_t>((hex >> 16) & 0xFF), static_cast<std::uint8_t>((hex >> 8) & 0xFF),
               static_cast<std::uint8_t>(hex & 0xFF), alpha};
}

// Linear mix of two colours, t in [0, 1] (clamped), alpha included.
Color mix(Color a, Color b, float t);
// Multiplies r, g, b by f (clamped to 0..255); alpha kept.
Color shade(Color c, float f);
Color with_alpha(Color c, std::uint8_t a);

struct Vec2 {
  float x = 0, y = 0;
};

// True when the point (x, y) lies inside the shape.
using Shape = std::function<bool(float x, float y)>;
// Colour of the shape at (x, y).
using Shader = std::function<Color(float x, float y)>;

Shape circle(float cx, float cy, float r);
Shape ellipse(float cx, float cy, float rx, float ry);
Shape rect(float x0, float y0, float x1, float y1);
// A rectangle centred at (cx, cy) with half extents (hw, hh) whose x axis is
// turned by `angle` radians in picture coordinates (y down). A turn given
// counter-clockwise with y up is passed negated.
Shape rotated_rect(float cx, float cy, float hw, float hh, float angle);
// Even-odd polygon.
Shape polygon(std::vector<Vec2> points);
// A thick segment with round caps.
Shape capsule(float x0, float y0, float x1, float y1, float radius);
Shape unite(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
Shape intersect(Shape a, Shape b);

class Canvas {
 public:
  Canvas() = default;
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  Color get(int x, int y) const;            // transparent outside
  void set(int x, int y, Color c);          // overwrite, clipped
  void blend(int x, int y, Color c);        // source over, clipped

  void fill(const Shape& shape, Color c);
  void fill(const Shape& shape, const Shader& shader);
  void clear(Color c);

  // A 1-pixel ring of `c` around every opaque region, drawn on transparent
  // pixels that touch (4-neighbourhood) a pixel whose alpha is at least 128.
  void outline(Color c);
  // Darkens opaque pixels that touch a transparent pixel (an inner rim).
  void rim(float factor);
  // Keeps only the outer ring that outline() would draw: everything else
  // becomes transparent. Used for the player outline pictures.
  Canvas outline_only(Color c) const;

  Canvas mirrored_x() const;
  // Copies `src` with its top left corner at (x, y), blending.
  void blit(const Canvas& src, int x, int y);
  // Copies `src` into this canvas scaled up by an integer factor, blending.
  void blit_scaled(const Canvas& src, int x, int y, int factor);

  // Text in the built-in 5x7 pixel font (upper-case letters, digits and a few
  // signs; lower case is drawn as upper case). Each glyph is 6 * scale wide
  // including one column of spacing.
  void text(int x, int y, std::string_view s, int scale, Color c);
  static int text_width(std::string_view s, int scale);

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace assetgen
