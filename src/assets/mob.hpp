// The sprite sheets of every mob and mob segment.
//
// `MobAssets` holds 45 sheets (90 handles), each a frame grid (key
// "<stem>.layout") followed by the image it cuts ("<stem>.image"), keys
// usually in "mob_assets.assets.ron". Which kinds share a sheet is settled
// by the three lookups and nowhere else:
//   - `get_mob_sheet(MobType)`: the body sheet of a mob kind (every kind);
//     the strafers share one, the crustlings share one, every ally kind
//     uses the hauler front, and the Ferritharax uses the "repeater." rows;
//   - `get_thruster_sheet(MobType)`: the thruster sheet, or none for the
//     kinds without one (every neutral kind, the crustlings, the three
//     bosses and the Shelly);
//   - `get_mob_segment_sheet(MobSegmentType)`: the sheet of a segment kind
//     (the tutorial hauler back uses the hauler back).
// Lookups never fail and copy two handles.
#pragma once

#include <optional>
#include <string_view>
#include <tuple>

#include "engine/asset_collections/collection.hpp"
#include "engine/assets/handle.hpp"
#include "engine/render/assets.hpp"
#include "engine/render/atlas.hpp"
#include "zephyrion_interface/src/spawnable.hpp"

namespace zephyrion::assets {

using ImageHandle = engine::assets::Handle<engine::render::Image>;
using LayoutHandle = engine::assets::Handle<engine::render::AtlasLayout>;

// One sprite sheet: the frame grid and the image it cuts.
struct SpriteSheet {
  // A frame index picks a rectangle in this grid, and the rectangle only fits the image it was cut
  // for, so the two handles travel as one value. Pairing the layout of one sheet with the image of
  // another would still compile and would cut the wrong regions.
  LayoutHandle layout;
  ImageHandle image;
  // Two sheets are equal only when both the layout and the image handles match. Kinds that share a
  // sheet therefore compare equal: two strafer kinds give the same pair.
  friend bool operator==(const SpriteSheet&, const SpriteSheet&) = default;
};

// A field is named after its key with each dot turned into an underscore: "drone.thruster.layout"
// fills `drone_thruster_layout`. A new sheet needs two members here, two rows in the `Collection`
// table below and a branch in one of the lookups. A member without a row still compiles, but
// nothing in the table names it, so it keeps its default handle.
struct MobAssets {
  // The tutorial drone has a body sheet apart from `drone_layout` and `drone_image`, so changing
  // the art of one leaves the other as it is.
  LayoutHandle tutorial_drone_layout;
  ImageHandle tutorial_drone_image;
  LayoutHandle shelly_layout;
  ImageHandle shelly_image;
  LayoutHandle drone_layout;
  ImageHandle drone_image;
  // Thrusters are sheets of their own, not extra frames of the body. Six pairs exist: drone, pawn,
  // hauler, missile launcher, missile and strafer. Any other kind that shows a thruster has to
  // borrow one of these.
  LayoutHandle drone_thruster_layout;
  ImageHandle drone_thruster_image;
  LayoutHandle pawn_layout;
  ImageHandle pawn_image;
  LayoutHandle pawn_thruster_layout;
  ImageHandle pawn_thruster_image;
  // No plain hauler body pair goes with this thruster, because the hauler's body is split into the
  // front, back and middle sheets further down.
  LayoutHandle hauler_thruster_layout;
  ImageHandle hauler_thruster_image;
  LayoutHandle missile_launcher_layout;
  ImageHandle missile_launcher_image;
  LayoutHandle missile_launcher_thruster_layout;
  ImageHandle missile_launcher_thruster_image;
  // Missiles are looked up here, as mobs with a body and a thruster; `ProjectileAssets` covers
  // only blasts and bullets. The stem "missile" is also the start of "missile_launcher", so the
  // keys have to be matched whole and not by prefix.
  LayoutHandle missile_layout;
  ImageHandle missile_image;
  LayoutHandle missile_thruster_layout;
  ImageHandle missile_thruster_image;
  // One body pair and one thruster pair serve all strafer kinds, so giving a single strafer its
  // own look takes new fields and a new lookup branch, not just a new image.
  LayoutHandle strafer_layout;
  ImageHandle strafer_image;
  LayoutHandle strafer_thruster_layout;
  ImageHandle strafer_thruster_image;
  LayoutHandle money_asteroid_layout;
  ImageHandle money_asteroid_image;
  // This sheet also stands in for every ally kind, so replacing the hauler front changes how
  // allies look too. The members run front, back, middle, which is not the order of the parts
  // along the body.
  LayoutHandle hauler_front_layout;
  ImageHandle hauler_front_image;
  LayoutHandle hauler_back_layout;
  ImageHandle hauler_back_image;
  LayoutHandle hauler_middle_layout;
  ImageHandle hauler_middle_image;
  // The crustling is one head sheet and three tentacle sheets. The tentacle number is part of the
  // key's word, as in "crustling.tentacle1.layout", with no dot before the digit.
  LayoutHandle crustling_head_layout;
  ImageHandle crustling_head_image;
  LayoutHandle crustling_tentacle1_layout;
  ImageHandle crustling_tentacle1_image;
  LayoutHandle crustling_tentacle2_layout;
  ImageHandle crustling_tentacle2_image;
  LayoutHandle crustling_tentacle3_layout;
  ImageHandle crustling_tentacle3_image;
  // First of three sets with the same eight parts: head, body, then right and left shoulder, arm
  // and claw. Each set is 8 sheets, or 16 handles, so the three make up 48 of the 90. Art changed
  // in this set shows on the Ferritharax, while the `mecha_ferritharax_` fields below are a
  // separate set.
  LayoutHandle repeater_head_layout;
  ImageHandle repeater_head_image;
  LayoutHandle repeater_body_layout;
  ImageHandle repeater_body_image;
  // Right and left parts have separate sheets, with the right one first in each pair. Both sides
  // have the same handle types, so the compiler won't notice if they are swapped here or in the
  // key table.
  LayoutHandle repeater_right_shoulder_layout;
  ImageHandle repeater_right_shoulder_image;
  LayoutHandle repeater_left_shoulder_layout;
  ImageHandle repeater_left_shoulder_image;
  LayoutHandle repeater_right_arm_layout;
  ImageHandle repeater_right_arm_image;
  LayoutHandle repeater_left_arm_layout;
  ImageHandle repeater_left_arm_image;
  LayoutHandle repeater_right_claw_layout;
  ImageHandle repeater_right_claw_image;
  LayoutHandle repeater_left_claw_layout;
  ImageHandle repeater_left_claw_image;
  // Same eight parts in the same order as the repeater set. Keeping the sets parallel lets them be
  // checked against each other row by row.
  LayoutHandle mecha_ferritharax_head_layout;
  ImageHandle mecha_ferritharax_head_image;
  LayoutHandle mecha_ferritharax_body_layout;
  ImageHandle mecha_ferritharax_body_image;
  LayoutHandle mecha_ferritharax_right_shoulder_layout;
  ImageHandle mecha_ferritharax_right_shoulder_image;
  LayoutHandle mecha_ferritharax_left_shoulder_layout;
  ImageHandle mecha_ferritharax_left_shoulder_image;
  LayoutHandle mecha_ferritharax_right_arm_layout;
  ImageHandle mecha_ferritharax_right_arm_image;
  LayoutHandle mecha_ferritharax_left_arm_layout;
  ImageHandle mecha_ferritharax_left_arm_image;
  LayoutHandle mecha_ferritharax_right_claw_layout;
  ImageHandle mecha_ferritharax_right_claw_image;
  LayoutHandle mecha_ferritharax_left_claw_layout;
  ImageHandle mecha_ferritharax_left_claw_image;
  // Last of the three eight-part sets. It shares no field with the other two, so its art can
  // change without touching them.
  LayoutHandle mecha_saucetron_head_layout;
  ImageHandle mecha_saucetron_head_image;
  LayoutHandle mecha_saucetron_body_layout;
  ImageHandle mecha_saucetron_body_image;
  LayoutHandle mecha_saucetron_right_shoulder_layout;
  ImageHandle mecha_saucetron_right_shoulder_image;
  LayoutHandle mecha_saucetron_left_shoulder_layout;
  ImageHandle mecha_saucetron_left_shoulder_image;
  LayoutHandle mecha_saucetron_right_arm_layout;
  ImageHandle mecha_saucetron_right_arm_image;
  LayoutHandle mecha_saucetron_left_arm_layout;
  ImageHandle mecha_saucetron_left_arm_image;
  LayoutHandle mecha_saucetron_right_claw_layout;
  ImageHandle mecha_saucetron_right_claw_image;
  LayoutHandle mecha_saucetron_left_claw_layout;
  ImageHandle mecha_saucetron_left_claw_image;

