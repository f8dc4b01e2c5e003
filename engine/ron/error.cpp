/*
 * Turns an Error into the words a person reads. description() picks a sentence by kind and fills
 * it from the fields that kind uses, while quoted(), one_of() and elements() shape the names, the
 * variant lists and the counts. message() puts line and column in front of that sentence, and
 * failure_message() puts the resource and the file in front of message(), so a change of wording
 * in description() reaches both. kind_name() stands apart and gives a bare label. Nothing here
 * alters the Error or checks that its fields were filled.
 */
#include "engine/ron/error.hpp"

namespace engine::ron {
namespace {

std::string quoted(std::string_view name) {
  std::string s = "`";
  s += name;
  s += '`';
  return s;
}

// "expected `A` instead", "expected either `A` or `B` instead",
// "expected one of `A`, `B`, or `C` instead".
std::string one_of(const std::vector<std::string>& names) {
  // This test has to come first, since names[0] and names.back() below are undefined on an empty
  // vector.
  if (names.empty()) return "there are no variants";
  if (names.size() == 1) return "expected " + quoted(names[0]) + " instead";
  if (names.size() == 2) return "expected either " + quoted(names[0]) + " or " + quoted(names[1]) + " instead";
  std::string s = "expected one of " + quoted(names[0]);
  // Stops before the last name, which is added after the loop with "or". For A, B and C it runs
  // once, with i = 1, and appends ", `B`". Comparing i + 1 avoids a subtraction from an unsigned
  // size.
  for (std::size_t i = 1; i + 1 < names.size(); ++i) s += ", " + quoted(names[i]);
  s += ", or " + quoted(names.back()) + " instead";
  return s;
}

// Only a count of one takes the singular; from two upwards the number is printed in digits, as in
// "3 elements".
std::string elements(std::size_t n) {
  if (n == 0) return "zero elements";
  if (n == 1) return "one element";
  return std::to_string(n) + " elements";
}

}  // namespace

std::string_view kind_name(ErrorKind kind) {
  // There is no default label, so a compiler that checks switches over enumerations can point out
  // a kind that was added but not handled. The return after the switch covers a value outside the
  // enumeration.
  switch (kind) {
    case ErrorKind::UnexpectedEnd: return "UnexpectedEnd";
    case ErrorKind::UnclosedBlockComment: return "UnclosedBlockComment";
    case ErrorKind::TrailingCharacters: return "TrailingCharacters";
    case ErrorKind::NestingLimit: return "NestingLimit";
    case ErrorKind::InvalidUtf8: return "InvalidUtf8";
    case ErrorKind::UnexpectedCharacter: return "UnexpectedCharacter";
    case ErrorKind::ExpectedIdentifier: return "ExpectedIdentifier";
    case ErrorKind::ExpectedColon: return "ExpectedColon";
    case ErrorKind::ExpectedComma: return "ExpectedComma";
    case ErrorKind::ExpectedRecord: return "ExpectedRecord";
    case ErrorKind::DifferentRecordName: return "DifferentRecordName";
    case ErrorKind::DuplicateField: return "DuplicateField";
    case ErrorKind::MissingField: return "MissingField";
    case ErrorKind::ExpectedList: return "ExpectedList";
    case ErrorKind::ExpectedMap: return "ExpectedMap";
    case ErrorKind::ExpectedTuple: return "ExpectedTuple";
    case ErrorKind::ExpectedTupleEnd: return "ExpectedTupleEnd";
    case ErrorKind::WrongLength: return "WrongLength";
    case ErrorKind::UnknownVariant: return "UnknownVariant";
    case ErrorKind::ExpectedPayload: return "ExpectedPayload";
    case ErrorKind::ExpectedOption: return "ExpectedOption";
    case ErrorKind::ExpectedBool: return "ExpectedBool";
    case ErrorKind::ExpectedInteger: return "ExpectedInteger";
    case ErrorKind::IntegerOutOfRange: return "IntegerOutOfRange";
    case ErrorKind::ExpectedFloat: return "ExpectedFloat";
    case ErrorKind::FloatOutOfRange: return "FloatOutOfRange";
    case ErrorKind::ExpectedString: return "ExpectedString";
    case ErrorKind::InvalidEscape: return "InvalidEscape";
    case ErrorKind::ExpectedChar: return "ExpectedChar";
    case ErrorKind::InvalidValue: return "InvalidValue";
  }
  return "Unknown";
}

// Reads only the members that belong to the kind. One left unset shows as an empty pair of
// backticks or a zero, not as a failure.
std::string Error::description() const {
  switch (kind) {
    case ErrorKind::UnexpectedEnd: return "Unexpected end of text";
    case ErrorKind::UnclosedBlockComment: return "Unclosed block comment";
    case ErrorKind::TrailingCharacters: return "Non-whitespace trailing characters";
    // The number is fixed text and is not read from Parser::nesting_limit, so the two must be
    // changed together.
    case ErrorKind::NestingLimit: return "Exceeded the nesting limit of 128 levels";
    case ErrorKind::InvalidUtf8: return "Invalid UTF-8";
    // For a control character the parser stores an escaped form in found, such as \x07, so the
    // message stays printable.
    case ErrorKind::UnexpectedCharacter: return "Unexpected character '" + found + "'";
    case ErrorKind::ExpectedIdentifier: return "Expected identifier";
    case ErrorKind::ExpectedColon: return "Expected colon";
    case ErrorKind::ExpectedComma: return "Expected comma";
    case ErrorKind::ExpectedRecord: return "Expected opening `(` for record " + quoted(name);
    case ErrorKind::DifferentRecordName:
      return "Expected record " + quoted(name) + " but found " + quoted(found);
    case ErrorKind::DuplicateField:
      return "Unexpected duplicate field named " + quoted(field) + " in " + quoted(name);
    case ErrorKind::MissingField: return "Unexpected missing field named " + quoted(field) + " in " + quoted(name);
    case ErrorKind::ExpectedList: return "Expected opening `[`";
    case ErrorKind::ExpectedMap: return "Expected opening `{`";
    case ErrorKind::ExpectedTuple: return "Expected opening `(`";
    case ErrorKind::ExpectedTupleEnd: return "Expected closing `)`";
    case ErrorKind::WrongLength:
      // Only the found count goes through elements(): lengths 3 and 1 give "Expected a tuple of
      // size 3 but found one element instead".
      return "Expected a tuple of size " + std::to_string(expected_length) + " but found " + elements(found_length) +
             " instead";
    case ErrorKind::UnknownVariant:
      // one_of() supplies the end of the sentence, and an enumeration without variants ends in
      // "there are no variants".
      return "Unexpected variant named " + quoted(found) + " in enum " + quoted(name) + ", " + one_of(expected);
    case ErrorKind::ExpectedPayload: return "Expected opening `(` for the payload of variant " + quoted(name);
    case ErrorKind::ExpectedOption: return "Expected option `Some(...)` or `None`";
    case ErrorKind::ExpectedBool: return "Expected boolean";
    case ErrorKind::ExpectedInteger: return "Expected integer";
    case ErrorKind::IntegerOutOfRange: return "Integer is out of range for " + quoted(name);
    case ErrorKind::ExpectedFloat: return "Expected float";
    case ErrorKind::FloatOutOfRange: return "Float is out of range for " + quoted(name);
    case ErrorKind::ExpectedString: return "Expected string";
    case ErrorKind::InvalidEscape: return "Invalid escape sequence";
    case ErrorKind::ExpectedChar: return "Expected character";
    // The text of the check is appended as it stands, without backticks, because it is a phrase
    // and not a name.
    case ErrorKind::InvalidValue: return "Invalid " + quoted(name) + ": " + text;
  }
  return "Unknown error";
}

std::string Error::message() const {
  return std::to_string(position.line) + ":" + std::to_string(position.column) + ": " + description();
}

// Built with += because a string_view does not convert to std::string implicitly.
std::string failure_message(std::string_view resource, std::string_view file, const Error& error) {
  std::string s = "Failed to parse ";
  s += resource;
  s += " from '";
  s += file;
  s += "': ";
  s += error.message();
  return s;
}

}  // namespace engine::ron
