/*
 * Declares plain value types and, for each one read by name, a specialisation of `Record` or
 * `Enum` that tells the reader its name and its fields or variants. The reader takes everything
 * from these tables, so names and their order show up in the expected errors of the tests. A
 * specialisation must be declared before the first read of its type is instantiated, which is why
 * they stand next to the types.
 */
#pragma once
// Small bound types shared by the reader tests.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/ron/reader.hpp"

namespace ron_test {

struct Sample {
  // Eight bits wide, so 256 is already out of range.
  std::uint8_t a = 0;
  std::optional<float> b;
  std::uint16_t c = 7;  // optional_field: keeps 7 when absent
  float d = 0.0f;       // optional_field with fallback 2.5
};

enum class Kind { Big, Small };

// Holds no data, but still needs equality because comparing two `Shape` values requires it of each
// alternative.
struct Dot {
  friend bool operator==(const Dot&, const Dot&) = default;
};
struct Circle {
  float radius = 0.0f;
  friend bool operator==(const Circle&, const Circle&) = default;
};
struct Rect {
  float w = 0.0f;
  float h = 0.0f;
  friend bool operator==(const Rect&, const Rect&) = default;
};
struct Poly {
  std::vector<std::pair<float, float>> points;
  std::optional<std::string> label;
  friend bool operator==(const Poly&, const Poly&) = default;
};
using Shape = std::variant<Dot, Circle, Rect, Poly, Kind>;

// A record with a check, as a data record would reject a reversed range.
struct Range {
  float low = 0.0f;
  float high = 0.0f;
};

}  // namespace ron_test

template <>
struct engine::ron::Record<ron_test::Sample> {
  static constexpr std::string_view name = "Sample";
  static constexpr auto fields = std::tuple{
      field("a", &ron_test::Sample::a),
      field("b", &ron_test::Sample::b),
      optional_field("c", &ron_test::Sample::c),
      optional_field("d", &ron_test::Sample::d, 2.5f),
  };
};

template <>
struct engine::ron::Enum<ron_test::Kind> {
  static constexpr std::string_view name = "Kind";
  // Error messages list the names in this order.
  static constexpr Unit<ron_test::Kind> variants[] = {
      {"Big", ron_test::Kind::Big},
      {"Small", ron_test::Kind::Small},
  };
};

template <>
struct engine::ron::Record<ron_test::Poly> {
  static constexpr std::string_view name = "Poly";
  static constexpr auto fields = std::tuple{
      field("points", &ron_test::Poly::points),
      field("label", &ron_test::Poly::label),
  };
};

template <>
struct engine::ron::Enum<ron_test::Shape> {
  static constexpr std::string_view name = "Shape";
  // The three struct payloads differ in form: `members` takes values by position, while `record`
  // reads named fields through the binding of `Poly`.
  static constexpr auto variants = std::tuple{
      unit("Dot", ron_test::Shape{ron_test::Dot{}}),
      members("Circle", &ron_test::Circle::radius),
      members("Rect", &ron_test::Rect::w, &ron_test::Rect::h),
      record<ron_test::Poly>("Poly"),
      newtype<ron_test::Kind>("Named"),
  };
};

template <>
struct engine::ron::Record<ron_test::Range> {
  static constexpr std::string_view name = "Range";
  static constexpr auto fields = std::tuple{
      field("low", &ron_test::Range::low),
      field("high", &ron_test::Range::high),
  };
  // Returning a text rejects the record and nothing accepts it. Equal bounds pass, as does a NaN,
  // since the comparison is then false.
  static std::optional<std::string> validate(const ron_test::Range& r) {
    if (r.low > r.high) return "low is above high";
    return std::nullopt;
  }
};
