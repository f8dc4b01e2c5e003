// Projectiles, pickups (consumables and the item placeholder) and the sprite
// effects.
#include <cmath>
#include <string>

#include "tools/assetgen/art.hpp"

namespace assetgen {

using namespace art;

namespace {

// ------------------------------------------------------------ projectiles --

}  // namespace

// An energy bolt pointing right: a bright head and a tapering tail.
void art::draw_blast(Canvas& c, Color core, Color edge) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  // The head's centre sits half a frame height from the right edge, so its disc of radius 0.45h
  // stays inside the frame. On a 10 x 6 frame hx is 7 and the disc ends at 9.7.
  const float cy = h / 2.0f, hx = w - h / 2.0f;
  // The translucent tail goes down first: its blunt end at hx - 1 is hidden by the opaque head
  // disc drawn next.
  c.fill(polygon({{0.5f, cy}, {hx - 1, cy - h * 0.32f}, {hx - 1, cy + h * 0.32f}}), with_alpha(edge, 150));
  c.fill(circle(hx, cy, h * 0.45f), edge);
  // Starts 30% into the frame, so the tail's tip stays pure edge colour. The core disc drawn last
  // covers the wide end of this wedge.
  c.fill(polygon({{w * 0.3f, cy}, {hx, cy - h * 0.18f}, {hx, cy + h * 0.18f}}), mix(edge, core, 0.6f));
  c.fill(circle(hx, cy, h * 0.25f), core);
}

namespace {

// A solid slug pointing right.
void bullet(Canvas& c, Color body, Color tip) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  // The length follows the frame width but the thickness is fixed at 2 px around the middle. On a
  // 7 x 4 frame the body runs from 0.5 to 4 and the tip from 4 to 6.5.
  const float cy = h / 2.0f;
  c.fill(rect(0.5f, cy - 1.0f, w - 3.0f, cy + 1.0f), lit(body, 1, cy - 1, w));
  c.fill(polygon({{w - 3.0f, cy - 1.0f}, {w - 0.5f, cy}, {w - 3.0f, cy + 1.0f}}), tip);
  // Painted over the body's first pixel, so it has to come after the body.
  c.fill(rect(0.5f, cy - 1.0f, 1.5f, cy + 1.0f), shade(body, 0.6f));
}

// -------------------------------------------------------------- pickups --

void health_wrench(Canvas& c) {
  const Color steel = rgb(0xc0c8d4);
  c.fill(capsule(3, 9, 9, 3, 1.2f), lit(steel, 3, 3, 10));
  c.fill(circle(9.5f, 2.5f, 2.3f), lit(steel, 8, 1, 4));
  c.fill(rect(9.5f, 0, 12, 2.5f), Color{});  // the jaw opening
  c.fill(circle(2.8f, 9.2f, 2.0f), lit(steel, 2, 8, 4));
  // Both bars are centred on (8.5, 7.5); move them together or the cross comes apart.
  c.fill(rect(6, 6.8f, 11, 8.2f), rgb(0xff3a4a));  // a red cross: it heals
  c.fill(rect(7.8f, 5, 9.2f, 10), rgb(0xff3a4a));
  finish(c);
}

// Does not call finish, so that a caller can stack several coins and finish the canvas once at the
// end.
void coin(Canvas& c, float x, float y, float r) {
  c.fill(circle(x, y, r), lit(rgb(0xf0b82c), x - r * 0.5f, y - r * 0.5f, r * 2));
  c.fill(circle(x, y, r * 0.55f), rgb(0xc88a1c));
  // The slot's height scales with r but its width stays 1 px, which keeps it visible on small
  // coins.
  c.fill(rect(x - 0.5f, y - r * 0.45f, x + 0.5f, y + r * 0.45f), rgb(0xfff0a0));
}

void armor(Canvas& c) {
  // Only the horizontal position follows the canvas. The heights are fixed and reach down to 10.5,
  // so the frame must be taller than that.
  const float cx = c.width() / 2.0f;
  c.fill(polygon({{cx - 5, 1.5f}, {cx + 5, 1.5f}, {cx + 5, 6}, {cx, 10.5f}, {cx - 5, 6}}), lit(rgb(0x4a8ae8), cx - 3, 2, 10));
  c.fill(polygon({{cx - 3, 3}, {cx + 3, 3}, {cx + 3, 6}, {cx, 8.5f}, {cx - 3, 6}}), rgb(0x9ac8ff));
  c.fill(rect(cx - 0.5f, 3, cx + 0.5f, 8), rgb(0x2a4aa0));
  finish(c);
}

