#pragma once
// Small value types shared by the UI layout, text and drawing code.
// Coordinates are logical pixels in window space: origin at the window's
// top-left corner, x to the right, y downwards.

namespace engine::ui {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;
  friend constexpr bool operator==(const Vec2&, const Vec2&) = default;
};

struct Size {
  float width = 0.0f;
  float height = 0.0f;
  friend constexpr bool operator==(const Size&, const Size&) = default;
};

// An axis-aligned rectangle: top-left corner and size.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Vec2 centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Half-open: the left and top edges are inside, the right and bottom edges
  // are not, so two touching rectangles never both contain a point.
  constexpr bool contains(Vec2 p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine::ui
