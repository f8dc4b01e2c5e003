/*
 * Assembles the ordered list of plugins that make up the game; nothing is built against an App
 * here. One function gives the base order with the options outside arcade mode, and the other
 * starts from that list and adjusts it for the cabinet. The caller hands the finished group to the
 * App, so moving an entry here changes when its plugin is built.
 */
#include "src/game_plugins.hpp"

#include "engine/audio/audio_plugin.hpp"
#include "engine/physics/plugin.hpp"
#include "src/animation/animation.hpp"
#include "src/arena/arena.hpp"
#include "src/audio/audio.hpp"
#include "src/background/background.hpp"
#include "src/camera/camera.hpp"
#include "src/collision/collision.hpp"
#include "src/game/counters.hpp"
#include "src/game/game_plugin.hpp"
#include "src/health/health.hpp"
#include "src/loot/plugin.hpp"
#include "src/options/plugin.hpp"
#include "src/player/player.hpp"
#include "src/run/run.hpp"
#include "src/scanner/scanner.hpp"
#include "src/spawnable/plugin.hpp"
#include "src/states/states.hpp"
#include "src/ui/ui.hpp"
#include "src/weapon/plugin.hpp"
#include "zephyrion_arcade/src/arduino.hpp"
#include "zephyrion_storage/src/plugin.hpp"

namespace zephyrion {

engine::app::PluginGroupBuilder ZephyrionGamePlugins::build() const {
  return engine::app::PluginGroupBuilder::start<ZephyrionGamePlugins>()
      .add(player::PlayerPlugin{})
      .add(spawnable::SpawnablePlugin{})
      .add(run::RunPlugin{})
      .add(loot::LootPlugin{})
      .add(game::GamePlugin{})
      .add(background::BackgroundPlugin{})
      .add(engine::audio::AudioPlugin{})
      .add(camera::CameraPlugin{})
      .add(arena::ArenaPlugin{})
      .add(collision::CollisionPlugin{})
      .add(scanner::ScannerPlugin{})
      .add(animation::SpriteAnimationPlugin{})
      .add(states::StatesPlugin{})
      .add(game::counters::CountingMetricsPlugin{})
      .add(health::HealthPlugin{})
      .add(weapon::WeaponPlugin{})
      .add(engine::physics::PhysicsPlugin{})
      .add(ui::UiPlugin{})
      .add(options::OptionsPlugin{.arcade = false})
      .add(audio::ZephyrionAudioPlugin{})
      .add(zephyrion_arcade::arduino::ArcadeArduinoPlugin{})
      .add(zephyrion_storage::plugin::DBPlugin{});
}

engine::app::PluginGroupBuilder game_plugin_group(bool arcade) {
  auto group = ZephyrionGamePlugins{}.build();
  // The base list already holds both plugins, so the flag changes only their positions and the
  // options' mode; without it the list is returned as built.
  if (arcade) {
    // Added again, the cabinet's lights and the options (now in arcade mode)
    // replace their earlier entries and move to the end.
    group.add(zephyrion_arcade::arduino::ArcadeArduinoPlugin{});
    // Comes after the lights so that it ends up last: the group then finishes with DBPlugin,
    // ArcadeArduinoPlugin, OptionsPlugin.
    group.add(options::OptionsPlugin{.arcade = true});
  }
  return group;
}

}  // namespace zephyrion
