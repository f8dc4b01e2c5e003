// Frame pacing: holds the main loop to the display's refresh rate.
//
// The window presents with vsync (adaptive where the driver offers it), which
// blocks in the swap on most GPUs. Where swapping does not block (software
// rasterisers, some X servers) the loop would spin as fast as it can, burning
// a core and running frame-rate-dependent effects at a machine-dependent pace.
// `FramePacer` sleeps until one refresh period has passed since the previous
// frame's deadline. A frame that ran late starts a new schedule from now
// rather than rushing to catch up. The window calls it before each present
// where it has no vsync (frames then reach the screen at even intervals
// however unevenly they cost), and after it where it has.
//
//   FramePacer pacer(refresh_period(display_hz), clock);
//   ... every frame, at the swap: pacer.wait();
//
// The clock is injectable so that tests can run it on fake time.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace engine::window {

struct PacerClock {
  using time_point = std::chrono::steady_clock::time_point;
  std::function<time_point()> now;
  std::function<void(time_point)> sleep_until;

  static PacerClock steady();
};

// The period of a refresh rate in Hz; 60 Hz when unknown (0 or less).
std::chrono::nanoseconds refresh_period(int refresh_hz);

class FramePacer {
 public:
  explicit FramePacer(std::chrono::nanoseconds period, PacerClock clock = PacerClock::steady());

  // Call once per frame, at presenting: sleeps until the frame's deadline.
  void wait();
  std::chrono::nanoseconds period() const { return period_; }

 private:
  std::chrono::nanoseconds period_;
  PacerClock clock_;
  std::optional<PacerClock::time_point> deadline_;
};

}  // namespace engine::window
