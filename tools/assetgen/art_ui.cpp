// The UI collection (logo, buttons, prompts, ability and stat icons, border
// gradients) and the pictures loaded by fixed paths: the end-screen
// backgrounds, the restart prompts, the window icon and the space backdrops.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "tools/assetgen/art.hpp"
#include "tools/assetgen/noise.hpp"

namespace assetgen {

using namespace art;

namespace {

// A starfield over a two-coloured nebula.
Canvas space(int w, int h, Color deep, Color neb_a, Color neb_b, int seed, float nebula_strength) {
  // Built in two passes: the nebula sets each pixel from noise, then the stars are blended on top.
  // The noise and the star generator take their seeds from `seed`, so the same arguments give the
  // same picture again.
  Canvas c(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float u = static_cast<float>(x) / w, v = static_cast<float>(y) / h;
      // The second sample is shifted and uses another seed, so the hue varies independently of the
      // cloud density instead of following it.
      const float n1 = fbm(u, v, seed), n2 = fbm(u + 0.37f, v + 0.11f, seed + 17);
      // Noise up to 0.42 leaves the pixel at `deep`, and the cloud saturates near 0.80, since 0.38
      // * 2.6 is about 1. The strength multiplies after the clamp, so at 0.75 a quarter of `deep`
      // shows through even the thickest cloud.
      const float cloud = std::clamp((n1 - 0.42f) * 2.6f, 0.0f, 1.0f) * nebula_strength;
      const Color neb = mix(neb_a, neb_b, std::clamp((n2 - 0.3f) * 2.0f, 0.0f, 1.0f));
      c.set(x, y, mix(deep, neb, cloud));
    }
  }
  Rng rng(static_cast<std::uint64_t>(seed) * 7919u + 1u);
  // One star per 180 pixels keeps the density equal at different sizes: 640 x 360 gets 1280 stars
  // and 512 x 512 gets 1456. Stars may land on the same pixel.
  const int stars = w * h / 180;
  for (int k = 0; k < stars; ++k) {
    const int x = rng.below(w), y = rng.below(h);
    const float b = rng.unit();
    const Color tint = mix(rgb(0xffffff), rng.unit() < 0.5f ? rgb(0xa0c0ff) : rgb(0xffe0b0), rng.unit() * 0.6f);
    // For b between 0 and 1 the alpha runs from 120 to 255, so it fits the byte.
    c.blend(x, y, with_alpha(tint, static_cast<std::uint8_t>(120 + 135 * b)));
    if (b > 0.93f) {  // a few bright stars with a cross glint
      // The arms have alpha 150 one pixel out and 75 two pixels out. For a star near the border
      // they reach past the canvas, so `blend` has to accept such coordinates.
      for (int d = 1; d <= 2; ++d) {
        const std::uint8_t a = static_cast<std::uint8_t>(150 / d);
        c.blend(x + d, y, with_alpha(tint, a));
        c.blend(x - d, y, with_alpha(tint, a));
        c.blend(x, y + d, with_alpha(tint, a));
        c.blend(x, y - d, with_alpha(tint, a));
      }
    }
  }
  return c;
}

// The shadow goes first so that the letters cover it. Its offset grows with the scale: 2 pixels at
// scale 2 and 5 at scale 8. Text wider than the canvas gives a negative x and runs over both
// sides.
void centred_text(Canvas& c, int y, const std::string& s, int scale, Color color, Color shadow) {
  const int x = (c.width() - Canvas::text_width(s, scale)) / 2;
  c.text(x + scale / 2 + 1, y + scale / 2 + 1, s, scale, shadow);
  c.text(x, y, s, scale, color);
}

// ---------------------------------------------------------------- the logo --

void logo(Canvas& c, int i, int n) {
  // Layers are drawn back to front: ship and trail, the title's border, the title, then the
  // subtitle. The time fraction `t` drives both the ship and the highlight, so each cell of the
  // sheet is a pure function of i and n.
  const int w = c.width(), h = c.height();
  const float t = phase(i, n);
  // a ship streaking across behind the title, its trail growing
  const float sx = w * (0.1f + 0.8f * t), sy = h * 0.78f;
  // The trail keeps its length. At t = 0 on a canvas 320 wide, sx is 32 and the tail lies at -38,
  // off the left edge, so more of it comes into view as the ship advances. Its alpha rises from 0
  // at the tail to 200 at the ship over the polygon's 66 pixels.
  c.fill(polygon({{sx - 70, sy - 1}, {sx - 4, sy - 3}, {sx - 4, sy + 3}, {sx - 70, sy + 1}}),
         [&](float x, float) { return with_alpha(rgb(0x6ae0ff), static_cast<std::uint8_t>(std::clamp((x - (sx - 70)) / 66.0f, 0.0f, 1.0f) * 200)); });
  c.fill(polygon({{sx + 8, sy}, {sx - 4, sy - 5}, {sx - 2, sy}, {sx - 4, sy + 5}}), rgb(0xe8eef8));
  // the title with a highlight sweeping over it
  const std::string title = "ZEPHYRION";
  const int scale = 5;
  const int tw = Canvas::text_width(title, scale);
  // A title row is 7 * scale = 35 pixels tall, so on a canvas 180 high ty is 90 - 17 - 12 = 61,
  // which leaves room for the subtitle below.
  const int tx = (w - tw) / 2, ty = h / 2 - 7 * scale / 2 - 12;
  // The title gets a canvas of its own so that the recolouring below can find its pixels by their
  // alpha without touching the ship.
  Canvas text(w, h);
  text.text(tx, ty, title, scale, rgb(0xffffff));
  // The highlight starts 40 pixels before the title and ends 40 after it. That exceeds its half
  // width of 10 plus its lean of at most 17, so it is clear of the letters at t = 0 and t = 1.
  const float sweep = tx - 40 + (tw + 80) * t;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (text.get(x, y).a == 0) continue;
      // Runs from 0 on the top row to 34/35 on the bottom one, which grades the letters from
      // yellow to orange.
      const float g = static_cast<float>(y - ty) / (7 * scale);
      Color col = mix(rgb(0xffe27a), rgb(0xff6a3c), g);
      // Distance along the row from a slanted line: each row down moves the highlight half a pixel
      // to the left. Within 10 pixels the colour fades from white back to the gradient.
      const float d = std::fabs(x + 0.5f * (y - ty) - sweep);
      if (d < 10) col = mix(rgb(0xffffff), col, d / 10.0f);
      text.set(x, y, col);
    }
  // The outlines go on a copy, so the border can be laid under the lettering and the graded
  // letters themselves stay as they are. The second call widens the border made by the first.
  Canvas shadow = text;
  shadow.outline(rgb(0x3a0a2a));
  shadow.outline(rgb(0x3a0a2a));
  c.blit(shadow, 0, 0);
  c.blit(text, 0, 0);
  centred_text(c, ty + 7 * scale + 10, "SPACE SHOOTER", 2, rgb(0x9fe0ff), rgb(0x102040));
}

