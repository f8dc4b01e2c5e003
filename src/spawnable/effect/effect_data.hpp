// The effect data: `EffectData` for every effect kind and `TextEffectData`
// for every floating-text kind.
//
// Two built-in texts carry them, effect/data/effects.ron (a bare map from
// `EffectType` to `EffectData`, into `EffectsResource`) and
// effect/data/text_effects.ron (a bare map from `TextEffectType` to
// `TextEffectData`, into `TextEffectsResource`). Every field is required;
// keys that are no field are skipped. A fade time that is negative, NaN or
// infinite is rejected when the text is read (a timer cannot take it), and so
// is a text offset range whose start lies above its end or whose ends are not
// finite; a range with equal ends always gives that offset.
//
// A failure reads "Failed to parse EffectsResource from 'effects.ron': ..."
// or "Failed to parse TextEffectsResource from 'text_effects.ron': ...".
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/ron/binding.hpp"
#include "engine/ron/expected.hpp"
#include "zephyrion_interface/src/animation.hpp"
#include "zephyrion_interface/src/spawnable.hpp"
#include "zephyrion_interface/src/weapon.hpp"

namespace zephyrion::spawnable::effect {

namespace effect_behavior_data {
// Despawn once the sprite sheet steps onto its last frame.
struct DespawnAfterAnimation {
  friend constexpr bool operator==(DespawnAfterAnimation, DespawnAfterAnimation) noexcept { return true; }
};
// Fade out linearly over `seconds`, then despawn. Written `FadeOut(0.55)`.
struct FadeOut {
  float seconds = 0.0f;
  friend bool operator==(const FadeOut&, const FadeOut&) = default;
};
// Fade out over the length of the animation; despawn when it wraps.
struct FadeOutAndDespawnAfterAnimation {
  friend constexpr bool operator==(FadeOutAndDespawnAfterAnimation, FadeOutAndDespawnAfterAnimation) noexcept {
    return true;
  }
};
}  // namespace effect_behavior_data

using EffectBehaviorData =
    std::variant<effect_behavior_data::DespawnAfterAnimation, effect_behavior_data::FadeOut,
                 effect_behavior_data::FadeOutAndDespawnAfterAnimation>;

struct EffectData {
  zephyrion_interface::spawnable::EffectType effect_type;
  zephyrion_interface::animation::AnimationData animation;
  std::vector<EffectBehaviorData> effect_behaviors_data;
  float z_level = 0.0f;
  zephyrion_interface::spawnable::RgbaColor bloom_color;
};

struct TextEffectData {
  std::string text;
  zephyrion_interface::spawnable::RgbaColor text_color;
  float font_size = 0.0f;
  zephyrion_interface::weapon::FloatRange translation_x;
  zephyrion_interface::weapon::FloatRange translation_y;
  float scale = 0.0f;
};

struct EffectsResource {
  std::unordered_map<zephyrion_interface::spawnable::EffectType, EffectData> effects;
};

struct TextEffectsResource {
  std::unordered_map<zephyrion_interface::spawnable::TextEffectType, TextEffectData> text_effects;
};

// An empty text when every fade time of `data` is finite and not negative.
std::string effect_data_problem(const EffectData& data);

engine::ron::Expected<EffectsResource, std::string> parse_effects(std::string_view text);
engine::ron::Expected<TextEffectsResource, std::string> parse_text_effects(std::string_view text);

// The built-in texts.
std::string_view built_in_effects_text() noexcept;
std::string_view built_in_text_effects_text() noexcept;

}  // namespace zephyrion::spawnable::effect

// ---------------------------------------------------------------- text forms

template <>
struct engine::ron::Enum<zephyrion::spawnable::effect::EffectBehaviorData> {
  static constexpr std::string_view name = "EffectBehaviorData";
  static constexpr auto variants = std::tuple{
      unit("DespawnAfterAnimation", zephyrion::spawnable::effect::effect_behavior_data::DespawnAfterAnimation{}),
      members("FadeOut", &zephyrion::spawnable::effect::effect_behavior_data::FadeOut::seconds),
      unit("FadeOutAndDespawnAfterAnimation",
           zephyrion::spawnable::effect::effect_behavior_data::FadeOutAndDespawnAfterAnimation{}),
  };
};

template <>
struct engine::ron::Record<zephyrion::spawnable::effect::EffectData> {
  using T = zephyrion::spawnable::effect::EffectData;
  static constexpr std::string_view name = "EffectData";
  static constexpr auto fields = std::tuple{
      field("effect_type", &T::effect_type),
      field("animation", &T::animation),
      field("effect_behaviors_data", &T::effect_behaviors_data),
      field("z_level", &T::z_level),
      field("bloom_color", &T::bloom_color),
  };
  static std::optional<std::string> validate(const T& data) {
    std::string problem = zephyrion::spawnable::effect::effect_data_problem(data);
    if (problem.empty()) return std::nullopt;
    return problem;
  }
};

template <>
struct engine::ron::Record<zephyrion::spawnable::effect::TextEffectData> {
  using T = zephyrion::spawnable::effect::TextEffectData;
  static constexpr std::string_view name = "TextEffectData";
  static constexpr auto fields = std::tuple{
      field("text", &T::text),
      field("text_color", &T::text_color),
      field("font_size", &T::font_size),
      field("translation_x", &T::translation_x),
      field("translation_y", &T::translation_y),
      field("scale", &T::scale),
  };
};

template <>
struct engine::ron::Custom<zephyrion::spawnable::effect::EffectsResource> {
  static void read(Parser& p, zephyrion::spawnable::effect::EffectsResource& out) { engine::ron::read(p, out.effects); }
};

template <>
struct engine::ron::Custom<zephyrion::spawnable::effect::TextEffectsResource> {
  static void read(Parser& p, zephyrion::spawnable::effect::TextEffectsResource& out) {
    engine::ron::read(p, out.text_effects);
  }
};
