/*
 * Declares sample types and, below them, the engine::ron specializations that tell the reader how
 * to bind each one. Everything nests the others, so reading it exercises enums, variants, tuples,
 * records and maps in one pass, while AnyValue accepts a value without binding it. Each
 * specialization has to be visible before the reader is first instantiated for its type, which is
 * why they sit in the same header as the types.
 */
#pragma once
// The types the fuzzer reads: the game's own records plus a record that uses
// every kind of binding, and a value of any shape.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/ron/reader.hpp"

namespace fuzz {

// Any well-formed value, read by skipping it.
struct AnyValue {};

enum class Side { Ally, Enemy, Neutral };
// Ordered because Kind is a std::map key: std::variant compares the alternative's index first and
// calls this operator only when both sides hold a Blast. Any Blast therefore sorts before any
// Bullet, whatever their sides.
struct Blast {
  Side side = Side::Ally;
  bool operator<(const Blast& o) const { return side < o.side; }
};
struct Bullet {
  Side side = Side::Ally;
  bool operator<(const Bullet& o) const { return side < o.side; }
};
struct Spot {
  float x = 0.0f;
  float y = 0.0f;
};
struct Box {
  std::optional<std::string> label;
  std::array<std::int16_t, 2> size{};
};
using Kind = std::variant<Blast, Bullet>;
using Shape = std::variant<Spot, Box, std::uint64_t>;

// The table is a std::map since Kind has an ordering but no std::hash; shapes can be unordered
// because its keys are strings. Shape is only ever a mapped value, so Spot and Box need no
// comparison.
struct Everything {
  std::string name;
  std::int8_t small = 0;
  std::uint32_t count = 0;
  double ratio = 0.0;
  bool flag = false;
  std::optional<std::vector<Kind>> kinds;
  std::map<Kind, std::tuple<float, std::string>> table;
  std::unordered_map<std::string, Shape> shapes;
  Spot spot;
  std::uint16_t defaulted = 9;
};

}  // namespace fuzz

template <>
struct engine::ron::Custom<fuzz::AnyValue> {
  // Stores nothing, so success means only that the parser could step over the value; the fuzz
  // target compares typed reads against that result.
  static void read(Parser& p, fuzz::AnyValue&) { p.skip_value(); }
};

template <>
struct engine::ron::Enum<fuzz::Side> {
  static constexpr std::string_view name = "Side";
  static constexpr Unit<fuzz::Side> variants[] = {
      {"Ally", fuzz::Side::Ally}, {"Enemy", fuzz::Side::Enemy}, {"Neutral", fuzz::Side::Neutral}};
};

template <>
struct engine::ron::Enum<fuzz::Kind> {
  static constexpr std::string_view name = "Kind";
  static constexpr auto variants = std::tuple{members("Blast", &fuzz::Blast::side), members("Bullet", &fuzz::Bullet::side)};
};

template <>
struct engine::ron::Tuple<fuzz::Spot> {
  // The entries carry no names, so their order alone tells x from y.
  static constexpr auto members = std::tuple{&fuzz::Spot::x, &fuzz::Spot::y};
};

template <>
struct engine::ron::Record<fuzz::Box> {
  static constexpr std::string_view name = "Box";
  static constexpr auto fields = std::tuple{field("label", &fuzz::Box::label), field("size", &fuzz::Box::size)};
};

template <>
struct engine::ron::Enum<fuzz::Shape> {
  static constexpr std::string_view name = "Shape";
  // Listed in the order of the variant's alternatives: Spot, Box, then the integer, which has no
  // type name of its own and goes by "Id".
  static constexpr auto variants =
      std::tuple{newtype<fuzz::Spot>("Spot"), record<fuzz::Box>("Box"), newtype<std::uint64_t>("Id")};
};

template <>
struct engine::ron::Record<fuzz::Everything> {
  using T = fuzz::Everything;
  static constexpr std::string_view name = "Everything";
  static constexpr auto fields = std::tuple{
      field("name", &T::name),     field("small", &T::small),   field("count", &T::count),
      field("ratio", &T::ratio),   field("flag", &T::flag),     field("kinds", &T::kinds),
      field("table", &T::table),   field("shapes", &T::shapes), field("spot", &T::spot),
      optional_field("defaulted", &T::defaulted),
  };
};
