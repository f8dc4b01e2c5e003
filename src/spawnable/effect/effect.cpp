/*
 * Spawns visual effects from `SpawnEffectEvent` and later fades or removes them. Two spawners read
 * the same events and split them by variant, one building animated sprites and the other text
 * labels. Both turn the record's behaviour list into an `EffectComponent` with its own timers and
 * stopwatches, and that component drives the four behaviour systems. Which system handles an
 * entity depends on the components it has and the behaviours it lists. Removal goes through the
 * command queue.
 */
#include "src/spawnable/effect/effect.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "engine/physics/components.hpp"
#include "engine/random/random.hpp"
#include "engine/transform/transform.hpp"
#include "src/spawnable/projectile/spread.hpp"
#include "zephyrion_interface/src/name.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::spawnable::effect {

namespace si = zephyrion_interface::spawnable;
using si::EffectType;
using si::SpawnEffectEvent;

namespace {

// Being `[[noreturn]]`, it lets callers go on to use a lookup result after the check without
// another branch.
[[noreturn]] void stop(const std::string& message) {
  spdlog::error("{}", message);
  throw std::runtime_error(message);
}

// Builds the kind's name for error messages, nesting the inner kinds in brackets: a collected
// consumable reads `Text(ConsumableCollected(...))` when the tables spell the names as the enums
// do. The enum values index the name tables directly, so the tables must keep the order of the
// enums.
std::string kind_text(const EffectType& type) {
  std::string text(si::effect_type_names[static_cast<std::size_t>(type.variant)]);
  if (type.variant != EffectType::Variant::Text) return text;
  text += '(';
  text += si::text_effect_type_names[static_cast<std::size_t>(type.text.variant)];
  if (type.text.variant == si::TextEffectType::Variant::ConsumableCollected) {
    text += '(';
    text += si::consumable_type_names[static_cast<std::size_t>(type.text.consumable)];
    text += ')';
  }
  return text + ')';
}

// The reference points into the resource's map, so it may be used only while the map is unchanged.
// A missing record stops the game rather than skipping the effect.
const EffectData& effect_data(const EffectsResource& effects, const EffectType& type) {
  const auto found = effects.effects.find(type);
  if (found == effects.effects.end()) stop("No effect data for effect type " + kind_text(type));
  return found->second;
}

// Sets only the kind; speed, acceleration and the behaviour list keep their defaults. A sprite
// effect gets its motion from the physics velocity instead.
si::SpawnableComponent still_spawnable(const EffectType& type) {
  si::SpawnableComponent spawnable;
  spawnable.spawnable_type = si::SpawnableType(type);
  return spawnable;
}

// Passes the channels on as they stand, alpha included; unlike sprite effects, text gets no bloom.
engine::render::Color linear_text_color(const si::RgbaColor& c) {
  return engine::render::Color::srgb(c.red, c.green, c.blue, c.alpha);
}

}  // namespace

// Translates the behaviours one for one and in order, giving each entity fresh timers instead of
// sharing state through the record. The last branch takes whatever is neither of the first two, so
// a new alternative in the variant needs a branch of its own.
EffectComponent EffectComponent::from_data(const EffectData& data) {
  EffectComponent component;
  component.behaviors.reserve(data.effect_behaviors_data.size());
  for (const EffectBehaviorData& behavior : data.effect_behaviors_data) {
    if (std::holds_alternative<effect_behavior_data::DespawnAfterAnimation>(behavior)) {
      component.behaviors.emplace_back(effect_behavior::DespawnAfterAnimation{});
    } else if (const auto* fade = std::get_if<effect_behavior_data::FadeOut>(&behavior)) {
      // A negative duration becomes 0. The order of the arguments matters: with 0 first,
      // `std::max` also returns 0 for NaN.
      component.behaviors.emplace_back(effect_behavior::FadeOut{
          engine::time::Timer::from_seconds(std::max(0.0f, fade->seconds), engine::time::TimerMode::Once)});
    } else {
      component.behaviors.emplace_back(effect_behavior::FadeOutAndDespawnAfterAnimation{});
    }
  }
  return component;
}

// White plus the scaled bloom colour: red 2 at intensity 0.5 gives 1 + 0.5 * 2 = 2. Alpha starts
// at 1, and the fades lower it later.
engine::render::Color bloom_tint(const si::RgbaColor& bloom, float intensity) {
  const float k = zephyrion_interface::game::sanitized_bloom_intensity(intensity);
  return engine::render::Color::srgb(1.0f + k * bloom.red, 1.0f + k * bloom.green, 1.0f + k * bloom.blue, 1.0f);
}

