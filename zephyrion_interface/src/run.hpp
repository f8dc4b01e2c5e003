// Runs, levels and phases: the records of the levels and runs texts and the
// run-time state of the run being played.
//
// A run is an ordered list of levels; a level an ordered list of phases. The
// texts are parsed once into `PremadeLevelsResource` and `PremadeRunsResource`
// and never changed; a run start copies them into `CurrentRunProgressResource`,
// whose current phase's timers and tutorial counts change in place as the run
// is played. A level or a phase goes queued -> current -> completed, never back.
//
// Text forms (see the levels text for complete examples):
//   LevelData(name: "Test Level I", objective: Some(Defense((defense: 100, max_defense: 100))),
//             phases: [LevelPhase(phase_type: Break(phase_timer: <timer>), ...)])
//   phase_type: FormationSpawn(phase_timer: <timer>, spawn_timer: <timer>, formation_pool: "easy")
//             | Break(phase_timer: <timer>)
//             | Boss(mob_type: Enemy(Ferritharax), position: (0.0, 600.0), spawn_timer: <timer>)
//             | Tutorial(tutorial_lesson: Movement(up_timer: <timer>, ...))
//   <timer>: engine/ron/time.hpp.
//
// The readers refuse, besides malformed text: a music fade that is negative or
// not finite, and a lesson spawn range that is empty or not finite; each would
// stop or stall a run later. A level with an empty `phases` list is read: a run
// passes over it (see the run tick).
//
// `RunEndEvent` announces the end of a run; it is sent while the application
// state is still `Game`, and the change to `GameOver` or `Victory` follows at
// the next state transition. `CyclePhaseEvent` is sent each time a level's
// phase is cycled (the HUD shows the new phase's intro text).
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ecs/event.hpp"
#include "engine/ron/binding.hpp"
#include "engine/ron/time.hpp"
#include "engine/ron/units.hpp"
#include "engine/time/timer.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/objective.hpp"
#include "zephyrion_interface/src/spawnable/kinds.hpp"

namespace zephyrion_interface::run {

using engine::time::Timer;

// ---------------------------------------------------------------- run end

enum class RunOutcomeType : std::uint8_t {
  PlayersDestroyed,        // no player is left
  DefenseObjectiveFailed,  // the defense objective reached zero
  Victory,                 // no level is left
};

constexpr std::string_view to_string(RunOutcomeType outcome) noexcept {
  switch (outcome) {
    case RunOutcomeType::PlayersDestroyed: return "PlayersDestroyed";
    case RunOutcomeType::DefenseObjectiveFailed: return "DefenseObjectiveFailed";
    case RunOutcomeType::Victory: return "Victory";
  }
  return "?";
}

struct RunEndEvent {
  RunOutcomeType outcome = RunOutcomeType::PlayersDestroyed;
  friend bool operator==(const RunEndEvent&, const RunEndEvent&) = default;
};

// A level's phase was cycled.
struct CyclePhaseEvent {};

// ---------------------------------------------------------------- tutorial lessons

// A half-open range [start, end) of 32-bit floats, `(start: -300.0, end: 300.0)`.
struct FloatRange {
  float start = 0.0f;
  float end = 0.0f;
  friend bool operator==(const FloatRange&, const FloatRange&) = default;
};

// Movement held in each of eight directions for its timer's duration.
struct MovementLesson {
  Timer up_timer;
  Timer down_timer;
  Timer left_timer;
  Timer right_timer;
  Timer up_left_timer;
  Timer up_right_timer;
  Timer down_left_timer;
  Timer down_right_timer;
  friend bool operator==(const MovementLesson&, const MovementLesson&) = default;
};

// Destroy `mobs_to_destroy` tutorial drones with slot one, then bring
// `mobs_to_protect` tutorial haulers home.
struct AbilitySlotOneLesson {
  std::uint64_t mobs_to_destroy = 0;
  std::uint64_t mobs_to_protect = 0;
  Timer initial_spawn_timer;
  FloatRange spawn_range_x;
  float spawn_y = 0.0f;
  friend bool operator==(const AbilitySlotOneLesson&, const AbilitySlotOneLesson&) = default;
};

// Destroy `mobs_to_destroy` tutorial drones with slot two.
struct AbilitySlotTwoLesson {
  std::uint64_t mobs_to_destroy = 0;
  Timer initial_spawn_timer;
  FloatRange spawn_range_x;
  float spawn_y = 0.0f;
  friend bool operator==(const AbilitySlotTwoLesson&, const AbilitySlotTwoLesson&) = default;
};

// Seconds as the HUD shows them: whole seconds plus nanoseconds / 1e9, in
// 32-bit floats.
float shown_seconds(std::chrono::nanoseconds duration) noexcept;
// `value` with `decimals` decimals, rounded to nearest from its exact value, an
// exact half to the even neighbour (0.15f, just above 0.15, gives "0.2";
// 0.45f, just below, "0.4"; 1.25f gives "1.2"). Not finite: "0".
std::string format_fixed(float value, int decimals);

// One line of a lesson's progress, and whether that part is done.
struct ProgressLine {
  std::string text;
  bool completed = false;
  friend bool operator==(const ProgressLine&, const ProgressLine&) = default;
};

struct TutorialLesson {
  std::variant<MovementLesson, AbilitySlotOneLesson, AbilitySlotTwoLesson> kind;

