/*
 * Tests the app's fixed-step schedule, its plugins and plugin groups, and the exit code of its run
 * loop. The small plugins write their names into a Log resource as they are built, so a test reads
 * the build order from its lines. Warnings are checked by swapping spdlog's default logger for one
 * that writes to a string.
 */
#include <gtest/gtest.h>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <sstream>

#include "engine/app/app.hpp"

using namespace engine;
using namespace engine::app;
using namespace engine::ecs;
using std::chrono::microseconds;

namespace {

struct Log {
  std::vector<std::string> lines;
};

// Captures what spdlog's default logger prints while alive.
class CapturedLog {
 public:
  // The old logger is saved before the swap. The sink keeps a reference to out_, so this object
  // must outlive any logging through it.
  CapturedLog() : previous_(spdlog::default_logger()) {
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out_);
    sink->set_pattern("%l %v");
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("captured", sink));
  }
  // The destructor's body runs before the members are destroyed, so the default logger stops using
  // out_ while the stream still exists.
  ~CapturedLog() { spdlog::set_default_logger(previous_); }
  std::string text() const { return out_.str(); }

 private:
  std::ostringstream out_;
  std::shared_ptr<spdlog::logger> previous_;
};

struct PluginA {
  void build(App& app) { app.world().resource_mut<Log>().lines.push_back("A"); }
};
struct PluginB {
  int value = 0;
  void build(App& app) { app.world().resource_mut<Log>().lines.push_back("B" + std::to_string(value)); }
};
struct Inner {
  void build(App& app) { app.world().resource_mut<Log>().lines.push_back("inner"); }
};
// Writes its own line before adding Inner, which lets a test tell a nested build done at once from
// one put off until later.
struct Outer {
  void build(App& app) {
    app.world().resource_mut<Log>().lines.push_back("outer");
    app.add_plugins(Inner{});
  }
};
struct Group {
  PluginGroupBuilder build() { return PluginGroupBuilder::start<Group>().add(PluginA{}).add(Outer{}).add(PluginB{1}); }
};

}  // namespace

TEST(FixedStep, RunCountsForFrameTimes) {
  struct Case {
    const char* name;
    std::vector<long> frame_us;
    std::vector<int> runs;
  };
  // A period is 15625 microseconds and the remainder carries over. Frames of 10000 reach 20000 in
  // the second frame, which runs once and leaves 4375; 14375 is then too little, and 16375 runs
  // again. At 16667 each frame leaves 1042 over, so after 15 frames the surplus is 15630 and the
  // fifteenth frame runs twice.
  std::vector<Case> cases = {
      {"one period a frame", {15625, 15625, 15625}, {1, 1, 1}},
      {"short frames accumulate", {10000, 10000, 10000, 2000}, {0, 1, 0, 1}},
      {"a long frame catches up", {50000, 0}, {3, 0}},
      {"60 Hz frames drift", {16667, 16667, 16667, 16667, 16667, 16667, 16667, 16667, 16667, 16667, 16667, 16667, 16667, 16667, 16667, 16667},
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1}},
  };
  for (const auto& c : cases) {
    App app;
    int runs = 0;
    app.add_systems(FixedUpdate, [&runs](Local<int>) { ++runs; });
    std::vector<int> got;
    for (long us : c.frame_us) {
      app.insert_resource(time::TimeUpdateStrategy::manual(microseconds(us)));
      // Reset before each update, so the count covers a single frame and not the running total.
      runs = 0;
      app.update();
      got.push_back(runs);
    }
    EXPECT_EQ(got, c.runs) << c.name;
  }
}

TEST(Plugins, BuiltAtOnceNestedFirstAndNeverTwice) {
  App app;
  // The plugins look up Log while they are being built, so it must be inserted before they are
  // added.
  app.insert_resource(Log{});
  app.add_plugins(Group{});
  EXPECT_EQ(app.world().resource<Log>().lines, (std::vector<std::string>{"A", "outer", "inner", "B1"}));
  EXPECT_TRUE(app.is_plugin_added<Inner>());
  EXPECT_THROW(app.add_plugins(PluginA{}), EcsError);
}

TEST(PluginGroup, AddReplacesAndMovesToTheEndWithAWarning) {
  CapturedLog log;
  auto group = Group{}.build();
  EXPECT_EQ(log.text(), "") << "assembling a group logs nothing";
  // PluginA is already first in the group, so adding it again moves it to the end and logs the
  // replacement.
  group.add(PluginA{});
  EXPECT_EQ(group.names().back(), ecs::type_name<PluginA>());
  EXPECT_NE(log.text().find("warning You are replacing plugin '" + std::string(ecs::type_name<PluginA>()) +
                            "' that was not disabled."),
            std::string::npos)
      << log.text();

  group.set(PluginB{7});  // keeps its place
  group.disable<Outer>();
  App app;
  app.insert_resource(Log{});
  app.add_plugins(std::move(group));
  // The order is now Outer, PluginB, PluginA. With Outer disabled its build does not run, so Inner
  // is not added either and "inner" is missing too.
  EXPECT_EQ(app.world().resource<Log>().lines, (std::vector<std::string>{"B7", "A"}));
}

TEST(PluginGroup, ReplacingADisabledPluginDoesNotWarn) {
  CapturedLog log;
  auto group = Group{}.build();
  group.disable<PluginA>();
  group.add(PluginA{});
  EXPECT_EQ(log.text(), "");
}

TEST(App, ExitEndsRunWithItsCode) {
  App app;
  // The Local counter keeps its value between frames, so the exit is sent in the third update and
  // run returns its code.
  app.add_systems(Update, [](Local<int> frames, EventWriter<AppExit> exit) {
    if (++*frames == 3) exit.send(AppExit{4});
  });
  EXPECT_EQ(app.run(), 4);
}
