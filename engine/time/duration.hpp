// Durations: nanosecond counts with conversions from and to seconds.
//
// `from_seconds` refuses a negative, NaN or infinite value (it throws
// std::invalid_argument naming the value): such a duration is always a bug in
// the caller, and silently clamping it would hide it. A finite value past the
// range (about 292 years) saturates at Duration::max().
#pragma once

#include <chrono>
#include <cstdint>

namespace engine::time {

using Duration = std::chrono::nanoseconds;

Duration from_seconds(double seconds);
inline double to_seconds(Duration d) noexcept { return std::chrono::duration<double>(d).count(); }
inline float to_seconds_f32(Duration d) noexcept { return static_cast<float>(to_seconds(d)); }

}  // namespace engine::time
