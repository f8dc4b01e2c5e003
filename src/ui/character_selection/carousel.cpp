/*
 * Builds a joined player's slot and keeps it in step with that player's button events. The work is
 * spread over several systems because spawning is deferred: update_ui_system queues an empty
 * frame, init_carousel_ui_system later finds the carousel without children and fills it, and
 * carousel_ui_system turns it from then on. player_ready_system sets the is_ready flag that stops
 * the turning. The player index stored in the marker components ties the separate nodes of a slot
 * together, and the centre character is written to PlayersResource after the first fill and after
 * a turn, so the record follows the picture.
 */
#include "src/ui/character_selection/carousel.hpp"

#include <vector>

#include "engine/input/action_state.hpp"
#include "engine/render/color.hpp"
#include "engine/ui/style.hpp"
#include "src/ui/button.hpp"
#include "src/ui/character_selection/stats.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::ui {

using engine::ecs::Entity;
using engine::ui::Percent;
using engine::ui::Px;
using engine::ui::Style;
using zephyrion_interface::abilities::AbilityDescriptionsResource;
using zephyrion_interface::character::Character;
using zephyrion_interface::character::CharactersResource;
using zephyrion_interface::character_selection::PlayerJoinEvent;
using zephyrion_interface::input::MenuAction;
using zephyrion_interface::player::PlayerInput;
using zephyrion_interface::player::PlayersResource;
using zephyrion_interface::ui::ButtonAction;
using zephyrion_interface::ui::ButtonActionComponent;

CharacterCarousel CharacterCarousel::all(std::uint8_t player_idx) {
  CharacterCarousel carousel;
  // The index is cast straight to CharacterType, so the enumerators must count up from 0 without
  // gaps, and the name table needs one entry for each.
  for (std::size_t i = 0; i < zephyrion_interface::character::character_type_names.size(); ++i) {
    carousel.characters.push_back(static_cast<CharacterType>(i));
  }
  carousel.player_idx = player_idx;
  return carousel;
}

// With exactly two characters the back and the second are the same entry: the ring {A, B} shows B,
// A, B. A single one would leave characters[1] out of range, hence the limit.
std::optional<std::array<CharacterType, 3>> CharacterCarousel::shown() const {
  if (characters.size() < 2) return std::nullopt;
  return std::array<CharacterType, 3>{characters.back(), characters.front(), characters[1]};
}

// The ring {A, B, C, D} becomes {B, C, D, A}, so the pictures go from D, A, B to A, B, C.
void CharacterCarousel::turn_left() {
  if (characters.empty()) return;
  characters.push_back(characters.front());
  characters.pop_front();
}

// The inverse of turn_left: {A, B, C, D} becomes {D, A, B, C}, and the pictures show C, D, A. The
// guard is needed because back() on an empty deque is undefined.
void CharacterCarousel::turn_right() {
  if (characters.empty()) return;
  characters.push_front(characters.back());
  characters.pop_back();
}