// ------------------------------------------------------------- buttons --

// An octagon filling a w x h box inset by `in` pixels, its corners cut at 45
// degrees `cut` pixels deep (measured on the box, before the inset).
Shape cut_box(float w, float h, float cut, float in) {
  // The extra 0.6 * in keeps the frame about evenly thick round the corners. With in = 3 the cut
  // edge moves inwards by 1.6 * 3 / 1.414, about 3.4 pixels, against 3 on the straight sides. d
  // must stay below half of w and of h, or the corner points pass each other and the outline
  // crosses itself.
  const float d = cut + in * 0.6f;
  return polygon({{d, in}, {w - d, in}, {w - in, d}, {w - in, h - d}, {w - d, h - in}, {d, h - in}, {in, h - d},
                  {in, d}});
}

// A bevelled panel; `selected` gives it a glowing frame and chevrons.
void panel(Canvas& c, bool selected, Color face) {
  // The frame is the outer octagon left visible around the inner one, so the outer must be filled
  // first. Sizes follow the canvas, which lets the same code draw both button heights.
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  // 22% of the shorter side: about 7.5 pixels on a button 34 high and about 17 on one 77 high.
  const float cut = std::min(w, h) * 0.22f;
  const Shape outer = polygon({{cut, 0.5f}, {w - cut, 0.5f}, {w - 0.5f, cut}, {w - 0.5f, h - cut}, {w - cut, h - 0.5f},
                               {cut, h - 0.5f}, {0.5f, h - cut}, {0.5f, cut}});
  const float b = 3.0f;
  const Shape inner = cut_box(w, h, cut, b);
  c.fill(outer, selected ? rgb(0xffd23c) : rgb(0x3a5a8a));
  c.fill(inner, vgrad(shade(face, selected ? 1.15f : 1.0f), shade(face, selected ? 0.95f : 0.8f), 0, h));
  // the top sheen, kept a pixel inside the face so it follows the cut corners
  c.fill(intersect(rect(0, b + 1, w, b + 2), cut_box(w, h, cut, b + 1)), with_alpha(rgb(0xffffff), 140));
  if (selected) {
    const float cy = h / 2.0f;
    // The two chevrons are mirror images and point inwards, towards the label. They sit 3 pixels
    // inside the frame at mid height.
    c.fill(polygon({{b + 3, cy - 4}, {b + 8, cy}, {b + 3, cy + 4}}), rgb(0xff7a2c));
    c.fill(polygon({{w - b - 3, cy - 4}, {w - b - 8, cy}, {w - b - 3, cy + 4}}), rgb(0xff7a2c));
  }
}

