// The art generators of the asset pack, one function per group of assets.
// Each draws its pictures with the canvas primitives and hands them to the
// pack, which writes the files and the manifest entries. All are deterministic.
//
// Orientation: the player ships face up (the top of the picture); every mob
// and mob segment faces down at rotation 0, so its nose is at the bottom of the
// picture and its thruster (a separate sheet placed above it) burns upwards.
// Projectile pictures point right: the game turns them by their flight
// direction, measured counter-clockwise from the positive x axis.
// Mob segment pictures are drawn from their collider boxes and joint anchors,
// so the art matches the physics: one picture pixel is one collider unit, and
// joint anchors (in world units) sit at a third of their value (the sprite
// scale is 3).
#pragma once

#include <cmath>

#include "tools/assetgen/canvas.hpp"
#include "tools/assetgen/pack.hpp"
#include "tools/assetgen/rng.hpp"

namespace assetgen {

void generate_player_art(Pack& pack);
void generate_mob_art(Pack& pack);
void generate_boss_art(Pack& pack);
void generate_projectile_art(Pack& pack);
void generate_pickup_art(Pack& pack);
void generate_effect_art(Pack& pack);
// `font` is the TrueType file to ship as the game font.
void generate_ui_art(Pack& pack, const Bytes& font);
void generate_pictures(Pack& pack);
void generate_audio(Pack& pack);
void generate_planet(Pack& pack);

namespace art {

inline constexpr float kPi = 3.14159265358979f;

// An energy bolt pointing right (the blast projectiles and their icon).
void draw_blast(Canvas& c, Color core, Color edge);

// Frame phase in [0, 1) for frame i of n.
inline float phase(int i, int n) { return n > 0 ? static_cast<float>(i) / static_cast<float>(n) : 0.0f; }

// Light from the upper left: brighter towards (lx, ly), darker away from it,
// over a distance `reach`.
inline Shader lit(Color base, float lx, float ly, float reach, float lo = 0.65f, float hi = 1.25f) {
  return [=](float x, float y) {
    const float d = std::sqrt((x - lx) * (x - lx) + (y - ly) * (y - ly)) / reach;
    const float t = d > 1.0f ? 1.0f : d;
    return shade(base, hi + (lo - hi) * t);
  };
}

// Vertical gradient from `top` at y0 to `bottom` at y1.
inline Shader vgrad(Color top, Color bottom, float y0, float y1) {
  return [=](float, float y) { return mix(top, bottom, (y - y0) / (y1 - y0)); };
}

// Standard finishing of a sprite: darkened inner rim and a dark outer outline.
inline void finish(Canvas& c, Color outline_color = rgb(0x120a18)) {
  c.rim(0.72f);
  c.outline(outline_color);
}

struct Palette {
  Color hull, dark, accent, glow;
};

inline constexpr Palette kEnemy{rgb(0xb23a48), rgb(0x5a1a2c), rgb(0xff7a3c), rgb(0xffe066)};
inline constexpr Palette kAlly{rgb(0x3fae6a), rgb(0x1d5a3a), rgb(0x8ef0ff), rgb(0xe0fff4)};
inline constexpr Palette kNeutral{rgb(0x9c9cae), rgb(0x4a4a5a), rgb(0xffd84a), rgb(0xfff2b0)};

}  // namespace art
}  // namespace assetgen
