// Reading bound types: records, enumerations, options, containers, numbers.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "tests/engine/ron/test_types.hpp"

namespace {

using engine::ron::ErrorKind;
using engine::ron::from_str;
using namespace ron_test;

// Five spellings of one record must give the same four values. Field order, the leading name,
// blanks, comments and a trailing comma may vary, and an unknown key is stepped over whatever its
// value holds: a list, a record, a map, a char, an option or a raw string with a quote inside.
TEST(RecordBinding, FieldsInAnyOrderNamedOrBareWithUnknownKeysSkipped) {
  const char* texts[] = {
      "(a: 3, b: Some(1.5), c: 9, d: 4.0)",
      "(d: 4, c: 9, b: Some(1.5), a: 3,)",
      "Sample(a: 3, b: Some(1.5), c: 9, d: 4.0)",
      "Sample /* name */ ( // fields\n a: 3, extra: [1, (x: Foo(2), y: \"s\"), {Bar: 'c'}], b: Some(1.5), c: 9, d: 4.0)",
      "(a: 3, b: Some(1.5), c: 9, d: 4.0, more: Some((1, r#\"raw \" text\"#, -inf, 0x1F, [], ())))",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const auto r = from_str<Sample>(text);
    // Stops before the dereferences below, since a failed result holds an error and no value.
    ASSERT_TRUE(r) << r.error().message();
    EXPECT_EQ(r->a, 3);
    EXPECT_EQ(r->b, 1.5f);
    EXPECT_EQ(r->c, 9);
    // The second text writes `4`, so this also checks that a whole number is accepted for a float
    // field.
    EXPECT_EQ(r->d, 4.0f);
  }
}

// Only `a` is required. `b` is bound with plain `field`, yet may be left out because its type is
// an option.
TEST(RecordBinding, AbsentOptionalFieldsTakeTheirDefaults) {
  const auto r = from_str<Sample>("(a: 1)");
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(r->b, std::nullopt);  // std::optional: absent is None
  EXPECT_EQ(r->c, 7);             // optional_field: the member's initialiser
  // The member's own initialiser is 0.0, so 2.5 can only have come from the fallback in the
  // binding.
  EXPECT_EQ(r->d, 2.5f);          // optional_field with a fallback
  const auto none = from_str<Sample>("(a: 1, b: None)");
  ASSERT_TRUE(none);
  EXPECT_EQ(none->b, std::nullopt);
}

TEST(RecordBinding, MissingFieldIsTheFirstAbsentInDeclaredOrder) {
  // `points` is declared before `label`; both are missing here (label is optional,
  // so only points counts), and a record variant names the variant.
  auto e = from_str<Shape>("Poly(label: None)");
  ASSERT_FALSE(e);
  EXPECT_EQ(e.error().kind, ErrorKind::MissingField);
  EXPECT_EQ(e.error().field, "points");
  EXPECT_EQ(e.error().name, "Poly");

  // With no field given both are absent and `low` is reported. With only `high` given it is `low`
  // again, so the report follows the binding's order and not the text.
  auto both = from_str<Range>("()");
  ASSERT_FALSE(both);
  EXPECT_EQ(both.error().field, "low");
  auto second = from_str<Range>("(high: 1)");
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().field, "low");
}

// `None` leaves the option as it was before reading, so the stored value can't reveal the repeat.
// The reader has to track which fields it has already met.
TEST(RecordBinding, DuplicateFieldIsRejectedEvenWithEqualValues) {
  const auto e = from_str<Sample>("(a: 1, b: None, b: None)");
  ASSERT_FALSE(e);
  EXPECT_EQ(e.error().kind, ErrorKind::DuplicateField);
  EXPECT_EQ(e.error().field, "b");
  EXPECT_EQ(e.error().name, "Sample");
}

TEST(RecordBinding, MalformedSkippedValueFails) {
  // `a` is valid in each text, so the failure must come from the unknown `z`: a list closed by a
  // parenthesis, a bare value after a named field, a missing comma, no value, a map key without a
  // value, and an unclosed string. Skipping a value still checks its syntax.
  const char* texts[] = {"(a: 1, z: [1, 2)", "(a: 1, z: (x: 1, 2))", "(a: 1, z: Foo(1 2))", "(a: 1, z: )",
                         "(a: 1, z: {1: })", "(a: 1, z: \"open)"};
  for (const char* text : texts) {
    EXPECT_FALSE(from_str<Sample>(text)) << text;
  }
}