// ------------------------------------------------------------ key icons --
//
// The key icons are drawn at the size the menus show them (about 16 pixels
// tall at 1280 x 800; larger windows only scale them up), pixel by pixel:
// a picture drawn large and shown smaller loses whole rows and columns of its
// letters. The legends use a hand-made 3 x 5 font (N is 4 wide).

// One string per row, '#' set.
struct KeyGlyph {
  // The rows of one glyph must be equally long: the width is read from the first row, while the
  // drawing runs each row to its terminator.
  char c;
  std::array<const char*, 5> rows;
};

// A legend can use just the letters listed here; another character needs an entry first.
constexpr KeyGlyph kKeyFont[] = {
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}},
    {'E', {"###", "#..", "##.", "#..", "###"}},
    {'N', {"#..#", "##.#", "#.##", "#..#", "#..#"}},
    {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
};

// Returns a pointer into the constant table, or null for a character that has no entry. Callers
// must test it.
const KeyGlyph* key_glyph(char ch) {
  for (const KeyGlyph& g : kKeyFont)
    if (g.c == ch) return &g;
  return nullptr;
}

int key_glyph_width(const KeyGlyph& g) { return static_cast<int>(std::string_view(g.rows[0]).size()); }

// Width of a legend in pixels, one blank column between letters.
int key_legend_width(std::string_view s) {
  // Skips unknown characters exactly as `key_legend` does, so that measured and drawn widths
  // agree. "ENTER" is 3 + 4 + 3 + 3 + 3 = 16 columns plus 4 gaps, 20 in all; the test on w avoids
  // a gap before the first letter.
  int w = 0;
  for (char ch : s)
    if (const KeyGlyph* g = key_glyph(ch)) w += key_glyph_width(*g) + (w > 0 ? 1 : 0);
  return w;
}

void key_legend(Canvas& c, int x, int y, std::string_view s, Color color) {
  for (char ch : s) {
    // An unknown character is dropped without moving x, so it leaves no hole in the legend.
    const KeyGlyph* g = key_glyph(ch);
    if (!g) continue;
    for (int row = 0; row < 5; ++row)
      for (int col = 0; g->rows[row][col] != '\0'; ++col)
        if (g->rows[row][col] == '#') c.set(x + col, y + row, color);
    x += key_glyph_width(*g) + 1;
  }
}

// A key cap: a light face over a dark lip, shifted down onto the lip when
// pressed. Returns the top row of the face.
int key_cap(Canvas& c, bool pressed) {
  const int w = c.width(), h = c.height();
  // On a cap 16 rows high the face spans 1 to 12 at rest and 2 to 13 when pressed, while the lip
  // stays put with its bottom at 14. Pressing therefore shrinks the visible lip from two rows to
  // one.
  const int lift = pressed ? 1 : 0;
  c.fill(rect(1, 2, w - 1.0f, h - 2.0f), rgb(0x50505a));
  const float top = 1.0f + lift, bottom = h - 4.0f + lift;
  c.fill(rect(1, top, w - 1.0f, bottom), vgrad(rgb(0xf4f4f8), rgb(0xc0c0cc), top, bottom));
  c.outline(rgb(0x101014));
  // Callers place the legend relative to this row, which makes the ink move down together with the
  // face.
  return static_cast<int>(top);
}

