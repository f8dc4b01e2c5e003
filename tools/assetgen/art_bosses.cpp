// The three bosses: a head (the mob itself) and seven jointed segments each.
// Every segment picture is drawn from the segment's collider boxes (half
// extents, centre, turn) and joint anchors, so the plates on screen are the
// bodies the physics pushes around and the joints meet where the hinges are.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/art.hpp"

namespace assetgen {

using namespace art;

namespace {

// Sprite space: origin at the picture centre, x right, y up, collider units.
struct Box {
  float hw, hh, x, y, turn;  // turn in radians, counter-clockwise
};

struct PartGeometry {
  std::vector<Box> boxes;
  Vec2 own_anchor;                 // world units (hinge to the parent)
  std::vector<Vec2> child_anchors; // world units
};

struct Style {
  Color plate, dark, glow, joint;
  bool organic;  // rounded carapace instead of bolted plates
};

constexpr float kSpriteScale = 3.0f;

Vec2 anchor_px(Vec2 world) { return Vec2{world.x / kSpriteScale, world.y / kSpriteScale}; }

// Picture size (even, symmetric about the centre) that holds every box, every
// anchor and the outline.
void frame_size(const PartGeometry& g, int& w, int& h) {
  float mx = 0, my = 0;
  for (const Box& b : g.boxes) {
    const float c = std::cos(b.turn), s = std::sin(b.turn);
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f}) {
        const float x = b.x + sx * b.hw * c - sy * b.hh * s;
        const float y = b.y + sx * b.hw * s + sy * b.hh * c;
        mx = std::max(mx, std::fabs(x));
        my = std::max(my, std::fabs(y));
      }
  }
  std::vector<Vec2> anchors = g.child_anchors;
  anchors.push_back(g.own_anchor);
  for (Vec2 a : anchors) {
    const Vec2 p = anchor_px(a);
    mx = std::max(mx, std::fabs(p.x) + 2.5f);
    my = std::max(my, std::fabs(p.y) + 2.5f);
  }
  w = 2 * (static_cast<int>(std::ceil(mx)) + 3);
  h = 2 * (static_cast<int>(std::ceil(my)) + 3);
}

struct Painter {
  Canvas& c;
  float cx, cy;
  Vec2 img(float x, float y) const { return Vec2{cx + x, cy - y}; }
  Vec2 img(Vec2 p) const { return img(p.x, p.y); }
};

Vec2 nearest_box_centre(const PartGeometry& g, Vec2 p) {
  Vec2 best{0, 0};
  float best_d = 1e9f;
  for (const Box& b : g.boxes) {
    const float d = (b.x - p.x) * (b.x - p.x) + (b.y - p.y) * (b.y - p.y);
    if (d < best_d) {
      best_d = d;
      best = Vec2{b.x, b.y};
    }
  }
  return best;
}

void draw_joint(const Painter& p, Vec2 at_px, const Style& st, float glow) {
  const Vec2 q = p.img(at_px);
  p.c.fill(circle(q.x, q.y, 2.6f), lit(st.joint, q.x - 1, q.y - 1, 3));
  p.c.fill(circle(q.x, q.y, 1.2f), mix(st.dark, st.glow, glow));
}