  TutorialLesson() = default;
  TutorialLesson(MovementLesson l) : kind(std::move(l)) {}
  TutorialLesson(AbilitySlotOneLesson l) : kind(std::move(l)) {}
  TutorialLesson(AbilitySlotTwoLesson l) : kind(std::move(l)) {}

  // "Movement", "Ability Slot One" or "Ability Slot Two".
  std::string get_name() const;
  // Movement: eight lines "Up: 0.3/0.5" (elapsed/duration in `shown_seconds`,
  // `format_fixed` with one decimal), in the order up, down, left, right,
  // up-left, up-right, down-left, down-right, done when the timer finished.
  // Slot one: "Destroy drones: 3", "Protect haulers: 1"; slot two: "Destroy
  // drones: 3"; done when the count is 0.
  std::vector<ProgressLine> get_progress_lines() const;

  friend bool operator==(const TutorialLesson&, const TutorialLesson&) = default;
};

// ---------------------------------------------------------------- phases

// Formations drawn from `formation_pool` each time `spawn_timer` finishes,
// until `phase_timer` finishes.
struct FormationSpawnPhase {
  Timer phase_timer;
  Timer spawn_timer;
  std::string formation_pool;
  friend bool operator==(const FormationSpawnPhase&, const FormationSpawnPhase&) = default;
};

// Nothing happens until `phase_timer` finishes.
struct BreakPhase {
  Timer phase_timer;
  friend bool operator==(const BreakPhase&, const BreakPhase&) = default;
};

// The boss spawns at `position` when `spawn_timer` finishes; the phase ends
// when the bosses are destroyed.
struct BossPhase {
  spawnable::MobType mob_type;
  glm::vec2 position{0.0f};
  Timer spawn_timer;
  friend bool operator==(const BossPhase&, const BossPhase&) = default;
};

// Ends when the lesson is complete.
struct TutorialPhase {
  TutorialLesson tutorial_lesson;
  friend bool operator==(const TutorialPhase&, const TutorialPhase&) = default;
};

struct LevelPhaseType {
  std::variant<FormationSpawnPhase, BreakPhase, BossPhase, TutorialPhase> kind;

  LevelPhaseType() = default;
  LevelPhaseType(FormationSpawnPhase p) : kind(std::move(p)) {}
  LevelPhaseType(BreakPhase p) : kind(std::move(p)) {}
  LevelPhaseType(BossPhase p) : kind(std::move(p)) {}
  LevelPhaseType(TutorialPhase p) : kind(std::move(p)) {}

  // "Formation Invasion", "Break", "Boss: " + the boss's name, or
  // "Tutorial: " + the lesson's name.
  std::string get_name() const;
  // The phase timer of a formation or break phase; null for the others.
  const Timer* phase_timer() const noexcept;

  friend bool operator==(const LevelPhaseType&, const LevelPhaseType&) = default;
};

// A change of background music when a phase starts; fades in seconds.
struct BGMusicTransition {
  std::optional<double> loop_from;
  std::optional<audio::BGMusicType> bg_music_type;
  std::optional<float> fade_in;
  std::optional<float> fade_out;
  friend bool operator==(const BGMusicTransition&, const BGMusicTransition&) = default;
};

struct LevelPhase {
  LevelPhaseType phase_type;
  std::optional<BGMusicTransition> bg_music_transition;
  std::optional<std::string> intro_text;
  friend bool operator==(const LevelPhase&, const LevelPhase&) = default;
};

// ---------------------------------------------------------------- levels and runs

struct LevelData {
  std::vector<LevelPhase> phases;
  std::optional<objective::Objective> objective;
  std::string name;
  friend bool operator==(const LevelData&, const LevelData&) = default;
};

struct PremadeLevelsResource {
  std::map<std::string, LevelData> levels_data;
};

// Each run's level keys in play order.
struct PremadeRunsResource {
  std::map<std::string, std::vector<std::string>> runs;
};

// One level of the run being played.
struct Level {
  std::string name;
  std::optional<objective::Objective> objective;
  std::optional<LevelPhase> current_phase;
  std::deque<LevelPhase> queued_phases;
  std::deque<LevelPhase> completed_phases;

