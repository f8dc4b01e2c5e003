// ZephyrionAudioPlugin: channel volumes, the sound-effect and music-change
// systems, checked on the queued channel commands and on the offline mixer.
#include "src/audio/audio.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "engine/random/random.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::audio {
namespace {

using namespace std::chrono_literals;
namespace ea = engine::audio;
namespace ecs = engine::ecs;
using engine::app::App;
using engine::assets::Assets;
using engine::audio::AudioSource;
using engine::assets::Collection;
using zephyrion::assets::GameAudioAssets;
using zephyrion_interface::states::AppStates;
using K = SoundEffectKind;
using Music = AudioChannel<BackgroundMusicAudioChannel>;
using Effects = AudioChannel<SoundEffectsAudioChannel>;
using Menu = AudioChannel<MenuAudioChannel>;

constexpr std::size_t kMusicFrames = 48000;  // 1 s at the mixer's rate
// 10 ms at the same rate, so an effect is over after a short render. The tests that count effect
// voices do not render in between.
constexpr std::size_t kEffectFrames = 480;

// Each sound holds one constant value, different for every key (field i gets
// (i + 1) / 64), and the clip is named after its key.
std::map<std::string, float> sound_values() {
  // The first field gets 1/64 = 0.015625, the second 2/64 = 0.03125, and so on. As the values
  // differ, one rendered sample tells which track is sounding, and two tracks at once add up to
  // more than either.
  std::map<std::string, float> values;
  float i = 1.0f;
  std::apply([&](const auto&... f) { ((values[std::string(f.key)] = (i++) / 64.0f), ...); },
             Collection<GameAudioAssets>::fields);
  return values;
}

// The suffix picks the length: sounds.main_music gets one second, sounds.mob_hit 480 frames. A key
// that is not a field of GameAudioAssets makes at() throw, so a misspelt name cannot pass for
// silence.
ea::ClipHandle ready_clip(const std::string& key) {
  const std::size_t frames = key.ends_with("_music") ? kMusicFrames : kEffectFrames;
  auto data = std::make_shared<const ea::SoundData>(ea::Mixer::kDefaultSampleRate,
                                                    std::vector<float>(frames * 2, sound_values().at(key)));
  return ea::AudioClip::ready(key, std::move(data));
}

// The app with just the audio engine (no device) and the game's audio plugin,
// and a GameAudioAssets built in memory. `clips` replaces the clip of a key.
App make_app(AppStates state, const std::map<std::string, ea::ClipHandle>& clips = {}) {
  App app;
  // The engine plugin has to come before ZephyrionAudioPlugin, which throws without it. With no
  // device open, playback moves on when a test calls render, not with the clock.
  app.add_plugins(ea::AudioPlugin{.open_device = false});
  app.init_state(state);
  app.init_resource<Assets<AudioSource>>();
  auto& sources = app.world().resource_mut<Assets<AudioSource>>();
  GameAudioAssets audio_assets;
  std::apply(
      [&](const auto&... f) {
        (
            [&] {
              const std::string key(f.key);
              auto it = clips.find(key);
              // f.member is a pointer to member, so each handle lands in the field its key belongs
              // to. A replaced clip is shared, not copied: a test that keeps the handle can finish
              // the load later, while the app runs.
              audio_assets.*(f.member) = sources.add(AudioSource{it != clips.end() ? it->second : ready_clip(key)});
            }(),
            ...);
      },
      Collection<GameAudioAssets>::fields);
  app.insert_resource(std::move(audio_assets));
  app.add_plugins(ZephyrionAudioPlugin{});
  return app;
}

std::string ms(std::chrono::nanoseconds d) {
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()) + "ms";
}

// Turns a command into text so that a test can compare a whole queue with a list of strings.
// Options that are not set leave no trace: a play without loop or fade is just "play" and the clip
// name, a stop without its own fade is just "stop".
std::string describe(const ea::ChannelCommand& command) {
  if (const auto* play = std::get_if<ea::PlayCommand>(&command)) {
    std::string out = "play " + play->clip->name();
    if (play->settings.loop_from) {
      char buffer[32];
      // %g drops trailing zeros, so 0.0 prints as 0 and 9.615 as 9.615, which is the form the
      // expected strings use.
      std::snprintf(buffer, sizeof buffer, "%g", *play->settings.loop_from);
      out += " loop=" + std::string(buffer);
    }
    if (play->settings.fade_in) out += " in=" + ms(play->settings.fade_in->duration);
    return out;
  }
  if (const auto* stop = std::get_if<ea::StopCommand>(&command)) {
    return stop->fade_out ? "stop " + ms(stop->fade_out->duration) : "stop";
  }
  // std::get throws if the command is not a volume command either, so a new kind shows up as a
  // failing test instead of a wrong line.
  return "volume " + std::to_string(std::get<ea::SetVolumeCommand>(command).volume);
}