// `core` adds a pulsing light in the middle of the first plate (the animated
// boss bodies).
void draw_part(Canvas& c, const PartGeometry& g, const Style& st, float glow, bool core = false) {
  Painter p{c, c.width() / 2.0f, c.height() / 2.0f};
  // struts from the hinges to the plates they carry
  std::vector<Vec2> anchors = g.child_anchors;
  anchors.push_back(g.own_anchor);
  for (Vec2 a : anchors) {
    const Vec2 ap = anchor_px(a), bc = nearest_box_centre(g, ap);
    const Vec2 s = p.img(ap), e = p.img(bc);
    c.fill(capsule(s.x, s.y, e.x, e.y, 1.6f), shade(st.dark, 1.2f));
  }
  // the plates
  for (const Box& b : g.boxes) {
    const Vec2 q = p.img(b.x, b.y);
    const float turn = -b.turn;  // picture y points down
    const float reach = std::max(b.hw, b.hh) * 1.6f;
    const float ca = std::cos(turn), sa = std::sin(turn);
    if (st.organic) {
      // a capsule along the long axis reads as a carapace segment
      const bool along_x = b.hw >= b.hh;
      const float half_len = along_x ? b.hw - b.hh : b.hh - b.hw;
      const float r = along_x ? b.hh : b.hw;
      const float dx = along_x ? ca * half_len : -sa * half_len;
      const float dy = along_x ? sa * half_len : ca * half_len;
      c.fill(capsule(q.x - dx, q.y - dy, q.x + dx, q.y + dy, r + 0.4f), lit(st.plate, q.x - b.hw, q.y - b.hh, reach));
      // ridges across the segment
      const int ridges = std::max(1, static_cast<int>(half_len / 3.0f));
      for (int k = -ridges; k <= ridges; ++k) {
        const float t = static_cast<float>(k) / (ridges + 1);
        const float rx = q.x + dx * t, ry = q.y + dy * t;
        const float nx = along_x ? -sa : ca, ny = along_x ? ca : sa;
        c.fill(capsule(rx - nx * r * 0.7f, ry - ny * r * 0.7f, rx + nx * r * 0.7f, ry + ny * r * 0.7f, 0.35f),
               shade(st.plate, 0.62f));
      }
    } else {
      c.fill(rotated_rect(q.x, q.y, b.hw, b.hh, turn), lit(st.plate, q.x - b.hw, q.y - b.hh, reach));
      if (b.hw > 2.5f && b.hh > 2.5f)
        c.fill(rotated_rect(q.x, q.y, b.hw - 1.6f, b.hh - 1.6f, turn), lit(shade(st.plate, 0.8f), q.x, q.y, reach));
      // rivets at the corners of the plate
      for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) {
          const float ox = (b.hw - 1.0f) * sx, oy = (b.hh - 1.0f) * sy;
          if (b.hw < 2.0f || b.hh < 2.0f) continue;
          c.fill(circle(q.x + ox * ca - oy * sa, q.y + ox * sa + oy * ca, 0.5f), shade(st.plate, 1.35f));
        }
      // a light strip along the long axis
      const bool along_x = b.hw >= b.hh;
      const float len = (along_x ? b.hw : b.hh) * 0.6f;
      const float dx = along_x ? ca * len : -sa * len, dy = along_x ? sa * len : ca * len;
      c.fill(capsule(q.x - dx, q.y - dy, q.x + dx, q.y + dy, 0.45f), mix(st.dark, st.glow, 0.3f + 0.7f * glow));
    }
  }
  if (core && !g.boxes.empty()) {
    const Box& b = g.boxes.front();
    const Vec2 q = p.img(b.x, b.y);
    const float r = std::min(b.hw, b.hh) * (0.45f + 0.25f * glow);
    c.fill(circle(q.x, q.y, r + 1.0f), st.dark);
    c.fill(circle(q.x, q.y, r), mix(shade(st.glow, 0.35f), st.glow, glow));
    c.fill(circle(q.x - r * 0.3f, q.y - r * 0.3f, r * 0.35f), mix(st.glow, rgb(0xffffff), glow));
  }
  for (Vec2 a : g.child_anchors) draw_joint(p, anchor_px(a), st, glow);
  draw_joint(p, anchor_px(g.own_anchor), st, glow);
  finish(c, rgb(0x0c0810));
}

