// Player ships, the small and medium mobs, the hauler family, the crustlings
// and every thruster flame.
#include <cmath>
#include <vector>

#include "tools/assetgen/art.hpp"

namespace assetgen {

using namespace art;

namespace {

// A polygon symmetric about x = cx from the points of its right half, listed
// from top to bottom.
Shape sym(const std::vector<Vec2>& right, float cx) {
  // The right half is kept in order and its mirror image appended from bottom to top, so the
  // outline runs once around without crossing itself. With cx = 10, (12, 9) and (19, 17) are
  // followed by (1, 17) and (8, 9).
  std::vector<Vec2> pts = right;
  for (auto it = right.rbegin(); it != right.rend(); ++it) pts.push_back(Vec2{2.0f * cx - it->x, it->y});
  return polygon(std::move(pts));
}

// ---------------------------------------------------------------- players --

Canvas captain_ship() {
  // Returned as a canvas rather than drawn into a sheet, because generate_player_art pads it and
  // derives the outline picture from it.
  Canvas c(20, 24);
  const float cx = 10.0f;
  const Color hull = rgb(0x4a86e8), white = rgb(0xe8eef8), dark = rgb(0x1c3470);
  // wings first, fuselage over them
  c.fill(sym({{cx + 2, 9}, {cx + 9, 17}, {cx + 9, 20}, {cx + 2, 18}}, cx), lit(hull, 4, 8, 14));
  // The tips start at y = 14 while the wing's outer edge starts at 17, so they stand 3 px above
  // the wing.
  c.fill(rect(cx + 7, 14, cx + 9, 20), white);
  c.fill(rect(cx - 9, 14, cx - 7, 20), white);
  c.fill(sym({{cx + 0.5f, 1.5f}, {cx + 3, 8}, {cx + 3, 17}, {cx + 2, 21}}, cx), lit(white, 7, 4, 16));
  c.fill(rect(cx - 1, 9, cx + 1, 16), hull);
  c.fill(ellipse(cx, 7.5f, 1.6f, 2.6f), lit(rgb(0x7ff3ff), cx - 1, 6, 4));
  c.fill(rect(cx - 2, 20.5f, cx + 2, 22.5f), rgb(0xffb347));
  // The hot core is drawn over the upper half of the exhaust, next to the hull.
  c.fill(rect(cx - 1, 20.5f, cx + 1, 21.5f), rgb(0xfff0c0));
  finish(c, dark);
  return c;
}

Canvas juggernaut_ship() {
  Canvas c(26, 28);
  const float cx = 13.0f;
  const Color hull = rgb(0xd88a2c), steel = rgb(0x8f9aab), dark = rgb(0x3a2410);
  // The pods come before the hull, which widens to x = 4 and x = 22 at y = 18 and so overlaps each
  // of them by a pixel. Drawn later, they would cut into the hull's sides.
  c.fill(rect(2, 9, 5, 21), lit(steel, 2, 8, 14));           // left cannon pod
  c.fill(rect(21, 9, 24, 21), lit(steel, 20, 8, 14));        // right cannon pod
  c.fill(rect(3, 5, 4, 9), steel);                            // cannon barrels
  c.fill(rect(22, 5, 23, 9), steel);
  c.fill(sym({{cx + 2, 2}, {cx + 6, 6}, {cx + 8, 10}, {cx + 9, 18}, {cx + 8, 23}, {cx + 5, 25}}, cx),
         lit(hull, 6, 5, 22));
  c.fill(rect(cx - 6, 13, cx + 6, 15), shade(hull, 0.7f));   // armour seam
  c.fill(rect(cx - 6, 18, cx + 6, 19), shade(hull, 0.7f));
  c.fill(ellipse(cx, 9, 2.2f, 3), lit(rgb(0x9ff7d0), cx - 1, 7, 4));
  // The two exhausts start half a pixel above the hull's lower end at y = 25, so no gap shows
  // between them.
  c.fill(rect(cx - 5, 24.5f, cx - 2, 26.5f), rgb(0xffb347));
  c.fill(rect(cx + 2, 24.5f, cx + 5, 26.5f), rgb(0xffb347));
  finish(c, dark);
  return c;
}

// ---------------------------------------------------------------- thrusters --

// A flame whose base is at the bottom of the frame and whose tip points up,
// flickering with the frame. Drawn in warm whites: the game tints thrusters.
void flame(Canvas& c, int i, int n, int jets, float spread) {
  const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
  const float t = phase(i, n);
  for (int j = 0; j < jets; ++j) {
    // Meant for one or two jets: the first of a pair goes left and any other goes right, so a
    // third would land on the second.
    const float jx = jets == 1 ? w * 0.5f : w * 0.5f + (j == 0 ? -spread : spread);
    // The length swings between 0.55 and 0.95 of the frame height, so the tip never touches the
    // top. The 1.7 radian offset per jet keeps a pair from flickering in step.
    const float len = h * (0.55f + 0.4f * (0.5f + 0.5f * std::sin(2.0f * kPi * t + j * 1.7f)));
    // Jets of a pair are narrower so that both fit. A pair stays inside the frame while spread is
    // at most a third of the width: at width 8 each half is 1.33 px, and a spread of 2.5 leaves
    // about 0.17 px at the sides.
    const float half = w / (jets == 1 ? 3.2f : 6.0f);
    c.fill(polygon({{jx - half, h}, {jx + half, h}, {jx + half * 0.4f, h - len * 0.6f}, {jx, h - len},
                    {jx - half * 0.4f, h - len * 0.6f}}),
           vgrad(rgb(0xff9a3c, 120), rgb(0xffd27a), h - len, h));
    // The inner flame has half the width and 0.55 of the length, and is drawn second so that it
    // shows through as the hot core.
    c.fill(polygon({{jx - half * 0.5f, h}, {jx + half * 0.5f, h}, {jx, h - len * 0.55f}}),
           vgrad(rgb(0xfff6d8, 200), rgb(0xffffff), h - len * 0.55f, h));
  }
}

// ------------------------------------------------------------- small mobs --

void tutorial_drone(Canvas& c, int i, int n) {
  const float cx = 8, cy = 8;
  const Palette p = kNeutral;
  c.fill(rect(cx - 0.5f, 1, cx + 0.5f, 4), p.dark);  // antenna
  // Covers the lower end of the antenna, which runs down to y = 4 while the disc starts at 2.5.
  c.fill(circle(cx, cy, 5.5f), lit(p.hull, cx - 2, cy - 3, 8));
  // hazard ring of a training target
  for (int k = 0; k < 8; ++k) {
    const float a = k * kPi / 4.0f;
    // Only even steps draw, giving four dashes a quarter turn apart. Each spans 0.5 radians at
    // radius 4.2, inside the 5.5 px body.
    if (k % 2 == 0)
      c.fill(capsule(cx + 4.2f * std::cos(a), cy + 4.2f * std::sin(a), cx + 4.2f * std::cos(a + 0.5f),
                     cy + 4.2f * std::sin(a + 0.5f), 0.8f),
             p.accent);
  }
  c.fill(circle(cx, cy, 2.5f), rgb(0x20202a));
  // Starts at 0.35, so the light dims but does not go out.
  const float glow = 0.35f + 0.65f * phase(i, n);
  c.fill(circle(cx, cy + 0.5f, 1.6f), mix(rgb(0x403010), p.glow, glow));
  finish(c);
}

void shelly(Canvas& c, int i, int n) {
  const float cx = 9, cy = 9;
  const Palette p = kEnemy;
  const Color shell = rgb(0x8a4ad8);
  // Head and flippers go down before the shell, which hides their inner ends: the head starts at y
  // = 12 and the shell reaches to 15.
  c.fill(ellipse(cx, cy + 5.5f, 2.5f, 2.5f), lit(rgb(0x6fd08a), cx - 1, cy + 4, 4));  // head, facing down
  c.fill(capsule(cx - 5, cy - 4, cx - 6.5f, cy - 6, 1.1f), rgb(0x6fd08a));  // flippers
  c.fill(capsule(cx + 5, cy - 4, cx + 6.5f, cy - 6, 1.1f), rgb(0x6fd08a));
  c.fill(capsule(cx - 5, cy + 3, cx - 6.5f, cy + 5, 1.1f), rgb(0x6fd08a));
  c.fill(capsule(cx + 5, cy + 3, cx + 6.5f, cy + 5, 1.1f), rgb(0x6fd08a));
  c.fill(ellipse(cx, cy - 0.5f, 6.0f, 6.5f), lit(shell, cx - 3, cy - 4, 10));
  // plates that glow one after another
  const Vec2 plates[] = {{cx, cy - 1}, {cx - 3.5f, cy - 3}, {cx + 3.5f, cy - 3}, {cx - 3.5f, cy + 2},
                         {cx + 3.5f, cy + 2}};
  for (int k = 0; k < 5; ++k) {
    // The middle plate stays lit and the others take turns. With n = 4, frame 0 also lights plate
    // 4 because 4 % 4 is 0, and frames 1 to 3 light plates 1 to 3. With more than five frames, the
    // later ones would light the middle plate only.
    const bool hot = (k % n) == i || k == 0;
    c.fill(circle(plates[k].x, plates[k].y, k == 0 ? 2.0f : 1.3f), hot ? p.accent : shade(shell, 0.7f));
  }
  // The eyes sit just below the shell's edge and are drawn after it, on the part of the head that
  // sticks out.
  c.fill(rect(cx - 1.5f, cy + 6, cx - 0.5f, cy + 7), p.glow);  // eyes
  c.fill(rect(cx + 0.5f, cy + 6, cx + 1.5f, cy + 7), p.glow);
  finish(c);
}

void drone(Canvas& c, int i, int n) {
  const float cx = 8, cy = 8;
  const Palette p = kEnemy;
  c.fill(sym({{cx + 2, 2}, {cx + 6.5f, 6}, {cx + 6.5f, 9}, {cx + 3, 14}}, cx), lit(p.hull, cx - 3, 3, 12));
  c.fill(rect(cx - 6.5f, 7, cx + 6.5f, 8), p.dark);
  c.fill(ellipse(cx, cy + 2, 4.2f, 2.2f), rgb(0x1a0c14));
  // The quarter-turn offset starts the eye at the far left; it is at the far right when phase is
  // 0.5. The travel of 2.3 px plus the eye's radius of 1.3 stays inside the dark slot's half width
  // of 4.2.
  const float sweep = std::sin(2.0f * kPi * phase(i, n) - kPi / 2.0f);  // eye scans left and right
  c.fill(circle(cx + sweep * 2.3f, cy + 2, 1.3f), p.glow);
  c.fill(circle(cx + sweep * 2.3f, cy + 2, 0.6f), rgb(0xffffff));
  finish(c);
}

// The sheet needs more than one frame, as the cockpit blend divides by n - 1 to bring the last
// frame to full brightness.
void pawn(Canvas& c, int i, int n) {
  const float cx = 8, cy = 8;
  const Palette p = kEnemy;
  c.fill(sym({{cx + 2, 2}, {cx + 7, 3}, {cx + 6, 7}, {cx + 2, 14.5f}}, cx), lit(p.hull, cx - 3, 3, 12));
  c.fill(sym({{cx + 1, 3}, {cx + 2.5f, 6}, {cx + 1, 11}}, cx), p.dark);
  // the cockpit brightens step by step and the wing tips blink in turn
  c.fill(ellipse(cx, cy + 1.5f, 1.3f, 2.2f), mix(rgb(0x803040), rgb(0xffd0c0), phase(i, n) * n / (n - 1.0f)));
  // The left tip is lit on even frames and the right one on odd frames. An even frame count keeps
  // them alternating when the animation loops; with an odd one, the last and first frames would
  // look the same.
  const bool on = i % 2 == 0;
  c.fill(rect(cx - 6.5f, 3, cx - 5.5f, 4.5f), on ? p.glow : p.dark);
  c.fill(rect(cx + 5.5f, 3, cx + 6.5f, 4.5f), on ? p.dark : p.glow);
  finish(c);
}

void missile_launcher(Canvas& c, int i, int n) {
  const float cx = 10, cy = 12;
  const Palette p = kEnemy;
  // side pods with missiles pointing down
  for (float side : {-1.0f, 1.0f}) {
    // The pods are centred 6.5 px from the middle, at 3.5 and 16.5, and their inner edges slip
    // under the hull drawn later.
    const float px = cx + side * 6.5f;
    c.fill(rect(px - 2.5f, 3, px + 2.5f, 18), lit(shade(p.hull, 0.85f), px - 2, 3, 14));
    for (int k = 0; k < 2; ++k) {
      const float mx = px + (k == 0 ? -1.2f : 1.2f);
      // Each missile is lit for half the cycle, the second one frame ahead of the first. With n =
      // 4, frame 0 lights both, frame 1 only the left one of each pod, frame 2 neither and frame 3
      // only the right one.
      const bool ready = ((i + k) % n) < n / 2;
      // Drawn over the pod, whose lower edge is at 18, so that the tip sticks out 2.5 px below it.
      c.fill(polygon({{mx - 0.8f, 17}, {mx + 0.8f, 17}, {mx, 20.5f}}), ready ? p.glow : rgb(0x9a9aa8));
    }
  }
  c.fill(sym({{cx + 2, 1.5f}, {cx + 4.5f, 5}, {cx + 4.5f, 17}, {cx + 2, 22}}, cx), lit(p.hull, cx - 2, 4, 16));
  c.fill(rect(cx - 3, 8, cx + 3, 9), p.dark);
  c.fill(rect(cx - 3, 12, cx + 3, 13), p.dark);
  c.fill(ellipse(cx, cy + 5, 1.5f, 2.5f), rgb(0xffb0a0));
  finish(c);
}

void missile(Canvas& c, int i, int n) {
  const float cx = 4;
  // The fins reach to half a pixel from the centre line, and the body drawn next hides their
  // roots.
  c.fill(polygon({{cx - 2.5f, 1}, {cx - 0.5f, 3}, {cx - 2.5f, 6}}), rgb(0x5a1a2c));  // fins at the back (top)
  c.fill(polygon({{cx + 2.5f, 1}, {cx + 0.5f, 3}, {cx + 2.5f, 6}}), rgb(0x5a1a2c));
  c.fill(sym({{cx + 1.5f, 1.5f}, {cx + 1.5f, 11}, {cx + 0.3f, 14.5f}}, cx), lit(rgb(0xc8c8d4), cx - 1, 2, 12));
  // a warning stripe that runs down the body
  const float y = 3.0f + 8.0f * phase(i, n);
  // The stripe is as wide as the body's straight part, which ends at y = 11. It is 1.5 px high, so
  // a y above 9.5 would let it overhang the tapering nose.
  c.fill(rect(cx - 1.5f, y, cx + 1.5f, y + 1.5f), rgb(0xff5a3c));
  c.fill(rect(cx - 0.5f, 12, cx + 0.5f, 14), i % 2 == 0 ? rgb(0xffe066) : rgb(0xff5a3c));
  finish(c);
}

void strafer(Canvas& c, int i, int n) {
  const float cx = 13, cy = 6;
  const Palette p = kEnemy;
  c.fill(sym({{cx + 3, 1.5f}, {cx + 11.5f, 3.5f}, {cx + 11.5f, 6}, {cx + 5, 8}, {cx + 1.5f, 9.5f}}, cx),
         lit(rgb(0xd0602c), cx - 6, 2, 16));
  c.fill(rect(cx - 10, cy - 0.5f, cx + 10, cy + 0.5f), p.dark);
  // running lights along the wing
  for (int k = 0; k < 4; ++k) {
    // Four lights 6 px apart, at x = 4, 10, 16 and 22, symmetric about the centre at 13.
    const float x = cx - 9 + k * 6;
    // One light per frame, moving to the right. The frame count should match the four lights:
    // fewer frames would leave some unlit for good, and more would add frames with none lit.
    const bool on = k == (i % n);
    c.fill(rect(x - 0.5f, cy - 2.5f, x + 0.5f, cy - 1.5f), on ? p.glow : p.dark);
  }
  c.fill(ellipse(cx, cy + 1.5f, 2.0f, 1.4f), rgb(0xffb0a0));
  finish(c);
}

void money_asteroid(Canvas& c, int i, int n) {
  const float cx = 9, cy = 9;
  // The fixed seed gives every frame the same rock, so only the glint moves. A seed that changed
  // with the frame would make the outline wobble.
  Rng rng(seed_of("money_asteroid"));
  std::vector<Vec2> rim_points;
  for (int k = 0; k < 11; ++k) {
    const float a = 2.0f * kPi * k / 11.0f;
    // The radius varies from 5.2 to 7.2, so the rock stays within an 18 px frame around its centre
    // at 9.
    const float r = 6.0f + rng.range(-0.8f, 1.2f);
    rim_points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  c.fill(polygon(rim_points), lit(rgb(0x8a7a6a), cx - 3, cy - 3, 10));
  c.fill(circle(cx + 2, cy + 2, 1.6f), rgb(0x5a4e44));  // craters
  c.fill(circle(cx - 3, cy + 1, 1.1f), rgb(0x5a4e44));
  // gold veins
  c.fill(capsule(cx - 4, cy - 2, cx + 1, cy - 3, 0.6f), rgb(0xffc83c));
  c.fill(capsule(cx + 1, cy - 3, cx + 3, cy, 0.6f), rgb(0xffc83c));
  c.fill(capsule(cx - 2, cy + 4, cx + 1, cy + 4.5f, 0.6f), rgb(0xffc83c));
  // a glint that travels over the veins
  const Vec2 glints[] = {{cx - 4, cy - 2}, {cx + 1, cy - 3}, {cx + 3, cy}, {cx - 1, cy + 4.3f}};
  // The modulo keeps the index inside the four glint points whatever the frame count; the points
  // lie on the veins, so they have to move with them.
  const Vec2 g = glints[i % 4];
  (void)n;
  c.fill(rect(g.x - 0.5f, g.y - 1.5f, g.x + 0.5f, g.y + 1.5f), rgb(0xfffbe0));
  c.fill(rect(g.x - 1.5f, g.y - 0.5f, g.x + 1.5f, g.y + 0.5f), rgb(0xfffbe0));
  finish(c);
}

// ---------------------------------------------------------------- haulers --

void hauler_front(Canvas& c, int, int) {
  const float cx = 7;
  const Palette p = kAlly;
  // The unnamed frame arguments are there only to fit the drawing callback; this picture does not
  // animate.
  c.fill(sym({{cx + 4, 1.5f}, {cx + 5.5f, 3}, {cx + 5.5f, 8}, {cx + 3, 10.5f}}, cx), lit(p.hull, cx - 3, 2, 12));
  // Two points are enough here: with their mirror images they form a trapezoid 7 px wide at the
  // top and 5 px at the bottom.
  c.fill(sym({{cx + 3.5f, 6.5f}, {cx + 2.5f, 9.5f}}, cx), lit(p.accent, cx - 1, 7, 4));  // windshield, front down
  c.fill(rect(cx - 4, 3.5f, cx + 4, 4.5f), p.dark);
  c.fill(rect(cx - 5.5f, 7, cx - 4.5f, 8), rgb(0xffffff));  // headlights
  c.fill(rect(cx + 4.5f, 7, cx + 5.5f, 8), rgb(0xffffff));
  finish(c);
}

// A cargo container centred in the frame with couplings to `anchors` (image y).
void hauler_container(Canvas& c, std::initializer_list<float> couplings, Color stripe, bool tail_lights) {
  const float cx = c.width() / 2.0f, cy = c.height() / 2.0f;
  const Palette p = kAlly;
  // Each coupling runs from its end to the centre, above or below it, and the box drawn next
  // covers the inner part. In a 32 px frame the box spans 7.75 to 24.25, so couplings to 2 and 26
  // show above and below it.
  for (float y : couplings) c.fill(rect(cx - 1, std::min(y, cy), cx + 1, std::max(y, cy)), rgb(0x5a6470));
  c.fill(rect(cx - 5.25f, cy - 8.25f, cx + 5.25f, cy + 8.25f), lit(rgb(0xc8ccd4), cx - 4, cy - 8, 18));
  // Five ribs 3.2 px apart; the middle one disappears under the stripe drawn next.
  for (int k = -2; k <= 2; ++k) c.fill(rect(cx - 4.5f, cy + k * 3.2f - 0.4f, cx + 4.5f, cy + k * 3.2f + 0.4f), rgb(0x9aa0aa));
  c.fill(rect(cx - 5.25f, cy - 1.5f, cx + 5.25f, cy + 1.5f), stripe);
  c.fill(rect(cx - 1.5f, cy - 1, cx + 1.5f, cy + 1), p.glow);  // the cross of a supply crate
  c.fill(rect(cx - 0.5f, cy - 2, cx + 0.5f, cy + 2), p.glow);
  // The lights sit on the top edge because the hauler drives downwards, which makes the top its
  // rear.
  if (tail_lights) {
    c.fill(rect(cx - 5, cy - 8.25f, cx - 3.5f, cy - 7.25f), rgb(0xff4040));
    c.fill(rect(cx + 3.5f, cy - 8.25f, cx + 5, cy - 7.25f), rgb(0xff4040));
  }
  finish(c);
}

// -------------------------------------------------------------- crustlings --

void crustling_head(Canvas& c, int i, int n) {
  const float cx = 14, cy = 11;
  const Color shell = rgb(0xd25a8c), claw = rgb(0xf08ab0);
  // The claws move one way across the sheet, from 0 to 1, so closing them relies on playback
  // running back through the frames. A single frame gets 0 instead of a division by zero.
  const float open = n > 1 ? static_cast<float>(i) / (n - 1) : 0.0f;  // claws open and close (ping-pong)
  for (float side : {-1.0f, 1.0f}) {
    // arm towards the claw bar at y = -5 (image y = cy + 5)
    c.fill(capsule(cx + side * 5, cy + 2, cx + side * 10, cy + 5, 1.3f), shade(claw, 0.8f));
    const float hx = cx + side * 11, hy = cy + 5;
    c.fill(polygon({{hx, hy - 2}, {hx + side * 2.5f, hy - 1}, {hx + side * (1.0f - 2.5f * open), hy + 2.0f + open * 2.5f}}),
           lit(claw, hx, hy - 2, 6));
    c.fill(polygon({{hx, hy - 2}, {hx - side * 3.0f, hy - 1}, {hx - side * (2.0f + 2.5f * open), hy + 1.5f + open * 2.5f}}),
           lit(claw, hx, hy - 2, 6));
  }
  // Drawn after the arms so that it covers their inner ends, which start 5 px from the centre,
  // inside the body's half width of 6.5.
  c.fill(ellipse(cx, cy, 6.5f, 8), lit(shell, cx - 3, cy - 5, 12));
  for (int k = -1; k <= 1; ++k) c.fill(rect(cx - 5, cy + k * 3.5f - 0.4f, cx + 5, cy + k * 3.5f + 0.4f), shade(shell, 0.7f));
  c.fill(circle(cx - 2.5f, cy + 5.5f, 1.2f), rgb(0xfff4a0));  // eye stalks, facing down
  c.fill(circle(cx + 2.5f, cy + 5.5f, 1.2f), rgb(0xfff4a0));
  // The pupils fill the lower part of each eye, so the head looks down the screen.
  c.fill(rect(cx - 2.8f, cy + 5.5f, cx - 2.2f, cy + 6.5f), rgb(0x200010));
  c.fill(rect(cx + 2.2f, cy + 5.5f, cx + 2.8f, cy + 6.5f), rgb(0x200010));
  finish(c);
}

// A tentacle hanging from its hinge (13.3 px above its centre) down to the end
// of its collider (7.5 px below its centre).
void crustling_tentacle(Canvas& c, int variant) {
  const float cx = c.width() / 2.0f, cy = c.height() / 2.0f;
  const Color colors[] = {rgb(0xc04a7c), rgb(0xa04ad0), rgb(0xd07a3a)};
  // Indexes three colours without a check, so variant must be 0, 1 or 2.
  const Color base = colors[variant];
  // In the 34 px frame the centre is at 17, so the tentacle runs from 3.7 to 24.5. These offsets
  // have to follow the hinge and the collider if either changes.
  const float top = cy - 13.3f, bottom = cy + 7.5f;
  const int steps = 12;
  for (int k = 0; k <= steps; ++k) {
    const float t = static_cast<float>(k) / steps;
    const float y = top + (bottom - top) * t;
    // Sways by 0.8 px over one full wave. The variant shifts the wave by that many radians, so the
    // three do not bend alike.
    const float x = cx + 0.8f * std::sin(t * 2.0f * kPi + variant);
    // Tapers to 45% of the starting radius. The thinnest variant ends at 1.4 * 0.45 = 0.63, just
    // above the 0.6 floor below.
    const float r = (variant == 0 ? 2.0f : variant == 1 ? 1.7f : 1.4f) * (1.0f - 0.55f * t);
    c.fill(circle(x, y, std::max(r, 0.6f)), shade(base, 1.15f - 0.4f * t));
  }
  // markings that tell the three apart: suckers, spots, a stinger
  if (variant == 0)
    for (int k = 0; k < 4; ++k) c.fill(circle(cx, top + 6 + k * 3.5f, 0.6f), rgb(0xffd0e0));
  if (variant == 1)
    for (int k = 0; k < 3; ++k) c.fill(circle(cx + (k % 2 ? 0.8f : -0.8f), top + 7 + k * 4.0f, 0.7f), rgb(0x60ffd0));
  // The stinger hangs 2.5 px past the end of the collider, so its tip is picture only.
  if (variant == 2) c.fill(polygon({{cx - 1.5f, bottom - 1}, {cx + 1.5f, bottom - 1}, {cx, bottom + 2.5f}}), rgb(0xffe066));
  finish(c);
}

// The ship with one free pixel all round, so that the outline picture (a ring
// just outside the ship) fits on the same canvas.
Canvas padded(const Canvas& ship) {
  Canvas out(ship.width() + 2, ship.height() + 2);
  out.blit(ship, 1, 1);
  return out;
}

}  // namespace

void generate_player_art(Pack& pack) {
  // Padding comes first so that a ship and its outline are cut from the same canvas and line up
  // when laid over each other. The captain grows from 20 x 24 to 22 x 26.
  const Canvas captain = padded(captain_ship());
  const Canvas juggernaut = padded(juggernaut_ship());
  pack.image(ManifestId::Player, "captain", "texture/player/captain.png", captain);
  pack.image(ManifestId::Player, "juggernaut", "texture/player/juggernaut.png", juggernaut);
  pack.image(ManifestId::Player, "captain_outline", "texture/player/captain_outline.png",
             captain.outline_only(rgb(0xffffff)));
  pack.image(ManifestId::Player, "juggernaut_outline", "texture/player/juggernaut_outline.png",
             juggernaut.outline_only(rgb(0xffffff)));
}

// Many of the drawing functions hard-code their centre, so the frame sizes here belong to them:
// shelly draws around (9, 9) and needs 18 x 18. Changing a size here alone would shift or crop the
// picture.
void generate_mob_art(Pack& pack) {
  const ManifestId m = ManifestId::Mob;
  const auto grid = [](int w, int h, int frames) { return SheetGrid{w, h, frames, 1}; };
  const auto thruster = [](int jets, float spread) {
    // Copies jets and spread, since the returned lambda outlives the call whose parameters they
    // are; capturing by reference would leave it dangling.
    return [=](Canvas& c, int i, int n) { flame(c, i, n, jets, spread); };
  };
  // Sheets in the order of the mob collection's key table.
  pack.sheet(m, "tutorial_drone", "texture/mobs/tutorial_drone.png", grid(16, 16, 4), tutorial_drone);
  pack.sheet(m, "shelly", "texture/mobs/shelly.png", grid(18, 18, 4), shelly);
  pack.sheet(m, "drone", "texture/mobs/drone.png", grid(16, 16, 4), drone);
  pack.sheet(m, "drone.thruster", "texture/mobs/drone_thruster.png", grid(8, 8, 4), thruster(1, 0));
  pack.sheet(m, "pawn", "texture/mobs/pawn.png", grid(16, 16, 4), pawn);
  pack.sheet(m, "pawn.thruster", "texture/mobs/pawn_thruster.png", grid(8, 8, 4), thruster(2, 2.0f));
  pack.sheet(m, "hauler.thruster", "texture/mobs/hauler_thruster.png", grid(8, 8, 4), thruster(2, 2.5f));
  pack.sheet(m, "missile_launcher", "texture/mobs/missile_launcher.png", grid(20, 24, 4), missile_launcher);
  pack.sheet(m, "missile_launcher.thruster", "texture/mobs/missile_launcher_thruster.png", grid(12, 10, 4),
             thruster(2, 3.0f));
  pack.sheet(m, "missile", "texture/mobs/missile.png", grid(8, 16, 4), missile);
  pack.sheet(m, "missile.thruster", "texture/mobs/missile_thruster.png", grid(6, 8, 4), thruster(1, 0));
  pack.sheet(m, "strafer", "texture/mobs/strafer.png", grid(26, 12, 4), strafer);
  pack.sheet(m, "strafer.thruster", "texture/mobs/strafer_thruster.png", grid(12, 8, 4), thruster(2, 3.5f));
  pack.sheet(m, "money_asteroid", "texture/mobs/money_asteroid.png", grid(18, 18, 4), money_asteroid);
  pack.sheet(m, "hauler.front", "texture/mobs/hauler_front.png", grid(14, 12, 1), hauler_front);
  pack.sheet(m, "hauler.back", "texture/mobs/hauler_back.png", grid(14, 24, 1),
             [](Canvas& c, int, int) { hauler_container(c, {c.height() / 2.0f + 10.0f}, rgb(0x3fae6a), true); });
  // With the centre at 16 the couplings end at y = 26 and y = 2: the middle wagon is hitched at
  // both ends, the back one only at the bottom.
  pack.sheet(m, "hauler.middle", "texture/mobs/hauler_middle.png", grid(14, 32, 1), [](Canvas& c, int, int) {
    hauler_container(c, {c.height() / 2.0f + 10.0f, c.height() / 2.0f - 14.0f}, rgb(0x2f7fd0), false);
  });
  pack.sheet(m, "crustling.head", "texture/mobs/crustling_head.png", grid(28, 22, 4), crustling_head);
  for (int v = 0; v < 3; ++v) {
    // Keys and file names count from 1, while the variant passed to the drawing counts from 0.
    const std::string n = std::to_string(v + 1);
    pack.sheet(m, "crustling.tentacle" + n, "texture/mobs/crustling_tentacle" + n + ".png", grid(8, 34, 1),
               [v](Canvas& c, int, int) { crustling_tentacle(c, v); });
  }
}

}  // namespace assetgen
