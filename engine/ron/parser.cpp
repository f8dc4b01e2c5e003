/*
 * Reads object-notation text through one cursor, pos_, that moves forward over text_ and is set
 * back only after a short lookahead. The constructor checks the whole text as UTF-8 first, so the
 * later code can step over characters without testing them again. Token readers skip blanks and
 * comments, note where the token starts and then advance; a fault throws ParseFailure with a
 * position worked out from a byte offset. Nest keeps depth_, which limits recursion and also
 * decides whether running out of text counts as an unexpected end. skip_value() walks a value of
 * any shape and drops it, and finish() belongs after the top value.
 */
#include "engine/ron/parser.hpp"

#include <charconv>
#include <cstdio>
#include <limits>
#include <system_error>

namespace engine::ron {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Plain ASCII ranges, independent of the locale and well defined for negative char values, which
// the <cctype> functions are not. A non-ASCII letter therefore cannot be part of an identifier.
bool is_ident_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_ident_char(char c) { return is_ident_start(c) || (c >= '0' && c <= '9'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Gives -1 for a character that is no digit in this base. 'b' is 11 in base 16 but -1 in base 10,
// and '9' is -1 in base 8, which is how the number loops find their end.
int digit_value(char c, int base) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  return d < base ? d : -1;
}

// Length of the valid UTF-8 sequence at text[i], or 0 when it is not one.
std::size_t utf8_length(std::string_view text, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = b(i);
  const std::size_t left = text.size() - i;
  // The bound is tested before the byte is read, so a sequence cut off by the end of the text
  // gives 0 and no read past it.
  const auto cont = [&](std::size_t k) { return k < text.size() && (b(k) & 0xC0) == 0x80; };
  if (c < 0x80) return 1;
  // Lead bytes C0 and C1 are left out because they could only start overlong forms of ASCII. They
  // fall through to the final return 0.
  if (c >= 0xC2 && c <= 0xDF) return cont(i + 1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (left < 3 || !cont(i + 1) || !cont(i + 2)) return 0;
    if (c == 0xE0 && b(i + 1) < 0xA0) return 0;  // overlong
    if (c == 0xED && b(i + 1) > 0x9F) return 0;  // surrogate
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (left < 4 || !cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
    if (c == 0xF0 && b(i + 1) < 0x90) return 0;  // overlong
    if (c == 0xF4 && b(i + 1) > 0x8F) return 0;  // beyond U+10FFFF
    return 4;
  }
  return 0;
}

// Expects a code point up to 0x10FFFF that is no surrogate; read_escape() checks this before the
// call. U+00E9 takes the second branch: 0xC0 | 3 gives C3 and 0x80 | 0x29 gives A9.
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

Parser::Parser(std::string_view text) : text_(text) {
  for (std::size_t i = 0; i < text_.size();) {
    const std::size_t n = utf8_length(text_, i);
    // The throw also keeps the loop finite, since a length of 0 would never move i.
    if (n == 0) fail_at(i, Error{.kind = ErrorKind::InvalidUtf8});
    i += n;
  }
}

Parser::Nest::Nest(Parser& parser, char open) : parser_(parser) {
  // Tested before the increment: a constructor that throws gets no destructor call, so a count
  // raised first would stay raised. With depth_ equal to the limit one more level is refused, so
  // exactly nesting_limit levels can be open.
  if (parser_.depth_ >= nesting_limit) parser_.fail(ErrorKind::NestingLimit);
  ++parser_.depth_;
  parser_.consume(open);
}

// Runs on a normal return and while an exception unwinds, so the level is given back on both
// paths.
Parser::Nest::~Nest() { --parser_.depth_; }

void Parser::skip_blanks() {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (is_blank(c)) {
      ++pos_;
    } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
      while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
      pos_ += 2;
      int open = 1;
      while (open > 0) {
        if (pos_ >= text_.size()) fail_at(text_.size(), Error{.kind = ErrorKind::UnclosedBlockComment});
        if (text_.compare(pos_, 2, "/*") == 0) {
          ++open;
          pos_ += 2;
        } else if (text_.compare(pos_, 2, "*/") == 0) {
          --open;
          pos_ += 2;
        } else {
          ++pos_;
        }
      }
    } else {
      return;
    }
  }
}

// '\0' stands for the end of the text, but a NUL byte is valid UTF-8 and may also occur in it.
// Where the difference matters, ask at_end().
char Parser::peek() {
  skip_blanks();
  return pos_ < text_.size() ? text_[pos_] : '\0';
}

bool Parser::at_end() {
  skip_blanks();
  return pos_ >= text_.size();
}

bool Parser::consume(char c) {
  // Without at_end(), consume('\0') would succeed at the end of the text and push pos_ beyond it.
  if (peek() != c || at_end()) return false;
  ++pos_;
  return true;
}

void Parser::expect(char c, ErrorKind kind) {
  if (!consume(c)) fail_expected(kind);
}

// Gives the offset of the next token, past blanks and comments. Readers keep it so that an error
// found later still points at the start of the token.
std::size_t Parser::mark() {
  skip_blanks();
  return pos_;
}

// Does not skip blanks, so the caller must already stand on the character. float_token() relies on
// this: "-inf" is read, "- inf" is not.
bool Parser::starts_identifier() const { return pos_ < text_.size() && is_ident_start(text_[pos_]); }

// The result is a view into text_, not a copy, and is valid only as long as the underlying text.
// On nullopt only blanks have been passed.
std::optional<std::string_view> Parser::try_identifier() {
  skip_blanks();
  if (!starts_identifier()) return std::nullopt;
  const std::size_t start = pos_;
  while (pos_ < text_.size() && is_ident_char(text_[pos_])) ++pos_;
  return text_.substr(start, pos_ - start);
}

std::string_view Parser::expect_identifier() {
  const auto id = try_identifier();
  if (!id) fail_expected(ErrorKind::ExpectedIdentifier);
  return *id;
}

// Counts from the start of the text on each call, which costs time only when an error is raised.
// Continuation bytes do not move the column: in "é:" the colon is at byte offset 2 but in column
// 2, not 3.
Position Parser::position_at(std::size_t offset) const {
  Position p;
  for (std::size_t i = 0; i < offset && i < text_.size(); ++i) {
    const auto c = static_cast<unsigned char>(text_[i]);
    if (c == '\n') {
      ++p.line;
      p.column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++p.column;
    }
  }
  return p;
}

void Parser::fail_at(std::size_t offset, Error error) const {
  error.position = position_at(offset);
  throw ParseFailure{std::move(error)};
}

void Parser::fail(Error error) { fail_at(mark(), std::move(error)); }

void Parser::fail_expected(Error error) {
  const std::size_t at = mark();
  // Inside an open bracket the end of the text matters more than the token that was wanted, so
  // "(1" reports UnexpectedEnd. At depth 0 the original kind stays, so an empty text read as a
  // boolean gives ExpectedBool.
  if (at >= text_.size() && depth_ > 0) error = Error{.kind = ErrorKind::UnexpectedEnd};
  fail_at(at, std::move(error));
}

void Parser::fail_out_of_range(std::size_t start, std::string_view type_name) const {
  fail_at(start, Error{.kind = ErrorKind::IntegerOutOfRange, .name = std::string(type_name)});
}

bool Parser::read_bool() {
  const std::size_t start = mark();
  // Takes the whole word before comparing, so "trueish" is rejected instead of being read as true
  // with a rest.
  const auto id = try_identifier();
  if (id == "true") return true;
  if (id == "false") return false;
  // The cursor is already past the wrong word here, hence the saved start. With no word read,
  // fail_expected() can use the current place and recognise the end of the text.
  if (id) fail_at(start, Error{.kind = ErrorKind::ExpectedBool});
  fail_expected(ErrorKind::ExpectedBool);
}

// Entered with pos_ on the backslash and left with pos_ just after the escape, whose character is
// appended to out.
void Parser::read_escape(std::string& out, char quote) {
  const std::size_t at = pos_;  // the backslash
  ++pos_;
  if (pos_ >= text_.size()) fail_at(text_.size(), Error{.kind = ErrorKind::UnexpectedEnd});
  const char c = text_[pos_++];
  // fail_at() throws, so bad() does not return, and the code after a check such as d < 0 sees only
  // valid digits.
  const auto bad = [&]() { fail_at(at, Error{.kind = ErrorKind::InvalidEscape}); };
  const auto hex = [&](std::size_t count) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (pos_ >= text_.size()) fail_at(text_.size(), Error{.kind = ErrorKind::UnexpectedEnd});
      const int d = digit_value(text_[pos_], 16);
      if (d < 0) bad();
      v = v * 16 + static_cast<std::uint32_t>(d);
      ++pos_;
    }
    return v;
  };
  switch (c) {
    case '"': case '\'': case '\\': case '/': out += c; return;
    case 'b': out += '\b'; return;
    case 'f': out += '\f'; return;
    case 'n': out += '\n'; return;
    case 'r': out += '\r'; return;
    case 't': out += '\t'; return;
    case '0': out += '\0'; return;
    case 'x': {
      const std::uint32_t v = hex(2);
      if (v > 0x7F) bad();
      out += static_cast<char>(v);
      return;
    }
    case 'u': {
      std::uint32_t cp = 0;
      if (pos_ < text_.size() && text_[pos_] == '{') {
        ++pos_;
        std::size_t digits = 0;
        while (pos_ < text_.size() && text_[pos_] != '}') {
          const int d = digit_value(text_[pos_], 16);
          // Six digits keep cp at or below 0xFFFFFF, so it cannot overflow before the range check
          // below.
          if (d < 0 || ++digits > 6) bad();
          cp = cp * 16 + static_cast<std::uint32_t>(d);
          ++pos_;
        }
        if (pos_ >= text_.size()) fail_at(text_.size(), Error{.kind = ErrorKind::UnexpectedEnd});
        if (digits == 0) bad();
        ++pos_;  // '}'
      } else {
        cp = hex(4);
      }
      if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) bad();
      append_utf8(out, cp);
      return;
    }
    default: (void)quote; bad();
  }
}