// The head: the mob's own body, facing down, with a neck up to the hinge of
// the body segment.
void draw_head(Canvas& c, int family, const Style& st, Vec2 body_anchor, float t) {
  Painter p{c, c.width() / 2.0f, c.height() / 2.0f};
  const Vec2 neck_top = p.img(anchor_px(body_anchor));
  const Vec2 centre = p.img(0, -5);
  c.fill(capsule(neck_top.x, neck_top.y, centre.x, centre.y, 3.0f), shade(st.dark, 1.3f));
  draw_joint(p, anchor_px(body_anchor), st, t);
  const float x = centre.x, y = centre.y;
  if (family == 0) {
    // insect head: mandibles that open and close, two compound eyes
    const float open = 2.5f * t;
    for (float side : {-1.0f, 1.0f}) {
      // curved mandibles reaching down past the head
      c.fill(polygon({{x + side * 8, y + 4}, {x + side * (6.5f + open), y + 13}, {x + side * (3.0f + open * 0.6f), y + 18},
                      {x + side * (4.0f + open), y + 12}, {x + side * 3.5f, y + 6}}),
             lit(shade(st.plate, 1.25f), x + side * 6, y + 5, 12));
    }
    c.fill(ellipse(x, y, 11.5f, 11), lit(st.plate, x - 5, y - 6, 18));
    for (int k = -1; k <= 1; ++k) c.fill(rect(x - 8, y - 6 + k * 3.0f, x + 8, y - 5.4f + k * 3.0f), shade(st.plate, 0.6f));
    for (float side : {-1.0f, 1.0f}) {
      c.fill(ellipse(x + side * 5.5f, y + 4, 3.2f, 2.6f), mix(st.dark, st.glow, 0.4f + 0.6f * t));
      c.fill(circle(x + side * 4.8f, y + 3.5f, 0.8f), rgb(0xffffff));
    }
  } else if (family == 1) {
    // armoured skull with a visor slit
    c.fill(polygon({{x - 9, y - 12}, {x + 9, y - 12}, {x + 12, y - 9}, {x + 12, y + 6}, {x - 12, y + 6}, {x - 12, y - 9}}),
           lit(st.plate, x - 6, y - 8, 20));
    c.fill(polygon({{x - 12, y + 4}, {x - 6, y + 12}, {x + 6, y + 12}, {x + 12, y + 4}}), lit(shade(st.plate, 0.85f), x, y + 4, 12));
    c.fill(rect(x - 9, y + 1, x + 9, y + 4), rgb(0x140a0a));
    const float scan = -7.0f + 14.0f * t;
    c.fill(rect(x + scan - 2.5f, y + 1.5f, x + scan + 2.5f, y + 3.5f), st.glow);
    for (float side : {-1.0f, 1.0f}) c.fill(rect(x + side * 10 - 1, y - 10, x + side * 10 + 1, y - 4), shade(st.plate, 1.3f));
  } else {
    // saucer dome with a ring of lights that chase around it
    c.fill(ellipse(x, y + 2, 12.5f, 6.5f), lit(st.plate, x - 6, y - 2, 18));
    c.fill(ellipse(x, y - 3, 7, 7), lit(rgb(0x9ff0ff), x - 3, y - 7, 10));
    c.fill(ellipse(x, y + 4, 10, 2.2f), shade(st.plate, 0.6f));
    for (int k = 0; k < 6; ++k) {
      const float lx = x - 9 + k * 3.6f;
      const bool on = std::abs(k - static_cast<int>(t * 5.0f + 0.5f)) <= 0;
      c.fill(circle(lx, y + 4, 1.0f), on ? st.glow : shade(st.glow, 0.4f));
    }
    c.fill(polygon({{x - 4, y + 8}, {x + 4, y + 8}, {x, y + 12}}), st.glow);  // the emitter faces down
  }
  finish(c, rgb(0x0c0810));
}

struct Family {
  const char* stem;      // key stem, e.g. "repeater"
  const char* file;      // picture file prefix
  int head_style;        // 0 insect, 1 skull, 2 saucer
  Style style;
  Vec2 body_anchor_on_head;
  PartGeometry body, shoulder, arm, claw;  // right-hand parts
};

