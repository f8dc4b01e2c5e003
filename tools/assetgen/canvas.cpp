/*
 * Rasterises pixel art into a row-major buffer of four bytes per pixel. The shape functions return
 * closures that answer whether a point is inside; Canvas::fill asks them at each pixel centre and
 * sends covered pixels through blend, which reads with get and stores with set. Those two do the
 * bounds checks, so blits, text and the neighbour scans may pass coordinates off the canvas. The
 * outline and rim passes work on finished drawings and treat alpha 128 and up as opaque, so they
 * belong after the fills.
 */
#include "tools/assetgen/canvas.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace assetgen {

namespace {

// Rounds to nearest, so 127.5 gives 128. The negated test also sends NaN to 0, since converting
// NaN to an integer is undefined.
std::uint8_t clamp_byte(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<std::uint8_t>(v + 0.5f);
}

// 5x7 glyphs, one string per row, '#' set.
struct Glyph {
  char c;
  // Each row needs at least five characters, because text() indexes columns 0 to 4 without
  // checking the length.
  std::array<const char*, 7> rows;
};

constexpr Glyph kFont[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {',', {"     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {'?', {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
    {':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
    {'%', {"##   ", "##  #", "   # ", "  #  ", " #   ", "#  ##", "   ##"}},
    {'<', {"   # ", "  #  ", " #   ", "#    ", " #   ", "  #  ", "   # "}},
    {'>', {" #   ", "  #  ", "   # ", "    #", "   # ", "  #  ", " #   "}},
    {'/', {"    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "}},
    {'\'', {"  #  ", "  #  ", " #   ", "     ", "     ", "     ", "     "}},
};

// Folds lower case first, so the table needs upper-case entries only. Returns null for a character
// without a glyph, the space included; text() then leaves a gap.
const Glyph* find_glyph(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const Glyph& g : kFont) {
    if (g.c == c) return &g;
  }
  return nullptr;
}

}  // namespace

Color mix(Color a, Color b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // The bytes promote to int before subtracting, so a falling channel works: 200 to 100 at t =
  // 0.25 gives 200 - 25 = 175.
  auto m = [t](std::uint8_t x, std::uint8_t y) { return clamp_byte(x + (y - x) * t); };
  return Color{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Color shade(Color c, float f) { return Color{clamp_byte(c.r * f), clamp_byte(c.g * f), clamp_byte(c.b * f), c.a}; }

Color with_alpha(Color c, std::uint8_t a) { return Color{c.r, c.g, c.b, a}; }

Shape circle(float cx, float cy, float r) {
  // Comparing squared distances avoids a square root; points exactly on the edge count as inside.
  return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Shape ellipse(float cx, float cy, float rx, float ry) {
  return [=](float x, float y) {
    // A zero radius gives infinity or NaN here, and both fail the comparison below, so such an
    // ellipse covers nothing.
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0f;
  };
}

Shape rect(float x0, float y0, float x1, float y1) {
  // All four edges are inclusive. rect(0, 0, 4, 4) holds the centres 0.5 to 3.5, four pixels a
  // side; swapped corners cover nothing.
  return [=](float x, float y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
}

Shape rotated_rect(float cx, float cy, float hw, float hh, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return [=](float x, float y) {
    const float dx = x - cx, dy = y - cy;
    // Turns the point back into the rectangle's own axes instead of turning the rectangle. At a
    // quarter turn c = 0 and s = 1, so u = dy and hw reaches along the picture's y axis.
    const float u = dx * c + dy * s;
    const float v = -dx * s + dy * c;
    return std::fabs(u) <= hw && std::fabs(v) <= hh;
  };
}

// Counts the edges crossed by a ray going right from the point; an odd count means inside. For a
// square from (0, 0) to (4, 4) and the point (1, 2), only the edge at x = 4 lies to the right, so
// the point is inside.
Shape polygon(std::vector<Vec2> pts) {
  return [pts = std::move(pts)](float x, float y) {
    bool inside = false;
    const std::size_t n = pts.size();
    // j trails i and starts at the last point, which closes the polygon. With no points n - 1
    // wraps around, but the loop body never runs.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      const Vec2 a = pts[i], b = pts[j];
      // The strict comparison on both ends makes a vertex shared by two edges count consistently,
      // and it skips horizontal edges, so the division below never has a zero divisor.
      if ((a.y > y) != (b.y > y)) {
        const float xi = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x < xi) inside = !inside;
      }
    }
    return inside;
  };
}

Shape capsule(float x0, float y0, float x1, float y1, float radius) {
  return [=](float x, float y) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    // t is the position along the segment of the point nearest to (x, y). A segment of zero length
    // uses t = 0 and becomes a circle.
    float t = len2 > 0.0f ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0.0f;
    // Clamping to the end points is what makes the caps round.
    t = std::clamp(t, 0.0f, 1.0f);
    const float px = x0 + t * dx - x, py = y0 + t * dy - y;
    return px * px + py * py <= radius * radius;
  };
}

Shape unite(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) { return a(x, y) || b(x, y); };
}

Shape subtract(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) { return a(x, y) && !b(x, y); };
}

Shape intersect(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) { return a(x, y) && b(x, y); };
}

