// The asset keys of the game's eight asset collections, in the order in which
// each collection declares (and so looks up, loads and builds) its fields, with
// the kind of asset each key must resolve to, and the manifest file that holds
// them. This is the contract between the asset pack (tools/assetgen writes
// manifests that define every key below) and the game's asset collections.
//
// Header-only and free of dependencies so that the game's asset-server code can
// copy the tables (the game does not depend on tools/). The manifests are
// registered in the order of kManifests; the collections are registered with
// the loading state in the order of kCollectionRegistrationOrder.
//
// Manifest format (one file per collection, under the asset root): a braced
// map from key text to entry, wrapped in one pair of parentheses, in the
// game's object notation:
//
//   ({
//       "captain": Image(path: "texture/player/captain.png", sampler: Some(Nearest)),
//       "pawn.layout": TextureAtlasLayout(tile_size_x: 16.0, tile_size_y: 16.0, columns: 4, rows: 1),
//       "sounds.mob_hit": File(path: "sounds/mob_hit.wav"),
//       "font.lunchds": File(path: "fonts/Lunchds.ttf"),
//   })
//
// Layout keys resolve to TextureAtlasLayout entries, image keys to Image
// entries, sound and font keys to File entries.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace assetgen::keys {

enum class KeyKind { Image, Layout, Audio, Font };

struct Key {
  std::string_view key;
  KeyKind kind;
};

struct Collection {
  std::string_view name;      // the collection's type name, e.g. "PlayerAssets"
  std::string_view manifest;  // the manifest file that holds its keys
  std::span<const Key> keys;  // in field declaration order
};

inline constexpr std::array<Key, 4> kPlayerAssets = {{
    {"captain", KeyKind::Image},
    {"juggernaut", KeyKind::Image},
    {"captain_outline", KeyKind::Image},
    {"juggernaut_outline", KeyKind::Image},
}};

inline constexpr std::array<Key, 10> kProjectileAssets = {{
    {"ally_blast.layout", KeyKind::Layout},
    {"ally_blast.image", KeyKind::Image},
    {"enemy_blast.layout", KeyKind::Layout},
    {"enemy_blast.image", KeyKind::Image},
    {"neutral_blast.layout", KeyKind::Layout},
    {"neutral_blast.image", KeyKind::Image},
    {"ally_bullet.layout", KeyKind::Layout},
    {"ally_bullet.image", KeyKind::Image},
    {"enemy_bullet.layout", KeyKind::Layout},
    {"enemy_bullet.image", KeyKind::Image},
}};

