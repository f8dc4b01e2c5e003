/*
 * Chooses the sprite sheets of mobs, their thrusters and their segments. Each lookup visits the
 * variant in `type.kind`, with one lambda per faction, and most of these switch on the kind within
 * it. The three differ in how they express absence: a mob or segment lookup falls back to an empty
 * sheet, while the thruster lookup returns an optional, so callers must test it before drawing.
 */
#include "src/assets/mob.hpp"

#include <variant>

namespace zephyrion::assets {

using namespace zephyrion_interface::spawnable;

namespace {
// Joins several lambdas into one callable for std::visit. The using declaration brings every call
// operator into one overload set; without it, a call would be ambiguous between the bases.
template <typename... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// Deduces the lambda types from the braced list, which could not be written out by name.
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;
}  // namespace

// The lambdas state their return type because std::visit needs the same one from each alternative
// and a braced list has no type to deduce. An alternative added to the variant without a lambda
// here fails to compile.
SpriteSheet MobAssets::get_mob_sheet(const MobType& type) const {
  return std::visit(
      Overloaded{
          [&](EnemyMobType e) -> SpriteSheet {
            switch (e) {
              case EnemyMobType::Pawn: return {pawn_layout, pawn_image};
              case EnemyMobType::Drone: return {drone_layout, drone_image};
              // Left and right strafers share one sheet, so the art does not tell them apart; the
              // same holds for the two crustlings below.
              case EnemyMobType::StraferRight:
              case EnemyMobType::StraferLeft: return {strafer_layout, strafer_image};
              case EnemyMobType::MissileLauncher: return {missile_launcher_layout, missile_launcher_image};
              case EnemyMobType::Missile: return {missile_layout, missile_image};
              case EnemyMobType::CrustlingRight:
              case EnemyMobType::CrustlingLeft: return {crustling_head_layout, crustling_head_image};
              // Ferritharax is drawn from the `repeater_` fields, here and for its segments. Look
              // for that prefix when changing its art.
              case EnemyMobType::Ferritharax: return {repeater_head_layout, repeater_head_image};
              case EnemyMobType::MechaFerritharax:
                return {mecha_ferritharax_head_layout, mecha_ferritharax_head_image};
              case EnemyMobType::MechaSaucetron: return {mecha_saucetron_head_layout, mecha_saucetron_head_image};
              case EnemyMobType::Shelly: return {shelly_layout, shelly_image};
            }
            // Reached only by a value outside the enumeration. The empty sheet is returned like
            // any other, so the caller gets no separate sign of it.
            return {};
          },
          [&](AllyMobType) -> SpriteSheet { return {hauler_front_layout, hauler_front_image}; },
          [&](NeutralMobType n) -> SpriteSheet {
            switch (n) {
              case NeutralMobType::MoneyAsteroid: return {money_asteroid_layout, money_asteroid_image};
              case NeutralMobType::TutorialDrone: return {tutorial_drone_layout, tutorial_drone_image};
            }
            return {};
          },
      },
      type.kind);
}

// An empty optional means that the mob has no thruster, which is a normal answer here and not a
// failure.
std::optional<SpriteSheet> MobAssets::get_thruster_sheet(const MobType& type) const {
  return std::visit(
      Overloaded{
          [&](EnemyMobType e) -> std::optional<SpriteSheet> {
            switch (e) {
              case EnemyMobType::Pawn: return SpriteSheet{pawn_thruster_layout, pawn_thruster_image};
              case EnemyMobType::Drone: return SpriteSheet{drone_thruster_layout, drone_thruster_image};
              case EnemyMobType::StraferRight:
              case EnemyMobType::StraferLeft: return SpriteSheet{strafer_thruster_layout, strafer_thruster_image};
              case EnemyMobType::MissileLauncher:
                return SpriteSheet{missile_launcher_thruster_layout, missile_launcher_thruster_image};
              case EnemyMobType::Missile: return SpriteSheet{missile_thruster_layout, missile_thruster_image};
              // Listed one by one instead of under a default, so that a compiler can point out a
              // new enemy kind that has not been decided on.
              case EnemyMobType::CrustlingRight:
              case EnemyMobType::CrustlingLeft:
              case EnemyMobType::Ferritharax:
              case EnemyMobType::MechaFerritharax:
              case EnemyMobType::MechaSaucetron:
              case EnemyMobType::Shelly: return std::nullopt;
            }
            return std::nullopt;
          },
          [&](AllyMobType) -> std::optional<SpriteSheet> {
            // The ally's kind is not looked at, so every ally gets the hauler's thruster, just as
            // get_mob_sheet gives every ally the hauler's front.
            return SpriteSheet{hauler_thruster_layout, hauler_thruster_image};
          },
          [&](NeutralMobType) -> std::optional<SpriteSheet> { return std::nullopt; },
      },
      type.kind);
}

// Covers the parts attached to a mob; the head or front piece comes from get_mob_sheet. A hauler,
// for example, takes its front from there and its middle and back from here.
SpriteSheet MobAssets::get_mob_segment_sheet(const MobSegmentType& type) const {
  return std::visit(
      Overloaded{
          [&](NeutralMobSegmentType n) -> SpriteSheet {
            // A two-way choice: any neutral segment other than HaulerMiddle gets the back sheet,
            // so a new neutral kind would show it too until it has its own branch.
            if (n == NeutralMobSegmentType::HaulerMiddle) return {hauler_middle_layout, hauler_middle_image};
            return {hauler_back_layout, hauler_back_image};
          },
          [&](EnemyMobSegmentType e) -> SpriteSheet {
            using E = EnemyMobSegmentType;
            // Unlike the strafer and crustling mobs, left and right parts have sheets of their
            // own. The three bosses follow one pattern of seven parts: a body, and a shoulder, arm
            // and claw for each side.
            switch (e) {
              case E::CrustlingTentacle1: return {crustling_tentacle1_layout, crustling_tentacle1_image};
              case E::CrustlingTentacle2: return {crustling_tentacle2_layout, crustling_tentacle2_image};
              case E::CrustlingTentacle3: return {crustling_tentacle3_layout, crustling_tentacle3_image};
              case E::FerritharaxBody: return {repeater_body_layout, repeater_body_image};
              case E::FerritharaxRightShoulder: return {repeater_right_shoulder_layout, repeater_right_shoulder_image};
              case E::FerritharaxLeftShoulder: return {repeater_left_shoulder_layout, repeater_left_shoulder_image};
              case E::FerritharaxRightArm: return {repeater_right_arm_layout, repeater_right_arm_image};
              case E::FerritharaxLeftArm: return {repeater_left_arm_layout, repeater_left_arm_image};
              case E::FerritharaxRightClaw: return {repeater_right_claw_layout, repeater_right_claw_image};
              case E::FerritharaxLeftClaw: return {repeater_left_claw_layout, repeater_left_claw_image};
              case E::MechaFerritharaxBody: return {mecha_ferritharax_body_layout, mecha_ferritharax_body_image};
              case E::MechaFerritharaxRightShoulder:
                return {mecha_ferritharax_right_shoulder_layout, mecha_ferritharax_right_shoulder_image};
              case E::MechaFerritharaxLeftShoulder:
                return {mecha_ferritharax_left_shoulder_layout, mecha_ferritharax_left_shoulder_image};
              case E::MechaFerritharaxRightArm:
                return {mecha_ferritharax_right_arm_layout, mecha_ferritharax_right_arm_image};
              case E::MechaFerritharaxLeftArm:
                return {mecha_ferritharax_left_arm_layout, mecha_ferritharax_left_arm_image};
              case E::MechaFerritharaxRightClaw:
                return {mecha_ferritharax_right_claw_layout, mecha_ferritharax_right_claw_image};
              case E::MechaFerritharaxLeftClaw:
                return {mecha_ferritharax_left_claw_layout, mecha_ferritharax_left_claw_image};
              case E::MechaSaucetronBody: return {mecha_saucetron_body_layout, mecha_saucetron_body_image};
              case E::MechaSaucetronRightShoulder:
                return {mecha_saucetron_right_shoulder_layout, mecha_saucetron_right_shoulder_image};
              case E::MechaSaucetronLeftShoulder:
                return {mecha_saucetron_left_shoulder_layout, mecha_saucetron_left_shoulder_image};
              case E::MechaSaucetronRightArm:
                return {mecha_saucetron_right_arm_layout, mecha_saucetron_right_arm_image};
              case E::MechaSaucetronLeftArm: return {mecha_saucetron_left_arm_layout, mecha_saucetron_left_arm_image};
              case E::MechaSaucetronRightClaw:
                return {mecha_saucetron_right_claw_layout, mecha_saucetron_right_claw_image};
              case E::MechaSaucetronLeftClaw:
                return {mecha_saucetron_left_claw_layout, mecha_saucetron_left_claw_image};
            }
            // Only a value that names no enemy segment gets here, and it yields a sheet with empty
            // handles.
            return {};
          },
      },
      type.kind);
}

}  // namespace zephyrion::assets
