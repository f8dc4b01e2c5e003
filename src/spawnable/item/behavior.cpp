/*
 * Applies item pickups to the player's health. Each system filters the sorted collision events
 * down to player-item touches, looks up the item's behaviour component and the player's health,
 * changes the health and queues the item's despawn. The two share no state except the components,
 * so an item with both behaviours depends on the increase running first and leaving the item in
 * place.
 */
#include "src/spawnable/item/behavior.hpp"

#include <cstdint>
#include <limits>
#include <variant>

#include <spdlog/spdlog.h>

namespace zephyrion::spawnable::item {

using zephyrion_interface::collision::PlayerToItemIntersection;
using zephyrion_interface::collision::SortedCollisionEvent;

void on_collect_increase_max_health_system(
    engine::ecs::EventReader<SortedCollisionEvent> collisions,
    engine::ecs::Query<const OnCollectIncreaseMaxHealth&, engine::ecs::Opt<OnCollectFullHeal>> items,
    engine::ecs::Query<engine::ecs::Mut<zephyrion_interface::health::HealthComponent>> players,
    engine::ecs::Commands commands) {
  collisions.for_each([&](const SortedCollisionEvent& event) {
    const auto* touch = std::get_if<PlayerToItemIntersection>(&event);
    if (touch == nullptr) return;
    const auto item = items.get(touch->item_entity);
    auto health = players.get(touch->player_entity);
    // Either lookup can come back empty, for instance for an item that only heals; the touch is
    // then skipped and the item stays.
    if (!item || !health) return;
    const auto& [increase, full_heal] = *item;
    // Caps the sum instead of letting the unsigned value wrap to a tiny maximum. With max_health 5
    // below the limit and an amount of 10, room is 5 and only 5 is added.
    const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - health.read().max_health;
    health->max_health += increase.amount < room ? increase.amount : room;
    spdlog::info("Max health increased by {}", increase.amount);
    // Commands apply as soon as a system ends: an item that also heals is
    // left for the full heal, which runs next and removes it.
    if (full_heal == nullptr) commands.entity(touch->item_entity).despawn();
  });
}

void on_collect_full_heal_system(engine::ecs::EventReader<SortedCollisionEvent> collisions,
                                 engine::ecs::Query<const OnCollectFullHeal&> items,
                                 engine::ecs::Query<engine::ecs::Mut<zephyrion_interface::health::HealthComponent>> players,
                                 engine::ecs::Commands commands) {
  collisions.for_each([&](const SortedCollisionEvent& event) {
    const auto* touch = std::get_if<PlayerToItemIntersection>(&event);
    if (touch == nullptr) return;
    auto health = players.get(touch->player_entity);
    if (items.get(touch->item_entity) == nullptr || !health) return;
    // Reads the maximum as it stands now: an item that raised it from 100 to 120 just before heals
    // to 120.
    health->health = health.read().max_health;
    spdlog::info("Fully healed player");
    commands.entity(touch->item_entity).despawn();
  });
}

}  // namespace zephyrion::spawnable::item
