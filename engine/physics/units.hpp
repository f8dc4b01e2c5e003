// Physical scale of the game world and of the solver underneath.
//
// The game measures lengths in pixels (arena units) and treats 10 pixels as one
// metre: a box of 10 x 10 pixels at density 1.0 weighs 1 kg. Every quantity the
// physics layer takes or returns is in those game units:
//   length px, velocity px/s, angle rad, angular velocity rad/s,
//   mass kg (density x area in m², area in m² = area in px² / 100),
//   linear impulse kg·px/s (so an impulse J changes the velocity by J / mass px/s),
//   angular impulse kg·px²/s, rotational inertia kg·px².
//
// The solver (Box2D) caps how far a body may travel in one step at 2 of its
// length units. At 10 px per unit the game's fastest bodies (up to 10 000 px/s,
// about 167 px per 1/60 s step) would be slowed down, so internally one solver
// length unit is 100 px. Masses stay in kg inside the solver; densities,
// lengths, velocities and impulses are converted by the helpers below so that
// the game sees exactly the quantities of 10 px per metre. With 100 px per unit
// the fastest speed the solver lets through is 2 x 100 x 60 = 12 000 px/s.
#pragma once

namespace engine::physics {

// Game scale: pixels per metre of the simulated physics.
inline constexpr float kPixelsPerMetre = 10.0f;
// Solver scale: pixels per solver length unit.
inline constexpr float kPixelsPerUnit = 100.0f;
// The default fixed time step, in seconds (the single-precision 1/60).
inline constexpr float kDefaultTimestep = 1.0f / 60.0f;
// The fastest speed, in px/s, that a body keeps at the default time step.
inline constexpr float kMaxSpeed = 2.0f * kPixelsPerUnit / kDefaultTimestep;

namespace units {

constexpr float to_solver_length(float px) { return px / kPixelsPerUnit; }
constexpr float to_game_length(float u) { return u * kPixelsPerUnit; }

// Solver density such that solver mass (kg) = game density x area in m².
// Solver area = area_px / kPixelsPerUnit², game area in m² = area_px / kPixelsPerMetre².
constexpr float to_solver_density(float density) {
  return density * (kPixelsPerUnit / kPixelsPerMetre) * (kPixelsPerUnit / kPixelsPerMetre);
}

// A linear impulse in kg·px/s to kg·unit/s (the mass is the same on both sides).
constexpr float to_solver_impulse(float impulse) { return impulse / kPixelsPerUnit; }
// An angular impulse in kg·px²/s to kg·unit²/s.
constexpr float to_solver_angular_impulse(float impulse) {
  return impulse / (kPixelsPerUnit * kPixelsPerUnit);
}
// A rotational inertia in kg·unit² to kg·px².
constexpr float to_game_inertia(float inertia) { return inertia * kPixelsPerUnit * kPixelsPerUnit; }

}  // namespace units
}  // namespace engine::physics
