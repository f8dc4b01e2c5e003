// The spawnable plugin's built-in data texts and their readers.
//
// Five texts are compiled into the program: `behavior_sequences.ron`,
// `mobs.ron`, `mob_segments.ron` and `projectiles.ron` in spawnable/data/, and
// `consumables.ron` in spawnable/consumable/. Each `parse_*` reads one text; on failure the error
// is the whole message the game stops with, e.g.
//   "Failed to parse MobsResource from 'mobs.ron': 12:7: <what went wrong>".
// `load_spawnable_data` reads the five built-in texts in that order (stopping
// at the first that fails), then checks that every segment kind the mobs hinge
// on has an entry; it throws std::runtime_error carrying the message.
#pragma once

#include <string>
#include <string_view>

#include "engine/ron/expected.hpp"
#include "src/spawnable/behavior_sequence.hpp"
#include "src/spawnable/consumable/consumable_data.hpp"
#include "src/spawnable/mob/mob_data.hpp"
#include "src/spawnable/mob/mob_segment/mob_segment_data.hpp"
#include "src/spawnable/projectile/projectile_data.hpp"

namespace zephyrion::spawnable {

template <class T>
using ParseResult = engine::ron::Expected<T, std::string>;

ParseResult<behavior_sequence::BehaviorSequenceResource> parse_behavior_sequences(std::string_view text);
ParseResult<mob::MobsResource> parse_mobs(std::string_view text);
ParseResult<mob::mob_segment::MobSegmentsResource> parse_mob_segments(std::string_view text);
ParseResult<projectile::ProjectileResource> parse_projectiles(std::string_view text);
ParseResult<consumable::ConsumableResource> parse_consumables(std::string_view text);

// The five texts as the program carries them.
struct SpawnableTexts {
  std::string_view behavior_sequences;
  std::string_view mobs;
  std::string_view mob_segments;
  std::string_view projectiles;
  std::string_view consumables;
};
SpawnableTexts built_in_spawnable_texts() noexcept;

struct SpawnableData {
  behavior_sequence::BehaviorSequenceResource behavior_sequences;
  mob::MobsResource mobs;
  mob::mob_segment::MobSegmentsResource mob_segments;
  projectile::ProjectileResource projectiles;
  consumable::ConsumableResource consumables;
};

// Reads the five texts (the built-in ones by default); throws std::runtime_error
// with the message of the first that fails.
SpawnableData load_spawnable_data(const SpawnableTexts& texts = built_in_spawnable_texts());

}  // namespace zephyrion::spawnable
