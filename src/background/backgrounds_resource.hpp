// The background scene's numbers: `BackgroundsResource`, read once from the
// built-in text backgrounds.ron when the plugin is built, then only read.
//
//   auto parsed = parse_backgrounds(built_in_backgrounds_text());
//   if (!parsed) fatal(parsed.error());  // "Failed to parse BackgroundsResource from 'backgrounds.ron': ..."
//   float x = draw(rng, parsed->star_position_x_range);
//
// The text is one record, its name `BackgroundsResource` optional. The key of
// the backdrop's position is spelt `background_transation` (sic), in the text
// and here alike. Every field is required exactly once; unknown keys are
// skipped. A vector is `(x, y, z)`, a range `(start: a, end: b)`, a count a
// plain unsigned integer. Ranges are half-open [start, end): a range whose
// start is not below its end, or with an end that is not finite, is rejected
// when the text is read (a draw from it could give no value), and `draw`
// throws std::invalid_argument for such a range built in code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include <glm/vec3.hpp>

#include "engine/random/random.hpp"
#include "engine/ron/binding.hpp"
#include "engine/ron/expected.hpp"

namespace zephyrion::background {

// Three floats written as a tuple `(x, y, z)`.
struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  glm::vec3 glm() const noexcept { return {x, y, z}; }
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

// A half-open range [start, end) that values are drawn from uniformly.
struct Range {
  float start = 0.0f;
  float end = 0.0f;
  friend bool operator==(const Range&, const Range&) = default;
};

// Empty when values can be drawn from the range; otherwise why not.
std::string range_problem(const Range& range);

// A uniform draw from [start, end); throws std::invalid_argument (with
// `range_problem`'s text) for a range that has no value.
float draw(engine::random::Rng& rng, const Range& range);

struct BackgroundsResource {
  float star_explode_intensity = 0.0f;  // factor per second of the star flare
  Vec3 background_transation;           // centre of the backdrop
  Range star_position_x_range;
  Range star_position_z_range;
  Vec3 planet_translation;
  Range star_color_range;  // each of red, green and blue is drawn from it
  float background_rect_width = 0.0f;
  float background_rect_height = 0.0f;
  float background_alpha = 0.0f;  // backdrop opacity when it carries an image
  float star_radius = 0.0f;
  std::uint64_t star_subdivisions = 0;
  std::uint64_t planet_subdivisions = 0;  // of the fallback planet sphere
  Range rotation_speed_range;             // radians per second
  float star_light_intensity = 0.0f;      // lumens
  float star_light_range = 0.0f;
  float star_bloom_brightness = 0.0f;
  friend bool operator==(const BackgroundsResource&, const BackgroundsResource&) = default;
};

inline constexpr std::string_view backgrounds_file = "backgrounds.ron";

// The built-in text.
std::string_view built_in_backgrounds_text();

engine::ron::Expected<BackgroundsResource, std::string> parse_backgrounds(std::string_view text);

}  // namespace zephyrion::background

template <>
struct engine::ron::Tuple<zephyrion::background::Vec3> {
  using T = zephyrion::background::Vec3;
  static constexpr auto members = std::tuple{&T::x, &T::y, &T::z};
};

template <>
struct engine::ron::Record<zephyrion::background::Range> {
  using T = zephyrion::background::Range;
  static constexpr std::string_view name = "Range";
  static constexpr auto fields = std::tuple{field("start", &T::start), field("end", &T::end)};
  static std::optional<std::string> validate(const T& range) {
    std::string problem = zephyrion::background::range_problem(range);
    if (problem.empty()) return std::nullopt;
    return problem;
  }
};

template <>
struct engine::ron::Record<zephyrion::background::BackgroundsResource> {
  using T = zephyrion::background::BackgroundsResource;
  static constexpr std::string_view name = "BackgroundsResource";
  static constexpr auto fields = std::tuple{
      field("star_explode_intensity", &T::star_explode_intensity),
      field("background_transation", &T::background_transation),
      field("star_position_x_range", &T::star_position_x_range),
      field("star_position_z_range", &T::star_position_z_range),
      field("planet_translation", &T::planet_translation),
      field("star_color_range", &T::star_color_range),
      field("background_rect_width", &T::background_rect_width),
      field("background_rect_height", &T::background_rect_height),
      field("background_alpha", &T::background_alpha),
      field("star_radius", &T::star_radius),
      field("star_subdivisions", &T::star_subdivisions),
      field("planet_subdivisions", &T::planet_subdivisions),
      field("rotation_speed_range", &T::rotation_speed_range),
      field("star_light_intensity", &T::star_light_intensity),
      field("star_light_range", &T::star_light_range),
      field("star_bloom_brightness", &T::star_bloom_brightness),
  };
};