// 16 x 16: a green face button with a white A.
void gamepad_a(Canvas& c, bool pressed) {
  const float cx = c.width() / 2.0f, cy = 7.5f + (pressed ? 1.0f : 0.0f);
  // The dark disc peeking out below is the button's side. When pressed, the face drops one pixel
  // onto that place, so the disc is left out.
  if (!pressed) c.fill(circle(cx, cy + 1.0f, 6.8f), rgb(0x1a4a2a));
  c.fill(circle(cx, cy, 6.8f), lit(rgb(0x3ac85a), cx - 3, cy - 3, 9));
  // The cast truncates 7.5 to 7 and 8.5 to 8, so the letter starts on row 4 or 5 and follows the
  // face by one whole pixel.
  c.text(static_cast<int>(cx) - 2, static_cast<int>(cy) - 3, "A", 1, rgb(0xffffff));
  c.outline(rgb(0x0c1a10));
}

// 32 x 16: "ENTER" and the return arrow on one line.
void return_key(Canvas& c, bool pressed) {
  // The cap has to come first because it fills the area the ink goes on.
  const int face = key_cap(c, pressed);
  const Color ink = rgb(0x202028);
  const int y = face + 3, x = 3;
  key_legend(c, x, y, "ENTER", ink);
  // the return arrow: down from the top right, then left to an arrow head
  const int ax = x + key_legend_width("ENTER") + 2;
  const int right = ax + 5;
  for (int r = y; r <= y + 3; ++r) c.set(right, r, ink);
  for (int col = ax + 1; col <= right; ++col) c.set(col, y + 3, ink);
  // The tip and the two pixels diagonally behind it form the arrow head; the shaft above already
  // reaches ax + 1.
  c.set(ax, y + 3, ink);
  c.set(ax + 1, y + 2, ink);
  c.set(ax + 1, y + 4, ink);
}

void arrow_right(Canvas& c, bool pressed) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const Color face = pressed ? rgb(0xffd23c) : rgb(0xe8eef8);
  // The fourth point, at x = 9, notches the back edge and turns the triangle into a dart. The left
  // arrow is made by mirroring this drawing.
  c.fill(polygon({{3, 2}, {w - 3, h / 2}, {3, h - 2}, {9, h / 2}}), lit(face, 3, 2, w));
  c.outline(rgb(0x1c3470));
}

// ------------------------------------------------------------------ icons --

void icon_frame(Canvas& c, Color base) {
  // Shared dark backdrop for the ability icons, to be drawn before their motif. It leaves a one
  // pixel margin on each side.
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  c.fill(rect(1, 1, w - 1, h - 1), vgrad(shade(base, 0.5f), shade(base, 0.25f), 0, h));
}

void icon_mega_blast(Canvas& c) {
  icon_frame(c, rgb(0x6a3ad0));
  const float cx = 16, cy = 16;
  // Twelve rays, 30 degrees apart, alternately thick and thin. They start at the centre and reach
  // 13 pixels out; the disc of radius 8 drawn afterwards hides their inner part.
  for (int k = 0; k < 12; ++k) {
    const float a = 2 * kPi * k / 12;
    c.fill(capsule(cx, cy, cx + 13 * std::cos(a), cy + 13 * std::sin(a), k % 2 ? 0.8f : 1.3f), rgb(0xc8a0ff));
  }
  c.fill(circle(cx, cy, 8), lit(rgb(0x9a6aff), cx - 3, cy - 3, 10));
  c.fill(circle(cx, cy, 4), rgb(0xffffff));
}

void icon_charge(Canvas& c) {
  icon_frame(c, rgb(0xd08a2c));
  // The streaks end at x = 14, where the dart's back corners begin, so they appear to trail from
  // it.
  for (int k = 0; k < 3; ++k) c.fill(rect(4, 10.0f + k * 5, 14, 11.5f + k * 5), rgb(0xffd27a));  // speed streaks
  c.fill(polygon({{14, 6}, {29, 16}, {14, 26}, {18, 16}}), lit(rgb(0xff9a3c), 16, 8, 16));
}