namespace {

engine::render::Color side_tint() { return engine::render::Color::srgb(0.6f, 0.6f, 0.6f, 0.6f); }

ButtonPromptDevice prompt_device(const PlayerInput& input) {
  return input.is_gamepad() ? ButtonPromptDevice::Gamepad : ButtonPromptDevice::Keyboard;
}

// What a description refresh needs, gathered from the calling system.
struct DescriptionContext {
  // The members are references to the calling system's parameters and to its local font handle, so
  // a context must not outlive that system run.
  engine::ecs::Commands& commands;
  DescriptionQuery& descriptions;
  NameQuery& names;
  InfoQuery& infos;
  AbilityColumnQuery& ability_columns;
  StatsColumnQuery& stats_columns;
  const CharactersResource& characters;
  const assets::UiAssets& ui_assets;
  const AbilityDescriptionsResource& ability_descriptions;
  const engine::assets::Handle<engine::render::FontAsset>& font;
};

// Shows character `type` in slot `player_idx`'s description: the name, and
// (after removing the old rows when `clear`) the ability rows and stat bars.
void refresh_description(DescriptionContext& ctx, std::uint8_t player_idx, CharacterType type, bool clear) {
  const Character* found = ctx.characters.find(type);
  // A type missing from the resource leaves the old description standing; the callers still record
  // the choice.
  if (found == nullptr) return;
  const Character& character = *found;

  // Takes a copy of the child list of the first description in this slot. If none has children
  // yet, the list stays empty and nothing below runs.
  std::vector<Entity> parts;
  for (auto [description, children] : ctx.descriptions) {
    if (description.player_idx == player_idx && !children.entities.empty()) {
      parts = children.entities;
      break;
    }
  }
  for (const Entity part : parts) {
    // A part is either the name node or the info row. The name is written in place, while the rows
    // below go through deferred commands; the name node then fails the info lookup and is skipped.
    if (auto name = ctx.names.get(part)) name->value = character.name;
    const engine::ecs::Children* info = ctx.infos.get(part);
    if (info == nullptr) continue;
    for (const Entity column : info->entities) {
      const bool abilities = ctx.ability_columns.contains(column);
      if (!abilities && !ctx.stats_columns.contains(column)) continue;
      engine::ecs::EntityCommands node = ctx.commands.entity(column);
      // The old rows must be queued for removal before the new ones are added, or they would pile
      // up in the column. On the first fill the columns are still empty, so there is nothing to
      // remove.
      if (clear) node.despawn_descendants();
      node.with_children([&](engine::ecs::ChildBuilder& b) {
        if (abilities) {
          spawn_ability_descriptions(b, ctx.ui_assets, ctx.font, character, ctx.ability_descriptions);
        } else {
          spawn_stats(b, ctx.ui_assets, character);
        }
      });
    }
  }
}

void record_choice(PlayersResource& players, std::uint8_t player_idx, CharacterType type) {
  // A slot beyond the vector, or one with no player in it, is ignored.
  if (player_idx < players.player_data.size() && players.player_data[player_idx]) {
    players.player_data[player_idx]->character = type;
  }
}

// Works for a query that yields an entity and a marker with a player_idx. If several markers carry
// the same slot, the first in query order wins.
template <typename Q>
std::optional<Entity> first_of_slot(Q& query, std::uint8_t player_idx) {
  for (auto [entity, marker] : query) {
    if (marker.player_idx == player_idx) return entity;
  }
  return std::nullopt;
}

void spawn_slot_content(engine::ecs::ChildBuilder& centre, std::uint8_t p,
                        const engine::assets::Handle<engine::render::FontAsset>& font) {
  Style carousel;
  carousel.width = Percent(75);
  carousel.height = Percent(20);
  carousel.margin = engine::ui::Edges::all(Px(15));
  carousel.align_items = engine::ui::AlignItems::Center;
  carousel.justify_content = engine::ui::JustifyContent::Center;
  Style description;
  description.width = Percent(94);
  description.height = Percent(80);
  description.padding = engine::ui::Edges::all(Px(3));
  description.flex_direction = engine::ui::FlexDirection::Column;
  Style name;
  name.width = Percent(100);
  name.height = Percent(10);
  Style info;
  info.width = Percent(100);
  info.height = Percent(90);
  Style abilities;
  abilities.width = Percent(75);
  abilities.height = Percent(100);
  abilities.flex_direction = engine::ui::FlexDirection::Column;
  // Copies the height and column direction of the ability column, then narrows the width, so the
  // two fill the info row: 75 % + 25 % = 100 %.
  Style stats = abilities;
  stats.width = Percent(25);

  // Spawned without pictures on purpose: having no children is how init_carousel_ui_system
  // recognises a carousel it still has to fill.
  centre.spawn(carousel, CharacterCarousel::all(p));
  centre.spawn(description, CharacterDescription{p}).with_children([&](engine::ecs::ChildBuilder& d) {
    d.spawn(name,
            engine::ui::TextNode{std::string(), font, 20.0f, engine::render::Color::srgb(1.0f, 0.84f, 0.0f, 1.0f),
                                 engine::ui::TextJustify::Left},
            CharacterName{});
    d.spawn(info, CharacterInfo{}).with_children([&](engine::ecs::ChildBuilder& i) {
      // The info style keeps the default row direction, so the abilities stand first and the stats
      // beside them. refresh_description finds the columns by their marker components, not by this
      // order.
      i.spawn(abilities, CharacterAbilityDescriptions{});
      i.spawn(stats, CharacterStatsDescriptions{});
    });
  });
}

}  // namespace