void gain_projectiles(Canvas& c) {
  const Color bolt = rgb(0xff9a3c);
  // Bolts 2 px wide at x = 2.5, 5 and 7.5, leaving half a pixel between neighbours. The plus is
  // drawn afterwards because it overlaps the third bolt.
  for (int k = 0; k < 3; ++k) {
    const float x = 2.5f + k * 2.5f;
    c.fill(polygon({{x - 1, 8.5f}, {x + 1, 8.5f}, {x + 1, 4}, {x, 2}, {x - 1, 4}}), lit(bolt, x - 1, 2, 7));
  }
  c.fill(rect(7.5f, 6, 10, 7), rgb(0xffffff));  // a plus: more shots
  c.fill(rect(8.25f, 5, 9.25f, 8), rgb(0xffffff));
  finish(c);
}

void item_placeholder(Canvas& c) {
  const float cx = c.width() / 2.0f, cy = c.height() / 2.0f;
  c.fill(polygon({{cx, cy - 6}, {cx + 5.5f, cy - 2}, {cx + 5.5f, cy + 3}, {cx, cy + 6}, {cx - 5.5f, cy + 3},
                  {cx - 5.5f, cy - 2}}),
         lit(rgb(0xa06ae8), cx - 3, cy - 5, 12));
  // The lid reuses the hexagon's top and upper side corners and adds (cx, cy + 1) as its front
  // corner, which makes the flat hexagon read as a box. Change those shared corners in both
  // polygons.
  c.fill(polygon({{cx, cy - 6}, {cx + 5.5f, cy - 2}, {cx, cy + 1}, {cx - 5.5f, cy - 2}}), rgb(0xd0b0ff));
  c.fill(rect(cx - 3, cy + 2, cx + 3, cy + 3), rgb(0x5a2a9a));  // a plating seam
  finish(c);
}

// ---------------------------------------------------------------- effects --

struct Burst {
  // ring_explosion, fizzle and spark_burst fade towards edge as t reaches 1; puff ends in grey and
  // mid instead and does not read edge.
  Color core, mid, edge;
};

constexpr Burst kAllyBurst{rgb(0xffffff), rgb(0x8ee8ff), rgb(0x2a6ad0)};
constexpr Burst kEnemyBurst{rgb(0xfff0c0), rgb(0xff9a3c), rgb(0xc02a2a)};

// An expanding ring with sparks flying out; t runs from 0 to 1 over the sheet.
void ring_explosion(Canvas& c, float t, const Burst& b, const char* seed) {
  // R comes from the width alone, so the frame is expected to be square. The half pixel keeps the
  // fully grown ring inside it.
  const float cx = c.width() / 2.0f, cy = c.height() / 2.0f, R = c.width() / 2.0f - 0.5f;
  const float r = R * (0.25f + 0.75f * t);
  // The flash shrinks from 0.45R to 0.15R and stops at t = 0.5, exactly where the t * 2 blend
  // reaches 1. On a six-frame sheet it shows at t = 0, 0.2 and 0.4.
  if (t < 0.5f) c.fill(circle(cx, cy, R * (0.45f - 0.6f * t)), mix(b.core, b.mid, t * 2.0f));
  c.fill(subtract(circle(cx, cy, r), circle(cx, cy, r - 1.5f - 1.5f * (1.0f - t))), mix(b.mid, b.edge, t));
  // Reseeded for each frame with the same name, so every spark keeps its angle and speed and flies
  // straight instead of jumping about between frames.
  Rng rng(seed_of(seed));
  for (int k = 0; k < 8; ++k) {
    const float a = 2.0f * kPi * k / 8.0f + rng.range(-0.3f, 0.3f);
    const float d = R * (0.3f + 0.9f * t) * rng.range(0.7f, 1.0f);
    // Sparks beyond R are dropped. Both random values are drawn before this test, so a dropped
    // spark does not shift the values of those after it. At t = 1 the distance is 1.2R times the
    // random factor, so only factors below about 0.83 still show.
    if (d < R) c.fill(circle(cx + d * std::cos(a), cy + d * std::sin(a), 0.8f), mix(b.core, b.edge, t));
  }
}

