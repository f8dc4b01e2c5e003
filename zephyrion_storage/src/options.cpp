/*
 * Reads one options row over a connection that lives for a single call. The inner reader keeps a
 * missing row, a success holding an empty optional, apart from a failure; the public function logs
 * the failure and returns nothing in both cases, so its caller needs no error handling.
 */
#include "zephyrion_storage/src/options.hpp"

#include <spdlog/spdlog.h>

#include "zephyrion_storage/src/core.hpp"

namespace zephyrion_storage::options {

using zephyrion_interface::game::GameOptions;

namespace {
core::Result<std::optional<GameOptions>> read_game_options(std::uint64_t profile_id) {
  auto db = core::get_db();
  if (!db) return db.error();
  auto st = core::Statement::prepare(*db, kSelectOptions);
  if (!st) return st.error();
  if (auto bound = st->bind_u64(1, profile_id); !bound) return bound.error();
  auto row = st->step();
  if (!row) return row.error();
  if (!*row) return std::optional<GameOptions>{};
  // Column numbers follow the SELECT list: 0 bloomEnabled, 1 bloomIntensity, 2 tutorialsEnabled.
  // One unreadable column fails the whole read, so half-filled options are not returned.
  auto bloom_enabled = st->column_bool(0);
  if (!bloom_enabled) return bloom_enabled.error();
  auto bloom_intensity = st->column_f32(1);
  if (!bloom_intensity) return bloom_intensity.error();
  auto tutorials_enabled = st->column_bool(2);
  if (!tutorials_enabled) return tutorials_enabled.error();
  return std::optional<GameOptions>(GameOptions{
      .bloom_enabled = *bloom_enabled, .bloom_intensity = *bloom_intensity, .tutorials_enabled = *tutorials_enabled});
}
}  // namespace

std::optional<GameOptions> get_game_options(std::uint64_t profile_id) {
  auto options = read_game_options(profile_id);
  if (!options) {
    spdlog::error("Could not read game options. {}", options.error().text());
    return std::nullopt;
  }
  return *options;
}

}  // namespace zephyrion_storage::options