void update_ui_system(engine::ecs::Commands commands, engine::ecs::EventReader<PlayerJoinEvent> joins,
                      engine::ecs::Query<Entity, const CharacterSelectionCenter&> centres,
                      engine::ecs::Query<Entity, const CharacterSelectionRight&> rights,
                      engine::ecs::Query<Entity, const CharacterSelectionLeft&> lefts,
                      engine::ecs::Query<Entity, const PlayerReadyNode&> ready_nodes,
                      engine::ecs::Query<Entity, const ButtonActionComponent&> buttons,
                      engine::ecs::Res<assets::UiAssets> ui_assets,
                      engine::ecs::Res<zephyrion_interface::input::InputsResource> inputs,
                      engine::ecs::ResMut<engine::assets::AssetServer> asset_server) {
  const auto font = asset_server->load<engine::render::FontAsset>(kCharacterSelectionFont);
  joins.for_each([&](const PlayerJoinEvent& join) {
    const std::uint8_t p = join.player_idx;
    std::optional<Entity> join_button;
    for (auto [entity, action] : buttons) {
      if (action == ButtonActionComponent(ButtonAction::CharacterSelectJoin)) {
        join_button = entity;
        break;
      }
    }
    const std::optional<Entity> centre = first_of_slot(centres, p);
    // Slot 255 has no successor. Without the check, 255 + 1 would wrap to 0 in eight bits and send
    // the Join button back to the first slot.
    const std::optional<Entity> next_centre =
        p < 255 ? first_of_slot(centres, static_cast<std::uint8_t>(p + 1)) : std::nullopt;

    if (centre) {
      // This must only unlink the button and not destroy it, because the same entity gets a new
      // parent or is despawned further down.
      if (join_button) commands.entity(*centre).remove_children({*join_button});
      commands.entity(*centre).with_children(
          [&](engine::ecs::ChildBuilder& c) { spawn_slot_content(c, p, font); });
    }
    if (join_button) {
      if (next_centre) {
        commands.entity(*join_button).set_parent(*next_centre);
      } else {
        // The last slot is taken, so the button goes together with its image, label and icons.
        commands.entity(*join_button).despawn_recursive();
      }
    }

    const auto spawn_into = [&](std::optional<Entity> node, ButtonActionComponent action,
                                std::optional<ButtonPromptDevice> device) {
      // A missing node skips just its own button; the rest of the slot is still built.
      if (!node) return;
      commands.entity(*node).with_children(
          [&](engine::ecs::ChildBuilder& b) { spawn_button(b, *ui_assets, font, action, device); });
    };
    spawn_into(first_of_slot(rights, p), ButtonActionComponent::character_select_right(p), std::nullopt);
    spawn_into(first_of_slot(lefts, p), ButtonActionComponent::character_select_left(p), std::nullopt);
    // player_ready_system looks for the button at the front of the ready node's children, so
    // nothing may be placed there before it.
    spawn_into(first_of_slot(ready_nodes, p), ButtonActionComponent::character_select_ready(p),
               prompt_device(join.input));

    // Works on a copy, so binding it to one pad leaves the shared bindings in the resource
    // untouched for later joins.
    engine::input::InputMap<MenuAction> map = inputs->menu;
    if (join.input.is_gamepad()) {
      map = map.bound_to(engine::input::GamepadId{static_cast<std::int32_t>(join.input.gamepad_id)});
    }
    commands.spawn(engine::input::ActionState<MenuAction>{}, std::move(map),
                   zephyrion_interface::input::MenuExplorer{p},
                   zephyrion_interface::states::CharacterSelectionCleanup{});
  });
}

void init_carousel_ui_system(
    engine::ecs::Commands commands,
    engine::ecs::Query<Entity, const CharacterCarousel&, engine::ecs::Opt<engine::ecs::Children>> carousels,
    DescriptionQuery descriptions, NameQuery names, InfoQuery infos, AbilityColumnQuery ability_columns,
    StatsColumnQuery stats_columns, engine::ecs::Res<assets::PlayerAssets> player_assets,
    engine::ecs::Res<CharactersResource> characters, engine::ecs::Res<assets::UiAssets> ui_assets,
    engine::ecs::Res<AbilityDescriptionsResource> ability_descriptions,
    engine::ecs::ResMut<engine::assets::AssetServer> asset_server, engine::ecs::ResMut<PlayersResource> players) {
  const auto font = asset_server->load<engine::render::FontAsset>(kCharacterSelectionFont);
  DescriptionContext ctx{commands,    descriptions, names,      infos,           ability_columns, stats_columns,
                         *characters, *ui_assets,   *ability_descriptions, font};
  for (auto [entity, carousel, children] : carousels) {
    // Children is optional because a freshly spawned carousel has no such component. A carousel
    // with any child counts as filled and is left alone, so its turns aren't undone.
    if (children != nullptr && !children->entities.empty()) continue;
    const auto shown = carousel.shown();
    // With fewer than two characters the carousel stays empty and is looked at again on the next
    // run.
    if (!shown) continue;
    commands.entity(entity).with_children([&](engine::ecs::ChildBuilder& b) {
      for (std::uint8_t position = 0; position < 3; ++position) {
        Style picture;
        picture.height = Percent(position == 1 ? 100.0f : 80.0f);
        picture.margin = {engine::ui::Vw(0.5f), engine::ui::Vw(0.5f), Px(0), Px(0)};
        // The position stored with the picture is also its index into shown(), and
        // carousel_ui_system relies on that to pick the new image.
        b.spawn(picture,
                engine::ui::ImageNode{player_assets->get_asset((*shown)[position]),
                                      position == 1 ? engine::render::kWhite : side_tint()},
                CharacterCarouselSlot{position});
      }
    });
    // The description was queued in the same join as the carousel, so its name node and columns
    // exist once the carousel does.
    refresh_description(ctx, carousel.player_idx, (*shown)[1], false);
    // Records the starting character, so a player who never presses an arrow still has one.
    record_choice(*players, carousel.player_idx, (*shown)[1]);
  }
}