// A shrinking fizzle of dots.
void fizzle(Canvas& c, float t, const Burst& b) {
  const float cx = c.width() / 2.0f, cy = c.height() / 2.0f, R = c.width() / 2.0f - 1.0f;
  const float r = R * (1.0f - 0.75f * t);
  // The 0.8 floor keeps a visible dot at the end: on a 12 px frame r falls to 1.25 and half of
  // that would be only 0.625.
  c.fill(circle(cx, cy, std::max(0.8f, r * 0.5f)), mix(b.mid, b.edge, t));
  for (int k = 0; k < 6; ++k) {
    // The t * 2 term turns the ring by 2 radians over the sheet while it closes in.
    const float a = 2.0f * kPi * k / 6.0f + t * 2.0f;
    c.fill(circle(cx + r * std::cos(a), cy + r * std::sin(a), 0.7f), mix(b.core, b.edge, t));
  }
}

// A small cloud that puffs out.
void puff(Canvas& c, float t, const Burst& b) {
  const float cx = c.width() / 2.0f, cy = c.height() / 2.0f;
  // Sized in pixels, not from the canvas. At t = 1 r is 3.4 and the left lobe reaches 1.1r = 3.74
  // from the centre, which just fits an 8 px frame.
  const float r = 1.2f + 2.2f * t;
  c.fill(circle(cx - r * 0.4f, cy, r * 0.7f), mix(b.mid, rgb(0x808890), t));
  c.fill(circle(cx + r * 0.4f, cy - r * 0.3f, r * 0.6f), mix(b.mid, rgb(0x808890), t));
  c.fill(circle(cx, cy + r * 0.3f, r * 0.5f), mix(b.core, b.mid, t));
}

// A star of short rays that grow and thin out.
void spark_burst(Canvas& c, float t, const Burst& b) {
  const float cx = c.width() / 2.0f, cy = c.height() / 2.0f, R = c.width() / 2.0f - 0.5f;
  for (int k = 0; k < 8; ++k) {
    const float a = 2.0f * kPi * k / 8.0f + (k % 2 ? 0.2f : 0.0f);
    // The inner end leaves the centre as t grows, so the rays detach and fly outwards. Odd rays
    // are a quarter shorter; at t = 1 they run from 0.6R to 0.75R and even ones from 0.6R to R, so
    // the outer end stays ahead of the inner one.
    const float r0 = R * 0.6f * t, r1 = R * (0.35f + 0.65f * t) * (k % 2 ? 0.75f : 1.0f);
    c.fill(capsule(cx + r0 * std::cos(a), cy + r0 * std::sin(a), cx + r1 * std::cos(a), cy + r1 * std::sin(a),
                   0.6f),
           mix(b.mid, b.edge, t));
  }
  if (t < 0.6f) c.fill(circle(cx, cy, 2.0f * (1.0f - t)), b.core);
}

// The big one: a fireball that swells, breaks up and leaves smoke.
void mob_explosion(Canvas& c, float t) {
  const float cx = c.width() / 2.0f, cy = c.height() / 2.0f, R = c.width() / 2.0f - 1.0f;
  // One generator with a fixed seed serves the fireballs and then the debris. Each fireball takes
  // three values, so changing their number or the order of the draws also rearranges the debris.
  Rng rng(seed_of("mob_explosion"));
  const Color smoke = rgb(0x4a4048), fire = rgb(0xff7a2c), hot = rgb(0xfff2b0), red = rgb(0xc0302a);
  for (int k = 0; k < 9; ++k) {
    const float a = rng.range(0.0f, 2.0f * kPi);
    const float d = R * rng.range(0.1f, 0.55f) * (0.4f + 0.8f * t);
    // The two factors make the balls swell and then shrink slightly: from 0.5 at t = 0 to about
    // 0.82 near t = 0.77, and 0.78 at the end.
    const float r = R * rng.range(0.22f, 0.38f) * (0.5f + 0.7f * t) * (1.0f - 0.35f * t * t);
    const float x = cx + d * std::cos(a), y = cy + d * std::sin(a);
    // The two blends meet in red at t = 0.5, so the colour does not jump there.
    const Color outer = t < 0.5f ? mix(fire, red, t * 2.0f) : mix(red, smoke, (t - 0.5f) * 2.0f);
    c.fill(circle(x, y, r), outer);
    // The cutoff keeps the blend within 0 to 1 and the radius positive; 0.6 - 0.7t would reach
    // zero near t = 0.86.
    if (t < 0.75f) c.fill(circle(x - r * 0.2f, y - r * 0.2f, r * (0.6f - 0.7f * t)), mix(hot, fire, t / 0.75f));
  }
  if (t < 0.3f) c.fill(circle(cx, cy, R * (0.5f - t)), hot);
  for (int k = 0; k < 12; ++k) {  // debris
    const float a = rng.range(0.0f, 2.0f * kPi);
    const float d = R * (0.2f + 0.85f * t) * rng.range(0.8f, 1.0f);
    // As in ring_explosion, the random draws precede the test, so debris that has left the frame
    // does not disturb the rest.
    if (d < R) c.fill(circle(cx + d * std::cos(a), cy + d * std::sin(a), 0.7f), mix(hot, smoke, t));
  }
}