template <typename Channel>
std::vector<std::string> describe_queue(App& app) {
  std::vector<std::string> out;
  for (const auto& command : app.world().resource<Channel>().queued()) out.push_back(describe(command));
  return out;
}

struct FrameCommands {
  std::vector<std::string> music;
  std::vector<std::string> effects;
};

// One frame as App::update runs it (after the first), stopping after Update
// to read what was queued, then flushing.
FrameCommands step(App& app) {
  // The start-up schedules are not run here, so a test calls app.update() once before its first
  // step.
  ecs::World& world = app.world();
  using engine::app::CoreSchedule;
  for (CoreSchedule s : {CoreSchedule::First, CoreSchedule::PreUpdate, CoreSchedule::StateTransition,
                         CoreSchedule::Update}) {
    ecs::Schedules::run(world, ecs::Label::of(s));
  }
  // This must sit between the two loops: the systems queue their commands in Update, and the flush
  // in the schedules after it empties the queue. The text is a copy, so it stays valid after that.
  FrameCommands out{describe_queue<Music>(app), describe_queue<Effects>(app)};
  for (CoreSchedule s : {CoreSchedule::PostUpdate, CoreSchedule::Last}) ecs::Schedules::run(world, ecs::Label::of(s));
  return out;
}

// Takes the event by value, so a constant such as kMainMenu is copied and can be sent again.
template <typename E>
void send(App& app, E event) {
  app.world().resource_mut<ecs::Events<E>>().send(std::move(event));
}

ea::Mixer& mixer(App& app) { return app.world().resource_mut<ea::AudioOutput>().mixer(); }

// Advances the offline mixer and returns the last left sample.
float render(App& app, std::chrono::milliseconds length) {
  const std::size_t frames = ea::Mixer::kDefaultSampleRate * length.count() / 1000;
  std::vector<float> buffer(frames * 2);
  mixer(app).render(buffer);
  // Samples alternate left and right, so the left one of the last frame is at size - 2. A length
  // of zero has no frame and gives 0.
  return buffer.empty() ? 0.0f : buffer[buffer.size() - 2];
}

const ChangeBackgroundMusicEvent kMainMenu{.loop_from = 0.0, .bg_music_type = BGMusicType::Main, .fade_in = 2s,
                                           .fade_out = 2s};
// Without a music type this is a pure stop request: it can queue a fade-out but no track.
const ChangeBackgroundMusicEvent kEndScreen{.fade_out = 5s};
const ChangeBackgroundMusicEvent kLevelStart{.loop_from = 0.0, .bg_music_type = BGMusicType::Game, .fade_in = 2s,
                                             .fade_out = 2s};
const ChangeBackgroundMusicEvent kBossPhase{.loop_from = 9.615, .bg_music_type = BGMusicType::Boss, .fade_out = 8s};
// Leaves the other options unset and so shows the defaults: no loop, no fade-in and the engine's
// own short stop fade.
const ChangeBackgroundMusicEvent kPlainGame{.bg_music_type = BGMusicType::Game};

// Starts the boss track looping and runs until the channel reports it playing.
void start_music(App& app) {
  // Looping from 0 keeps the one-second clip alive through renders of several seconds, so the
  // track does not end by itself in a test.
  send(app, ChangeBackgroundMusicEvent{.loop_from = 0.0, .bg_music_type = BGMusicType::Boss});
  step(app);
  // The play is queued and flushed in the first step; is_playing reflects it only in the next
  // frame, hence the second one.
  step(app);
  ASSERT_TRUE(app.world().resource<Music>().is_playing());
}