inline constexpr std::array<Key, 90> kMobAssets = {{
    {"tutorial_drone.layout", KeyKind::Layout},
    {"tutorial_drone.image", KeyKind::Image},
    {"shelly.layout", KeyKind::Layout},
    {"shelly.image", KeyKind::Image},
    {"drone.layout", KeyKind::Layout},
    {"drone.image", KeyKind::Image},
    {"drone.thruster.layout", KeyKind::Layout},
    {"drone.thruster.image", KeyKind::Image},
    {"pawn.layout", KeyKind::Layout},
    {"pawn.image", KeyKind::Image},
    {"pawn.thruster.layout", KeyKind::Layout},
    {"pawn.thruster.image", KeyKind::Image},
    {"hauler.thruster.layout", KeyKind::Layout},
    {"hauler.thruster.image", KeyKind::Image},
    {"missile_launcher.layout", KeyKind::Layout},
    {"missile_launcher.image", KeyKind::Image},
    {"missile_launcher.thruster.layout", KeyKind::Layout},
    {"missile_launcher.thruster.image", KeyKind::Image},
    {"missile.layout", KeyKind::Layout},
    {"missile.image", KeyKind::Image},
    {"missile.thruster.layout", KeyKind::Layout},
    {"missile.thruster.image", KeyKind::Image},
    {"strafer.layout", KeyKind::Layout},
    {"strafer.image", KeyKind::Image},
    {"strafer.thruster.layout", KeyKind::Layout},
    {"strafer.thruster.image", KeyKind::Image},
    {"money_asteroid.layout", KeyKind::Layout},
    {"money_asteroid.image", KeyKind::Image},
    {"hauler.front.layout", KeyKind::Layout},
    {"hauler.front.image", KeyKind::Image},
    {"hauler.back.layout", KeyKind::Layout},
    {"hauler.back.image", KeyKind::Image},
    {"hauler.middle.layout", KeyKind::Layout},
    {"hauler.middle.image", KeyKind::Image},
    {"crustling.head.layout", KeyKind::Layout},
    {"crustling.head.image", KeyKind::Image},
    {"crustling.tentacle1.layout", KeyKind::Layout},
    {"crustling.tentacle1.image", KeyKind::Image},
    {"crustling.tentacle2.layout", KeyKind::Layout},
    {"crustling.tentacle2.image", KeyKind::Image},
    {"crustling.tentacle3.layout", KeyKind::Layout},
    {"crustling.tentacle3.image", KeyKind::Image},
    {"repeater.head.layout", KeyKind::Layout},
    {"repeater.head.image", KeyKind::Image},
    {"repeater.body.layout", KeyKind::Layout},
    {"repeater.body.image", KeyKind::Image},
    {"repeater.right_shoulder.layout", KeyKind::Layout},
    {"repeater.right_shoulder.image", KeyKind::Image},
    {"repeater.left_shoulder.layout", KeyKind::Layout},
    {"repeater.left_shoulder.image", KeyKind::Image},
    {"repeater.right_arm.layout", KeyKind::Layout},
    {"repeater.right_arm.image", KeyKind::Image},
    {"repeater.left_arm.layout", KeyKind::Layout},
    {"repeater.left_arm.image", KeyKind::Image},
    {"repeater.right_claw.layout", KeyKind::Layout},
    {"repeater.right_claw.image", KeyKind::Image},
    {"repeater.left_claw.layout", KeyKind::Layout},
    {"repeater.left_claw.image", KeyKind::Image},
    {"mecha_ferritharax.head.layout", KeyKind::Layout},
    {"mecha_ferritharax.head.image", KeyKind::Image},
    {"mecha_ferritharax.body.layout", KeyKind::Layout},
    {"mecha_ferritharax.body.image", KeyKind::Image},
    {"mecha_ferritharax.right_shoulder.layout", KeyKind::Layout},
    {"mecha_ferritharax.right_shoulder.image", KeyKind::Image},
    {"mecha_ferritharax.left_shoulder.layout", KeyKind::Layout},
    {"mecha_ferritharax.left_shoulder.image", KeyKind::Image},
    {"mecha_ferritharax.right_arm.layout", KeyKind::Layout},
    {"mecha_ferritharax.right_arm.image", KeyKind::Image},
    {"mecha_ferritharax.left_arm.layout", KeyKind::Layout},
    {"mecha_ferritharax.left_arm.image", KeyKind::Image},
    {"mecha_ferritharax.right_claw.layout", KeyKind::Layout},
    {"mecha_ferritharax.right_claw.image", KeyKind::Image},
    {"mecha_ferritharax.left_claw.layout", KeyKind::Layout},
    {"mecha_ferritharax.left_claw.image", KeyKind::Image},
    {"mecha_saucetron.head.layout", KeyKind::Layout},
    {"mecha_saucetron.head.image", KeyKind::Image},
    {"mecha_saucetron.body.layout", KeyKind::Layout},
    {"mecha_saucetron.body.image", KeyKind::Image},
    {"mecha_saucetron.right_shoulder.layout", KeyKind::Layout},
    {"mecha_saucetron.right_shoulder.image", KeyKind::Image},
    {"mecha_saucetron.left_shoulder.layout", KeyKind::Layout},
    {"mecha_saucetron.left_shoulder.image", KeyKind::Image},
    {"mecha_saucetron.right_arm.layout", KeyKind::Layout},
    {"mecha_saucetron.right_arm.image", KeyKind::Image},
    {"mecha_saucetron.left_arm.layout", KeyKind::Layout},
    {"mecha_saucetron.left_arm.image", KeyKind::Image},
    {"mecha_saucetron.right_claw.layout", KeyKind::Layout},
    {"mecha_saucetron.right_claw.image", KeyKind::Image},
    {"mecha_saucetron.left_claw.layout", KeyKind::Layout},
    {"mecha_saucetron.left_claw.image", KeyKind::Image},
}};