// Sparkles twinkling in a ring that opens up.
void sparkle(Canvas& c, float t) {
  const float cx = c.width() / 2.0f, cy = c.height() / 2.0f, R = c.width() / 2.0f - 1.5f;
  const Color gold = rgb(0xffe890), white = rgb(0xffffff);
  for (int k = 0; k < 4; ++k) {
    const float a = kPi / 4.0f + k * kPi / 2.0f + t;
    const float d = R * (0.2f + 0.8f * t);
    // The arms shrink from 2.4 px to 0.6 px, so each cross ends as little more than a dot.
    const float x = cx + d * std::cos(a), y = cy + d * std::sin(a), s = 1.8f * (1.0f - t) + 0.6f;
    c.fill(rect(x - 0.5f, y - s, x + 0.5f, y + s), mix(white, gold, t));
    c.fill(rect(x - s, y - 0.5f, x + s, y + 0.5f), mix(white, gold, t));
  }
  if (t < 0.5f) c.fill(circle(cx, cy, 2.0f * (1.0f - 2.0f * t) + 0.5f), white);
}

// A horizontal band of blue light that breathes; stretched along the arena's
// barriers by the game.
void barrier_glow(Canvas& c, float t) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float cy = h / 2.0f;
  const float strength = 0.45f + 0.55f * t;
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) {
      // Measured at pixel centres, from 0 on the middle line to 1 at the edge. In an 8 px frame
      // the outer rows get 0.875 and the two middle rows 0.125.
      const float dy = std::fabs(y + 0.5f - cy) / (h / 2.0f);
      // Alpha climbs over the first and last six pixels: the outermost column gets 0.5 / 6, and
      // the seventh is already at full strength.
      const float ex = std::min(x + 0.5f, w - x - 0.5f) / 6.0f;  // soft ends
      const float a = std::max(0.0f, 1.0f - dy) * std::min(1.0f, ex) * strength;
      const Color col = mix(rgb(0x2a4aff), rgb(0xbfe0ff), std::max(0.0f, 1.0f - dy * 2.0f));
      // Writes each pixel with its own alpha. The value is capped before the cast because a float
      // above 255 does not fit the byte.
      c.set(x, y, with_alpha(col, static_cast<std::uint8_t>(std::min(255.0f, a * 255.0f))));
    }
  }
}

// Divides by n - 1 so that the last frame reaches exactly 1: four frames give 0, 1/3, 2/3 and 1. A
// single frame gets 0 instead of a division by zero.
float progress(int i, int n) { return n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f; }

}  // namespace

void generate_projectile_art(Pack& pack) {
  const ManifestId m = ManifestId::Projectile;
  pack.sheet(m, "ally_blast", "texture/projectiles/ally_blast.png", SheetGrid{10, 6, 1, 1},
             [](Canvas& c, int, int) { draw_blast(c, rgb(0xffffff), rgb(0x3ab0ff)); });
  pack.sheet(m, "enemy_blast", "texture/projectiles/enemy_blast.png", SheetGrid{10, 6, 1, 1},
             [](Canvas& c, int, int) { draw_blast(c, rgb(0xfff0c0), rgb(0xff3a2a)); });
  pack.sheet(m, "neutral_blast", "texture/projectiles/neutral_blast.png", SheetGrid{10, 6, 1, 1},
             [](Canvas& c, int, int) { draw_blast(c, rgb(0xffffe0), rgb(0xb8e02a)); });
  pack.sheet(m, "ally_bullet", "texture/projectiles/ally_bullet.png", SheetGrid{7, 4, 1, 1},
             [](Canvas& c, int, int) { bullet(c, rgb(0xa8c0e0), rgb(0x6af0ff)); });
  pack.sheet(m, "enemy_bullet", "texture/projectiles/enemy_bullet.png", SheetGrid{7, 4, 1, 1},
             [](Canvas& c, int, int) { bullet(c, rgb(0xd09070), rgb(0xff4a2a)); });
}

