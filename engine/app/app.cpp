/*
 * Drives a world through its frames and ends the loop when an exit event appears. The constructor
 * installs the resources and the clock system that update() relies on; the clock runs in First,
 * and run_fixed_steps() then spends that frame's delta. run() repeats update() until an exit code
 * is stored, unless a runner takes over.
 */
#include "engine/app/app.hpp"

#include <spdlog/spdlog.h>

namespace engine::app {

App::App() {
  // Has to come first: add_event() and add_systems() below look the schedules up in the world.
  world_.insert_resource(ecs::Schedules{});
  world_.insert_resource(time::Time{});
  world_.insert_resource(time::FixedTime{});
  world_.insert_resource(time::TimeUpdateStrategy{});
  world_.insert_resource(time::RealClock{});
  add_event<AppExit>();
  add_systems(First, ecs::system(
                         [](ecs::World& w) {
                           auto& strategy = w.resource<time::TimeUpdateStrategy>();
                           auto& clock = w.resource_mut<time::RealClock>();
                           time::Duration delta{0};
                           if (strategy.manual_step) {
                             delta = *strategy.manual_step;
                           } else {
                             auto now = std::chrono::steady_clock::now();
                             // The first frame has no earlier reading, so its delta stays zero.
                             if (clock.last) delta = std::chrono::duration_cast<time::Duration>(now - *clock.last);
                             clock.last = now;
                           }
                           w.resource_mut<time::Time>().advance_by(delta);
                         },
                         "update_time"));
}

void App::register_plugin(ecs::TypeId id, std::string_view name) {
  if (!plugins_.insert(id).second) {
    ecs::fail("Error adding plugin " + std::string(name) + ": plugin was already added in application");
  }
}

void App::run_fixed_steps() {
  auto& fixed = world_.resource_mut<time::FixedTime>();
  fixed.accumulated += world_.resource<time::Time>().delta();
  // Whole periods are spent and the rest is carried over: with a period of 15.625 ms, a 40 ms
  // frame runs twice and leaves 8.75 ms for the next.
  while (world_.resource<time::FixedTime>().accumulated >= world_.resource<time::FixedTime>().period) {
    auto& f = world_.resource_mut<time::FixedTime>();
    f.accumulated -= f.period;
    ecs::Schedules::run(world_, Label::of(FixedUpdate));
  }
}

void App::update() {
  if (!started_) {
    started_ = true;
    ecs::Schedules::run(world_, Label::of(Startup));
  }
  ecs::Schedules::run(world_, Label::of(First));
  ecs::Schedules::run(world_, Label::of(PreUpdate));
  ecs::Schedules::run(world_, Label::of(StateTransition));
  run_fixed_steps();
  ecs::Schedules::run(world_, Label::of(Update));
  ecs::Schedules::run(world_, Label::of(PostUpdate));
  ecs::Schedules::run(world_, Label::of(Last));
  ecs::Schedules::run(world_, Label::of(Render));
  // Checked after Render, so the frame that sends the exit still completes. The first code found
  // wins and later ones are ignored.
  if (!exit_code_) {
    const auto& exits = world_.resource<ecs::Events<AppExit>>();
    std::size_t cursor = 0;
    exits.read_from(cursor, [&](const AppExit& e) {
      if (!exit_code_) exit_code_ = e.code;
    });
  }
}

int App::run() {
  if (runner_) return runner_(*this);
  while (!exit_code_) update();
  return *exit_code_;
}

std::vector<std::string> PluginGroupBuilder::names() const {
  std::vector<std::string> out;
  for (auto id : order_) out.push_back(entries_.at(id).name);
  return out;
}

void PluginGroupBuilder::warn_replacing(const std::string& name) {
  spdlog::warn("You are replacing plugin '{}' that was not disabled.", name);
}

void PluginGroupBuilder::finish(App& app) {
  for (auto id : order_) {
    auto& entry = entries_.at(id);
    // entry.add moves the stored plugin into the app, so a builder can be finished only once with
    // its values intact.
    if (entry.enabled) entry.add(app);
  }
}

}  // namespace engine::app