TEST(ZephyrionAudioPlugin, StartUpSetsTheThreeChannelVolumesOnce) {
  App app = make_app(AppStates::LoadingAssets);
  auto volume_of = [&](const auto& channel) { return mixer(app).channel_volume(channel.id()); };
  EXPECT_EQ(describe_queue<Music>(app), std::vector<std::string>{}) << "nothing queued before the first frame";
  app.update();
  EXPECT_FLOAT_EQ(volume_of(app.world().resource<Music>()), 0.2f);
  EXPECT_FLOAT_EQ(volume_of(app.world().resource<Menu>()), 0.05f);
  EXPECT_FLOAT_EQ(volume_of(app.world().resource<Effects>()), 0.8f);
  const auto& music = app.world().resource<Music>();
  const auto& menu = app.world().resource<Menu>();
  const auto& effects = app.world().resource<Effects>();
  EXPECT_TRUE(music.id() != menu.id() && menu.id() != effects.id() && music.id() != effects.id());
  // Differs from the start-up value on purpose: if a system set the volumes each frame, the next
  // step would bring back 0.2.
  mixer(app).set_channel_volume(music.id(), 1.0f);
  step(app);
  EXPECT_FLOAT_EQ(volume_of(music), 1.0f) << "the volumes are set at start-up only";
}

