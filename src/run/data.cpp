/*
 * Turns the three run texts into typed resources and refuses data that would fail later, during
 * play. `load_run_data` passes each text through its parser, unwraps the result with `take`, and
 * then follows the references from runs to levels to formation phases to pools, testing each pool
 * it reaches with `undrawable`. The parsers report failure as a returned message, while the loader
 * reports it as an exception.
 */
#include "src/run/data.hpp"

#include <stdexcept>
#include <utility>
#include <variant>

#include "embedded/run/formation_pools.ron.hpp"
#include "embedded/run/levels.ron.hpp"
#include "embedded/run/runs.ron.hpp"
#include "engine/ron/reader.hpp"

namespace zephyrion::run {

namespace rn = zephyrion_interface::run;

RunTexts built_in_run_texts() noexcept {
  // The fields are views, so the texts behind them must outlive the returned struct.
  return RunTexts{
      .formation_pools = embedded::run_formation_pools_ron,
      .runs = embedded::run_runs_ron,
      .levels = embedded::run_levels_ron,
  };
}

engine::ron::Expected<FormationPoolsResource, std::string> parse_formation_pools(std::string_view text) {
  return engine::ron::parse_resource<FormationPoolsResource>(text, "FormationPoolsResource", "formation_pools.ron");
}

engine::ron::Expected<rn::PremadeRunsResource, std::string> parse_runs(std::string_view text) {
  return engine::ron::parse_resource<rn::PremadeRunsResource>(text, "PremadeRunsResource", "runs.ron");
}

engine::ron::Expected<rn::PremadeLevelsResource, std::string> parse_levels(std::string_view text) {
  return engine::ron::parse_resource<rn::PremadeLevelsResource>(text, "PremadeLevelsResource", "levels.ron");
}

namespace {

// Bridges the two error styles: a failed result becomes a std::runtime_error with the same
// message, a good one is moved out.
template <class T>
T take(engine::ron::Expected<T, std::string> result) {
  if (!result) throw std::runtime_error(result.error());
  return std::move(result).value();
}

// Why no formation could ever be drawn from the pool, or nothing.
std::optional<std::string> undrawable(const std::vector<Formation>& pool) {
  if (pool.empty()) return "it is empty";
  float sum = 0.0f;
  for (const Formation& formation : pool) sum += formation.weight;
  // Written as a negated comparison so that a NaN sum is refused as well.
  if (!(sum > 0.0f)) return "its weights add up to 0";
  return std::nullopt;
}

}  // namespace

RunData load_run_data(const RunTexts& texts) {
  RunData data;
  data.formation_pools = take(parse_formation_pools(texts.formation_pools));
  data.runs = take(parse_runs(texts.runs));
  data.levels = take(parse_levels(texts.levels));
  for (const auto& [run_key, level_keys] : data.runs.runs) {
    for (const std::string& level_key : level_keys) {
      const auto level = data.levels.levels_data.find(level_key);
      // A key without a level is passed over here, not reported; the same goes for a missing pool
      // below.
      if (level == data.levels.levels_data.end()) continue;
      for (const rn::LevelPhase& phase : level->second.phases) {
        const auto* formations = std::get_if<rn::FormationSpawnPhase>(&phase.phase_type.kind);
        if (formations == nullptr) continue;
        const auto pool = data.formation_pools.formation_pools.find(formations->formation_pool);
        if (pool == data.formation_pools.formation_pools.end()) continue;
        // Only pools that a run can reach are tested, so an empty pool that nothing uses still
        // loads.
        if (auto why = undrawable(pool->second)) {
          throw std::runtime_error("Failed to parse PremadeLevelsResource from 'levels.ron': the level \"" +
                                   level_key + "\" of the run \"" + run_key + "\" draws from the formation pool \"" +
                                   formations->formation_pool + "\", but " + *why);
        }
      }
    }
  }
  return data;
}

}  // namespace zephyrion::run