std::string Parser::read_raw_string() {
  // r, then any number of '#', then '"' ... '"' and the same number of '#'.
  const std::size_t start = pos_;
  ++pos_;
  std::size_t hashes = 0;
  while (pos_ < text_.size() && text_[pos_] == '#') {
    ++hashes;
    ++pos_;
  }
  if (pos_ >= text_.size()) fail_at(pos_, Error{.kind = ErrorKind::UnexpectedEnd});
  if (text_[pos_] != '"') fail_at(start, Error{.kind = ErrorKind::ExpectedString});
  ++pos_;
  // Stays at the start of the content while pos_ moves on from one quote to the next.
  const std::size_t body = pos_;
  for (;;) {
    const std::size_t q = text_.find('"', pos_);
    if (q == std::string_view::npos) fail_at(text_.size(), Error{.kind = ErrorKind::UnexpectedEnd});
    std::size_t n = 0;
    while (n < hashes && q + 1 + n < text_.size() && text_[q + 1 + n] == '#') ++n;
    // A quote followed by too few '#' is content. In r#"a"b"# the quote before b has none after
    // it, so the search goes on, and the result is a"b. Backslashes are kept as they are.
    if (n == hashes) {
      pos_ = q + 1 + hashes;
      return std::string(text_.substr(body, q - body));
    }
    pos_ = q + 1;
  }
}