void icon_standard_blast(Canvas& c) {
  icon_frame(c, rgb(0x2a7ad0));
  Canvas bolt(20, 12);
  draw_blast(bolt, rgb(0xffffff), rgb(0x3ab0ff));
  // point it up the screen, as the player fires
  Canvas up(12, 20);
  // A quarter turn: column x of the bolt becomes row 19 - x, so its right end, x = 19, lands on
  // the top row.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x) up.set(y, 19 - x, bolt.get(x, y));
  // Centres the 12 x 20 picture on the 32 x 32 icon: (32 - 12) / 2 = 10 and (32 - 20) / 2 = 6.
  c.blit(up, 10, 6);
}

void icon_standard_bullet(Canvas& c) {
  icon_frame(c, rgb(0x5a6a80));
  for (int k = 0; k < 3; ++k) {
    // Bullets stand at x = 9, 16 and 23, with the middle one 5 pixels higher to make an arrowhead
    // formation.
    const float x = 9 + k * 7, y = k == 1 ? 5 : 10;
    c.fill(rect(x - 1.5f, y + 3, x + 1.5f, y + 16), lit(rgb(0xd0d8e8), x - 1, y, 14));
    c.fill(polygon({{x - 1.5f, y + 3}, {x, y}, {x + 1.5f, y + 3}}), rgb(0x6af0ff));
  }
}

void ability_slot(Canvas& c, Color accent) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  // Subtracting the inner rectangle leaves a ring, so the middle of the slot is not painted and
  // whatever lies behind can show.
  c.fill(subtract(rect(0.5f, 0.5f, w - 0.5f, h - 0.5f), rect(4, 4, w - 4, h - 4)), vgrad(shade(accent, 1.2f), shade(accent, 0.6f), 0, h));
  c.fill(subtract(rect(2, 2, w - 2, h - 2), rect(3, 3, w - 3, h - 3)), with_alpha(rgb(0xffffff), 160));
  // The four corner studs are 4 pixels square; w - 5.5 leaves the same 1.5 pixel margin on the
  // right as on the left.
  for (float x : {1.5f, w - 5.5f})
    for (float y : {1.5f, h - 5.5f}) c.fill(rect(x, y, x + 4, y + 4), rgb(0xe8eef8));
}

Canvas border_gradient(Color edge) {
  Canvas c(256, 144);
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      // The half pixel measures from pixel centres, so opposite edges get equal values. The ramp
      // is 40 pixels wide at the sides and 24 at top and bottom.
      const float dx = std::min(x + 0.5f, c.width() - x - 0.5f) / 40.0f;
      const float dy = std::min(y + 0.5f, c.height() - y - 0.5f) / 24.0f;
      // The edge that is nearer in terms of its own ramp wins. Beyond both ramps d is 1 and the
      // pixel is fully transparent.
      const float d = std::clamp(std::min(dx, dy), 0.0f, 1.0f);
      // Squaring makes the glow drop quickly away from the edge: halfway in, at d = 0.5, the alpha
      // is 57 out of 230.
      const float a = (1.0f - d) * (1.0f - d);
      c.set(x, y, with_alpha(edge, static_cast<std::uint8_t>(a * 230)));
    }
  return c;
}