void generate_pickup_art(Pack& pack) {
  const ManifestId m = ManifestId::Consumable;
  pack.sheet(m, "health_wrench", "texture/consumables/health_wrench.png", SheetGrid{13, 13, 1, 1},
             [](Canvas& c, int, int) { health_wrench(c); });
  // The upper coin is drawn last so that it lies over the two lower ones, and finish runs once for
  // the whole pile.
  pack.sheet(m, "money3", "texture/consumables/money3.png", SheetGrid{12, 12, 1, 1}, [](Canvas& c, int, int) {
    coin(c, 4, 7.5f, 2.6f);
    coin(c, 8, 7.5f, 2.6f);
    coin(c, 6, 4, 2.6f);
    finish(c);
  });
  pack.sheet(m, "money1", "texture/consumables/money1.png", SheetGrid{8, 8, 1, 1}, [](Canvas& c, int, int) {
    coin(c, 4, 4, 2.8f);
    finish(c);
  });
  pack.sheet(m, "armor", "texture/consumables/armor.png", SheetGrid{12, 12, 1, 1},
             [](Canvas& c, int, int) { armor(c); });
  pack.sheet(m, "gain_projectiles", "texture/consumables/gain_projectiles.png", SheetGrid{11, 11, 1, 1},
             [](Canvas& c, int, int) { gain_projectiles(c); });

  pack.sheet(ManifestId::Item, "item_placeholder", "texture/items/item_placeholder.png", SheetGrid{14, 14, 1, 1},
             [](Canvas& c, int, int) { item_placeholder(c); });
}

void generate_effect_art(Pack& pack) {
  const ManifestId m = ManifestId::Effect;
  // The stem serves as both manifest key and file name. The inner lambda refers to draw, a
  // parameter of this one, so it relies on pack.sheet running it before returning.
  const auto fx = [&](const char* stem, SheetGrid grid, auto draw) {
    pack.sheet(m, stem, std::string("texture/effects/") + stem + ".png", grid,
               [&](Canvas& c, int i, int n) { draw(c, progress(i, n)); });
  };
  // In the order of the effect collection's keys.
  fx("ally_blast_explosion", SheetGrid{16, 16, 6, 1},
     [](Canvas& c, float t) { ring_explosion(c, t, kAllyBurst, "ally_blast_explosion"); });
  // The seed differs from the ally version, so the two explosions scatter their sparks differently
  // as well as having other colours.
  fx("enemy_blast_explosion", SheetGrid{16, 16, 6, 1},
     [](Canvas& c, float t) { ring_explosion(c, t, kEnemyBurst, "enemy_blast_explosion"); });
  fx("ally_blast_despawn", SheetGrid{12, 12, 4, 1}, [](Canvas& c, float t) { fizzle(c, t, kAllyBurst); });
  fx("enemy_blast_despawn", SheetGrid{12, 12, 4, 1}, [](Canvas& c, float t) { fizzle(c, t, kEnemyBurst); });
  fx("ally_bullet_despawn", SheetGrid{8, 8, 4, 1}, [](Canvas& c, float t) { puff(c, t, kAllyBurst); });
  fx("enemy_bullet_despawn", SheetGrid{8, 8, 4, 1}, [](Canvas& c, float t) { puff(c, t, kEnemyBurst); });
  fx("ally_bullet_explosion", SheetGrid{12, 12, 5, 1}, [](Canvas& c, float t) { spark_burst(c, t, kAllyBurst); });
  fx("enemy_bullet_explosion", SheetGrid{12, 12, 5, 1}, [](Canvas& c, float t) { spark_burst(c, t, kEnemyBurst); });
  fx("mob_explosion", SheetGrid{32, 32, 4, 2}, [](Canvas& c, float t) { mob_explosion(c, t); });
  fx("consumable_despawn", SheetGrid{12, 12, 6, 1}, [](Canvas& c, float t) { sparkle(c, t); });
  // The frames are 100 px wide and are therefore stacked in one column of four.
  fx("barrier_glow", SheetGrid{100, 8, 1, 4}, [](Canvas& c, float t) { barrier_glow(c, t); });
}

}  // namespace assetgen
