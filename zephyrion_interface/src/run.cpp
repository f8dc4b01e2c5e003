/*
 * Moves a run through its levels and their phases, and turns timers and counts into progress text.
 * `generate_premade` copies level data into a queue; `start_next_level` then makes one level
 * current, cycles it to its first phase and sends that phase's music change. Levels and phases are
 * moved from queue to current slot to completed list, so a pointer or reference into the current
 * one must not be kept across a cycle. The validators at the end apply range and fade rules when
 * texts are read, and `init_phase` repeats the fade check when it converts.
 */
#include "zephyrion_interface/src/run.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include <spdlog/spdlog.h>

namespace zephyrion_interface::run {

namespace {

std::string movement_line(std::string_view label, const Timer& timer) {
  return std::string(label) + format_fixed(shown_seconds(timer.elapsed()), 1) + "/" +
         format_fixed(shown_seconds(timer.duration()), 1);
}

// An unset fade stays unset, which differs from a fade of 0 seconds. The check comes first, so
// `from_seconds` gets only values from 0 up to just below 9.2e9.
std::optional<std::chrono::nanoseconds> fade(const std::optional<float>& seconds) {
  if (!seconds) return std::nullopt;
  if (auto problem = fade_problem(*seconds)) throw std::invalid_argument(*problem);
  return engine::time::from_seconds(*seconds);
}

}  // namespace

// The float matters for the rounding: 150 ms is 0.15000000596f, shown as 0.2,
// where the double nearest 0.15 lies just below it and would be shown as 0.1.
float shown_seconds(std::chrono::nanoseconds duration) noexcept {
  // The cast truncates to whole seconds, so 1500 ms splits into 1 and a rest of 500,000,000 ns,
  // giving 1.0f + 0.5f.
  const auto whole = std::chrono::duration_cast<std::chrono::seconds>(duration);
  return static_cast<float>(whole.count()) + static_cast<float>((duration - whole).count()) / 1'000'000'000.0f;
}

std::string format_fixed(float value, int decimals) {
  if (!std::isfinite(value)) return "0";
  // to_chars prints the float's exact value correctly rounded, ties to even.
  std::array<char, 64> buffer{};
  // The largest float has 39 digits before the point. With a sign and the point that leaves room
  // for 23 decimals; if more are asked for, a long value may not fit, and the result is "0"
  // instead of a cut-off number.
  const auto [end, ec] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
  if (ec != std::errc{}) return "0";
  // With one decimal, -0.04f prints as "-0.0" and loses its sign below, while -0.26f prints as
  // "-0.3" and keeps it, because the 3 is found.
  std::string out(buffer.data(), end);
  // "-0" is what a tiny negative rounds to; nothing shown is below 0.
  if (out.front() == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
  return out;
}

// The case numbers are positions in the `kind` variant, so reordering its alternatives would swap
// the names without a compile error.
std::string TutorialLesson::get_name() const {
  switch (kind.index()) {
    case 0: return "Movement";
    case 1: return "Ability Slot One";
    default: return "Ability Slot Two";
  }
}

std::vector<ProgressLine> TutorialLesson::get_progress_lines() const {
  std::vector<ProgressLine> lines;
  if (const auto* movement = std::get_if<MovementLesson>(&kind)) {
    // The table holds pointers, so no timer is copied, and its order is the order of the lines.
    const std::pair<std::string_view, const Timer*> timers[] = {
        {"Up: ", &movement->up_timer},
        {"Down: ", &movement->down_timer},
        {"Left: ", &movement->left_timer},
        {"Right: ", &movement->right_timer},
        {"Up+Left: ", &movement->up_left_timer},
        {"Up+Right: ", &movement->up_right_timer},
        {"Down+Left: ", &movement->down_left_timer},
        {"Down+Right: ", &movement->down_right_timer},
    };
    for (const auto& [label, timer] : timers) lines.push_back({movement_line(label, *timer), timer->finished()});
  } else if (const auto* one = std::get_if<AbilitySlotOneLesson>(&kind)) {
    // The counts are unsigned: lowering one past 0 would wrap to a huge number, and its line would
    // read as not done.
    lines.push_back({"Destroy drones: " + std::to_string(one->mobs_to_destroy), one->mobs_to_destroy == 0});
    lines.push_back({"Protect haulers: " + std::to_string(one->mobs_to_protect), one->mobs_to_protect == 0});
  } else if (const auto* two = std::get_if<AbilitySlotTwoLesson>(&kind)) {
    lines.push_back({"Destroy drones: " + std::to_string(two->mobs_to_destroy), two->mobs_to_destroy == 0});
  }
  return lines;
}

// The final `std::get` relies on the tutorial phase being the one alternative left; a fifth
// alternative without its own test would throw `std::bad_variant_access` here.
std::string LevelPhaseType::get_name() const {
  if (std::holds_alternative<FormationSpawnPhase>(kind)) return "Formation Invasion";
  if (std::holds_alternative<BreakPhase>(kind)) return "Break";
  if (const auto* boss = std::get_if<BossPhase>(&kind)) return "Boss: " + boss->mob_type.get_name();
  return "Tutorial: " + std::get<TutorialPhase>(kind).tutorial_lesson.get_name();
}

// The pointer leads into this object's variant, so it is valid only until `kind` is replaced or
// the phase is destroyed.
const Timer* LevelPhaseType::phase_timer() const noexcept {
  if (const auto* formation = std::get_if<FormationSpawnPhase>(&kind)) return &formation->phase_timer;
  if (const auto* pause = std::get_if<BreakPhase>(&kind)) return &pause->phase_timer;
  return nullptr;
}

// NaN is tested first because it fails every comparison and would otherwise be reported as too
// large. Negative infinity counts as negative, positive infinity as too large. The limit 9.2e9 s
// is 9.2e18 ns, just under the 64-bit maximum of about 9.22e18.
std::optional<std::string> fade_problem(float seconds) {
  if (std::isnan(seconds)) return "a music fade is not a number";
  if (seconds < 0.0f) return "a music fade is negative: " + std::to_string(seconds) + " s";
  // Durations hold whole nanoseconds in 64 bits, about 292 years.
  if (!std::isfinite(seconds) || seconds >= 9.2e9f) {
    return "a music fade is too large for a duration: " + std::to_string(seconds) + " s";
  }
  return std::nullopt;
}

// Copies the phases, so the data stays unchanged and one level can be built from it repeatedly.
// `cycle_phase` must run before a phase is current.
Level Level::from_data(const LevelData& data) {
  Level level;
  level.name = data.name;
  level.objective = data.objective;
  level.queued_phases.assign(data.phases.begin(), data.phases.end());
  return level;
}

// For a level with two phases, the first two calls return false and the third returns true.
bool Level::cycle_phase(engine::ecs::EventWriter<CyclePhaseEvent>& cycle_phase_events) {
  if (current_phase) {
    completed_phases.push_back(std::move(*current_phase));
    // A moved-from optional still holds a value. Without the reset, an empty queue would leave a
    // hollow phase current and the function would return false.
    current_phase.reset();
  }
  if (!queued_phases.empty()) {
    current_phase = std::move(queued_phases.front());
    queued_phases.pop_front();
  }
  spdlog::info("Phase cycled");
  // The event carries no data, so a receiver has to look up the phase itself and may find none
  // after the last one.
  cycle_phase_events.send(CyclePhaseEvent{});
  return !current_phase.has_value();
}

void Level::init_phase(engine::ecs::EventWriter<audio::ChangeBackgroundMusicEvent>& music) const {
  if (!current_phase || !current_phase->bg_music_transition) return;
  const BGMusicTransition& transition = *current_phase->bg_music_transition;
  // Both fades are converted while the event is being built, so a fade that throws leaves nothing
  // sent.
  music.send(audio::ChangeBackgroundMusicEvent{
      .loop_from = transition.loop_from,
      .bg_music_type = transition.bg_music_type,
      .fade_in = fade(transition.fade_in),
      .fade_out = fade(transition.fade_out),
  });
}

void CurrentRunProgressResource::generate_premade(std::string_view run_key, const PremadeRunsResource& runs,
                                                   const PremadeLevelsResource& levels) {
  const auto run = runs.runs.find(std::string(run_key));
  if (run == runs.runs.end()) throw std::runtime_error("No run found for key: " + std::string(run_key));
  // Levels are gathered apart from the member, so a missing key throws with the old queue intact.
  // A key listed twice gives two independent levels.
  std::deque<Level> built;
  for (const std::string& level_key : run->second) {
    const auto level = levels.levels_data.find(level_key);
    if (level == levels.levels_data.end()) throw std::runtime_error("No level found for key: " + level_key);
    built.push_back(Level::from_data(level->second));
  }
  // Only the queue is replaced; the current and completed levels stay as they were.
  queued_levels = std::move(built);
  spdlog::info("Generated premade level");
}

void CurrentRunProgressResource::cycle_level() {
  if (current_level) {
    completed_levels.push_back(std::move(*current_level));
    // The loop in `start_next_level` ends when no level is current, so a moved-from level must not
    // remain here.
    current_level.reset();
  }
  if (!queued_levels.empty()) {
    current_level = std::move(queued_levels.front());
    queued_levels.pop_front();
  }
  spdlog::info("Level cycled");
}

// With an empty level A queued before B, A becomes current and is cycled out, then B gets its
// first phase; two CyclePhaseEvents are sent. Each pass takes a level off the queue, so the loop
// ends.
void CurrentRunProgressResource::start_next_level(engine::ecs::EventWriter<CyclePhaseEvent>& cycle_phase_events,
                                                  engine::ecs::EventWriter<audio::ChangeBackgroundMusicEvent>& music) {
  cycle_level();
  // Calling cycle_level once more after an empty level, as a single step,
  // would leave the level after it current without a phase, and the next
  // tick would cycle that level out unplayed.
  while (current_level && current_level->cycle_phase(cycle_phase_events)) cycle_level();
  if (current_level) current_level->init_phase(music);
}

}  // namespace zephyrion_interface::run

// Finiteness is checked first, since a start of minus infinity would pass the order test. Equal
// ends are refused: [5, 5) contains no value.
std::optional<std::string> engine::ron::Record<zephyrion_interface::run::FloatRange>::validate(const T& range) {
  if (!std::isfinite(range.start) || !std::isfinite(range.end)) return "the range has an end that is not finite";
  if (!(range.start < range.end)) {
    return "the range is empty: its start " + std::to_string(range.start) + " is not below its end " +
           std::to_string(range.end);
  }
  return std::nullopt;
}

std::optional<std::string> engine::ron::Record<zephyrion_interface::run::BGMusicTransition>::validate(
    const T& transition) {
  // Unset fades are skipped, and the first problem found is returned, `fade_in` before `fade_out`.
  for (const auto& fade : {transition.fade_in, transition.fade_out}) {
    if (fade) {
      if (auto problem = zephyrion_interface::run::fade_problem(*fade)) return problem;
    }
  }
  return std::nullopt;
}