// `which` indexes the same order as the `stats` names in `generate_ui_art`; a value outside 0 to 4
// gives the heart. Coordinates are written for a 16 x 16 canvas, and the shared outline at the end
// separates each icon from its background.
void stat_icon(Canvas& c, int which) {
  const Color fg = rgb(0xffffff);
  switch (which) {
    case 0:  // damage: a burst
      for (int k = 0; k < 8; ++k) {
        const float a = 2 * kPi * k / 8;
        c.fill(capsule(8, 8, 8 + 6.5f * std::cos(a), 8 + 6.5f * std::sin(a), k % 2 ? 0.6f : 1.1f), rgb(0xff7a3c));
      }
      c.fill(circle(8, 8, 2.5f), rgb(0xfff0a0));
      break;
    case 1:  // speed: chevrons
      for (int k = 0; k < 2; ++k) {
        const float x = 3 + k * 5.5f;
        c.fill(polygon({{x, 2}, {x + 5, 8}, {x, 14}, {x + 2, 8}}), rgb(0x6ae0ff));
      }
      break;
    case 2:  // range: a crosshair
      c.fill(subtract(circle(8, 8, 6.5f), circle(8, 8, 5)), fg);
      c.fill(rect(7.5f, 0.5f, 8.5f, 5), fg);
      c.fill(rect(7.5f, 11, 8.5f, 15.5f), fg);
      c.fill(rect(0.5f, 7.5f, 5, 8.5f), fg);
      c.fill(rect(11, 7.5f, 15.5f, 8.5f), fg);
      c.fill(circle(8, 8, 1.2f), rgb(0xff4a4a));
      break;
    case 3:  // size: arrows apart
      c.fill(rect(3, 3, 13, 13), rgb(0x5a6a80));
      c.fill(polygon({{1, 1}, {6, 1}, {1, 6}}), fg);
      c.fill(polygon({{15, 15}, {10, 15}, {15, 10}}), fg);
      c.fill(polygon({{15, 1}, {15, 6}, {10, 1}}), fg);
      c.fill(polygon({{1, 15}, {1, 10}, {6, 15}}), fg);
      break;
    case 4:  // fire rate: a stream of shots
      for (int k = 0; k < 3; ++k) {
        const float x = 3.5f + k * 4.5f;
        c.fill(rect(x - 1.2f, 5, x + 1.2f, 13), rgb(0xffd23c));
        c.fill(polygon({{x - 1.2f, 5}, {x, 2.5f}, {x + 1.2f, 5}}), rgb(0xfff0a0));
      }
      break;
    default:  // health: a heart
      // Two circles and a triangle are merged into one shape so that a single light falls across
      // the whole heart.
      c.fill(unite(unite(circle(5.5f, 6, 3.5f), circle(10.5f, 6, 3.5f)), polygon({{2.2f, 7.5f}, {13.8f, 7.5f}, {8, 14.5f}})),
             lit(rgb(0xff3a5a), 5, 4, 10));
      break;
  }
  c.outline(rgb(0x101018));
}

// -------------------------------------------------------- fixed pictures --

Canvas end_screen(bool victory) {
  Canvas c = victory ? space(640, 360, rgb(0x060818), rgb(0x3a2a8a), rgb(0xd0a03a), 11, 0.75f)
                     : space(640, 360, rgb(0x0c0408), rgb(0x6a0a1a), rgb(0x2a0a3a), 23, 0.8f);
  if (victory) {
    // rays of light behind the title
    for (int k = 0; k < 14; ++k) {
      // The angles run from 0.1 to about 3.02 radians, inside the half turn that points down the
      // screen, so the fan opens below (320, 40). The length of 700 exceeds the 453 pixels or so
      // to the far corners, which keeps the ray ends out of the picture.
      const float a = kPi * k / 14.0f + 0.1f;
      c.fill(polygon({{320, 40}, {320 + 700 * std::cos(a - 0.04f), 40 + 700 * std::sin(a - 0.04f)},
                      {320 + 700 * std::cos(a + 0.04f), 40 + 700 * std::sin(a + 0.04f)}}),
             with_alpha(rgb(0xffe08a), 22));
    }
    centred_text(c, 22, "VICTORY", 8, rgb(0xffd84a), rgb(0x5a3a00));
  } else {
    // a broken planet on the horizon
    c.fill(circle(320, 560, 300), lit(rgb(0x5a2a2a), 260, 300, 340));
    // The two cracks meet at (320, 270). Their outer ends are about 295 and 292 pixels from the
    // planet's centre, just inside its radius.
    c.fill(capsule(180, 300, 320, 270, 3), rgb(0xff6a2a));
    c.fill(capsule(320, 270, 470, 310, 3), rgb(0xff6a2a));
    centred_text(c, 22, "GAME OVER", 8, rgb(0xff4a4a), rgb(0x3a0000));
  }
  return c;
}

