/*
 * Turns the embedded RON texts into the typed resources of the spawnable plugin. The parsers
 * return a result that holds either the resource or a message; `take` turns a message into an
 * exception, so `load_spawnable_data` either returns complete data or throws. The texts are passed
 * in as views, which lets a caller load others in place of the built-in ones.
 */
#include "src/spawnable/data_texts.hpp"

#include <stdexcept>
#include <utility>

#include "embedded/spawnable/consumable/consumables.ron.hpp"
#include "embedded/spawnable/data/behavior_sequences.ron.hpp"
#include "embedded/spawnable/data/mob_segments.ron.hpp"
#include "embedded/spawnable/data/mobs.ron.hpp"
#include "embedded/spawnable/data/projectiles.ron.hpp"
#include "engine/ron/reader.hpp"

namespace zephyrion::spawnable {

ParseResult<behavior_sequence::BehaviorSequenceResource> parse_behavior_sequences(std::string_view text) {
  return engine::ron::parse_resource<behavior_sequence::BehaviorSequenceResource>(text, "BehaviorSequenceResource",
                                                                                   "behavior_sequences.ron");
}

ParseResult<projectile::ProjectileResource> parse_projectiles(std::string_view text) {
  return engine::ron::parse_resource<projectile::ProjectileResource>(text, "ProjectileResource", "projectiles.ron");
}

ParseResult<consumable::ConsumableResource> parse_consumables(std::string_view text) {
  return engine::ron::parse_resource<consumable::ConsumableResource>(text, "ConsumableResource", "consumables.ron");
}

// Only views are handed out, no text is copied. A caller who fills `SpawnableTexts` itself must
// keep the characters alive until loading is done.
SpawnableTexts built_in_spawnable_texts() noexcept {
  return SpawnableTexts{
      .behavior_sequences = zephyrion::embedded::spawnable_data_behavior_sequences_ron,
      .mobs = zephyrion::embedded::spawnable_data_mobs_ron,
      .mob_segments = zephyrion::embedded::spawnable_data_mob_segments_ron,
      .projectiles = zephyrion::embedded::spawnable_data_projectiles_ron,
      .consumables = zephyrion::embedded::spawnable_consumable_consumables_ron,
  };
}

namespace {
// Takes the result by value so that the parsed resource can be moved out instead of copied.
template <class T>
T take(ParseResult<T> result) {
  if (!result) throw std::runtime_error(result.error());
  return std::move(result).value();
}
}  // namespace

SpawnableData load_spawnable_data(const SpawnableTexts& texts) {
  SpawnableData data;
  data.behavior_sequences = take(parse_behavior_sequences(texts.behavior_sequences));
  data.mobs = take(parse_mobs(texts.mobs));
  data.mob_segments = take(parse_mob_segments(texts.mob_segments));
  // Needs both maps, so it cannot run before the segments are read. The message is prefixed here
  // because the problem lies between two texts and no parser has named one.
  if (auto problem = mob::mob_segment::mob_segment_reference_problem(data.mobs, data.mob_segments)) {
    throw std::runtime_error("Failed to parse MobsResource from 'mobs.ron': " + *problem);
  }
  data.projectiles = take(parse_projectiles(texts.projectiles));
  data.consumables = take(parse_consumables(texts.consumables));
  return data;
}

}  // namespace zephyrion::spawnable