// Negative sizes become 0. pixels_ is sized from the clamped members, so it has to stay declared
// after width_ and height_.
Canvas::Canvas(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

Color Canvas::get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color{};
  // Widening y first keeps the multiplication out of int. In a canvas 10 wide, (3, 2) starts at
  // byte (2 * 10 + 3) * 4 = 92.
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
  return Color{pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

void Canvas::set(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
  pixels_[i] = c.r;
  pixels_[i + 1] = c.g;
  pixels_[i + 2] = c.b;
  pixels_[i + 3] = c.a;
}

void Canvas::blend(int x, int y, Color c) {
  if (c.a == 0) return;
  if (c.a == 255) {
    set(x, y, c);
    return;
  }
  const Color d = get(x, y);
  const float sa = c.a / 255.0f, da = d.a / 255.0f;
  // Colours are stored straight, so each channel is weighted by its alpha and divided by the
  // result's alpha. Over a fully transparent pixel da is 0 and the source colour comes out
  // unchanged; white at alpha 128 over opaque black gives 128 per channel.
  const float oa = sa + da * (1.0f - sa);
  if (oa <= 0.0f) return;
  auto ch = [&](std::uint8_t s, std::uint8_t t) { return clamp_byte((s * sa + t * da * (1.0f - sa)) / oa); };
  set(x, y, Color{ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), clamp_byte(oa * 255.0f)});
}

void Canvas::fill(const Shape& shape, Color c) {
  fill(shape, [c](float, float) { return c; });
}

// Tests every pixel of the canvas however small the shape is, so the cost follows the canvas area.
// The shader runs only for covered pixels and receives the pixel centre, not the integer corner.
void Canvas::fill(const Shape& shape, const Shader& shader) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      if (shape(px, py)) blend(x, y, shader(px, py));
    }
  }
}

// Uses set rather than blend, so clearing to a transparent colour really erases.
void Canvas::clear(Color c) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) set(x, y, c);
}

void Canvas::outline(Color c) {
  // Neighbours are read from a copy; otherwise fresh ring pixels of an opaque colour would count
  // as opaque and the ring would spread right and down.
  const Canvas before = *this;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (before.get(x, y).a >= 128) continue;
      // Pixels off the canvas read as transparent, so the border itself never causes a ring. A
      // region touching the border gets no ring on that side.
      if (before.get(x - 1, y).a >= 128 || before.get(x + 1, y).a >= 128 || before.get(x, y - 1).a >= 128 ||
          before.get(x, y + 1).a >= 128) {
        set(x, y, c);
      }
    }
  }
}

void Canvas::rim(float factor) {
  const Canvas before = *this;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const Color p = before.get(x, y);
      if (p.a < 128) continue;
      // Here the outside also reads as transparent, so opaque pixels on the canvas border are
      // shaded too. shade keeps alpha, so a second call hits the same pixels again: 200 at factor
      // 0.5 becomes 100, then 50.
      if (before.get(x - 1, y).a < 128 || before.get(x + 1, y).a < 128 || before.get(x, y - 1).a < 128 ||
          before.get(x, y + 1).a < 128) {
        set(x, y, shade(p, factor));
      }
    }
  }
}

Canvas Canvas::outline_only(Color c) const {
  Canvas ring = *this;
  ring.outline(c);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (get(x, y).a >= 128) ring.set(x, y, Color{});
  return ring;
}

Canvas Canvas::mirrored_x() const {
  Canvas out(width_, height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out.set(width_ - 1 - x, y, get(x, y));
  return out;
}

void Canvas::blit(const Canvas& src, int x, int y) {
  for (int sy = 0; sy < src.height(); ++sy)
    for (int sx = 0; sx < src.width(); ++sx) blend(x + sx, y + sy, src.get(sx, sy));
}

// Each source pixel becomes a factor by factor block: at factor 3, columns 0, 1 and 2 all read
// source column 0. With a factor of 0 or less the loops do not run, so the division is never
// reached with 0.
void Canvas::blit_scaled(const Canvas& src, int x, int y, int factor) {
  for (int sy = 0; sy < src.height() * factor; ++sy)
    for (int sx = 0; sx < src.width() * factor; ++sx) blend(x + sx, y + sy, src.get(sx / factor, sy / factor));
}

void Canvas::text(int x, int y, std::string_view s, int scale, Color c) {
  int cx = x;
  for (char ch : s) {
    if (const Glyph* g = find_glyph(ch)) {
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (g->rows[row][col] == '#')
            for (int dy = 0; dy < scale; ++dy)
              for (int dx = 0; dx < scale; ++dx) blend(cx + col * scale + dx, y + row * scale + dy, c);
    }
    // Advances for characters without a glyph too, which keeps the drawn text in step with
    // text_width().
    cx += 6 * scale;
  }
}

int Canvas::text_width(std::string_view s, int scale) {
  if (s.empty()) return 0;
  // The last glyph's spacing column is dropped: three characters at scale 2 take 3 * 12 - 2 = 34
  // pixels. Without the check above, empty text would give a negative width.
  return static_cast<int>(s.size()) * 6 * scale - scale;
}

}  // namespace assetgen
