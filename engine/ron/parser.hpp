#pragma once
// engine::ron::Parser: the cursor of the object-notation reader over one text.
//
// Most code never touches it: declare bindings (binding.hpp) and call
// from_str<T> (reader.hpp). A hand-written reader (a Custom<T> specialisation)
// gets the parser and uses the calls below. Every call skips blanks (space,
// tab, LF, CR) and comments (`// ...` to the end of the line, `/* ... */`,
// nesting) before it looks at the text.
//
// Errors: a fault is raised with fail()/fail_at()/fail_expected(), which throw
// ParseFailure. from_str<T> catches it and returns the Error; it never leaves
// from_str. Never catch ParseFailure yourself, and never call a Parser outside
// from_str (or your own try/catch of ParseFailure).

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/ron/error.hpp"

namespace engine::ron {

// Thrown by the parser on the first fault; carries the finished Error.
struct ParseFailure {
  Error error;
};

class Parser {
 public:
  static constexpr int nesting_limit = 128;

  // Throws ParseFailure(InvalidUtf8) when the text is not valid UTF-8.
  explicit Parser(std::string_view text);

  // --- Tokens -----------------------------------------------------------
  // Skips blanks and comments; an unclosed block comment fails.
  void skip_blanks();
  // The next character after blanks, or '\0' at the end of the text.
  char peek();
  bool at_end();
  // Takes `c` if it is the next character after blanks.
  bool consume(char c);
  // Takes `c` or fails with `kind` (UnexpectedEnd at the end inside a value).
  void expect(char c, ErrorKind kind);
  // A bare identifier ([A-Za-z_][A-Za-z0-9_]*) if one is next; nothing is taken otherwise.
  std::optional<std::string_view> try_identifier();
  // An identifier, or fail with ExpectedIdentifier.
  std::string_view expect_identifier();

  // --- Primitive values ---------------------------------------------------
  bool read_bool();
  std::string read_string();  // "..." with escapes, or a raw string r"..." / r#"..."#
  template <class I>
  I read_integer();  // at I's width and sign; a sign before an unsigned number fails
  template <class F>
  F read_float();  // accepts whole numbers, inf and NaN
  // Reads and drops any well-formed value (used for unknown record keys).
  void skip_value();
  // Requires that only blanks and comments remain.
  void finish();

  // --- Nesting ------------------------------------------------------------
  // One level of a compound value, left when the Nest is destroyed.
  class Nest {
   public:
    Nest(Parser& parser, char open);
    ~Nest();
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;

   private:
    Parser& parser_;
  };
  // Takes `open` (the next character, already checked by the caller) and
  // enters one level of nesting; fails with NestingLimit past nesting_limit.
  [[nodiscard]] Nest enter(char open) { return Nest(*this, open); }
  int depth() const { return depth_; }

  // --- Positions and faults ----------------------------------------------
  std::size_t offset() const { return pos_; }
  // Skips blanks and returns the offset of the next token.
  std::size_t mark();
  Position position_at(std::size_t offset) const;
  [[noreturn]] void fail_at(std::size_t offset, Error error) const;
  // Fails at the next token.
  [[noreturn]] void fail(Error error);
  // Like fail(), but reports UnexpectedEnd when the text has ended inside a value.
  [[noreturn]] void fail_expected(Error error);
  [[noreturn]] void fail(ErrorKind kind) { fail(Error{.kind = kind}); }
  [[noreturn]] void fail_expected(ErrorKind kind) { fail_expected(Error{.kind = kind}); }

 private:
  struct IntegerToken {
    bool negative = false;
    std::uint64_t magnitude = 0;
    std::size_t start = 0;
  };
  IntegerToken integer_token(bool allow_sign, std::string_view type_name);
  double float_token(std::string_view type_name);
  void skip_number();
  void skip_char_literal();
  void skip_parenthesised();
  std::string read_raw_string();
  void read_escape(std::string& out, char quote);
  bool starts_identifier() const;
  [[noreturn]] void fail_out_of_range(std::size_t start, std::string_view type_name) const;

  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

namespace detail {
template <class I>
constexpr std::string_view integer_name() {
  constexpr bool s = std::is_signed_v<I>;
  switch (sizeof(I)) {
    case 1: return s ? "i8" : "u8";
    case 2: return s ? "i16" : "u16";
    case 4: return s ? "i32" : "u32";
    default: return s ? "i64" : "u64";
  }
}
}  // namespace detail

template <class I>
I Parser::read_integer() {
  static_assert(std::is_integral_v<I> && !std::is_same_v<I, bool> && sizeof(I) <= 8);
  constexpr std::string_view name = detail::integer_name<I>();
  const IntegerToken t = integer_token(std::is_signed_v<I>, name);
  if constexpr (std::is_signed_v<I>) {
    constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<I>::max());
    if (t.negative) {
      if (t.magnitude > max + 1) fail_out_of_range(t.start, name);
      if (t.magnitude == max + 1) return std::numeric_limits<I>::min();
      return static_cast<I>(-static_cast<std::int64_t>(t.magnitude));
    }
    if (t.magnitude > max) fail_out_of_range(t.start, name);
    return static_cast<I>(t.magnitude);
  } else {
    if (t.magnitude > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) fail_out_of_range(t.start, name);
    return static_cast<I>(t.magnitude);
  }
}

template <class F>
F Parser::read_float() {
  static_assert(std::is_same_v<F, float> || std::is_same_v<F, double>);
  const std::size_t start = mark();
  const double value = float_token(std::is_same_v<F, float> ? "f32" : "f64");
  if constexpr (std::is_same_v<F, float>) {
    if (value == value && (value > std::numeric_limits<float>::max() || value < -std::numeric_limits<float>::max()) &&
        value != std::numeric_limits<double>::infinity() && value != -std::numeric_limits<double>::infinity()) {
      fail_at(start, Error{.kind = ErrorKind::FloatOutOfRange, .name = "f32"});
    }
    return static_cast<float>(value);
  } else {
    return value;
  }
}

}  // namespace engine::ron