void spawn_effect_system(engine::ecs::EventReader<SpawnEffectEvent> requests, engine::ecs::Res<EffectsResource> effects,
                         engine::ecs::Res<assets::EffectAssets> sheets,
                         engine::ecs::Res<zephyrion_interface::game::GameOptions> options,
                         engine::ecs::Commands commands) {
  if (requests.empty()) return;
  engine::random::Rng& rng = engine::random::thread_rng();
  requests.for_each([&](const SpawnEffectEvent& request) {
    // Text requests belong to `spawn_text_effect_system`, which skips the others in turn, so one
    // event gives one entity.
    if (request.effect_type.variant == EffectType::Variant::Text) return;
    const EffectData& data = effect_data(*effects, request.effect_type);
    // The motion comes from the request, not from the record, so the sender decides how the effect
    // drifts.
    const si::Velocity velocity = si::initial_motion_velocity(request.initial_motion, rng);
    // Rotation, scale, x and y are the sender's; only z is replaced, so the record alone decides
    // the drawing layer.
    engine::transform::Transform transform = request.transform;
    transform.translation.z = data.z_level;
    commands.spawn(engine::render::Sprite{.image = sheets->get_image(data.effect_type),
                                          .tint = bloom_tint(data.bloom_color, options->bloom_intensity)},
                   engine::render::TextureAtlas{.layout = sheets->get_texture_atlas_layout(data.effect_type), .index = 0},
                   zephyrion_interface::animation::AnimationComponent::from_data(data.animation),
                   EffectComponent::from_data(data), still_spawnable(data.effect_type),
                   engine::physics::RigidBody::kinematic(), engine::physics::Velocity{velocity.linvel, velocity.angvel},
                   transform, zephyrion_interface::states::GameCleanup{},
                   zephyrion_interface::Name{std::string(si::display_text(data.effect_type))});
  });
}

void spawn_text_effect_system(engine::ecs::EventReader<SpawnEffectEvent> requests,
                              engine::ecs::Res<EffectsResource> effects,
                              engine::ecs::Res<TextEffectsResource> text_effects, engine::ecs::Res<assets::UiAssets> ui,
                              engine::ecs::Commands commands) {
  if (requests.empty()) return;
  engine::random::Rng& rng = engine::random::thread_rng();
  requests.for_each([&](const SpawnEffectEvent& request) {
    if (request.effect_type.variant != EffectType::Variant::Text) return;
    const EffectData& data = effect_data(*effects, request.effect_type);
    // A text effect needs two records: the general one, found by the whole effect type, and this
    // one, found by the inner text type.
    const auto found = text_effects->text_effects.find(request.effect_type.text);
    if (found == text_effects->text_effects.end()) {
      stop("No text effect data for effect type " + kind_text(request.effect_type));
    }
    const TextEffectData& text_data = found->second;

    std::string text = text_data.text;
    // The amount is known only to the sender, so this kind shows the request's text, or "0" when
    // there is none. The other kinds show the record's text and ignore the request's.
    if (request.effect_type.text.variant == si::TextEffectType::Variant::DamageDealt) {
      text = request.text.value_or("0");
    }
    // Each request draws its own offset, so labels spawned at one spot need not cover each other.
    const float dx = projectile::draw_factor(text_data.translation_x, rng);
    const float dy = projectile::draw_factor(text_data.translation_y, rng);

    engine::transform::Transform transform;
    transform.rotation = request.transform.rotation;
    // Here the record's level is added to the sender's z, not put in its place: a request at z 1
    // with level 5 ends up at 6. The sender's rotation is kept, but its scale is not used.
    transform.translation = {request.transform.translation.x + dx, request.transform.translation.y + dy,
                             request.transform.translation.z + data.z_level};
    transform.scale = {text_data.scale, text_data.scale, 0.0f};

    engine::render::Text2d label;
    label.font = ui->font_lunchds;
    label.text = std::move(text);
    label.size = text_data.font_size;
    label.color = linear_text_color(text_data.text_color);
    label.justify = engine::render::TextJustify::Center;

    // The entity has no sprite, atlas or animation, so the queries below match it only in
    // `fade_out_text_effect_behavior_system`. `FadeOut` is thus the behaviour that takes effect on
    // a text.
    commands.spawn(std::move(label), transform, still_spawnable(request.effect_type), EffectComponent::from_data(data),
                   zephyrion_interface::states::GameCleanup{});
  });
}

