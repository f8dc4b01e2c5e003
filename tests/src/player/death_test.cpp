/*
 * Checks what follows when player ships reach zero health: the explosion and sound, the removal of
 * the ship with its children, the end of the run, and the clearing of joined players between
 * games. The tests write health directly, advance the game by single frames or state changes, then
 * read the event logs. Timing is part of what is checked, since the run ends one frame after the
 * last ship goes.
 */
#include <gtest/gtest.h>

#include "engine/transform/transform.hpp"
#include "tests/src/player/player_fixture.hpp"
#include "tests/support/events.hpp"
#include "zephyrion_interface/src/health.hpp"

using namespace player_test;
using engine::transform::Transform;
using zephyrion::testing::EventLog;
using zephyrion_interface::audio::PlaySoundEffectEvent;
using zephyrion_interface::audio::SoundEffectKind;
using zephyrion_interface::health::HealthComponent;
using zephyrion_interface::run::RunEndEvent;
using zephyrion_interface::run::RunOutcomeType;
using zephyrion_interface::spawnable::SpawnEffectEvent;

namespace {

// A running game with two ships, so that one can die while the other remains. The constructor
// enters the game, because the ships must exist before a test can set their health.
struct Deaths {
  PlayerGame game{{joined(CharacterType::Captain), joined(CharacterType::Juggernaut)}};
  // The tests rely on take() giving only what was sent since the previous take(), as the counts
  // after successive frames show.
  EventLog<RunEndEvent> run_ends;
  EventLog<SpawnEffectEvent> effects;
  EventLog<PlaySoundEffectEvent> sounds;
  Deaths() { game.enter_game(); }
  void set_health(Entity ship, std::uint64_t health) {
    game.h.world().get_mut<HealthComponent>(ship).health = health;
  }
  void frame() {
    game.h.frames(1);
  }
};

}  // namespace

TEST(PlayerDeath, OneShipAtZeroExplodesAndGoesWithItsChildren) {
  Deaths d;
  auto& w = d.game.h.world();
  const auto ships = d.game.ships();
  // Copied before the frame, as is the position below: once the ship is removed, neither can be
  // read from it.
  const auto children = w.get<engine::ecs::Children>(ships[1]).entities;
  ASSERT_EQ(children.size(), 3u);  // two abilities and the outline
  // One is the smallest health that must survive, so this pair tests both sides of the limit.
  d.set_health(ships[0], 1);
  d.set_health(ships[1], 0);
  const glm::vec3 where = w.get<Transform>(ships[1]).translation;
  d.frame();

  EXPECT_TRUE(w.alive(ships[0])) << "health 1 is not destroyed";
  EXPECT_FALSE(w.alive(ships[1]));
  for (Entity child : children) EXPECT_FALSE(w.alive(child));
  const auto effects = d.effects.take(w);
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0].effect_type, zephyrion_interface::spawnable::EffectType::Variant::MobExplosion);
  EXPECT_EQ(effects[0].transform.translation, where);
  EXPECT_EQ(effects[0].transform.scale, glm::vec3(3.0f, 3.0f, 1.0f));
  // glm's constructor takes w first, so this is the identity: the explosion is not rotated.
  EXPECT_EQ(effects[0].transform.rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  const auto sounds = d.sounds.take(w);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].sound_effect_type, SoundEffectKind::PlayerExplosion);
  // A run end would come a frame after the ship's removal, so checking without this extra frame
  // would prove nothing.
  d.frame();
  EXPECT_TRUE(d.run_ends.take(w).empty()) << "a ship is left";
}

TEST(PlayerDeath, TheLastShipsGoingEndsTheRunOneFrameLater) {
  Deaths d;
  auto& w = d.game.h.world();
  for (Entity ship : d.game.ships()) d.set_health(ship, 0);
  d.frame();
  EXPECT_EQ(d.effects.take(w).size(), 2u);
  EXPECT_EQ(d.sounds.take(w).size(), 2u);
  // The ships go in this frame; the run end is expected only from the next one, which starts with
  // none left.
  EXPECT_TRUE(d.run_ends.take(w).empty());
  d.frame();
  EXPECT_EQ(d.run_ends.take(w), std::vector<RunEndEvent>{{RunOutcomeType::PlayersDestroyed}});
  d.frame();
  EXPECT_EQ(d.run_ends.take(w).size(), 1u) << "again every frame until the state changes";
}

TEST(PlayerDeath, NothingHappensWhilePaused) {
  Deaths d;
  auto& w = d.game.h.world();
  const Entity ship = d.game.ships()[0];
  d.set_health(ship, 0);
  d.game.h.go_to(GameStates::Paused);
  d.game.h.frames(5);
  EXPECT_TRUE(w.alive(ship));
  d.game.h.go_to(GameStates::Playing);
  // No frames are requested after the return to Playing: the state change itself must be enough
  // for the waiting death to happen.
  EXPECT_FALSE(w.alive(ship));
}

// With no ships to lose, entering the game already yields exactly one run end.
TEST(PlayerDeath, AGameWithoutPlayersEndsAtOnce) {
  PlayerGame game({});
  EventLog<RunEndEvent> run_ends;
  game.enter_game();
  EXPECT_EQ(run_ends.take(game.h.world()).size(), 1u);
}

TEST(PlayersReset, JoinedPlayersAreClearedBetweenGames) {
  struct Case {
    const char* name;
    std::vector<AppStates> path;  // from Game
  };
  const Case cases[] = {
      {"leaving the game-over screen", {AppStates::GameOver, AppStates::CharacterSelection}},
      {"leaving the victory screen", {AppStates::Victory, AppStates::CharacterSelection}},
      {"entering the main menu", {AppStates::MainMenu}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerGame game({joined(CharacterType::Captain)});
    game.enter_game();
    // A reference kept across the state changes, so the later checks see the current list.
    auto& players = game.h.world().resource<zephyrion_interface::player::PlayersResource>().player_data;
    // Visits every state but the last, where the players must still be joined. The main menu path
    // has one state, so 0 + 1 < 1 is false and the loop is skipped.
    for (std::size_t i = 0; i + 1 < c.path.size(); ++i) {
      game.h.go_to(c.path[i]);
      EXPECT_EQ(players.size(), 1u) << "still joined on the end screen";
    }
    game.h.go_to(c.path.back());
    EXPECT_TRUE(players.empty());
  }
}