Canvas restart_prompt(bool arcade) {
  Canvas c(400, 100);
  c.fill(rect(4, 14, 396, 86), with_alpha(rgb(0x000000), 170));
  c.fill(subtract(rect(4, 14, 396, 86), rect(7, 17, 393, 83)), rgb(0xffd23c));
  const int scale = 3, y = 40;
  const std::string before = "PRESS", after = "TO RESTART";
  const int gap = 14, key_w = 44;
  // The words and the key are measured together to centre the whole line, then x walks along it.
  // Both variants reserve the same key_w, so the words stand in the same place in either picture.
  const int total = Canvas::text_width(before, scale) + gap + key_w + gap + Canvas::text_width(after, scale);
  int x = (400 - total) / 2;
  c.text(x, y, before, scale, rgb(0xffffff));
  x += Canvas::text_width(before, scale) + gap;
  if (arcade) {
    // a lit arcade button
    c.fill(circle(x + key_w / 2.0f, 50, 20), with_alpha(rgb(0xff4a4a), 90));
    c.fill(circle(x + key_w / 2.0f, 50, 15), lit(rgb(0xff3a3a), x + key_w / 2.0f - 5, 44, 20));
    c.fill(circle(x + key_w / 2.0f - 5, 45, 4), with_alpha(rgb(0xffffff), 200));
  } else {
    c.fill(rect(x + 0.5f, 28, x + key_w - 0.5f, 74), rgb(0x50505a));
    // The face stops at 70 and the dark rectangle at 74, leaving a 4 pixel lip along the bottom of
    // the key.
    c.fill(rect(x + 0.5f, 27, x + key_w - 0.5f, 70), vgrad(rgb(0xf0f0f4), rgb(0xb8b8c4), 27, 70));
    c.text(x + 15, 38, "R", 3, rgb(0x202028));
  }
  x += key_w + gap;
  c.text(x, y, after, scale, rgb(0xffffff));
  return c;
}

Canvas window_icon() {
  Canvas c(64, 64);
  c.fill(circle(32, 32, 31), vgrad(rgb(0x1a2a6a), rgb(0x060818), 0, 64));
  Rng rng(seed_of("window_icon"));
  for (int k = 0; k < 30; ++k) {
    const int x = rng.below(64), y = rng.below(64);
    // 900 is 30 squared: stars are kept inside the disc of radius 31, and those falling in the
    // corners are skipped, so fewer than 30 may appear.
    if ((x - 32) * (x - 32) + (y - 32) * (y - 32) < 900) c.set(x, y, rgb(0xd0e0ff));
  }
  const float cx = 32;
  // The hull's points mirror each other about cx. It is drawn after the stars to cover those
  // behind it.
  c.fill(polygon({{cx, 8}, {cx + 8, 30}, {cx + 22, 44}, {cx + 22, 50}, {cx + 6, 46}, {cx + 4, 54}, {cx - 4, 54},
                  {cx - 6, 46}, {cx - 22, 50}, {cx - 22, 44}, {cx - 8, 30}}),
         lit(rgb(0xe8eef8), cx - 8, 14, 50));
  c.fill(ellipse(cx, 28, 4, 7), rgb(0x6af0ff));
  // The flame's base matches the hull's tail at y = 54, and its tip at 62 is still inside the
  // disc.
  c.fill(polygon({{cx - 4, 54}, {cx + 4, 54}, {cx, 62}}), rgb(0xff9a3c));
  c.outline(rgb(0x0c1030));
  return c;
}

}  // namespace

