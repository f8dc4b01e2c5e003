// Every fault the reader reports, with its kind and position.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/ron/test_types.hpp"

namespace {

using engine::ron::Error;
using engine::ron::ErrorKind;
using namespace ron_test;

// Reads the text as T and returns just the error, or nothing when the read succeeds. T doesn't
// appear in the parameters, so callers must name it, and each instantiation has the same
// signature, which is what lets them sit in one table.
template <class T>
std::optional<Error> fault(std::string_view text) {
  auto result = engine::ron::from_str<T>(text);
  if (result) return std::nullopt;
  return result.error();
}

// One faulty text with the error it must give. Lines and columns start at 1.
struct FaultCase {
  // Shown through the trace when a check fails, so it should tell the cases apart.
  const char* what;
  // An instantiation of `fault`, which fixes the type the text is read as.
  std::optional<Error> (*read)(std::string_view);
  // An owning string, because the nesting cases build their text at run time.
  std::string text;
  ErrorKind kind;
  std::size_t line;
  // Counted in characters and not bytes, with a tab as one column.
  std::size_t column;
};

// Depth 3 gives [[[]]], so the innermost list is empty and the depth equals the number of opening
// brackets.
std::string nested_lists(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Depth 2 gives Some(Some(1)). Each level adds five characters before the value, which the
// expected column of the nesting case depends on.
std::string nested_options(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "Some(";
  return s + "1" + std::string(depth, ')');
}

// Positions follow a pattern. A text that ends early is reported just past its last character, a
// missing field or a tuple that is too short at the closing parenthesis, a missing comma or colon
// at the token found instead, a bad escape at its backslash, and a rejected record at its start.
TEST(ReaderFaults, EveryKindWithItsPosition) {
  // For the two nesting cases, the text before the skipped value takes 10 columns and the record
  // is level one, so the 128th opening is level 129 and fails. With lists that bracket is at 10 +
  // 128 = 138. With options each `Some(` takes five columns, so the parenthesis is at 10 + 128 * 5
  // = 650.
  const std::vector<FaultCase> cases = {
      {"text ends inside a record", fault<Sample>, "(a: 1,", ErrorKind::UnexpectedEnd, 1, 7},
      {"text ends before a field value", fault<Sample>, "(a:", ErrorKind::UnexpectedEnd, 1, 4},
      {"text ends inside a string", fault<std::string>, "\"abc", ErrorKind::UnexpectedEnd, 1, 5},
      {"text ends inside a list", fault<std::vector<int>>, "[1, 2", ErrorKind::UnexpectedEnd, 1, 6},
      {"unclosed nested block comment", fault<Sample>, "(a: 1) /* /* */", ErrorKind::UnclosedBlockComment, 1, 16},
      {"text after the record", fault<Sample>, "(a: 1) x", ErrorKind::TrailingCharacters, 1, 8},
      {"second value after the first", fault<int>, "1 2", ErrorKind::TrailingCharacters, 1, 3},
      {"skipped value nested too deep", fault<Sample>, "(a: 1, z: " + nested_lists(128) + ")",
       ErrorKind::NestingLimit, 1, 138},
      {"options nested too deep", fault<Sample>, "(a: 1, z: " + nested_options(128) + ")", ErrorKind::NestingLimit,
       1, 650},
      {"invalid UTF-8", fault<Sample>, "(a: 1)\n \xFF", ErrorKind::InvalidUtf8, 2, 2},
      {"no value starts with @", fault<Sample>, "(a: 1, z: @)", ErrorKind::UnexpectedCharacter, 1, 11},
      {"quoted field name", fault<Sample>, "(\"a\": 1)", ErrorKind::ExpectedIdentifier, 1, 2},
      {"field name starting with a digit", fault<Sample>, "(1a: 1)", ErrorKind::ExpectedIdentifier, 1, 2},
      {"number where a variant name stands", fault<Kind>, "5", ErrorKind::ExpectedIdentifier, 1, 1},
      {"field without colon", fault<Sample>, "(a 1)", ErrorKind::ExpectedColon, 1, 4},
      {"map key without colon", fault<std::map<int, int>>, "{1 2}", ErrorKind::ExpectedColon, 1, 4},
      {"two fields without comma", fault<Sample>, "(a: 1 b: None)", ErrorKind::ExpectedComma, 1, 7},
      {"two list elements without comma", fault<std::vector<int>>, "[1 2]", ErrorKind::ExpectedComma, 1, 4},
      {"two tuple members without comma", fault<std::pair<int, int>>, "(1 2)", ErrorKind::ExpectedComma, 1, 4},
      {"empty text for a record", fault<Sample>, "", ErrorKind::ExpectedRecord, 1, 1},
      {"only a comment for a record", fault<Sample>, "// nothing\n", ErrorKind::ExpectedRecord, 2, 1},
      {"brackets for a record", fault<Sample>, "[a: 1]", ErrorKind::ExpectedRecord, 1, 1},
      {"another record name", fault<Sample>, " Other(a: 1)", ErrorKind::DifferentRecordName, 1, 2},
      {"field given twice", fault<Sample>, "(\n  a: 1,\n  a: 2,\n)", ErrorKind::DuplicateField, 3, 3},
      {"required field missing", fault<Sample>, "(b: Some(1.0))", ErrorKind::MissingField, 1, 14},
      {"parentheses for a list", fault<std::vector<int>>, "(1)", ErrorKind::ExpectedList, 1, 1},
      {"list for a map", fault<std::map<int, int>>, "[1]", ErrorKind::ExpectedMap, 1, 1},
      {"brackets for a pair", fault<std::pair<int, int>>, "[1, 2]", ErrorKind::ExpectedTuple, 1, 1},
      {"name before a pair", fault<std::pair<int, int>>, "P(1, 2)", ErrorKind::ExpectedTuple, 1, 1},
      {"third member of a pair", fault<std::pair<int, int>>, "(1, 2, 3)", ErrorKind::ExpectedTupleEnd, 1, 8},
      {"second payload value", fault<Shape>, "Circle(1, 2)", ErrorKind::ExpectedTupleEnd, 1, 11},
      {"pair with one member", fault<std::pair<int, int>>, "(1)", ErrorKind::WrongLength, 1, 3},
      {"pair with one member and comma", fault<std::pair<int, int>>, "(1,)", ErrorKind::WrongLength, 1, 4},
      {"empty pair", fault<std::pair<int, int>>, "()", ErrorKind::WrongLength, 1, 2},
      {"payload too short", fault<Shape>, "Rect(1)", ErrorKind::WrongLength, 1, 7},
      {"unknown variant", fault<Kind>, "\tMedium", ErrorKind::UnknownVariant, 1, 2},
      {"variant in other letter case", fault<Kind>, "big", ErrorKind::UnknownVariant, 1, 1},
      {"unknown payload variant", fault<Shape>, "Named(Huge)", ErrorKind::UnknownVariant, 1, 7},
      {"payload variant without payload", fault<std::vector<Shape>>, "[Circle]", ErrorKind::ExpectedPayload, 1, 8},
      {"bare value for an option", fault<std::optional<int>>, "5", ErrorKind::ExpectedOption, 1, 1},
      {"bare record field option", fault<Sample>, "(a: 1, b: 2.0)", ErrorKind::ExpectedOption, 1, 11},
      {"other name for an option", fault<std::optional<int>>, "Maybe(5)", ErrorKind::ExpectedOption, 1, 1},
      {"word for a bool", fault<bool>, "yes", ErrorKind::ExpectedBool, 1, 1},
      {"number for a bool", fault<bool>, "1", ErrorKind::ExpectedBool, 1, 1},
      {"fraction for an integer", fault<int>, "2.5", ErrorKind::ExpectedInteger, 1, 1},
      {"exponent for an integer", fault<int>, "2e3", ErrorKind::ExpectedInteger, 1, 1},
      {"minus before an unsigned", fault<std::uint32_t>, "-5", ErrorKind::ExpectedInteger, 1, 1},
      {"plus before an unsigned", fault<std::uint32_t>, "+5", ErrorKind::ExpectedInteger, 1, 1},
      {"string for an integer", fault<int>, "\"5\"", ErrorKind::ExpectedInteger, 1, 1},
      {"u8 past 255", fault<Sample>, "(a: 256)", ErrorKind::IntegerOutOfRange, 1, 5},
      {"i8 below -128", fault<std::int8_t>, "-129", ErrorKind::IntegerOutOfRange, 1, 1},
      {"beyond 64 bits", fault<std::uint64_t>, "18446744073709551616", ErrorKind::IntegerOutOfRange, 1, 1},
      {"i64 past its maximum", fault<std::int64_t>, "9223372036854775808", ErrorKind::IntegerOutOfRange, 1, 1},
      {"word for a float", fault<float>, "abc", ErrorKind::ExpectedFloat, 1, 1},
      {"lone dot for a float", fault<float>, ".", ErrorKind::ExpectedFloat, 1, 1},
      {"exponent without digits", fault<float>, "1e", ErrorKind::ExpectedFloat, 1, 1},
      {"f32 overflow", fault<float>, "1e39", ErrorKind::FloatOutOfRange, 1, 1},
      {"f64 overflow", fault<double>, "1e400", ErrorKind::FloatOutOfRange, 1, 1},
      {"word for a string", fault<std::string>, "abc", ErrorKind::ExpectedString, 1, 1},
      {"unknown escape", fault<std::string>, "\"a\\q\"", ErrorKind::InvalidEscape, 1, 3},
      {"surrogate escape", fault<std::string>, "\"\\u{D800}\"", ErrorKind::InvalidEscape, 1, 2},
      {"short unicode escape", fault<std::string>, "\"\\u12\"", ErrorKind::InvalidEscape, 1, 2},
      {"two characters in a char", fault<Sample>, "(a: 1, z: 'ab')", ErrorKind::ExpectedChar, 1, 11},
      {"empty char", fault<Sample>, "(a: 1, z: '')", ErrorKind::ExpectedChar, 1, 11},
      {"record check rejects", fault<Range>, "\n (low: 2, high: 1)", ErrorKind::InvalidValue, 2, 2},
      {"column counts characters", fault<Sample>, "(z: \"\xC3\xA9\xC3\xA9\", a: x)", ErrorKind::ExpectedInteger, 1, 14},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<Error> e = c.read(c.text);
    // Leaves the whole test on failure, so later cases don't run. Without it the lines below would
    // read an empty option.
    ASSERT_TRUE(e.has_value()) << c.text;
    // Names are compared in place of the enumeration values so that a mismatch prints readable
    // text.
    EXPECT_EQ(engine::ron::kind_name(e->kind), engine::ron::kind_name(c.kind)) << e->message();
    EXPECT_EQ(e->position.line, c.line) << e->message();
    // In the last case two accented letters stand before the fault. Each takes two bytes but one
    // column, so `x` is at 14, where counting bytes would give 16.
    EXPECT_EQ(e->position.column, c.column) << e->message();
  }
}

TEST(ReaderFaults, NestingUpToTheLimitIsAccepted) {
  // 128 levels of lists read; the record around a skipped value counts as one.
  EXPECT_TRUE(engine::ron::from_str<Sample>("(a: 1, z: " + nested_options(127) + ")"));
  // 127 lists plus the surrounding record make exactly 128 levels, one fewer than the rejected
  // case in the table above.
  EXPECT_TRUE(engine::ron::from_str<Sample>("(a: 1, z: " + nested_lists(127) + ")"));
  // Bare parentheses count towards the limit as lists and options do. The innermost pair is empty
  // and each other pair holds a single member.
  EXPECT_TRUE(engine::ron::from_str<Sample>("(a: 1, z: " + std::string(127, '(') + std::string(127, ')') + ")"));
}

TEST(ReaderFaults, MessagesCarryDetailsAndPosition) {
  // Each message is the line, the column and then the description. The record's name comes from
  // its binding, while the integer type is shown as `u8` and not by its C++ name. These strings
  // are matched in full, so any rewording in the reader must be repeated here.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"(b: None)", "1:9: Unexpected missing field named `a` in `Sample`"},
      {"(a: 1, a: 1)", "1:8: Unexpected duplicate field named `a` in `Sample`"},
      {"Samples(a: 1)", "1:1: Expected record `Sample` but found `Samples`"},
      {"", "1:1: Expected opening `(` for record `Sample`"},
      {"(a: 300)", "1:5: Integer is out of range for `u8`"},
      {"(a: 1) )", "1:8: Non-whitespace trailing characters"},
      {"(a: 1, z: #)", "1:11: Unexpected character '#'"},
  };
  for (const auto& [text, message] : cases) {
    // The texts are all read as `Sample`; faults that need another type are checked after the
    // loop.
    const auto e = fault<Sample>(text);
    ASSERT_TRUE(e) << text;
    EXPECT_EQ(e->message(), message);
  }
  // Two candidates are joined with `either` and `or`, unlike the comma list used for the five
  // names of `Shape`.
  EXPECT_EQ(fault<Kind>("Medium")->message(),
            "1:1: Unexpected variant named `Medium` in enum `Kind`, expected either `Big` or `Small` instead");
  // Column 7 is just past the six letters of the name, where the parenthesis should have stood.
  EXPECT_EQ(fault<Shape>("Circle")->message(), "1:7: Expected opening `(` for the payload of variant `Circle`");
  using IntPair = std::pair<int, int>;
  // The size wanted is given as a digit and the count found as a word. The position is the closing
  // parenthesis, where the shortage becomes known.
  EXPECT_EQ(fault<IntPair>("(1)")->message(), "1:3: Expected a tuple of size 2 but found one element instead");
  // The part after the colon is the text returned by `validate` in the binding of `Range`.
  EXPECT_EQ(fault<Range>("(low: 2, high: 1)")->message(), "1:1: Invalid `Range`: low is above high");
}

TEST(ReaderFaults, FailureMessageNamesResourceAndFile) {
  // The error here is a finished string and not an `Error`: the resource and file names are put
  // before the usual message. The repeated `a` follows a line break and two spaces, hence 2:3.
  const auto r = engine::ron::parse_resource<Sample>("(a: 1,\n  a: 2)", "SampleResource", "sample.ron");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Failed to parse SampleResource from 'sample.ron': 2:3: Unexpected duplicate field named `a` in `Sample`");
  // On success the names leave no trace and the result gives access to the record itself.
  const auto ok = engine::ron::parse_resource<Sample>("(a: 1)", "SampleResource", "sample.ron");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->a, 1);
}

}  // namespace