  // Gives the sheet of the mob itself; for a mob built from several parts, the attached parts come
  // from `get_mob_segment_sheet`. The result is a copy of two handles, so it stays usable apart
  // from this struct.
  SpriteSheet get_mob_sheet(const zephyrion_interface::spawnable::MobType& type) const;
  // Takes a segment kind, not a mob kind, and returns a plain sheet instead of an optional,
  // because every segment kind has one.
  SpriteSheet get_mob_segment_sheet(const zephyrion_interface::spawnable::MobSegmentType& type) const;
  // An empty result is a normal answer meaning that the kind has no thruster, so callers must test
  // it before reading the sheet.
  std::optional<SpriteSheet> get_thruster_sheet(const zephyrion_interface::spawnable::MobType& type) const;
};

}  // namespace zephyrion::assets

// Ties each key to the member it fills. The specialization stands outside `zephyrion::assets`
// because C++ only allows it in a namespace that encloses the template. It has to come after
// `MobAssets`, whose members it points to, and it sits in the same header so that it is seen
// before any code uses the collection.
template <>
struct engine::assets::Collection<zephyrion::assets::MobAssets> {
  using C = zephyrion::assets::MobAssets;
  // This is separate text, so renaming the struct does not change it.
  static constexpr std::string_view name = "MobAssets";
  // A tuple is needed because layout and image rows point to members of different types, which one
  // array could not hold. Rows follow the member order, layout before image. A renamed member
  // breaks the build here, but a misspelt key does not, nor does a key paired with the wrong
  // member of the same handle type, such as "pawn.image" with `drone_image`.
  static constexpr auto fields = std::tuple{
      key("tutorial_drone.layout", &C::tutorial_drone_layout),
      key("tutorial_drone.image", &C::tutorial_drone_image),
      key("shelly.layout", &C::shelly_layout),
      key("shelly.image", &C::shelly_image),
      key("drone.layout", &C::drone_layout),
      key("drone.image", &C::drone_image),
      key("drone.thruster.layout", &C::drone_thruster_layout),
      key("drone.thruster.image", &C::drone_thruster_image),
      key("pawn.layout", &C::pawn_layout),
      key("pawn.image", &C::pawn_image),
      key("pawn.thruster.layout", &C::pawn_thruster_layout),
      key("pawn.thruster.image", &C::pawn_thruster_image),
      key("hauler.thruster.layout", &C::hauler_thruster_layout),
      key("hauler.thruster.image", &C::hauler_thruster_image),
      key("missile_launcher.layout", &C::missile_launcher_layout),
      key("missile_launcher.image", &C::missile_launcher_image),
      key("missile_launcher.thruster.layout", &C::missile_launcher_thruster_layout),
      key("missile_launcher.thruster.image", &C::missile_launcher_thruster_image),
      key("missile.layout", &C::missile_layout),
      key("missile.image", &C::missile_image),
      key("missile.thruster.layout", &C::missile_thruster_layout),
      key("missile.thruster.image", &C::missile_thruster_image),
      key("strafer.layout", &C::strafer_layout),
      key("strafer.image", &C::strafer_image),
      key("strafer.thruster.layout", &C::strafer_thruster_layout),
      key("strafer.thruster.image", &C::strafer_thruster_image),
      key("money_asteroid.layout", &C::money_asteroid_layout),
      key("money_asteroid.image", &C::money_asteroid_image),
      key("hauler.front.layout", &C::hauler_front_layout),
      key("hauler.front.image", &C::hauler_front_image),
      key("hauler.back.layout", &C::hauler_back_layout),
      key("hauler.back.image", &C::hauler_back_image),
      key("hauler.middle.layout", &C::hauler_middle_layout),
      key("hauler.middle.image", &C::hauler_middle_image),
      key("crustling.head.layout", &C::crustling_head_layout),
      key("crustling.head.image", &C::crustling_head_image),
      key("crustling.tentacle1.layout", &C::crustling_tentacle1_layout),
      key("crustling.tentacle1.image", &C::crustling_tentacle1_image),
      key("crustling.tentacle2.layout", &C::crustling_tentacle2_layout),
      key("crustling.tentacle2.image", &C::crustling_tentacle2_image),
      key("crustling.tentacle3.layout", &C::crustling_tentacle3_layout),
      key("crustling.tentacle3.image", &C::crustling_tentacle3_image),
      key("repeater.head.layout", &C::repeater_head_layout),
      key("repeater.head.image", &C::repeater_head_image),
      key("repeater.body.layout", &C::repeater_body_layout),
      key("repeater.body.image", &C::repeater_body_image),
      key("repeater.right_shoulder.layout", &C::repeater_right_shoulder_layout),
      key("repeater.right_shoulder.image", &C::repeater_right_shoulder_image),
      key("repeater.left_shoulder.layout", &C::repeater_left_shoulder_layout),
      key("repeater.left_shoulder.image", &C::repeater_left_shoulder_image),
      key("repeater.right_arm.layout", &C::repeater_right_arm_layout),
      key("repeater.right_arm.image", &C::repeater_right_arm_image),
      key("repeater.left_arm.layout", &C::repeater_left_arm_layout),
      key("repeater.left_arm.image", &C::repeater_left_arm_image),
      key("repeater.right_claw.layout", &C::repeater_right_claw_layout),
      key("repeater.right_claw.image", &C::repeater_right_claw_image),
      key("repeater.left_claw.layout", &C::repeater_left_claw_layout),
      key("repeater.left_claw.image", &C::repeater_left_claw_image),
      key("mecha_ferritharax.head.layout", &C::mecha_ferritharax_head_layout),
      key("mecha_ferritharax.head.image", &C::mecha_ferritharax_head_image),
      key("mecha_ferritharax.body.layout", &C::mecha_ferritharax_body_layout),
      key("mecha_ferritharax.body.image", &C::mecha_ferritharax_body_image),
      key("mecha_ferritharax.right_shoulder.layout", &C::mecha_ferritharax_right_shoulder_layout),
      key("mecha_ferritharax.right_shoulder.image", &C::mecha_ferritharax_right_shoulder_image),
      key("mecha_ferritharax.left_shoulder.layout", &C::mecha_ferritharax_left_shoulder_layout),
      key("mecha_ferritharax.left_shoulder.image", &C::mecha_ferritharax_left_shoulder_image),
      key("mecha_ferritharax.right_arm.layout", &C::mecha_ferritharax_right_arm_layout),
      key("mecha_ferritharax.right_arm.image", &C::mecha_ferritharax_right_arm_image),
      key("mecha_ferritharax.left_arm.layout", &C::mecha_ferritharax_left_arm_layout),
      key("mecha_ferritharax.left_arm.image", &C::mecha_ferritharax_left_arm_image),
      key("mecha_ferritharax.right_claw.layout", &C::mecha_ferritharax_right_claw_layout),
      key("mecha_ferritharax.right_claw.image", &C::mecha_ferritharax_right_claw_image),
      key("mecha_ferritharax.left_claw.layout", &C::mecha_ferritharax_left_claw_layout),
      key("mecha_ferritharax.left_claw.image", &C::mecha_ferritharax_left_claw_image),
      key("mecha_saucetron.head.layout", &C::mecha_saucetron_head_layout),
      key("mecha_saucetron.head.image", &C::mecha_saucetron_head_image),
      key("mecha_saucetron.body.layout", &C::mecha_saucetron_body_layout),
      key("mecha_saucetron.body.image", &C::mecha_saucetron_body_image),
      key("mecha_saucetron.right_shoulder.layout", &C::mecha_saucetron_right_shoulder_layout),
      key("mecha_saucetron.right_shoulder.image", &C::mecha_saucetron_right_shoulder_image),
      key("mecha_saucetron.left_shoulder.layout", &C::mecha_saucetron_left_shoulder_layout),
      key("mecha_saucetron.left_shoulder.image", &C::mecha_saucetron_left_shoulder_image),
      key("mecha_saucetron.right_arm.layout", &C::mecha_saucetron_right_arm_layout),
      key("mecha_saucetron.right_arm.image", &C::mecha_saucetron_right_arm_image),
      key("mecha_saucetron.left_arm.layout", &C::mecha_saucetron_left_arm_layout),
      key("mecha_saucetron.left_arm.image", &C::mecha_saucetron_left_arm_image),
      key("mecha_saucetron.right_claw.layout", &C::mecha_saucetron_right_claw_layout),
      key("mecha_saucetron.right_claw.image", &C::mecha_saucetron_right_claw_image),
      key("mecha_saucetron.left_claw.layout", &C::mecha_saucetron_left_claw_layout),
      key("mecha_saucetron.left_claw.image", &C::mecha_saucetron_left_claw_image),
  };
};