// Each entry pairs a manifest key with the path of the file written for it. In the two-cell
// sheets, cell 0 is the idle picture and cell 1 the selected or pressed one; swapping them would
// invert the state shown.
void generate_ui_art(Pack& pack, const Bytes& font) {
  const ManifestId m = ManifestId::Ui;
  pack.file(m, "font.lunchds", "fonts/Lunchds.ttf", font);
  pack.sheet(m, "zephyrion_logo", "texture/ui/zephyrion_logo.png", SheetGrid{320, 180, 4, 2}, logo);
  pack.sheet(m, "zephyrion_menu_button", "texture/ui/zephyrion_menu_button.png", SheetGrid{160, 34, 1, 2},
             [](Canvas& c, int i, int) { panel(c, i == 1, rgb(0xdde6f2)); });
  pack.sheet(m, "large_menu_button", "texture/ui/large_menu_button.png", SheetGrid{160, 77, 1, 2},
             [](Canvas& c, int i, int) { panel(c, i == 1, rgb(0xdde6f2)); });
  pack.sheet(m, "gamepad_button_a", "texture/ui/gamepad_button_a.png", SheetGrid{16, 16, 2, 1},
             [](Canvas& c, int i, int) { gamepad_a(c, i == 1); });
  pack.sheet(m, "keyboard_key_return", "texture/ui/keyboard_key_return.png", SheetGrid{32, 16, 2, 1},
             [](Canvas& c, int i, int) { return_key(c, i == 1); });
  pack.sheet(m, "arrow_right", "texture/ui/arrow_right.png", SheetGrid{24, 32, 2, 1},
             [](Canvas& c, int i, int) { arrow_right(c, i == 1); });
  pack.sheet(m, "arrow_left", "texture/ui/arrow_left.png", SheetGrid{24, 32, 2, 1}, [](Canvas& c, int i, int) {
    // Drawn on a scratch canvas and then flipped, so the left arrow matches the right one in
    // shape, shading and pressed colour.
    Canvas r(c.width(), c.height());
    arrow_right(r, i == 1);
    c.blit(r.mirrored_x(), 0, 0);
  });
  // The key and the file name are passed separately because the key has a dot where the file name
  // has an underscore. The drawing functions assume this 32 x 32 size.
  const auto icon = [&](const char* key, const char* file, void (*draw)(Canvas&)) {
    Canvas c(32, 32);
    draw(c);
    pack.image(m, key, std::string("texture/ui/") + file + ".png", c);
  };
  icon("ability_icon.mega_blast", "ability_icon_mega_blast", icon_mega_blast);
  icon("ability_icon.charge", "ability_icon_charge", icon_charge);
  icon("ability_icon.standard_blast", "ability_icon_standard_blast", icon_standard_blast);
  icon("ability_icon.standard_bullet", "ability_icon_standard_bullet", icon_standard_bullet);
  {
    Canvas left(40, 40), right(40, 40);
    ability_slot(left, rgb(0xc04a4a));
    ability_slot(right, rgb(0x3a6ad0));
    pack.image(m, "ability_slot.left", "texture/ui/ability_slot_left.png", left);
    pack.image(m, "ability_slot.right", "texture/ui/ability_slot_right.png", right);
  }
  // Unlike the other images here, the two gradients ask for linear sampling, which suits a smooth
  // ramp without pixel edges.
  pack.image(m, "warning_gradient", "texture/ui/warning_gradient.png", border_gradient(rgb(0xff3a1a)), Sampler::Linear);
  pack.image(m, "defense_gradient", "texture/ui/defense_gradient.png", border_gradient(rgb(0x2ad0ff)), Sampler::Linear);
  // The order must match the cases of `stat_icon`. A new icon needs a name here, a higher loop
  // bound and a case there, otherwise it comes out as the heart.
  const char* stats[] = {"damage", "speed", "range", "size", "fire_rate", "health"};
  for (int k = 0; k < 6; ++k) {
    Canvas c(16, 16);
    stat_icon(c, k);
    pack.image(m, std::string("stat_icon.") + stats[k], std::string("texture/ui/stat_icon_") + stats[k] + ".png", c);
  }
}

// These calls name a path and no manifest key, so a changed path has to be changed wherever the
// picture is loaded as well.
void generate_pictures(Pack& pack) {
  pack.fixed_png("texture/victory_background.png", end_screen(true));
  pack.fixed_png("texture/game_over_background.png", end_screen(false));
  pack.fixed_png("texture/restart_game_prompt_keyboard.png", restart_prompt(false));
  pack.fixed_png("texture/restart_game_prompt_arcade.png", restart_prompt(true));
  pack.fixed_png("texture/window_icon.png", window_icon());
  // A strength of 1 lets the densest clouds hide the deep colour completely, unlike on the end
  // screens. The seeds differ from picture to picture, so no two share a cloud pattern.
  pack.fixed_png("texture/backgrounds/nebula_violet.png",
                 space(512, 512, rgb(0x04040c), rgb(0x5a2a9a), rgb(0x2a8ad0), 3, 1.0f));
  pack.fixed_png("texture/backgrounds/nebula_ember.png",
                 space(512, 512, rgb(0x080404), rgb(0xa03a2a), rgb(0xd0a03a), 7, 1.0f));
}

}  // namespace assetgen
