/*
 * Converts the kinds of spawnable things to text, reads enemy kinds back from text, checks initial
 * motion values and ticks despawn timers. Most names come from tables indexed by an enumerator's
 * value or a variant's position, so table order and declaration order must agree. `data_text`
 * extends the outer name from `display_text` with the inner kind, while `get_name` keeps its own
 * wording and ignores the tables.
 */
#include "zephyrion_interface/src/spawnable.hpp"

#include <cmath>
#include <sstream>
#include <type_traits>

namespace zephyrion_interface::spawnable {

namespace {

// Needs enumerators that count up from 0 in table order. There is no range check, so a value of N
// or more would read past the table.
template <class E, std::size_t N>
std::string_view name_of(const std::array<std::string_view, N>& names, E value) noexcept {
  return names[static_cast<std::size_t>(value)];
}

bool finite(float v) noexcept { return std::isfinite(v); }

}  // namespace

std::string_view display_text(ProjectileType type) noexcept { return name_of(projectile_type_names, type.variant); }

// Names only the outer group, so two different enemies give the same text; `data_text` adds the
// kind.
std::string_view display_text(const MobType& type) noexcept { return mob_type_names[type.kind.index()]; }

std::string_view display_text(const MobSegmentType& type) noexcept {
  return mob_segment_type_names[type.kind.index()];
}

std::string_view display_text(ConsumableType type) noexcept { return name_of(consumable_type_names, type); }

std::string_view display_text(ItemType type) noexcept { return name_of(item_type_names, type); }

std::string_view display_text(const EffectType& type) noexcept { return name_of(effect_type_names, type.variant); }

// Joins outer and inner name in the shape `Enemy(Ferritharax)`.
std::string data_text(const MobType& type) {
  const std::string_view inner = std::visit(
      [](auto k) -> std::string_view {
        using K = decltype(k);
        // The last branch takes whatever is neither enemy nor ally. A new alternative needs its
        // own branch, or it would compile and be looked up in the neutral table.
        if constexpr (std::is_same_v<K, EnemyMobType>) return name_of(enemy_mob_type_names, k);
        else if constexpr (std::is_same_v<K, AllyMobType>) return name_of(ally_mob_type_names, k);
        else return name_of(neutral_mob_type_names, k);
      },
      type.kind);
  return std::string(display_text(type)) + "(" + std::string(inner) + ")";
}

std::string data_text(const MobSegmentType& type) {
  const std::string_view inner = std::visit(
      [](auto k) -> std::string_view {
        using K = decltype(k);
        // Here the enemy table is the fallback, so a further segment group would need a branch
        // before it.
        if constexpr (std::is_same_v<K, NeutralMobSegmentType>) return name_of(neutral_mob_segment_type_names, k);
        else return name_of(enemy_mob_segment_type_names, k);
      },
      type.kind);
  return std::string(display_text(type)) + "(" + std::string(inner) + ")";
}

// These names are not unique: the left and right forms of a strafer or crustling share one, so a
// name cannot be turned back into a kind. `LevelPhaseType::get_name` puts this text after "Boss:
// ".
std::string MobType::get_name() const {
  struct Names {
    std::string operator()(EnemyMobType k) const {
      switch (k) {
        case EnemyMobType::Pawn: return "Pawn";
        case EnemyMobType::Drone: return "Drone";
        case EnemyMobType::StraferRight:
        case EnemyMobType::StraferLeft: return "Strafer";
        case EnemyMobType::MissileLauncher: return "Missile Launcher";
        case EnemyMobType::Missile: return "Missile";
        case EnemyMobType::CrustlingRight:
        case EnemyMobType::CrustlingLeft: return "Crustling";
        case EnemyMobType::Ferritharax: return "Ferritharax";
        case EnemyMobType::MechaFerritharax: return "Mecha-Ferritharax";
        case EnemyMobType::MechaSaucetron: return "Mecha-Saucetron";
        case EnemyMobType::Shelly: return "Shelly";
      }
      // Reached only by a value that has no case above; the name is then empty.
      return {};
    }
    // The parameter is unnamed because every ally kind gets the same name.
    std::string operator()(AllyMobType) const { return "Hauler"; }
    std::string operator()(NeutralMobType k) const {
      switch (k) {
        case NeutralMobType::MoneyAsteroid: return "Money Asteroid";
        case NeutralMobType::TutorialDrone: return "Tutorial Drone";
      }
      return {};
    }
  };
  // A variant alternative without an overload in `Names` fails to compile, unlike in `data_text`.
  return std::visit(Names{}, kind);
}

std::string_view enemy_mob_type_text(EnemyMobType type) noexcept { return name_of(enemy_mob_type_names, type); }

// The reverse of `enemy_mob_type_text`: the position of the matching entry is the enumerator's
// value. The match is exact, including case, and an unknown text gives nullopt.
std::optional<EnemyMobType> parse_enemy_mob_type(std::string_view text) noexcept {
  for (std::size_t i = 0; i < enemy_mob_type_names.size(); ++i) {
    if (enemy_mob_type_names[i] == text) return static_cast<EnemyMobType>(i);
  }
  return std::nullopt;
}

std::string enemy_mob_type_error(std::string_view text) {
  return "no matching EnemyMobType variant found for '" + std::string(text) + "'";
}

// Returns the first problem found, or an empty string when the motion is acceptable. Unset fields
// are skipped.
std::string initial_motion_problem(const InitialMotion& motion) {
  std::ostringstream out;
  if (motion.angvel && !finite(*motion.angvel)) return "angvel is not a finite number";
  if (motion.linvel && !(finite(motion.linvel->x) && finite(motion.linvel->y))) {
    return "linvel is not a pair of finite numbers";
  }
  if (motion.random_angvel) {
    const auto [low, high] = *motion.random_angvel;
    // This has to precede the order test: a comparison with NaN is false, so NaN would slip
    // through it.
    if (!finite(low) || !finite(high)) return "random_angvel has an end that is not a finite number";
    // Equal ends pass, unlike in a `FloatRange`. A low end of 3 and a high end of 1 give
    // "random_angvel has its low end 3 above its high end 1".
    if (low > high) {
      out << "random_angvel has its low end " << low << " above its high end " << high;
      return out.str();
    }
  }
  if (motion.random_linvel) {
    const auto& [low, high] = *motion.random_linvel;
    if (!finite(low.x) || !finite(low.y) || !finite(high.x) || !finite(high.y)) {
      return "random_linvel has an end that is not a finite number";
    }
    // The axes are compared separately. From (0, 5) to (10, 1), x passes and y is reported, with 5
    // above 1.
    if (low.x > high.x) {
      out << "random_linvel has its low x " << low.x << " above its high x " << high.x;
      return out.str();
    }
    if (low.y > high.y) {
      out << "random_linvel has its low y " << low.y << " above its high y " << high.y;
      return out.str();
    }
  }
  return {};
}

}  // namespace zephyrion_interface::spawnable

namespace zephyrion_interface::spawnable {

// Each call advances the timer by `delta`, so call it once per time step. It only reports the
// finish; acting on it is left to the caller.
bool tick_despawn_timer(DespawnTimerComponent& component, engine::time::Duration delta) noexcept {
  return component.timer.tick(delta).just_finished();
}

}  // namespace zephyrion_interface::spawnable