namespace {

// The layout of an atlas handle, remembering the last one asked for: a crowd
// of effects shares a few sheets, and the layouts do not change during a system.
class LayoutCache {
 public:
  // Keeps a reference, so the cache must not outlive the asset store; the systems below create one
  // per run.
  explicit LayoutCache(const engine::assets::Assets<engine::render::AtlasLayout>& layouts) : layouts_(layouts) {}
  const engine::render::AtlasLayout* get(const engine::assets::Handle<engine::render::AtlasLayout>& handle) {
    // `known_` forces the first lookup, since the initial `id_` of 0 could match a real handle. A
    // null result is remembered as well.
    if (!known_ || handle.id() != id_) {
      id_ = handle.id();
      layout_ = layouts_.get(handle);
      known_ = true;
    }
    return layout_;
  }

 private:
  const engine::assets::Assets<engine::render::AtlasLayout>& layouts_;
  engine::assets::AssetId id_ = 0;
  const engine::render::AtlasLayout* layout_ = nullptr;
  bool known_ = false;
};

}  // namespace

void despawn_after_animation_effect_behavior_system(
    engine::ecs::Res<engine::assets::Assets<engine::render::AtlasLayout>> layouts,
    engine::ecs::Query<engine::ecs::Entity, const EffectComponent&, const engine::render::TextureAtlas&,
                       const zephyrion_interface::animation::AnimationComponent&>
        effects,
    engine::ecs::Commands commands) {
  LayoutCache layout_of(*layouts);
  effects.for_each([&](engine::ecs::Entity entity, const EffectComponent& effect,
                       const engine::render::TextureAtlas& atlas,
                       const zephyrion_interface::animation::AnimationComponent& animation) {
    const bool has = std::any_of(effect.behaviors.begin(), effect.behaviors.end(), [](const EffectBehavior& b) {
      return std::holds_alternative<effect_behavior::DespawnAfterAnimation>(b);
    });
    if (!has) return;
    const engine::render::AtlasLayout* layout = layout_of.get(atlas.layout);
    // Without a loaded layout the last frame is unknown, and with an empty one `len() - 1` names
    // no frame, so the effect is left alone.
    if (layout == nullptr || layout->len() == 0) return;
    // Both conditions must hold in the same run. With six frames the effect goes when the index is
    // 5 and the timer has just finished; a finish at index 0 to 4 does nothing.
    if (atlas.index == layout->len() - 1 && animation.timer.just_finished()) commands.entity(entity).despawn_recursive();
  });
}

namespace {

// Advances the first `FadeOut` of `effect`; nothing when it has none. Returns
// true when the effect is to go now, else sets `alpha` to what it shows.
template <class SetAlpha>
bool run_fade_out(EffectComponent& effect, engine::time::Duration delta, SetAlpha&& set_alpha) {
  for (EffectBehavior& behavior : effect.behaviors) {
    auto* fade = std::get_if<effect_behavior::FadeOut>(&behavior);
    if (fade == nullptr) continue;
    // The timer is ticked before it is tested, so the finish is seen in the frame in which it
    // happens. On a finish the alpha is left as it was, because the entity is about to go.
    fade->timer.tick(delta);
    if (fade->timer.just_finished()) return true;
    // A 2 second fade after 0.5 seconds has fraction 0.25 and shows alpha 0.75. Returning here
    // leaves later `FadeOut` entries unticked.
    set_alpha(1.0f - fade->timer.fraction());
    return false;
  }
  return false;
}

bool has_fade_out(const EffectComponent& effect) {
  return std::any_of(effect.behaviors.begin(), effect.behaviors.end(),
                     [](const EffectBehavior& b) { return std::holds_alternative<effect_behavior::FadeOut>(b); });
}

}  // namespace

void fade_out_text_effect_behavior_system(
    engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::Mut<EffectComponent>, engine::ecs::Mut<engine::render::Text2d>>
        effects,
    engine::ecs::Commands commands) {
  const engine::time::Duration delta = time->delta();
  effects.for_each([&](engine::ecs::Entity entity, engine::ecs::Mut<EffectComponent> effect,
                       engine::ecs::Mut<engine::render::Text2d> text) {
    // Tested through the read-only view, so mutable access is taken only for effects that do fade.
    if (!has_fade_out(effect.read())) return;
    // The fade sets the alpha outright instead of multiplying it, so it replaces the alpha of the
    // record's text colour from the first run on.
    if (run_fade_out(*effect, delta, [&](float alpha) { text->color.a = alpha; })) {
      commands.entity(entity).despawn_recursive();
    }
  });
}