std::string Parser::read_string() {
  const char c = peek();
  // An 'r' opens a raw string only when a quote or '#' follows; any other word gets
  // ExpectedString.
  if (c == 'r' && pos_ + 1 < text_.size() && (text_[pos_ + 1] == '"' || text_[pos_ + 1] == '#')) {
    return read_raw_string();
  }
  if (c != '"' || at_end()) fail_expected(ErrorKind::ExpectedString);
  ++pos_;
  std::string out;
  for (;;) {
    if (pos_ >= text_.size()) fail_at(text_.size(), Error{.kind = ErrorKind::UnexpectedEnd});
    const char ch = text_[pos_];
    if (ch == '"') {
      ++pos_;
      return out;
    }
    if (ch == '\\') {
      read_escape(out, '"');
    } else {
      // Copies byte by byte, line breaks included. This cannot split a character wrongly, because
      // the bytes of a multi-byte sequence are all 0x80 or above and never equal a quote or
      // backslash.
      out += ch;
      ++pos_;
    }
  }
}

void Parser::skip_char_literal() {
  const std::size_t start = pos_;
  ++pos_;  // '\''
  if (pos_ >= text_.size()) fail_at(text_.size(), Error{.kind = ErrorKind::UnexpectedEnd});
  std::string scratch;
  if (text_[pos_] == '\\') {
    read_escape(scratch, '\'');
  } else if (text_[pos_] == '\'') {
    fail_at(start, Error{.kind = ErrorKind::ExpectedChar});
  } else {
    // The length is not 0 here, because the constructor has checked the text and pos_ is on a
    // character boundary.
    pos_ += utf8_length(text_, pos_);
  }
  if (pos_ >= text_.size()) fail_at(text_.size(), Error{.kind = ErrorKind::UnexpectedEnd});
  if (text_[pos_] != '\'') fail_at(start, Error{.kind = ErrorKind::ExpectedChar});
  ++pos_;
}