void carousel_ui_system(engine::ecs::Commands commands, engine::ecs::EventReader<ButtonActionComponent> events,
                        engine::ecs::Query<engine::ecs::Mut<CharacterCarousel>, const engine::ecs::Children&> carousels,
                        engine::ecs::Query<engine::ecs::Mut<engine::ui::ImageNode>, const CharacterCarouselSlot&> pictures,
                        DescriptionQuery descriptions, NameQuery names, InfoQuery infos,
                        AbilityColumnQuery ability_columns, StatsColumnQuery stats_columns, ReadyNodeQuery ready_nodes,
                        engine::ecs::Res<assets::PlayerAssets> player_assets,
                        engine::ecs::Res<CharactersResource> characters,
                        engine::ecs::Res<AbilityDescriptionsResource> ability_descriptions,
                        engine::ecs::Res<assets::UiAssets> ui_assets,
                        engine::ecs::ResMut<engine::assets::AssetServer> asset_server,
                        engine::ecs::ResMut<PlayersResource> players) {
  const auto font = asset_server->load<engine::render::FontAsset>(kCharacterSelectionFont);
  // Read once into a list, because each carousel in the loop below has to go through the same
  // events.
  const std::vector<ButtonActionComponent> list = events.read();
  DescriptionContext ctx{commands,    descriptions, names,      infos,           ability_columns, stats_columns,
                         *characters, *ui_assets,   *ability_descriptions, font};
  for (auto [carousel_mut, children] : carousels) {
    if (list.empty()) break;
    const std::uint8_t p = carousel_mut->player_idx;
    const PlayerReadyNode* ready = nullptr;
    for (const PlayerReadyNode& node : ready_nodes) {
      if (node.player_idx == p) {
        ready = &node;
        break;
      }
    }
    // The flag is checked once, before the events. An arrow press that arrives together with Ready
    // therefore counts only if this system runs before player_ready_system. A slot without a ready
    // node can't be turned at all.
    if (ready == nullptr || ready->is_ready) continue;
    for (const ButtonActionComponent& event : list) {
      if (event.player_slot != p) continue;
      if (event.kind == ButtonAction::CharacterSelectLeft) {
        carousel_mut->turn_left();
      } else if (event.kind == ButtonAction::CharacterSelectRight) {
        carousel_mut->turn_right();
      } else {
        // Other actions of this slot, such as Ready, must not cause a redraw.
        continue;
      }
      const auto shown = carousel_mut->shown();
      if (!shown) continue;
      // The picture entities stay and only their image changes, so size and tint remain tied to
      // the position: the centre is always the large, untinted one.
      for (const Entity child : children.entities) {
        if (auto picture = pictures.get(child)) {
          auto& [image, slot] = *picture;
          // The bound protects the three-element array from a position outside 0 to 2.
          if (slot.position < 3) image->image = player_assets->get_asset((*shown)[slot.position]);
        }
      }
      // Each turn queues its own removal and rebuild, so after two turns in one run only the rows
      // of the last character remain.
      refresh_description(ctx, p, (*shown)[1], true);
      record_choice(*players, p, (*shown)[1]);
    }
  }
}

void player_ready_system(engine::ecs::EventReader<ButtonActionComponent> events,
                         engine::ecs::Query<engine::ecs::Mut<PlayerReadyNode>, engine::ecs::Opt<engine::ecs::Children>>
                             ready_nodes,
                         engine::ecs::Query<const engine::ecs::Children&> children,
                         engine::ecs::Query<engine::ecs::Mut<engine::ui::ImageNode>> images) {
  events.for_each([&](const ButtonActionComponent& event) {
    if (event.kind != ButtonAction::CharacterSelectReady) return;
    for (auto [node, node_children] : ready_nodes) {
      // The first Ready press for a slot takes effect; repeats find the flag set and do nothing.
      if (node->player_idx != event.player_slot || node->is_ready) continue;
      // Set before the lookups below, so the player counts as ready even when the button or its
      // image can't be found.
      node->is_ready = true;
      if (node_children == nullptr || node_children->entities.empty()) continue;
      // Follows the tree that spawn_button builds: the ready node's first child is the button, and
      // the button's first child is the image. Changing that nesting breaks the tint without any
      // error.
      const engine::ecs::Children* button_children = children.get(node_children->entities.front());
      if (button_children == nullptr || button_children->entities.empty()) continue;
      if (auto image = images.get(button_children->entities.front())) {
        image->tint = engine::render::Color::srgb(0.2f, 1.0f, 0.4f, 1.0f);
      }
    }
  });
}

}  // namespace zephyrion::ui
