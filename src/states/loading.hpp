// The asset-loading state.
//
// `configure_loading_state` sets up the loading of every asset collection
// while the application is in `AppStates::LoadingAssets`: the eight manifests
// ("player_assets.assets.ron", "projectile_assets.assets.ron",
// "mob_assets.assets.ron", "consumable_assets.assets.ron",
// "item_assets.assets.ron", "effect_assets.assets.ron",
// "game_audio_assets.assets.ron", "ui_assets.assets.ron", entered into the
// key table in that order, so a key defined twice keeps the later entry),
// then the collections `PlayerAssets`, `ProjectileAssets`, `MobAssets`,
// `ItemAssets`, `ConsumableAssets`, `EffectAssets`, `GameAudioAssets` and
// `UiAssets`. When all are created it requests `AppStates::MainMenu` (entered
// in the next frame's transition step) and logs
// "Loading state 'LoadingAssets' is done".
//
// Failures: a key that no manifest defines stops the program with
// "Failed to get asset for key '<key>'"; an entry of the wrong kind stops it
// in the create step; a file that cannot be loaded is logged with its path and
// reason and ends the app with exit code 1 (see engine/assets/loading_state.hpp).
// Needs `AssetPlugin` and the `AppStates` machine.
#pragma once

#include "engine/app/app.hpp"

namespace zephyrion::states {

void configure_loading_state(engine::app::App& app);

}  // namespace zephyrion::states
