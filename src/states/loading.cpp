/*
 * Describes the loading state in a single builder chain: the state to load in, the state to go on
 * to and a label come first, then manifests and collections are gathered, and `build` hands the
 * result to the app.
 */
#include "src/states/loading.hpp"

#include "engine/asset_collections/loading_state.hpp"
#include "src/assets/audio.hpp"
#include "src/assets/consumable.hpp"
#include "src/assets/effect.hpp"
#include "src/assets/item.hpp"
#include "src/assets/mob.hpp"
#include "src/assets/player.hpp"
#include "src/assets/projectile.hpp"
#include "src/assets/ui.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::states {

using zephyrion_interface::states::AppStates;

void configure_loading_state(engine::app::App& app) {
  // Manifests and collections are not paired by position (items and consumables swap places
  // between the two lists), because keys are looked up in one shared table. A new collection needs
  // its type here and its keys in some listed manifest, both before `build`.
  engine::assets::LoadingStateBuilder<AppStates>(AppStates::LoadingAssets, AppStates::MainMenu,
                                                 std::string(zephyrion_interface::states::to_string(AppStates::LoadingAssets)))
      .manifest("player_assets.assets.ron")
      .manifest("projectile_assets.assets.ron")
      .manifest("mob_assets.assets.ron")
      .manifest("consumable_assets.assets.ron")
      .manifest("item_assets.assets.ron")
      .manifest("effect_assets.assets.ron")
      .manifest("game_audio_assets.assets.ron")
      .manifest("ui_assets.assets.ron")
      .collection<assets::PlayerAssets>()
      .collection<assets::ProjectileAssets>()
      .collection<assets::MobAssets>()
      .collection<assets::ItemAssets>()
      .collection<assets::ConsumableAssets>()
      .collection<assets::EffectAssets>()
      .collection<assets::GameAudioAssets>()
      .collection<assets::UiAssets>()
      .build(app);
}

}  // namespace zephyrion::states
