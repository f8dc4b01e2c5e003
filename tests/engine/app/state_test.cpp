/*
 * Tests state machines frame by frame: when a requested change takes effect, in what order exit,
 * enter and update systems run, and how cleanup, run conditions and events depend on that. A
 * shared app logs every enter, exit and update, and a script held in a resource says which states
 * to request in each frame. Tests fill the script through run_frames and compare either the log or
 * their own counters and entities.
 */
#include <gtest/gtest.h>

#include "engine/app/app.hpp"

using namespace engine;
using namespace engine::app;
using namespace engine::ecs;

namespace {

enum class Screen : std::uint8_t { Loading, Menu, Setup, Play };
enum class Mode : std::uint8_t { Running, Paused };
struct StateLog {
  std::vector<std::string> lines;
};
struct MenuCleanup {};
struct Announce {
  int n;
};
struct Requests {
  std::vector<std::vector<Screen>> per_frame;  // what Update requests in frame i
  std::size_t frame = 0;
};

std::string name(Screen s) {
  switch (s) {
    case Screen::Loading: return "Loading";
    case Screen::Menu: return "Menu";
    case Screen::Setup: return "Setup";
    case Screen::Play: return "Play";
  }
  // Reached only for a value outside the enumerators, since each of them returns above.
  return "?";
}

// Starts in Loading with one enter and one exit logger per screen. The update system logs the
// current state before it makes requests, so its line shows the state the frame runs in, not the
// one asked for.
App make_app() {
  App app;
  app.insert_resource(StateLog{});
  app.insert_resource(Requests{});
  app.init_state(Screen::Loading);
  for (Screen s : {Screen::Loading, Screen::Menu, Screen::Setup, Screen::Play}) {
    // The loop variable is captured by value because the system runs long after the loop has
    // ended.
    app.add_systems(OnEnter(s), system([s](ResMut<StateLog> log) { log->lines.push_back("enter " + name(s)); }));
    app.add_systems(OnExit(s), system([s](ResMut<StateLog> log) { log->lines.push_back("exit " + name(s)); }));
  }
  app.add_systems(Update, [](ResMut<Requests> r, ResMut<NextState<Screen>> next, Res<State<Screen>> now,
                             ResMut<StateLog> log) {
    log->lines.push_back("update " + name(now->get()));
    // Frames beyond the end of the script request nothing, so a test may run more frames than it
    // scripts.
    if (r->frame < r->per_frame.size()) {
      // Requests are written in order, and a later one in the same frame overwrites an earlier
      // one.
      for (Screen s : r->per_frame[r->frame]) next->set(s);
    }
    ++r->frame;
  });
  return app;
}

// Returns the whole log, with a header line before each frame. Requests::frame is not reset here,
// so a second call on the same app would go on from the old position in its new script.
std::vector<std::string> run_frames(App& app, std::vector<std::vector<Screen>> requests, int frames) {
  app.world().resource_mut<Requests>().per_frame = std::move(requests);
  for (int i = 0; i < frames; ++i) {
    app.world().resource_mut<StateLog>().lines.push_back("-- frame " + std::to_string(i));
    app.update();
  }
  return app.world().resource<StateLog>().lines;
}

}  // namespace

TEST(States, FrameByFrameTransitions) {
  struct Case {
    const char* name;
    std::vector<std::vector<Screen>> requests;
    int frames;
    std::vector<std::string> log;
  };
  std::vector<Case> cases = {
      {"initial state entered in the first frame; request takes effect next frame, exit before enter",
       {{Screen::Menu}},
       2,
       {"-- frame 0", "enter Loading", "update Loading", "-- frame 1", "exit Loading", "enter Menu", "update Menu"}},
      {"a request for the current state does nothing",
       {{Screen::Loading}},
       2,
       {"-- frame 0", "enter Loading", "update Loading", "-- frame 1", "update Loading"}},
      {"the last write in a frame wins",
       {{Screen::Menu, Screen::Play}},
       2,
       {"-- frame 0", "enter Loading", "update Loading", "-- frame 1", "exit Loading", "enter Play", "update Play"}},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh app, so neither the state nor the log carries over.
    App app = make_app();
    EXPECT_EQ(run_frames(app, c.requests, c.frames), c.log) << c.name;
  }
}