  // A level as the data writes it: every phase queued, none current.
  static Level from_data(const LevelData& data);

  // Moves the current phase (if any) to the completed ones and makes the next
  // queued phase current; logs "Phase cycled" and sends one CyclePhaseEvent
  // in every case. True when no phase is current afterwards.
  bool cycle_phase(engine::ecs::EventWriter<CyclePhaseEvent>& cycle_phase_events);
  // Sends the current phase's music change, if it has one. A fade that cannot
  // be a duration (negative, not finite, too large) throws
  // std::invalid_argument saying which.
  void init_phase(engine::ecs::EventWriter<audio::ChangeBackgroundMusicEvent>& music) const;

  friend bool operator==(const Level&, const Level&) = default;
};

struct CurrentRunProgressResource {
  std::optional<Level> current_level;
  std::deque<Level> queued_levels;
  std::deque<Level> completed_levels;

  // Queues one level per level key of run `run_key`, replacing the queue.
  // Throws std::runtime_error naming a run or level key that is missing.
  void generate_premade(std::string_view run_key, const PremadeRunsResource& runs,
                        const PremadeLevelsResource& levels);
  // Moves the current level (if any) to the completed ones and makes the next
  // queued level current; logs "Level cycled" in every case.
  void cycle_level();
  // Ends the current level and starts the next: `cycle_level`, then the new
  // level's `cycle_phase` and `init_phase`. A level whose phases are used up
  // at once (an empty `phases` list) is cycled out in the same call, so the
  // first phase of the next level with phases is current afterwards, or no
  // level is left.
  void start_next_level(engine::ecs::EventWriter<CyclePhaseEvent>& cycle_phase_events,
                        engine::ecs::EventWriter<audio::ChangeBackgroundMusicEvent>& music);
};

// Why a music fade in seconds cannot become a duration, or nothing.
std::optional<std::string> fade_problem(float seconds);

}  // namespace zephyrion_interface::run

// ---------------------------------------------------------------- text forms

template <>
struct engine::ron::Record<zephyrion_interface::run::FloatRange> {
  using T = zephyrion_interface::run::FloatRange;
  static constexpr std::string_view name = "Range";
  static constexpr auto fields = std::tuple{field("start", &T::start), field("end", &T::end)};
  static std::optional<std::string> validate(const T& range);
};

template <>
struct engine::ron::Record<zephyrion_interface::run::MovementLesson> {
  using T = zephyrion_interface::run::MovementLesson;
  static constexpr std::string_view name = "Movement";
  static constexpr auto fields = std::tuple{
      field("up_timer", &T::up_timer),
      field("down_timer", &T::down_timer),
      field("left_timer", &T::left_timer),
      field("right_timer", &T::right_timer),
      field("up_left_timer", &T::up_left_timer),
      field("up_right_timer", &T::up_right_timer),
      field("down_left_timer", &T::down_left_timer),
      field("down_right_timer", &T::down_right_timer),
  };
};

template <>
struct engine::ron::Record<zephyrion_interface::run::AbilitySlotOneLesson> {
  using T = zephyrion_interface::run::AbilitySlotOneLesson;
  static constexpr std::string_view name = "AbilitySlotOne";
  static constexpr auto fields = std::tuple{
      field("mobs_to_destroy", &T::mobs_to_destroy),
      field("mobs_to_protect", &T::mobs_to_protect),
      field("initial_spawn_timer", &T::initial_spawn_timer),
      field("spawn_range_x", &T::spawn_range_x),
      field("spawn_y", &T::spawn_y),
  };
};

template <>
struct engine::ron::Record<zephyrion_interface::run::AbilitySlotTwoLesson> {
  using T = zephyrion_interface::run::AbilitySlotTwoLesson;
  static constexpr std::string_view name = "AbilitySlotTwo";
  static constexpr auto fields = std::tuple{
      field("mobs_to_destroy", &T::mobs_to_destroy),
      field("initial_spawn_timer", &T::initial_spawn_timer),
      field("spawn_range_x", &T::spawn_range_x),
      field("spawn_y", &T::spawn_y),
  };
};

