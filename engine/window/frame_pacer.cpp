#include "engine/window/frame_pacer.hpp"

#include <thread>

namespace engine::window {

PacerClock PacerClock::steady() {
  return {[] { return std::chrono::steady_clock::now(); },
          [](time_point t) { std::this_thread::sleep_until(t); }};
}

std::chrono::nanoseconds refresh_period(int refresh_hz) {
  const int hz = refresh_hz > 0 ? refresh_hz : 60;
  return std::chrono::nanoseconds(1'000'000'000LL / hz);
}

FramePacer::FramePacer(std::chrono::nanoseconds period, PacerClock clock)
    : period_(period > std::chrono::nanoseconds::zero() ? period : refresh_period(60)), clock_(std::move(clock)) {}

void FramePacer::wait() {
  const auto now = clock_.now();
  if (!deadline_) {
    deadline_ = now + period_;
    return;
  }
  if (now >= *deadline_) {
    // Late (or the swap blocked for us): the next frame is due one period from now.
    deadline_ = now + period_;
    return;
  }
  clock_.sleep_until(*deadline_);
  *deadline_ += period_;
}

}  // namespace engine::window