inline constexpr std::array<Key, 10> kConsumableAssets = {{
    {"health_wrench.layout", KeyKind::Layout},
    {"health_wrench.image", KeyKind::Image},
    {"money3.layout", KeyKind::Layout},
    {"money3.image", KeyKind::Image},
    {"money1.layout", KeyKind::Layout},
    {"money1.image", KeyKind::Image},
    {"armor.layout", KeyKind::Layout},
    {"armor.image", KeyKind::Image},
    {"gain_projectiles.layout", KeyKind::Layout},
    {"gain_projectiles.image", KeyKind::Image},
}};

inline constexpr std::array<Key, 2> kItemAssets = {{
    {"item_placeholder.layout", KeyKind::Layout},
    {"item_placeholder.image", KeyKind::Image},
}};

inline constexpr std::array<Key, 22> kEffectAssets = {{
    {"ally_blast_explosion.layout", KeyKind::Layout},
    {"ally_blast_explosion.image", KeyKind::Image},
    {"enemy_blast_explosion.layout", KeyKind::Layout},
    {"enemy_blast_explosion.image", KeyKind::Image},
    {"ally_blast_despawn.layout", KeyKind::Layout},
    {"ally_blast_despawn.image", KeyKind::Image},
    {"enemy_blast_despawn.layout", KeyKind::Layout},
    {"enemy_blast_despawn.image", KeyKind::Image},
    {"ally_bullet_despawn.layout", KeyKind::Layout},
    {"ally_bullet_despawn.image", KeyKind::Image},
    {"enemy_bullet_despawn.layout", KeyKind::Layout},
    {"enemy_bullet_despawn.image", KeyKind::Image},
    {"ally_bullet_explosion.layout", KeyKind::Layout},
    {"ally_bullet_explosion.image", KeyKind::Image},
    {"enemy_bullet_explosion.layout", KeyKind::Layout},
    {"enemy_bullet_explosion.image", KeyKind::Image},
    {"mob_explosion.layout", KeyKind::Layout},
    {"mob_explosion.image", KeyKind::Image},
    {"consumable_despawn.layout", KeyKind::Layout},
    {"consumable_despawn.image", KeyKind::Image},
    {"barrier_glow.layout", KeyKind::Layout},
    {"barrier_glow.image", KeyKind::Image},
}};

inline constexpr std::array<Key, 30> kGameAudioAssets = {{
    {"sounds.main_music", KeyKind::Audio},
    {"sounds.game_music", KeyKind::Audio},
    {"sounds.boss_music", KeyKind::Audio},
    {"sounds.boss_trans_music", KeyKind::Audio},
    {"sounds.barrier_bounce", KeyKind::Audio},
    {"sounds.collision", KeyKind::Audio},
    {"sounds.squishy_collision", KeyKind::Audio},
    {"sounds.consumable_pickup", KeyKind::Audio},
    {"sounds.defense_damage", KeyKind::Audio},
    {"sounds.defense_heal", KeyKind::Audio},
    {"sounds.enemy_fire_blast", KeyKind::Audio},
    {"sounds.menu_input_success", KeyKind::Audio},
    {"sounds.mob_explosion", KeyKind::Audio},
    {"sounds.mob_hit", KeyKind::Audio},
    {"sounds.player_explosion", KeyKind::Audio},
    {"sounds.player_fire_blast", KeyKind::Audio},
    {"sounds.player_hit", KeyKind::Audio},
    {"sounds.bullet_ding", KeyKind::Audio},
    {"sounds.bullet_bounce", KeyKind::Audio},
    {"sounds.megablast_ability", KeyKind::Audio},
    {"sounds.objective_completed", KeyKind::Audio},
    {"sounds.button_select_1", KeyKind::Audio},
    {"sounds.button_select_2", KeyKind::Audio},
    {"sounds.button_select_3", KeyKind::Audio},
    {"sounds.button_select_4", KeyKind::Audio},
    {"sounds.button_select_5", KeyKind::Audio},
    {"sounds.button_release_1", KeyKind::Audio},
    {"sounds.button_release_2", KeyKind::Audio},
    {"sounds.button_release_3", KeyKind::Audio},
    {"sounds.button_confirm", KeyKind::Audio},
}};