// Returns sign and magnitude apart and checks only against 64 bits; narrower limits are left to
// the caller. This lets -9223372036854775808 through, whose magnitude does not fit a signed 64-bit
// integer.
Parser::IntegerToken Parser::integer_token(bool allow_sign, std::string_view type_name) {
  IntegerToken t;
  t.start = mark();
  if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
    if (!allow_sign) fail_at(t.start, Error{.kind = ErrorKind::ExpectedInteger});
    t.negative = text_[pos_] == '-';
    ++pos_;
  }
  int base = 10;
  // A zero without x, o or b after it stays in base 10, so "007" reads as 7.
  if (pos_ + 1 < text_.size() && text_[pos_] == '0') {
    const char p = text_[pos_ + 1];
    if (p == 'x') base = 16;
    if (p == 'o') base = 8;
    if (p == 'b') base = 2;
    if (base != 10) pos_ += 2;
  }
  std::size_t digits = 0;
  bool overflow = false;
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    // An underscore counts only after a digit: "1_000" is 1000, while "_1" and "0x_1" have no
    // digits and fail.
    if (c == '_' && digits > 0) {
      ++pos_;
      continue;
    }
    const int d = digit_value(c, base);
    if (d < 0) break;
    const auto ub = static_cast<std::uint64_t>(base);
    const auto ud = static_cast<std::uint64_t>(d);
    // Tests by division before multiplying. In base 10 a magnitude of 1844674407370955161 can
    // still take the digit 5, which gives the largest 64-bit value, but 6 sets overflow.
    if (t.magnitude > (std::numeric_limits<std::uint64_t>::max() - ud) / ub) overflow = true;
    t.magnitude = t.magnitude * ub + ud;
    ++digits;
    ++pos_;
  }
  if (digits == 0) {
    if (t.start >= text_.size() && depth_ > 0) fail_at(t.start, Error{.kind = ErrorKind::UnexpectedEnd});
    fail_at(t.start, Error{.kind = ErrorKind::ExpectedInteger});
  }
  // Limited to base 10, where "1.5" would otherwise be read as 1 with ".5" left over.
  if (base == 10 && pos_ < text_.size() && (text_[pos_] == '.' || text_[pos_] == 'e' || text_[pos_] == 'E')) {
    fail_at(t.start, Error{.kind = ErrorKind::ExpectedInteger});  // a fraction or an exponent
  }
  // Reported only after all digits are read, so a long number with a fraction is called a
  // non-integer rather than out of range.
  if (overflow) fail_out_of_range(t.start, type_name);
  return t;
}

double Parser::float_token(std::string_view type_name) {
  const std::size_t start = mark();
  bool negative = false;
  if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
    negative = text_[pos_] == '-';
    ++pos_;
  }
  if (starts_identifier()) {
    const auto id = try_identifier();
    if (id == "inf") return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (id == "NaN") return std::numeric_limits<double>::quiet_NaN();
    fail_at(start, Error{.kind = ErrorKind::ExpectedFloat});
  }
  std::string buffer;
  // A '+' is dropped because std::from_chars accepts only a leading minus.
  if (negative) buffer += '-';
  std::size_t digits = 0;
  const auto take_digits = [&]() {
    // Underscores are passed over but not copied, since std::from_chars would stop at them.
    while (pos_ < text_.size() && (is_digit(text_[pos_]) || (text_[pos_] == '_' && digits > 0))) {
      if (text_[pos_] != '_') {
        buffer += text_[pos_];
        ++digits;
      }
      ++pos_;
    }
  };
  take_digits();
  if (pos_ < text_.size() && text_[pos_] == '.') {
    // "1." and ".5" are numbers; "." alone is not.
    buffer += '.';
    ++pos_;
    take_digits();
  }
  if (digits == 0) {
    if (start >= text_.size() && depth_ > 0) fail_at(start, Error{.kind = ErrorKind::UnexpectedEnd});
    fail_at(start, Error{.kind = ErrorKind::ExpectedFloat});
  }
  bool tiny_exponent = false;
  if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    buffer += 'e';
    ++pos_;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
      tiny_exponent = text_[pos_] == '-';
      buffer += text_[pos_];
      ++pos_;
    }
    // Counted anew, so the exponent needs digits of its own and "1e" fails.
    digits = 0;
    take_digits();
    if (digits == 0) fail_at(start, Error{.kind = ErrorKind::ExpectedFloat});
  }
  double value = 0.0;
  const auto [end, ec] = std::from_chars(buffer.data(), buffer.data() + buffer.size(), value);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    // std::from_chars reports both overflow and underflow this way and leaves value unchanged. The
    // sign of the exponent decides: 1e-400 becomes zero with its sign kept, 1e400 is an error.
    if (tiny_exponent) return negative ? -0.0 : 0.0;
    fail_at(start, Error{.kind = ErrorKind::FloatOutOfRange, .name = std::string(type_name)});
  }
  if (ec != std::errc()) fail_at(start, Error{.kind = ErrorKind::ExpectedFloat});
  return value;
}