// Each type is read up to the edge of its range, then the second half goes one step beyond.
TEST(IntegerBinding, ReadAtTheFieldsWidthAndSign) {
  EXPECT_EQ(*from_str<std::uint8_t>("255"), 255);
  EXPECT_EQ(*from_str<std::int8_t>("-128"), -128);
  EXPECT_EQ(*from_str<std::int8_t>("+127"), 127);
  EXPECT_EQ(*from_str<std::uint16_t>("65535"), 65535);
  // The lowest value has a magnitude one above the highest, so a reader that parsed the digits as
  // a positive signed number and then negated them would fail here.
  EXPECT_EQ(*from_str<std::int32_t>("-2147483648"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(*from_str<std::uint64_t>("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(*from_str<std::int64_t>("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  // Prefixes choose the base: 0x1F is 16 + 15, 0b101 is 4 + 1 and 0o17 is 8 + 7. Underscores
  // between digits don't count.
  EXPECT_EQ(*from_str<std::uint32_t>("0x1F"), 31u);
  EXPECT_EQ(*from_str<std::uint32_t>("0b101"), 5u);
  EXPECT_EQ(*from_str<std::uint32_t>("0o17"), 15u);
  EXPECT_EQ(*from_str<std::uint32_t>("1_000"), 1000u);

  // A lambda without captures converts to a plain function pointer, which lets readers of
  // different integer types share one table. Each drops the value and passes on just the error, or
  // nothing when the read succeeded.
  const std::vector<std::pair<std::optional<engine::ron::Error> (*)(std::string_view), const char*>> out_of_range = {
      {[](std::string_view t) { auto r = from_str<std::uint8_t>(t); return r ? std::nullopt : std::optional(r.error()); }, "256"},
      {[](std::string_view t) { auto r = from_str<std::int8_t>(t); return r ? std::nullopt : std::optional(r.error()); }, "128"},
      {[](std::string_view t) { auto r = from_str<std::uint16_t>(t); return r ? std::nullopt : std::optional(r.error()); }, "65536"},
      {[](std::string_view t) { auto r = from_str<std::int16_t>(t); return r ? std::nullopt : std::optional(r.error()); }, "-32769"},
      {[](std::string_view t) { auto r = from_str<std::uint32_t>(t); return r ? std::nullopt : std::optional(r.error()); }, "4294967296"},
      {[](std::string_view t) { auto r = from_str<std::int32_t>(t); return r ? std::nullopt : std::optional(r.error()); }, "2147483648"},
      {[](std::string_view t) { auto r = from_str<std::int64_t>(t); return r ? std::nullopt : std::optional(r.error()); }, "-9223372036854775809"},
  };
  for (const auto& [read, text] : out_of_range) {
    const auto e = read(text);
    ASSERT_TRUE(e) << text;
    // The digits are well formed, so the kind must be the range error and not `ExpectedInteger`.
    EXPECT_EQ(e->kind, ErrorKind::IntegerOutOfRange) << text;
  }
}

TEST(FloatBinding, WholeNumbersAndSpecialValuesAreAccepted) {
  EXPECT_EQ(*from_str<float>("50"), 50.0f);
  EXPECT_EQ(*from_str<float>("50.0"), 50.0f);
  EXPECT_EQ(*from_str<float>("-0.5"), -0.5f);
  EXPECT_EQ(*from_str<float>(".5"), 0.5f);
  EXPECT_EQ(*from_str<float>("1."), 1.0f);
  EXPECT_EQ(*from_str<double>("1.5e3"), 1500.0);
  // Too small for a double, this rounds to zero without an error, whereas a value too large is a
  // fault.
  EXPECT_EQ(*from_str<double>("1e-400"), 0.0);
  EXPECT_TRUE(std::isinf(*from_str<float>("inf")));
  EXPECT_LT(*from_str<float>("-inf"), 0.0f);
  // NaN is unequal to itself, so an equality check could not pass.
  EXPECT_TRUE(std::isnan(*from_str<float>("NaN")));
  EXPECT_EQ(*from_str<float>("1.570796"), 1.570796f);
}

TEST(EnumBinding, PlainNamesAndEveryPayloadForm) {
  EXPECT_EQ(*from_str<Kind>("Small"), Kind::Small);
  // Covers a unit variant, payloads of one and two members, a record payload whose fields stand
  // directly in the variant's parentheses, and a variant wrapping another enumeration. Trailing
  // commas and inner blanks are allowed.
  const auto shapes = from_str<std::vector<Shape>>(
      "[Dot, Circle(2.0), Circle(3,), Rect(1, 2), Poly(points: [(0, 1)], label: Some(\"p\")),"
      " Poly(points: []), Named(Big), Named ( Small , )]");
  ASSERT_TRUE(shapes) << shapes.error().message();
  // `Named` has no struct of its own: its payload is held as the `Kind` alternative.
  const std::vector<Shape> expected = {
      Dot{}, Circle{2.0f}, Circle{3.0f}, Rect{1.0f, 2.0f}, Poly{{{0.0f, 1.0f}}, "p"}, Poly{{}, std::nullopt},
      Kind::Big, Kind::Small};
  EXPECT_EQ(*shapes, expected);
}

TEST(EnumBinding, UnknownNameListsTheExpectedNamesInOrder) {
  const auto e = from_str<Shape>("Triangle(1)");
  ASSERT_FALSE(e);
  EXPECT_EQ(e.error().kind, ErrorKind::UnknownVariant);
  EXPECT_EQ(e.error().name, "Shape");
  EXPECT_EQ(e.error().found, "Triangle");
  // The order is that of the `variants` tuple in the binding, so reordering it there changes this
  // list and the message below.
  EXPECT_EQ(e.error().expected, (std::vector<std::string>{"Dot", "Circle", "Rect", "Poly", "Named"}));
  EXPECT_EQ(e.error().description(),
            "Unexpected variant named `Triangle` in enum `Shape`, expected one of `Dot`, `Circle`, `Rect`, `Poly`, "
            "or `Named` instead");
  // A unit variant takes no payload: what follows is left to the caller.
  EXPECT_EQ(from_str<Shape>("Dot(1)").error().kind, ErrorKind::TrailingCharacters);
}

TEST(OptionBinding, SomeAndNoneOnlyAndNested) {
  EXPECT_EQ(*from_str<std::optional<int>>("Some(5)"), 5);
  EXPECT_EQ(*from_str<std::optional<int>>("Some ( 5 , )"), 5);
  EXPECT_EQ(*from_str<std::optional<int>>("None"), std::nullopt);
  // The outer option is present and the inner one is empty, which must stay distinct from a plain
  // `None`.
  const auto nested = from_str<std::optional<std::optional<int>>>("Some(None)");
  ASSERT_TRUE(nested && nested->has_value());
  EXPECT_FALSE(nested->value().has_value());
  // A bare value is not wrapped in `Some` implicitly, even when it would be valid for the inner
  // type.
  EXPECT_EQ(from_str<std::optional<Shape>>("Circle(1)").error().kind, ErrorKind::ExpectedOption);
  EXPECT_EQ(from_str<std::optional<int>>("Some").error().kind, ErrorKind::ExpectedPayload);
}

TEST(ContainerBinding, ListsMapsTuplesAndArrays) {
  EXPECT_EQ(*from_str<std::vector<int>>("[]"), std::vector<int>{});
  EXPECT_EQ(*from_str<std::vector<int>>("[1, 2, 3,]"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(*from_str<std::set<int>>("[3, 1, 3]"), (std::set<int>{1, 3}));
  const auto m = from_str<std::map<std::string, int>>("{\"a\": 1, \"b\": 2, \"a\": 3,}");
  ASSERT_TRUE(m);
  EXPECT_EQ(*m, (std::map<std::string, int>{{"a", 3}, {"b", 2}}));  // a key given twice keeps the later
  // The second list for key 1 replaces the first and is not appended to it, so three entries leave
  // two keys.
  const auto u = from_str<std::unordered_map<int, std::vector<Kind>>>("{1: [Big], 1: [Small, Big], 2: []}");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->at(1), (std::vector<Kind>{Kind::Small, Kind::Big}));
  EXPECT_EQ(u->size(), 2u);
  const auto t = from_str<std::tuple<int, std::string, bool>>("(1, \"x\", true)");
  ASSERT_TRUE(t);
  EXPECT_EQ(*t, std::make_tuple(1, std::string("x"), true));
  using Floats = std::array<float, 3>;
  // A fixed-size array is written in parentheses like a tuple.
  EXPECT_EQ(*from_str<Floats>("(1, 2.5, 3)"), (Floats{1.0f, 2.5f, 3.0f}));
}

TEST(StringBinding, EscapesAndRawStrings) {
  EXPECT_EQ(*from_str<std::string>(R"("a\"b\\c\/d\n\t\r\0\x41\u00e9\u{1F600}")"),
            std::string("a\"b\\c/d\n\t\r") + std::string(1, '\0') + "A\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(*from_str<std::string>("r\"no \\escape\""), "no \\escape");
  // Two hashes open this string, so the quote followed by a single hash is content and only a
  // quote with two hashes ends it.
  EXPECT_EQ(*from_str<std::string>("r##\"a \"# b\"##"), "a \"# b");
  EXPECT_EQ(*from_str<std::string>("\"multi\nline\""), "multi\nline");
  EXPECT_EQ(*from_str<std::string>("\"\xC3\xA9t\xC3\xA9\""), "\xC3\xA9t\xC3\xA9");
}

TEST(Blanks, CommentsAndBlanksStandBetweenAnyTokens) {
  // Block comments nest, so the first closing mark ends only the inner one. A lone carriage return
  // counts as a blank, and comments after the record are not trailing text.
  const char* text =
      "/* lead /* nested */ still */ Sample\r\n\t( // line\n a /**/ : /* x */ 3 //\n , c\t:\r9 , ) // end\n/* tail */";
  const auto r = from_str<Sample>(text);
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(r->a, 3);
  EXPECT_EQ(r->c, 9);
}

}  // namespace