void fade_out_sprite_effect_behavior_system(
    engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::Mut<EffectComponent>, engine::ecs::Mut<engine::render::Sprite>>
        effects,
    engine::ecs::Commands commands) {
  const engine::time::Duration delta = time->delta();
  effects.for_each([&](engine::ecs::Entity entity, engine::ecs::Mut<EffectComponent> effect,
                       engine::ecs::Mut<engine::render::Sprite> sprite) {
    if (!has_fade_out(effect.read())) return;
    // Only the alpha changes; the colour channels keep their bloom while the sprite fades.
    if (run_fade_out(*effect, delta, [&](float alpha) { sprite->tint.a = alpha; })) {
      commands.entity(entity).despawn_recursive();
    }
  });
}

void fade_out_despawn_after_animation_effect_behavior_system(
    engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Res<engine::assets::Assets<engine::render::AtlasLayout>> layouts,
    engine::ecs::EventReader<zephyrion_interface::animation::AnimationCompletedEvent> completed,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::Mut<EffectComponent>, engine::ecs::Mut<engine::render::Sprite>,
                       const zephyrion_interface::animation::AnimationComponent&,
                       const engine::render::TextureAtlas&>
        effects,
    engine::ecs::Commands commands) {
  // The effects whose animation wrapped this frame, sorted for searching.
  std::vector<engine::ecs::Entity> wrapped;
  completed.for_each([&](const zephyrion_interface::animation::AnimationCompletedEvent& e) { wrapped.push_back(e.entity); });
  // The binary search below needs sorted input. Sorting once is cheaper than scanning the events
  // for each effect.
  std::sort(wrapped.begin(), wrapped.end());
  LayoutCache layout_of(*layouts);
  const engine::time::Duration delta = time->delta();
  effects.for_each([&](engine::ecs::Entity entity, engine::ecs::Mut<EffectComponent> effect,
                       engine::ecs::Mut<engine::render::Sprite> sprite,
                       const zephyrion_interface::animation::AnimationComponent& animation,
                       const engine::render::TextureAtlas& atlas) {
    const auto& behaviors = effect.read().behaviors;
    const auto first = std::find_if(behaviors.begin(), behaviors.end(), [](const EffectBehavior& b) {
      return std::holds_alternative<effect_behavior::FadeOutAndDespawnAfterAnimation>(b);
    });
    if (first == behaviors.end()) return;
    const engine::render::AtlasLayout* layout = layout_of.get(atlas.layout);
    // The length of the animation depends on the frame count, so without a layout neither the
    // stopwatch nor the alpha moves.
    if (layout == nullptr) return;
    // The completion event ends the effect, not the alpha, and it is tested first so that no fade
    // is worked out for an entity that is leaving.
    if (!wrapped.empty() && std::binary_search(wrapped.begin(), wrapped.end(), entity)) {
      commands.entity(entity).despawn_recursive();
      return;
    }
    // The position found in the read-only list is used to reach the same entry for writing, so the
    // list must not change in between.
    auto& fade = std::get<effect_behavior::FadeOutAndDespawnAfterAnimation>(
        effect->behaviors[static_cast<std::size_t>(first - behaviors.begin())]);
    fade.stopwatch.tick(delta);
    const float t = fade.stopwatch.elapsed_secs();
    // The timer covers one frame, so the whole run is its duration times the frame count: 0.1
    // seconds with 8 frames gives 0.8.
    const float length = engine::time::to_seconds_f32(animation.timer.duration()) * static_cast<float>(layout->len());
    float alpha = 0.0f;
    if (length > 0.0f) {
      // At t = 0 the exponent is 0 and alpha is 1; at t = length it is exp(-kFadeExponent), which
      // is not quite zero. The curve scales with the length, so short and long animations fade
      // alike.
      alpha = std::clamp(std::exp(-kFadeExponent * t / length), 0.0f, 1.0f);
    } else {
      // A zero frame time or an empty layout gives length 0, where the division would yield NaN at
      // t = 0. The effect then shows fully until time has passed, and not at all afterwards.
      alpha = t > 0.0f ? 0.0f : 1.0f;
    }
    sprite->tint.a = alpha;
  });
}

}  // namespace zephyrion::spawnable::effect