TEST(ZephyrionAudioPlugin, MusicChangeTable) {
  struct Case {
    std::string name;
    bool music_before;
    std::vector<ChangeBackgroundMusicEvent> events;
    std::vector<std::string> expected;
  };
  // The rules behind the rows: requests are served in order. Each one first stops what is playing
  // or was started earlier in the same frame, with its own fade-out, then starts its track if it
  // names one. kLevelStart and kBossPhase in silence thus give a play, a stop for that play, and
  // the second play; kEndScreen before kMainMenu in silence finds nothing to stop and leaves only
  // the play.
  const Case cases[] = {
      {"main menu, silence: no stop, looped with fade-in", false, {kMainMenu},
       {"play sounds.main_music loop=0 in=2000ms"}},
      {"main menu while music plays", true, {kMainMenu},
       {"stop 2000ms", "play sounds.main_music loop=0 in=2000ms"}},
      {"end screen while music plays: fade out, nothing new", true, {kEndScreen}, {"stop 5000ms"}},
      {"end screen in silence: no command at all", false, {kEndScreen}, {}},
      {"track without fade-out: engine's default stop, plays once", true, {kPlainGame},
       {"stop", "play sounds.game_music"}},
      {"boss phase", true, {kBossPhase}, {"stop 8000ms", "play sounds.boss_music loop=9.615"}},
      {"two tracks in one frame while music plays", true, {kLevelStart, kBossPhase},
       {"stop 2000ms", "play sounds.game_music loop=0 in=2000ms", "stop 8000ms", "play sounds.boss_music loop=9.615"}},
      // The second request also ends the first one's track, so only one goes on.
      {"two tracks in one frame in silence", false, {kLevelStart, kBossPhase},
       {"play sounds.game_music loop=0 in=2000ms", "stop 8000ms", "play sounds.boss_music loop=9.615"}},
      {"stop then play in one frame while music plays", true, {kEndScreen, kMainMenu},
       {"stop 5000ms", "stop 2000ms", "play sounds.main_music loop=0 in=2000ms"}},
      {"stop then play in one frame in silence", false, {kEndScreen, kMainMenu},
       {"play sounds.main_music loop=0 in=2000ms"}},
      {"play then stop in one frame in silence: the stop ends the new track", false, {kMainMenu, kEndScreen},
       {"play sounds.main_music loop=0 in=2000ms", "stop 5000ms"}},
      {"a request for the track that plays restarts it", true,
       {ChangeBackgroundMusicEvent{.loop_from = 0.0, .bg_music_type = BGMusicType::Boss}},
       {"stop", "play sounds.boss_music loop=0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    App app = make_app(AppStates::MainMenu);
    app.update();
    // The track started here is the boss music, which is what makes the last row a restart of the
    // same track.
    if (c.music_before) start_music(app);
    for (const auto& event : c.events) send(app, event);
    const FrameCommands frame = step(app);
    EXPECT_EQ(frame.music, c.expected);
    EXPECT_TRUE(frame.effects.empty());
    EXPECT_TRUE(step(app).music.empty()) << "each request is served once";
  }
}

TEST(ZephyrionAudioPlugin, TwoTracksInOneFrameLeaveOnlyTheLaterOnePlaying) {
  for (bool music_before : {false, true}) {
    SCOPED_TRACE(music_before ? "music before" : "silence before");
    App app = make_app(AppStates::MainMenu);
    app.update();
    if (music_before) start_music(app);
    send(app, ChangeBackgroundMusicEvent{.loop_from = 0.0, .bg_music_type = BGMusicType::Game});
    send(app, ChangeBackgroundMusicEvent{.loop_from = 0.0, .bg_music_type = BGMusicType::Main});
    step(app);
    const float last = render(app, 100ms);  // well past the 10 ms stop fade
    EXPECT_EQ(mixer(app).voice_count(), 1u);
    // The music channel's volume is 0.2, so the sample must be the main track's value times that;
    // a game track still sounding would add to it. Neither request has a fade-in, so the level is
    // reached without a ramp.
    EXPECT_FLOAT_EQ(last, sound_values().at("sounds.main_music") * 0.2f);
    for (int i = 0; i < 3; ++i) {
      render(app, 1000ms);  // the tracks loop
      step(app);
    }
    EXPECT_EQ(mixer(app).voice_count(), 1u);
    EXPECT_TRUE(app.world().resource<Music>().is_playing());
  }
}

TEST(ZephyrionAudioPlugin, LoopedTrackGoesOnAndUnloopedTrackEndsWithAFadeIn) {
  for (bool looped : {false, true}) {
    App app = make_app(AppStates::MainMenu);
    app.update();
    send(app, ChangeBackgroundMusicEvent{.loop_from = looped ? std::optional<double>(0.0) : std::nullopt,
                                         .bg_music_type = BGMusicType::Main,
                                         .fade_in = 500ms});
    step(app);
    // 250 ms into a 500 ms fade is a gain of 0.5, on top of the channel volume of 0.2. The 1%
    // margin allows for the last sample lying just before the midpoint.
    const float half = sound_values().at("sounds.main_music") * 0.2f * 0.5f;
    EXPECT_NEAR(render(app, 250ms), half, half * 0.01f) << "half way in";
    // 2750 ms in all, well past the one-second clip: only the looped track can still be alive.
    render(app, 2500ms);
    step(app);
    EXPECT_EQ(app.world().resource<Music>().is_playing(), looped);
  }
}

TEST(ZephyrionAudioPlugin, EndScreenFadesTheMusicOutOverFiveSeconds) {
  App app = make_app(AppStates::MainMenu);
  app.update();
  start_music(app);
  send(app, kEndScreen);
  step(app);
  const float full = sound_values().at("sounds.boss_music") * 0.2f;
  // Half of the 5 s fade leaves half the level. The boss track loops, so it is the fade and not
  // the end of the clip that silences it.
  EXPECT_NEAR(render(app, 2500ms), full * 0.5f, full * 0.01f);
  step(app);
  EXPECT_TRUE(app.world().resource<Music>().is_playing()) << "a fading track still counts as playing";
  // 2500 + 2600 = 5100 ms, just past the end of the fade; the step after it lets the channel see
  // that the voice is gone.
  render(app, 2600ms);
  step(app);
  EXPECT_FALSE(app.world().resource<Music>().is_playing());
  EXPECT_EQ(mixer(app).voice_count(), 0u);
}

TEST(ZephyrionAudioPlugin, TrackStillHeldBackCountsAsMusicForTheNextRequest) {
  // The next request comes while the clip still loads, or in the frame its
  // load finishes (ready, but the held-back play starts only at that frame's
  // flush). Either way the channel reports nothing playing.
  for (bool ready_in_request_frame : {false, true}) {
    SCOPED_TRACE(ready_in_request_frame ? "ready in the request's frame" : "still loading");
    auto loading = ea::AudioClip::loading("sounds.main_music");
    App app = make_app(AppStates::MainMenu, {{"sounds.main_music", loading}});
    app.update();
    send(app, kMainMenu);
    EXPECT_EQ(step(app).music, std::vector<std::string>{"play sounds.main_music loop=0 in=2000ms"});
    step(app);
    EXPECT_FALSE(app.world().resource<Music>().is_playing()) << "held back while loading";

    if (ready_in_request_frame) loading->finish(ready_clip("sounds.main_music")->data());
    send(app, kPlainGame);
    // The stop is queued although is_playing is false, so that flag alone cannot be what decides
    // whether there is music to stop.
    EXPECT_EQ(step(app).music, (std::vector<std::string>{"stop", "play sounds.game_music"}));
    // In the still-loading pass the clip becomes ready only now, after the stop. If the stop had
    // left the held-back play waiting, it would start during the next steps and the voice count
    // would be 2.
    loading->finish(ready_clip("sounds.main_music")->data());
    step(app);
    step(app);
    EXPECT_EQ(mixer(app).voice_count(), 1u) << "the main track never starts";
    EXPECT_FLOAT_EQ(render(app, 20ms), sound_values().at("sounds.game_music") * 0.2f);
  }
}

TEST(ZephyrionAudioPlugin, TrackThatFinishesLoadingPlaysAndLaterRequestsSeeItAsMusic) {
  auto loading = ea::AudioClip::loading("sounds.main_music");
  App app = make_app(AppStates::MainMenu, {{"sounds.main_music", loading}});
  app.update();
  send(app, kMainMenu);
  step(app);
  step(app);
  loading->finish(ready_clip("sounds.main_music")->data());
  step(app);  // started at this frame's flush
  step(app);
  EXPECT_TRUE(app.world().resource<Music>().is_playing());
  EXPECT_EQ(mixer(app).voice_count(), 1u);
  send(app, kEndScreen);
  EXPECT_EQ(step(app).music, std::vector<std::string>{"stop 5000ms"});
}

TEST(ZephyrionAudioPlugin, FailedOrMissingTrackPlaysNothingAndLaterRequestsStillWork) {
  App app = make_app(AppStates::MainMenu, {{"sounds.main_music", ea::AudioClip::failed("sounds.main_music", "bad")}});
  app.update();
  send(app, kMainMenu);
  step(app);
  step(app);
  EXPECT_FALSE(app.world().resource<Music>().is_playing());
  EXPECT_EQ(mixer(app).voice_count(), 0u);
  send(app, kLevelStart);
  EXPECT_EQ(step(app).music, std::vector<std::string>{"play sounds.game_music loop=0 in=2000ms"})
      << "the failed track is not taken for music";

  // A handle whose sound is not in Assets<AudioSource>: skipped, the stop still happens.
  app.world().resource_mut<GameAudioAssets>().boss_music = engine::assets::make_handle<AudioSource>("sounds/gone.ogg");
  // Lets the game track from kLevelStart show up as playing, so that kBossPhase below has
  // something to stop.
  step(app);
  send(app, kBossPhase);
  send(app, kPlainGame);
  EXPECT_EQ(step(app).music, (std::vector<std::string>{"stop 8000ms", "stop", "play sounds.game_music"}));
}

TEST(ZephyrionAudioPlugin, EverySoundEffectKindPlaysItsSoundOnceOnTheEffectsChannel) {
  App app = make_app(AppStates::Game);
  app.update();
  // Collision sounds carry a collision type and are built by a function; the other rows convert
  // straight from the enum. Button select and release pick among several takes and have a test of
  // their own.
  const std::vector<std::pair<SoundEffectType, std::string>> table = {
      {SoundEffectType::collision_sound(CollisionSoundType::Squishy), "sounds.squishy_collision"},
      {SoundEffectType::collision_sound(CollisionSoundType::Normal), "sounds.collision"},
      {K::BarrierBounce, "sounds.barrier_bounce"},
      {K::ConsumablePickup, "sounds.consumable_pickup"},
      {K::DefenseDamage, "sounds.defense_damage"},
      {K::DefenseHeal, "sounds.defense_heal"},
      {K::EnemyFireBlast, "sounds.enemy_fire_blast"},
      {K::MenuInputSuccess, "sounds.menu_input_success"},
      {K::MobExplosion, "sounds.mob_explosion"},
      {K::MobHit, "sounds.mob_hit"},
      {K::PlayerExplosion, "sounds.player_explosion"},
      {K::PlayerFireBlast, "sounds.player_fire_blast"},
      {K::PlayerHit, "sounds.player_hit"},
      {K::BulletDing, "sounds.bullet_ding"},
      {K::BulletBounce, "sounds.bullet_bounce"},
      {K::MegaBlastAbility, "sounds.megablast_ability"},
      {K::ObjectiveCompleted, "sounds.objective_completed"},
      {K::ButtonConfirm, "sounds.button_confirm"},
      {K::MobHit, "sounds.mob_hit"},  // the same kind twice starts two sounds
  };
  std::vector<std::string> expected;
  for (const auto& [type, key] : table) {
    send(app, PlaySoundEffectEvent{type});
    expected.push_back("play " + key);  // plain: no loop, no fade
  }
  const FrameCommands frame = step(app);
  EXPECT_EQ(frame.effects, expected);
  EXPECT_TRUE(frame.music.empty());
  // Nothing is rendered, so no voice can end: 19 rows give 19 voices, the repeated MobHit
  // included.
  EXPECT_EQ(mixer(app).voice_count(), table.size());
  EXPECT_TRUE(step(app).effects.empty()) << "each request is served once";
}

TEST(ZephyrionAudioPlugin, ButtonRequestsInOneFrameEachDrawTheirOwnTake) {
  // A fixed seed keeps the drawn takes the same from run to run; without it 20 release draws
  // could, rarely, miss one of the three takes.
  engine::random::seed_thread_rng(7);
  App app = make_app(AppStates::MainMenu);
  app.update();
  const std::set<std::string> select = {"play sounds.button_select_1", "play sounds.button_select_2",
                                        "play sounds.button_select_3", "play sounds.button_select_4",
                                        "play sounds.button_select_5"};
  const std::set<std::string> release = {"play sounds.button_release_1", "play sounds.button_release_2",
                                         "play sounds.button_release_3"};
  std::set<std::string> seen;
  for (int frame = 0; frame < 20; ++frame) {
    for (int i = 0; i < 3; ++i) send(app, PlaySoundEffectEvent{K::ButtonSelect});
    send(app, PlaySoundEffectEvent{K::ButtonRelease});
    const auto effects = step(app).effects;
    // Guards the fixed indexes 0 to 3 below. Commands come in the order of the requests, so the
    // release is at 3.
    ASSERT_EQ(effects.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(select.contains(effects[i])) << effects[i];
    EXPECT_TRUE(release.contains(effects[3])) << effects[3];
    seen.insert(effects.begin(), effects.end());
  }
  EXPECT_EQ(seen.size(), select.size() + release.size()) << "every take comes up";
}

TEST(ZephyrionAudioPlugin, BadEffectSoundsPlayNothingAndDoNotHoldUpTheOthers) {
  auto loading = ea::AudioClip::loading("sounds.mob_hit");
  App app = make_app(AppStates::Game, {{"sounds.player_hit", ea::AudioClip::failed("sounds.player_hit", "bad")},
                                       {"sounds.mob_hit", loading}});
  app.update();
  app.world().resource_mut<GameAudioAssets>().bullet_ding = engine::assets::make_handle<AudioSource>("sounds/gone.wav");
  // One request for each state a sound can be in here: failed, still loading, not in the assets,
  // and ready. Only the one not in the assets yields no command; the failed and the loading clip
  // are still queued, and the difference shows in the voices.
  for (K kind : {K::PlayerHit, K::MobHit, K::BulletDing, K::MobExplosion}) send(app, PlaySoundEffectEvent{kind});
  EXPECT_EQ(step(app).effects, (std::vector<std::string>{"play sounds.player_hit", "play sounds.mob_hit",
                                                         "play sounds.mob_explosion"}));
  EXPECT_EQ(mixer(app).voice_count(), 1u) << "only the explosion starts at once";
  loading->finish(ready_clip("sounds.mob_hit")->data());
  step(app);
  EXPECT_EQ(mixer(app).voice_count(), 2u) << "the hit plays once its clip is ready";
}

TEST(ZephyrionAudioPlugin, NothingPlaysWhileLoadingAssets) {
  App app = make_app(AppStates::LoadingAssets);
  app.update();
  for (int frame = 0; frame < 3; ++frame) {
    send(app, PlaySoundEffectEvent{K::ButtonConfirm});
    send(app, kMainMenu);
    const FrameCommands commands = step(app);
    EXPECT_TRUE(commands.music.empty());
    EXPECT_TRUE(commands.effects.empty());
  }
  EXPECT_EQ(mixer(app).voice_count(), 0u);

  // The change is applied in StateTransition, which runs before Update in the same step, so the
  // first step below already updates in MainMenu.
  app.world().resource_mut<ecs::NextState<AppStates>>().set(AppStates::MainMenu);
  step(app);
  step(app);  // what was asked while loading is not what this test is about
  send(app, PlaySoundEffectEvent{K::ButtonConfirm});
  send(app, kPlainGame);
  const FrameCommands commands = step(app);
  EXPECT_EQ(commands.effects, std::vector<std::string>{"play sounds.button_confirm"});
  // Just the last music command is compared, since a stop may come before it. The ASSERT keeps
  // back() from being called on an empty list.
  ASSERT_FALSE(commands.music.empty());
  EXPECT_EQ(commands.music.back(), "play sounds.game_music");
}

// Adding the game plugin without the engine's AudioPlugin must fail at once, not in a later frame.
TEST(ZephyrionAudioPlugin, NeedsTheAudioEngineFirst) {
  App app;
  EXPECT_THROW(app.add_plugins(ZephyrionAudioPlugin{}), ecs::EcsError);
}

}  // namespace
}  // namespace zephyrion::audio