void Parser::skip_number() {
  const std::size_t start = mark();
  // Looks ahead with a copy of the offset, because both token readers take the sign themselves.
  std::size_t p = start;
  if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) ++p;
  if (p + 1 < text_.size() && text_[p] == '0' && (text_[p + 1] == 'x' || text_[p + 1] == 'o' || text_[p + 1] == 'b')) {
    (void)integer_token(true, "i64");
  } else {
    (void)float_token("f64");
  }
}

void Parser::skip_parenthesised() {
  auto guard = enter('(');
  if (consume(')')) return;
  // A record `(name: value, ...)` or a tuple `(value, ...)`: look ahead.
  bool is_record = false;
  {
    // A name followed by ':' marks a record. The cursor is then set back so that the loop reads
    // that name again. The choice holds for the whole bracket: "(a: 1, 2)" fails at 2 for want of
    // a name.
    const std::size_t save = pos_;
    if (try_identifier() && peek() == ':') is_record = true;
    pos_ = save;
  }
  for (;;) {
    if (is_record) {
      (void)expect_identifier();
      expect(':', ErrorKind::ExpectedColon);
    }
    skip_value();
    if (consume(',')) {
      // Accepts a comma before the closing bracket, as in "(1, 2,)".
      if (consume(')')) return;
      continue;
    }
    if (consume(')')) return;
    fail_expected(ErrorKind::ExpectedComma);
  }
}

// Calls itself for nested values. Each bracket goes through enter(), so the nesting limit also
// bounds the call stack. Syntax is checked, but names and types are not.
void Parser::skip_value() {
  const std::size_t start = mark();
  if (start >= text_.size()) fail_at(start, Error{.kind = ErrorKind::UnexpectedEnd});
  const char c = text_[start];
  if (c == '(') {
    skip_parenthesised();
  } else if (c == '[') {
    auto guard = enter('[');
    while (!consume(']')) {
      skip_value();
      // Only looks at the bracket; the loop condition consumes it. A lone comma, as in "[,]",
      // fails in skip_value().
      if (!consume(',') && peek() != ']') fail_expected(ErrorKind::ExpectedComma);
    }
  } else if (c == '{') {
    auto guard = enter('{');
    while (!consume('}')) {
      // A key may be a value of any shape, not just a string or a name.
      skip_value();
      expect(':', ErrorKind::ExpectedColon);
      skip_value();
      if (!consume(',') && peek() != '}') fail_expected(ErrorKind::ExpectedComma);
    }
  } else if (c == '"') {
    (void)read_string();
  } else if (c == 'r' && start + 1 < text_.size() && (text_[start + 1] == '"' || text_[start + 1] == '#')) {
    (void)read_raw_string();
  } else if (c == '\'') {
    skip_char_literal();
  } else if (is_digit(c) || c == '+' || c == '-' || c == '.') {
    skip_number();
  } else if (is_ident_start(c)) {
    (void)try_identifier();
    // Covers bare words such as true or None as well as Some(...) and named records. The raw
    // string test has to stand before this branch, since 'r' also starts an identifier.
    if (peek() == '(') skip_parenthesised();
  } else {
    std::string found;
    const auto uc = static_cast<unsigned char>(c);
    // A control character would be invisible in the message, so byte 7 is written as \x07. Other
    // characters are taken whole, not just their first byte.
    if (uc < 0x20 || uc == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(uc));
      found = buf;
    } else {
      found = std::string(text_.substr(start, utf8_length(text_, start)));
    }
    fail_at(start, Error{.kind = ErrorKind::UnexpectedCharacter, .found = found});
  }
}

// Blanks and comments may follow the top value; anything else is an error at its first character.
void Parser::finish() {
  const std::size_t at = mark();
  if (at < text_.size()) fail_at(at, Error{.kind = ErrorKind::TrailingCharacters});
}

}  // namespace engine::ron