template <>
struct engine::ron::Enum<zephyrion_interface::run::TutorialLesson> {
  using R = zephyrion_interface::run::TutorialLesson;
  static constexpr std::string_view name = "TutorialLesson";
  static constexpr auto variants = std::tuple{
      record<zephyrion_interface::run::MovementLesson>("Movement"),
      record<zephyrion_interface::run::AbilitySlotOneLesson>("AbilitySlotOne"),
      record<zephyrion_interface::run::AbilitySlotTwoLesson>("AbilitySlotTwo"),
  };
};

template <>
struct engine::ron::Record<zephyrion_interface::run::FormationSpawnPhase> {
  using T = zephyrion_interface::run::FormationSpawnPhase;
  static constexpr std::string_view name = "FormationSpawn";
  static constexpr auto fields = std::tuple{
      field("phase_timer", &T::phase_timer),
      field("spawn_timer", &T::spawn_timer),
      field("formation_pool", &T::formation_pool),
  };
};

template <>
struct engine::ron::Record<zephyrion_interface::run::BreakPhase> {
  using T = zephyrion_interface::run::BreakPhase;
  static constexpr std::string_view name = "Break";
  static constexpr auto fields = std::tuple{field("phase_timer", &T::phase_timer)};
};

template <>
struct engine::ron::Record<zephyrion_interface::run::BossPhase> {
  using T = zephyrion_interface::run::BossPhase;
  static constexpr std::string_view name = "Boss";
  static constexpr auto fields = std::tuple{
      field("mob_type", &T::mob_type),
      field("position", &T::position),
      field("spawn_timer", &T::spawn_timer),
  };
};

template <>
struct engine::ron::Record<zephyrion_interface::run::TutorialPhase> {
  using T = zephyrion_interface::run::TutorialPhase;
  static constexpr std::string_view name = "Tutorial";
  static constexpr auto fields = std::tuple{field("tutorial_lesson", &T::tutorial_lesson)};
};

template <>
struct engine::ron::Enum<zephyrion_interface::run::LevelPhaseType> {
  static constexpr std::string_view name = "LevelPhaseType";
  static constexpr auto variants = std::tuple{
      record<zephyrion_interface::run::FormationSpawnPhase>("FormationSpawn"),
      record<zephyrion_interface::run::BreakPhase>("Break"),
      record<zephyrion_interface::run::BossPhase>("Boss"),
      record<zephyrion_interface::run::TutorialPhase>("Tutorial"),
  };
};

template <>
struct engine::ron::Record<zephyrion_interface::run::BGMusicTransition> {
  using T = zephyrion_interface::run::BGMusicTransition;
  static constexpr std::string_view name = "BGMusicTransition";
  static constexpr auto fields = std::tuple{
      field("loop_from", &T::loop_from),
      field("bg_music_type", &T::bg_music_type),
      field("fade_in", &T::fade_in),
      field("fade_out", &T::fade_out),
  };
  static std::optional<std::string> validate(const T& transition);
};

template <>
struct engine::ron::Record<zephyrion_interface::run::LevelPhase> {
  using T = zephyrion_interface::run::LevelPhase;
  static constexpr std::string_view name = "LevelPhase";
  static constexpr auto fields = std::tuple{
      field("phase_type", &T::phase_type),
      field("bg_music_transition", &T::bg_music_transition),
      field("intro_text", &T::intro_text),
  };
};

template <>
struct engine::ron::Record<zephyrion_interface::run::LevelData> {
  using T = zephyrion_interface::run::LevelData;
  static constexpr std::string_view name = "LevelData";
  static constexpr auto fields = std::tuple{
      field("phases", &T::phases),
      field("objective", &T::objective),
      field("name", &T::name),
  };
};

template <>
struct engine::ron::Record<zephyrion_interface::run::PremadeLevelsResource> {
  using T = zephyrion_interface::run::PremadeLevelsResource;
  static constexpr std::string_view name = "PremadeLevelsResource";
  static constexpr auto fields = std::tuple{field("levels_data", &T::levels_data)};
};

template <>
struct engine::ron::Record<zephyrion_interface::run::PremadeRunsResource> {
  using T = zephyrion_interface::run::PremadeRunsResource;
  static constexpr std::string_view name = "PremadeRunsResource";
  static constexpr auto fields = std::tuple{field("runs", &T::runs)};
};