inline constexpr std::array<Key, 29> kUiAssets = {{
    {"font.lunchds", KeyKind::Font},
    {"zephyrion_logo.layout", KeyKind::Layout},
    {"zephyrion_logo.image", KeyKind::Image},
    {"zephyrion_menu_button.layout", KeyKind::Layout},
    {"zephyrion_menu_button.image", KeyKind::Image},
    {"large_menu_button.layout", KeyKind::Layout},
    {"large_menu_button.image", KeyKind::Image},
    {"gamepad_button_a.layout", KeyKind::Layout},
    {"gamepad_button_a.image", KeyKind::Image},
    {"keyboard_key_return.layout", KeyKind::Layout},
    {"keyboard_key_return.image", KeyKind::Image},
    {"arrow_right.layout", KeyKind::Layout},
    {"arrow_right.image", KeyKind::Image},
    {"arrow_left.layout", KeyKind::Layout},
    {"arrow_left.image", KeyKind::Image},
    {"ability_icon.mega_blast", KeyKind::Image},
    {"ability_icon.charge", KeyKind::Image},
    {"ability_icon.standard_blast", KeyKind::Image},
    {"ability_icon.standard_bullet", KeyKind::Image},
    {"ability_slot.left", KeyKind::Image},
    {"ability_slot.right", KeyKind::Image},
    {"warning_gradient", KeyKind::Image},
    {"defense_gradient", KeyKind::Image},
    {"stat_icon.damage", KeyKind::Image},
    {"stat_icon.speed", KeyKind::Image},
    {"stat_icon.range", KeyKind::Image},
    {"stat_icon.size", KeyKind::Image},
    {"stat_icon.fire_rate", KeyKind::Image},
    {"stat_icon.health", KeyKind::Image},
}};

// The eight collections in the order of their manifests' registration.
inline constexpr std::array<Collection, 8> kManifests = {{
    {"PlayerAssets", "player_assets.assets.ron", kPlayerAssets},
    {"ProjectileAssets", "projectile_assets.assets.ron", kProjectileAssets},
    {"MobAssets", "mob_assets.assets.ron", kMobAssets},
    {"ConsumableAssets", "consumable_assets.assets.ron", kConsumableAssets},
    {"ItemAssets", "item_assets.assets.ron", kItemAssets},
    {"EffectAssets", "effect_assets.assets.ron", kEffectAssets},
    {"GameAudioAssets", "game_audio_assets.assets.ron", kGameAudioAssets},
    {"UiAssets", "ui_assets.assets.ron", kUiAssets},
}};

// The order in which the collections are registered with the loading state
// (items before consumables, unlike the manifest order).
inline constexpr std::array<std::string_view, 8> kCollectionRegistrationOrder = {
    "PlayerAssets", "ProjectileAssets", "MobAssets", "ItemAssets",
    "ConsumableAssets", "EffectAssets", "GameAudioAssets", "UiAssets"};

// Files the game loads by fixed path under the asset root, not through a
// manifest.
inline constexpr std::array<std::string_view, 6> kFixedPaths = {
    "fonts/Lunchds.ttf",
    "sounds/menu_input_success.wav",
    "texture/victory_background.png",
    "texture/game_over_background.png",
    "texture/restart_game_prompt_keyboard.png",
    "texture/restart_game_prompt_arcade.png",
};

// Read from the working directory ("assets/..."), not from the asset root.
inline constexpr std::string_view kWindowIcon = "texture/window_icon.png";
// Directories listed at run time; one entry of each is picked at random.
inline constexpr std::string_view kBackgroundsDir = "texture/backgrounds";
inline constexpr std::string_view kPlanetsDir = "models/planets";

}  // namespace assetgen::keys