// Setup is requested in frame 0 and entered in frame 1, where its enter system already asks for
// Play. The change still waits for the next frame, so Setup gets one update before it is left in
// frame 2.
TEST(States, RequestFromOnEnterLastsOneFrame) {
  App app = make_app();
  // Entering Setup immediately asks for Play, as run set-up does.
  app.add_systems(OnEnter(Screen::Setup), [](ResMut<NextState<Screen>> next) { next->set(Screen::Play); });
  auto log = run_frames(app, {{Screen::Setup}}, 3);
  std::vector<std::string> expected = {"-- frame 0", "enter Loading", "update Loading", "-- frame 1",
                                       "exit Loading", "enter Setup", "update Setup", "-- frame 2",
                                       "exit Setup", "enter Play", "update Play"};
  EXPECT_EQ(log, expected);
}

// Only the root carries the marker, so the child's removal shows that despawning goes down the
// tree, and the survivor shows that unmarked entities are left alone.
TEST(States, CleanupMarkerDespawnsRecursivelyOnExit) {
  App app = make_app();
  app.add_systems(OnExit(Screen::Menu), clear_state_system<MenuCleanup>);
  Entity root, child, survivor;
  app.add_systems(OnEnter(Screen::Menu), [&](Commands cmd) {
    root = cmd.spawn(MenuCleanup{}).id();
    child = cmd.spawn().id();
    cmd.entity(root).add_child(child);
    survivor = cmd.spawn().id();
  });
  // Menu is entered in frame 1 and Play is requested in frame 2, so the exit that clears the
  // entities comes in frame 3, the last of the four.
  run_frames(app, {{Screen::Menu}, {}, {Screen::Play}}, 4);
  auto& w = app.world();
  EXPECT_FALSE(w.alive(root));
  EXPECT_FALSE(w.alive(child));
  EXPECT_TRUE(w.alive(survivor)) << "entities without the marker survive";
}

TEST(States, TwoMachinesAndGatedSystems) {
  App app = make_app();
  app.init_state(Mode::Running);
  int gated = 0;
  app.add_systems(Update, system([&gated](Local<int>) { ++gated; })
                              .run_if(in_state(Screen::Menu) && !in_state(Mode::Paused)));
  app.add_systems(Update, [](Res<State<Screen>> s, ResMut<NextState<Mode>> mode, Local<int> frame) {
    // The state test comes first and short-circuits, so the counter advances only in Menu frames
    // and reaches 2 in frame 2.
    if (s->get() == Screen::Menu && ++*frame == 2) mode->set(Mode::Paused);
  });
  run_frames(app, {{Screen::Menu}}, 5);
  // Menu from frame 1; paused requested in frame 2, effective from frame 3.
  EXPECT_EQ(gated, 2);
}

TEST(Events, SentOnEnterAreReadByUpdateInTheSameFrame) {
  App app = make_app();
  app.add_event<Announce>();
  app.add_event<Announce>();  // idempotent
  app.add_systems(OnEnter(Screen::Menu), [](EventWriter<Announce> w) { w.send(Announce{1}); });
  std::vector<std::size_t> seen;
  // Records one count per frame, so the position in the list is the frame number.
  app.add_systems(Update, [&seen](EventReader<Announce> r) { seen.push_back(r.read().size()); });
  run_frames(app, {{Screen::Menu}}, 3);
  // Frame 0 is still Loading, frame 1 enters Menu and reads the event in its own update, and frame
  // 2 finds it already consumed.
  EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 0}));
}
