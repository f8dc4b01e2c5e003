// The whole game, played: the program's own App driven through its main menu
// and character selection by scripted keys, pad buttons and pointer clicks
// (tests/support/game_driver.hpp), with the world, the log and the database
// checked on the way.

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_plugin.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/render/readback.hpp"
#include "engine/transform/transform.hpp"
#include "engine/ui/components.hpp"
#include "engine/ui/visuals.hpp"
#include "engine/window/plugin.hpp"
#include "src/audio/audio.hpp"
#include "src/spawnable/mob/mob_component.hpp"
#include "tests/support/events.hpp"
#include "tests/support/game_driver.hpp"
#include "zephyrion_interface/src/character.hpp"
#include "zephyrion_interface/src/game/historical_metrics.hpp"
#include "zephyrion_interface/src/player.hpp"
#include "zephyrion_interface/src/run.hpp"
#include "zephyrion_interface/src/spawnable/mob.hpp"
#include "zephyrion_interface/src/states.hpp"
#include "zephyrion_interface/src/ui.hpp"
#include "zephyrion_interface/src/weapon.hpp"
#include "zephyrion_storage/src/user_stats.hpp"

namespace zephyrion::testing {
namespace {

using namespace std::chrono_literals;
using engine::ecs::Entity;
using engine::ecs::Query;
using engine::ecs::With;
using engine::input::GamepadButtonType;
using engine::input::KeyCode;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;
using zephyrion_interface::ui::ButtonAction;
using zephyrion_interface::ui::ButtonActionComponent;
namespace pl = zephyrion_interface::player;
namespace rn = zephyrion_interface::run;
namespace sp = zephyrion_interface::spawnable;

std::uint64_t shots_fired_this_run(GameDriver& game) {
  const auto& stats = game.world().resource<zephyrion_interface::game::UserStatsByPlayerForCurrentGameCache>();
  const auto found = stats.find(zephyrion_interface::game::kLocalUserId);
  return found == stats.end() ? 0 : found->second.total_shots_fired;
}

zephyrion_interface::game::UserStat stored_stats() {
  auto stored = zephyrion_storage::user_stats::read_user_stats(zephyrion_interface::game::kLocalUserId);
  EXPECT_TRUE(stored.ok()) << stored.error().text();
  if (!stored.ok() || !stored->has_value()) return {};
  return **stored;
}

// ---------------------------------------------------------------- the tests

// One keyboard player flies and fires through the start of the first wave,
// then stops defending until the run is lost. Leaving the game-over screen
// stores the lost game and the run's shots; the next run's start, which moves
// those shots into the completed-games totals, stores none of them again.
TEST(PlayedGame, AKeyboardPlayerLosesTheRunAndTheDatabaseKeepsIt) {
  GameDriver game;
  const std::size_t errors_at_start = game.log().count("error ");
  ASSERT_TRUE(keyboard_start_run(game, true)) << game.log().text();
  const auto start = ships(game);
  ASSERT_EQ(start.size(), 1u);
  const Entity ship = start.begin()->second.entity;

  // Fly left, then right, with the guns held down.
  zephyrion::testing::EventLog<zephyrion_interface::weapon::FireWeaponEvent> fire;
  std::size_t fired_by_ship = 0;
  float leftmost = 0.0f;
  float rightmost = 0.0f;
  game.send(KeyInput{KeyCode::Space, true});
  for (const auto& [key, span] : {std::pair{KeyCode::KeyA, 1s}, std::pair{KeyCode::KeyD, 2s}}) {
    game.send(KeyInput{key, true});
    const auto end = game.game_time() + span;
    while (game.game_time() < end && game.app_state() == AppStates::Game) {
      game.frames(1);
      for (const auto& shot : fire.take(game.world())) fired_by_ship += shot.source_entity == ship ? 1 : 0;
      const auto now = ships(game);
      if (!now.empty()) {
        leftmost = std::min(leftmost, now.begin()->second.at.x);
        rightmost = std::max(rightmost, now.begin()->second.at.x);
      }
    }
    game.send(KeyInput{key, false});
  }
  game.send(KeyInput{KeyCode::Space, false});
  EXPECT_LT(leftmost, -50.0f);
  EXPECT_GT(rightmost, 50.0f);
  EXPECT_GE(fired_by_ship, 4u);
  const std::uint64_t shots = shots_fired_this_run(game);
  EXPECT_EQ(shots, fired_by_ship);

  // Hands off: the run is lost. Nothing is steered, so the frames may be
  // longer: four physics steps each.
  game.set_step(4 * kFixedStep);
  ASSERT_TRUE(game.run_until_state(AppStates::GameOver, 60s)) << game.log().text();
  game.set_step(kFixedStep);
  EXPECT_EQ(game.log().count("Run initialized"), 1u);
  EXPECT_NE(screen_texts(game).find("Projectiles fired: " + std::to_string(shots) + "\n"), std::string::npos)
      << screen_texts(game);

  ASSERT_TRUE(reset_to_main_menu(game)) << game.log().text();
  zephyrion_interface::game::UserStat first = stored_stats();
  EXPECT_EQ(first.total_games_lost, 1u);
  EXPECT_EQ(first.total_shots_fired, shots);

  // A second run, lost without a shot: the first run's shots are not added twice.
  ASSERT_TRUE(keyboard_start_run(game, false)) << game.log().text();
  game.set_step(4 * kFixedStep);
  ASSERT_TRUE(game.run_until_state(AppStates::GameOver, 60s)) << game.log().text();
  game.set_step(kFixedStep);
  ASSERT_TRUE(reset_to_main_menu(game)) << game.log().text();
  zephyrion_interface::game::UserStat second = stored_stats();
  EXPECT_EQ(second.total_games_lost, 2u);
  EXPECT_EQ(second.total_shots_fired, shots);
  EXPECT_EQ(game.log().count("error "), errors_at_start) << game.log().text();
}

// The keyboard player joins and readies with the pointer, the pad player with
// its South button; in the run each steers and fires with their own device,
// and a pad plugged in after the first was pulled out takes its ship over.
TEST(PlayedGame, AKeyboardAndAGamepadPlayerBothFlyAndFire) {
  GameDriver game;
  const int pad = game.plug_gamepad();
  InputScript menu;
  const auto start_button = button_centre(game, ButtonAction::EnterCharacterSelection);
  ASSERT_TRUE(start_button.has_value());
  menu.click(0ms, start_button->first, start_button->second);
  game.play(menu);
  ASSERT_TRUE(game.run_until_state(AppStates::CharacterSelection, 2s)) << game.log().text();
  game.run_for(kMenuGap);

  InputScript join;
  const auto join_button = button_centre(game, ButtonAction::CharacterSelectJoin);
  ASSERT_TRUE(join_button.has_value());
  join.click(0ms, join_button->first, join_button->second).tap(kMenuGap, pad, GamepadButtonType::South);
  game.play(join);
  game.run_for(kMenuGap);
  const auto& players = game.world().resource<pl::PlayersResource>().get_used_inputs();
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(players[0], pl::PlayerInput::keyboard());
  EXPECT_EQ(players[1], pl::PlayerInput::gamepad(static_cast<std::uint64_t>(game.gamepad_id(pad).id)));

  InputScript ready;
  const auto ready_button = button_centre(game, ButtonActionComponent::character_select_ready(0));
  ASSERT_TRUE(ready_button.has_value());
  ready.click(0ms, ready_button->first, ready_button->second).tap(kMenuGap, pad, GamepadButtonType::South);
  game.play(ready);
  ASSERT_TRUE(game.run_until_state(AppStates::Game, 3s)) << game.log().text();
  game.send(PointerMoveInput{-1.0f, -1.0f});  // out of the way

  const auto start = ships(game);
  ASSERT_EQ(start.size(), 2u);
  const Ship one = start.at(pl::PlayerIDComponent::One);
  const Ship two = start.at(pl::PlayerIDComponent::Two);

  // Player one goes right and up firing with Space, player two left firing
  // with the right shoulder button (the bindings' RightTrigger), then South.
  zephyrion::testing::EventLog<zephyrion_interface::weapon::FireWeaponEvent> fire;
  std::map<Entity, std::size_t> fired;
  game.send(KeyInput{KeyCode::KeyD, true});
  game.send(KeyInput{KeyCode::KeyW, true});
  game.send(KeyInput{KeyCode::Space, true});
  game.send(PadButtonInput{pad, GamepadButtonType::DPadLeft, true});
  game.send(PadButtonInput{pad, GamepadButtonType::RightTrigger, true});
  for (int frame = 0; frame < 128; ++frame) {
    if (frame == 64) {
      game.send(PadButtonInput{pad, GamepadButtonType::RightTrigger, false});
      game.send(PadButtonInput{pad, GamepadButtonType::South, true});
    }
    game.frames(1);
    for (const auto& shot : fire.take(game.world())) ++fired[shot.source_entity];
  }
  const auto moved = ships(game);
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_GT(moved.at(pl::PlayerIDComponent::One).at.x, one.at.x + 50.0f);
  EXPECT_GT(moved.at(pl::PlayerIDComponent::One).at.y, one.at.y + 50.0f);
  EXPECT_LT(moved.at(pl::PlayerIDComponent::Two).at.x, two.at.x - 50.0f);
  EXPECT_NEAR(moved.at(pl::PlayerIDComponent::Two).at.y, two.at.y, 5.0f);
  EXPECT_GE(fired[one.entity], 3u);
  EXPECT_GE(fired[two.entity], 3u);
  EXPECT_EQ(game.app_state(), AppStates::Game);

  // The pad is unplugged with its buttons held: its ship idles. A pad plugged
  // in then takes the ship over.
  const auto steer_and_count = [&](std::chrono::nanoseconds span) {
    fired.clear();
    const auto end = game.game_time() + span;
    while (game.game_time() < end) {
      game.frames(1);
      for (const auto& shot : fire.take(game.world())) ++fired[shot.source_entity];
    }
    return ships(game).at(pl::PlayerIDComponent::Two).at;
  };
  game.unplug_gamepad(pad);
  const glm::vec3 idle_from = steer_and_count(500ms);
  const glm::vec3 idle_to = steer_and_count(1s);
  EXPECT_EQ(fired[two.entity], 0u);
  EXPECT_NEAR(idle_to.x, idle_from.x, 5.0f);
  EXPECT_GE(fired[one.entity], 1u);

  const int replugged = game.plug_gamepad();
  game.frames(2);
  game.send(PadButtonInput{replugged, GamepadButtonType::DPadRight, true});
  game.send(PadButtonInput{replugged, GamepadButtonType::South, true});
  const glm::vec3 flown_to = steer_and_count(1s);
  EXPECT_GT(flown_to.x, idle_to.x + 50.0f);
  EXPECT_GE(fired[two.entity], 2u);
}

// Where the first mob in the world is, if there is one.
std::optional<std::pair<Entity, glm::vec3>> first_mob(GameDriver& game) {
  Query<Entity, const engine::transform::Transform&, With<spawnable::mob::MobComponent>> q(game.world(), 0,
                                                                                  game.world().change_tick());
  for (auto [e, transform] : q) return std::pair{e, transform.translation};
  return std::nullopt;
}

std::size_t sounds_playing(GameDriver& game) {
  return game.world().resource<engine::audio::AudioOutput>().mixer().voice_count();
}

// Twice: a run is started, paused and resumed mid-wave, paused again and left
// for the main menu from the pause overlay. Every entity of the run goes with
// it, and of the music only the main menu's track plays on.
TEST(PlayedGame, PauseResumeAndResetFromThePauseOverlayLeaveNothingBehind) {
  GameDriver game;
  game.run_for(1s);
  const std::size_t baseline = game.world().entity_count();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    ASSERT_TRUE(keyboard_start_run(game, round == 0)) << game.log().text();
    ASSERT_TRUE(game.run_until([&] { return first_mob(game).has_value(); }, 10s));
    game.run_for(1s);

    InputScript pause;
    pause.tap(0ms, KeyCode::Escape);
    game.play(pause);
    game.frames(1);
    ASSERT_EQ(game.game_state(), GameStates::Paused);
    EXPECT_GT(count_with<zephyrion_interface::states::PauseCleanup>(game), 0u);
    const auto [mob, frozen_at] = *first_mob(game);
    const std::size_t entities_paused = game.world().entity_count();
    game.run_for(1s);
    EXPECT_EQ(game.world().get<engine::transform::Transform>(mob).translation, frozen_at);
    EXPECT_EQ(game.world().entity_count(), entities_paused);

    InputScript resume;
    resume.tap(0ms, KeyCode::Escape);
    game.play(resume);
    game.frames(1);
    ASSERT_EQ(game.game_state(), GameStates::Playing);
    EXPECT_EQ(count_with<zephyrion_interface::states::PauseCleanup>(game), 0u);
    game.run_for(500ms);
    if (game.world().alive(mob)) {
      EXPECT_NE(game.world().get<engine::transform::Transform>(mob).translation, frozen_at);
    }

    game.play(pause);
    game.frames(1);
    ASSERT_EQ(game.game_state(), GameStates::Paused);
    ASSERT_TRUE(reset_to_main_menu(game)) << game.log().text();
    EXPECT_EQ(game.game_state(), GameStates::Playing);
    game.run_for(1s);
    EXPECT_EQ(game.world().entity_count(), baseline);
    EXPECT_EQ(count_with<pl::PlayerComponent>(game), 0u);
    EXPECT_EQ(count_with<spawnable::mob::MobComponent>(game), 0u);

    // The game's track fades out in real time on the sound device: wait for
    // it, then only the menu's track is left.
    const auto give_up = std::chrono::steady_clock::now() + 30s;
    while (sounds_playing(game) > 1 && std::chrono::steady_clock::now() < give_up) game.frames(1);
    EXPECT_EQ(sounds_playing(game), 1u);
    EXPECT_TRUE(game.world().resource<audio::AudioChannel<audio::BackgroundMusicAudioChannel>>().is_playing());
  }
}

// ---------------------------------------------------------------- the whole run, won

// Every level's defense, for a test: how many points of it enemies that slip
// past the bottom may take before the run is lost.
void set_defense(GameDriver& game, std::uint64_t defense) {
  for (auto& [key, level] : game.world().resource_mut<rn::PremadeLevelsResource>().levels_data) {
    if (level.objective) level.objective->defense() = {defense, defense};
  }
}

// The run's data, shortened: each wave lasts `wave`, each break `pause`, each
// boss comes after `pause`; every level's defense is out of reach.
void shorten_run(GameDriver& game, std::chrono::nanoseconds wave, std::chrono::nanoseconds pause) {
  auto& levels = game.world().resource_mut<rn::PremadeLevelsResource>();
  for (auto& [key, level] : levels.levels_data) {
    for (auto& phase : level.phases) {
      std::visit(
          [&](auto& p) {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, rn::FormationSpawnPhase>) {
              p.phase_timer.set_duration(wave);
            } else if constexpr (std::is_same_v<P, rn::BreakPhase>) {
              p.phase_timer.set_duration(pause);
            } else if constexpr (std::is_same_v<P, rn::BossPhase>) {
              p.spawn_timer.set_duration(pause);
            }
          },
          phase.phase_type.kind);
    }
  }
  set_defense(game, 1'000'000'000);
}

// Every character, unbreakable and hitting hard.
void strengthen_characters(GameDriver& game) {
  for (auto& [type, character] : game.world().resource_mut<zephyrion_interface::character::CharactersResource>().characters) {
    character.health = 1'000'000'000;
    character.weapon_damage = 1'000'000;
    character.collision_damage = 1'000'000;
  }
}

// The x the ship should be under: the boss while there is one, else the
// lowest mob.
std::optional<float> target_x(GameDriver& game) {
  Query<const engine::transform::Transform&, With<sp::BossComponent>> bosses(game.world(), 0, game.world().change_tick());
  for (const auto& transform : bosses) return transform.translation.x;
  std::optional<glm::vec3> lowest;
  Query<const engine::transform::Transform&, With<spawnable::mob::MobComponent>> mobs(game.world(), 0,
                                                                                  game.world().change_tick());
  for (const auto& transform : mobs) {
    if (!lowest || transform.translation.y < lowest->y) lowest = transform.translation;
  }
  return lowest ? std::optional(lowest->x) : std::nullopt;
}

// With invulnerable ships that destroy whatever they hit, one keyboard player
// flies the whole run: every level with its waves, breaks and boss, then the
// victory screen, and back to the main menu.
TEST(PlayedGame, AnInvulnerablePlayerWinsTheWholeRun) {
  GameDriver game;
  shorten_run(game, 1s, 250ms);
  strengthen_characters(game);
  ASSERT_TRUE(keyboard_start_run(game, true)) << game.log().text();
  const auto& progress = game.world().resource<rn::CurrentRunProgressResource>();
  ASSERT_TRUE(progress.current_level.has_value());
  EXPECT_EQ(progress.queued_levels.size(), 2u);

  // Fire all the time; steer under the boss, or the lowest mob.
  zephyrion::testing::EventLog<sp::MobDestroyedEvent> destroyed;
  std::vector<std::string> levels_seen;
  std::vector<std::string> bosses_destroyed;
  std::optional<KeyCode> steering;
  const auto steer = [&](std::optional<KeyCode> key) {
    if (key == steering) return;
    if (steering) game.send(KeyInput{*steering, false});
    if (key) game.send(KeyInput{*key, true});
    steering = key;
  };
  game.send(KeyInput{KeyCode::Space, true});
  const auto end = game.game_time() + 300s;
  while (game.app_state() == AppStates::Game && game.game_time() < end) {
    const auto& level = game.world().resource<rn::CurrentRunProgressResource>().current_level;
    if (level && (levels_seen.empty() || levels_seen.back() != level->name)) levels_seen.push_back(level->name);
    const auto ship = ships(game);
    const auto x = target_x(game);
    if (ship.empty() || !x) {
      steer(std::nullopt);
    } else {
      const float dx = *x - ship.begin()->second.at.x;
      steer(dx > 20.0f ? std::optional(KeyCode::KeyD) : dx < -20.0f ? std::optional(KeyCode::KeyA) : std::nullopt);
    }
    game.frames(1);
    for (const auto& e : destroyed.take(game.world())) {
      if (e.is_boss) bosses_destroyed.push_back(e.mob_type.get_name());
    }
  }
  steer(std::nullopt);
  game.send(KeyInput{KeyCode::Space, false});
  ASSERT_EQ(game.app_state(), AppStates::Victory) << game.log().text();
  EXPECT_EQ(levels_seen, (std::vector<std::string>{"Test Level I", "Test Level II", "Test Level III"}));
  EXPECT_EQ(bosses_destroyed.size(), 3u);
  EXPECT_EQ(game.log().count("Level cycled"), 4u);
  game.run_for(1s);
  EXPECT_NE(screen_texts(game).find("Projectiles fired: "), std::string::npos) << screen_texts(game);

  ASSERT_TRUE(reset_to_main_menu(game)) << game.log().text();
  // A victory is not a lost game, and only leaving the game-over screen writes.
  EXPECT_EQ(stored_stats().total_games_lost, 0u);
}

// ---------------------------------------------------------------- the picture

// A run in progress as the window shows it: backdrop, ships, shots and the
// HUD drawn by the real renderer, read back from the window. With
// ZEPHYRION_SCREENSHOT naming a file, a 1280 x 800 picture is written there
// as a PNG; the README's docs/screenshot.png is made so, with the filter
// --gtest_filter=PlayedGame.ARunInProgressIsDrawn.
TEST(PlayedGame, ARunInProgressIsDrawn) {
  const char* screenshot = std::getenv("ZEPHYRION_SCREENSHOT");
  GameDriverOptions options;
  if (screenshot != nullptr) {
    options.width = 1280.0f;
    options.height = 800.0f;
  }
  GameDriver game(options);
  const int pad = game.plug_gamepad();
  InputScript join;
  join.tap(0ms, KeyCode::ArrowDown)
      .tap(kMenuGap, KeyCode::Enter)
      .tap(3 * kMenuGap, KeyCode::Enter)
      .tap(4 * kMenuGap, pad, GamepadButtonType::South)
      .tap(5 * kMenuGap, pad, GamepadButtonType::South)
      .tap(6 * kMenuGap, KeyCode::Enter);
  game.play(join);
  ASSERT_TRUE(game.run_until_state(AppStates::Game, 3s)) << game.log().text();

  // The wave comes in while both ships spread out, firing; the level's intro
  // text fades out over its first five seconds.
  const auto started = game.game_time();
  game.send(KeyInput{KeyCode::Space, true});
  game.send(KeyInput{KeyCode::KeyA, true});
  game.send(PadButtonInput{pad, GamepadButtonType::South, true});
  game.send(PadButtonInput{pad, GamepadButtonType::DPadRight, true});
  game.run_for(600ms);
  game.send(KeyInput{KeyCode::KeyA, false});
  game.send(PadButtonInput{pad, GamepadButtonType::DPadRight, false});
  ASSERT_TRUE(game.run_until(
      [&] { return game.game_time() - started > 5500ms && count_with<spawnable::mob::MobComponent>(game) >= 3; },
      20s));
  ASSERT_EQ(game.app_state(), AppStates::Game);
  game.draw_frame();

  const auto& window = *game.world().resource<engine::window::PrimaryWindowHandle>().window;
  const auto size = window.drawable_size();
  const engine::render::ImageData image =
      engine::render::read_framebuffer_rgba8({static_cast<int>(size.width), static_cast<int>(size.height)});
  ASSERT_EQ(image.width, static_cast<int>(size.width));
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
    colours.insert(static_cast<std::uint32_t>(image.pixels[i]) << 16 | static_cast<std::uint32_t>(image.pixels[i + 1]) << 8 |
                   image.pixels[i + 2]);
  }
  EXPECT_GT(colours.size(), 500u) << "a game in progress shows more than a few flat colours";
  if (screenshot != nullptr) {
    ASSERT_NE(stbi_write_png(screenshot, image.width, image.height, 4, image.pixels.data(), image.width * 4), 0)
        << screenshot;
  }
}

}  // namespace
}  // namespace zephyrion::testing