std::vector<Family> families() {
  const PartGeometry f_body{{{21, 9, 0, 0, 0}}, {0, -51}, {{72, -5}, {-72, -5}}};
  const PartGeometry f_shoulder{{{23, 5, 10, -5, -1.05f}, {10.5f, 8, -11.5f, 14, 0}}, {-75, 48}, {{65, -85}}};
  const std::vector<Box> arm_boxes{{17, 4, -4, 9, -1.25f}, {10, 3, -1, -14.5f, 0.75f}, {4, 12, 7, -8, 0}};
  const PartGeometry f_arm{arm_boxes, {-28, 80}, {{-30, -75}}};
  const PartGeometry f_claw{{{11, 3, 1.5f, -8, 0}, {10, 2, -9, -1, -1.2f}}, {42, -23}, {}};

  const PartGeometry m_body{{{22, 7, 0, 5, 0}, {12, 6, 0, -7, 0}}, {0, -51}, {{90, 10}, {-90, 10}}};
  const PartGeometry m_shoulder{{{25, 4.5f, 11, -4, -1.05f}, {11.5f, 7.5f, -11.5f, 15, -0.261799f}}, {-75, 48}, {{75, -85}}};
  const PartGeometry m_arm{arm_boxes, {-28, 80}, {{-48, -62}}};
  const PartGeometry m_claw{{{5, 2, 15, 0, 0},
                             {8, 2.5f, 4, -10, 0.523599f},
                             {8, 2, -8, -13, -0.174533f},
                             {8, 2.5f, 4, 10, -0.523599f},
                             {8, 2, -8, 13, 0.174533f}},
                            {50, 0},
                            {}};
  return {
      Family{"repeater", "repeater", 0, Style{rgb(0xa8503c), rgb(0x4a1e1e), rgb(0xffb040), rgb(0x6a3a2a), true},
             {0, 60}, f_body, f_shoulder, f_arm, f_claw},
      Family{"mecha_ferritharax", "mecha_ferritharax", 1,
             Style{rgb(0x8a94a6), rgb(0x2a2e3a), rgb(0xff3c3c), rgb(0x5a6272), false}, {0, 80}, m_body, m_shoulder,
             m_arm, m_claw},
      Family{"mecha_saucetron", "mecha_saucetron", 2,
             Style{rgb(0x2fa8a0), rgb(0x123a40), rgb(0xff4ad8), rgb(0x3a5a70), false}, {0, 80}, m_body, m_shoulder,
             m_arm, m_claw},
  };
}

PartGeometry head_geometry(Vec2 body_anchor) {
  // The head's own collider (12 x 12 at (0, -5)) plus room for the neck and
  // the insect's mandibles.
  return PartGeometry{{{12, 12, 0, -5, 0}, {6, 4, 0, -17, 0}}, body_anchor, {}};
}

}  // namespace

void generate_boss_art(Pack& pack) {
  const ManifestId m = ManifestId::Mob;
  for (const Family& f : families()) {
    const std::string stem = f.stem, dir = std::string("texture/bosses/") + f.file;
    int w = 0, h = 0;
    const PartGeometry head = head_geometry(f.body_anchor_on_head);
    frame_size(head, w, h);
    pack.sheet(m, stem + ".head", dir + "_head.png", SheetGrid{w, h, 4, 1}, [&](Canvas& c, int i, int n) {
      draw_head(c, f.head_style, f.style, f.body_anchor_on_head, phase(i, n) * n / std::max(1, n - 1));
    });
    frame_size(f.body, w, h);
    pack.sheet(m, stem + ".body", dir + "_body.png", SheetGrid{w, h, 4, 1}, [&](Canvas& c, int i, int n) {
      draw_part(c, f.body, f.style, phase(i, n) * n / std::max(1, n - 1), true);
    });
    // Right-hand parts are drawn; the left-hand ones are their mirror images
    // (the left segments mirror the right ones exactly, x and turns negated).
    const std::pair<const char*, const PartGeometry*> parts[] = {
        {"shoulder", &f.shoulder}, {"arm", &f.arm}, {"claw", &f.claw}};
    for (const auto& [name, geometry] : parts) {
      frame_size(*geometry, w, h);
      Canvas right(w, h);
      draw_part(right, *geometry, f.style, 0.6f);
      const Canvas left = right.mirrored_x();
      pack.sheet(m, stem + ".right_" + name, dir + "_right_" + name + ".png", SheetGrid{w, h, 1, 1},
                 [&](Canvas& c, int, int) { c.blit(right, 0, 0); });
      pack.sheet(m, stem + ".left_" + name, dir + "_left_" + name + ".png", SheetGrid{w, h, 1, 1},
                 [&](Canvas& c, int, int) { c.blit(left, 0, 0); });
    }
  }
}

}  // namespace assetgen
